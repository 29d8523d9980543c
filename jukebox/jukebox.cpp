/*
 * Runs one jukebox session: it owns the queue, a super queue, its own playlist, the stacker with
 * its flattened play list, the random-play pool, an up-next preview and the play history, and
 * chooses from them what plays next. GetNextTrack picks a candidate by fixed priority and records
 * its source; TrackStarted must follow with the track that began, so that source is advanced,
 * history and statistics are updated and the preview is rebuilt. Change callbacks wired in the
 * constructor auto-save lists, rebuild derived lists and nudge the player through TellPlayer. The
 * library, when set, supplies data folder, reporter, database, statistics and the random pool's
 * sources.
 */
#include "jukebox/jukebox.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "foundation/runtime/clock.h"
#include "foundation/formats/ini_files.h"
#include "foundation/runtime/log.h"
#include "foundation/lists/string_objects.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/services/utils.h"
#include "jukebox/db_rules.h"
#include "jukebox/jukebox_reporter.h"
#include "jukebox/list_files.h"
#include "jukebox/local_jukebox_list.h"
#include "jukebox/media_database.h"
#include "jukebox/url_list.h"
#include "library/audio_tag_history_list.h"
#include "library/audio_tag_list.h"
#include "library/dynamic_tag_info.h"
#include "library/rating_weights.h"
#include "library/tagger_lists_rules.h"
#include "playback/custom_player.h"

namespace {

// Compares by file name rather than by pointer; a null on either side never matches.
bool SameFile(const TaudioTagPtr& A, const TaudioTagPtr& B) {
    return A && B && A->Filename() == B->Filename();
}

}  // namespace

TcustomJukebox::TcustomJukebox() {
    FdbRules = std::make_unique<TdbRules>();
    FdynamicRules = std::make_unique<TdynamicRandomRules>();
    FratingWeights = std::make_unique<TratingWeightsList>();

    Fqueue = std::make_unique<TaudioTagList>();
    // The queue, super queue, playlist and stacker own their tags; the pool, up-next and stacker
    // play lists are not made owners here.
    Fqueue->SetOwnsObjects(true);
    FsuperQueue = std::make_unique<TaudioTagList>();
    FsuperQueue->SetOwnsObjects(true);
    Fplaylist = std::make_unique<TaudioTagList>();
    Fplaylist->SetOwnsObjects(true);
    Fstacker = std::make_unique<TaudioTagStacker>();
    Fstacker->SetMode(plmStacker);
    Fstacker->SetRandom(true);
    Fstacker->SetOwnsObjects(true);
    Fstacker->SetListsOwnObjects(true);
    // Both stacker content and active-state changes lead to StackerChanged, which rebuilds the
    // flattened play list.
    Fstacker->SetOnChange([this](TObject*) { StackerChanged(); });
    Fstacker->SetOnActiveChanged([this](TObject*) { StackerChanged(); });
    Fstacker->SetOnPlaylistChange([this](TObject*, TaudioTagList* L) { StackerListChanged(L); });
    FcustomGlobal = std::make_unique<TaudioTagList>();
    FupNext = std::make_unique<TaudioTagList>();
    FhistoryList = std::make_unique<TaudioTagHistoryList>();
    FhistoryList->SetOwnsObjects(true);
    FstackerList = std::make_unique<TaudioTagList>();
    // The stacker play list loops and is not shuffled: its order comes from BuildPlayList.
    FstackerList->SetLoop(true);
    FstackerList->SetRandom(false);

    FcustomGlobal->SetActive(true);
    FcustomGlobal->SetRandom(true);
    FcustomGlobal->SetLoop(true);
    FsortedNames = std::make_unique<TmyStringList>();
    FsortedNames->SetSorted(true);
    // The random pool looks files up through the sorted name list created just before.
    FcustomGlobal->SetFileLookup(FsortedNames.get());
    Fqueue->SetActive(true);
    FsuperQueue->SetActive(true);
    Frules = std::make_unique<TtagListRules>();

    Fqueue->SetOnChange([this](TObject*) { QueueChanged(); });
    FsuperQueue->SetOnChange([this](TObject*) { SuperQueueChanged(); });
    Fplaylist->SetOnChange([this](TObject*) { OwnPlaylistChanged(); });
    Fplaylist->SetOnModeChanged([this](TObject*) { OwnPlaylistChanged(); });
    Fplaylist->SetOnActiveChanged([this](TObject*) { OwnPlaylistChanged(); });
    // Pool changes are only forwarded as an event; unlike the queue and playlist, the pool is not
    // saved.
    FcustomGlobal->SetOnChange([this](TObject*) {
        if (Fevents && Fevents->OnCustomGlobalChange) Fevents->OnCustomGlobalChange(this);
    });
}

