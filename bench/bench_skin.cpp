// Skin drawing speed: nine-part painting of a full-HD panel and tinting of a
// 1024 x 768 grey skin bitmap.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "skin/default_artwork.h"
#include "skin/default_palette.h"
#include "skin/png_utils.h"
#include "skin/skin_parts.h"
#include "skin/zentrova_skin_utils.h"

namespace {

// A 1024 x 768 grey skin: the grey button skin repeated, with pure-blue lines.
QImage LargeGreySkin() {
    // The cell is the top-left 96 x 48 pixels of the grey button skin; 1024 / 96 is about 10.7, so
    // eleven columns are drawn and the last one, at x = 960, is clipped to 64 pixels, while 768 /
    // 48 gives exactly sixteen rows.
    const QImage cell = MakeGreyButtonSkin(48).copy(0, 0, 96, 48);
    QImage big(1024, 768, QImage::Format_RGB32);
    QPainter p(&big);
    for (int y = 0; y < 768; y += 48)
        for (int x = 0; x < 1024; x += 96) p.drawImage(x, y, cell);
    return big;
}

void BM_NinePartMatrix_1920x1080(benchmark::State& state) {
    TnewPngMatrix m;
    m.LoadFromGraphic(MakePanelImage(QSize(80, 80), 12));
    // The target is allocated once outside the loop, so each iteration times only the painter
    // setup and the nine-part draw, not the allocation of a 1920 x 1080 image.
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        m.Draw(p, QRect(0, 0, 1920, 1080));
        // Ending the painter inside the loop finishes each iteration's drawing before the bits are
        // handed to DoNotOptimize.
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_NinePartMatrix_1920x1080)->Unit(benchmark::kMillisecond);

void BM_DrawSkinParts_1920x1080(benchmark::State& state) {
    // Arg(1) runs the stretched variant and Arg(0) the tiled one; the same value picks the label
    // at the end.
    const bool stretch = state.range(0) != 0;
    TskinColors colors;
    colors.SetColor1(DefaultPalette::SurfaceRaised);
    QImage work;
    TskinParts parts;
    // The skin is sliced once before the loop, so only DrawSkinParts is measured.
    SliceSkinBitmap(MakeGreyPanelSkin(30), work, parts, colors, 1, nullptr);
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&target);
        DrawSkinParts(1920, 1080, 0, stretch, parts, p, work, 0);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(stretch ? "stretched" : "tiled");
}
BENCHMARK(BM_DrawSkinParts_1920x1080)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_TintSkinBitmap_1024x768(benchmark::State& state) {
    // Arg(1) tints the bitmap as one cell and Arg(4) as four cells, matching the labels set below.
    const int cells = int(state.range(0));
    const QImage source = LargeGreySkin();
    TskinColors colors, outer;
    colors.SetColor1(DefaultPalette::Accent);
    colors.SetColor2(DefaultPalette::Text);
    outer.SetColor1(DefaultPalette::Background);
    for (auto _ : state) {
        // A fresh copy of the grey source is made each iteration with the timer paused, so every
        // call is handed the same untouched pixels whatever the previous call did to its work
        // image.
        state.PauseTiming();
        QImage work = source.copy();
        state.ResumeTiming();
        TintSkinBitmap(work, cells, colors, &outer, false, {clWhite});
        benchmark::DoNotOptimize(work.constBits());
    }
    state.SetLabel(cells == 1 ? "one cell" : "mask strip");
}
BENCHMARK(BM_TintSkinBitmap_1024x768)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
