/*
 * Constructing the clock installs a timer factory, so every tick timer created from then on is a
 * Ttimer that registers itself in FTimers and removes itself when destroyed. Destroying the clock
 * removes the factory and detaches the remaining timers, so they may outlive it. Time is the
 * counter FNow, starting at 0.
 */
#pragma once
// A clock for tests of hold-to-repeat controls: while it lives, every tick
// timer the controls make runs on it, and Advance moves it on one
// millisecond at a time, ticking the timers that fall due.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "skin/hold_repeat.h"

class TfakeTickClock {
public:
    TfakeTickClock() {
        SetTickTimerFactory([this] { return std::unique_ptr<ItickTimer>(new Ttimer(this)); });
    }
    ~TfakeTickClock() {
        SetTickTimerFactory(nullptr);
        for (Ttimer* t : FTimers) t->FClock = nullptr;
    }
    TfakeTickClock(const TfakeTickClock&) = delete;
    TfakeTickClock& operator=(const TfakeTickClock&) = delete;

    int64_t Now() const { return FNow; }
    void Advance(int Milliseconds) {
        for (int i = 0; i < Milliseconds; ++i) {
            ++FNow;
            // Iterates over a copy because a Tick may create or destroy timers. The find skips any
            // timer destroyed earlier in the same millisecond.
            const std::vector<Ttimer*> timers = FTimers;
            for (Ttimer* t : timers) {
                if (std::find(FTimers.begin(), FTimers.end(), t) == FTimers.end()) continue;
                if (!t->FActive || t->FDue != FNow) continue;
                // The due time moves on before Tick, so a Tick that restarts the timer sets the
                // next due time itself.
                t->FDue += t->FInterval;
                t->Tick();
            }
        }
    }
    int ActiveTimers() const {
        return int(
            std::count_if(FTimers.begin(), FTimers.end(), [](Ttimer* t) { return t->FActive; }));
    }

private:
    class Ttimer : public ItickTimer {
    public:
        explicit Ttimer(TfakeTickClock* Clock) : FClock(Clock) { FClock->FTimers.push_back(this); }
        ~Ttimer() override {
            if (!FClock) return;
            auto& v = FClock->FTimers;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
        void Start(int IntervalMs) override {
            // An interval under 1 becomes 1. For example, Start(50) at Now 100 makes the timer due
            // at 150, then 200, and so on.
            FInterval = std::max(1, IntervalMs);
            FActive = true;
            // A detached timer counts from 0.
            FDue = (FClock ? FClock->FNow : 0) + FInterval;
        }
        void Stop() override { FActive = false; }
        bool IsActive() const override { return FActive; }
        int Interval() const override { return FInterval; }

        TfakeTickClock* FClock;
        int FInterval = 0;
        bool FActive = false;
        int64_t FDue = 0;
    };

    std::vector<Ttimer*> FTimers;
    int64_t FNow = 0;
};