TcustomJukebox::~TcustomJukebox() {
    if (Flibrary) Flibrary->SessionFreed(this);
    Fplayer.reset();
    // The lists' callbacks capture this, so they are cleared before the members are destroyed
    // after this body, keeping a list from calling back into a jukebox being torn down.
    Fqueue->SetOnChange(nullptr);
    FsuperQueue->SetOnChange(nullptr);
    Fplaylist->SetOnChange(nullptr);
    Fplaylist->SetOnModeChanged(nullptr);
    Fplaylist->SetOnActiveChanged(nullptr);
    FcustomGlobal->SetOnChange(nullptr);
    Fstacker->SetOnChange(nullptr);
    Fstacker->SetOnActiveChanged(nullptr);
    Fstacker->SetOnPlaylistChange(nullptr);
}

IjukeboxReporter& TcustomJukebox::Reporter() const {
    // Own reporter first, then the library's, then the default one.
    if (Freporter) return *Freporter;
    if (Flibrary) return Flibrary->Reporter();
    return DefaultJukeboxReporter();
}

IlibraryHost& TcustomJukebox::Library() {
    // Throws rather than returning a null reference when no library is set.
    if (!Flibrary) throw Exception("The jukebox has no library");
    return *Flibrary;
}

void TcustomJukebox::SetLibrary(TcustomlocalJukeboxList* Library) {
    Flibrary = Library;
    // Without a library the stacker gets no file lookup.
    Fstacker->SetFileLookup(Library ? &Library->AudioFileList() : nullptr);
}

QString TcustomJukebox::GetDataFolder() const {
    if (Flibrary) return Flibrary->GetDataFolder();
    // Without a library the data folder is the application's own directory.
    return QCoreApplication::applicationDirPath();
}

void TcustomJukebox::SetPlayer(std::unique_ptr<TcustomMediaPlayer> Player) {
    Fplayer = std::move(Player);
    // Events set before a player exists are handed to the next player, so the two setters may be
    // called in either order.
    if (Fplayer) Fplayer->SetEvents(FplayerEvents);
}

void TcustomJukebox::SetPlayerEvents(TcustomMediaPlayerEvents* Events) {
    FplayerEvents = Events;
    if (Fplayer) Fplayer->SetEvents(Events);
}

void TcustomJukebox::TellPlayer() {
    if (Fplayer) Fplayer->RefreshNextTrack();
}

// ---- Files

QString TcustomJukebox::DataFileName(const QString& Name) const {
    const QString folder = NormalizeFolderPath(GetDataFolder());
    // With prefix "B" the queue file is "<folder>B_queue.dat"; with no prefix it is
    // "<folder>queue.dat".
    return folder + (FfilePrefix.isEmpty() ? Name : FfilePrefix + "_" + Name);
}

QString TcustomJukebox::GetQueueFileName() const {
    return DataFileName("queue.dat");
}
QString TcustomJukebox::GetPlaylistFileName() const {
    return DataFileName("playlist.dat");
}
QString TcustomJukebox::GetStackerFileName() const {
    return DataFileName("stacker.dat");
}
QString TcustomJukebox::GetHistoryFileName() const {
    // The history file takes no prefix, so jukeboxes sharing a data folder share one history file.
    return NormalizeFolderPath(GetDataFolder()) + "history.txt";
}

TDateTime TcustomJukebox::GetQueueFileTime() const {
    return GetFileDateTime(GetQueueFileName());
}

