#include "foundation/runtime/thread_timer.h"

#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "foundation/runtime/log.h"
#include "platform/sanitizer_sync.h"

// Shared by the component, its worker and the ticks queued to the owner.
struct TtimerState {
    std::mutex Lock;
    std::condition_variable Wake;
    bool Paused = true;
    bool Terminated = false;
    uint64_t Epoch = 0;  // changes on every pause and resume
    int Interval = 100;
    bool NoSynchronize = false;
    TNotifyEvent OnTimer;
    bool TickPending = false;  // a tick queued to the owner has not run yet
};

namespace {
void CallHandler(const TNotifyEvent& handler, TObject* sender) {
    try {
        if (handler) handler(sender);
    } catch (const std::exception& e) {
        LogMessage("tmyjvthreadTimer: OnTimer raised: " + QString::fromUtf8(e.what()));
    } catch (...) {
        LogMessage("tmyjvthreadTimer: OnTimer raised an unknown exception");
    }
}
}  // namespace

class TtimerWorker : public QThread {
  public:
    TtimerWorker(std::shared_ptr<TtimerState> state, tmyjvthreadTimer* owner)
        : FState(std::move(state)), FOwner(owner) {}
    // Freed once run() has ended: waited for by the timer, or deleted later
    // when the timer was destroyed by its own handler.
    ~TtimerWorker() override { SanitizerAcquire(this); }

  protected:
    void run() override {
        const TsanitizerReleaseAtExit ended(this);
        TtimerState& st = *FState;
        std::unique_lock<std::mutex> lock(st.Lock);
        while (!st.Terminated) {
            st.Wake.wait(lock, [&] { return st.Terminated || !st.Paused; });
            if (st.Terminated) break;
            const uint64_t epoch = st.Epoch;
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(st.Interval);
            st.Wake.wait_until(lock, deadline, [&] { return st.Terminated || st.Epoch != epoch; });
            if (st.Terminated) break;
            if (st.Epoch != epoch) continue;  // paused meanwhile: start over
            if (st.NoSynchronize) {
                const TNotifyEvent handler = st.OnTimer;
                lock.unlock();
                // The owner waits for this call before it goes away, unless
                // the handler itself destroys it; nothing below touches it.
                CallHandler(handler, FOwner);
                lock.lock();
            } else {
                QueueTick();
                st.Wake.wait(lock, [&] { return st.Terminated || !st.TickPending; });
            }
        }
    }

  private:
    // Called with the lock held and the owner alive (its destructor sets
    // Terminated under the same lock before anything else).
    void QueueTick() {
        FState->TickPending = true;
        std::shared_ptr<TtimerState> state = FState;
        tmyjvthreadTimer* owner = FOwner;
        // The owner as context: a tick still queued when it is destroyed is dropped.
        QMetaObject::invokeMethod(
            owner,
            [state, owner] {
                TNotifyEvent handler;
                {
                    std::lock_guard<std::mutex> g(state->Lock);
                    if (!state->Terminated && !state->Paused) handler = state->OnTimer;
                }
                CallHandler(handler, owner);  // may destroy the owner
                std::lock_guard<std::mutex> g(state->Lock);
                state->TickPending = false;
                state->Wake.notify_all();
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<TtimerState> FState;
    tmyjvthreadTimer* FOwner;
};

tmyjvthreadTimer::tmyjvthreadTimer(QObject* Owner)
    : QObject(Owner), FState(std::make_shared<TtimerState>()) {}

tmyjvthreadTimer::~tmyjvthreadTimer() {
    {
        std::lock_guard<std::mutex> g(FState->Lock);
        FState->Terminated = true;
        FState->Wake.notify_all();
    }
    if (!FWorker) return;
    if (QThread::currentThread() == FWorker.get()) {
        // Destroyed by its own handler on the worker: the worker ends by
        // itself and frees itself once it has (its own event, after run).
        TtimerWorker* worker = FWorker.release();
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        return;
    }
    FWorker->wait();
    FWorker.reset();
}

bool tmyjvthreadTimer::Enabled() const {
    std::lock_guard<std::mutex> g(FState->Lock);
    return !FState->Paused;
}

void tmyjvthreadTimer::SetEnabled(bool Value) {
    {
        std::lock_guard<std::mutex> g(FState->Lock);
        if (FState->Paused != Value) return;  // no change
        FState->Paused = !Value;
        ++FState->Epoch;
        FState->Wake.notify_all();
    }
    if (Value && !FWorker) {
        FWorker = std::make_unique<TtimerWorker>(FState, this);
        FWorker->start(FThreadPriority);
    }
}

int tmyjvthreadTimer::Interval() const {
    std::lock_guard<std::mutex> g(FState->Lock);
    return FState->Interval;
}

void tmyjvthreadTimer::SetInterval(int Value) {
    std::lock_guard<std::mutex> g(FState->Lock);
    FState->Interval = Value < 0 ? 0 : Value;
}

TNotifyEvent tmyjvthreadTimer::OnTimer() const {
    std::lock_guard<std::mutex> g(FState->Lock);
    return FState->OnTimer;
}

void tmyjvthreadTimer::SetOnTimer(TNotifyEvent Value) {
    std::lock_guard<std::mutex> g(FState->Lock);
    FState->OnTimer = std::move(Value);
}

bool tmyjvthreadTimer::NoSynchronize() const {
    std::lock_guard<std::mutex> g(FState->Lock);
    return FState->NoSynchronize;
}

void tmyjvthreadTimer::SetNoSynchronize(bool Value) {
    std::lock_guard<std::mutex> g(FState->Lock);
    FState->NoSynchronize = Value;
}

void tmyjvthreadTimer::SetThreadPriority(QThread::Priority Value) {
    FThreadPriority = Value;
    if (FWorker && FWorker->isRunning()) FWorker->setPriority(Value);
}
