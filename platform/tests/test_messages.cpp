/*
 * Tests the message layer. PostMessage queues a TMessage to a QObject's thread, and SendMessage
 * runs it directly on the same thread or blocks a worker until the receiver's thread answers.
 * ThiddenWindow routes messages to its OnMessage and OnTimer callbacks. Trecorder stands in as the
 * receiver and logs each message with the thread it arrived on, so tests can check order,
 * parameters, result and thread.
 */
#include <gtest/gtest.h>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/hidden_window.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "testsupport/event_wait.h"

using testsupport::WaitUntil;

namespace {

// Records the messages it receives and answers with Msg + WParam.
class Trecorder : public QObject {
  public:
    std::vector<TMessage> Received;
    std::vector<QThread*> Threads;

  protected:
    // Intercepts message events before QObject's own handling; the Msg + WParam answer lets tests
    // tell that the result came from this handler.
    bool event(QEvent* e) override {
        if (TmessageEvent* m = AsMessageEvent(e)) {
            m->Message.Result = intptr_t(m->Message.Msg) + m->Message.WParam;
            Received.push_back(m->Message);
            Threads.push_back(QThread::currentThread());
            return true;
        }
        return QObject::event(e);
    }
};

TEST(PostMessage, QueuesInOrderWithParameters) {
    Trecorder r;
    EXPECT_TRUE(PostMessage(&r, WM_USER + 2, 7, -3));
    EXPECT_TRUE(PostMessage(&r, WM_USER + 5, 1, 0));
    EXPECT_TRUE(r.Received.empty());  // nothing before the loop runs
    ASSERT_TRUE(WaitUntil([&] { return r.Received.size() == 2; }));
    EXPECT_EQ(r.Received[0].Msg, WM_USER + 2);
    EXPECT_EQ(r.Received[0].WParam, 7);
    EXPECT_EQ(r.Received[0].LParam, -3);
    EXPECT_EQ(r.Received[1].Msg, WM_USER + 5);
    EXPECT_FALSE(PostMessage(nullptr, WM_USER));
}

// Four workers post 50 messages each, with WParam naming the sender and LParam counting up, so 200
// must arrive.
TEST(PostMessage, FromWorkerThreadsArrivesOnReceiverThread) {
    Trecorder r;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&r, t] {
            for (int i = 0; i < 50; ++i) PostMessage(&r, WM_USER + 1, t, i);
        });
    for (auto& w : workers) w.join();
    ASSERT_TRUE(WaitUntil([&] { return r.Received.size() == 200; }));
    for (QThread* th : r.Threads) EXPECT_EQ(th, QThread::currentThread());
    // Each sender's messages keep their order.
    std::vector<intptr_t> next(4, 0);
    // next holds the LParam expected next from each sender; it must step 0, 1, 2 ... per WParam
    // even though the senders interleave.
    for (const TMessage& m : r.Received) EXPECT_EQ(m.LParam, next[size_t(m.WParam)]++);
}

// PostMessage returns without delivering, so deleting the receiver right after must drop the
// queued message.
TEST(PostMessage, ReceiverDestroyedBeforeDeliveryGetsNothing) {
    auto* r = new Trecorder;
    PostMessage(r, WM_USER + 9);
    delete r;
    testsupport::PumpEvents(20);  // would touch freed memory if it were still queued
}

TEST(SendMessage, SameThreadIsDirect) {
    Trecorder r;
    // On the same thread the result is immediate: WM_USER + 1 plus WParam 10 gives WM_USER + 11.
    EXPECT_EQ(SendMessage(&r, WM_USER + 1, 10), intptr_t(WM_USER + 11));
    ASSERT_EQ(r.Received.size(), 1u);
    EXPECT_EQ(SendMessage(nullptr, WM_USER), 0);
}

