/*
 * Adds naming, compare-function sorting and name-ordered insertion on top of TqzObjectList. Both
 * sorted list kinds reorder through a local partition quicksort that swaps with Exchange. The sort
 * runs between BeginUpdate and EndUpdate, so all the swaps produce one change notification.
 * TsortableObjectList searches and inserts with a stored compare function, gated by the FAddLock
 * and FSortLock counters. TnewStringObjectList orders items by the subclass's GetItemName with
 * CompareText, and keeps FAddOrder in step with every removal path so it lists only items the list
 * still holds.
 */
#include "foundation/lists/my_object_list.h"

#include <algorithm>

#include "foundation/runtime/sysutils.h"

QString TmyObjectList::GetListName() {
    if (!FListName.isEmpty()) return FListName;
    // The Count check comes first because Items throws EListError on an empty list; a null item 0
    // also gives an empty string.
    return Count() > 0 && Items(0) ? Items(0)->ClassName() : QString();
}

QString TmyObjectList::GetTypeName() { return FTypeName.isEmpty() ? ClassName() : FTypeName; }

namespace {
// The partition quicksort over list positions, swapping through Exchange.
template <class Cmp>
void SortByExchange(TqzObjectList* list, int L, int R, Cmp&& cmp) {
    while (L < R) {
        int I = L, J = R;
        // The midpoint is summed as unsigned so that a large L + R cannot overflow int before the
        // shift.
        TObject* P = list->Items(int((unsigned(L) + unsigned(R)) >> 1));
        do {
            while (I < R && cmp(list->Items(I), P) < 0) ++I;
            while (J > L && cmp(list->Items(J), P) > 0) --J;
            if (I <= J) {
                if (I != J) list->Exchange(I, J);
                ++I;
                --J;
            }
        } while (I <= J);
        // Recursing into the smaller part and looping on the larger one keeps the recursion depth
        // logarithmic.
        if (J - L < R - I) {
            if (L < J) SortByExchange(list, L, J, cmp);
            L = I;
        } else {
            if (I < R) SortByExchange(list, I, R, cmp);
            R = J;
        }
    }
}
}  // namespace

void TsortableObjectList::Sort(const TobjectListCompare& Compare, void* Data) {
    if (!Compare || Count() < 2) return;
    BeginUpdate();
    try {
        // The comparator receives the second item as Key, so a compare function used for sorting
        // must read Key as a TObject*.
        SortByExchange(this, 0, Count() - 1,
                       [&](TObject* a, TObject* b) { return Compare(this, a, b, Data); });
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TsortableObjectList::SortNow(void* Data) {
    if (FCompareFunction && FSortLock == 0) Sort(FCompareFunction, Data);
}

void TsortableObjectList::SetAutoSort(bool Value) {
    FAutoSort = Value;
    if (Value) SortNow(nullptr);
}

void TsortableObjectList::SetCompareFunction(TobjectListCompare Value) {
    FCompareFunction = std::move(Value);
    if (FAutoSort) SortNow(nullptr);
}

bool TsortableObjectList::BinaryFind(const void* Key, int& Index, void* Data, const TobjectListCompare& Compare) {
    if (!Compare) return false;
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        // This search stops at the first equal item the halving meets, which need not be the
        // leftmost one; when nothing matches, lo is the insert position, e.g. 0 for an empty list.
        const int i = int((unsigned(lo) + unsigned(hi)) >> 1);
        const int c = Compare(this, Items(i), Key, Data);
        if (c < 0) {
            lo = i + 1;
        } else if (c > 0) {
            hi = i - 1;
        } else {
            Index = i;
            return true;
        }
    }
    Index = lo;
    return false;
}

bool TsortableObjectList::Find(const void* Key, int& Index, void* Data) {
    return BinaryFind(Key, Index, Data, FCompareFunction);
}

bool TsortableObjectList::FindText(const QString& Text, int& Index, void* Data, const TobjectListCompare& Compare) {
    return BinaryFind(&Text, Index, Data, Compare);
}

int TsortableObjectList::AddSorted(TObject* Item, TObject*& Stored) {
    Stored = nullptr;
    if (FAddLock != 0) return -1;
    int index = 0;
    // Find passes Item itself as Key, so the compare function sees two items here, as it does when
    // sorting. With no compare function Find fails and index stays 0, so the item goes to the
    // front.
    if (Find(Item, index)) {
        Stored = Items(index);
        return index;
    }
    Stored = Item;
    Insert(index, Item);
    return index;
}

bool TnewStringObjectList::Find(const QString& Name, int& Index) {
    if (FSorted) {
        // This is a leftmost search: with names a, b, b, c and Name b, Index is 1.
        return qzsort::BinarySearch(
            Count(), [this](int i) { return Items(i); },
            [this, &Name](TObject* item) { return CompareText(GetItemName(item), Name); }, Index);
    }
    for (int i = 0; i < Count(); ++i) {
        if (CompareText(GetItemName(Items(i)), Name) == 0) {
            Index = i;
            return true;
        }
    }
    Index = Count();
    return false;
}

void TnewStringObjectList::SetSorted(bool Value) {
    if (FSorted == Value) return;
    FSorted = Value;
    if (!Value || Count() < 2) return;
    BeginUpdate();
    try {
        SortByExchange(this, 0, Count() - 1,
                       [this](TObject* a, TObject* b) { return CompareText(GetItemName(a), GetItemName(b)); });
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TnewStringObjectList::AddItem(TObject* Item) {
    int position = Count();
    // Find's result is ignored, so an existing equal name does not block the add; the new item
    // goes before the equal names.
    if (FSorted) Find(GetItemName(Item), position);
    Insert(position, Item);
    FAddOrder.push_back(Item);
    return position;
}

void TnewStringObjectList::Forget(TObject* Item) {
    auto it = std::find(FAddOrder.begin(), FAddOrder.end(), Item);
    if (it != FAddOrder.end()) FAddOrder.erase(it);
}

TObject* TnewStringObjectList::Extract(TObject* Item) {
    Forget(Item);
    return TmyObjectList::Extract(Item);
}

int TnewStringObjectList::Remove(TObject* Item) {
    // Only items that are in the list are forgotten, so removing a foreign pointer leaves
    // FAddOrder untouched.
    if (IndexOf(Item) >= 0) Forget(Item);
    return TmyObjectList::Remove(Item);
}

void TnewStringObjectList::Delete(int Index) {
    // An out-of-range Index skips Forget and lets the base Delete raise its index error.
    if (Index >= 0 && Index < Count()) Forget(Items(Index));
    TmyObjectList::Delete(Index);
}

void TnewStringObjectList::Clear() {
    FAddOrder.clear();
    TmyObjectList::Clear();
}
