#pragma once
// Comparer objects, the one quicksort and the one binary search that every
// ordered list of the system goes through.
#include <functional>
#include <utility>
#include <vector>

#include "foundation/objects/qz_classes.h"

// (Sender, var Abort): set Abort to stop a sort.
using TabortEvent = std::function<void(TObject* Sender, bool& Abort)>;

struct IobjectComparer : virtual IInterface {
    static constexpr const char* IID = "{4CD9A6CC-8244-444D-A84A-33D1F363EEB2}";
    virtual TabortEvent GetAbortEvent() = 0;
    virtual TObject* SetAbortEvent(TabortEvent Event) = 0;  // returns the comparer
    // Negative when A sorts before B, 0 when equal, positive after.
    virtual int Compare(TObject* A, TObject* B) = 0;
    // Called once before a batch of comparisons.
    virtual void Prepare() = 0;
};

class TobjectComparer : public TnorefInterfacedObject, public virtual IobjectComparer {
public:
    TabortEvent GetAbortEvent() override { return FAbortEvent; }
    TObject* SetAbortEvent(TabortEvent Event) override;
    int Compare(TObject* A, TObject* B) override = 0;
    void Prepare() override {}

    // Prepare, then quicksort the whole array in place (no notification).
    void Sort(std::vector<TObject*>& Items);

private:
    TabortEvent FAbortEvent;
};

// Orders objects by their Inamed names, ignoring ASCII case. Objects without
// a name compare equal to everything.
class TnamedObjectComparer : public TobjectComparer {
public:
    int Compare(TObject* A, TObject* B) override;
};

namespace qzsort {

// The partition quicksort over Items[L..R] (inclusive). The comparer is
// asked Compare(item, pivot) and Compare(pivot-side...) exactly as the
// classic scheme does; the scans are bounded by L and R so that a comparer
// that is not a consistent order can never push them out of the array, and
// the smaller part is sorted first (recursively) while the larger part loops,
// so the stack stays O(log n). CheckAbort is asked once per partition call.
template <class T, class Less3, class Abort>
void QuickSort(T* items, int L, int R, Less3&& cmp, Abort&& checkAbort) {
    while (L < R) {
        if (checkAbort()) return;
        int I = L, J = R;
        const T P = items[unsigned(L + R) >> 1];
        do {
            while (I < R && cmp(items[I], P) < 0) ++I;
            while (J > L && cmp(items[J], P) > 0) --J;
            if (I <= J) {
                if (I != J) std::swap(items[I], items[J]);
                ++I;
                --J;
            }
        } while (I <= J);
        // Parts L..J and I..R; recurse into the smaller one.
        if (J - L < R - I) {
            if (L < J) QuickSort(items, L, J, cmp, checkAbort);
            L = I;
        } else {
            if (I < R) QuickSort(items, I, R, cmp, checkAbort);
            R = J;
        }
    }
}

// Leftmost binary search over Count items: returns the found flag; Index is
// the first equal item or the insert position. Compare(item, key) is asked
// with the list item first.
template <class GetItem, class Cmp>
bool BinarySearch(int count, GetItem&& getItem, Cmp&& compareToKey, int& index) {
    int lo = 0, hi = count - 1;
    bool found = false;
    while (lo <= hi) {
        const int i = int((unsigned(lo) + unsigned(hi)) >> 1);
        const int c = compareToKey(getItem(i));
        if (c < 0) {
            lo = i + 1;
        } else {
            hi = i - 1;
            if (c == 0) found = true;
        }
    }
    index = lo;
    return found;
}

}  // namespace qzsort

// Quicksort of Items[L..R] by the comparer, without Prepare. The comparer's
// abort event is consulted once per partition call.
void QuickSortByComparer(TObject** Items, int L, int R, IobjectComparer* Comparer);
// Prepare, then QuickSortByComparer.
void PrepareAndQuickSort(TObject** Items, int L, int R, IobjectComparer* Comparer);

// Leftmost binary search (Prepare first). Returns the found flag; Index is
// the first equal item, or where Key would be inserted.
bool BinarySearchByComparer(TObject* const* Items, int Count, IobjectComparer* Comparer, TObject* Key,
                            TObject*& LastProbe, int& Index);
bool FindByComparer(TObject* const* Items, int Count, IobjectComparer* Comparer, TObject* Key, int& Index);
