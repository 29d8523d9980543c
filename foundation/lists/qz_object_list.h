#pragma once
// Owning object lists that notify their listeners after every change,
// sorted, indexed and named variants, secondary indexes with the "INDX"
// index file, and typed lists that are also table rows.
//
// Indexes are kept lazily: every change of a list marks its indexes out of
// date and the next lookup rebuilds them, so a lookup inside an open update
// already sees the items added or removed in it.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/objects/event_lists.h"
#include "foundation/objects/qz_classes.h"
#include "foundation/lists/qz_comparer.h"
#include "foundation/lists/qz_table_interface.h"

using TListSortCompare = std::function<int(TObject* Item1, TObject* Item2)>;

class TqzObjectList : public TObject, public virtual IobjectList, public virtual IdisplayList {
public:
    explicit TqzObjectList(bool OwnsObjects = true) : FOwnsObjects(OwnsObjects) {}
    ~TqzObjectList() override;

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    // EListError for an index out of range.
    TObject* Items(int Index) const;
    TObject* operator[](int Index) const { return Items(Index); }
    template <class T>
    T* ItemAs(int Index) const { return dynamic_cast<T*>(Items(Index)); }
    TObject* First() const { return Items(0); }
    TObject* Last() const { return Items(Count() - 1); }
    int IndexOf(TObject* Item) const;
    const std::vector<TObject*>& ItemArray() const { return FItems; }

    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
    void SetCapacity(int Capacity);

    // Appends, notifies, returns the item.
    TObject* Add(TObject* Item);
    virtual void Insert(int Index, TObject* Item);
    // Removes without freeing; returns the item, nullptr when absent.
    virtual TObject* Extract(TObject* Item);
    // Removes (and frees when owned); returns the former index or -1.
    virtual int Remove(TObject* Item);
    virtual void Delete(int Index);
    virtual void Exchange(int Index1, int Index2);
    // Does nothing at all when the indexes are equal.
    virtual void Move(int CurIndex, int NewIndex);
    virtual void Clear();
    // Sorts with a compare function inside one update (one notification).
    void Sort(const TListSortCompare& Compare);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // At update level 0: BeforeNotify, then (unless disabled) DoChanged,
    // OnChange and the change listeners.
    void NotifyChanged();

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
    bool NotificationsDisabled() const { return FNotificationsDisabled; }
    void SetNotificationsDisabled(bool Value) { FNotificationsDisabled = Value; }
    TnotifyEventList* GetChangeEvents();
    TnotifyEventList* ChangeEvents() { return GetChangeEvents(); }

    // Counts every change of content or order; indexes compare against it.
    uint64_t Version() const { return FVersion; }
    // The version produced by the most recent append (0 when the last change
    // was not an append).
    uint64_t AppendVersion() const { return FAppendVersion; }

    // IobjectList, IdisplayList
    int GetCount() override { return Count(); }
    TObject* GetItem(int Index) override { return Items(Index); }
    QString GetItemDisplayText(int Index) override;
    QString GetItemFormattedText(int Index, const QString& Format) override;

protected:
    virtual bool BeforeNotify() { return true; }
    virtual void DoChanged() {}
    // Records a change of content or order.
    void Touch(bool Append = false);
    void CheckIndex(int Index) const;
    void FreeItem(TObject* Item);
    std::vector<TObject*>& MutableItems() { return FItems; }

private:
    std::vector<TObject*> FItems;
    bool FOwnsObjects;
    int FUpdateCount = 0;
    bool FNotificationsDisabled = false;
    TNotifyEvent FOnChange;
    std::unique_ptr<TnotifyEventList> FChangeEvents;
    uint64_t FVersion = 1;
    uint64_t FAppendVersion = 0;
};

// Kept in comparer order: every change re-sorts before the listeners hear
// of it, and the re-sort notifies by itself, so a change of a non-empty
// sorted list reaches the listeners twice.
class TqzSortedObjectList : public TqzObjectList {
public:
    explicit TqzSortedObjectList(bool OwnsObjects = true) : TqzObjectList(OwnsObjects) {}
    ~TqzSortedObjectList() override;

