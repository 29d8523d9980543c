// Touch lists at 100,000 rows: setting the row count and painting the first
// frame of the list widget, scrolling one page and repainting, and
// rendering the track texts of 100,000 tracks through the tag language
// (the goal is under a second for all of them).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "library/audio_tag.h"
#include "platform/drawing/draw_text.h"
#include "skin/font_container.h"
#include "skin/html_text.h"
#include "touch/tag_painting.h"
#include "ui/touch_lists/jaxo_list_box.h"

namespace {

constexpr int kRows = 100000;

// The application is created once, on the first call, and the argc and argv it is given are static
// because QApplication keeps references to them for its whole lifetime.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "bench_touch_lists";
    static char* argv[] = {name, nullptr};
    // The offscreen platform is chosen only when none is set, and it must be set before the
    // application is constructed so the benchmark can run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

std::vector<TaudioTagPtr> MakeTracks(int Count) {
    std::vector<TaudioTagPtr> tags;
    tags.reserve(size_t(Count));
    for (int i = 0; i < Count; ++i) {
        auto tag = std::make_shared<TaudioTag>();
        tag->SetTitle(QString("Track title %1").arg(i));
        // Tracks with i % 7 == 0 (0, 7, 14, ...) get an empty artist, so one track in seven takes
        // the empty-artist path of the renderer.
        tag->SetArtist(i % 7 ? QString("Artist %1").arg(i % 997) : QString());
        tag->SetAlbum(QString("Album %1").arg(i % 1999));
        tag->SetDuration(uint32_t(120 + i % 300));
        tag->SetTrackNo(uint32_t(i % 20 + 1));
        tag->SetDate("1999");
        tags.push_back(tag);
    }
    return tags;
}

struct Tfonts : TfontContainer {
    Tfonts() {
        // Four named fonts are registered; the format string below draws on this container.
        AddFont("Default", "Arial", clWhite, 12, {});
        AddFont("FTI", "Arial", clWhite, 14, {fsBold});
        AddFont("FAR", "Arial", clSilver, 12, {});
        AddFont("FDU", "Arial", clGray, 10, {});
    }
};

// A track list as the jukebox shows it: rows of 48 in 720 pixels.
struct TtrackList : TjaxoListBox {
    TtrackList() {
        // At 48 pixels per row, the 720-pixel height shows 720 / 48 = 15 rows.
        resize(600, 720);
        SetItemHeight(48);
        OnPaintSelBG = [](TcustomJaxoListBox*, const QRect& R, TCanvas& C) {
            C.Painter()->fillRect(R, QColor(40, 90, 200));
        };
        // Index reads Texts directly, so the item count must never exceed the kRows texts built
        // below.
        OnPaintItem = [this](TcustomJaxoListBox*, int Index, const QRect& R, TCanvas& C,
                             TjaxoListItemState) {
            QRect r = R.adjusted(8, 0, -8, 0);
            C.SetFont(TFontData{"Arial", 12, clWhite, {}});
            C.DrawText(Texts[size_t(Index)], r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        };
        // All row texts are built once in the constructor, for example row 0 reads "1. Track title
        // 0", so painting only has to look them up.
        Texts.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            Texts.push_back(QString("%1. Track title %2").arg(i + 1).arg(i));
    }
    std::vector<QString> Texts;
};

void BM_SetItemCountAndFirstPaint(benchmark::State& State) {
    EnsureApp();
    TtrackList list;
    for (auto _ : State) {
        // The count is set again on every iteration, so each pass times the count change together
        // with a full first render.
        list.SetItemCount(kRows);
        benchmark::DoNotOptimize(list.Render());
    }
}
BENCHMARK(BM_SetItemCountAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ScrollOnePage(benchmark::State& State) {
    EnsureApp();
    TtrackList list;
    list.SetItemCount(kRows);
    // Scrolling starts in the middle of the list, far from both ends.
    list.SetTopIndex(kRows / 2);
    // One step is one page, the number of rows that fit in the view.
    int step = list.GetVisibleRowCount();
    for (auto _ : State) {
        // The direction flips whenever the next step would pass either end, so the top index stays
        // between 0 and GetMaxTopIndex; from 50,000 it climbs page by page, then turns back down.
        if (list.TopIndex() + step > list.GetMaxTopIndex() || list.TopIndex() - step < 0)
            step = -step;
        list.SetTopIndex(list.TopIndex() + step);
        benchmark::DoNotOptimize(list.Render());
    }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);

void BM_RenderTrackTexts(benchmark::State& State) {
    const auto tags = MakeTracks(int(State.range(0)));
    Tfonts fonts;
    const QString format = ConvertDisplayFormatCodes("%6. %2 - %1 %t (%4)", true);
    for (auto _ : State) {
        // The renderer is built inside the loop, so whatever it caches does not carry over from
        // one iteration to the next, and each pass renders every track from scratch.
        TtrackTextRenderer renderer({format, &fonts, false, false, 2, "[no artist]"});
        for (const auto& tag : tags) benchmark::DoNotOptimize(renderer.Text(*tag));
    }
    // Items are iterations times the track count, so Arg(10000) and Arg(100000) report comparable
    // per-track rates.
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RenderTrackTexts)->Arg(10000)->Arg(kRows)->Unit(benchmark::kMillisecond);

// The same without the cache: the fill and the font step alone.
void BM_RenderTrackTextsUncached(benchmark::State& State) {
    const auto tags = MakeTracks(int(State.range(0)));
    Tfonts fonts;
    const QString format = ConvertDisplayFormatCodes("%6. %2 - %1 %t (%4)", true);
    // Here a single renderer serves every iteration, and Render is called directly on each tag.
    TtrackTextRenderer renderer({format, &fonts, false, false, 2, "[no artist]"});
    for (auto _ : State)
        for (const auto& tag : tags) benchmark::DoNotOptimize(renderer.Render(tag.get()));
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RenderTrackTextsUncached)->Arg(10000)->Arg(kRows)->Unit(benchmark::kMillisecond);

}  // namespace