bool TcustomJukebox::LoadTagList(TaudioTagList& List, const QString& FileName, bool& LoadingFlag) {
    // The flag stays set while reading so the change handlers skip auto-saving a list that is only
    // being filled; it is reset even after a read error, since the exception is caught and logged
    // here.
    LoadingFlag = true;
    bool ok = false;
    try {
        ok = JbLoadTagList(List, FileName, false);
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot read %1: %2").arg(FileName, e.what()));
    }
    LoadingFlag = false;
    return ok;
}

bool TcustomJukebox::SaveTagList(const TaudioTagList& List, const QString& FileName) {
    // The file's folder is created first; failure to create it returns false before writing.
    if (!ForceFolder(QFileInfo(FileName).absolutePath())) return false;
    return JbSaveTagList(const_cast<TaudioTagList&>(List), FileName);
}

void TcustomJukebox::LoadAll() {
    LoadPlaylist();
    LoadQueue();
    LoadStacker();
}

bool TcustomJukebox::LoadQueue() {
    return LoadTagList(*Fqueue, GetQueueFileName(), FqueueLoading);
}

bool TcustomJukebox::LoadPlaylist() {
    return LoadTagList(*Fplaylist, GetPlaylistFileName(), FplaylistLoading);
}

bool TcustomJukebox::LoadStacker() {
    const QString file = GetStackerFileName();
    // A missing stacker file counts as success; the queue and playlist results come from
    // JbLoadTagList instead.
    if (!SafeFileExists(file)) return true;
    FstackerLoading = true;
    bool ok = false;
    try {
        ok = Fstacker->LoadFromFile(file, false);
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot read %1: %2").arg(file, e.what()));
    }
    FstackerLoading = false;
    return ok;
}

bool TcustomJukebox::SaveAll() {
    // All three saves run even when an earlier one fails; the result is true only when every save
    // succeeded.
    const bool a = SavePlaylist();
    const bool b = SaveQueue();
    const bool c = SaveStacker();
    return a && b && c;
}

bool TcustomJukebox::SaveQueue() {
    return SaveTagList(*Fqueue, GetQueueFileName());
}
bool TcustomJukebox::SavePlaylist() {
    return SaveTagList(*Fplaylist, GetPlaylistFileName());
}
bool TcustomJukebox::SaveStacker() {
    if (!ForceFolder(GetDataFolder())) return false;
    return Fstacker->SaveToFile(GetStackerFileName());
}

// ---- Change handlers

void TcustomJukebox::QueueChanged() {
    ++FqueueChangeCounter;
    // Every FqueueSaveInterval-th change saves: with an interval of 5 the fifth change saves and
    // resets the counter; changes during loading still count but never save.
    if (FautoSaveQueue && !FqueueLoading && FqueueChangeCounter % FqueueSaveInterval == 0) {
        SaveQueue();
        FqueueChangeCounter = 0;
    }
    TellPlayer();
    // Time of the last queue change, for callers comparing it with the queue file's time.
    FqueueTimeStamp = Now();
    if (Fevents && Fevents->OnQueueChange) Fevents->OnQueueChange(this);
}

void TcustomJukebox::SuperQueueChanged() {
    // The super queue is never saved; it only informs the player and listeners.
    TellPlayer();
    if (Fevents && Fevents->OnQueueChange) Fevents->OnQueueChange(this);
}

void TcustomJukebox::OwnPlaylistChanged() {
    // The playlist is saved on every change, not by interval.
    if (FautoSavePlaylist && !FplaylistLoading) SavePlaylist();
    TellPlayer();
    if (Fevents && Fevents->OnPlaylistChange) Fevents->OnPlaylistChange(this);
}

void TcustomJukebox::RebuildStackerList() {
    FstackerList->BeginUpdate();
    FstackerList->Clear();
    // The play list mirrors the stacker's active state; an inactive stacker leaves it empty, so
    // GetNextTrack falls through to later sources.
    FstackerList->SetActive(Fstacker->Active());
    if (Fstacker->Active()) Fstacker->BuildPlayList(*FstackerList, false);
    FstackerList->EndUpdate();
    TellPlayer();
}

void TcustomJukebox::StackerChanged() {
    if (FautoSaveStacker && !FstackerLoading) SaveStacker();
    RebuildStackerList();
    if (Fevents && Fevents->OnStackerChange) Fevents->OnStackerChange(this);
    // The preview is refreshed last because it shows the pool only while the stacker is off.
    RefreshUpNext();
}

