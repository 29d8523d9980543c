/*
 * Each component lives in an ownership tree. The constructor appends it to its owner's list, and
 * the owner's destructor deletes the owned components from the last to the first. A component that
 * is deleted on its own first removes itself from its owner's list, so the owner never deletes it
 * twice. Table publishes Name and Tag for streaming and by-name access.
 */
#include "foundation/objects/component.h"

#include <algorithm>

#include "foundation/runtime/exceptions.h"
#include "foundation/objects/published_properties.h"
#include "foundation/runtime/sysutils.h"

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    // Registration happens here, so every component created with an owner is freed by that owner.
    if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
    while (!FComponents.empty()) {
        // The child is popped and its owner cleared before delete, so the child's destructor skips
        // the sibling erase below and does not touch this vector while it is being emptied.
        TComponent* c = FComponents.back();
        FComponents.pop_back();
        c->FOwner = nullptr;
        delete c;
    }
    // This is reached only for a component deleted directly; erasing it from the owner's list
    // stops the owner from freeing it again.
    if (FOwner) {
        auto& siblings = FOwner->FComponents;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

TComponent* TComponent::Components(int Index) const {
    // A negative or too-large index raises EListError that carries the index.
    if (Index < 0 || Index >= ComponentCount()) throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return FComponents[size_t(Index)];
}

TComponent* TComponent::FindComponent(const QString& Name) const {
    for (TComponent* c : FComponents)
        if (!Name.isEmpty() && SameText(c->Name(), Name)) return c;
    return nullptr;
}

const TpropTable& TComponent::Table() {
    // The table is a function-local static built once on the first call. A nullptr Parent ends the
    // chain. Tag is an 8-byte signed integer that moves through long long and ToInt64.
    static const TpropTable table{
        "TComponent",
        nullptr,
        {
            PropText("Name", [](TObject* o) { return Variant(static_cast<TComponent*>(o)->Name()); },
                     [](TObject* o, const Variant& v) { static_cast<TComponent*>(o)->SetName(v.ToString()); })
                .NotStored(),
            PropInteger("Tag", "NativeInt", 8, false,
                        [](TObject* o) { return Variant(static_cast<long long>(static_cast<TComponent*>(o)->Tag())); },
                        [](TObject* o, const Variant& v) { static_cast<TComponent*>(o)->SetTag(intptr_t(v.ToInt64())); })
                .WithDefault(0),
        }};
    return table;
}