    TobjectComparer* Comparer() const { return FComparer; }
    // Frees the old comparer when owned, stores the new one and re-sorts.
    void SetComparer(TobjectComparer* Comparer);
    bool OwnsComparer() const { return FOwnsComparer; }
    void SetOwnsComparer(bool Value) { FOwnsComparer = Value; }

    virtual void Resort();
    // Puts the item exactly where asked; it moves at the next re-sort.
    void Insert(int Index, TObject* Item) override;
    // Binary search: found flag; Index is the match or the insert position
    // (-1 when the list is empty or has no comparer).
    bool Find(TObject* Key, int& Index);

protected:
    bool BeforeNotify() override;

private:
    bool FOwnsComparer = true;
    TobjectComparer* FComparer = nullptr;
    int FSortLock = 0;
};

class TindexList;

class TindexedObjectList : public TqzObjectList {
public:
    explicit TindexedObjectList(bool OwnsObjects = true);
    ~TindexedObjectList() override;

    // Created on first use.
    TindexList* GetIndexList();
    TindexList* Indexes() { return GetIndexList(); }
    bool HasIndexList() const { return bool(FIndexes); }
    // While set, lookups do not rebuild out-of-date indexes; such an index
    // answers "not found" (and logs) until it is rebuilt.
    bool IndexRebuildSuspended() const { return FIndexRebuildSuspended; }
    void SetIndexRebuildSuspended(bool Value) { FIndexRebuildSuspended = Value; }

private:
    std::unique_ptr<TindexList> FIndexes;
    bool FIndexRebuildSuspended = false;
};

// Items are named objects; index 0, "Name", orders them ignoring case.
class TnamedObjectList : public TindexedObjectList {
public:
    explicit TnamedObjectList(bool OwnsObjects = true);

    // The list position of the item with that name (either case), -1 when absent.
    bool FindName(const QString& Name, int& Index);
    // The item with that name, nullptr when absent.
    bool FindItem(const QString& Name, TObject*& Item);
    TObject* FindItem(const QString& Name);
};

class TnamedStringListCollection : public TnamedObjectList {
public:
    using TnamedObjectList::TnamedObjectList;
};

// One index entry: the item's list position when the index was built.
struct TindexArrayObject {
    int32_t ItemIndex = 0;
    TObject* Item = nullptr;  // not owned
};

struct IobjectListIndex : virtual IInterface {
    static constexpr const char* IID = "{71D87831-FAA1-4DDD-9FBB-EC040D1FB484}";
    virtual int GetCount() = 0;
    virtual IobjectTableRow* GetRow(int Position) = 0;
    virtual TObject* GetObject() = 0;
    virtual IobjectTableRow* GetFirstRow() = 0;
    virtual QString GetName() = 0;
    virtual IindexedObjectTable* GetTable() = 0;
    virtual void Rebuild() = 0;
    virtual bool FindObject(TObject* Key, int& Position) = 0;
    virtual bool FindRow(TObject* Key, IobjectTableRow*& Row) = 0;
};

class TobjectListIndex : public TqzNamedObject,
                         public virtual IobjectListIndex,
                         public virtual IdisplayList,
                         public virtual IobjectList {
public:
    // Owns the comparer unless told otherwise.
    TobjectListIndex(const QString& Name, TqzObjectList* List, TobjectComparer* Comparer);
    ~TobjectListIndex() override;

    TqzObjectList* List() const { return FList; }
    TobjectComparer* Comparer() const { return FComparer; }
    bool OwnsComparer() const { return FOwnsComparer; }
    void SetOwnsComparer(bool Value) { FOwnsComparer = Value; }

    // One entry per list item in list order, then sorted by the comparer.
    void Rebuild() override;
    // True when the entries reflect the list as it is now.
    bool IsCurrent() const;
    // The item at a sorted position; nullptr (logged) when the position or
    // the index is not valid.
    TObject* GetObject(int Position);
    // Leftmost binary search; Position is -1 when not found.
    bool FindObject(TObject* Key, int& Position) override;
    bool FindRow(TObject* Key, IobjectTableRow*& Row) override;
    // The list position of the entry at a sorted position (-1 when invalid).
    int GetItemIndex(int Position);
    // After one append: inserts an entry for the list's last item at
    // Position, keeping the index current without a rebuild.
    void InsertLastItemEntry(int Position);
    // Writes the "INDX" file; EFCreateError when it cannot be written.
    void SaveIndexToFile(const QString& FileName);

    // IobjectListIndex, IdisplayList, IobjectList
    int GetCount() override;
    IobjectTableRow* GetRow(int Position) override;
    TObject* GetObject() override { return this; }
    IobjectTableRow* GetFirstRow() override { return GetRow(0); }
    QString GetName() override { return TqzNamedObject::GetName(); }
    IindexedObjectTable* GetTable() override;
    TObject* GetItem(int Position) override { return GetObject(Position); }
    QString GetItemDisplayText(int Position) override;
    QString GetItemFormattedText(int Position, const QString& Format) override;

private:
    // Rebuilds an out-of-date index unless the list suspends it.
    void EnsureCurrent();

    TqzObjectList* FList;
    TobjectComparer* FComparer;
    bool FOwnsComparer = true;
    std::vector<TindexArrayObject> FEntries;
    uint64_t FBuiltVersion = 0;
};

