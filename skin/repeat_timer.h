#pragma once
// TrepeatTimer: fires a callback while something is held, first after one
// delay and then at another, on the event loop (never a nested loop). It runs
// on the controls' tick timers (NewTickTimer), so tests drive it with the
// same fake clock as every other hold-to-repeat control.
#include <functional>
#include <memory>

#include "skin/hold_repeat.h"

class TrepeatTimer {
public:
    explicit TrepeatTimer(std::function<void()> OnFire);
    ~TrepeatTimer();
    TrepeatTimer(const TrepeatTimer&) = delete;
    TrepeatTimer& operator=(const TrepeatTimer&) = delete;

    // Fires after FirstDelay ms, then every Delay ms until Stop; restarts a
    // running timer. Delays below 1 ms count as 1.
    void Start(int FirstDelay, int Delay);
    void Stop();
    bool Active() const { return FTimer && FTimer->IsActive(); }
    // Takes effect from the next firing.
    void SetDelay(int Delay) { FDelay = Delay < 1 ? 1 : Delay; }
    int Delay() const { return FDelay; }

private:
    void Fire();

    std::function<void()> FOnFire;
    // Made at the first start, from the tick-timer factory in force then.
    std::unique_ptr<ItickTimer> FTimer;
    int FDelay = 1;
};
