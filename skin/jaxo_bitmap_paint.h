#pragma once
// The picture fitting of TjaxoBitmap without a widget: TjaxoBitmapAlignment,
// TjaxoBitmapStyle, JaxoFitRect and PaintJaxoBitmap.
#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>

#include "platform/drawing/graphics_types.h"

class QPainter;

enum TjaxoBitmapAlignment : uint8_t { jbaCenter, jbaLeftTop, jbaRightBottom };
enum TjaxoBitmapStyle : uint8_t { jbsMaintainAspect, jbsStretch, jbsTile };

// The rectangle a picture of PictureSize takes in a control of ControlSize
// with its aspect ratio kept (enlarged or reduced), placed by Alignment
// across and VertAlignment down; rounding half to even. Empty when either
// size is empty.
QRect JaxoFitRect(QSize PictureSize, QSize ControlSize, TjaxoBitmapAlignment Alignment,
                  TjaxoBitmapAlignment VertAlignment);

// Paints a control of Size: Color over it all, then Picture fitted,
// stretched over the whole control or tiled from (0, 0) at its own size.
// An empty picture leaves the background alone.
void PaintJaxoBitmap(QPainter& Painter, QSize Size, const QImage& Picture, TjaxoBitmapStyle Style,
                     TjaxoBitmapAlignment Alignment, TjaxoBitmapAlignment VertAlignment, TColor Color);
