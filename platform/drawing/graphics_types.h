#pragma once
// TColor values, the fixed system colour table, font styles and TFontData:
// plain graphics values shared by settings, skins and drawing code.
//
// A TColor holds 0x00BBGGRR. A value with the high bit set names a system
// colour (its low byte is the system colour index); ColorToRGB resolves it
// through a fixed table of the standard desktop colours, never the desktop
// palette of the machine, so drawing gives the same pixels everywhere.
#include <QString>
#include <array>
#include <cstdint>
#include <initializer_list>

using TColor = int32_t;

constexpr TColor SystemColor(int Index) {
    return TColor(0x80000000u | uint32_t(Index & 0xFF));
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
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

constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) {
    return TColor(uint32_t(R) | (uint32_t(G) << 8) | (uint32_t(B) << 16));
}

// The standard desktop colours, by system colour index.
inline constexpr std::array<TColor, 31> kSystemColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // desktop background
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(51, 153, 255),   // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3D dark shadow
    RGB(227, 227, 227),  // 3D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(0, 0, 0),        // (unused)
    RGB(0, 102, 204),    // hot-tracked item
    RGB(185, 209, 234),  // active caption gradient
    RGB(215, 228, 242),  // inactive caption gradient
    RGB(51, 153, 255),   // menu highlight
    RGB(240, 240, 240),  // menu bar
};

// The colour as RGB: a system colour becomes its table value (black for an
// index outside the table); any other value is returned as it is.
constexpr TColor ColorToRGB(TColor Color) {
    if (Color >= 0) return Color;
    const unsigned index = uint32_t(Color) & 0xFF;
    return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
}
constexpr uint8_t GetRValue(TColor Color) {
    return uint8_t(uint32_t(Color) & 0xFF);
}
constexpr uint8_t GetGValue(TColor Color) {
    return uint8_t((uint32_t(Color) >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(TColor Color) {
    return uint8_t((uint32_t(Color) >> 16) & 0xFF);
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
