#pragma once
// TownedCollection: the items of a VCL collection, owned and kept in order.
// Each item knows its collection; Assign copies item by item through the
// items' own Assign.
#include <QString>
#include <memory>
#include <vector>

#include "foundation/runtime/exceptions.h"

template <class TItem, class TOwnerCollection>
class TownedCollection {
public:
    TownedCollection() = default;
    TownedCollection(const TownedCollection&) = delete;
    TownedCollection& operator=(const TownedCollection&) = delete;

    int Count() const { return int(FItems.size()); }
    // EListError outside the collection.
    TItem* Items(int Index) const {
        if (Index < 0 || Index >= Count())
            throw EListError(QString("List index out of bounds (%1)").arg(Index));
        return FItems[size_t(Index)].get();
    }
    TItem* Add() {
        FItems.push_back(std::make_unique<TItem>(static_cast<TOwnerCollection*>(this)));
        return FItems.back().get();
    }
    void Delete(int Index) {
        Items(Index);
        FItems.erase(FItems.begin() + Index);
    }
    void Clear() { FItems.clear(); }
    int IndexOf(const TItem* Item) const {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == Item) return int(i);
        return -1;
    }
    // Replaces the items with copies of Source's.
    void AssignItems(const TownedCollection& Source) {
        if (&Source == this) return;
        Clear();
        for (const auto& item : Source.FItems) Add()->Assign(item.get());
    }

private:
    std::vector<std::unique_ptr<TItem>> FItems;
};
