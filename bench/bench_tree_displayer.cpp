// The pixel-scrolling tree at 100,000 nodes: building and laying them out,
// and one frame of a fling (a timer step that moves the view, then the
// repaint of the list frame's nodes). The frame goal is under 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "ui/touch_lists/frame_list_tree.h"

namespace {

constexpr int kNodes = 100000;

void EnsureApp() {
    static int argc = 1;
    static char name[] = "bench_tree_displayer";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

void Fill(TnewTreenode2* Root, int Count) {
    Root->BeginUpdate();
    for (int i = 0; i < Count; ++i) Root->AddChildValue(QString("Artist %1").arg(i), i);
    Root->EndUpdate();
}

void BM_BuildAndLayout(benchmark::State& State) {
    for (auto _ : State) {
        TtreeDisplayerModel m;
        m.SetSize(800, 600);
        Fill(m.Root(), int(State.range(0)));
        benchmark::DoNotOptimize(m.ContentHeight());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_BuildAndLayout)->Arg(10000)->Arg(kNodes)->Unit(benchmark::kMillisecond);

void BM_RelayoutGrid(benchmark::State& State) {
    TtreeDisplayerModel m;
    m.SetSize(800, 600);
    Fill(m.Root(), kNodes);
    int columns = 3;
    for (auto _ : State) {
        m.SetRowsColumns(columns);
        columns = columns == 3 ? 4 : 3;
    }
}
BENCHMARK(BM_RelayoutGrid)->Unit(benchmark::kMillisecond);

// One fling frame in the frame: the model moves the view, the buffer is
// rendered with every visible node drawn.
void BM_FlingFrame(benchmark::State& State) {
    EnsureApp();
    TframeListTree frame;
    frame.resize(800, 600);
    Fill(frame.tvMain()->Root(), kNodes);
    frame.show();
    TtreeDisplayerModel& m = frame.tvMain()->Model();
    m.SetScrollTop(m.MaxScrollTop() / 2);
    int step = 37;
    for (auto _ : State) {
        m.SetScrollTop(m.ScrollTop() + step, true);
        step = -step;
        benchmark::DoNotOptimize(frame.tvMain()->RenderCount());
    }
}
BENCHMARK(BM_FlingFrame)->Unit(benchmark::kMillisecond);

}  // namespace
