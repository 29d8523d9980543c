#pragma once
// TframeBASESkin: the base of every skinned frame. It skins itself when it
// is made, offers hooks around a re-skin, and passes user activity up the
// chain of nested skinned frames, so that the outermost owner learns that
// the user is active.
#include <QWidget>
#include <functional>

class TframeBASESkin : public QWidget {
public:
    using TuserActivityEvent = std::function<void(TframeBASESkin* Sender, int Value)>;

    // 320 x 240 until placed; skinned at once.
    explicit TframeBASESkin(QWidget* Parent = nullptr);

    // The nearest skinned frame among the ancestors hears it first (and
    // passes it on in turn), then this frame's OnUserActivity fires.
    virtual void NotifyUserActivity(int Value);
    // Nested frames re-skin, then the skin walk over the frame's controls.
    virtual void ApplySkin();
    // Hooks for descendants around their own re-skinning; empty here.
    virtual void BeginSkinUpdate() {}
    virtual void EndSkinUpdate() {}
    virtual void AfterApplySkin() {}

    void SetOnUserActivity(TuserActivityEvent Handler) { FOnUserActivity = std::move(Handler); }

    // The nearest ancestor that is a skinned frame, or nullptr.
    TframeBASESkin* ParentSkinFrame() const;

private:
    TuserActivityEvent FOnUserActivity;
};

// Every outermost skinned frame among Owner's descendants re-skins (and
// with it the frames nested in it).
void ApplySkinToFrames(QObject* Owner);
