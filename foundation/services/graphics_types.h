#pragma once
// Plain graphics values shared by settings, skins and drawing code: colours
// as 32-bit TColor values, font styles and a font description.
//
// A TColor holds 0x00BBGGRR. A value with the high bit set names a system
// colour (its low byte is the system colour index); ColorToRGB resolves it
// through a fixed table of the standard desktop colours.
#include <QString>
#include <cstdint>
#include <initializer_list>

using TColor = int32_t;

constexpr TColor SystemColor(int Index) {
    return TColor(0x80000000u | uint32_t(Index & 0xFF));
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

// The colour as RGB: a system colour becomes its table value (black for an
// index outside the table); any other value is returned as it is.
TColor ColorToRGB(TColor Color);
inline uint8_t GetRValue(TColor Color) {
    return uint8_t(uint32_t(Color) & 0xFF);
}
inline uint8_t GetGValue(TColor Color) {
    return uint8_t((uint32_t(Color) >> 8) & 0xFF);
}
inline uint8_t GetBValue(TColor Color) {
    return uint8_t((uint32_t(Color) >> 16) & 0xFF);
}
constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) {
    return TColor(uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16));
}

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> Styles) {
        for (TFontStyle s : Styles) FBits |= Bit(s);
    }
    constexpr bool Contains(TFontStyle Style) const { return FBits & Bit(Style); }
    constexpr void Include(TFontStyle Style) { FBits |= Bit(Style); }
    constexpr void Exclude(TFontStyle Style) { FBits &= uint8_t(~Bit(Style)); }
    constexpr void Set(TFontStyle Style, bool On) { On ? Include(Style) : Exclude(Style); }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr uint8_t Bits() const { return FBits; }
    constexpr bool operator==(const TFontStyles&) const = default;

private:
    static constexpr uint8_t Bit(TFontStyle Style) { return uint8_t(1u << Style); }
    uint8_t FBits = 0;
};

// A font as plain values (the platform font is made from it where text is
// drawn). The defaults are those of a new font.
struct TFontData {
    QString Name = QStringLiteral("MS Sans Serif");
    int32_t Size = 8;  // points
    TColor Color = clWindowText;
    TFontStyles Style;

    bool operator==(const TFontData&) const = default;
};
