/*
 * Keeps a collection of audio tag lists, each stored under its title in FTitles, a string list
 * that sorts by title and accepts duplicate titles. Adding a list attaches it: it gets the
 * ownership flag and the file lookup, and its change callbacks are routed to PlaylistChanged.
 * Removing a list either frees it or detaches it, depending on OwnsObjects. Changed renumbers each
 * list's index and fires notifications, but stays silent while BeginUpdate/EndUpdate nesting is
 * open or while the collection is being destroyed. The collection is saved and loaded as a "ZALL"
 * header followed by each list's binary form; subclasses track a current list and build one
 * playlist by walking the lists cyclically.
 */
#include "library/audio_tag_list_list.h"

#include <QFileInfo>
#include <memory>
#include <vector>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/runtime/sysutils.h"
#include "library/tag_list_files.h"

namespace {

// Magic, title length, two bytes, file-name length, count.

TaudioTagListList* LL(TObject* o) {
    // Unchecked downcast used by the property accessors in Table() on the object whose properties
    // are read or written.
    return static_cast<TaudioTagListList*>(o);
}

// Indexed by the mode value; the Mode property below passes 2 as the number of these names.
const char* const kPlaylistModeNames[] = {"plmNormal", "plmStacker"};

}  // namespace

// ---------------------------------------------------------------- TaudioTagListList

TaudioTagListList::TaudioTagListList(TComponent* AOwner) : TComponent(AOwner) {
    // Sorted with duplicates accepted, so two lists may share a title and AddObject places each
    // one by its title.
    FTitles.SetSorted(true);
    FTitles.SetDuplicates(dupAccept);
}

TaudioTagListList::~TaudioTagListList() {
    // Set before Clear so that Changed returns early and no listener is notified while the
    // collection is torn down.
    FDestroying = true;
    try {
        Clear();
    } catch (const std::exception& e) {
        // Errors from Clear are logged rather than let out of the destructor.
        LogMessage(QString("Error freeing a list collection: %1").arg(ExceptionMessage(e)));
    }
}

// Built once on first use and chained to TComponent's table; every flag defaults to false except
// UseFullList.
const TpropTable& TaudioTagListList::Table() {
    static const TpropTable table{
        "TaudioTagListList",
        &TComponent::Table(),
        {
            PropBoolean(
                "NoChange", [](TObject* o) { return Variant(LL(o)->NoChange()); },
                [](TObject* o, const Variant& v) { LL(o)->SetNoChange(v.ToBool()); })
                .WithDefault(0),
            PropBoolean(
                "Active", [](TObject* o) { return Variant(LL(o)->Active()); },
                [](TObject* o, const Variant& v) { LL(o)->SetActive(v.ToBool()); })
                .WithDefault(0),
            PropBoolean(
                "ListsOwnObjects", [](TObject* o) { return Variant(LL(o)->ListsOwnObjects()); },
                [](TObject* o, const Variant& v) { LL(o)->SetListsOwnObjects(v.ToBool()); })
                .WithDefault(0),
            PropBoolean(
                "OwnsObjects", [](TObject* o) { return Variant(LL(o)->OwnsObjects()); },
                [](TObject* o, const Variant& v) { LL(o)->SetOwnsObjects(v.ToBool()); })
                .WithDefault(0),
            PropBoolean(
                "UseFullList", [](TObject* o) { return Variant(LL(o)->UseFullList()); },
                [](TObject* o, const Variant& v) { LL(o)->SetUseFullList(v.ToBool()); })
                .WithDefault(1),
        }};
    return table;
}

void TaudioTagListList::SetActive(bool Value) {
    FActive = Value;
    // Fires even when the value did not change, but only outside an update block.
    if (FUpdateCount == 0 && FOnActiveChanged) FOnActiveChanged(this);
}

void TaudioTagListList::SetListsOwnObjects(bool Value) {
    FListsOwnObjects = Value;
    // Pushes the flag to every list held now; lists added later receive it in Attach.
    for (int i = 0; i < GetCount(); ++i) GetList(i)->SetOwnsObjects(Value);
}

