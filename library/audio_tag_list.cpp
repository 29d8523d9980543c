/*
 * Implements the tag list's comparison, random play order, contents, play position and sorting.
 * CompareAudioTags orders two tags by one sort key and breaks ties by title. TrandomPointerList
 * holds the shuffled order that random play draws from. TaudioTagList keeps its tags in a vector,
 * and its content changes end in ProcessChange: when no BeginUpdate is open, that sorts a Sorted
 * list, marks the play order stale, restarts the play position and notifies. FInOrder and
 * FPlacedInOrder let sorted inserts and already ordered lists skip the quicksort, and
 * FSortJustDone keeps the change pass that a sort raises from sorting again.
 */
#include "library/audio_tag_list.h"

#include <QSet>
#include <algorithm>

#include "foundation/lists/qz_comparer.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/random_source.h"
#include "foundation/runtime/sysutils.h"

// ---- Comparing tags --------------------------------------------------------
namespace {

// Returns only -1, 0 or 1, so multiplying by the direction never overflows.
int CompareNumbers(uint32_t A, uint32_t B) {
    return A < B ? -1 : A > B ? 1 : 0;
}

QString ITunesID(const TaudioTag& Tag) {
    return Tag.ExtraFields().Values("iTunesID");
}

}  // namespace

int CompareAudioTags(const TaudioTag& A, const TaudioTag& B, TaudioTagSortType SortType,
                     int Direction) {
    // Any negative Direction counts as descending; zero and any positive value count as ascending.
    const int d = Direction < 0 ? -1 : 1;
    // The title tie-break carries the direction itself, so thenTitle multiplies only a nonzero
    // primary result by d. For example, with tstArtist descending, equal artists and titles "A"
    // and "B", the result is CompareText("A","B") * -1, which is positive, so "B" comes first.
    auto byTitle = [&] { return CompareText(A.Title(), B.Title()) * d; };
    auto thenTitle = [&](int primary) { return primary != 0 ? primary * d : byTitle(); };
    switch (SortType) {
        case tstTitle:
            return byTitle();
        case tstArtist:
            return thenTitle(CompareText(A.Artist(), B.Artist()));
        // Album first, then track number, and only then title: tracks of one album keep their
        // track order.
        case tstAlbum: {
            int r = CompareText(A.Album(), B.Album());
            if (r == 0) r = CompareNumbers(A.TrackNo(), B.TrackNo());
            return thenTitle(r);
        }
        case tstTrackTitle:
            return thenTitle(CompareNumbers(A.TrackNo(), B.TrackNo()));
        case tstComment:
            return thenTitle(CompareText(A.Comment(), B.Comment()));
        case tstGenre:
            return thenTitle(CompareText(A.GenreString(), B.GenreString()));
        case tstYear:
            return thenTitle(CompareText(A.Date(), B.Date()));
        case tstDuration:
            return thenTitle(CompareNumbers(A.Duration(), B.Duration()));
        case tstSampleRate:
            return thenTitle(CompareNumbers(A.SampleRate(), B.SampleRate()));
        case tstBitrate:
            return thenTitle(CompareNumbers(A.BitRate(), B.BitRate()));
        case tstChannels:
            return thenTitle(CompareNumbers(A.Channels(), B.Channels()));
        case tstTagType:
            return thenTitle(CompareText(A.TagType(), B.TagType()));
        // Track number, then file name, with no title tie-break; d applies to whichever of the two
        // decided.
        case tstTrackFilename: {
            const int r = CompareNumbers(A.TrackNo(), B.TrackNo());
            return (r != 0 ? r : CompareText(A.Filename(), B.Filename())) * d;
        }
        // Display text alone, with no title tie-break.
        case tstCaption:
            return CompareText(A.DisplayText(), B.DisplayText()) * d;
        case tstiTunesID:
            // The direction is not applied here, so this key orders the same way for both sort
            // orders.
            return CompareText(ITunesID(A), ITunesID(B));
    }
    return 0;
}

