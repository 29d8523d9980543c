#pragma once
// Window messages on the Qt event loop. A message is one custom event
// (TmessageEvent) carrying the message number and two parameters; the
// numbers are the system's own constants, WM_USER + N included.
#include <QEvent>
#include <cstdint>

class QObject;

// A window message record: number, parameters and the handler's result.
struct TMessage {
    uint32_t Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// Message numbers the system sends, posts or answers.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUERYENDSESSION = 0x0011;
constexpr uint32_t WM_ENDSESSION = 0x0016;
constexpr uint32_t WM_COPYDATA = 0x004A;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_APPCOMMAND = 0x0319;
constexpr uint32_t WM_USER = 0x0400;

// The event that carries a message to a receiver. Receivers test the type
// in event() (see AsMessageEvent) and may set Message.Result.
class TmessageEvent : public QEvent {
  public:
    TmessageEvent(uint32_t Msg, intptr_t WParam, intptr_t LParam);

    // The one event type of all messages, registered on first use.
    static QEvent::Type EventType();

    TMessage Message;
};

// The message event behind an event, or nullptr for any other event.
TmessageEvent* AsMessageEvent(QEvent* event);

// Queues a message for the receiver's thread and returns at once (thread-
// safe). False for a null receiver. A receiver destroyed before delivery
// gets nothing; the caller must not pass a pointer that is already dangling.
bool PostMessage(QObject* receiver, uint32_t Msg, intptr_t WParam = 0, intptr_t LParam = 0);

// How long SendMessage waits for a receiver on another thread.
constexpr int kSendMessageTimeoutMs = 5000;

// Delivers a message on the receiver's thread and returns the handler's
// Result: directly when called on that thread, otherwise queued while the
// caller waits. When the receiver's thread does not serve its events within
// TimeoutMs (it may run no event loop at all, or be waiting for the caller)
// the call gives up and returns 0, and the message is not delivered later;
// Delivered tells which happened.
intptr_t SendMessage(QObject* receiver, uint32_t Msg, intptr_t WParam = 0, intptr_t LParam = 0);
intptr_t SendMessageTimeout(QObject* receiver, uint32_t Msg, intptr_t WParam, intptr_t LParam,
                            int TimeoutMs, bool* Delivered = nullptr);