void TcustomJukebox::StackerListChanged(TaudioTagList* List) {
    if (FautoSaveStacker && !FstackerLoading) SaveStacker();
    RebuildStackerList();
    // Unlike StackerChanged, this does not refresh the up-next preview.
    if (Fevents && Fevents->OnStackerListChange) Fevents->OnStackerListChange(this, List);
}

QString TcustomJukebox::GetStackerStatusText() const {
    if (!Fstacker->Active()) return QString();
    // An active stacker with nothing to play reports "Empty"; one still without a cartridge name
    // reports "Inactive".
    if (FstackerList->Count() == 0) return "Empty";
    return FcurrentCartridgeName.isEmpty() ? QString("Inactive") : FcurrentCartridgeName;
}

// ---- Next track

TaudioTagPtr TcustomJukebox::GetNextTrack() {
    // Cleared so that only a stacker pick names the next cartridge.
    FnextCartridgeName.clear();
    TjukeboxSource code = jsNone;
    TaudioTagPtr track;
    // The super queue has the highest priority among lists.
    if (FsuperQueue->Active() && FsuperQueue->Count() > 0) {
        track = FsuperQueue->GetTag(0);
        code = jsSuperQueue;
    }
    // Repeat play overrides even a super-queue pick: the current track is replayed and keeps its
    // original source.
    if (FrepeatPlay && FcurrentTrack) {
        track = FcurrentTrack;
        code = FcurrentSource;
    }
    if (!track && Fqueue->Active() && Fqueue->Count() > 0) {
        track = Fqueue->GetTag(0);
        code = jsQueue;
    }
    if (!track) {
        // Peeking does not consume; TrackStarted advances the list once the track really starts.
        track = FstackerList->PeekNextTag();
        if (track)
            if (TaudioTagList* cartridge = Fstacker->FindListOfTag(track.get()))
                FnextCartridgeName = cartridge->Title();
        // A source code set alongside an empty pick is overwritten by a later branch or reset to
        // jsNone at the end.
        code = jsStacker;
    }
    if (!track) {
        track = Fplaylist->PeekNextTag();
        code = jsOwnPlaylist;
    }
    if (TaudioTagList* activated = ActivatedPlaylist(); !track && activated) {
        track = activated->PeekNextTag();
        code = jsActivePlaylist;
    }
    // The random-play URL is looked up only when nothing earlier gave a track and a library
    // exists.
    if (!track && !FrandomPlayURL.isEmpty() && Flibrary)
        track = Flibrary->URLList().GetTrackByURL(FrandomPlayURL);
    if (!track) {
        // The random pool is the last resort.
        track = FcustomGlobal->PeekNextTag();
        code = jsRandomPool;
    }
    if (!track) code = jsNone;
    // Kept for TrackStarted, which takes FnextSource as the source to advance.
    FnextTrack = track;
    FnextSource = code;
    return track;
}

