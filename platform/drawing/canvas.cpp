/*
 * Gives TCanvas its Qt font objects and its drawing. Resolve keeps a shared pointer to a resolved
 * font and looks it up again only when the size, style or name changes. A colour change reuses the
 * entry, because Lookup stores each one with its colour set to black. Lookup keeps a per-thread
 * hash keyed by size, style bits and name, so each QFont and its metrics are used only on the
 * thread that made them.
 */
#include "platform/drawing/canvas.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "platform/drawing/draw_text.h"

namespace {

bool SameMetricsFont(const TFontData& A, const TFontData& B) {
    return A.Size == B.Size && A.Style == B.Style && A.Name == B.Name;
}

int DrawnPointSize(int Size) {
    // INT32_MIN has no absolute value as an int, so it maps to the maximum. Otherwise the sign is
    // dropped: -12 gives 12, 0 gives 1 and 1000 gives 512.
    const int points = Size == INT32_MIN ? kMaxCanvasPointSize : std::abs(Size);
    return std::clamp(points, 1, kMaxCanvasPointSize);
}

}  // namespace

std::shared_ptr<const TCanvas::Tresolved> TCanvas::Lookup(const TFontData& Font) {
    // Per thread: fonts may be measured on worker threads that paint images.
    struct Tcache {
        QHash<QString, std::shared_ptr<const Tresolved>> Fonts;
    };
    thread_local Tcache cache;
    const QString key = QString::number(Font.Size) + QLatin1Char('/') +
                        QString::number(Font.Style.Bits()) + QLatin1Char('/') + Font.Name;
    const auto found = cache.Fonts.constFind(key);
    if (found != cache.Fonts.constEnd()) return found.value();
    // Clearing the whole hash at 256 entries bounds its size. Canvases still holding an entry keep
    // it alive through their shared pointer.
    if (cache.Fonts.size() >= 256) cache.Fonts.clear();  // holders keep theirs alive
    const QFont qfont = MakeFont(Font.Name, DrawnPointSize(Font.Size), Font.Style);
    TFontData keyFont = Font;
    keyFont.Color = clBlack;
    auto resolved = std::make_shared<const Tresolved>(
        Tresolved{keyFont, qfont, QFontMetrics(qfont), GetTextMetrics(qfont)});
    cache.Fonts.insert(key, resolved);
    return resolved;
}

const TCanvas::Tresolved& TCanvas::Resolve() const {
    // Compares size, style and name only, so a colour change keeps the cached entry.
    if (!FResolved || !SameMetricsFont(FResolved->For, FFont)) FResolved = Lookup(FFont);
    return *FResolved;
}

int TCanvas::TextWidth(const QString& Text) const {
    return Text.isEmpty() ? 0 : FontMetrics().horizontalAdvance(Text);
}

int TCanvas::DrawText(const QString& Text, QRect& Rect, uint32_t Format) {
    if (!FPainter) {
        if (Format & DT_CALCRECT) return CalcTextRect(QtFont(), Text, Rect, Format);
        // Without DT_CALCRECT the caller's Rect must stay unchanged, so a copy is measured and
        // only the height comes back.
        QRect r = Rect;
        return CalcTextRect(QtFont(), Text, r, Format);
    }
    FPainter->setFont(QtFont());
    FPainter->setPen(ToQColor(FFont.Color));
    return ::DrawText(*FPainter, Text, Rect, Format);
}

void TCanvas::StretchDraw(const QRect& Target, const QImage& Source) {
    StretchDraw(Target, Source, Source.rect());
}

void TCanvas::StretchDraw(const QRect& Target, const QImage& Source, const QRect& SourceRect) {
    // An empty target or a null image draws nothing.
    if (!FPainter || Source.isNull() || Target.width() <= 0 || Target.height() <= 0) return;
    FPainter->drawImage(Target, Source, SourceRect);
}
