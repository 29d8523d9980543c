/*
 * Keeps a two-way list of linked components. FreeNotification adds each side to the other's list,
 * RemoveFreeNotification takes both entries out, and the destructor tells every component still
 * linked through its Notification.
 */
#include "playback/free_notify_component.h"

#include <algorithm>

TfreeNotifyComponent::~TfreeNotifyComponent() {
    // Each side may remove itself from the other's list while being told.
    while (!FFreeNotifies.empty()) {
        // The link is removed from both lists before Notification runs, so a handler that calls
        // RemoveFreeNotification finds nothing left, and the loop never visits the same component
        // twice.
        TfreeNotifyComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& theirs = other->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this);
    }
}

void TfreeNotifyComponent::FreeNotification(TfreeNotifyComponent* Other) {
    if (!Other || Other == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), Other) == FFreeNotifies.end())
        FFreeNotifies.push_back(Other);
    auto& theirs = Other->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TfreeNotifyComponent::RemoveFreeNotification(TfreeNotifyComponent* Other) {
    if (!Other) return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), Other),
                        FFreeNotifies.end());
    auto& theirs = Other->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}
