/*
 * Filters, sorts, groups and queries lists of objects that expose IobjectTableRow, using
 * TveEvaluator expressions whose variables and functions resolve against row fields. FilterCore
 * evaluates a condition per row and can then sort; sorting computes each row's keys once through
 * TobjectTableRowComparer, quick-sorts a permutation of indices and applies it with exchanges.
 * GroupRows orders rows by their keys, with list order breaking ties, cuts each run of equal keys
 * into a TgroupedObject and merges those into a TgroupedObjectList while its resorting is locked.
 * TobjectSelector runs a query expression whose SELECT, ORDERBY, DISTINCT and TOP functions call
 * back into these routines, with one nested selector per level. The long loops ask the abort event
 * at rows 0, 100, 200 and so on.
 */
#include "foundation/formula/qz_table_interface_helpers.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "foundation/runtime/sysutils.h"

namespace {

// Prefers the row set directly on the details and falls back to querying the row object for the
// interface; without details there is no row.
IobjectTableRow* RowOf(TveEvaluateDetails* Details) {
    if (!Details) return nullptr;
    if (IobjectTableRow* row = Details->Row()) return row;
    return Supports<IobjectTableRow>(Details->RowObject());
}

// Whether the cached field position still names the same field in this row.
bool SameField(IobjectTableRow* Row, int Index, const QString& Name) {
    // The index check comes first, so FieldName is never asked for a position this row lacks.
    return Index >= 0 && Index < Row->FieldCount() && SameText(Row->FieldName(Index), Name);
}

// Lets the expression text name row fields as variables and use FIELDBYINDEX / FIELDBYNAME.
void InstallRowResolvers(TveEvaluateDetails& d) {
    d.SetVariableProc(ResolveRowVariable);
    d.SetFunctionProc(ResolveRowFunction);
}

// A condition holds when its value converts to true; a value that converts
// to no Boolean skips the row.
bool ConditionHolds(const Variant& v) {
    // A text goes through TryTextToBoolean instead of ToBool, so a text that is no Boolean is
    // false; a conversion that raises is false as well.
    if (v.IsText()) {
        bool b;
        return TryTextToBoolean(v.TextRef(), b) && b;
    }
    try {
        return v.ToBool();
    } catch (const std::exception&) {
        return false;
    }
}

// Without an event nothing aborts; the event is called with a null sender and sets the flag.
bool AskAbort(const TabortEvent& Abort) {
    if (!Abort) return false;
    bool stop = false;
    Abort(nullptr, stop);
    return stop;
}

// Dest := Items. A list that owns its items frees only those that are not
// among the new ones (Dest may be the very list the items come from).
void AssignList(TqzObjectList* Dest, const std::vector<TObject*>& Items) {
    // Ownership is switched off around Clear so items that are added back are not freed. Example:
    // an owning Dest holds A, B, A and Items is {B}; dropped becomes A, A, and after sort and
    // unique A is deleted once.
    const bool owns = Dest->OwnsObjects();
    std::vector<TObject*> dropped;
    if (owns) {
        const std::unordered_set<TObject*> kept(Items.begin(), Items.end());
        for (TObject* o : Dest->ItemArray())
            if (o && !kept.count(o)) dropped.push_back(o);
        Dest->SetOwnsObjects(false);
    }
    Dest->BeginUpdate();
    Dest->Clear();
    Dest->SetCapacity(int(Items.size()));
    for (TObject* o : Items) Dest->Add(o);
    // Only the items that were owned and are not in Items are deleted, after the new contents are
    // in place.
    if (owns) {
        Dest->SetOwnsObjects(true);
        std::sort(dropped.begin(), dropped.end());
        dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
        for (TObject* o : dropped) delete o;
    }
    Dest->EndUpdate();
}

// Filtering over any indexed source.
template <class CountFn, class ItemFn>
void FilterCore(CountFn count, ItemFn item, TqzObjectList* Results, const QString& Condition,
                const TabortEvent& Abort, const QStringList& SortKeys) {
    // With no condition Results is replaced by every source item, null ones included; with a
    // condition the matching rows are appended to whatever Results already holds.
    bool aborted = false;
    Results->BeginUpdate();
    if (Condition.isEmpty()) {
        std::vector<TObject*> all;
        all.reserve(size_t(count()));
        for (int i = 0; i < count(); ++i) all.push_back(item(i));
        AssignList(Results, all);
    } else {
        TveEvaluator evaluator;
        evaluator.SetExpression(Condition);
        TlistEvaluateDetails details;
        InstallRowResolvers(details);
        Variant value;
        const int n = count();  // rows appended meanwhile (Results may be the source) are not visited
        // Re-reading count() also stops the loop if the source shrinks while rows are evaluated.
        for (int i = 0; i < n && i < count(); ++i) {
            if (TObject* o = item(i)) {
                details.SetItemIndex(i);
                // Null items and objects without the row interface are never added.
                if (IobjectTableRow* row = Supports<IobjectTableRow>(o)) {
                    details.SetRow(row);
                    evaluator.Evaluate(&details, value);
                    // The row is cleared after each evaluation so the details never keep pointing
                    // at a row from an earlier pass.
                    details.SetRow(nullptr);
                    if (ConditionHolds(value)) Results->Add(o);
                }
            }
            // On abort Results keeps the matches found so far, and the sort below is skipped.
            if (i % 100 == 0 && AskAbort(Abort)) {
                aborted = true;
                break;
            }
        }
    }
    Results->EndUpdate();
    if (!aborted && !SortKeys.isEmpty()) SortRowsCore(Results, SortKeys, Abort);
}

// Puts the list in the order Perm gives (Perm[i] = old position of the item
// that goes to position i), in one update.
void ApplyOrder(TqzObjectList* List, const std::vector<int>& Perm) {
    // where[o] is the current position of the item that started at o, and at[p] is the start
    // position of the item now at p. Example: Perm {2,0,1} on a,b,c exchanges 0 and 2 (c,b,a),
    // then 1 and 2 (c,a,b); at i = 2 the item is already in place.
    const int n = int(Perm.size());
    std::vector<int> where(Perm.size()), at(Perm.size());
    std::iota(where.begin(), where.end(), 0);
    std::iota(at.begin(), at.end(), 0);
    List->BeginUpdate();
    for (int i = 0; i < n; ++i) {
        // Finds where the wanted item has moved to after the earlier exchanges.
        const int p = where[size_t(Perm[size_t(i)])];
        if (p == i) continue;
        List->Exchange(i, p);
        // Both maps follow the exchange, so later lookups see the item's new position.
        std::swap(at[size_t(i)], at[size_t(p)]);
        where[size_t(at[size_t(i)])] = i;
        where[size_t(at[size_t(p)])] = p;
    }
    List->EndUpdate();
}

// ITEMINDEX is matched exactly by ResolveRowVariable; GroupCount is matched ignoring case and is
// field 0 of a group.
const QString kItemIndex = QStringLiteral("ITEMINDEX");
const QString kGroupCount = QStringLiteral("GroupCount");

}  // namespace

