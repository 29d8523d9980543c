/*
 * Runs each requested save one at a time on a worker thread that sleeps on FWake until a save is
 * pending or stop is set. Request swaps the newest save into the single FPending slot. Run takes
 * it, sets FBusy, runs it unlocked, then clears FBusy and signals FIdle, which Flush and the
 * destructor wait on.
 */
#include "jukebox/statistics_saver.h"

#include <QString>
#include <exception>

#include "foundation/runtime/log.h"

// FThread is declared after the mutex, condition variables and flags, so they all exist before Run
// starts.
TstatisticsSaver::TstatisticsSaver() : FThread([this] { Run(); }) {}

TstatisticsSaver::~TstatisticsSaver() {
    // Flush first, so a pending save still runs before the thread is told to stop.
    Flush();
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TstatisticsSaver::Request(std::function<void()> Save) {
    if (!Save) return;
    std::function<void()> replaced;  // freed outside the lock
    {
        std::lock_guard<std::mutex> lock(FMutex);
        replaced = std::exchange(FPending, std::move(Save));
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
            std::function<void()> save = std::exchange(FPending, nullptr);
            FBusy = true;
            lock.unlock();
            try {
                save();
            } catch (const std::exception& e) {
                LogMessage(QString("Saving the statistics: %1").arg(e.what()));
            } catch (...) {
                LogMessage("Saving the statistics failed");
            }
            // The save and its captures are released before relocking, so that work happens
            // outside the lock.
            save = nullptr;
            lock.lock();
            FBusy = false;
            FIdle.notify_all();
            continue;
        }
        // Stop is checked only when nothing is pending, so a save requested before stopping still
        // runs.
        if (FStop) return;
    }
}
