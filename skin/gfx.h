#pragma once
// Pixel tests, the shade rule and small colour conversions of the bitmap
// skins (TBGRTriple, TshadeTable, ShadeTriple, IsGreyPixel...), on QImage
// pixels.
//
// A pixel value here is red * 65536 + green * 256 + blue, the low 24 bits of
// a QRgb; a TColor holds the same bytes the other way round (SwapRB).
#include <QImage>
#include <QRect>
#include <QRgb>
#include <array>
#include <cstdint>

#include "platform/drawing/graphics_types.h"

// A colour as the three bytes of a 24-bit pixel.
struct TBGRTriple {
    uint8_t B = 0;
    uint8_t G = 0;
    uint8_t R = 0;
    bool operator==(const TBGRTriple&) const = default;
};

constexpr uint32_t PixelValue(QRgb Pixel) {
    return uint32_t(Pixel) & 0xFFFFFFu;
}
constexpr bool IsGreyPixel(uint32_t Value) {
    return (Value & 0xFF) == ((Value >> 8) & 0xFF) && (Value & 0xFF) == ((Value >> 16) & 0xFF);
}
constexpr bool IsBlueOnlyPixel(uint32_t Value) {
    return (Value & 0xFFFF00u) == 0;
}
constexpr bool IsGreenOnlyPixel(uint32_t Value) {
    return (Value & 0xFF00FFu) == 0;
}
constexpr bool IsRedOnlyPixel(uint32_t Value) {
    return (Value & 0x00FFFFu) == 0;
}
// The marker colour of sliced skins.
constexpr bool IsWhitePixel(uint32_t Value) {
    return (Value & 0xFFFFFFu) == 0xFFFFFFu;
}
// Left >= 0, Right >= Left, Top >= 0, Bottom >= Top; an empty rectangle is valid.
inline bool IsValidRect(const QRect& Rect) {
    return Rect.x() >= 0 && Rect.width() >= 0 && Rect.y() >= 0 && Rect.height() >= 0;
}
// Exchanges the lowest and the third byte (pixel value to TColor and back).
constexpr uint32_t SwapRB(uint32_t Value) {
    return (Value & 0xFF00FF00u) | ((Value & 0xFF) << 16) | ((Value >> 16) & 0xFF);
}
// The colour (system colours resolved) as a 32-bit ARGB value.
constexpr uint32_t ColorToARGB(TColor Color, uint8_t Alpha = 255) {
    const uint32_t rgb = uint32_t(ColorToRGB(Color));
    return (uint32_t(Alpha) << 24) | SwapRB(rgb & 0xFFFFFFu);
}
constexpr TBGRTriple ColorToBGRTriple(TColor Color) {
    const TColor rgb = ColorToRGB(Color);
    return TBGRTriple{GetBValue(rgb), GetGValue(rgb), GetRValue(rgb)};
}

// The shade rule: intensity 128 is the base colour, above it the channels go
// towards white (255 is white), below it towards black (0 is black), each
// rounded half to even.
TBGRTriple ShadeTriple(int Intensity, const TBGRTriple& Base);

// ShadeTriple of one base for every intensity, as opaque QRgb values.
class TshadeTable {
public:
    explicit TshadeTable(const TBGRTriple& Base);
    QRgb Shade(int Intensity) const { return FTable[uint8_t(Intensity)]; }

private:
    std::array<QRgb, 256> FTable;
};

// The pixel's red byte is the intensity and Color the base; alpha is kept.
void ShadeGreyPixel(TColor Color, QRgb& Pixel);

// Copies Rect of Source into PNG (Format_ARGB32, the rectangle's size) with
// its transparency; pixels outside Source are transparent.
void CopyPNGFromGraphic(QImage& PNG, const QImage& Source, const QRect& Rect);