// ------------------------------------------------------------ row resolvers

void ResolveRowVariable(TveToken* Token, TveEvaluateDetails* Details, bool& Handled, Variant& Result) {
    // Every early return leaves the empty text and Handled as the caller passed it.
    Result = Variant(QString());
    if (!Token || !Details) return;
    const QString& name = Token->Text();
    // ITEMINDEX is special only under list details; elsewhere it is looked up like any field name.
    if (name == kItemIndex) {
        if (auto* list = dynamic_cast<TlistEvaluateDetails*>(Details)) {
            Result = Variant(int(list->ItemIndex()));
            Handled = true;
            return;
        }
    }
    IobjectTableRow* row = RowOf(Details);
    if (!row) return;
    // The token caches the field position: a non-negative cached index is checked against this
    // row, a stale one or -2 triggers a FieldIndex lookup whose result is stored, and -1 (a stored
    // miss) goes straight to lookup by name.
    int index = Token->Index();
    if (index >= 0 && !SameField(row, index, name)) index = -2;  // another layout
    if (index == -2) {
        index = row->FieldIndex(name);
        if (index < 0) index = -1;
        Token->SetIndex(index);
    }
    if (index >= 0) {
        Result = row->GetFieldValue(index);
        Handled = true;
    } else {
        Handled = row->GetValueByName(name, Result);
    }
}

