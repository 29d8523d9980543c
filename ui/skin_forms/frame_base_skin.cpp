/*
 * Frames skin themselves when built and on demand: nested frames re-skin first, then the settings
 * walk covers this frame's own controls. User activity climbs the ancestor chain, so the outermost
 * frame's handler runs before those of the inner frames.
 */
#include "ui/skin_forms/frame_base_skin.h"

#include "skin/skin_settings.h"

TframeBASESkin::TframeBASESkin(QWidget* Parent) : QWidget(Parent) {
    resize(320, 240);
    ApplySkin();
}

TframeBASESkin* TframeBASESkin::ParentSkinFrame() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<TframeBASESkin*>(w)) return frame;
    return nullptr;
}

void TframeBASESkin::NotifyUserActivity(int Value) {
    if (TframeBASESkin* parent = ParentSkinFrame()) parent->NotifyUserActivity(Value);
    if (FOnUserActivity) FOnUserActivity(this, Value);
}

void TframeBASESkin::ApplySkin() {
    ApplySkinToFrames(this);
    GetSkinSettings().ApplySkin(this);
}

// Recursion stops at each frame, because that frame's ApplySkin covers its own nested frames.
void ApplySkinToFrames(QObject* Owner) {
    if (!Owner) return;
    for (QObject* child : Owner->children()) {
        if (auto* frame = dynamic_cast<TframeBASESkin*>(child))
            frame->ApplySkin();  // re-skins its own nested frames
        else
            ApplySkinToFrames(child);
    }
}
