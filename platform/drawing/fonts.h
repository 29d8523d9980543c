#pragma once
// Fonts at a fixed 96 logical DPI: MakeFont turns a TFontData into a QFont
// sized in pixels (points converted at 96 DPI, whatever the screen says),
// with "Arial", "Tahoma" and the other Windows faces resolved to the
// metric-compatible Liberation fonts; GetTextMetrics and TextWidth measure
// with it. The same text therefore measures the same on every machine.
#include <QColor>
#include <QFont>
#include <QString>

#include "platform/drawing/graphics_types.h"

constexpr int kLogicalDpi = 96;

// Points to pixels at 96 DPI, rounded half to even; at least 1.
int PointsToPixels(int Points);
// The family a face name is drawn with ("Arial" gives "Liberation Sans").
QString ResolveFontFamily(const QString& Name);
// The font of Name and Style at PointSize points (a negative size counts as
// its absolute value).
QFont MakeFont(const QString& Name, int PointSize, TFontStyles Style = {});
QFont MakeFont(const TFontData& Font);
// The same at a height in pixels.
QFont MakePixelFont(const QString& Name, int PixelSize, TFontStyles Style = {});

// The parts of a font's metrics that layout code reads.
struct TtextMetrics {
    int Height = 0;  // Ascent + Descent
    int Ascent = 0;
    int Descent = 0;
    int ExternalLeading = 0;
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
};
TtextMetrics GetTextMetrics(const QFont& Font);
int TextWidth(const QFont& Font, const QString& Text);
int TextHeight(const QFont& Font);

// A TColor (system colours resolved) as an opaque QColor, and back.
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);
