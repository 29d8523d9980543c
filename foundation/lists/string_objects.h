#pragma once
// String lists with several change listeners (TmyStringList), string lists
// that own the objects of their lines, and the registry of named notify
// event lists.
#include <memory>

#include "foundation/objects/event_lists.h"
#include "foundation/lists/string_list.h"

class TmyStringList : public TStringList {
public:
    TmyStringList();
    explicit TmyStringList(const QStringList& lines);
    ~TmyStringList() override;

    // Listeners hear of a change when the list's own update count is 0.
    TnotifyEventList* ChangeEvents() const { return FChangeEvents.get(); }
    void BeginUpdate();
    void EndUpdate();
    int OwnUpdateCount() const { return FOwnUpdateCount; }

    // Appends even to a sorted list.
    bool AppendOnAdd() const { return FAppendOnAdd; }
    void SetAppendOnAdd(bool Value) { FAppendOnAdd = Value; }

    int AddObject(const QString& S, TObject* Object) override;
    // Unsorted: first line equal ignoring ASCII case (whatever
    // CaseSensitive says); sorted: binary search.
    int IndexOf(const QString& S) const override;
    bool Find(const QString& S, int& Index) const override;
    // Moves random lines to the end, Count times, inside one update.
    void Shuffle();

protected:
    void Changed() override;

private:
    std::unique_ptr<TnotifyEventList> FChangeEvents;
    int FOwnUpdateCount = 0;
    bool FAppendOnAdd = false;
};

// A string list that can own the objects of its lines.
class TmyStringObjectList : public TmyStringList {
public:
    explicit TmyStringObjectList(bool OwnsObjects = false) : FOwnsObjects(OwnsObjects) {}
    ~TmyStringObjectList() override;

    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

    void Clear() override;
    void Delete(int Index) override;
    // A new notify event list under Name (the list owns it when owning).
    TnotifyEventList* AddNotifyList(const QString& Name);

private:
    bool FOwnsObjects;
};

// Named notify event lists: sorted, case-insensitive, duplicates refused.
class TnotifyEventListList : public TmyStringObjectList {
public:
    TnotifyEventListList();

    TnotifyEventList* GetList(const QString& Name) const;
    // Adds the handler to the named list when it exists.
    void AddListener(const QString& Name, const TNotifyMethod& Handler);
    // Fires the named list when it exists.
    void Notify(const QString& Name, TObject* Sender);
};