void TaudioTagListList::Attach(TaudioTagList* List) {
    List->SetOwnsObjects(FListsOwnObjects);
    // Both the list's change and mode-change callbacks capture this and go to PlaylistChanged.
    List->SetOnChange([this](TObject* Sender) { PlaylistChanged(Sender); });
    List->SetOnModeChanged([this](TObject* Sender) { PlaylistChanged(Sender); });
    List->SetFileLookup(FFileLookup);
}

void TaudioTagListList::Detach(TaudioTagList* List) {
    // A list that lives on must not call back into this collection.
    List->SetOnChange(nullptr);
    List->SetOnModeChanged(nullptr);
}

// A null list yields nullptr; an already-held list is returned without a second entry or a Changed
// call. Index -1 adds by title, and any other index inserts there.
TaudioTagList* TaudioTagListList::AddList(TaudioTagList* List, int Index) {
    if (!List) return nullptr;
    if (HoldsList(List)) return List;  // held once: a second entry would be freed twice
    if (Index == -1)
        FTitles.AddObject(List->Title(), List);
    else
        FTitles.InsertObject(Index, List->Title(), List);
    Attach(List);
    Changed();
    return List;
}

// Skips the HoldsList check that AddList does; its only caller here passes freshly read lists.
void TaudioTagListList::AppendList(TaudioTagList* List) {
    FTitles.Append(List->Title(), List);
    Attach(List);
    Changed();
}

// Example with held titles "A","C": incoming "D","E" are in order and get AddOne(0,true),
// AddOne(1,true); incoming "B","D" fail at "C" > "B" and get AddOne(1,false), AddOne(0,false). An
// unsorted collection adds in the given order with AtEnd false.
void TaudioTagListList::AddListsInOrder(
    const std::vector<TaudioTagList*>& Lists,
    const std::function<void(size_t Index, bool AtEnd)>& AddOne) {
    if (!Sorted()) {
        for (size_t i = 0; i < Lists.size(); ++i) AddOne(i, false);
        return;
    }
    // Lists whose titles follow in order after the last one held end up
    // appended in the order given (inserting them one by one last to
    // first would move every line each time).
    bool inOrder = true;
    const QString* previous = GetCount() > 0 ? &FTitles.Strings(GetCount() - 1) : nullptr;
    for (TaudioTagList* list : Lists) {
        if (previous && FTitles.CompareStrings(*previous, list->Title()) > 0) {
            inOrder = false;
            break;
        }
        previous = &list->Title();
    }
    if (inOrder)
        for (size_t i = 0; i < Lists.size(); ++i) AddOne(i, true);
    else
        for (size_t i = Lists.size(); i-- > 0;) AddOne(i, false);
}

TaudioTagList* TaudioTagListList::AddCopyOfList(const TaudioTagList& Source, const QString& Title,
                                                int Index) {
    // The unique_ptr frees the new list if copying throws; ownership is released only after
    // AddList has taken it.
    auto list = std::make_unique<TaudioTagList>(this);
    list->SetFileLookup(FFileLookup);
    list->AddList(Source, true, false);  // copies, and Source's Filename
    list->SetTitle(Title);
    AddList(list.get(), Index);
    return list.release();
}

void TaudioTagListList::EndUpdate() {
    // Clamps to zero so that extra EndUpdate calls cannot leave the count negative; Changed fires
    // when the outermost block closes, whether or not anything changed.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        Changed();
    }
}

TaudioTagList* TaudioTagListList::GetList(int Index) const {
    // Out-of-range indexes give nullptr instead of failing.
    if (Index < 0 || Index >= GetCount()) return nullptr;
    return static_cast<TaudioTagList*>(FTitles.Objects(Index));
}

TaudioTagList* TaudioTagListList::GetListByTitle(const QString& Title) const {
    // Returns the first list whose title matches by SameText, in collection order.
    for (int i = 0; i < GetCount(); ++i)
        if (SameText(FTitles.Strings(i), Title)) return GetList(i);
    return nullptr;
}