struct IindexList : virtual IInterface {
    static constexpr const char* IID = "{9102B104-2E87-4721-AB39-3B05FF8F4941}";
    virtual int GetCount() = 0;
    virtual IindexedObjectTable* GetTable() = 0;
    virtual void RebuildAll() = 0;
    virtual IobjectListIndex* GetIndex(int Position) = 0;
};

class TindexList : public TqzObjectList, public virtual IindexList {
public:
    explicit TindexList(TqzObjectList* List) : TqzObjectList(true), FList(List) {}

    TqzObjectList* List() const { return FList; }
    // A new index over the list, owning the comparer.
    TobjectListIndex* AddIndex(const QString& Name, TobjectComparer* Comparer);
    // First index with that name (ignoring case), -1 otherwise.
    bool FindIndex(const QString& Name, int& Position);
    TobjectListIndex* Index(int Position) const { return ItemAs<TobjectListIndex>(Position); }

    int GetCount() override { return Count(); }
    IindexedObjectTable* GetTable() override;
    void RebuildAll() override;
    IobjectListIndex* GetIndex(int Position) override { return Index(Position); }

private:
    TqzObjectList* FList;
};

// A list that is also a row describing itself: COUNT, NAME, TYPE, NICENAME.
class TqzTypedObjectList : public TindexedObjectList,
                           public virtual IobjectTableRow,
                           public virtual Inamed,
                           public virtual ItypedList {
public:
    explicit TqzTypedObjectList(bool OwnsObjects = true) : TindexedObjectList(OwnsObjects) {}

    QString GetName() override { return FName; }
    void SetName(const QString& Value) override { FName = Value; }
    QString GetTypeName() override { return FTypeName; }
    void SetTypeName(const QString& Value) override { FTypeName = Value; }
    const QString& Name() const { return FName; }
    const QString& TypeName() const { return FTypeName; }
    const QString& NiceName() const { return FNiceName; }
    void SetNiceName(const QString& Value) { FNiceName = Value; }
    const QString& Icon() const { return FIcon; }
    void SetIcon(const QString& Value) { FIcon = Value; }
    // NiceName, or the name when NiceName is empty.
    QString GetNiceName();

    // IobjectTableRow
    int FieldCount() override { return 4; }
    QString FieldName(int Index) override;
    int FieldIndex(const QString& Name) override;
    uint8_t FieldType(int Index) override;
    Variant GetFieldValue(int Index) override;
    const void* FieldAddress(int Index) override;
    TObject* GetObject() override { return this; }
    int GetCount() override { return Count(); }

private:
    QString FName;
    QString FTypeName;
    QString FNiceName;
    QString FIcon;
};

// A typed list whose items are rows: a table.
class TqzTypedObjectTableList : public TqzTypedObjectList, public virtual IindexedObjectTable {
public:
    using TqzTypedObjectList::TqzTypedObjectList;

    // The row of item Index; nullptr when out of range or not a row.
    IobjectTableRow* GetRow(int Index) override;
    IobjectTableRow* GetFirstRow() override { return GetRow(0); }
    IindexList* GetIndexes() override { return GetIndexList(); }
    TObject* GetObject() override { return this; }
    int GetCount() override { return Count(); }
};
