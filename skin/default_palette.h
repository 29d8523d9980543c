#pragma once
// The palette and type scale of the default skins and the built-in images:
// one dark background, light text, one accent colour for the main action,
// one warning colour. Artwork generators and controls read it from here; a
// skin may override it.
#include "platform/drawing/graphics_types.h"

namespace DefaultPalette {

constexpr TColor Background = RGB(0x12, 0x15, 0x1C);
constexpr TColor Surface = RGB(0x1E, 0x24, 0x30);
constexpr TColor SurfaceRaised = RGB(0x2B, 0x33, 0x44);
constexpr TColor Border = RGB(0x44, 0x4F, 0x66);
constexpr TColor Text = RGB(0xF2, 0xF4, 0xF8);      // 17:1 on Background
constexpr TColor TextDim = RGB(0xB4, 0xBC, 0xCC);   // 9:1 on Background
constexpr TColor Disabled = RGB(0x5C, 0x66, 0x7A);
constexpr TColor Accent = RGB(0x2F, 0xC8, 0xA8);    // queue, play
constexpr TColor AccentPressed = RGB(0x1F, 0x96, 0x7D);
constexpr TColor Warning = RGB(0xFF, 0xB0, 0x20);   // credits, locks

// The marker colour that cuts skin images into parts.
constexpr TColor Marker = clWhite;

// Type scale in pixels at 96 DPI, and the face they are drawn in.
constexpr const char* FontName = "Arial";
constexpr int TextSmall = 14;
constexpr int TextNormal = 18;
constexpr int TextLarge = 24;
constexpr int TextTitle = 32;

// Touch targets and their gaps at 1024 x 768.
constexpr int TouchTarget = 48;
constexpr int TouchGap = 8;
constexpr int CornerRadius = 12;

}  // namespace DefaultPalette
