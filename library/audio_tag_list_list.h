#pragma once
// TaudioTagListList: a titled collection of tag lists — the jukebox's
// playlists and the base of the groupings (albums, artists, genres, years).
// Its lists are kept in the order of their titles (or in user order when
// unsorted), their change events are forwarded as playlist changes, and it
// is stored as a list-of-lists file ("ZALL").
//
// TaudioTagPlaylistList adds the list being played; TaudioTagStacker plays
// its lists one after another, optionally in random order.
//
// Lists are held by pointer. The collection frees a list it removes when
// OwnsObjects is set; lists it creates itself (loading, AddCopyOfList) are
// owned components of the collection and are freed with it at the latest.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/formats/binary_stream.h"
#include "foundation/objects/component.h"
#include "foundation/objects/event_lists.h"
#include "foundation/objects/published_properties.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag_list.h"

// (Sender, list): a member list changed or changed its play mode.
using TlistPlaylistChangeEvent = std::function<void(TObject* Sender, TaudioTagList* List)>;
class TplaylistChangeEventList
    : public TtypedEventList<TeventRaisePolicy::StopAndSwallow, TObject*, TaudioTagList*> {};

class TaudioTagListList : public TComponent {
public:
    explicit TaudioTagListList(TComponent* AOwner = nullptr);
    // Clears the collection (freeing the lists when OwnsObjects).
    ~TaudioTagListList() override;

    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    // ---- Published properties
    bool NoChange() const { return FNoChange; }
    void SetNoChange(bool Value) { FNoChange = Value; }
    bool Active() const { return FActive; }
    // OnActiveChanged follows unless an update is open.
    void SetActive(bool Value);
    bool ListsOwnObjects() const { return FListsOwnObjects; }
    // Also every member's OwnsObjects.
    void SetListsOwnObjects(bool Value);
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
    bool UseFullList() const { return FUseFullList; }
    void SetUseFullList(bool Value) { FUseFullList = Value; }
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
    const TNotifyEvent& OnActiveChanged() const { return FOnActiveChanged; }
    void SetOnActiveChanged(TNotifyEvent Handler) { FOnActiveChanged = std::move(Handler); }
    const TlistPlaylistChangeEvent& OnPlaylistChange() const { return FOnPlaylistChange; }
    void SetOnPlaylistChange(TlistPlaylistChangeEvent Handler) {
        FOnPlaylistChange = std::move(Handler);
    }

    // ---- Other fields
    // The titles (objects: the lists); line i is list i.
    const TStringList& Titles() const { return FTitles; }
    int UpdateCount() const { return FUpdateCount; }
    bool Destroying() const { return FDestroying; }
    // The library's file-name list, given to every list added (not owned).
    TStringList* FileLookup() const { return FFileLookup; }
    void SetFileLookup(TStringList* Value) { FFileLookup = Value; }
    TnotifyEventList& ChangeListeners() { return FChangeListeners; }
    TplaylistChangeEventList& PlaylistChangeListeners() { return FPlaylistChangeListeners; }

    // ---- Contents
    // Adds List (nullptr gives nullptr) at its sorted place for Index -1,
    // else inserts it at Index (EStringListError while sorted); returns it.
    // A list already held is not added again.
    TaudioTagList* AddList(TaudioTagList* List, int Index = -1);
    // A new list (owned by the collection) holding copies of Source's tags.
    TaudioTagList* AddCopyOfList(const TaudioTagList& Source, const QString& Title, int Index = -1);
    void BeginUpdate() { ++FUpdateCount; }
    // Never below 0; at 0 Changed.
    void EndUpdate();
    int GetCount() const { return FTitles.Count(); }
    int Count() const { return GetCount(); }
    // nullptr out of range.
    TaudioTagList* GetList(int Index) const;
    // The first list whose title matches, ignoring case; nullptr when none.
    TaudioTagList* GetListByTitle(const QString& Title) const;
    int IndexOfList(const TaudioTagList* List) const;
    // The first list that holds this tag object.
    TaudioTagList* FindListOfTag(const TaudioTag* Tag) const;
    void GetTitles(TStringList& Strings) const;
    // The titles, " [m3u]" after those of lists read from a playlist file.
    void GetDisplayTitles(TStringList& Strings) const;
    int GetTagCount() const;
    int64_t GetTotalDuration() const;
    // Retitles List and moves it to its new sorted place (to the end while
    // unsorted).
    virtual void RenameList(TaudioTagList* List, const QString& Title);
    void SetSorted(bool Flag);
    bool Sorted() const { return FTitles.Sorted(); }
    // From < 0: nothing; From and To are clamped. EStringListError while
    // sorted.
    void MoveList(int From, int To);
    void MoveListDown(int Index) { MoveList(Index, Index + 1); }
    void MoveListUp(int Index) { MoveList(Index, Index - 1); }