// Needs a row, a function token and at least one argument; an unknown function name leaves the
// empty text.
void ResolveRowFunction(TveToken* Token, TveEvaluateDetails* Details, Variant& Result) {
    Result = Variant(QString());
    IobjectTableRow* row = RowOf(Details);
    auto* call = dynamic_cast<TveFunctionToken*>(Token);
    if (!row || !call || call->Arguments()->Count() < 1) return;
    const QString& name = Token->Text();
    if (name == QLatin1String("FIELDBYINDEX")) {
        const Variant v = call->Arguments()->EvaluateItem(0, Details);
        // Only ordinal and Boolean arguments select a field.
        if (!v.IsOrdinal() && !v.IsBoolean()) return;
        // An unsigned 64-bit value becomes INT64_MAX so it fails the range test instead of
        // wrapping; e.g. varUInt64 5 gives no value. An index below -1 is raised to -1.
        const int64_t index = v.VarType() == varUInt64 ? INT64_MAX : v.ToInt64();
        if (index < row->FieldCount()) Result = row->GetFieldValue(int(std::max<int64_t>(index, -1)));
    } else if (name == QLatin1String("FIELDBYNAME")) {
        // The lookup's success flag is ignored; Result keeps whatever GetValueByName left.
        row->GetValueByName(call->Arguments()->EvaluateItem(0, Details).ToString(), Result);
    }
}

// ----------------------------------------------------------------- filtering

void FilterRows(TqzObjectList* Source, TqzObjectList* Results, const QString& Condition, const TabortEvent& Abort,
                const QStringList& SortKeys) {
    // A null source or result list does nothing.
    if (!Source || !Results) return;
    FilterCore([Source] { return Source->Count(); }, [Source](int i) { return Source->ItemArray()[size_t(i)]; },
               Results, Condition, Abort, SortKeys);
}

void FilterRowList(IobjectList* Source, TqzObjectList* Results, const QString& Condition,
                   const TabortEvent& Abort, const QStringList& SortKeys) {
    if (!Source || !Results) return;
    FilterCore([Source] { return Source->GetCount(); }, [Source](int i) { return Source->GetItem(i); }, Results,
               Condition, Abort, SortKeys);
}

// Appends without clearing Results.
void AddListItems(IobjectList* Source, TqzObjectList* Results) {
    if (!Source || !Results) return;
    Results->BeginUpdate();
    for (int i = 0; i < Source->GetCount(); ++i) Results->Add(Source->GetItem(i));
    Results->EndUpdate();
}

// ----------------------------------------------------------------- sorting

TobjectTableRowComparer::TobjectTableRowComparer()
    : FEvaluators(std::make_unique<TveEvaluatorList>()),
      FDetails(std::make_unique<TlistEvaluateDetails>()) {
    // Key expressions can name row fields because the comparer's details use the row resolvers.
    InstallRowResolvers(*FDetails);
}

TobjectTableRowComparer::~TobjectTableRowComparer() = default;

void TobjectTableRowComparer::SetSortKeys(const QStringList& Keys) {
    FSortKeys = Keys;
    KeysChanged();
}

// Each non-empty line is one key; a leading "!" marks it descending and is stripped from the
// expression. Example: {"Name", "", "!Size"} gives two keys, Name ascending and Size descending.
// Field definitions are marked stale and cached keys dropped.
void TobjectTableRowComparer::KeysChanged() {
    FEvaluators->Clear();
    FDirections.clear();
    FDescending.clear();
    FFieldDefs.clear();
    FFieldDefsStale = true;
    FCache.clear();
    for (const QString& line : FSortKeys) {
        if (line.isEmpty()) continue;
        const bool descending = line.startsWith('!');
        FDirections << (descending ? QStringLiteral("!") : QString());
        FDescending.push_back(descending);
        FEvaluators->AddExpression(descending ? line.mid(1) : line);
    }
}

// The key expression texts are resolved as field names against a sample row, once until the keys
// change.
void TobjectTableRowComparer::ResolveFieldDefs(IobjectTableRow* Row) {
    QStringList names;
    for (int i = 0; i < KeyCount(); ++i) names << FEvaluators->GetEvaluator(i)->GetExpression();
    ::ResolveFieldDefs(Row, names, FFieldDefs);
    FFieldDefsStale = false;
}

