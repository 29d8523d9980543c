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
