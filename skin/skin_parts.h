#pragma once
// TskinParts, SliceSkinBitmap, DrawSkinParts, GetSkinPartsWidth/Height and
// the FitControl...InSkinPanel geometry: the nine-part slicing and drawing of
// the grey bitmap skins, on QImage and QPainter.
//
// A skin bitmap holds equal cells side by side; its first cell is cut into
// nine parts by white marker pixels on the top row and the left column (at
// most two each way; the marker lines belong to no part), recoloured with
// TintSkinBitmap and drawn stretched or tiled into any rectangle.
#include <QImage>
#include <QRect>
#include <QSize>

#include "skin/zentrova_skin_utils.h"

class QPainter;

struct TskinParts {
    QRect TopLeft;
    QRect Top;
    QRect TopRight;
    QRect Left;
    QRect Middle;
    QRect Right;
    QRect BottomLeft;
    QRect Bottom;
    QRect BottomRight;
    bool MiddleValid = false;
    bool TopValid = false;
    bool LeftValid = false;
};

// Work becomes Source at 24 bits (Format_RGB32) tinted with Colors (and
// OuterColors through the mask strip when Cells > 1); Parts the nine parts of
// its first cell. An empty Source empties Work and zeroes the nine parts.
void SliceSkinBitmap(const QImage& Source, QImage& Work, TskinParts& Parts, const TskinColors& Colors, int Cells,
                     const TskinColors* OuterColors);

// Draws the valid parts of Source into (Left, Top, Right, Bottom) of Dest:
// edges and the middle stretched, or tiled at their own size starting one
// pixel inside the neighbouring part; then the corners at their own size.
// Nothing is drawn outside the rectangle.
void DrawSkinParts(int Right, int Bottom, int Left, bool Stretch, const TskinParts& Parts, QPainter& Dest,
                   const QImage& Source, int Top);

// The control's client width when the skin stretches horizontally (Middle,
// Top or Bottom valid); otherwise the width of the first valid part among
// TopLeft, Left, TopRight, BottomLeft, Right, BottomRight; 0 when none.
int GetSkinPartsWidth(const QSize& ClientSize, const TskinParts& Parts);
// Likewise the height (Middle, Left or Right; then Top, TopLeft, TopRight,
// BottomLeft, Bottom, BottomRight).
int GetSkinPartsHeight(const QSize& ClientSize, const TskinParts& Parts);

// The bounds of a child control fitted into a skinned panel's middle area:
// horizontally (Left = width of TopLeft, Width = panel width - Left - width
// of TopRight), vertically (Top = height of TopLeft, Height = panel height -
// Top - height of BottomRight), or both.
QRect FitControlWidthInSkinPanel(const QRect& Control, const QSize& Panel, const TskinParts& Parts);
QRect FitControlHeightInSkinPanel(const QRect& Control, const QSize& Panel, const TskinParts& Parts);
QRect FitControlInSkinPanel(const QRect& Control, const QSize& Panel, const TskinParts& Parts);
