#pragma once
// The built-in glyphs of the skinned dialogs' window buttons, drawn at run
// time: each glyph is three square cells side by side (normal, pressed,
// disabled) in light grey, so that a skin colour can tint them.
#include <QImage>
#include <cstdint>
#include <initializer_list>

enum TwindowGlyph : uint8_t { wgClose, wgMaximize, wgRestore, wgMinimize };

// The glyphs one after another (a button with two states takes two).
QImage MakeWindowGlyphs(std::initializer_list<TwindowGlyph> Glyphs, int CellSize = 24);