void TcustomJukebox::TrackStarted(const TaudioTagPtr& Track) {
    // While the name holds the start marker, the first started track takes the cartridge name
    // GetNextTrack found.
    if (FcurrentCartridgeName == kStartCartridge) FcurrentCartridgeName = FnextCartridgeName;
    FcurrentSource = FnextSource;
    // A track whose file the player could not play leaves its source as a
    // started one does (so the next track follows), but it is not current
    // and neither history nor statistics count it.
    const bool failed = Track && Fplayer && Fplayer->CurrentTrackFailed() &&
                        SameFile(Fplayer->GetCurrentTrack(), Track);
    TaudioTagPtr copy;
    if (Track) {
        // History receives a clone, not the list's own tag.
        copy = Track->Clone();
        // Each source advances only when its head is the started file, so a track started from
        // elsewhere leaves the lists untouched.
        switch (FcurrentSource) {
            case jsSuperQueue:
                if (FsuperQueue->Count() > 0 && SameFile(FsuperQueue->GetTag(0), Track))
                    FsuperQueue->Delete(0);
                break;
            case jsQueue:
                if (Fqueue->Count() > 0 && SameFile(Fqueue->GetTag(0), Track)) {
                    // Looping rotates instead of removing: queue A, B, C becomes B, C, A.
                    if (FLoopQueue)
                        Fqueue->Move(0, Fqueue->Count() - 1);
                    else
                        Fqueue->Delete(0);
                }
                break;
            case jsStacker:
                if (TaudioTagPtr head = FstackerList->PeekNextTag(); SameFile(head, Track)) {
                    TaudioTagList* cartridge = Fstacker->FindListOfTag(head.get());
                    // The matched head is consumed from the play list.
                    FstackerList->GetNextTag();
                    if (!Fstacker->RandomStacking() && cartridge &&
                        cartridge != Fstacker->CurrentPlaylist()) {
                        // Playback moved into another cartridge: it becomes the
                        // current one and the play list restarts there, past the
                        // track that started.
                        const bool noChange = Fstacker->NoChange();
                        Fstacker->SetNoChange(true);
                        Fstacker->SetCurrentPlaylist(cartridge);
                        // The earlier NoChange value is restored, whatever it was.
                        Fstacker->SetNoChange(noChange);
                        Fstacker->BuildPlayList(*FstackerList, false);
                        // Skip is the track's position plus one: for the third track of the
                        // cartridge (index 2) three tags are dropped, so the fourth comes next.
                        const int skip = cartridge->IndexOfTag(head.get()) + 1;
                        for (int i = 0; i < skip; ++i) FstackerList->GetNextTag();
                    }
                    // Past the start marker, the current cartridge name follows each stacker
                    // track.
                    if (FcurrentCartridgeName != kStartCartridge)
                        FcurrentCartridgeName = FnextCartridgeName;
                }
                break;
            case jsOwnPlaylist:
                if (SameFile(Fplaylist->PeekNextTag(), Track)) Fplaylist->GetNextTag();
                break;
            case jsActivePlaylist:
                if (TaudioTagList* activated = ActivatedPlaylist())
                    if (activated->PeekNextTag()) activated->GetNextTag();
                break;
            case jsRandomPool:
                if (SameFile(FcustomGlobal->PeekNextTag(), Track)) {
                    FcustomGlobal->GetNextTag();
                    // After each random-pool track the dynamic rules are reapplied to the pool;
                    // errors are logged so playback goes on.
                    if (Flibrary && Flibrary->StatisticsEnabled() && FdynamicRules->Enabled) {
                        try {
                            ApplyJukeboxRandomRules(*this, *FcustomGlobal);
                        } catch (const std::exception& e) {
                            LogMessage(QString("Random-play rules: %1").arg(e.what()));
                        }
                    }
                }
                break;
            default:
                break;
        }
    }
    if (failed) {
        // A failed track is kept out of history and statistics and leaves no current track.
        copy.reset();
    } else if (copy) {
        // The history folder is set before adding, from the history file's folder.
        FhistoryList->SetHistoryFolder(QFileInfo(GetHistoryFileName()).absolutePath());
        FhistoryList->AddTag(copy);
        // A limit of 0, also used without a library, keeps the history unbounded.
        const int limit = Flibrary ? Flibrary->HistoryLimit() : 0;
        // The newest entries stay; the copy just added is always among them.
        while (limit > 0 && FhistoryList->Count() > limit) FhistoryList->Delete(0);
        // The whole history is written on each start unless the formula log is used; the result of
        // ForceFolder is not checked.
        if (FhistoryFile && !FhistoryList->HistoryLogUseFormula()) {
            ForceFolder(GetDataFolder());
            FhistoryList->SaveToFile(GetHistoryFileName());
        }
        if (Flibrary && Flibrary->StatisticsEnabled()) {
            // The saver writes the file and its CSV mirror after this.
            Flibrary->Statistics().TagPlayed(copy.get());
            Flibrary->RequestStatisticsSave();
        }
    }
    // Null when the track failed or none was given.
    FcurrentTrack = copy;
    RefreshUpNext();
    // A start marker still unreplaced at this point is cleared.
    if (FcurrentCartridgeName == kStartCartridge) FcurrentCartridgeName.clear();
}

// ---- Random play

