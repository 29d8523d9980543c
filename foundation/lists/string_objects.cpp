/*
 * Extends the string list with a listener list that Changed fires while the list's own update
 * count is zero, and with an optional append that ignores sorting. An owning subclass deletes line
 * objects on Clear, Delete and destruction, and a sorted subclass that refuses duplicates keys
 * notify event lists by name.
 */
#include "foundation/lists/string_objects.h"

#include "foundation/runtime/random_source.h"
#include "foundation/runtime/sysutils.h"

TmyStringList::TmyStringList() : FChangeEvents(std::make_unique<TnotifyEventList>()) {}

TmyStringList::TmyStringList(const QStringList& lines) : TmyStringList() { AddStrings(lines); }

TmyStringList::~TmyStringList() = default;

// This hides the base BeginUpdate without overriding it, so brackets opened inside base methods
// such as AddStrings or Move raise only the base count.
void TmyStringList::BeginUpdate() {
    ++FOwnUpdateCount;
    TStringList::BeginUpdate();
}

void TmyStringList::EndUpdate() {
    // The own count drops before the base EndUpdate, so the Changed raised by the outermost call
    // already sees zero and notifies the listeners.
    if (--FOwnUpdateCount < 0) FOwnUpdateCount = 0;
    TStringList::EndUpdate();
}

void TmyStringList::Changed() {
    TStringList::Changed();
    if (FOwnUpdateCount == 0 && FChangeEvents) FChangeEvents->Notify(this);
}

int TmyStringList::AddObject(const QString& S, TObject* Object) {
    if (FAppendOnAdd) {
        const int index = Count();
        InsertItem(index, S, Object);
        return index;
    }
    return TStringList::AddObject(S, Object);
}

int TmyStringList::IndexOf(const QString& S) const {
    if (Sorted()) {
        int index;
        return TStringList::Find(S, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareText(Strings(i), S) == 0) return i;
    return -1;
}

bool TmyStringList::Find(const QString& S, int& Index) const {
    if (Sorted()) return TStringList::Find(S, Index);
    Index = IndexOf(S);
    return Index >= 0;
}

void TmyStringList::Shuffle() {
    BeginUpdate();
    try {
        const int n = Count();
        // When the chosen line is already at n - 1, Move returns at once.
        for (int k = 0; k < n; ++k) Move(Random(n - k), n - 1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TmyStringObjectList::~TmyStringObjectList() {
    // This bracket stays open, so no handler hears of the clearing during destruction.
    BeginUpdate();
    try {
        Clear();
    } catch (...) {
    }
    SetOnChange(nullptr);
}

void TmyStringObjectList::Clear() {
    BeginUpdate();
    if (FOwnsObjects) {
        for (int i = 0; i < Count(); ++i) {
            TObject* obj = Objects(i);
            if (!obj) continue;
            // The slot is emptied before the delete, so the line never holds a freed pointer.
            TStringList::SetObjects(i, nullptr);
            delete obj;
        }
    }
    TmyStringList::Clear();
    EndUpdate();
}

void TmyStringObjectList::Delete(int Index) {
    if (FOwnsObjects && Index >= 0 && Index < Count()) {
        TObject* obj = Objects(Index);
        if (obj) {
            TStringList::SetObjects(Index, nullptr);
            delete obj;
        }
    }
    TmyStringList::Delete(Index);
}

TnotifyEventList* TmyStringObjectList::AddNotifyList(const QString& Name) {
    auto list = std::make_unique<TnotifyEventList>();
    AddObject(Name, list.get());  // raises on a duplicate; the list is then freed here
    return list.release();
}

TnotifyEventListList::TnotifyEventListList() : TmyStringObjectList(true) {
    SetSorted(true);
    SetDuplicates(dupError);
}

TnotifyEventList* TnotifyEventListList::GetList(const QString& Name) const {
    int index;
    // The base Find is a binary search once the list is sorted, as the constructor makes it, and
    // it is case-insensitive by default.
    if (!TStringList::Find(Name, index)) return nullptr;
    return dynamic_cast<TnotifyEventList*>(Objects(index));
}

void TnotifyEventListList::AddListener(const QString& Name, const TNotifyMethod& Handler) {
    if (auto* list = GetList(Name)) list->Add(Handler);
}

void TnotifyEventListList::Notify(const QString& Name, TObject* Sender) {
    if (auto* list = GetList(Name)) list->Notify(Sender);
}
