#pragma once
// TstatisticsSaver writes the play statistics on a thread of its own, so
// that a started track does not wait for files of 100,000 records. Each
// request carries its own save, made by the requester with everything the
// save needs already captured (file names, the statistics list), so the
// thread reads nothing of the requester's that may change meanwhile.
// Requests made while a save runs are folded into one more save: the
// newest request's.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class TstatisticsSaver {
public:
    TstatisticsSaver();
    // Waits for a pending save, then stops the thread.
    ~TstatisticsSaver();
    TstatisticsSaver(const TstatisticsSaver&) = delete;
    TstatisticsSaver& operator=(const TstatisticsSaver&) = delete;

    // Has Save run on the saver's thread; returns at once. A request that
    // has not started yet is replaced by this one.
    void Request(std::function<void()> Save);
    // Returns once no save is pending or running.
    void Flush();

private:
    void Run();

    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::function<void()> FPending;  // empty: none
    bool FBusy = false;
    bool FStop = false;
    std::thread FThread;
};
