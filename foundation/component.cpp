/*
 * Keeps an ownership tree: a component joins its owner's list when made, and on destruction
 * deletes everything it owns, then leaves its owner's list. Components(Index) throws EListError
 * for an index out of range. FindComponent returns the first owned component whose name matches by
 * SameText, and nothing for an empty name.
 */
#include "foundation/component.h"

#include <algorithm>

#include "foundation/exceptions.h"
#include "foundation/sysutils.h"

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    if (FOwner) FOwner->FComponents.push_back(this);
}

TComponent::~TComponent() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        FComponents.pop_back();
        // Cleared first, so that the child's destructor does not search this list while it is
        // being emptied.
        c->FOwner = nullptr;
        delete c;
    }
    if (FOwner) {
        auto& siblings = FOwner->FComponents;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount()) throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return FComponents[size_t(Index)];
}

TComponent* TComponent::FindComponent(const QString& Name) const {
    for (TComponent* c : FComponents)
        if (!Name.isEmpty() && SameText(c->Name(), Name)) return c;
    return nullptr;
}
