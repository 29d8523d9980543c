// HTML-like captions: measuring and drawing 10,000 different track captions
// with each renderer (every caption new to the parsed-caption cache), and
// repainting one screen of 20 list rows whose captions are cached.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include "foundation/services/qz_font_list.h"
#include "platform/drawing/canvas.h"
#include "platform/drawing/draw_text.h"
#include "skin/default_artwork.h"
#include "skin/html_layout.h"
#include "skin/html_text.h"

namespace {

// QPainter text drawing needs a GUI application; the offscreen platform is set only when the
// environment names none, and it must be set before the static application is constructed on the
// first call. argc and argv are static because QGuiApplication keeps referring to them for its
// whole lifetime.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "bench_html_captions";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

const TFontData kRowFont{"Arial", 12, clWhite, {}};
constexpr int kCaptions = 10000;

// Captions of the layout engine, as the skinned lists and dialogs write them.
QStringList LayoutCaptions(int Count, int Salt) {
    QStringList out;
    out.reserve(Count);
    // Salt shifts the title numbers (i * 7 + Salt) so captions from different calls differ; e.g.
    // Salt 1, i 0 gives "1. ... Track title 1 of 1 ... 0:00".
    for (int i = 0; i < Count; ++i)
        out << QString(
                   "<font color=#a0a0a0>%1. <font color=#FFFFFF>Track title %2 of %3<justify "
                   "width=56>"
                   "<font color=#B4BCCC>%4:%5")
                   .arg(i + 1)
                   .arg(i * 7 + Salt)
                   .arg(Salt)
                   .arg(i % 9)
                   .arg(i % 60, 2, 10, QLatin1Char('0'));
    return out;
}

// Captions of the line painter, as the touch lists write them.
QStringList LineCaptions(int Count, int Salt) {
    QStringList out;
    out.reserve(Count);
    // The artist number i * 3 + Salt varies with Salt; the stars value i % 6 runs 0 to 5, and the
    // time is i % 9 minutes with two-digit seconds, e.g. i 65 gives "2:05".
    for (int i = 0; i < Count; ++i)
        out << QString(
                   "<b>Artist %1</b> <font color=#B4BCCC>Title %2<off 380><stars:%3><rj:8>%4:%5")
                   .arg(i * 3 + Salt)
                   .arg(i)
                   .arg(i % 6)
                   .arg(i % 9)
                   .arg(i % 60, 2, 10, QLatin1Char('0'));
    return out;
}

// Every caption is measured and drawn into a 600 x 40 row.
void BM_DrawHTML_10000Captions(benchmark::State& state) {
    EnsureApp();
    QImage row(600, 40, QImage::Format_RGB32);
    int salt = 0;
    for (auto _ : state) {
        // Building captions is left out of the timing, and a new salt each iteration keeps every
        // caption new to the parsed-caption cache.
        state.PauseTiming();
        const QStringList captions = LayoutCaptions(kCaptions, ++salt);
        state.ResumeTiming();
        // Painter and canvas live for one iteration, so their setup and teardown are timed with
        // the drawing.
        QPainter p(&row);
        TCanvas canvas(&p);
        canvas.SetFont(kRowFont);
        for (const QString& caption : captions) {
            // The rows are measured first and then drawn into the full row rectangle.
            auto rows = BuildHTMLRows(caption, &canvas, dahLeft, davMiddle, clBlack, false, nullptr,
                                      nullptr, nullptr);
            benchmark::DoNotOptimize(rows->GetWidth());
            rows->Draw(QRect(0, 0, 600, 40), dahLeft, davMiddle);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCaptions);
}
BENCHMARK(BM_DrawHTML_10000Captions)->Unit(benchmark::kMillisecond);

void BM_DrawHTMLText_10000Captions(benchmark::State& state) {
    EnsureApp();
    // The stars strip gives the <stars:n> tags a bitmap; it is replaced by an empty image once the
    // benchmark ends.
    SetStarsBitmap(MakeStarsStrip(16));
    QImage row(600, 40, QImage::Format_RGB32);
    int salt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList captions = LineCaptions(kCaptions, ++salt);
        state.ResumeTiming();
        QPainter p(&row);
        TCanvas canvas(&p);
        canvas.SetFont(kRowFont);
        for (const QString& caption : captions) {
            // Reference metrics are read from the canvas before each caption is drawn.
            TtextMetrics ref = canvas.TextMetrics();
            benchmark::DoNotOptimize(DrawHTMLText(caption, QRect(0, 0, 600, 40), canvas, nullptr,
                                                  ref, DT_NOPREFIX, false, 0));
        }
    }
    state.SetItemsProcessed(state.iterations() * kCaptions);
    SetStarsBitmap(QImage());
}
BENCHMARK(BM_DrawHTMLText_10000Captions)->Unit(benchmark::kMillisecond);

// One frame of a list: 20 visible rows of 600 x 32 repainted; the captions
// are parsed once and found in the cache afterwards.
void BM_ListFrame_20Rows(benchmark::State& state) {
    EnsureApp();
    // Argument 1 draws with DrawHTML, argument 0 with DrawHTMLText.
    const bool layout = state.range(0) != 0;
    // Salt 0 gives the same 20 captions on every iteration, so after the first frame each is found
    // in the cache.
    const QStringList captions = layout ? LayoutCaptions(20, 0) : LineCaptions(20, 0);
    SetStarsBitmap(MakeStarsStrip(16));
    // 640 pixels hold exactly 20 rows of 32, row i starting at y = i * 32.
    QImage screen(600, 640, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&screen);
        TCanvas canvas(&p);
        canvas.SetFont(kRowFont);
        for (int i = 0; i < captions.size(); ++i) {
            const QRect rect(0, i * 32, 600, 32);
            if (layout) {
                DrawHTML(captions[i], canvas, rect, dahLeft, davMiddle, clBlack, false, nullptr,
                         nullptr, nullptr);
            } else {
                TtextMetrics ref = canvas.TextMetrics();
                DrawHTMLText(captions[i], rect, canvas, nullptr, ref, DT_NOPREFIX, false, 0);
            }
        }
    }
    state.SetLabel(layout ? "DrawHTML" : "DrawHTMLText");
    SetStarsBitmap(QImage());
}
BENCHMARK(BM_ListFrame_20Rows)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