// ---- TrandomPointerList ----------------------------------------------------

void TrandomPointerList::Shuffle(const std::vector<TaudioTagPtr>& Items) {
    // Works on its own copy, so the list's vector is left as it is.
    FItems = Items;
    // Because j is always below k (except at k = 0, where the swap is a no-op), every step moves
    // an item away from position k. For three items, k = 2 swaps slot 2 with slot 0 or 1, then k =
    // 1 swaps slots 1 and 0.
    for (int k = int(FItems.size()) - 1; k >= 0; --k) {
        const int j = Random(k);  // 0 .. k - 1, and 0 for k = 0
        std::swap(FItems[size_t(j)], FItems[size_t(k)]);
    }
}

TaudioTagPtr TrandomPointerList::ExtractAt(int Index) {
    // An out-of-range index returns nullptr and leaves the list unchanged.
    if (Index < 0 || Index >= GetCount()) return nullptr;
    TaudioTagPtr tag = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    return tag;
}

TaudioTagPtr TrandomPointerList::GetAt(int Index) const {
    return Index >= 0 && Index < GetCount() ? FItems[size_t(Index)] : nullptr;
}

void TrandomPointerList::Move(int CurIndex, int NewIndex) {
    if (CurIndex < 0 || CurIndex >= GetCount() || NewIndex < 0 || NewIndex >= GetCount()) return;
    TaudioTagPtr tag = std::move(FItems[size_t(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    // NewIndex is taken in the list after the erase, so moving index 0 to index 2 in A,B,C gives
    // B,C,A.
    FItems.insert(FItems.begin() + NewIndex, std::move(tag));
}

void TrandomPointerList::Remove(const TaudioTag* Tag) {
    // Compares pointers, so every entry holding this exact tag goes, while equal but distinct tags
    // stay.
    std::erase_if(FItems, [Tag](const TaudioTagPtr& t) { return t.get() == Tag; });
}

// ---- TaudioTagList ---------------------------------------------------------
namespace {

// These name arrays are indexed by the enum values, so their order must match the enums in the
// header.
const char* const kSortOrderNames[] = {"tsoDescending", "tsoAscending"};
const char* const kSortTypeNames[] = {
    "tstTitle",    "tstArtist",  "tstAlbum",         "tstTrackTitle", "tstComment",
    "tstGenre",    "tstYear",    "tstDuration",      "tstSampleRate", "tstBitrate",
    "tstChannels", "tstTagType", "tstTrackFilename", "tstCaption",    "tstiTunesID",
};
const char* const kModeNames[] = {"lmRandom", "lmLoop", "lmResetOnActivate"};

// Every accessor in the table assumes the object really is a TaudioTagList, because the cast is
// unchecked.
TaudioTagList* L(TObject* o) {
    return static_cast<TaudioTagList*>(o);
}

}  // namespace

TaudioTagList::TaudioTagList(TComponent* AOwner) : TComponent(AOwner) {}

TaudioTagList::~TaudioTagList() {
    // Expiring the token first thing means holders of the weak pointer see the list as gone before
    // any member or base part is torn down.
    FLifeToken.reset();  // gone from here on, for whoever checks
}

std::weak_ptr<const void> TaudioTagList::LifeToken() const {
    // Made lazily; the byte's value is never read, and only the control block's lifetime matters.
    if (!FLifeToken) FLifeToken = std::make_shared<char>(0);
    return FLifeToken;
}

// The property table maps stored property names to getter and setter lambdas, with the defaults
// used for the stored form. It is built once, on first use.
const TpropTable& TaudioTagList::Table() {
    static const TpropTable table{
        "TaudioTagList",
        nullptr,
        {
            PropBoolean(
                "Active", [](TObject* o) { return Variant(L(o)->Active()); },
                [](TObject* o, const Variant& v) { L(o)->SetActive(v.ToBool()); })
                .WithDefault(0),
            PropText(
                "DataFileName", [](TObject* o) { return Variant(L(o)->DataFileName()); },
                [](TObject* o, const Variant& v) { L(o)->SetDataFileName(v.ToString()); }),
            PropEnum(
                "DisplayFormat", "TtagDisplayFormat", kTagDisplayFormatNames, 12,
                [](TObject* o) { return Variant(int(L(o)->DisplayFormat())); },
                [](TObject* o, const Variant& v) {
                    L(o)->SetDisplayFormat(TtagDisplayFormat(v.ToInt32()));
                })
                .WithDefault(tdfArtistTitle),
            PropSet(
                "PlayMode", "TaudioTagListModes", kModeNames, 3,
                [](TObject* o) { return Variant(int(L(o)->PlayMode())); },
                [](TObject* o, const Variant& v) {
                    // Masks to the three mode bits, so stored values with other bits set cannot
                    // add unknown modes.
                    L(o)->SetPlayMode(TaudioTagListModes(v.ToInt64() & 7));
                })
                .WithDefault(ModeBit(lmLoop)),
            PropText(
                "Filename", [](TObject* o) { return Variant(L(o)->Filename()); },
                [](TObject* o, const Variant& v) { L(o)->SetFilename(v.ToString()); }),
            PropInteger(
                "Max", "Integer", 4, false, [](TObject* o) { return Variant(L(o)->Max()); },
                [](TObject* o, const Variant& v) { L(o)->SetMax(v.ToInt32()); })
                .WithDefault(0),
            PropBoolean(
                "OwnsObjects", [](TObject* o) { return Variant(L(o)->OwnsObjects()); },
                [](TObject* o, const Variant& v) { L(o)->SetOwnsObjects(v.ToBool()); })
                .WithDefault(0),
            PropBoolean(
                "SaveDataFiles", [](TObject* o) { return Variant(L(o)->SaveDataFiles()); },
                [](TObject* o, const Variant& v) { L(o)->SetSaveDataFiles(v.ToBool()); })
                .WithDefault(0),
            PropBoolean(
                "Sorted", [](TObject* o) { return Variant(L(o)->Sorted()); },
                [](TObject* o, const Variant& v) { L(o)->SetSorted(v.ToBool()); })
                .WithDefault(0),
            PropEnum(
                "SortOrder", "TaudioTagSortOrder", kSortOrderNames, 2,
                [](TObject* o) { return Variant(int(L(o)->SortOrder())); },
                [](TObject* o, const Variant& v) {
                    L(o)->SetSortOrder(TaudioTagSortOrder(v.ToInt32()));
                })
                .WithDefault(tsoAscending),
            PropEnum(
                "SortType", "TaudioTagSortType", kSortTypeNames, 15,
                [](TObject* o) { return Variant(int(L(o)->SortType())); },
                [](TObject* o, const Variant& v) {
                    L(o)->SetSortType(TaudioTagSortType(v.ToInt32()));
                })
                .WithDefault(tstTitle),
            PropText(
                "Title", [](TObject* o) { return Variant(L(o)->Title()); },
                [](TObject* o, const Variant& v) { L(o)->SetTitle(v.ToString()); }),
            PropText(
                "InternalTitle", [](TObject* o) { return Variant(L(o)->InternalTitle()); },
                [](TObject* o, const Variant& v) { L(o)->SetInternalTitle(v.ToString()); }),
            PropInteger(
                "ListProcessFactor", "Integer", 4, false,
                [](TObject* o) { return Variant(L(o)->ListProcessFactor()); },
                [](TObject* o, const Variant& v) { L(o)->SetListProcessFactor(v.ToInt32()); })
                .WithDefault(1),
            PropBoolean(
                "UseAudioFileMask", [](TObject* o) { return Variant(L(o)->UseAudioFileMask()); },
                [](TObject* o, const Variant& v) { L(o)->SetUseAudioFileMask(v.ToBool()); })
                .WithDefault(0),
            PropText(
                "AudioFileMask", [](TObject* o) { return Variant(L(o)->AudioFileMask()); },
                [](TObject* o, const Variant& v) { L(o)->SetAudioFileMask(v.ToString()); }),
            PropBoolean(
                "UseVideoFileMask", [](TObject* o) { return Variant(L(o)->UseVideoFileMask()); },
                [](TObject* o, const Variant& v) { L(o)->SetUseVideoFileMask(v.ToBool()); })
                .WithDefault(1),
            PropText(
                "VideoFileMask", [](TObject* o) { return Variant(L(o)->VideoFileMask()); },
                [](TObject* o, const Variant& v) { L(o)->SetVideoFileMask(v.ToString()); }),
            PropBoolean(
                "AlbumFromParentFolder",
                [](TObject* o) { return Variant(L(o)->AlbumFromParentFolder()); },
                [](TObject* o, const Variant& v) { L(o)->SetAlbumFromParentFolder(v.ToBool()); })
                .WithDefault(1),
            PropBoolean(
                "ArtistFromParentFolder",
                [](TObject* o) { return Variant(L(o)->ArtistFromParentFolder()); },
                [](TObject* o, const Variant& v) { L(o)->SetArtistFromParentFolder(v.ToBool()); })
                .WithDefault(1),
            PropInteger(
                "MediaSupportLevel", "Cardinal", 4, true,
                [](TObject* o) { return Variant(L(o)->MediaSupportLevel()); },
                [](TObject* o, const Variant& v) { L(o)->SetMediaSupportLevel(v.ToUInt32()); })
                .WithDefault(0xFFFFFFFFll),
            PropBoolean(
                "NoChangeOnSort", [](TObject* o) { return Variant(L(o)->NoChangeOnSort()); },
                [](TObject* o, const Variant& v) { L(o)->SetNoChangeOnSort(v.ToBool()); })
                .WithDefault(0),
            PropBoolean(
                "OverrideTagInfo", [](TObject* o) { return Variant(L(o)->OverrideTagInfo()); },
                [](TObject* o, const Variant& v) { L(o)->SetOverrideTagInfo(v.ToBool()); })
                .WithDefault(0),
        }};
    return table;
}

// ---- Updates and change processing

void TaudioTagList::EndUpdate() {
    // An unmatched EndUpdate clamps the count at 0 and still runs the change processing instead of
    // going negative.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        ProcessChange();
    }
}

void TaudioTagList::ProcessChange() {
    if (FUpdateCount == 0) {
        BeforeChanged();
        // Read and cleared first, so the flag describes only the add that raised this pass.
        const bool placed = FPlacedInOrder;
        FPlacedInOrder = false;
        // A tag just placed at its sorted position needs no reorder; DoSort(false) only marks the
        // list in order. DoSort's own nested ProcessChange sees FSortJustDone and does not sort
        // again.
        if (FSorted && !FSortJustDone) DoSort(!placed);
        if (!FNoShuffle) FPlayOrderStale = true;
        // Any change restarts sequential play from the first tag.
        FPlayPosition = 0;
        Changed();
        // A refused add inside an update only sets the flag; the event fires here once the update
        // closes.
        if (FMaxExceeded) {
            FMaxExceeded = false;
            if (FEvents && FEvents->OnMaxExceeded) FEvents->OnMaxExceeded(this);
        }
    }
    // Cleared even while an update is open, so a sort only suppresses the very next pass. After a
    // sort with NoChangeOnSort, that next pass is the next change processing.
    FSortJustDone = false;
}

void TaudioTagList::Changed() {
    if (FEvents) {
        if (FEvents->OnChange) FEvents->OnChange(this);
        FEvents->ChangeListeners.Notify(this);
    }
}

// Raised before Delete and Clear touch the items, so the handler still sees the old contents.
void TaudioTagList::DoBeforeChange() {
    if (FEvents && FEvents->OnBeforeChange) FEvents->OnBeforeChange(this);
}

TrandomPointerList& TaudioTagList::PlayOrder() {
    // The shuffle is redone lazily, on the first use after a change, rather than on every change.
    if (FPlayOrderStale) {
        FPlayOrder.Shuffle(FItems);
        FPlayOrderStale = false;
    }
    return FPlayOrder;
}

// ---- Contents

TaudioTagPtr TaudioTagList::GetTag(int Index) const {
    return Index >= 0 && Index < GetCount() ? FItems[size_t(Index)] : nullptr;
}

int TaudioTagList::IndexOfTag(const TaudioTag* Tag) const {
    // Matches by pointer identity and returns the first entry holding the tag.
    if (!Tag) return -1;
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Tag) return int(i);
    return -1;
}

int64_t TaudioTagList::GetTotalDuration() const {
    // Summed in 64 bits.
    int64_t total = 0;
    for (const TaudioTagPtr& t : FItems) total += t->Duration();
    return total;
}

int TaudioTagList::GetArtistCount() const {
    QSet<QString> artists;
    // Upper-cased before insertion, so "abba" and "ABBA" count once; an empty artist counts as one
    // artist.
    for (const TaudioTagPtr& t : FItems) artists.insert(UpperCase(t->Artist()));
    return int(artists.size());
}

const TaudioTagList::Tevents& TaudioTagList::NoEvents() {
    // A shared empty handler set, so Ev() can answer getters without allocating a Tevents for
    // lists that have none.
    static const Tevents none;
    return none;
}

void TaudioTagList::NoteAdded(const TaudioTagPtr& Tag) {
    if (FFileIndex) FFileIndex->AddObject(Tag->Filename(), Tag.get());
    // Each added tag gets the next number of the counter, which only ResetAddCounter restarts.
    Tag->SetDisplayNumber(++FAddCounter);
    // CDOnly stays true only while every added tag with a file name lies on an optical drive; tags
    // without a file name leave it as it is. Clear sets it back to true.
    if (!Tag->Filename().isEmpty()) FCDOnly = FCDOnly && IsOnCDROMDrive(Tag->Filename());
}

void TaudioTagList::Forget(const TaudioTag* Tag) {
    // A stale play order is rebuilt from the items anyway, so only a current one needs the tag
    // removed.
    if (!FPlayOrderStale) FPlayOrder.Remove(Tag);
    // Called after the item is erased. When the same tag is still in the list at another position,
    // its file-index entry stays.
    if (FFileIndex && IndexOfTag(Tag) < 0) {
        for (int i = FFileIndex->Count() - 1; i >= 0; --i)
            if (FFileIndex->Objects(i) == Tag) FFileIndex->Delete(i);
    }
}

int TaudioTagList::SortedInsertPosition(const TaudioTag& Tag) const {
    const int direction = FSortOrder == tsoAscending ? 1 : -1;
    // upper_bound places the new tag after all tags that compare equal. For titles A, B, B, C,
    // inserting another B gives position 3.
    const auto at = std::upper_bound(
        FItems.begin(), FItems.end(), &Tag, [&](const TaudioTag* key, const TaudioTagPtr& item) {
            return CompareAudioTags(*key, *item, FSortType, direction) < 0;
        });
    return int(at - FItems.begin());
}

bool TaudioTagList::AddTag(const TaudioTagPtr& Tag) {
    if (!Tag) return false;
    // Compares title and artist ignoring case. The check is a linear scan of the whole list.
    if (FNoDuplicates) {
        for (const TaudioTagPtr& t : FItems)
            if (SameText(t->Title(), Tag->Title()) && SameText(t->Artist(), Tag->Artist()))
                return false;
    }
    // A full list refuses the tag. ProcessChange raises OnMaxExceeded now when no update is open,
    // else when the update closes.
    if (FMax > 0 && GetCount() >= FMax) {
        FMaxExceeded = true;
        ProcessChange();
        return false;
    }
    // Only a tag without a track index gets one: the last item's index plus 1, or 1 in an empty
    // list. The unsigned addition wraps instead of overflowing, so a last index of 5 gives 6.
    if (Tag->TrackIndex() == 0)
        Tag->SetTrackIndex(FItems.empty() ? 1
                                          : int32_t(uint32_t(FItems.back()->TrackIndex()) + 1u));
    // Sorted insertion needs the list already in order and no open update. Otherwise the tag is
    // appended, and the sort in change processing puts it in place.
    if (FSorted && FInOrder && FUpdateCount == 0) {
        FItems.insert(FItems.begin() + SortedInsertPosition(*Tag), Tag);
        FPlacedInOrder = true;
    } else {
        FItems.push_back(Tag);
        FInOrder = false;
    }
    NoteAdded(Tag);
    ProcessChange();
    return true;
}

void TaudioTagList::InsertTag(const TaudioTagPtr& Tag, int Index) {
    if (!Tag) return;
    // Clamped, so -3 inserts first and any index past the end appends.
    const int at = std::clamp(Index, 0, GetCount());
    FItems.insert(FItems.begin() + at, Tag);
    FInOrder = false;
    NoteAdded(Tag);
    ProcessChange();
}

TaudioTagPtr TaudioTagList::AddCopy(const TaudioTag& Tag) {
    TaudioTagPtr copy = Tag.Clone();
    return AddTag(copy) ? copy : nullptr;
}

void TaudioTagList::AddList(const TaudioTagList& Source, bool AsCopies, bool KeepExisting) {
    // Taken before Clear, so adding a list to itself without KeepExisting still has the tags to
    // add back.
    const std::vector<TaudioTagPtr> tags = Source.Items();
    const QString filename = Source.Filename();
    BeginUpdate();
    // The catch makes sure EndUpdate runs even when an add throws, so the update count does not
    // stay raised.
    try {
        FFilename = filename;
        if (!KeepExisting) Clear();
        // The adds run inside the update, so each appends without sorting, and one change pass
        // follows at EndUpdate.
        for (const TaudioTagPtr& t : tags) AddTag(AsCopies ? t->Clone() : t);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TaudioTagList::AddTagsFromStrings(const TStringList& Strings, bool KeepExisting,
                                       bool AsCopies) {
    DoListProcessStart("Adding Files...");
    BeginUpdate();
    try {
        if (!KeepExisting) Clear();
        const int n = Strings.Count();
        for (int i = 0; i < n; ++i) {
            TaudioTagPtr added;
            if (auto* tag = dynamic_cast<TaudioTag*>(Strings.Objects(i))) {
                // Shares the tag when a shared_ptr already owns it. A tag not owned that way locks
                // to null and is cloned below.
                if (!AsCopies) added = tag->weak_from_this().lock();
                if (!added) added = tag->Clone();
                AddTag(added);
            }
            // Reported for every line, including lines whose object is not a tag (then Tag is
            // null), so the progress reaches Count.
            DoListProcess(i + 1, n, added);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    DoListProcessFinished();
}

void TaudioTagList::Delete(int Index) {
    if (Index < 0 || Index >= GetCount()) return;
    DoBeforeChange();
    // The before-change handler may have shortened the list, so the index is checked again.
    if (Index >= GetCount()) return;  // the handler changed the list
    const TaudioTagPtr tag = FItems[size_t(Index)];
    FItems.erase(FItems.begin() + Index);
    // Forgotten after the erase so that Forget's check sees whether the tag is still in the list
    // elsewhere.
    Forget(tag.get());
    ProcessChange();
}

void TaudioTagList::Remove(const TaudioTag* Tag) {
    Delete(IndexOfTag(Tag));
}

void TaudioTagList::Clear() {
    DoBeforeChange();
    FItems.clear();
    if (FFileIndex) FFileIndex->Clear();
    FCDOnly = true;
    FPlayOrder.Clear();
    // An empty list counts as ordered, so the next add to a Sorted list can use sorted insertion.
    FInOrder = true;
    ProcessChange();
}

// On a Sorted list the change processing sorts again, which undoes a move between tags that do not
// compare equal.
void TaudioTagList::Move(int CurIndex, int NewIndex) {
    const int n = GetCount();
    if (CurIndex < 0 || CurIndex >= n || NewIndex < 0 || NewIndex >= n) return;
    TaudioTagPtr tag = std::move(FItems[size_t(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(tag));
    FInOrder = false;
    ProcessChange();
}

void TaudioTagList::MoveUp(int Index) {
    // Out-of-range indexes and the first item are ignored.
    if (Index > 0 && Index < GetCount()) Move(Index, Index - 1);
}

void TaudioTagList::MoveDown(int Index) {
    // Out-of-range indexes and the last item are ignored.
    if (Index >= 0 && Index < GetCount() - 1) Move(Index, Index + 1);
}

void TaudioTagList::Shuffle() {
    BeginUpdate();
    try {
        const int n = GetCount();
        // A forward Fisher–Yates shuffle: slot i swaps with a random slot from i to n-1.
        for (int i = 0; i < n; ++i) std::swap(FItems[size_t(i)], FItems[size_t(i + Random(n - i))]);
        // Renumbers every tag in its new order, continuing the add counter.
        for (const TaudioTagPtr& t : FItems) t->SetDisplayNumber(++FAddCounter);
        FInOrder = false;
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ---- Playing

void TaudioTagList::SetActive(bool Value) {
    if (Value == FActive) return;
    FActive = Value;
    // The play position is restarted only when the list is switched on and reset-on-activate is
    // set; switching off keeps it.
    if (Value && IsResetOnActivate()) FPlayPosition = 0;
    if (FEvents && FEvents->OnActiveChanged) FEvents->OnActiveChanged(this);
}

void TaudioTagList::SetPlayMode(TaudioTagListModes Value) {
    if (Value == FPlayMode) return;
    FPlayMode = Value;
    if (FEvents && FEvents->OnModeChanged) FEvents->OnModeChanged(this);
}

void TaudioTagList::SetLoop(bool Flag) {
    // Changes only the loop bit; SetPlayMode raises OnModeChanged only when the set differs.
    SetPlayMode(Flag ? FPlayMode | ModeBit(lmLoop) : FPlayMode & ~ModeBit(lmLoop));
}

void TaudioTagList::SetRandom(bool Flag) {
    SetPlayMode(Flag ? FPlayMode | ModeBit(lmRandom) : FPlayMode & ~ModeBit(lmRandom));
}

void TaudioTagList::SetResetOnActivate(bool Flag) {
    SetPlayMode(Flag ? FPlayMode | ModeBit(lmResetOnActivate)
                     : FPlayMode & ~ModeBit(lmResetOnActivate));
}

TaudioTagPtr TaudioTagList::PeekNextTag() {
    if (!FActive || FItems.empty()) return nullptr;
    if (IsRandom()) {
        TrandomPointerList& order = PlayOrder();
        // Random play empties the order one tag at a time, so an emptied order is reshuffled here.
        // Random play therefore starts over whether or not Loop is set.
        if (order.GetCount() == 0) order.Shuffle(FItems);
        return order.GetAt(0);
    }
    // Sequential play wraps only with Loop; without it, a position past the end yields nullptr
    // from GetTag.
    if (FPlayPosition >= GetCount() && IsLoop()) FPlayPosition = 0;
    return GetTag(FPlayPosition);
}

TaudioTagPtr TaudioTagList::GetNextTag() {
    if (!FActive || FItems.empty()) return nullptr;
    TaudioTagPtr tag = PeekNextTag();
    // Random mode consumes the front of the play order. Sequential mode advances only when a tag
    // was returned, so the position stops at Count without Loop.
    if (IsRandom())
        PlayOrder().ExtractAt(0);
    else if (tag)
        ++FPlayPosition;
    return tag;
}

// ---- Sorting

void TaudioTagList::SortItems(TaudioTagSortType SortType, int Direction) {
    if (FItems.size() < 2) return;
    // The quicksort leaves a list in strictly ascending order as it is (it
    // only swaps items that compare equal or out of order): lists loaded
    // in order need no sort.
    bool ascending = true;
    // Direction is part of the comparison, so this one check serves both orders. Equal neighbours
    // fail the strict test and lead to a sort.
    for (size_t i = 1; i < FItems.size() && ascending; ++i)
        ascending = CompareAudioTags(*FItems[i - 1], *FItems[i], SortType, Direction) < 0;
    if (ascending) return;
    qzsort::QuickSort(
        FItems.data(), 0, int(FItems.size()) - 1,
        [SortType, Direction](const TaudioTagPtr& a, const TaudioTagPtr& b) {
            return CompareAudioTags(*a, *b, SortType, Direction);
        },
        [] { return false; });
}

void TaudioTagList::DoSort(bool Reorder) {
    if (FItems.empty()) return;
    // With Reorder false, the items are only marked in order; AddTag already placed the tag.
    if (Reorder) SortItems(FSortType, FSortOrder == tsoAscending ? 1 : -1);
    FInOrder = true;
    // Makes the ProcessChange below, and the next pass if it is skipped, leave sorting out.
    FSortJustDone = true;
    if (!FNoChangeOnSort) ProcessChange();
}

void TaudioTagList::Sort() {
    DoSort(true);
}

void TaudioTagList::SortBy(TaudioTagSortType SortType) {
    // The list's own key is restored after the sort, on success and when an exception escapes.
    const TaudioTagSortType own = FSortType;
    FSortType = SortType;
    try {
        DoSort(true);
    } catch (...) {
        FSortType = own;
        FInOrder = false;
        throw;
    }
    FSortType = own;
    // The items count as ordered only when the temporary key was the list's own key.
    FInOrder = SortType == own;
}

void TaudioTagList::SetSorted(bool Value) {
    FSorted = Value;
    // Setting true sorts at once; SortItems returns early for a list already in order.
    if (Value) Sort();
}

void TaudioTagList::SetSortOrder(TaudioTagSortOrder Value) {
    if (Value == FSortOrder) return;
    FSortOrder = Value;
    // Sorts whether or not the list is Sorted, and only when the order really changed.
    FInOrder = false;
    Sort();
}

void TaudioTagList::SetSortType(TaudioTagSortType Value) {
    // Sorts only for a Sorted list, but a changed key marks any list as out of order.
    if (Value != FSortType) FInOrder = false;
    FSortType = Value;
    if (FSorted) Sort();
}

// ---- Progress events

void TaudioTagList::DoListProcessStart(const QString& Text) {
    if (FEvents && FEvents->OnListProcessStart) FEvents->OnListProcessStart(this, Text);
}

void TaudioTagList::DoListProcess(int Position, int Count, const TaudioTagPtr& Tag) {
    // The setter keeps the factor at 1 or more. With a factor of 10, only positions 10, 20, 30 and
    // so on raise the event.
    if (FEvents && FEvents->OnListProcess && Position % FListProcessFactor == 0)
        Ev().OnListProcess(this, Position, Count, Tag);
}

void TaudioTagList::DoListProcessFinished() {
    if (FEvents && FEvents->OnListProcessFinished) FEvents->OnListProcessFinished(this);
}
