#pragma once
// Small rules of the PNG skin controls that do not need a window: fitting a
// background picture into a rectangle, the caption colour of a disabled
// button and the number of cells in a skin strip.
#include <QRect>
#include <QSize>

#include "platform/drawing/graphics_types.h"

// The place of a Picture-sized image fitted into Box: a picture as wide or
// as high as the box, or more, shrinks to the box keeping its aspect (a
// picture or box without height gives 0 x 0); a smaller one keeps its size
// (pictures are never enlarged). Align 0 puts it at the left (top) edge, 1
// in the middle (free space halved towards zero), 2 at the right (bottom).
QRect FitPictureRect(QSize Picture, const QRect& Box, int AlignH, int AlignV);

// The caption colour of a disabled button drawn in Color (system colours
// resolved): when any of red, green, blue exceeds 192 each channel is
// halved, otherwise each channel c moves half-way to white, c + (255 - c) / 2.
TColor DisabledCaptionColor(TColor Color);

// Cells of a skin strip: up and pressed, then disabled and border when the
// strip has them.
constexpr int SkinCellCount(bool HasDisabledImage, bool HasBorderImage) {
    return 2 + int(HasDisabledImage) + int(HasBorderImage);
}
