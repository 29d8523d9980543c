#pragma once
// DrawText on a QPainter: the Windows text-drawing call with the flags the
// controls use, measured with the painter's font at 96 logical DPI.
//
// Lines break at CR, LF and CR LF unless DT_SINGLELINE; DT_WORDBREAK also
// breaks at blanks where a line would pass the rectangle's right edge (a
// single word wider than the rectangle stays whole). DT_CENTER and DT_RIGHT
// place each line; DT_VCENTER and DT_BOTTOM apply to a single line only.
// DT_END_ELLIPSIS shortens a line that does not fit with "..." at its end,
// DT_PATH_ELLIPSIS in its middle, keeping the part after the last "/" or
// "\". Without DT_NOPREFIX "&&" draws "&" and a single "&" is dropped and
// underlines the character after it. DT_CALCRECT draws nothing: Rect's right
// and bottom edges are moved to the extent of the text. Text is clipped to
// Rect unless DT_NOCLIP. The painter's pen colours the text.
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

class QPainter;

constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;
constexpr uint32_t DT_NOPREFIX = 0x800;
constexpr uint32_t DT_PATH_ELLIPSIS = 0x4000;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;

// Draws (or with DT_CALCRECT measures) Text in Rect with the painter's font;
// returns the height of the text.
int DrawText(QPainter& Canvas, const QString& Text, QRect& Rect, uint32_t Format);
// Measures only (as with DT_CALCRECT) with the given font.
int CalcTextRect(const QFont& Font, const QString& Text, QRect& Rect, uint32_t Format);
// The lines DrawText would draw, after breaking, prefixes and ellipses.
QStringList DrawTextLines(const QFont& Font, const QString& Text, const QRect& Rect, uint32_t Format);
