/*
 * Implements owning object lists with change notification, plus sorted, indexed and typed variants
 * built on them. Every mutation goes through Touch, which bumps a version number and records
 * whether the change was an append, and then through NotifyChanged. NotifyChanged stays silent
 * while an update is open; otherwise it runs BeforeNotify, DoChanged, FOnChange and the change
 * event list, in that order. TqzSortedObjectList uses BeforeNotify to re-sort with its comparer.
 * TobjectListIndex keeps a separately sorted array of (position, item) entries and rebuilds it
 * lazily once the list's version has moved on.
 */
#include "foundation/lists/qz_object_list.h"

#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/runtime/sysutils.h"

// ---------------------------------------------------------------- TqzObjectList

TqzObjectList::~TqzObjectList() {
    // Freeing the items tells nobody.
    ++FUpdateCount;
    // The change events are dropped before any item is freed, and the raised update count keeps
    // NotifyChanged quiet.
    FChangeEvents.reset();
    std::vector<TObject*> items;
    // The items are moved out first, so while they are deleted, last one first, the list already
    // reads as empty.
    items.swap(FItems);
    if (FOwnsObjects) {
        for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
    }
}

void TqzObjectList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(QString("List index out of bounds (%1)").arg(Index));
}

TObject* TqzObjectList::Items(int Index) const {
    CheckIndex(Index);
    return FItems[size_t(Index)];
}

int TqzObjectList::IndexOf(TObject* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TqzObjectList::SetCapacity(int Capacity) {
    if (Capacity > 0) FItems.reserve(size_t(Capacity));
}

void TqzObjectList::Touch(bool Append) {
    ++FVersion;
    // FAppendVersion equals FVersion only while the latest change was an append; any other change
    // sets it to 0. TobjectListIndex uses this to decide whether it can absorb a new last item.
    FAppendVersion = Append ? FVersion : 0;
}

void TqzObjectList::FreeItem(TObject* Item) {
    if (FOwnsObjects) delete Item;
}

TObject* TqzObjectList::Add(TObject* Item) {
    FItems.push_back(Item);
    Touch(true);
    NotifyChanged();
    return Item;
}

void TqzObjectList::Insert(int Index, TObject* Item) {
    if (Index < 0 || Index > Count()) throw EListError(QString("List index out of bounds (%1)").arg(Index));
    FItems.insert(FItems.begin() + Index, Item);
    // After the insert, Index == Count()-1 means the item went at the end, which counts as an
    // append.
    Touch(Index == Count() - 1);
    NotifyChanged();
}

TObject* TqzObjectList::Extract(TObject* Item) {
    const int i = IndexOf(Item);
    if (i < 0) return nullptr;
    FItems.erase(FItems.begin() + i);
    Touch();
    NotifyChanged();
    return Item;
}

int TqzObjectList::Remove(TObject* Item) {
    const int i = IndexOf(Item);
    if (i >= 0) {
        // The item leaves the list before it is freed. The return value is its former index, or
        // -1.
        FItems.erase(FItems.begin() + i);
        Touch();
        FreeItem(Item);
        NotifyChanged();
    }
    return i;
}

void TqzObjectList::Delete(int Index) {
    CheckIndex(Index);
    TObject* item = FItems[size_t(Index)];
    FItems.erase(FItems.begin() + Index);
    Touch();
    FreeItem(item);
    NotifyChanged();
}

void TqzObjectList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
    Touch();
    NotifyChanged();
}

void TqzObjectList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    TObject* item = FItems[size_t(CurIndex)];
    FItems.erase(FItems.begin() + CurIndex);
    // After the erase, NewIndex refers to the shortened array, so moving 0 to 2 in a, b, c gives
    // b, c, a.
    FItems.insert(FItems.begin() + NewIndex, item);
    Touch();
    NotifyChanged();
}

void TqzObjectList::Clear() {
    std::vector<TObject*> items;
    items.swap(FItems);
    Touch();
    if (FOwnsObjects) {
        // The reverse order matches the destructor, and the notification comes only after all
        // items are gone.
        for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
    }
    NotifyChanged();
}

