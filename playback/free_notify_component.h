#pragma once
// A component that tells the components which asked for it when it is
// freed, so that they forget their pointers to it (the players and their
// event holders and video outputs point at each other without owning).
#include <vector>

#include "foundation/objects/component.h"

class TfreeNotifyComponent : public TComponent {
public:
    explicit TfreeNotifyComponent(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    // Tells every component that asked; forgets the requests it made.
    ~TfreeNotifyComponent() override;

    // Other's Notification runs when this component is freed, and this
    // one's when Other is. Asking twice is the same as asking once.
    void FreeNotification(TfreeNotifyComponent* Other);
    void RemoveFreeNotification(TfreeNotifyComponent* Other);

protected:
    // AComponent is being freed: forget every pointer to it.
    virtual void Notification(TfreeNotifyComponent* AComponent) { (void)AComponent; }

private:
    std::vector<TfreeNotifyComponent*> FFreeNotifies;
};

// A pointer to a component that it does not own and that reads as nullptr
// once the component is freed, so it never dangles. For holders whose
// owner does not derive from TfreeNotifyComponent itself (or holds several
// such pointers). Not copyable: the component knows the pointer by address.
// T needs to be complete only where a target is set.
template <class T>
class TfreeNotifyPointer : private TfreeNotifyComponent {
public:
    TfreeNotifyPointer() = default;
    explicit TfreeNotifyPointer(T* Target) { Set(Target); }
    TfreeNotifyPointer(const TfreeNotifyPointer&) = delete;
    TfreeNotifyPointer& operator=(const TfreeNotifyPointer&) = delete;
    TfreeNotifyPointer& operator=(T* Target) {
        Set(Target);
        return *this;
    }

    T* Get() const { return FTarget; }
    operator T*() const { return FTarget; }
    T* operator->() const { return FTarget; }

    void Set(T* Target) {
        if (Target == FTarget) return;
        if (FTargetComponent) RemoveFreeNotification(FTargetComponent);
        FTarget = Target;
        FTargetComponent = Target;
        if (FTargetComponent) FreeNotification(FTargetComponent);
    }

protected:
    void Notification(TfreeNotifyComponent* AComponent) override {
        if (AComponent != FTargetComponent || !FTargetComponent) return;
        FTarget = nullptr;
        FTargetComponent = nullptr;
    }

private:
    T* FTarget = nullptr;
    // The same object as FTarget, kept so that a freed target is recognised
    // without converting a pointer to an object that is being destroyed.
    TfreeNotifyComponent* FTargetComponent = nullptr;
};