TEST(SendMessage, FromWorkerRunsOnReceiverThreadAndReturnsResult) {
    Trecorder r;
    std::atomic<intptr_t> result{-1};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = SendMessage(&r, WM_USER + 3, 4, 0);
        done = true;
    });
    // The worker's SendMessage blocks until this thread serves the message, so this thread has to
    // keep serving events while it waits; the answer is WM_USER + 3 + 4.
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result.load(), intptr_t(WM_USER + 7));
    ASSERT_EQ(r.Threads.size(), 1u);
    EXPECT_EQ(r.Threads[0], QThread::currentThread());
}

TEST(SendMessage, ReceiverThreadWithoutEventLoopTimesOutAndNeverDelivers) {
    QThread idle;  // never started: nobody serves its events
    auto* r = new Trecorder;
    r->moveToThread(&idle);
    bool delivered = true;
    // With a 50 ms timeout and nothing serving idle's events, the call returns 0 and reports
    // delivered as false.
    EXPECT_EQ(SendMessageTimeout(r, WM_USER, 1, 2, 50, &delivered), 0);
    EXPECT_FALSE(delivered);
    // Served late, the abandoned message must not reach the handler.
    idle.start();
    // The blocking call runs on idle after anything already queued for r, so a still-live
    // abandoned message would have reached the handler by the time it returns; moving r to no
    // thread lets this thread take it back once idle stops.
    QMetaObject::invokeMethod(
        r, [r] { r->moveToThread(nullptr); }, Qt::BlockingQueuedConnection);
    idle.quit();
    idle.wait();
    r->moveToThread(QThread::currentThread());
    EXPECT_TRUE(r->Received.empty());
    delete r;
}

class HiddenWindowTest : public ::testing::Test {
  protected:
    ThiddenWindow w;
};

TEST_F(HiddenWindowTest, RoutesMessagesAndTimerTicks) {
    std::vector<uint32_t> messages, ticks;
    w.SetOnMessage([&](ThiddenWindow* sender, TMessage& m, bool& handled) {
        EXPECT_EQ(sender, &w);
        messages.push_back(m.Msg);
        if (m.Msg == WM_USER + 1) {
            m.Result = 99;
            handled = true;
        } else {
            m.Result = 55;  // not handled: the default treatment answers 0
        }
    });
    w.SetOnTimer([&](ThiddenWindow*, TMessage& m) { ticks.push_back(m.Msg); });
    EXPECT_EQ(SendMessage(w.Handle(), WM_USER + 1), 99);
    EXPECT_EQ(SendMessage(w.Handle(), WM_USER + 2), 0);
    // A posted WM_TIMER goes to OnTimer and not to OnMessage, which is why messages holds only the
    // two sent ones.
    PostMessage(w.Handle(), WM_TIMER, 1);
    ASSERT_TRUE(WaitUntil([&] { return ticks.size() == 1; }));
    EXPECT_EQ(messages, (std::vector<uint32_t>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(HiddenWindowTest, OwnTimerTicksAtInterval) {
    // The default interval is 1000 ms; 5 ms makes three ticks come quickly.
    EXPECT_EQ(w.Interval(), 1000);
    int ticks = 0;
    w.SetOnTimer([&](ThiddenWindow*, TMessage& m) {
        EXPECT_EQ(m.Msg, WM_TIMER);
        ++ticks;
    });
    w.SetInterval(5);
    w.SetTimerEnabled(true);
    EXPECT_TRUE(w.TimerEnabled());
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 3; }));
    w.SetTimerEnabled(false);
    // After disabling, 30 ms of pumping must add no tick.
    const int seen = ticks;
    testsupport::PumpEvents(30);
    EXPECT_EQ(ticks, seen);
}

TEST_F(HiddenWindowTest, RaisingHandlerIsLoggedNotPropagated) {
    QStringList log;
    TlogSink old = SetLogSink([&](const QString& m) { log << m; });
    // The exception leaves the handler, yet SendMessage must still return 0 and the message text
    // must reach the log sink exactly once.
    w.SetOnMessage([](ThiddenWindow*, TMessage&, bool&) { throw std::runtime_error("boom"); });
    EXPECT_EQ(SendMessage(w.Handle(), WM_USER + 4), 0);
    SetLogSink(old);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("boom"));
}

}  // namespace