    // ---- Files ("ZALL")
    // Inside one update: without Append clears; reads the file when it
    // exists. False when missing, empty or damaged.
    bool LoadFromFile(const QString& FileName, bool Append = false);
    // True only when at least one list was read and every list loaded; a
    // list that fails is dropped and ends the load.
    bool LoadFromStream(TbinaryReader& Stream);
    // Through a temporary file; false (logged) on failure or an empty name.
    bool SaveToFile(const QString& FileName) const;
    void SaveToStream(TbinaryWriter& Stream) const;

    // ---- Virtual operations
    // Nothing during an update or destruction; else renumbers the lists'
    // ListIndex and DoChange (errors swallowed).
    virtual void Changed();
    // Unless NoChange: OnChange, then the change listeners.
    virtual void DoChange();
    virtual void Clear();
    // Nothing out of range; frees the list when OwnsObjects.
    virtual void Delete(int Index);
    virtual void Remove(TaudioTagList* List);

protected:
    // A member list's OnChange / OnModeChanged.
    void PlaylistChanged(TObject* Sender);
    // Adds lists read in collection order, lists of one title keeping
    // that order. AddOne(Index, AtEnd) adds Lists[Index]: at the end of the
    // titles when AtEnd (the titles follow the collection's order from the
    // last one held on), else at its sorted place (before the lists of an
    // equal title, so they are given last to first).
    void AddListsInOrder(const std::vector<TaudioTagList*>& Lists,
                         const std::function<void(size_t Index, bool AtEnd)>& AddOne);
    // Puts List at the end of the titles, sorted or not (the caller knows
    // it belongs there); Attach and Changed as AddList.
    void AppendList(TaudioTagList* List);
    // Whether List is already a member (AddList asks; descendants that
    // index their lists answer without a scan).
    virtual bool HoldsList(const TaudioTagList* List) const { return IndexOfList(List) >= 0; }

private:
    void Attach(TaudioTagList* List);
    void Detach(TaudioTagList* List);

    bool FNoChange = false;
    bool FActive = false;
    bool FListsOwnObjects = false;
    bool FOwnsObjects = false;
    bool FUseFullList = true;
    // The titles, with an append that keeps a sorted list sorted.
    class Ttitles : public TStringList {
    public:
        using TStringList::CompareStrings;
        void Append(const QString& S, TObject* Object) { InsertItem(Count(), S, Object); }
    };
    Ttitles FTitles;
    int FUpdateCount = 0;
    bool FDestroying = false;
    TStringList* FFileLookup = nullptr;
    TnotifyEventList FChangeListeners;
    TplaylistChangeEventList FPlaylistChangeListeners;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnActiveChanged;
    TlistPlaylistChangeEvent FOnPlaylistChange;
};

enum TplaylistListMode : int { plmNormal = 0, plmStacker };

class TaudioTagPlaylistList : public TaudioTagListList {
public:
    explicit TaudioTagPlaylistList(TComponent* AOwner = nullptr);

    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    TplaylistListMode Mode() const { return FMode; }
    void SetMode(TplaylistListMode Value) { FMode = Value; }
    // The playlist being played (set by the jukebox; a member or nullptr).
    TaudioTagList* CurrentList() const { return FCurrentList; }
    void SetCurrentList(TaudioTagList* Value) { FCurrentList = Value; }
    // CurrentList while Active, else nullptr.
    TaudioTagList* GetActiveList() const { return Active() ? FCurrentList : nullptr; }

    // Removing the current list (Delete, Remove) first clears CurrentList.
    void Delete(int Index) override;

private:
    TplaylistListMode FMode = plmNormal;
    TaudioTagList* FCurrentList = nullptr;
};

class TaudioTagStacker : public TaudioTagPlaylistList {
public:
    explicit TaudioTagStacker(TComponent* AOwner = nullptr);

    bool RandomStacking() const { return FRandomStacking; }
    TaudioTagList* CurrentPlaylist() const { return FCurrentPlaylist; }

    // The position of CurrentPlaylist; without one 0 (-1 when empty).
    int GetCurrentIndex() const;
    // The title of the next (previous) list, wrapping; "" when none.
    QString GetNextTitle() const;
    QString GetPreviousTitle() const;
    // Inside one update of Target: clears it, then adds the tags of the
    // lists from the current one to the last and from the first to the one
    // before it (copies when AsCopies); shuffled with RandomStacking.
    void BuildPlayList(TaudioTagList& Target, bool AsCopies) const;
    void Next() { SetCurrentIndex(GetCurrentIndex() + 1); }
    void Previous() { SetCurrentIndex(GetCurrentIndex() - 1); }
    // Ignored while RandomStacking; wraps past either end.
    void SetCurrentIndex(int Index);
    // Ignored while RandomStacking; Changed unless NoChange.
    void SetCurrentPlaylist(TaudioTagList* List);
    // Off: the first list becomes current; on: no current list, Changed.
    void SetRandom(bool Flag);

    // Deleting the current playlist leaves none current.
    void Delete(int Index) override;

private:
    bool FRandomStacking = false;
    TaudioTagList* FCurrentPlaylist = nullptr;
};
