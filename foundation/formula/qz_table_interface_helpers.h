#pragma once
// Formulas over lists of table rows: identifiers resolve to the fields of
// the current row; lists are filtered by a condition, sorted by key
// expressions, grouped, and queried with SELECT / ORDERBY / DISTINCT / TOP:
//   TOP(ORDERBY(SELECT(YEAR > 1990), ARTIST, !YEAR), 10)
//   DISTINCT(SELECT(), ARTIST)
// A sort key list holds one expression per line; a line starting with "!"
// sorts that key descending; empty lines are ignored.
//
// Result lists receive rows they do not own: pass lists that do not own
// their items. Rows that are not IobjectTableRow are skipped by filters and
// compare equal to everything in sorts. An abort event, where given, is
// asked with Sender nullptr after rows 0, 100, 200, ... of a filter or
// grouping and at every partition step of a sort; work stops when it says so.
#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/lists/qz_comparer.h"
#include "foundation/lists/qz_object_list.h"
#include "foundation/formula/variant_expressions.h"

// ------------------------------------------------------------ row resolvers

// Identifiers: ITEMINDEX in a list walk (TlistEvaluateDetails) is the row's
// position; any other is the row's field of that name (the field position
// is cached in the token and checked against each row's layout), else the
// row's answer for the name. Without a row the identifier stays unresolved.
void ResolveRowVariable(TveToken* Token, TveEvaluateDetails* Details, bool& Handled, Variant& Result);
// FIELDBYINDEX(i) and FIELDBYNAME('name') of the context's row.
void ResolveRowFunction(TveToken* Token, TveEvaluateDetails* Details, Variant& Result);

// ----------------------------------------------------------------- filtering

// Appends to Results, in source order, every row for which Condition is
// true (a value that is no Boolean skips the row); an empty Condition makes
// Results a copy of the source. Then sorts Results by SortKeys.
void FilterRows(TqzObjectList* Source, TqzObjectList* Results, const QString& Condition,
                const TabortEvent& Abort = {}, const QStringList& SortKeys = {});
void FilterRowList(IobjectList* Source, TqzObjectList* Results, const QString& Condition,
                   const TabortEvent& Abort = {}, const QStringList& SortKeys = {});
// Appends every item of Source in order.
void AddListItems(IobjectList* Source, TqzObjectList* Results);

// ----------------------------------------------------------------- sorting

// Orders rows by key expressions. Keys that name a field are read from the
// field directly; integer keys compare without subtraction.
class TobjectTableRowComparer : public TobjectComparer {
public:
    TobjectTableRowComparer();
    ~TobjectTableRowComparer() override;

    const QStringList& SortKeys() const { return FSortKeys; }
    void SetSortKeys(const QStringList& Keys);
    TveEvaluatorList* Evaluators() const { return FEvaluators.get(); }
    const QStringList& Directions() const { return FDirections; }
    // When false (at creation) "!" keys sort ascending too.
    bool UseDirections() const { return FUseDirections; }
    void SetUseDirections(bool Value) { FUseDirections = Value; }
    int KeyCount() const { return FEvaluators->Count(); }

    int Compare(TObject* A, TObject* B) override;

    // The values of every key for one object into Keys[0..KeyCount-1];
    // false when the object is not a row.
    bool RowKeys(TObject* Item, Variant* Keys);
    // Compares two rows' key values.
    int CompareKeys(const Variant* A, const Variant* B) const;
    // While enabled, the key values of every object compared are computed
    // once and remembered (the objects must stay alive and unchanged).
    void SetKeyCache(bool Enabled);

private:
    void KeysChanged();
    void ResolveFieldDefs(IobjectTableRow* Row);
    Variant KeyValue(IobjectTableRow* Row, int Key);
    const std::vector<Variant>* CachedKeys(TObject* Item, IobjectTableRow* Row);

    QStringList FSortKeys;
    std::unique_ptr<TveEvaluatorList> FEvaluators;
    QStringList FDirections;
    std::vector<bool> FDescending;
    bool FUseDirections = false;
    TtableFieldDefArray FFieldDefs;
    bool FFieldDefsStale = true;
    std::unique_ptr<TlistEvaluateDetails> FDetails;  // bound to one row at a time
    bool FCacheEnabled = false;
    std::unordered_map<TObject*, std::vector<Variant>> FCache;
};

// Sorts by one key; nothing happens for an empty key.
void SortRowsByKey(TqzObjectList* List, const QString& Key);
void SortRowsByKeyEx(TqzObjectList* List, const QString& Key, const TabortEvent& Abort);
// Sorts by a key list; nothing happens for an empty list.
void SortRowsByKeys(TqzObjectList* List, const QStringList& SortKeys);
inline void SortRowsByExpression(TqzObjectList* List, const QString& Expression) { SortRowsByKey(List, Expression); }
inline void SortRowsByExpressions(TqzObjectList* List, const QStringList& Expressions) {
    SortRowsByKeys(List, Expressions);
}
// The sort itself (directions applied, not stable): every row's keys are
// computed once, then the list is quicksorted by them in one update.
void SortRowsCore(TqzObjectList* List, const QStringList& SortKeys, const TabortEvent& Abort);

