#pragma once
// A thread that reports its own end to the list that owns it. The list lives
// on the GUI thread; when one of its threads ends, the list frees every
// thread that has ended (the one that just did included) and tells its
// OnChange when none is left.
#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

#include "foundation/objects/qz_classes.h"
#include "foundation/runtime/tobject.h"

class TcompletedThreadList;

class TcompletedThread : public QThread, public TObject {
    Q_OBJECT
  public:
    TcompletedThread() = default;
    // Asks the thread to stop and waits for it. A running thread is best
    // stopped before it is destroyed (the list does so): by the time this
    // runs, the derived part the work uses is already gone.
    ~TcompletedThread() override;

    // Asks Execute to stop (it checks Terminated).
    void Terminate() { requestInterruption(); }
    bool Terminated() const { return isInterruptionRequested(); }
    // Set when the thread's work, completion report included, is done.
    bool Finished() const { return FFinished.load(std::memory_order_acquire); }
    // Finished and the thread has really ended: safe to free.
    bool IsFinished() const { return Finished() && isFinished(); }

    TcompletedThreadList* Owner() const { return FOwner.load(); }

  protected:
    // The thread's work.
    virtual void Execute() = 0;
    // Runs on the thread after Execute: hands the completion to the owner
    // list (queued onto its thread), then marks the thread finished.
    virtual void DoTerminate();

  private:
    void run() final;
    friend class TcompletedThreadList;

    std::atomic<bool> FFinished{false};
    std::atomic<TcompletedThreadList*> FOwner{nullptr};
};

class TcompletedThreadList : public QObject, public TObject {
    Q_OBJECT
  public:
    TcompletedThreadList() = default;
    // Asks every thread to stop, waits for each, frees them.
    ~TcompletedThreadList() override;

    // Takes the thread and becomes its owner; returns the index (-1 for
    // nullptr).
    int Add(std::unique_ptr<TcompletedThread> Thread);
    int Count() const { return int(FThreads.size()); }
    // nullptr outside 0..Count-1.
    TcompletedThread* GetThread(int Index) const;
    // Frees thread Index (asking it to stop and waiting for it first).
    void Delete(int Index);

    // Frees every thread but Except that IsFinished, last to first.
    void SweepFinished(TcompletedThread* Except);

    void BeginUpdate();
    // Closing the outermost update tells OnChange when the list became empty.
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

  private:
    friend class TcompletedThread;
    // On the list's thread, after Thread reported its end (nullptr: the
    // thread was freed meanwhile).
    void ThreadCompleted(TcompletedThread* Thread);

    std::vector<std::unique_ptr<TcompletedThread>> FThreads;
    int FUpdateCount = 0;
    int FCountAtUpdate = 0;
    TNotifyEvent FOnChange;
};
