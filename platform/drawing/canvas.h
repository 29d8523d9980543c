#pragma once
// TCanvas: a QPainter (or none, to measure only) with the VCL canvas's
// current font as plain values. Text is measured with the font at 96 DPI and
// drawn in the font's colour through DrawText. A font's QFont and metrics are
// made once and kept in a small per-thread cache, so switching between the
// few fonts of a caption costs a lookup.
//
// Point sizes are drawn between 1 and kMaxCanvasPointSize whatever a skin or
// caption asks for; the stored size is left as it was set.
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/drawing/fonts.h"
#include "platform/drawing/graphics_types.h"

class QImage;
class QPainter;

constexpr int kMaxCanvasPointSize = 512;

class TCanvas {
public:
    explicit TCanvas(QPainter* Painter = nullptr) : FPainter(Painter) {}

    // Nullptr: text is measured, nothing is drawn.
    QPainter* Painter() const { return FPainter; }
    void SetPainter(QPainter* Value) { FPainter = Value; }

    TFontData& Font() { return FFont; }
    const TFontData& Font() const { return FFont; }
    void SetFont(const TFontData& Value) { FFont = Value; }

    // The font as Qt draws it, and its metrics.
    const QFont& QtFont() const { return Resolve().Font; }
    const QFontMetrics& FontMetrics() const { return Resolve().Metrics; }
    const TtextMetrics& TextMetrics() const { return Resolve().TextMetrics; }
    int TextWidth(const QString& Text) const;
    int TextHeight() const { return TextMetrics().Height; }

    // DrawText of the drawing layer with this font in its colour; without a
    // painter only DT_CALCRECT changes anything. Returns the text height.
    int DrawText(const QString& Text, QRect& Rect, uint32_t Format);
    // Draws Source (or its SourceRect) stretched into Target.
    void StretchDraw(const QRect& Target, const QImage& Source);
    void StretchDraw(const QRect& Target, const QImage& Source, const QRect& SourceRect);

private:
    struct Tresolved {
        TFontData For;
        QFont Font;
        QFontMetrics Metrics;
        TtextMetrics TextMetrics;
    };
    const Tresolved& Resolve() const;
    static std::shared_ptr<const Tresolved> Lookup(const TFontData& Font);

    QPainter* FPainter;
    TFontData FFont;
    mutable std::shared_ptr<const Tresolved> FResolved;
};