// ----------------------------------------------------------------- grouping

// The rows of one group (not owned). As a row it has the field "GroupCount"
// (the number of rows) at index 0 followed by the fields of its first row.
class TgroupedObject : public TqzObjectList, public virtual IobjectTableRow {
public:
    TgroupedObject() : TqzObjectList(false) {}

    IobjectTableRow* FirstRow();

    int FieldCount() override;
    QString FieldName(int Index) override;
    int FieldIndex(const QString& Name) override;
    uint8_t FieldType(int Index) override;
    Variant GetFieldValue(int Index) override;
    bool GetValueByName(const QString& Name, Variant& Value) override;
    const void* FieldAddress(int Index) override;
    TObject* GetObject() override { return this; }
};

// Compares groups by their first rows (a row that is no group stands for
// itself) with its row comparer (keys ascending).
class TgroupedObjectListComparer : public TobjectComparer {
public:
    TgroupedObjectListComparer() : FRowComparer(std::make_unique<TobjectTableRowComparer>()) {}
    TobjectTableRowComparer* RowComparer() const { return FRowComparer.get(); }
    int Compare(TObject* A, TObject* B) override;

private:
    std::unique_ptr<TobjectTableRowComparer> FRowComparer;
};

// Groups kept in key order; owns the groups and its comparer.
class TgroupedObjectList : public TqzSortedObjectList {
public:
    TgroupedObjectList();

    TgroupedObjectListComparer* GroupComparer() const;
    TobjectTableRowComparer* RowComparer() const { return GroupComparer()->RowComparer(); }
    TgroupedObject* Group(int Index) const { return ItemAs<TgroupedObject>(Index); }
    // Reported by the comparers' abort check.
    bool Aborted() const { return FAborted; }
    void SetAborted(bool Value) { FAborted = Value; }
    // While locked, changes do not re-sort the list.
    void LockSort() { ++FGroupSortLock; }
    void UnlockSort() { --FGroupSortLock; }

protected:
    bool BeforeNotify() override;

private:
    bool FAborted = false;
    int FGroupSortLock = 0;
};

// Groups Rows by Keys (ascending). Destination, when it is a
// TgroupedObjectList, receives the groups; otherwise it receives the first
// row of every group in key order (DISTINCT).
void GroupRows(TqzObjectList* Rows, TqzObjectList* Destination, const QStringList& Keys,
               const TabortEvent& Abort = {});

// ------------------------------------------------------------------ queries

class TobjectSelector;

// The context of a query: unregistered functions are the query functions.
class TobjectSelectorDetails : public TveEvaluateDetails {
public:
    explicit TobjectSelectorDetails(TobjectSelector* Selector);
    TobjectSelector* Selector() const { return FSelector; }

private:
    TobjectSelector* FSelector;
};

class TobjectSelector : public TObject {
public:
    TobjectSelector();
    ~TobjectSelector() override;

    TveEvaluator* Query() const { return FQuery.get(); }
    void SetQuery(const QString& Text) { FQuery->SetExpression(Text); }
    TqzObjectList* Source() const { return FSource; }
    void SetSource(TqzObjectList* Value) { FSource = Value; }
    // Owned; does not own the rows.
    TqzObjectList* Results() { return &FResults; }
    const TabortEvent& AbortEvent() const { return FAbort; }
    void SetAbortEvent(TabortEvent Value) { FAbort = std::move(Value); }

    // Runs the query into Results (its value is discarded).
    void Execute();
    // SELECT, ORDERBY, DISTINCT and TOP: their arguments are query and key
    // texts, not values.
    void ResolveQueryFunction(TveToken* Token, TveEvaluateDetails* Details, Variant& Result);

private:
    std::unique_ptr<TveEvaluator> FQuery;
    TqzObjectList* FSource = nullptr;
    TqzObjectList FResults{false};
    TabortEvent FAbort;
};

// Results := the rows the query selects from Source.
void SelectRows(TqzObjectList* Source, TqzObjectList* Results, const QString& Query);
void SelectRowsFromList(IobjectList* Source, TqzObjectList* Results, const QString& Query);

// -------------------------------------------------------- one expression

// The text of Expression evaluated against the object's row (none when the
// object is nullptr or is no row).
void EvaluateRowText(TObject* Object, const QString& Expression, QString& Text);
void EvaluateRowExpressionText(IobjectTableRow* Row, const QString& Expression, QString& Text);
