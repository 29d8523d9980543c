/*
 * Times sections with the monotonic clock. The profiler's constructor first finds the tick rate
 * from the clock's period and measures the cost of a start/stop pair. Each point's Stop then
 * subtracts that cost and keeps last, minimum, maximum, total and count. Points are created lazily
 * by index and owned by the profiler.
 */
#include "foundation/runtime/rs_profiler.h"

#include <algorithm>
#include <chrono>
#include <limits>

int64_t ProfilerCounter() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

TrsProfilerPoint::TrsProfilerPoint(TrsProfiler* Profiler) : Profiler(Profiler) {
    Reset();
}

void TrsProfilerPoint::Reset() {
    Min = std::numeric_limits<int64_t>::max();
    Max = 0;
    Total = 0;
    Last = 0;
    Count = 0;
}

void TrsProfilerPoint::Start() {
    StartTime = ProfilerCounter();
}

void TrsProfilerPoint::Stop() {
    const int64_t now = ProfilerCounter();
    const int64_t overhead = Profiler ? Profiler->Overhead() : 0;
    // Clamped at zero because a reading shorter than the measured overhead would otherwise go
    // negative.
    Last = std::max<int64_t>(0, now - StartTime - overhead);
    ++Count;
    Min = std::min(Min, Last);
    Max = std::max(Max, Last);
    Total += Last;
}

TrsProfiler::TrsProfiler() {
    using period = std::chrono::steady_clock::period;
    // Ticks per second over one million; with a nanosecond period this is 1e9 / (1 · 1e6) = 1000.
    FCyclesPerMicrosecond = double(period::den) / (double(period::num) * 1e6);
    // The cost of a start/stop pair: the best of a few, so one preemption
    // does not inflate it.
    TrsProfilerPoint* p = GetPoint(0);
    int64_t best = std::numeric_limits<int64_t>::max();
    // FOverhead is still 0 during calibration, so each Last here is the raw cost.
    for (int i = 0; i < 8; ++i) {
        p->Start();
        p->Stop();
        best = std::min(best, p->Last);
    }
    FOverhead = best;
    // Drops the point used for calibration so the profiler starts with none.
    ClearPoints();
}

TrsProfiler::~TrsProfiler() = default;

TrsProfilerPoint* TrsProfiler::GetPoint(int Index) {
    if (Index < 0 || Index >= kMaxPoints) return nullptr;
    while (PointCount() <= Index) FPoints.push_back(std::make_unique<TrsProfilerPoint>(this));
    return FPoints[size_t(Index)].get();
}

void TrsProfiler::DeletePoint(int Index) {
    if (Index < 0 || Index >= PointCount()) return;
    // Later points shift down one index.
    FPoints.erase(FPoints.begin() + Index);
}

void TrsProfiler::ClearPoints() {
    FPoints.clear();
}

TrsProfiler* Profiler() {
    static TrsProfiler profiler;
    return &profiler;
}