// A text or integer key whose field still sits at the resolved position with the same name is read
// directly; any other key is evaluated with this row set on the details.
Variant TobjectTableRowComparer::KeyValue(IobjectTableRow* Row, int Key) {
    const TtableFieldDef& def = FFieldDefs[size_t(Key)];
    if ((def.FieldType == fldText || def.FieldType == fldInteger) && SameField(Row, def.FieldIndex, def.Name))
        return Row->GetFieldValue(def.FieldIndex);
    FDetails->SetRow(Row);
    Variant v;
    FEvaluators->GetEvaluator(Key)->Evaluate(FDetails.get(), v);
    FDetails->SetRow(nullptr);
    return v;
}

// Keys must have room for KeyCount values; a non-row gives false and leaves Keys untouched. The
// first row seen resolves the field definitions.
bool TobjectTableRowComparer::RowKeys(TObject* Item, Variant* Keys) {
    IobjectTableRow* row = Supports<IobjectTableRow>(Item);
    if (!row) return false;
    if (FFieldDefsStale) ResolveFieldDefs(row);
    for (int i = 0; i < KeyCount(); ++i) Keys[i] = KeyValue(row, i);
    return true;
}

// The first unequal key decides; the sign flips for descending keys only when directions are in
// use.
int TobjectTableRowComparer::CompareKeys(const Variant* A, const Variant* B) const {
    const int n = int(FDescending.size());
    for (int i = 0; i < n; ++i) {
        int r = CompareVariants(A[i], B[i]);
        if (r != 0) return FUseDirections && FDescending[size_t(i)] ? -r : r;
    }
    return 0;
}

// Turning the cache on or off drops cached keys; entries are keyed by object pointer.
void TobjectTableRowComparer::SetKeyCache(bool Enabled) {
    FCacheEnabled = Enabled;
    FCache.clear();
}

// Computes an item's keys once and serves later comparisons from the cache.
const std::vector<Variant>* TobjectTableRowComparer::CachedKeys(TObject* Item, IobjectTableRow* Row) {
    auto it = FCache.find(Item);
    if (it != FCache.end()) return &it->second;
    std::vector<Variant> keys(static_cast<size_t>(KeyCount()));
    for (int i = 0; i < KeyCount(); ++i) keys[size_t(i)] = KeyValue(Row, i);
    return &FCache.emplace(Item, std::move(keys)).first->second;
}

// A pair in which either object is no row compares equal.
int TobjectTableRowComparer::Compare(TObject* A, TObject* B) {
    if (KeyCount() == 0) return 0;
    IobjectTableRow* ra = Supports<IobjectTableRow>(A);
    IobjectTableRow* rb = Supports<IobjectTableRow>(B);
    if (!ra || !rb) return 0;
    if (FFieldDefsStale) ResolveFieldDefs(ra);
    if (FCacheEnabled) return CompareKeys(CachedKeys(A, ra)->data(), CachedKeys(B, rb)->data());
    for (int i = 0; i < KeyCount(); ++i) {
        const Variant vb = KeyValue(rb, i);
        const Variant va = KeyValue(ra, i);
        const int r = CompareVariants(va, vb);
        if (r != 0) return FUseDirections && FDescending[size_t(i)] ? -r : r;
    }
    return 0;
}

void SortRowsByKey(TqzObjectList* List, const QString& Key) { SortRowsByKeyEx(List, Key, {}); }

void SortRowsByKeyEx(TqzObjectList* List, const QString& Key, const TabortEvent& Abort) {
    // An empty key leaves the list as it is.
    if (Key.isEmpty()) return;
    SortRowsCore(List, QStringList{Key}, Abort);
}

void SortRowsByKeys(TqzObjectList* List, const QStringList& SortKeys) {
    if (SortKeys.isEmpty()) return;
    SortRowsCore(List, SortKeys, {});
}