TaudioTagList* TcustomJukebox::GetRandomPlaySource() const {
    if (FrandomPlaySource) return FrandomPlaySource;
    // An explicit source comes first; otherwise the library's global list, or nullptr without a
    // library.
    return Flibrary ? &Flibrary->GlobalList() : nullptr;
}

void TcustomJukebox::SetRandomPlaySource(const QString& Name) {
    if (!Flibrary) return;
    TaudioTagList* lists[] = {&Flibrary->VideoList(), &Flibrary->VideoClipList(),
                              &Flibrary->KaraokeList()};
    // Any name other than the three lists' internal titles, case ignored, selects the global list;
    // when titles repeat, the last match wins.
    FrandomPlaySource = &Flibrary->GlobalList();
    for (TaudioTagList* l : lists)
        if (SameText(l->InternalTitle(), Name)) FrandomPlaySource = l;
}

void TcustomJukebox::BuildRandomPlayPool() {
    if (!Flibrary) return;
    TaudioTagList* source = GetRandomPlaySource();
    FcustomGlobal->BeginUpdate();
    try {
        // Tag-list rules win over database rules, which are used only with the database on and
        // either the flag set or a named non-empty rule set; otherwise the whole source is copied.
        if (Frules->IsActive() && source) {
            Frules->Apply(*source, *FcustomGlobal, false);
        } else if (Flibrary->UseDatabase() &&
                   (FuseDBQueryRule ||
                    (!FdbRules->RuleName().isEmpty() && FdbRules->Count() > 0))) {
            QString error;
            // Apply clears the pool first; on errors the pool keeps the tracks of the conditions
            // that worked and the error text is reported.
            if (!FdbRules->Apply(Flibrary->Database(), *FcustomGlobal, error))
                Reporter().ReportError(
                    "There is an error in your Random Play Query:\r\n\r\n" + error, "Query Error");
        } else {
            FcustomGlobal->Clear();
            if (source)
                for (const TaudioTagPtr& t : source->Items()) FcustomGlobal->AddTag(t);
        }
        if (Flibrary->StatisticsEnabled() && FratingWeights->Active() &&
            FratingWeights->GetSelected()) {
            // Weighted from what the filters left in the pool.
            const std::vector<TaudioTagPtr> candidates = FcustomGlobal->Items();
            try {
                BuildRatingWeightedList(*this, *FcustomGlobal, candidates);
            } catch (const std::exception& e) {
                LogMessage(QString("Rating weights: %1").arg(e.what()));
            }
        }
    } catch (...) {
        // Closing the update before rethrowing keeps an exception from leaving the pool inside an
        // update.
        FcustomGlobal->EndUpdate();
        throw;
    }
    FcustomGlobal->EndUpdate();
    // The player is told only after a successful build, when the exception path has not been
    // taken.
    TellPlayer();
}

void TcustomJukebox::RefreshUpNext() {
    FupNext->BeginUpdate();
    FupNext->Clear();
    // The preview lists pool tracks only while the pool is active and neither the stacker nor an
    // activated playlist is in use; otherwise it stays empty.
    if (FcustomGlobal->Active() && !Fstacker->Active() && !ActivatedPlaylist()) {
        TrandomPointerList& order = FcustomGlobal->PlayOrder();
        // A count of 2 with 10 entries in the play order takes the first two; with a single entry,
        // only one.
        const int n = std::min(FrandomUpNextCount, order.GetCount());
        // Inserting at Count appends, keeping the play order.
        for (int i = 0; i < n; ++i) FupNext->InsertTag(order.GetAt(i), FupNext->Count());
    }
    FupNext->EndUpdate();
    if (Flibrary && Flibrary->StatisticsEnabled()) Flibrary->Statistics().AttachList(*FupNext);
}

void TcustomJukebox::RemoveUpNext(int Index) {
    TrandomPointerList& order = FcustomGlobal->PlayOrder();
    // Up-next index i is play-order index i, since the preview is the order's head; an
    // out-of-range index removes nothing, but the player and preview are still refreshed.
    if (Index >= 0 && Index < order.GetCount()) order.ExtractAt(Index);
    TellPlayer();
    RefreshUpNext();
}

