/*
 * Makes the tick timers that drive hold-to-repeat. NewTickTimer asks the installed factory first.
 * Without one it builds a QTimer-backed timer whose timeout runs the base class's Tick handler.
 */
#include "skin/hold_repeat.h"

#include <QTimer>
#include <algorithm>

namespace {

class TqtTickTimer : public ItickTimer {
public:
    TqtTickTimer() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
    }
    // An interval of zero or less is raised to 1 ms before it reaches QTimer.
    void Start(int IntervalMs) override { FTimer.start(std::max(1, IntervalMs)); }
    void Stop() override { FTimer.stop(); }
    bool IsActive() const override { return FTimer.isActive(); }
    int Interval() const override { return FTimer.interval(); }

private:
    QTimer FTimer;
};

TtickTimerFactory& Factory() {
    static TtickTimerFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<ItickTimer> NewTickTimer() {
    // An empty std::function tests false, so after SetTickTimerFactory(nullptr) the QTimer path is
    // used again.
    if (Factory()) return Factory()();
    return std::make_unique<TqtTickTimer>();
}

void SetTickTimerFactory(TtickTimerFactory Value) {
    Factory() = std::move(Value);
}
