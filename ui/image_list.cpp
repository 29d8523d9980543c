/*
 * Stores images of one fixed size in a vector and draws them by index; an index out of range gives
 * a null image or draws nothing.
 */
#include "ui/image_list.h"

#include <QPainter>
#include <algorithm>

// Sizes below 1 become 1.
TImageList::TImageList(int Width, int Height, QObject* Parent)
    : QObject(Parent), FWidth(std::max(1, Width)), FHeight(std::max(1, Height)) {}

int TImageList::Add(const QImage& Image) {
    QImage image = Image;
    // Null images are stored unscaled, so they still take an index, and Draw skips them; other
    // images of a different size are stretched without keeping their aspect ratio.
    if (!image.isNull() && image.size() != QSize(FWidth, FHeight))
        image = image.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FImages.push_back(image);
    return Count() - 1;
}

QImage TImageList::Image(int Index) const {
    return Index >= 0 && Index < Count() ? FImages[size_t(Index)] : QImage();
}

void TImageList::Draw(QPainter& Canvas, int X, int Y, int Index) const {
    if (Index < 0 || Index >= Count() || FImages[size_t(Index)].isNull()) return;
    Canvas.drawImage(QPoint(X, Y), FImages[size_t(Index)]);
}
