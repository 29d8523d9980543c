#pragma once
// Object lists with a list name and type name, lists sorted by a plain
// compare function, and lists of named items kept in name order.
#include <functional>
#include <vector>

#include "foundation/lists/qz_object_list.h"

class TmyObjectList : public TqzObjectList {
public:
    explicit TmyObjectList(bool OwnsObjects = true) : TqzObjectList(OwnsObjects) {}

    // ListName, else the class name of item 0, else "".
    virtual QString GetListName();
    void SetListName(const QString& Value) { FListName = Value; }
    // TypeName, else the list's own class name.
    QString GetTypeName();
    void SetTypeName(const QString& Value) { FTypeName = Value; }

private:
    QString FTypeName;
    QString FListName;
};

class TsortableObjectList;
// (List, Item, Key, Data): Key is the other item when sorting, or whatever
// the caller searches with (a QString* for FindText).
using TobjectListCompare = std::function<int(TsortableObjectList* List, TObject* Item, const void* Key, void* Data)>;

class TsortableObjectList : public TmyObjectList {
public:
    using TmyObjectList::TmyObjectList;

    // Sorts inside one update: one notification whatever the swaps.
    void Sort(const TobjectListCompare& Compare, void* Data);
    // Sort by the list's own compare function unless sorting is locked.
    void SortNow(void* Data = nullptr);

    bool AutoSort() const { return FAutoSort; }
    void SetAutoSort(bool Value);
    const TobjectListCompare& CompareFunction() const { return FCompareFunction; }
    void SetCompareFunction(TobjectListCompare Value);
    int AddLock() const { return FAddLock; }
    void SetAddLock(int Value) { FAddLock = Value; }
    int SortLock() const { return FSortLock; }
    void SetSortLock(int Value) { FSortLock = Value; }

    // Binary search; Index is the match or the insert position.
    bool BinaryFind(const void* Key, int& Index, void* Data, const TobjectListCompare& Compare);
    bool Find(const void* Key, int& Index, void* Data = nullptr);
    bool FindText(const QString& Text, int& Index, void* Data, const TobjectListCompare& Compare);
    // Inserts at the sorted place unless an equal item is present (then
    // Stored is that item and nothing is added) or adding is locked (-1).
    int AddSorted(TObject* Item, TObject*& Stored);

private:
    bool FAutoSort = false;
    TobjectListCompare FCompareFunction;
    int FAddLock = 0;
    int FSortLock = 0;
};

// Named items, optionally kept in case-insensitive name order; remembers the
// order in which the items were added.
class TnewStringObjectList : public TmyObjectList {
public:
    using TmyObjectList::TmyObjectList;

    virtual QString GetItemName(TObject* Item) = 0;

    // Sorted: leftmost binary search (Index: match or insert position);
    // unsorted: linear (Index = Count when absent).
    bool Find(const QString& Name, int& Index);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    // Inserts at the name's place (before equal names) or at the end.
    int AddItem(TObject* Item);
    // The items in the order they were added (not owned).
    const std::vector<TObject*>& AddOrder() const { return FAddOrder; }

    TObject* Extract(TObject* Item) override;
    int Remove(TObject* Item) override;
    void Delete(int Index) override;
    void Clear() override;

private:
    void Forget(TObject* Item);

    bool FSorted = false;
    std::vector<TObject*> FAddOrder;
};