void TcustomJukebox::SetRandomPlayEnabled(bool Value) {
    FcustomGlobal->SetActive(Value);
    TellPlayer();
    RefreshUpNext();
}

bool TcustomJukebox::IsRandomPlayActive() const {
    return FcustomGlobal->Active();
}

void TcustomJukebox::SetRandomPlayURL(const QString& URL) {
    FrandomPlayURL = URL;
    TellPlayer();
    RefreshUpNext();
}

void TcustomJukebox::SetRandomUpNextCount(int Value) {
    // Negative values become 0, which leaves the preview empty.
    FrandomUpNextCount = Value > 0 ? Value : 0;
    RefreshUpNext();
}

void TcustomJukebox::SetRepeatPlay(bool Value) {
    FrepeatPlay = Value;
    TellPlayer();
}

// ---- Playlists

TaudioTagList* TcustomJukebox::ActivatedPlaylist() const {
    // The stored pointer is returned only while the list's life token has not expired, so a
    // destroyed playlist reads as none.
    return FactivatedPlaylistLife.expired() ? nullptr : FactivatedPlaylist;
}

void TcustomJukebox::ActivatePlaylist(TaudioTagList* List) {
    // Only library playlists can be activated; anything else, nullptr included, deactivates.
    if (Flibrary && List && Flibrary->IsPlaylist(List)) {
        FactivatedPlaylist = List;
        FactivatedPlaylistLife = List->LifeToken();
        List->SetActive(true);
    } else {
        FactivatedPlaylist = nullptr;
        FactivatedPlaylistLife.reset();
    }
    if (Fevents && Fevents->OnActivePreloadedListChanged)
        Fevents->OnActivePreloadedListChanged(this, FactivatedPlaylist);
    TellPlayer();
    RefreshUpNext();
}

void TcustomJukebox::ActivatePlaylistByName(const QString& Title) {
    ActivatePlaylist(Flibrary ? Flibrary->GetPlaylistByTitle(Title) : nullptr);
}

void TcustomJukebox::ReactivatePlaylist() {
    // Re-running activation sets the list active again and repeats the event and refreshes; a list
    // gone meanwhile deactivates.
    ActivatePlaylist(ActivatedPlaylist());
}

void TcustomJukebox::ActivatePendingPlaylist() {
    if (FpendingPlaylist.isEmpty()) return;
    ActivatePlaylistByName(FpendingPlaylist);
    // The pending name is tried once and then dropped, whether or not activation succeeded.
    FpendingPlaylist.clear();
}

QString TcustomJukebox::DBQueryRule() const {
    return FdbRules->RuleName();
}

void TcustomJukebox::SetDBQueryRule(const QString& Value) {
    FdbRules->SetRuleName(Value);
}

void TcustomJukebox::SelectDBQueryRule(const QString& Name) {
    if (!Flibrary || !Flibrary->UseDatabase()) return;
    // An unknown name gives nullptr, which AssignFrom turns into an empty rule set with no name.
    FdbRules->AssignFrom(Flibrary->DBRulesList().FindRules(Name));
}

void TcustomJukebox::ApplyDBQueryRule() {
    if (!Flibrary || !Flibrary->UseDatabase()) return;
    // The name is read first because SelectDBQueryRule replaces it, clearing it when no set has
    // that name; the pool is rebuilt whenever a name was set, even an unknown one.
    const QString name = FdbRules->RuleName();
    SelectDBQueryRule(name);
    if (!name.isEmpty()) BuildRandomPlayPool();
}

// ---- Settings

