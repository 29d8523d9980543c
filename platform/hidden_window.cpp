/*
 * Stands in for a hidden window. Message events reaching event() and ticks of its own lazily
 * created QTimer both go through Dispatch. Dispatch hands WM_TIMER to the timer handler and every
 * other message to the message handler, and logs any exception instead of letting it escape.
 */
#include "platform/hidden_window.h"

#include <QTimer>
#include <exception>

#include "platform/log.h"

ThiddenWindow::ThiddenWindow(QObject* parent) : QObject(parent) {
    setObjectName("ThiddenWindow");
}

ThiddenWindow::~ThiddenWindow() = default;

void ThiddenWindow::SetInterval(int32_t Value) {
    // Negative intervals become 0, and a timer that is already running takes the new interval at
    // once.
    FInterval = Value < 0 ? 0 : Value;
    if (FTimer) FTimer->setInterval(FInterval);
}

bool ThiddenWindow::TimerEnabled() const {
    return FTimer && FTimer->isActive();
}

void ThiddenWindow::SetTimerEnabled(bool Value) {
    if (!Value) {
        if (FTimer) FTimer->stop();
        return;
    }
    if (!FTimer) {
        // Made on the first enable with the window as parent, so Qt deletes it with the window;
        // later enables reuse it.
        FTimer = new QTimer(this);
        connect(FTimer, &QTimer::timeout, this, [this] {
            TMessage m;
            m.Msg = WM_TIMER;
            m.WParam = 1;
            Dispatch(m);
        });
    }
    FTimer->start(FInterval);
}

void ThiddenWindow::Dispatch(TMessage& Message) {
    // Handlers run from the event loop: nothing may escape into Qt.
    try {
        if (Message.Msg == WM_TIMER) {
            if (FOnTimer) FOnTimer(this, Message);
            return;
        }
        bool handled = false;
        if (FOnMessage) FOnMessage(this, Message, handled);
        if (!handled) Message.Result = 0;
    } catch (const std::exception& e) {
        LogMessage(QString("ThiddenWindow: message %1 raised: %2")
                       .arg(Message.Msg)
                       .arg(QString::fromUtf8(e.what())));
    } catch (...) {
        LogMessage(
            QString("ThiddenWindow: message %1 raised an unknown exception").arg(Message.Msg));
    }
}

bool ThiddenWindow::event(QEvent* e) {
    if (TmessageEvent* me = AsMessageEvent(e)) {
        Dispatch(me->Message);
        return true;
    }
    return QObject::event(e);
}