int TaudioTagListList::IndexOfList(const TaudioTagList* List) const {
    if (!List) return -1;
    for (int i = 0; i < GetCount(); ++i)
        if (FTitles.Objects(i) == List) return i;
    return -1;
}

TaudioTagList* TaudioTagListList::FindListOfTag(const TaudioTag* Tag) const {
    if (!Tag) return nullptr;
    // Linear search through each list until one reports the tag.
    for (int i = 0; i < GetCount(); ++i)
        if (GetList(i)->IndexOfTag(Tag) >= 0) return GetList(i);
    return nullptr;
}

void TaudioTagListList::GetTitles(TStringList& Strings) const {
    Strings.Assign(FTitles);
}

void TaudioTagListList::GetDisplayTitles(TStringList& Strings) const {
    Strings.BeginUpdate();
    Strings.Clear();
    for (int i = 0; i < GetCount(); ++i) {
        TaudioTagList* list = GetList(i);
        QString title = FTitles.Strings(i);
        // Lists that carry a file name are marked in the display, and each row keeps its list as
        // object so callers can map rows back.
        if (!list->Filename().isEmpty()) title += QLatin1String(" [m3u]");
        Strings.AddObject(title, list);
    }
    Strings.EndUpdate();
}

int TaudioTagListList::GetTagCount() const {
    int n = 0;
    // Sums the tag counts of every held list.
    for (int i = 0; i < GetCount(); ++i) n += GetList(i)->GetCount();
    return n;
}

int64_t TaudioTagListList::GetTotalDuration() const {
    int64_t n = 0;
    for (int i = 0; i < GetCount(); ++i) n += GetList(i)->GetTotalDuration();
    return n;
}

// The title is set even when the list is not held. A held list is taken out and added again so
// that a sorted collection places it under its new title, and AddList fires Changed.
void TaudioTagListList::RenameList(TaudioTagList* List, const QString& Title) {
    if (!List) return;
    List->SetTitle(Title);
    const int i = IndexOfList(List);
    if (i < 0) return;
    FTitles.Delete(i);
    AddList(List, -1);
}

void TaudioTagListList::SetSorted(bool Flag) {
    FTitles.SetSorted(Flag);
}

void TaudioTagListList::MoveList(int From, int To) {
    if (From < 0) return;
    const int n = GetCount();
    // Example with n=3, From=5, To=-2: From becomes 2 and To becomes 0. With n=0, From becomes -1
    // and the call returns.
    From = std::min(From, n - 1);
    To = std::clamp(To, 0, std::max(n - 1, 0));
    if (From < 0 || To >= n) return;
    // Moving is refused while sorted because the title order decides positions.
    if (FTitles.Sorted()) throw EStringListError("Operation not allowed on sorted list");
    FTitles.Move(From, To);
    Changed();
}

void TaudioTagListList::Changed() {
    if (FUpdateCount > 0 || FDestroying) return;
    try {
        // Gives each list its current position before listeners run, so they see up-to-date
        // indexes.
        for (int i = 0; i < GetCount(); ++i) GetList(i)->SetListIndex(i);
        DoChange();
    } catch (const std::exception& e) {
        // Errors from renumbering or listeners are logged, not rethrown.
        LogMessage(QString("Error in a list collection's change: %1").arg(ExceptionMessage(e)));
    }
}

void TaudioTagListList::DoChange() {
    // NoChange silences both the event and the listeners, but Changed has already renumbered the
    // lists.
    if (FNoChange) return;
    if (FOnChange) FOnChange(this);
    FChangeListeners.Notify(this);
}

void TaudioTagListList::PlaylistChanged(TObject* Sender) {
    if (FUpdateCount > 0 || FNoChange) return;
    // A sender that is not a tag list is passed on as nullptr.
    auto* list = dynamic_cast<TaudioTagList*>(Sender);
    if (FOnPlaylistChange) FOnPlaylistChange(this, list);
    FPlaylistChangeListeners.Notify(this, list);
}

void TaudioTagListList::Delete(int Index) {
    if (Index < 0 || Index >= GetCount()) return;
    TaudioTagList* list = GetList(Index);
    // The entry is removed before the list is freed, so FTitles never points at a freed list.
    FTitles.Delete(Index);
    if (FOwnsObjects)
        delete list;
    else
        Detach(list);
    Changed();
}

