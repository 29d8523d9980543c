/*
 * Implements copying between persistent objects and change notification for the named base
 * objects. TPersistent::Assign hands the work to the source's AssignTo, whose base version always
 * throws, so a class that can be copied overrides one side. TqzChangeObject counts open update
 * brackets and notifies only when none is open and CanChange agrees. TqzChangeListObject fires
 * OnChange first, then its listener list.
 */
#include "foundation/objects/qz_classes.h"

#include "foundation/runtime/exceptions.h"

void TPersistent::Assign(TPersistent* Source) {
    if (Source) {
        // The source decides whether it can copy itself into this object's class.
        Source->AssignTo(this);
        return;
    }
    throw EConvertError(QString("Cannot assign a nil to a %1").arg(ClassName()));
}

void TPersistent::AssignTo(TPersistent* Dest) {
    throw EConvertError(QString("Cannot assign a %1 to a %2").arg(ClassName(), Dest ? Dest->ClassName() : "nil"));
}

void TqzNamedObject::SetName(const QString& Value) { DoSetName(Value); }

void TqzChangeObject::SetName(const QString& Value) {
    DoSetName(Value);
    Changed();
}

void TqzChangeObject::EndUpdate() {
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        Changed();
    }
}

void TqzChangeObject::Changed() {
    if (FUpdateCount == 0 && CanChange()) DoChange();
}

void TqzChangeObject::DoChange() {
    if (FOnChange) FOnChange(this);
}

TnotifyEventList* TqzChangeListObject::GetChangeEvents() {
    // Created on first request, so an object nobody listens to never holds a list.
    if (!FChangeEvents) FChangeEvents = std::make_unique<TnotifyEventList>();
    return FChangeEvents.get();
}

void TqzChangeListObject::DoChange() {
    TqzChangeObject::DoChange();
    if (FChangeEvents) FChangeEvents->Notify(this);
}
