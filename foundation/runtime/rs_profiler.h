#pragma once
// A light profiler: up to 100 timing points, addressed by number, each
// summing the counter ticks between its Start and Stop. The counter is the
// monotonic clock; one start/stop pair's own cost (Overhead) is measured at
// creation and taken off every reading.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/runtime/tobject.h"

class TrsProfiler;

// The profiler's counter: monotonic clock ticks.
int64_t ProfilerCounter();

class TrsProfilerPoint : public TObject {
  public:
    explicit TrsProfilerPoint(TrsProfiler* Profiler);

    // Min := the largest value; Max, Total, Last, Count := 0.
    void Reset();
    void Start();
    // Last := ticks since Start less the overhead (0 when that is negative).
    void Stop();

    TrsProfiler* Profiler = nullptr;
    int64_t Total = 0;
    int64_t Last = 0;
    int64_t Min = 0;
    int64_t Max = 0;
    int32_t Count = 0;
    int64_t StartTime = 0;
};

class TrsProfiler : public TObject {
  public:
    static constexpr int kMaxPoints = 100;

    TrsProfiler();
    ~TrsProfiler() override;

    // nullptr for a negative Index or one from kMaxPoints up; below that,
    // missing points up to Index are added.
    TrsProfilerPoint* GetPoint(int Index);
    void DeletePoint(int Index);  // nothing outside the range
    void ClearPoints();
    int PointCount() const { return int(FPoints.size()); }

    // Counter ticks per microsecond.
    double CyclesPerMicrosecond() const { return FCyclesPerMicrosecond; }
    // Ticks that one start/stop pair costs.
    int64_t Overhead() const { return FOverhead; }
    void SetOverhead(int64_t Value) { FOverhead = Value; }

  private:
    std::vector<std::unique_ptr<TrsProfilerPoint>> FPoints;
    double FCyclesPerMicrosecond = 0;
    int64_t FOverhead = 0;
};

// The process-wide profiler, made on first use.
TrsProfiler* Profiler();
