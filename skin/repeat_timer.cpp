#include "skin/repeat_timer.h"

TrepeatTimer::TrepeatTimer(std::function<void()> OnFire) : FOnFire(std::move(OnFire)) {}

TrepeatTimer::~TrepeatTimer() = default;

void TrepeatTimer::Start(int FirstDelay, int Delay) {
    SetDelay(Delay);
    if (!FTimer) {
        FTimer = NewTickTimer();
        FTimer->SetOnTick([this] { Fire(); });
    }
    FTimer->Start(FirstDelay < 1 ? 1 : FirstDelay);
}

void TrepeatTimer::Stop() {
    if (FTimer) FTimer->Stop();
}

void TrepeatTimer::Fire() {
    // After the first wait, or after a change of delay, tick at the delay.
    if (FTimer->Interval() != FDelay) FTimer->Start(FDelay);
    // The callback may stop (or restart) the timer.
    if (FOnFire) FOnFire();
}
