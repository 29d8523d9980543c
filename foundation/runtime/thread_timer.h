#pragma once
// tmyjvthreadTimer, on a QThread: a timer that ticks from a worker thread,
// so its rhythm does not depend on how busy the GUI thread is. OnTimer runs
// on the worker when NoSynchronize is set (the handler must then guard what
// it touches), otherwise on the thread that owns the timer, while the worker
// waits for it.
//
// The worker is never suspended: disabling sets a pause flag that the worker
// checks at its sleep points, and destruction wakes it, waits for a running
// handler and drops a tick that was queued but has not run yet.
#include <QObject>
#include <QThread>
#include <memory>

#include "foundation/objects/qz_classes.h"
#include "foundation/runtime/tobject.h"

class TtimerWorker;
struct TtimerState;

class tmyjvthreadTimer : public QObject, public TObject {
    Q_OBJECT
  public:
    explicit tmyjvthreadTimer(QObject* Owner = nullptr);
    ~tmyjvthreadTimer() override;

    // Off at creation. Enabling starts a fresh interval.
    bool Enabled() const;
    void SetEnabled(bool Value);
    // Milliseconds (default 100; negative counts as 0). A change takes
    // effect from the next cycle. 0 ticks as fast as the handler allows.
    int Interval() const;
    void SetInterval(int Value);
    TNotifyEvent OnTimer() const;
    void SetOnTimer(TNotifyEvent Value);
    QThread::Priority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(QThread::Priority Value);
    bool NoSynchronize() const;
    void SetNoSynchronize(bool Value);

  private:
    std::shared_ptr<TtimerState> FState;
    std::unique_ptr<TtimerWorker> FWorker;
    QThread::Priority FThreadPriority = QThread::NormalPriority;
};
