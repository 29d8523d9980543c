/*
 * ShadeTriple clamps the intensity to 0..255 and shades each channel through ShadeChannel.
 * TshadeTable caches its 256 results as opaque pixels, and ShadeGreyPixel takes the intensity from
 * a pixel's red byte.
 */
#include "skin/gfx.h"

#include <cmath>

namespace {

// Round(c + (255 - c) * f) with f = (i - 128) / 127, or Round(c - c * f) with
// f = (128 - i) / 128, as exact fractions (half to even).
uint8_t ShadeChannel(int c, int i) {
    if (i == 128) return uint8_t(c);
    double v;
    // For c = 100, i = 192 gives (12700 + 155 * 64) / 127 = 178.1, so 178. At i = 64, 6400 / 128 =
    // 50.
    if (i > 128) v = double(c * 127 + (255 - c) * (i - 128)) / 127.0;
    else v = double(c * i) / 128.0;
    return uint8_t(std::nearbyint(v));
}

}  // namespace

TBGRTriple ShadeTriple(int Intensity, const TBGRTriple& Base) {
    const int i = Intensity < 0 ? 0 : Intensity > 255 ? 255 : Intensity;
    return TBGRTriple{ShadeChannel(Base.B, i), ShadeChannel(Base.G, i), ShadeChannel(Base.R, i)};
}

TshadeTable::TshadeTable(const TBGRTriple& Base) {
    for (int i = 0; i < 256; ++i) {
        const TBGRTriple t = ShadeTriple(i, Base);
        FTable[i] = qRgb(t.R, t.G, t.B);
    }
}

void ShadeGreyPixel(TColor Color, QRgb& Pixel) {
    const TBGRTriple t = ShadeTriple(qRed(Pixel), ColorToBGRTriple(Color));
    Pixel = qRgba(t.R, t.G, t.B, qAlpha(Pixel));
}

void CopyPNGFromGraphic(QImage& PNG, const QImage& Source, const QRect& Rect) {
    // An empty rectangle leaves PNG untouched.
    if (Rect.width() < 1 || Rect.height() < 1) return;
    PNG = Source.convertToFormat(QImage::Format_ARGB32).copy(Rect);
}
