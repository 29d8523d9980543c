/*
 * Forwards application-wide input to two callbacks. Install puts this object on the
 * QCoreApplication as an event filter, eventFilter sorts events into mouse messages or released
 * keys, and Uninstall takes the filter off. FInstalled keeps repeated calls from adding or
 * removing the filter twice.
 */
#include "skin/input_hook_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/virtual_keys.h"

TinputHookFilter::TinputHookFilter(TmouseHandler Mouse, TkeyHandler Keyboard, QObject* Parent)
    : QObject(Parent), FMouse(std::move(Mouse)), FKeyboard(std::move(Keyboard)) {}

bool TinputHookFilter::Install() {
    // A repeated call succeeds without adding the filter a second time.
    if (FInstalled) return true;
    QCoreApplication* app = QCoreApplication::instance();
    // With no application object nothing is filtered, and FInstalled stays false so a later call
    // can try again.
    if (!app) return false;
    app->installEventFilter(this);
    FInstalled = true;
    return true;
}

void TinputHookFilter::Uninstall() {
    if (!FInstalled) return;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    FInstalled = false;
}

bool TinputHookFilter::eventFilter(QObject* Watched, QEvent* Event) {
    // Returning false passes the event on, so Qt's normal delivery goes ahead for everything
    // except a key release the handler accepts.
    if (!Watched || !Watched->isWindowType()) return false;
    switch (Event->type()) {
        case QEvent::MouseMove:
        case QEvent::TouchUpdate:
            if (FMouse) FMouse(TmouseHookMessage::Move);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchEnd:
            if (FMouse) FMouse(TmouseHookMessage::Other);
            break;
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(Event);
            // Auto-repeats and a missing handler fall through to return false.
            if (key->isAutoRepeat() || !FKeyboard) break;
            return FKeyboard(HookVirtualKey(key->key(), key->modifiers()));
        }
        default:
            break;
    }
    return false;
}
