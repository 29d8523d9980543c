#pragma once
// A hidden message window: lets an object without a window receive posted
// and sent messages, and timer ticks, on the thread that created it.
#include <QObject>
#include <QString>
#include <functional>

#include "platform/messages.h"

class QTimer;

class ThiddenWindow : public QObject {
    Q_OBJECT
  public:
    using TmessageHandler =
        std::function<void(ThiddenWindow* Sender, TMessage& Message, bool& Handled)>;
    using TtimerHandler = std::function<void(ThiddenWindow* Sender, TMessage& Message)>;

    explicit ThiddenWindow(QObject* parent = nullptr);
    ~ThiddenWindow() override;

    // The receiver to post or send messages to.
    QObject* Handle() { return this; }

    // Every message but WM_TIMER. A message the handler leaves unhandled
    // gets the default treatment (Result 0).
    const TmessageHandler& OnMessage() const { return FOnMessage; }
    void SetOnMessage(TmessageHandler handler) { FOnMessage = std::move(handler); }
    // WM_TIMER, posted or from the window's own timer.
    const TtimerHandler& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TtimerHandler handler) { FOnTimer = std::move(handler); }

    // Milliseconds between ticks of the window's timer (1000 at creation).
    int32_t Interval() const { return FInterval; }
    void SetInterval(int32_t Value);
    // Runs the window's timer: WM_TIMER (WParam 1) every Interval.
    bool TimerEnabled() const;
    void SetTimerEnabled(bool Value);

    // Routes one message as the window would.
    void Dispatch(TMessage& Message);

  protected:
    bool event(QEvent* e) override;

  private:
    TmessageHandler FOnMessage;
    TtimerHandler FOnTimer;
    int32_t FInterval = 1000;
    QTimer* FTimer = nullptr;
};