void TcustomJukebox::LoadSettings(TMemIniFile& Ini, const QString& Section) {
    // Each part keeps its own section, named Section plus a suffix: "Jukebox" gives
    // "JukeboxRules".
    Frules->LoadFromIni(Ini, Section + "Rules");
    FdynamicRules->LoadFromIni(Ini, Section + "DynamicRules");
    FratingWeights->LoadFromIni(Ini, Section + "RatingWeights");
    const TaudioTagList* source = GetRandomPlaySource();
    SetRandomPlaySource(
        Ini.ReadString(Section, "RandomPlaySource", source ? source->InternalTitle() : QString()));
    // The settings are read before the playlists: a playlist not known yet
    // is activated once they are loaded.
    FpendingPlaylist = Ini.ReadString(Section, "ActivePlaylist", QString());
    ActivatePlaylistByName(FpendingPlaylist);
    // The pending name is kept only when activation failed, for ActivatePendingPlaylist to retry.
    if (ActivatedPlaylist()) FpendingPlaylist.clear();
    FLoopQueue = Ini.ReadBool(Section, "LoopQueue", false);
    FuseDBQueryRule = Ini.ReadBool(Section, "UseDBQueryRule", false);
    // Only the name is set; the conditions are loaded later by SelectDBQueryRule or
    // ApplyDBQueryRule.
    FdbRules->SetRuleName(Ini.ReadString(Section, "DBQueryRule", QString()));
    TaudioTagHistoryList& h = *FhistoryList;
    h.SetKeepSessionHistoryFiles(Ini.ReadBool(Section, "KeepSessionHistoryFiles", false));
    h.SetHistoryLogFormula(Ini.ReadString(Section, "HistoryLogFormula",
                                          "CSVDelimit(PlayTime, Filename, Artist, Title)"));
    h.SetHistoryLogUseFormula(Ini.ReadBool(Section, "HistoryLogUseFormula", false));
    h.SetHistoryLogExtension(Ini.ReadString(Section, "HistoryLogExtension", "csv"));
    h.SetHistoryLogHeadingLine(
        Ini.ReadString(Section, "HistoryLogHeadingLine", "PlayTime,Filename,Artist,Title"));
    h.SetHistoryLogFilenameFormula(Ini.ReadString(Section, "HistoryLogFilenameFormula", QString()));
    {
        const bool noChange = Fstacker->NoChange();
        // NoChange is raised around SetRandom and its earlier value restored afterwards.
        Fstacker->SetNoChange(true);
        Fstacker->SetRandom(Ini.ReadBool(Section, "StackerRandom", true));
        Fstacker->SetNoChange(noChange);
    }
    SetRandomUpNextCount(Ini.ReadInteger(Section, "RandomUpNextCount", 2));
    // Last, since both setters refresh the player and preview using the settings read above.
    SetRandomPlayURL(Ini.ReadString(Section, "RandomPlayURL", QString()));
}

void TcustomJukebox::SaveSettings(TMemIniFile& Ini, const QString& Section) {
    Frules->SaveToIni(Ini, Section + "Rules");
    FdynamicRules->SaveToIni(Ini, Section + "DynamicRules");
    FratingWeights->SaveToIni(Ini, Section + "RatingWeights");
    const TaudioTagList* source = GetRandomPlaySource();
    // Written by internal title, which SetRandomPlaySource matches on load.
    Ini.WriteString(Section, "RandomPlaySource", source ? source->InternalTitle() : QString());
    Ini.WriteBool(Section, "UseDBQueryRule", FuseDBQueryRule);
    Ini.WriteString(Section, "DBQueryRule", FdbRules->RuleName());
    Ini.WriteString(Section, "ActivePlaylist",
                    ActivatedPlaylist() ? ActivatedPlaylist()->Title() : QString());
    Ini.WriteBool(Section, "LoopQueue", FLoopQueue);
    // Read back in LoadSettings through SetRandom on the stacker.
    Ini.WriteBool(Section, "StackerRandom", Fstacker->RandomStacking());
    const TaudioTagHistoryList& h = *FhistoryList;
    Ini.WriteBool(Section, "KeepSessionHistoryFiles", h.KeepSessionHistoryFiles());
    Ini.WriteBool(Section, "HistoryLogUseFormula", h.HistoryLogUseFormula());
    Ini.WriteString(Section, "HistoryLogFormula", h.HistoryLogFormula());
    Ini.WriteString(Section, "HistoryLogExtension", h.HistoryLogExtension());
    Ini.WriteString(Section, "HistoryLogHeadingLine", h.HistoryLogHeadingLine());
    Ini.WriteString(Section, "HistoryLogFilenameFormula", h.HistoryLogFilenameFormula());
    Ini.WriteInteger(Section, "RandomUpNextCount", FrandomUpNextCount);
    Ini.WriteString(Section, "RandomPlayURL", FrandomPlayURL);
}
