#pragma once
// TrepeatTimer: fires a callback while something is held, first after one
// delay and then at another, on the event loop (never a nested loop). Tests
// switch it to virtual time and move its clock with Advance.
#include <QTimer>
#include <functional>

class TrepeatTimer {
public:
    explicit TrepeatTimer(std::function<void()> OnFire);
    TrepeatTimer(const TrepeatTimer&) = delete;
    TrepeatTimer& operator=(const TrepeatTimer&) = delete;

    // Fires after FirstDelay ms, then every Delay ms until Stop; restarts a
    // running timer. Delays below 1 ms count as 1.
    void Start(int FirstDelay, int Delay);
    void Stop();
    bool Active() const { return FActive; }
    // Takes effect from the next firing.
    void SetDelay(int Delay) { FDelay = Delay < 1 ? 1 : Delay; }
    int Delay() const { return FDelay; }

    // Virtual time: the event loop is no longer used; Advance moves the clock
    // on by Ms and fires every time that falls due on the way.
    void SetManual(bool Value);
    bool Manual() const { return FManual; }
    void Advance(int Ms);

private:
    void Fire();
    void Arm(int Ms);

    std::function<void()> FOnFire;
    QTimer FTimer;
    bool FActive = false;
    bool FManual = false;
    int FDelay = 1;
    qint64 FNow = 0;  // virtual time
    qint64 FDue = 0;
};
