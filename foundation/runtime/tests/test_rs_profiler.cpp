/*
 * Tests a profiler that hands out up to 100 numbered measuring points, creating each one on its
 * first GetPoint call and tying it back to its owning TrsProfiler. A point's Start and Stop pair
 * measures a span in ticks, takes away the profiler's overhead, and folds the result into Last,
 * Min, Max, Total and Count. The tests cover the index bounds, the state of a fresh or reset
 * point, clamping when the overhead is larger than the span, adding up over repeated runs, and the
 * single process-wide instance.
 */
#include <gtest/gtest.h>
#include <QThread>
#include <limits>

#include "foundation/runtime/rs_profiler.h"

namespace {

// A single GetPoint(99) creates all indices 0 to 99. Indices outside 0..99 return null and create
// nothing, and DeletePoint ignores them. The point returned again is the same object.
TEST(RsProfiler, GetPointAddsUpToTheIndexBelowOneHundred) {
    TrsProfiler p;
    EXPECT_EQ(p.PointCount(), 0);  // the overhead point is gone
    EXPECT_EQ(p.GetPoint(-1), nullptr);
    TrsProfilerPoint* last = p.GetPoint(99);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(p.PointCount(), 100);
    EXPECT_EQ(p.GetPoint(100), nullptr);
    EXPECT_EQ(p.PointCount(), 100);
    EXPECT_EQ(p.GetPoint(99), last);
    EXPECT_EQ(last->Profiler, &p);
    p.DeletePoint(100);
    p.DeletePoint(-1);
    EXPECT_EQ(p.PointCount(), 100);
    p.DeletePoint(0);
    EXPECT_EQ(p.PointCount(), 99);
    p.ClearPoints();
    EXPECT_EQ(p.PointCount(), 0);
}

TEST(RsProfiler, NewPointIsReset) {
    TrsProfiler p;
    const TrsProfilerPoint* pt = p.GetPoint(3);
    EXPECT_EQ(pt->Min, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(pt->Max, 0);
    EXPECT_EQ(pt->Total, 0);
    EXPECT_EQ(pt->Last, 0);
    EXPECT_EQ(pt->Count, 0);
}

// With the overhead at int32 max, any real span minus the overhead is negative. The recorded time
// clamps to 0 but still counts as a run.
TEST(RsProfiler, StopShorterThanOverheadRecordsZero) {
    TrsProfiler p;
    EXPECT_GE(p.Overhead(), 0);
    p.SetOverhead(std::numeric_limits<int32_t>::max());
    TrsProfilerPoint* pt = p.GetPoint(0);
    pt->Start();
    pt->Stop();
    EXPECT_EQ(pt->Last, 0);
    EXPECT_EQ(pt->Count, 1);
    EXPECT_EQ(pt->Min, 0);
    EXPECT_EQ(pt->Max, 0);
    EXPECT_EQ(pt->Total, 0);
}

// With overhead 0, the elapsed ticks cannot be less than the sleep: 5000 µs times
// CyclesPerMicrosecond. The second, empty run is the shortest, so it becomes Min while the slept
// run stays Max.
TEST(RsProfiler, StopAccumulatesElapsedTicks) {
    TrsProfiler p;
    p.SetOverhead(0);
    ASSERT_GT(p.CyclesPerMicrosecond(), 0);
    const int64_t fiveMs = int64_t(5000 * p.CyclesPerMicrosecond());
    TrsProfilerPoint* pt = p.GetPoint(1);
    pt->Start();
    QThread::msleep(5);
    pt->Stop();
    const int64_t first = pt->Last;
    EXPECT_GE(first, fiveMs);
    pt->Start();
    pt->Stop();
    EXPECT_EQ(pt->Count, 2);
    EXPECT_EQ(pt->Max, first);
    EXPECT_EQ(pt->Min, pt->Last);
    EXPECT_EQ(pt->Total, first + pt->Last);
    pt->Reset();
    EXPECT_EQ(pt->Count, 0);
}

// Profiler() returns the same pointer on every call.
TEST(RsProfiler, ProcessWideInstance) {
    EXPECT_EQ(Profiler(), Profiler());
}

}  // namespace
