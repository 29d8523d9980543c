#include "jukebox/statistics_saver.h"

#include <QString>
#include <exception>

#include "foundation/runtime/log.h"

TstatisticsSaver::TstatisticsSaver(std::function<void()> Save)
    : FSave(std::move(Save)), FThread([this] { Run(); }) {}

TstatisticsSaver::~TstatisticsSaver() {
    Flush();
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TstatisticsSaver::Request() {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FPending = true;
    }
    FWake.notify_all();
}

void TstatisticsSaver::Flush() {
    std::unique_lock<std::mutex> lock(FMutex);
    FIdle.wait(lock, [this] { return !FPending && !FBusy; });
}

void TstatisticsSaver::Run() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FPending || FStop; });
        if (FPending) {
            FPending = false;
            FBusy = true;
            lock.unlock();
            try {
                FSave();
            } catch (const std::exception& e) {
                LogMessage(QString("Saving the statistics: %1").arg(e.what()));
            }
            lock.lock();
            FBusy = false;
            FIdle.notify_all();
            continue;
        }
        if (FStop) return;
    }
}
