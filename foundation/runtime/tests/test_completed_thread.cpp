/*
 * Tests TcompletedThread and TcompletedThreadList with a thread that spins until an atomic flag is
 * set or it is told to stop. A thread without an owner only marks itself finished, and an
 * exception from its work is logged while the thread still finishes. In a list, each thread's end
 * arrives as a queued completion that is served only when events are pumped; the list then frees
 * that thread and fires OnChange once it becomes empty. Further cases cover SweepFinished, Delete,
 * destroying the list while completions are queued, and a freed thread's late report reaching a
 * new thread at the same address.
 */
#include <gtest/gtest.h>
#include <QThread>
#include <QElapsedTimer>
#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>

#include "foundation/runtime/completed_thread.h"
#include "foundation/runtime/log.h"
#include "testsupport/event_wait.h"

using testsupport::WaitUntil;

namespace {

// Works until released or asked to stop.
class TgateThread : public TcompletedThread {
  public:
    // release is held by reference, so the flag must outlive the thread.
    explicit TgateThread(std::atomic<bool>& release, bool raise = false)
        : FRelease(release), FRaise(raise) {}

  protected:
    // Polls every millisecond, and Terminated() lets the list stop a thread whose flag is never
    // set. When requested, the exception is thrown only after the wait ends.
    void Execute() override {
        while (!FRelease.load() && !Terminated()) QThread::msleep(1);
        if (FRaise) throw std::runtime_error("work failed");
    }

  private:
    std::atomic<bool>& FRelease;
    bool FRaise;
};

// Made in one fixed place: a new one has the address of the one freed last.
class TreusedThread : public TgateThread {
  public:
    using TgateThread::TgateThread;
    // Every allocation returns the same static buffer and delete does nothing. So at most one
    // instance may exist at a time, and each new one takes the address of the last.
    static void* operator new(size_t Size) {
        if (Size > sizeof(Storage)) throw std::bad_alloc();
        return Storage;
    }
    static void operator delete(void*) {}

  private:
    alignas(std::max_align_t) static inline unsigned char Storage[sizeof(TgateThread) + 64];
};

// Hands the thread to the list; returns it.
template <class T>
T* Add(TcompletedThreadList& List, std::unique_ptr<T> Thread) {
    // The raw pointer is taken before ownership moves into the list, which may free the thread
    // later.
    T* raw = Thread.get();
    List.Add(std::move(Thread));
    return raw;
}

TEST(CompletedThread, WithoutOwnerOnlyMarksItselfFinished) {
    std::atomic<bool> release{true};
    TgateThread t(release);
    EXPECT_FALSE(t.Finished());
    t.start();
    // The wait has a 20-second deadline, so a hung thread fails the test instead of blocking it.
    ASSERT_TRUE(t.wait(QDeadlineTimer(20000)));
    EXPECT_TRUE(t.Finished());
    EXPECT_TRUE(t.IsFinished());
    EXPECT_EQ(t.Owner(), nullptr);
}

TEST(CompletedThread, RaisingWorkIsLoggedAndStillFinishes) {
    QStringList log;
    // The previous sink is restored once the thread has ended, and exactly one entry, carrying the
    // exception's message, must have been logged.
    TlogSink old = SetLogSink([&](const QString& m) { log << m; });
    std::atomic<bool> release{true};
    TgateThread t(release, true);
    t.start();
    ASSERT_TRUE(t.wait(QDeadlineTimer(20000)));
    SetLogSink(old);
    EXPECT_TRUE(t.Finished());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("work failed"));
}

