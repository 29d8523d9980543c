#include "skin/repeat_timer.h"

TrepeatTimer::TrepeatTimer(std::function<void()> OnFire) : FOnFire(std::move(OnFire)) {
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Fire(); });
}

void TrepeatTimer::Start(int FirstDelay, int Delay) {
    SetDelay(Delay);
    FActive = true;
    Arm(FirstDelay < 1 ? 1 : FirstDelay);
}

void TrepeatTimer::Stop() {
    FActive = false;
    FTimer.stop();
}

void TrepeatTimer::SetManual(bool Value) {
    FManual = Value;
    FTimer.stop();
    if (FActive && !FManual) FTimer.start(FDelay);
}

void TrepeatTimer::Arm(int Ms) {
    if (FManual) FDue = FNow + Ms;
    else FTimer.start(Ms);
}

void TrepeatTimer::Fire() {
    if (!FActive) return;
    // The callback may stop (or restart) the timer.
    Arm(FDelay);
    if (FOnFire) FOnFire();
}

void TrepeatTimer::Advance(int Ms) {
    if (!FManual || Ms <= 0) return;
    const qint64 target = FNow + Ms;
    while (FActive && FDue <= target) {
        FNow = FDue;
        Fire();
    }
    FNow = target;
}