void TqzObjectList::Sort(const TListSortCompare& Compare) {
    BeginUpdate();
    try {
        if (Count() > 1 && Compare) {
            // The abort callback never fires, and the version changes only when there was
            // something to sort.
            qzsort::QuickSort(FItems.data(), 0, Count() - 1, Compare, [] { return false; });
            Touch();
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TqzObjectList::EndUpdate() {
    // Extra EndUpdate calls clamp the count at 0, and each call that reaches 0 notifies even if
    // nothing changed.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        NotifyChanged();
    }
}

void TqzObjectList::NotifyChanged() {
    if (FUpdateCount != 0) return;
    // BeforeNotify may change the list or suppress the notification; the sorted list re-sorts
    // here.
    if (!BeforeNotify()) return;
    if (FNotificationsDisabled) return;
    DoChanged();
    if (FOnChange) FOnChange(this);
    if (FChangeEvents) FChangeEvents->Notify(this);
}

TnotifyEventList* TqzObjectList::GetChangeEvents() {
    // The event list is created on first request, so lists that nobody subscribes to carry none.
    if (!FChangeEvents) FChangeEvents = std::make_unique<TnotifyEventList>();
    return FChangeEvents.get();
}

QString TqzObjectList::GetItemDisplayText(int Index) {
    auto* item = Supports<IdisplayItem>(Items(Index));
    // Items throws for a bad Index, and an item without IdisplayItem gives a placeholder text.
    return item ? item->GetDisplayText() : QStringLiteral("[not displayable]");
}

QString TqzObjectList::GetItemFormattedText(int Index, const QString& Format) {
    auto* item = Supports<IdisplayItem>(Items(Index));
    return item ? item->GetFormattedText(Format) : QStringLiteral("[not formattable]");
}

// ---------------------------------------------------------- TqzSortedObjectList

TqzSortedObjectList::~TqzSortedObjectList() {
    if (FOwnsComparer) FreeAndNil(FComparer);
}

void TqzSortedObjectList::SetComparer(TobjectComparer* Comparer) {
    // Passing the current comparer again only re-sorts; the comparer is not freed.
    if (Comparer == FComparer) {
        Resort();
        return;
    }
    // FOwnsComparer decides whether the outgoing comparer is deleted, and the same flag then
    // applies to the incoming one.
    if (FOwnsComparer) delete FComparer;
    FComparer = Comparer;
    Resort();
}

void TqzSortedObjectList::Resort() {
    if (!FComparer || IsEmpty()) return;
    // The lock stops the NotifyChanged below from reaching Resort again through BeforeNotify,
    // which would recurse.
    ++FSortLock;
    try {
        PrepareAndQuickSort(MutableItems().data(), 0, Count() - 1, FComparer);
        Touch();
        NotifyChanged();
    } catch (...) {
        --FSortLock;
        throw;
    }
    --FSortLock;
}

bool TqzSortedObjectList::BeforeNotify() {
    // Any notification outside a sort first re-sorts, so items appended with Add are in order by
    // the time listeners run.
    if (FSortLock == 0) Resort();
    return true;
}

void TqzSortedObjectList::Insert(int Index, TObject* Item) {
    // The lock keeps the insert's own notification from re-sorting, so the item is still at Index
    // when listeners run.
    ++FSortLock;
    try {
        TqzObjectList::Insert(Index, Item);
    } catch (...) {
        --FSortLock;
        throw;
    }
    --FSortLock;
}

bool TqzSortedObjectList::Find(TObject* Key, int& Index) {
    if (IsEmpty() || !FComparer) {
        // Unlike the shared search, an empty list or a missing comparer gives -1 rather than an
        // insert position.
        Index = -1;
        return false;
    }
    return FindByComparer(ItemArray().data(), Count(), FComparer, Key, Index);
}

// ------------------------------------------------------------ TindexedObjectList

TindexedObjectList::TindexedObjectList(bool OwnsObjects) : TqzObjectList(OwnsObjects) {}

TindexedObjectList::~TindexedObjectList() = default;

TindexList* TindexedObjectList::GetIndexList() {
    if (!FIndexes) FIndexes = std::make_unique<TindexList>(this);
    return FIndexes.get();
}

// --------------------------------------------------------------- TnamedObjectList

TnamedObjectList::TnamedObjectList(bool OwnsObjects) : TindexedObjectList(OwnsObjects) {
    // This index is position 0 in the index list, which FindName relies on.
    GetIndexList()->AddIndex("Name", new TnamedObjectComparer);
}

bool TnamedObjectList::FindName(const QString& Name, int& Index) {
    Index = -1;
    TobjectListIndex* index = GetIndexList()->Index(0);
    // A temporary named object carries the name so that the comparer can compare it with the
    // items.
    TqzNamedObject probe(Name);
    int position;
    if (!index->FindObject(&probe, position)) return false;
    // The index position is mapped back to a list position, which is -1 when out of range.
    Index = index->GetItemIndex(position);
    return Index >= 0;
}

bool TnamedObjectList::FindItem(const QString& Name, TObject*& Item) {
    int i;
    Item = FindName(Name, i) ? Items(i) : nullptr;
    return Item != nullptr;
}

TObject* TnamedObjectList::FindItem(const QString& Name) {
    TObject* item;
    FindItem(Name, item);
    return item;
}

// ---------------------------------------------------------------- TobjectListIndex

TobjectListIndex::TobjectListIndex(const QString& Name, TqzObjectList* List, TobjectComparer* Comparer)
    : TqzNamedObject(Name), FList(List), FComparer(Comparer) {}

TobjectListIndex::~TobjectListIndex() {
    if (FOwnsComparer) FreeAndNil(FComparer);
}

void TobjectListIndex::Rebuild() {
    FEntries.clear();
    if (!FList) return;
    const int n = FList->Count();
    FEntries.reserve(size_t(n));
    const auto& items = FList->ItemArray();
    // Each entry keeps its list position so that a search result can be mapped back with
    // GetItemIndex.
    for (int i = 0; i < n; ++i) FEntries.push_back({i, items[size_t(i)]});
    if (n > 0 && FComparer) {
        TobjectComparer* cmp = FComparer;
        qzsort::QuickSort(
            FEntries.data(), 0, n - 1,
            [cmp](const TindexArrayObject& a, const TindexArrayObject& b) { return cmp->Compare(a.Item, b.Item); },
            [] { return false; });
    }
    // Recording the version keeps IsCurrent true until the list next changes.
    FBuiltVersion = FList->Version();
}

bool TobjectListIndex::IsCurrent() const {
    // Both the version and the count must match; a stale index is neither searched nor read.
    return FList && FBuiltVersion == FList->Version() && int(FEntries.size()) == FList->Count();
}

void TobjectListIndex::EnsureCurrent() {
    if (!FList || IsCurrent()) return;
    auto* indexed = dynamic_cast<TindexedObjectList*>(FList);
    // While the list suspends rebuilds, a stale index stays stale and lookups fail instead of
    // re-sorting.
    if (indexed && indexed->IndexRebuildSuspended()) return;
    Rebuild();
}

TObject* TobjectListIndex::GetObject(int Position) {
    EnsureCurrent();
    if (!FList || Position < 0 || Position >= FList->Count() || !IsCurrent()) {
        // The first logged field is 1 when there is no list and 0 otherwise.
        LogMessage(QString("List Nil: %1, Index: %2, ListCount: %3, ArrayCount: %4")
                       .arg(FList ? 0 : 1)
                       .arg(Position)
                       .arg(FList ? FList->Count() : 0)
                       .arg(FEntries.size()));
        return nullptr;
    }
    return FEntries[size_t(Position)].Item;
}

int TobjectListIndex::GetCount() {
    EnsureCurrent();
    return int(FEntries.size());
}

bool TobjectListIndex::FindObject(TObject* Key, int& Position) {
    Position = -1;
    if (!FComparer) return false;
    EnsureCurrent();
    if (!IsCurrent()) {
        // This call only logs the stale access; its result is discarded.
        GetObject(0);  // logs the stale access
        return false;
    }
    int index;
    TobjectComparer* cmp = FComparer;
    const bool found = qzsort::BinarySearch(
        int(FEntries.size()), [this](int i) { return FEntries[size_t(i)].Item; },
        [cmp, Key](TObject* item) { return cmp->Compare(item, Key); }, index);
    // Position stays -1 when the key is absent; the insert position is not passed out.
    if (found) Position = index;
    return found;
}

bool TobjectListIndex::FindRow(TObject* Key, IobjectTableRow*& Row) {
    Row = nullptr;
    int position;
    if (!FindObject(Key, position)) return false;
    Row = GetRow(position);
    return Row != nullptr;
}

int TobjectListIndex::GetItemIndex(int Position) {
    EnsureCurrent();
    if (Position < 0 || Position >= int(FEntries.size())) return -1;
    return FEntries[size_t(Position)].ItemIndex;
}

void TobjectListIndex::InsertLastItemEntry(int Position) {
    if (!FList || FList->Count() == 0) return;
    // Current before the append, and the list's last change was that append?
    const bool wasCurrent = FList->AppendVersion() == FList->Version() && FBuiltVersion + 1 == FList->Version() &&
                            int(FEntries.size()) + 1 == FList->Count();
    const int last = FList->Count() - 1;
    // The caller supplies the sorted place, and out-of-range values are clamped to the ends.
    Position = std::clamp(Position, 0, int(FEntries.size()));
    FEntries.insert(FEntries.begin() + Position, TindexArrayObject{last, FList->ItemArray()[size_t(last)]});
    // Example: the index is built at version 7 with 5 entries, then an Add makes the version 8,
    // the append version 8 and the count 6. The new entry then brings the index to 6 entries at
    // version 8, and it is current again. Any other history leaves the index stale, and the next
    // EnsureCurrent rebuilds it.
    if (wasCurrent) FBuiltVersion = FList->Version();
}

void TobjectListIndex::SaveIndexToFile(const QString& FileName) {
    EnsureCurrent();
    const quint32 n = quint32(FEntries.size());
    // The file is a 16-byte header followed by one 32-bit little-endian list position per entry,
    // in index order; 3 entries make 28 bytes.
    QByteArray data(16 + 4 * qsizetype(n), '\0');
    char* p = data.data();
    std::memcpy(p, "INDX", 4);
    qToLittleEndian<quint16>(1, p + 4);
    qToLittleEndian<quint16>(1, p + 6);
    qToLittleEndian<quint32>(0, p + 8);
    qToLittleEndian<quint32>(n, p + 12);
    for (quint32 i = 0; i < n; ++i) qToLittleEndian<qint32>(FEntries[i].ItemIndex, p + 16 + 4 * i);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file in place.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw EFCreateError(QString("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
}

IobjectTableRow* TobjectListIndex::GetRow(int Position) {
    EnsureCurrent();
    // A stale index or an out-of-range position gives nullptr, as does an item without
    // IobjectTableRow.
    if (Position < 0 || Position >= int(FEntries.size()) || !IsCurrent()) return nullptr;
    return Supports<IobjectTableRow>(FEntries[size_t(Position)].Item);
}

IindexedObjectTable* TobjectListIndex::GetTable() { return Supports<IindexedObjectTable>(FList); }

QString TobjectListIndex::GetItemDisplayText(int Position) {
    auto* item = Supports<IdisplayItem>(GetObject(Position));
    return item ? item->GetDisplayText() : QStringLiteral("[not displayable]");
}

QString TobjectListIndex::GetItemFormattedText(int Position, const QString& Format) {
    auto* item = Supports<IdisplayItem>(GetObject(Position));
    return item ? item->GetFormattedText(Format) : QStringLiteral("[not formattable]");
}

// ---------------------------------------------------------------------- TindexList

TobjectListIndex* TindexList::AddIndex(const QString& Name, TobjectComparer* Comparer) {
    // The new index refers to the object list this index list serves, and is added as an item of
    // this index list.
    auto* index = new TobjectListIndex(Name, FList, Comparer);
    Add(index);
    return index;
}

bool TindexList::FindIndex(const QString& Name, int& Position) {
    for (int i = 0; i < Count(); ++i) {
        // Names match ignoring case, and the first match wins.
        if (SameText(Index(i)->Name(), Name)) {
            Position = i;
            return true;
        }
    }
    Position = -1;
    return false;
}

IindexedObjectTable* TindexList::GetTable() { return Supports<IindexedObjectTable>(FList); }

void TindexList::RebuildAll() {
    for (int i = 0; i < Count(); ++i) Index(i)->Rebuild();
}

// -------------------------------------------------------------- TqzTypedObjectList

namespace {
const char* const kTypedListFields[] = {"COUNT", "NAME", "TYPE", "NICENAME"};
}

QString TqzTypedObjectList::GetNiceName() { return FNiceName.isEmpty() ? FName : FNiceName; }

QString TqzTypedObjectList::FieldName(int Index) {
    // Only indexes 0 to 3 name fields: COUNT, NAME, TYPE and NICENAME.
    if (Index < 0 || Index > 3) return QString();
    return QString::fromLatin1(kTypedListFields[Index]);
}

int TqzTypedObjectList::FieldIndex(const QString& Name) {
    // Case is ignored by upper-casing the name before comparing it with the field table.
    const QString upper = UpperCase(Name);
    for (int i = 0; i < 4; ++i)
        if (upper == QLatin1String(kTypedListFields[i])) return i;
    return -1;
}

uint8_t TqzTypedObjectList::FieldType(int Index) {
    switch (Index) {
        case 0: return fldCount;
        case 1: case 2: case 3: return fldText;
        default: return fldNoField;
    }
}

Variant TqzTypedObjectList::GetFieldValue(int Index) {
    switch (Index) {
        case 0: return Variant(Count());
        case 1: return Variant(GetName());
        case 2: return Variant(FTypeName);
        case 3: return Variant(GetNiceName());
        default: return Variant(QString());
    }
}

const void* TqzTypedObjectList::FieldAddress(int Index) {
    // COUNT has no stored field, so its address is nullptr. NICENAME points at FName while no nice
    // name is set, matching GetNiceName.
    switch (Index) {
        case 1: return &FName;
        case 2: return &FTypeName;
        case 3: return FNiceName.isEmpty() ? &FName : &FNiceName;
        default: return nullptr;
    }
}

// --------------------------------------------------------- TqzTypedObjectTableList

IobjectTableRow* TqzTypedObjectTableList::GetRow(int Index) {
    // The range is checked first because Items throws on a bad index.
    if (Index < 0 || Index >= Count()) return nullptr;
    return Supports<IobjectTableRow>(Items(Index));
}
