/*
 * Keeps one process-wide pair of button and panel colours and a list of listeners keyed by
 * (object, method). Each colour setter stores its value and then calls Changed, which runs the
 * listeners.
 */
#include "ui/bitmap_skin/skin_form_prefs.h"

#include <algorithm>

// A function-local static: it is built on the first call and shared by every later caller.
TskinFormPrefs& TskinFormPrefs::Global() {
    static TskinFormPrefs prefs;
    return prefs;
}

void TskinFormPrefs::SetButtonColor(TColor Value) {
    FButtonColor = Value;
    Changed();
}

void TskinFormPrefs::SetPanelColor(TColor Value) {
    FPanelColor = Value;
    Changed();
}

void TskinFormPrefs::AddListener(const void* Object, const QString& Method, std::function<void()> Listener) {
    // Removing first makes a second add with the same pair replace the earlier listener instead of
    // appending a duplicate, so Changed calls each pair at most once.
    RemoveListener(Object, Method);
    FListeners.push_back({Object, Method, std::move(Listener)});
}

void TskinFormPrefs::RemoveListener(const void* Object, const QString& Method) {
    std::erase_if(FListeners, [&](const Tlistener& l) { return l.Object == Object && l.Method == Method; });
}

void TskinFormPrefs::Changed() {
    // A copy: listeners may change the list while they run; one removed on
    // the way is not called.
    const std::vector<Tlistener> listeners = FListeners;
    for (const Tlistener& l : listeners) {
        // The lookup uses the live list, not the copy. A listener added during this pass is not in
        // the copy and waits for the next Changed.
        const bool still = std::any_of(FListeners.begin(), FListeners.end(), [&](const Tlistener& k) {
            return k.Object == l.Object && k.Method == l.Method;
        });
        // An empty std::function is skipped, since calling it would throw std::bad_function_call.
        if (still && l.Call) l.Call();
    }
}
