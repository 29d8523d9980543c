/*
 * Computes the colour panels' pixels and geometry: channel-wise lighten and darken, a fixed-point
 * bilinear resampler, the quadrilaterals of a bevel and their drawing, the picture buffer size of
 * an image panel and one step of its bouncing animation. The functions share no state; DrawBevel
 * draws what BevelSides returns, and ComputeImageSize keeps the picture's aspect ratio through
 * Fit.
 */
#include "skin/color_panel_utils.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

#include "platform/drawing/fonts.h"

namespace ColorPanel {

TColor LightenColor(TColor Color, int F) {
    const TColor c = ColorToRGB(Color);
    // Moves the channel F/255 of the way to 255, rounded: x = 100, F = 128 gives 100 + round(155 *
    // 128 / 255) = 100 + 78 = 178.
    auto up = [F](int x) {
        return uint8_t(std::min(255, x + int(std::nearbyint((255 - x) * double(F) / 255))));
    };
    return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

TColor DarkenColor(TColor Color, int F) {
    const TColor c = ColorToRGB(Color);
    // Integer division: x = 200, F = 96 gives 200 - 19200 / 256 = 200 - 75 = 125; the clamp bounds
    // results for F outside 0..256.
    auto down = [F](int x) { return uint8_t(std::clamp(x - x * F / 256, 0, 255)); };
    return RGB(down(GetRValue(c)), down(GetGValue(c)), down(GetBValue(c)));
}

}  // namespace ColorPanel

void ResampleBilinear(const QImage& Source, QImage& Target) {
    if (Source.width() < 1 || Source.height() < 1 || Target.width() < 1 || Target.height() < 1)
        return;
    const QImage src = Source.convertToFormat(QImage::Format_RGB32);
    if (Target.format() != QImage::Format_RGB32)
        Target = Target.convertToFormat(QImage::Format_RGB32);
    const int sw = src.width(), sh = src.height(), dw = Target.width(), dh = Target.height();
    // Steps are in 15-bit fixed point, 32768 per source pixel: sw = 3, dw = 4 gives 16384, so
    // target column 3 lands at 49152, that is ix = 1 and fx = 16384, halfway between source
    // columns 1 and 2.
    const qint64 xstep = qint64(sw - 1) * 32768 / dw;
    const qint64 ystep = qint64(sh - 1) * 32768 / dh;
    for (int y = 0; y < dh; ++y) {
        const qint64 sy = y * ystep;
        const int iy = int(sy >> 15), fy = int(sy & 0x7FFF);
        const auto* row0 = reinterpret_cast<const QRgb*>(src.constScanLine(iy));
        // Clamped to the last row, as ix1 is to the last column, so a one-pixel-high or
        // one-pixel-wide source reads the same pixel twice instead of past the image.
        const auto* row1 =
            reinterpret_cast<const QRgb*>(src.constScanLine(std::min(iy + 1, sh - 1)));
        auto* out = reinterpret_cast<QRgb*>(Target.scanLine(y));
        for (int x = 0; x < dw; ++x) {
            const qint64 sx = x * xstep;
            const int ix = int(sx >> 15), fx = int(sx & 0x7FFF), ix1 = std::min(ix + 1, sw - 1);
            // f = 0 yields a, f = 16384 the average of a and b; the shift divides by 32768.
            auto mix = [](int a, int b, int f) { return (a * (32768 - f) + b * f) >> 15; };
            auto channel = [&](int shift) {
                const int top = mix((row0[ix] >> shift) & 255, (row0[ix1] >> shift) & 255, fx);
                const int bottom = mix((row1[ix] >> shift) & 255, (row1[ix1] >> shift) & 255, fx);
                return mix(top, bottom, fy);
            };
            out[x] = qRgb(channel(16), channel(8), channel(0));
        }
    }
}

std::array<TbevelSide, 4> BevelSides(const QRect& R, TbevelCut Kind, TColor Color, int W) {
    using namespace ColorPanel;
    const int L = R.left(), T = R.top(), Rt = R.left() + R.width(), B = R.top() + R.height(),
              d = W - 1;
    const bool lowered = Kind == TbevelCut::bvLowered;
    // Raised bevels are light on the top and left and dark on the right and bottom; lowered ones
    // swap light and dark. Sides are drawn in this order, so later sides cover the diagonal pixels
    // they share with earlier ones.
    std::array<TbevelSide, 4> sides{{
        {{QPoint(L, T), QPoint(Rt - 1, T), QPoint(Rt - W, T + d), QPoint(L + d, T + d)},
         lowered ? DarkenColor(Color, 96) : LightenColor(Color, 128)},
        {{QPoint(L, T), QPoint(L + d, T + d), QPoint(L + d, B - W), QPoint(L, B - 1)},
         lowered ? DarkenColor(Color, 64) : LightenColor(Color, 96)},
        {{QPoint(Rt - 1, T), QPoint(Rt - W, T + d), QPoint(Rt - W, B - W), QPoint(Rt - 1, B - 1)},
         lowered ? LightenColor(Color, 64) : DarkenColor(Color, 64)},
        {{QPoint(L, B - 1), QPoint(L + d, B - W), QPoint(Rt - W, B - W), QPoint(Rt - 1, B - 1)},
         lowered ? LightenColor(Color, 128) : DarkenColor(Color, 96)},
    }};
    return sides;
}

void DrawBevel(QPainter& Canvas, const QRect& R, TbevelCut Kind, TColor Color, int W) {
    if (Kind == TbevelCut::bvNone || Kind == TbevelCut::bvSpace || W < 1) return;
    // Antialiasing is turned off so the quads meet on whole pixels; restore gives the caller back
    // its pen, brush and render hint.
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    for (const TbevelSide& side : BevelSides(R, Kind, Color, W)) {
        Canvas.setPen(ToQColor(side.Color));
        Canvas.setBrush(ToQColor(side.Color));
        Canvas.drawPolygon(
            QPolygon({side.Points[0], side.Points[1], side.Points[2], side.Points[3]}));
    }
    Canvas.restore();
}

namespace {

QSize Fit(QSize Picture, int BW, int BH) {
    // A zero picture height counts as ratio 1. Pictures wider than the box fill its width, others
    // its height: 300 x 100 in 200 x 150 has ratio 3 >= 1.33, so 200 x 66.
    const double ratio = Picture.height() == 0 ? 1.0 : double(Picture.width()) / Picture.height();
    const double box = BH == 0 ? 1.0 : double(BW) / BH;
    if (ratio >= box) return QSize(BW, int(std::trunc(BW / ratio)));
    return QSize(int(std::trunc(BH * ratio)), BH);
}

}  // namespace

QSize ComputeImageSize(const TimagePanelMetrics& M) {
    const QSize picture = M.Image.isEmpty() ? QSize(300, 100) : M.Image;
    const int innerW = M.Panel.width() - 2 * M.Border, innerH = M.Panel.height() - 2 * M.Border;
    // The box is AnimateSize percent of the whole panel, border included, minus the caption
    // height, which is not added back afterwards.
    if (M.Animate) {
        return Fit(picture, int(std::nearbyint(M.AnimateSize / 100.0 * M.Panel.width())),
                   int(std::nearbyint(M.AnimateSize / 100.0 * M.Panel.height())) - M.CaptionHeight);
    }
    if (M.Style == TimageDrawStyle::idsScale) {
        QSize box(innerW, innerH - M.CaptionHeight);
        // The ScaleImage size replaces the inner box only when both values are positive and below
        // the inner size. Example: panel 400 x 300, border 2, caption 20, picture 300 x 100 gives
        // box 396 x 276, fitted 396 x 132, returned 396 x 152.
        if (M.ScaleImageWidth > 0 && M.ScaleImageHeight > 0 && M.ScaleImageWidth < innerW &&
            M.ScaleImageHeight < innerH)
            box = QSize(M.ScaleImageWidth, M.ScaleImageHeight - M.CaptionHeight);
        QSize fitted = Fit(picture, box.width(), box.height());
        fitted.rheight() += M.CaptionHeight;
        return fitted;
    }
    return QSize(innerW, innerH);
}

void TpanelAnimation::Tick(QSize Panel, QSize Picture, int Speed) {
    X += DX * Speed;
    Y += DY * Speed;
    const int xLimit = Panel.width() - Picture.width(), yLimit = Panel.height() - Picture.height();
    // Crossing an edge puts the picture back inside and reverses its direction: with xLimit 100, X
    // reaching 103 becomes 98 and DX becomes -1.
    if (X < 0) {
        X = 1;
        DX = 1;
    } else if (X >= xLimit) {
        X = xLimit - 2;
        DX = -1;
    }
    if (Y < 0) {
        Y = 1;
        DY = 1;
    } else if (Y >= yLimit) {
        Y = yLimit - 2;
        DY = -1;
    }
}
