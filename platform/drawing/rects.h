#pragma once
// Rectangles given as Left, Top, Right, Bottom with Right and Bottom outside
// the rectangle (the way the skin and layout code measures them), held in a
// QRect: RectLTRB builds one, RectRight and RectBottom read the outside
// edges back, RectWidth and RectHeight are Right - Left and Bottom - Top.
// Empty and inverted rectangles are kept as they are.
#include <QPoint>
#include <QRect>

inline QRect RectLTRB(int Left, int Top, int Right, int Bottom) {
    return QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1));
}
inline int RectRight(const QRect& Rect) {
    return Rect.x() + Rect.width();
}
inline int RectBottom(const QRect& Rect) {
    return Rect.y() + Rect.height();
}
inline int RectWidth(const QRect& Rect) {
    return Rect.width();
}
inline int RectHeight(const QRect& Rect) {
    return Rect.height();
}
// Moves one edge and leaves the other three where they are.
inline void SetRectLeft(QRect& Rect, int Left) {
    Rect.setLeft(Left);
}
inline void SetRectTop(QRect& Rect, int Top) {
    Rect.setTop(Top);
}
inline void SetRectRight(QRect& Rect, int Right) {
    Rect.setRight(Right - 1);
}
inline void SetRectBottom(QRect& Rect, int Bottom) {
    Rect.setBottom(Bottom - 1);
}