void TaudioTagListList::Remove(TaudioTagList* List) {
    const int i = IndexOfList(List);
    if (i >= 0) Delete(i);
}

void TaudioTagListList::Clear() {
    // The update block makes a whole Clear produce a single Changed; on error the block is closed
    // before rethrowing.
    BeginUpdate();
    try {
        // From the back: deleting the first line moves every other one.
        while (GetCount() > 0) Delete(GetCount() - 1);
        FTitles.Clear();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---- Files

void TaudioTagListList::SaveToStream(TbinaryWriter& Stream) const {
    // The header carries the list count, and each list follows in collection order.
    WriteIndexHeader(Stream, "ZALL", int32_t(GetCount()));
    for (int i = 0; i < GetCount(); ++i) GetList(i)->SaveToBinaryStream(Stream);
}

bool TaudioTagListList::LoadFromStream(TbinaryReader& Stream) {
    int32_t count = 0;
    // A bad header or count returns false before anything is read or added.
    if (!ReadIndexHeader(Stream, "ZALL", count) || !CountValid(Stream, count))
        return false;
    // A count of zero yields false even though nothing failed.
    bool ok = count > 0;
    BeginUpdate();
    // Read first, then added: lists of one title keep the order they were
    // saved in (a save and a load never swap them).
    std::vector<std::unique_ptr<TaudioTagList>> read;
    try {
        for (int32_t i = 0; i < count; ++i) {
            auto list = std::make_unique<TaudioTagList>(this);
            list->SetFileLookup(FFileLookup);
            // Reading stops at the first list that fails; lists read before it are still added
            // below.
            if (!list->LoadFromBinaryStream(Stream, false)) {
                ok = false;
                break;
            }
            read.push_back(std::move(list));
        }
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot load the lists: %1").arg(ExceptionMessage(e)));
        ok = false;
    }
    try {
        // Released first: a list left out by an error is still an owned
        // component of the collection and freed with it.
        std::vector<TaudioTagList*> lists;
        for (auto& list : read) lists.push_back(list.release());
        // AtEnd appends lists whose titles already follow in order, and AddList places the others
        // by title.
        AddListsInOrder(lists, [&](size_t Index, bool AtEnd) {
            if (AtEnd)
                AppendList(lists[Index]);
            else
                AddList(lists[Index], -1);
        });
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot load the lists: %1").arg(ExceptionMessage(e)));
        ok = false;
    }
    // Closes the update block opened above, so one Changed covers all lists added.
    EndUpdate();
    return ok;
}

bool TaudioTagListList::LoadFromFile(const QString& FileName, bool Append) {
    BeginUpdate();
    bool ok = false;
    try {
        // Without Append the collection is emptied first, even if the file then cannot be read.
        if (!Append) Clear();
        QByteArray bytes;
        if (LoadBytesFromFile(FileName, bytes)) {
            TbinaryReader reader(bytes);
            ok = LoadFromStream(reader);
        }
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot load %1: %2").arg(FileName, ExceptionMessage(e)));
        ok = false;
    }
    // Inside one update block, so clearing and loading together produce one Changed.
    EndUpdate();
    return ok;
}

bool TaudioTagListList::SaveToFile(const QString& FileName) const {
    // An empty name returns false without writing anything.
    if (FileName.isEmpty()) return false;
    QByteArray bytes;
    TbinaryWriter writer(bytes);
    SaveToStream(writer);
    return SaveBytesToFile(FileName, bytes);
}

// ---------------------------------------------------------------- TaudioTagPlaylistList

TaudioTagPlaylistList::TaudioTagPlaylistList(TComponent* AOwner) : TaudioTagListList(AOwner) {}

const TpropTable& TaudioTagPlaylistList::Table() {
    static const TpropTable table{
        "TaudioTagPlaylistList",
        &TaudioTagListList::Table(),
        {
            PropEnum(
                "Mode", "TplaylistListMode", kPlaylistModeNames, 2,
                [](TObject* o) {
                    return Variant(int(static_cast<TaudioTagPlaylistList*>(o)->Mode()));
                },
                [](TObject* o, const Variant& v) {
                    const int m = v.ToInt32();
                    // Any value other than plmStacker is stored as plmNormal.
                    static_cast<TaudioTagPlaylistList*>(o)->SetMode(m == plmStacker ? plmStacker
                                                                                    : plmNormal);
                })
                .WithDefault(plmNormal),
        }};
    return table;
}

void TaudioTagPlaylistList::Delete(int Index) {
    // Forgets the current list before the base Delete may free it.
    if (FCurrentList && GetList(Index) == FCurrentList) FCurrentList = nullptr;
    TaudioTagListList::Delete(Index);
}

// ---------------------------------------------------------------- TaudioTagStacker

TaudioTagStacker::TaudioTagStacker(TComponent* AOwner) : TaudioTagPlaylistList(AOwner) {}

int TaudioTagStacker::GetCurrentIndex() const {
    // A current list that is not held gives -1 from IndexOfList; with no current list the first
    // one counts as current, or -1 when empty.
    if (FCurrentPlaylist) return IndexOfList(FCurrentPlaylist);
    return GetCount() > 0 ? 0 : -1;
}

QString TaudioTagStacker::GetNextTitle() const {
    const int n = GetCount();
    if (n == 0) return QString();
    // Wraps around: with 3 lists and current 2, the next title is at 0.
    const int i = GetCurrentIndex() + 1;
    return Titles().Strings(i >= n ? 0 : i);
}

QString TaudioTagStacker::GetPreviousTitle() const {
    const int n = GetCount();
    if (n == 0) return QString();
    // Wraps around: with current 0 and 3 lists, the previous title is at 2.
    const int i = GetCurrentIndex() - 1;
    return Titles().Strings(i < 0 ? n - 1 : i);
}

void TaudioTagStacker::SetCurrentPlaylist(TaudioTagList* List) {
    // While random stacking, the current list stays cleared and this call is ignored.
    if (FRandomStacking) return;
    FCurrentPlaylist = List;
    if (!NoChange()) Changed();
}

void TaudioTagStacker::SetCurrentIndex(int Index) {
    if (FRandomStacking) return;
    const int n = GetCount();
    // Wraps out-of-range indexes: with 3 lists, 3 becomes 0 and -1 becomes 2; with none,
    // GetList(0) gives nullptr.
    if (Index > n - 1) Index = 0;
    if (Index < 0) Index = n - 1;
    SetCurrentPlaylist(GetList(Index));
}

void TaudioTagStacker::SetRandom(bool Flag) {
    if (Flag == FRandomStacking) return;
    FRandomStacking = Flag;
    // Leaving random mode returns to the first list; entering it clears the current list.
    if (!Flag) {
        SetCurrentIndex(0);
    } else {
        FCurrentPlaylist = nullptr;
        Changed();
    }
}

void TaudioTagStacker::BuildPlayList(TaudioTagList& Target, bool AsCopies) const {
    Target.BeginUpdate();
    try {
        Target.Clear();
        const int current = GetCurrentIndex();
        if (current >= 0) {
            // Adds lists from the current one to the end and then from the start: with 4 lists and
            // current 2, the order is 2, 3, 0, 1.
            for (int i = current; i < GetCount(); ++i) Target.AddList(*GetList(i), AsCopies, true);
            for (int i = 0; i < current; ++i) Target.AddList(*GetList(i), AsCopies, true);
        }
        // In random mode there is no current list, so the lists are added from index 0 and then
        // shuffled.
        if (FRandomStacking) Target.Shuffle();
    } catch (...) {
        Target.EndUpdate();
        throw;
    }
    Target.EndUpdate();
}

void TaudioTagStacker::Delete(int Index) {
    // Forgets the current playlist before the base Delete may free it.
    if (FCurrentPlaylist && GetList(Index) == FCurrentPlaylist) FCurrentPlaylist = nullptr;
    TaudioTagPlaylistList::Delete(Index);
}
