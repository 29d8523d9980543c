#include "foundation/runtime/completed_thread.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QPointer>
#include <exception>

#include "foundation/runtime/log.h"
#include "platform/sanitizer_sync.h"

namespace {
// How long the list waits for a thread that reported its end to be gone.
constexpr int kEndWaitMs = 10000;

// wait() for a thread whose run() marks its end (see sanitizer_sync.h).
bool Join(TcompletedThread& Thread, QDeadlineTimer Deadline = QDeadlineTimer(QDeadlineTimer::Forever)) {
    const bool ended = Thread.wait(Deadline);
    if (ended) SanitizerAcquire(&Thread);
    return ended;
}
}  // namespace

TcompletedThread::~TcompletedThread() {
    requestInterruption();
    Join(*this);
}

void TcompletedThread::run() {
    const TsanitizerReleaseAtExit ended(this);
    try {
        Execute();
    } catch (const std::exception& e) {
        LogMessage(ClassName() + " raised: " + QString::fromUtf8(e.what()));
    } catch (...) {
        LogMessage(ClassName() + " raised an unknown exception");
    }
    DoTerminate();
}

void TcompletedThread::DoTerminate() {
    if (TcompletedThreadList* owner = FOwner.load()) {
        // Dropped when the list is destroyed first. The thread may be freed
        // before the report runs (a sweep frees every ended thread), and a
        // new one may then take its address: the report names it by a
        // tracking pointer, which reads nullptr once it is freed.
        QMetaObject::invokeMethod(
            owner, [owner, self = QPointer<TcompletedThread>(this)] { owner->ThreadCompleted(self); },
            Qt::QueuedConnection);
    }
    FFinished.store(true, std::memory_order_release);
}

TcompletedThreadList::~TcompletedThreadList() {
    for (auto& t : FThreads) t->Terminate();
    for (auto& t : FThreads) Join(*t);
    FThreads.clear();
}

int TcompletedThreadList::Add(std::unique_ptr<TcompletedThread> Thread) {
    if (!Thread) return -1;
    Thread->FOwner.store(this);
    FThreads.push_back(std::move(Thread));
    return int(FThreads.size()) - 1;
}

TcompletedThread* TcompletedThreadList::GetThread(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FThreads[size_t(Index)].get();
}

void TcompletedThreadList::Delete(int Index) {
    if (Index < 0 || Index >= Count()) return;
    std::unique_ptr<TcompletedThread> t = std::move(FThreads[size_t(Index)]);
    FThreads.erase(FThreads.begin() + Index);
    // Stopped before destruction starts: the work belongs to the derived class.
    t->Terminate();
    Join(*t);
}

void TcompletedThreadList::SweepFinished(TcompletedThread* Except) {
    BeginUpdate();
    for (int i = Count() - 1; i >= 0; --i) {
        TcompletedThread* t = FThreads[size_t(i)].get();
        try {
            if (t != Except && t->IsFinished()) Delete(i);
        } catch (const std::exception& e) {
            LogMessage("Sweeping finished threads: " + QString::fromUtf8(e.what()));
        } catch (...) {
            LogMessage("Sweeping finished threads: unknown exception");
        }
    }
    EndUpdate();
}

void TcompletedThreadList::BeginUpdate() {
    if (FUpdateCount++ == 0) FCountAtUpdate = Count();
}

void TcompletedThreadList::EndUpdate() {
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    if (FCountAtUpdate > 0 && Count() == 0 && FOnChange) FOnChange(this);
}

void TcompletedThreadList::ThreadCompleted(TcompletedThread* Thread) {
    // The thread is past its work; let it end so that it can be freed too.
    for (const auto& t : FThreads)
        if (Thread && t.get() == Thread) {
            Join(*t, QDeadlineTimer(kEndWaitMs));
            break;
        }
    try {
        SweepFinished(nullptr);
    } catch (...) {
        LogMessage("Sweeping finished threads: unknown exception");
    }
}
