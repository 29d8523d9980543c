#pragma once
// The hold-to-repeat rule of trigger buttons and scroll-bar parts, and the
// tick timer that drives it. Controls make their timers with NewTickTimer;
// a test installs a factory of fake timers and moves a clock of its own.
#include <functional>
#include <memory>

class ItickTimer {
public:
    virtual ~ItickTimer() = default;
    // (Re)starts with ticks every IntervalMs (at least 1).
    virtual void Start(int IntervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual int Interval() const = 0;

    void SetOnTick(std::function<void()> Handler) { FOnTick = std::move(Handler); }
    // Runs the tick handler (the timer calls it; fake clocks too).
    void Tick() {
        if (FOnTick) FOnTick();
    }

private:
    std::function<void()> FOnTick;
};

using TtickTimerFactory = std::function<std::unique_ptr<ItickTimer>()>;
// A QTimer on the calling thread unless a factory is installed.
std::unique_ptr<ItickTimer> NewTickTimer();
// Nullptr restores the QTimer. Timers already made stay as they are.
void SetTickTimerFactory(TtickTimerFactory Factory);

// Hold time in milliseconds: each tick adds the interval while it is below
// Delay; a tick that finds it at Delay or beyond repeats the action.
class TholdRepeat {
public:
    void Reset() { FHoldTime = 0; }
    int HoldTime() const { return FHoldTime; }
    // True when this tick repeats.
    bool Tick(int Interval, int Delay) {
        if (FHoldTime < Delay) FHoldTime += Interval;
        return FHoldTime >= Delay;
    }

private:
    int FHoldTime = 0;
};