void SortRowsCore(TqzObjectList* List, const QStringList& SortKeys, const TabortEvent& Abort) {
    // Lists of fewer than two items or with no keys stay unchanged.
    if (!List || List->Count() < 2) return;
    TobjectTableRowComparer cmp;
    cmp.SetUseDirections(true);
    cmp.SetSortKeys(SortKeys);
    cmp.SetAbortEvent(Abort);
    const size_t k = size_t(cmp.KeyCount());
    if (k == 0) return;

    // Every row's keys once; the sort then compares stored values only.
    const std::vector<TObject*> items = List->ItemArray();
    // Keys are stored flat: row i's keys start at i * k.
    const size_t n = items.size();
    std::vector<Variant> keys(n * k);
    std::vector<char> isRow(n);
    for (size_t i = 0; i < n; ++i) {
        isRow[i] = cmp.RowKeys(items[i], &keys[i * k]);
        // An abort while keys are collected returns before anything is reordered.
        if (i % 100 == 0 && AskAbort(Abort)) return;
    }
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), 0);
    bool aborted = false;
    qzsort::QuickSort(
        perm.data(), 0, int(n) - 1,
        [&](int a, int b) {
            // A non-row compares equal to everything, so its final place depends on the sort.
            if (!isRow[size_t(a)] || !isRow[size_t(b)]) return 0;
            return cmp.CompareKeys(&keys[size_t(a) * k], &keys[size_t(b) * k]);
        },
        [&] {
            // Once set, the abort answer stays true for every later call.
            if (!aborted) aborted = AskAbort(Abort);
            return aborted;
        });
    // The permutation, as the sort left it, is applied even after an abort.
    ApplyOrder(List, perm);
}

// ----------------------------------------------------------------- grouping

IobjectTableRow* TgroupedObject::FirstRow() { return Count() > 0 ? Supports<IobjectTableRow>(Items(0)) : nullptr; }

// Field 0 is GroupCount and the first row's fields follow shifted by one; e.g. a first row with 3
// fields gives 4, and FieldName(1) is its field 0.
int TgroupedObject::FieldCount() {
    IobjectTableRow* first = FirstRow();
    return first ? first->FieldCount() + 1 : 1;
}

QString TgroupedObject::FieldName(int Index) {
    if (Index == 0) return kGroupCount;
    IobjectTableRow* first = FirstRow();
    return first ? first->FieldName(Index - 1) : QString();
}

int TgroupedObject::FieldIndex(const QString& Name) {
    if (SameText(Name, kGroupCount)) return 0;
    IobjectTableRow* first = FirstRow();
    // A name the first row lacks, or an empty group, gives -1.
    const int i = first ? first->FieldIndex(Name) : -1;
    return i >= 0 ? i + 1 : -1;
}

uint8_t TgroupedObject::FieldType(int Index) {
    if (Index == 0) return fldCount;
    IobjectTableRow* first = FirstRow();
    return first ? first->FieldType(Index - 1) : uint8_t(fldNoField);
}

Variant TgroupedObject::GetFieldValue(int Index) {
    if (Index == 0) return Variant(Count());
    IobjectTableRow* first = FirstRow();
    // An empty group yields the Byte 0 for every field but the count.
    return first ? first->GetFieldValue(Index - 1) : VeByteZero();
}

bool TgroupedObject::GetValueByName(const QString& Name, Variant& Value) {
    if (SameText(Name, kGroupCount)) {
        Value = Variant(Count());
        return true;
    }
    // An empty group answers false with the empty text.
    if (IobjectTableRow* first = FirstRow()) return first->GetValueByName(Name, Value);
    Value = Variant(QString());
    return false;
}

const void* TgroupedObject::FieldAddress(int Index) {
    // The count field has no address.
    if (Index == 0) return nullptr;
    IobjectTableRow* first = FirstRow();
    return first ? first->FieldAddress(Index - 1) : nullptr;
}

// A group takes part through its first row, so groups compare by their first row's keys; other
// objects are compared as they are.
int TgroupedObjectListComparer::Compare(TObject* A, TObject* B) {
    auto standIn = [](TObject* o) -> TObject* {
        if (auto* g = dynamic_cast<TgroupedObject*>(o)) return g->Count() > 0 ? g->Items(0) : nullptr;
        return o;
    };
    return FRowComparer->Compare(standIn(A), standIn(B));
}

TgroupedObjectList::TgroupedObjectList() : TqzSortedObjectList(true) {
    auto* comparer = new TgroupedObjectListComparer;
    // Both abort events read FAborted, so after SetAborted(true) every later check reports abort.
    comparer->SetAbortEvent([this](TObject*, bool& Abort) { Abort = FAborted; });
    comparer->RowComparer()->SetAbortEvent([this](TObject*, bool& Abort) { Abort = FAborted; });
    SetComparer(comparer);
}

TgroupedObjectListComparer* TgroupedObjectList::GroupComparer() const {
    return static_cast<TgroupedObjectListComparer*>(Comparer());
}

