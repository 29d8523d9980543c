#pragma once
// TinputHookFilter: the application's mouse and keyboard hooks as an event
// filter on the application object. Every input event reaches a window
// (QWindow) before any widget, so only events sent to windows are looked
// at: each one is seen once. Mouse moves and touch updates are reported as
// moves; presses, releases, double clicks, wheel turns and the start and
// end of a touch as other mouse messages; a key release (not an
// auto-repeat) as its hook key (HookVirtualKey), and the release is
// swallowed when the handler says so. Key presses pass untouched.
#include <QObject>
#include <cstdint>
#include <functional>

enum class TmouseHookMessage : uint8_t { Move, Other };

class TinputHookFilter : public QObject {
    Q_OBJECT
public:
    using TmouseHandler = std::function<void(TmouseHookMessage)>;
    // Returns true when the key is to be swallowed.
    using TkeyHandler = std::function<bool(uint16_t Key)>;

    TinputHookFilter(TmouseHandler Mouse, TkeyHandler Keyboard, QObject* Parent = nullptr);

    // Installs the filter on the running application; false when there is
    // none.
    bool Install();
    void Uninstall();
    bool Installed() const { return FInstalled; }

    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TmouseHandler FMouse;
    TkeyHandler FKeyboard;
    bool FInstalled = false;
};