TEST(CompletedThreadList, FreesEndedThreadsAndTellsWhenEmpty) {
    TcompletedThreadList list;
    int changes = 0;
    // The callback must always receive the list itself as sender.
    list.SetOnChange([&](TObject* sender) {
        EXPECT_EQ(sender, static_cast<TObject*>(&list));
        ++changes;
    });
    std::atomic<bool> release{false};
    for (int i = 0; i < 3; ++i) {
        auto owned = std::make_unique<TgateThread>(release);
        TgateThread* t = owned.get();
        // Add returns each thread's index and makes the list its owner.
        EXPECT_EQ(list.Add(std::move(owned)), i);
        EXPECT_EQ(t->Owner(), &list);
        t->start();
    }
    // While every thread still works, pumping events removes nothing and raises no change.
    testsupport::PumpEvents(20);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(changes, 0);
    release = true;
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 0; }));
    testsupport::PumpEvents(20);  // the later completions find nothing left
    // Three threads ended, but OnChange fired only once, when the list became empty.
    EXPECT_EQ(changes, 1);
}

TEST(CompletedThreadList, SweepSparesTheExceptionAndRunningThreads) {
    std::atomic<bool> done{true}, running{false};
    TcompletedThreadList list;
    auto* a = Add(list, std::make_unique<TgateThread>(done));
    auto* b = Add(list, std::make_unique<TgateThread>(running));
    auto* c = Add(list, std::make_unique<TgateThread>(done));
    for (auto* t : {a, b, c}) t->start();
    // a and c end at once because their flag is set, while b keeps running.
    ASSERT_TRUE(a->wait(QDeadlineTimer(20000)));
    ASSERT_TRUE(c->wait(QDeadlineTimer(20000)));
    // No events served yet: the completions are still queued.
    list.SweepFinished(a);
    // Sweeping frees the ended c but spares a, which was passed as the exception, and the running
    // b; GetThread gives nullptr for indexes out of range.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetThread(0), a);
    EXPECT_EQ(list.GetThread(1), b);
    EXPECT_EQ(list.GetThread(2), nullptr);
    EXPECT_EQ(list.GetThread(-1), nullptr);
    testsupport::PumpEvents(20);  // a's completion frees a; c's finds c gone
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetThread(0), b);
    running = true;
    // Once released, b's queued completion must still empty the list.
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 0; }));
}

TEST(CompletedThreadList, DeleteStopsARunningThread) {
    std::atomic<bool> never{false};
    TcompletedThreadList list;
    auto* t = Add(list, std::make_unique<TgateThread>(never));
    t->start();
    // A null thread is refused with -1, and an out-of-range Delete changes nothing.
    EXPECT_EQ(list.Add(nullptr), -1);
    list.Delete(5);  // out of range: nothing
    EXPECT_EQ(list.Count(), 1);
    list.Delete(0);  // asks it to stop and waits
    EXPECT_EQ(list.Count(), 0);
    testsupport::PumpEvents(20);
}

TEST(CompletedThreadList, DestroyedWithRunningThreadsAndQueuedCompletions) {
    std::atomic<bool> never{false}, done{true};
    auto list = std::make_unique<TcompletedThreadList>();
    auto* running = Add(*list, std::make_unique<TgateThread>(never));
    auto* ended = Add(*list, std::make_unique<TgateThread>(done));
    running->start();
    ended->start();
    ASSERT_TRUE(ended->wait(QDeadlineTimer(20000)));
    list.reset();  // stops the running one; the queued completion is dropped
    testsupport::PumpEvents(20);
}

TEST(CompletedThreadList, AFreedThreadsLateReportIsNotTakenForItsSuccessor) {
    std::atomic<bool> done{true}, never{false};
    TcompletedThreadList list;
    auto* first = Add(list, std::make_unique<TreusedThread>(done));
    first->start();
    ASSERT_TRUE(first->wait(QDeadlineTimer(20000)));
    list.SweepFinished(nullptr);  // freed; its report is still queued
    ASSERT_EQ(list.Count(), 0);
    auto* second = Add(list, std::make_unique<TreusedThread>(never));
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));  // the same address
    second->start();
    QElapsedTimer elapsed;
    elapsed.start();
    testsupport::PumpEvents(20);  // the late report arrives
    // Taken for the successor, it would wait 10 s for a thread that works on.
    EXPECT_LT(elapsed.elapsed(), 5000);
    // The late report must leave the new thread in the list and not marked finished.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(second->Finished());
}

}  // namespace