bool TgroupedObjectList::BeforeNotify() {
    // While the sort is locked, true is returned without calling the base class.
    if (FGroupSortLock > 0) return true;
    return TqzSortedObjectList::BeforeNotify();
}

// A Destination that is no TgroupedObjectList gets a temporary grouped list and, unless aborted,
// receives the first row of each group appended.
void GroupRows(TqzObjectList* Rows, TqzObjectList* Destination, const QStringList& Keys, const TabortEvent& Abort) {
    if (!Rows || !Destination) return;
    auto* groups = dynamic_cast<TgroupedObjectList*>(Destination);
    std::unique_ptr<TgroupedObjectList> temporary;
    if (!groups) {
        temporary = std::make_unique<TgroupedObjectList>();
        groups = temporary.get();
    }
    TobjectTableRowComparer* cmp = groups->RowComparer();
    // Directions are ignored here, so a "!" key groups like an ascending one.
    cmp->SetUseDirections(false);
    cmp->SetSortKeys(Keys);
    const size_t k = size_t(cmp->KeyCount());

    // The keys of every row, asking the abort check after rows 0, 100, ...
    const std::vector<TObject*> items = Rows->ItemArray();
    std::vector<TObject*> rows;
    std::vector<Variant> keys;
    rows.reserve(items.size());
    keys.reserve(items.size() * k);
    bool aborted = false;
    for (size_t i = 0; i < items.size(); ++i) {
        // One key slot is added ahead of each item; a non-row's slot is reused by the next row
        // because rows does not grow, and the last spare slot is trimmed afterwards.
        keys.resize((rows.size() + 1) * k);
        if (cmp->RowKeys(items[i], keys.data() + rows.size() * k)) rows.push_back(items[i]);
        // After an abort the rows collected so far are still grouped.
        if (i % 100 == 0 && AskAbort(Abort)) {
            aborted = true;
            groups->SetAborted(true);
            break;
        }
    }
    keys.resize(rows.size() * k);

    // Rows in key order, equal keys in list order; each run of equal keys is
    // one group.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    auto keysOf = [&](int i) { return keys.data() + size_t(i) * k; };
    if (!order.empty()) {
        qzsort::QuickSort(
            order.data(), 0, int(order.size()) - 1,
            [&](int a, int b) {
                const int c = cmp->CompareKeys(keysOf(a), keysOf(b));
                // Equal keys fall back to the index, so rows within a group keep list order.
                return c != 0 ? c : (a < b ? -1 : (a > b ? 1 : 0));
            },
            [] { return false; });
    }
    std::vector<std::unique_ptr<TgroupedObject>> made;
    int firstOfGroup = -1;
    for (int i : order) {
        // Each row is compared with the first row of the open group to decide whether a new group
        // starts.
        if (made.empty() || cmp->CompareKeys(keysOf(i), keysOf(firstOfGroup)) != 0) {
            made.push_back(std::make_unique<TgroupedObject>());
            firstOfGroup = i;
        }
        made.back()->Add(rows[size_t(i)]);
    }

    groups->LockSort();
    groups->BeginUpdate();
    // An empty list receives the groups in sorted order directly; otherwise each is placed by
    // Find, with the key cache on for those searches.
    if (groups->Count() == 0) {
        for (auto& g : made) groups->Add(g.release());
    } else {
        cmp->SetKeyCache(true);
        for (auto& g : made) {
            int index;
            // A group that already exists takes the new rows; the new group is then destroyed with
            // made.
            if (groups->Find(g->Items(0), index)) {
                TgroupedObject* existing = groups->Group(index);
                for (TObject* row : g->ItemArray()) existing->Add(row);
            } else {
                groups->Insert(std::max(index, 0), g.release());
            }
        }
        cmp->SetKeyCache(false);
    }
    groups->EndUpdate();
    groups->UnlockSort();

    // Destination is appended to, not cleared.
    if (temporary && !aborted) {
        Destination->BeginUpdate();
        for (int i = 0; i < groups->Count(); ++i) Destination->Add(groups->Group(i)->Items(0));
        Destination->EndUpdate();
    }
}

// ------------------------------------------------------------------ queries

