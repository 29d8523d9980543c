#pragma once
// TImageList: pictures of one size, drawn by index (list-box and tree
// icons). A QObject, so that controls holding one hear of its removal.
#include <QImage>
#include <QObject>
#include <vector>

class QPainter;

class TImageList : public QObject {
public:
    explicit TImageList(int Width = 16, int Height = 16, QObject* Parent = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    // Adds Image, scaled to the list's size when it differs; returns its index.
    int Add(const QImage& Image);
    void Clear() { FImages.clear(); }
    // A null image outside the list.
    QImage Image(int Index) const;
    // Draws image Index with its top-left corner at (X, Y); nothing outside
    // the list.
    void Draw(QPainter& Canvas, int X, int Y, int Index) const;

private:
    int FWidth;
    int FHeight;
    std::vector<QImage> FImages;
};
