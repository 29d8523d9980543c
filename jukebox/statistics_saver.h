#pragma once
// TstatisticsSaver writes the play statistics on a thread of its own, so
// that a started track does not wait for files of 100,000 records. Requests
// made while a save runs are folded into one more save.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TstatisticsSaver {
public:
    explicit TstatisticsSaver(std::function<void()> Save);
    // Waits for a pending save, then stops the thread.
    ~TstatisticsSaver();
    TstatisticsSaver(const TstatisticsSaver&) = delete;
    TstatisticsSaver& operator=(const TstatisticsSaver&) = delete;

    // Asks for a save; returns at once.
    void Request();
    // Returns once no save is pending or running.
    void Flush();

private:
    void Run();

    std::function<void()> FSave;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    bool FPending = false;
    bool FBusy = false;
    bool FStop = false;
    std::thread FThread;
};
