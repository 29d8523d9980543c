/*
 * Carries window messages as one registered Qt event type. PostMessage queues a heap event for the
 * receiver's thread. SendMessageTimeout sends a stack event directly on the receiver's own thread;
 * from another thread it queues a call that sends the event there while the caller waits on shared
 * state.
 */
#include "platform/messages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/sanitizer_sync.h"

TmessageEvent::TmessageEvent(uint32_t Msg, intptr_t WParam, intptr_t LParam) : QEvent(EventType()) {
    Message.Msg = Msg;
    Message.WParam = WParam;
    Message.LParam = LParam;
}

QEvent::Type TmessageEvent::EventType() {
    // A function-local static, so registerEventType runs once and every caller sees the same type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TmessageEvent* AsMessageEvent(QEvent* event) {
    if (!event) return nullptr;
    SanitizerAcquire(event);  // posted by PostMessage, maybe from another thread
    if (event->type() != TmessageEvent::EventType()) return nullptr;
    return static_cast<TmessageEvent*>(event);
}

bool PostMessage(QObject* receiver, uint32_t Msg, intptr_t WParam, intptr_t LParam) {
    if (!receiver) return false;
    // Qt's postEvent takes ownership of the event and deletes it after delivery.
    auto* event = new TmessageEvent(Msg, WParam, LParam);
    SanitizerRelease(event);
    QCoreApplication::postEvent(receiver, event);
    return true;
}

intptr_t SendMessage(QObject* receiver, uint32_t Msg, intptr_t WParam, intptr_t LParam) {
    return SendMessageTimeout(receiver, Msg, WParam, LParam, kSendMessageTimeoutMs);
}

namespace {
// Shared between a waiting sender and the queued delivery.
struct TsendState {
    std::mutex Lock;
    std::condition_variable Done;
    bool Delivered = false;
    bool Abandoned = false;
    intptr_t Result = 0;
};
}  // namespace

intptr_t SendMessageTimeout(QObject* receiver, uint32_t Msg, intptr_t WParam, intptr_t LParam,
                            int TimeoutMs, bool* Delivered) {
    if (Delivered) *Delivered = false;
    if (!receiver) return 0;
    if (receiver->thread() == QThread::currentThread()) {
        TmessageEvent ev(Msg, WParam, LParam);
        QCoreApplication::sendEvent(receiver, &ev);
        if (Delivered) *Delivered = true;
        return ev.Message.Result;
    }
    if (!receiver->thread()) return 0;  // no thread will ever serve it

    // Shared ownership keeps the state alive for whichever of the waiter and the queued call
    // finishes last, because the waiter may time out and return first.
    auto state = std::make_shared<TsendState>();
    SanitizerRelease(state.get());
    // The context object drops the call when the receiver is destroyed first.
    QMetaObject::invokeMethod(
        receiver,
        [state, receiver, Msg, WParam, LParam] {
            SanitizerAcquire(state.get());
            {
                std::lock_guard<std::mutex> lock(state->Lock);
                // A sender that has already timed out has returned 0, so the message is dropped
                // here instead of being delivered late.
                if (state->Abandoned) return;
            }
            TmessageEvent ev(Msg, WParam, LParam);
            QCoreApplication::sendEvent(receiver, &ev);
            std::lock_guard<std::mutex> lock(state->Lock);
            state->Result = ev.Message.Result;
            state->Delivered = true;
            state->Done.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock<std::mutex> lock(state->Lock);
    // A negative timeout waits 0 ms. The predicate covers spurious wake-ups and a delivery that
    // finished before the wait began.
    state->Done.wait_for(lock, std::chrono::milliseconds(TimeoutMs < 0 ? 0 : TimeoutMs),
                         [&] { return state->Delivered; });
    if (!state->Delivered) {
        // This is set under the same lock that the queued call checks, so a call that has not yet
        // started will see it and skip delivery.
        state->Abandoned = true;
        return 0;
    }
    if (Delivered) *Delivered = true;
    return state->Result;
}
