/*
 * Works out where a picture sits inside a control and paints it there. JaxoFitRect scales the
 * picture with its aspect ratio kept and places it. PaintJaxoBitmap fills the background, then
 * stretches, tiles or fits the picture, calling JaxoFitRect only in the fit case.
 */
#include "skin/jaxo_bitmap_paint.h"

#include <QPainter>

#include "foundation/runtime/sysutils.h"
#include "platform/drawing/fonts.h"

QRect JaxoFitRect(QSize PictureSize, QSize ControlSize, TjaxoBitmapAlignment Alignment,
                  TjaxoBitmapAlignment VertAlignment) {
    const int W = ControlSize.width(), H = ControlSize.height();
    if (PictureSize.width() <= 0 || PictureSize.height() <= 0 || W <= 0 || H <= 0) return QRect();
    const double controlRatio = double(W) / H;
    const double pictureRatio = double(PictureSize.width()) / PictureSize.height();
    int fitW, fitH;
    // A picture relatively wider than the control takes the full width. Example: a 200x100 picture
    // in a 100x100 control has ratio 2 >= 1, so the fit is 100 by Round(100 / 2) = 50.
    if (pictureRatio >= controlRatio) {
        fitW = W;
        fitH = int(Round(W / pictureRatio));
    } else {
        fitH = H;
        fitW = int(Round(pictureRatio * H));
    }
    const auto place = [](TjaxoBitmapAlignment align, int size, int fitted) {
        switch (align) {
        case jbaLeftTop: return 0;
        case jbaRightBottom: return size - fitted;
        // Any other value centres the picture. For size 100 and fitted 50 the offset is Round(50 -
        // 25) = 25.
        default: return int(Round(size / 2.0 - fitted / 2.0));
        }
    };
    return QRect(place(Alignment, W, fitW), place(VertAlignment, H, fitH), fitW, fitH);
}

void PaintJaxoBitmap(QPainter& Painter, QSize Size, const QImage& Picture, TjaxoBitmapStyle Style,
                     TjaxoBitmapAlignment Alignment, TjaxoBitmapAlignment VertAlignment, TColor Color) {
    const QRect client(QPoint(0, 0), Size);
    Painter.fillRect(client, ToQColor(Color));
    // The background is filled before this check, so an empty picture still leaves Color painted.
    if (Picture.isNull() || Picture.width() <= 0 || Picture.height() <= 0 || client.isEmpty()) return;
    // save and restore bracket the clip and the smoothing hint, so the caller's painter comes back
    // unchanged.
    Painter.save();
    Painter.setClipRect(client);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    switch (Style) {
    case jbsStretch: Painter.drawImage(client, Picture); break;
    case jbsTile:
        // Tiles start at (0, 0) and the last row and column may overhang the control; the clip
        // rectangle cuts them off at the edge.
        for (int y = 0; y < Size.height(); y += Picture.height())
            for (int x = 0; x < Size.width(); x += Picture.width()) Painter.drawImage(QPoint(x, y), Picture);
        break;
    default: {
        const QRect fit = JaxoFitRect(Picture.size(), Size, Alignment, VertAlignment);
        if (!fit.isEmpty()) Painter.drawImage(fit, Picture);
    }
    }
    Painter.restore();
}
