/*
 * Ties comparer objects to the shared qzsort quicksort and binary search. Both entry points call
 * Prepare once before comparing. The sort also polls the comparer's abort event once per
 * partition, and the search records the last item it compared.
 */
#include "foundation/lists/qz_comparer.h"

#include "foundation/runtime/sysutils.h"

TObject* TobjectComparer::SetAbortEvent(TabortEvent Event) {
    FAbortEvent = std::move(Event);
    return this;
}

void TobjectComparer::Sort(std::vector<TObject*>& Items) {
    if (Items.empty()) return;
    PrepareAndQuickSort(Items.data(), 0, int(Items.size()) - 1, this);
}

int TnamedObjectComparer::Compare(TObject* A, TObject* B) {
    auto* a = Supports<Inamed>(A);
    auto* b = Supports<Inamed>(B);
    if (!a || !b) return 0;
    return CompareText(a->GetName(), b->GetName());
}

void QuickSortByComparer(TObject** Items, int L, int R, IobjectComparer* Comparer) {
    if (!Items || !Comparer || L >= R) return;
    // The event is copied once. After it sets Abort, the latched flag stops every remaining level
    // without calling the event again.
    const TabortEvent abortEvent = Comparer->GetAbortEvent();
    bool aborted = false;  // once set, every level of the sort stops
    auto checkAbort = [&abortEvent, &aborted]() {
        if (aborted) return true;
        if (!abortEvent) return false;
        bool abort = false;
        abortEvent(nullptr, abort);
        aborted = abort;
        return abort;
    };
    qzsort::QuickSort(Items, L, R, [Comparer](TObject* a, TObject* b) { return Comparer->Compare(a, b); },
                      checkAbort);
}

void PrepareAndQuickSort(TObject** Items, int L, int R, IobjectComparer* Comparer) {
    if (!Comparer) return;
    Comparer->Prepare();
    QuickSortByComparer(Items, L, R, Comparer);
}

bool BinarySearchByComparer(TObject* const* Items, int Count, IobjectComparer* Comparer, TObject* Key,
                            TObject*& LastProbe, int& Index) {
    // With no comparer, LastProbe stays null and Index is 0, with nothing found.
    LastProbe = nullptr;
    if (!Comparer) {
        Index = 0;
        return false;
    }
    Comparer->Prepare();
    return qzsort::BinarySearch(
        Count, [Items](int i) { return Items[i]; },
        [&](TObject* item) {
            // This is updated on each probe, so afterwards it holds the last item compared, or
            // stays null for an empty array.
            LastProbe = item;
            return Comparer->Compare(item, Key);
        },
        Index);
}

bool FindByComparer(TObject* const* Items, int Count, IobjectComparer* Comparer, TObject* Key, int& Index) {
    TObject* probe;
    return BinarySearchByComparer(Items, Count, Comparer, Key, probe, Index);
}
