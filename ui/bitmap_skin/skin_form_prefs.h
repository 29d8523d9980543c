#pragma once
// TskinFormPrefs: the button and panel colours of the global preferences
// that skinned forms follow, with their change listeners. A small stand-in
// for the global preferences until they exist; a listener is identified by
// its (method, object) pair, so removing one leaves the others in place.
#include <QString>
#include <functional>
#include <vector>

#include "platform/drawing/graphics_types.h"
#include "skin/default_palette.h"

class TskinFormPrefs {
public:
    static TskinFormPrefs& Global();

    TColor ButtonColor() const { return FButtonColor; }
    void SetButtonColor(TColor Value);
    TColor PanelColor() const { return FPanelColor; }
    void SetPanelColor(TColor Value);

    // Adds (or replaces) the listener of Method on Object.
    void AddListener(const void* Object, const QString& Method, std::function<void()> Listener);
    // Removes only the listener of Method on Object.
    void RemoveListener(const void* Object, const QString& Method);
    int ListenerCount() const { return int(FListeners.size()); }
    // Tells every listener; a listener may add or remove listeners.
    void Changed();

private:
    struct Tlistener {
        const void* Object;
        QString Method;
        std::function<void()> Call;
    };
    TColor FButtonColor = DefaultPalette::SurfaceRaised;
    TColor FPanelColor = DefaultPalette::Surface;
    std::vector<Tlistener> FListeners;
};