TobjectSelectorDetails::TobjectSelectorDetails(TobjectSelector* Selector) : FSelector(Selector) {
    // Function calls in the query are answered by the selector.
    if (Selector) SetOnFunction(Method(Selector, &TobjectSelector::ResolveQueryFunction));
}

TobjectSelector::TobjectSelector() : FQuery(std::make_unique<TveEvaluator>()) {}

TobjectSelector::~TobjectSelector() = default;

// The query's value is discarded; its functions write FResults.
void TobjectSelector::Execute() {
    if (!FSource) return;
    TobjectSelectorDetails details(this);
    Variant discarded;
    FQuery->Evaluate(&details, discarded);
}

// Arguments are taken as expression texts, not values, except TOP's count, which is evaluated.
void TobjectSelector::ResolveQueryFunction(TveToken* Token, TveEvaluateDetails* Details, Variant& Result) {
    Result = Variant(QString());
    auto* call = dynamic_cast<TveFunctionToken*>(Token);
    TveEvaluatorList* args = call ? call->Arguments() : nullptr;
    const int n = args ? args->Count() : 0;
    auto text = [args](int i) { return args->GetEvaluator(i)->GetExpression(); };
    auto keysFrom = [&](int first) {
        QStringList keys;
        for (int i = first; i < n; ++i) keys << text(i);
        return keys;
    };
    // The first argument is itself a query run on the same source, e.g. ORDERBY(SELECT(cond),
    // "!Size").
    auto runNested = [&](TobjectSelector& nested) {
        nested.SetSource(FSource);
        nested.SetQuery(text(0));
        nested.Execute();
    };
    const QString& name = Token->Text();
    if (name == QLatin1String("SELECT")) {
        // Without an argument the condition is empty and every source item is taken.
        FilterRows(FSource, &FResults, n > 0 ? text(0) : QString(), FAbort);
    } else if (n < 2) {
        return;
    } else if (name == QLatin1String("ORDERBY")) {
        TobjectSelector nested;
        runNested(nested);
        AssignList(&FResults, nested.Results()->ItemArray());
        SortRowsCore(&FResults, keysFrom(1), FAbort);
    } else if (name == QLatin1String("DISTINCT")) {
        TobjectSelector nested;
        runNested(nested);
        GroupRows(nested.Results(), &FResults, keysFrom(1), FAbort);
    } else if (name == QLatin1String("TOP")) {
        TobjectSelector nested;
        runNested(nested);
        // Example: TOP(q, 10) with 4 rows found keeps 4; zero or a negative count keeps none.
        const int64_t top = args->EvaluateItem(1, Details).ToInt64();
        const auto& found = nested.Results()->ItemArray();
        const size_t count = top > 0 ? size_t(std::min<int64_t>(top, int64_t(found.size()))) : 0;
        AssignList(&FResults, std::vector<TObject*>(found.begin(), found.begin() + ptrdiff_t(count)));
    }
}

// Results is replaced by the selection; a null Source runs nothing and leaves Results empty.
void SelectRows(TqzObjectList* Source, TqzObjectList* Results, const QString& Query) {
    if (!Results) return;
    TobjectSelector selector;
    selector.SetSource(Source);
    selector.SetQuery(Query);
    selector.Execute();
    AssignList(Results, selector.Results()->ItemArray());
}

void SelectRowsFromList(IobjectList* Source, TqzObjectList* Results, const QString& Query) {
    // The copy owns nothing, so destroying it frees no items.
    TqzObjectList copy(false);
    AddListItems(Source, &copy);
    SelectRows(&copy, Results, Query);
}

// -------------------------------------------------------- one expression

void EvaluateRowExpressionText(IobjectTableRow* Row, const QString& Expression, QString& Text) {
    // A value that fails to convert to text gives the empty text; a null row leaves field lookups
    // unresolved.
    TveEvaluator evaluator;
    evaluator.SetExpression(Expression);
    TveEvaluateDetails details;
    InstallRowResolvers(details);
    details.SetRow(Row);
    const Variant v = evaluator.Evaluate(&details);
    try {
        Text = VarToStr(v);
    } catch (const std::exception&) {
        Text.clear();
    }
}

void EvaluateRowText(TObject* Object, const QString& Expression, QString& Text) {
    // An object without the row interface is evaluated with a null row.
    EvaluateRowExpressionText(Supports<IobjectTableRow>(Object), Expression, Text);
}
