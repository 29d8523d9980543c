/*
 * Ties a library to the one jukebox it owns, and carries out the queue, stacker, playlist and
 * radio-list operations on it. The constructor creates the jukebox, points it back at the library,
 * hands it the event holder and binds progress reporting to its queue, playlist and custom global
 * list. Later overrides pass video support, settings, library opening and playlist changes on to
 * the jukebox. Every operation that reaches the jukebox first checks that it exists. Queueing
 * copies each track into the queue; only copies that actually entered are counted in statistics
 * and popularity, and popularity is then saved once.
 */
#include "jukebox/local_jukebox_list.h"

#include <memory>

#include "foundation/lists/string_list.h"
#include "jukebox/url_list.h"
#include "library/audio_tag_file_list.h"
#include "library/audio_tag_list.h"
#include "library/audio_tag_list_list.h"
#include "library/dynamic_tag_info.h"
#include "playback/custom_player.h"

// ---- TcustomlocalJukeboxList

TcustomlocalJukeboxList::TcustomlocalJukeboxList(TComponent* AOwner) : TcustomJukeboxList(AOwner) {
    // Creation runs under Guard; if that leaves Fjukebox null, the constructor stops here and
    // later operations skip the jukebox.
    Guard("Fjukebox", [&] { Fjukebox = std::make_unique<TlocalJukebox>(); });
    if (!Fjukebox) return;
    Fjukebox->SetLibrary(this);
    // Events present at construction reach the jukebox here; SetEvents forwards later ones.
    if (Fevents && Fevents->JukeboxEvents) Fjukebox->SetEvents(Fevents->JukeboxEvents);
    for (TaudioTagList* l : {&Fjukebox->Queue(), &Fjukebox->Playlist(), &Fjukebox->CustomGlobal()})
        BindProgress(*l);
}

TcustomlocalJukeboxList::~TcustomlocalJukeboxList() {
    // Set before the reset so that SessionFreed, if it is reached while the jukebox is being
    // destroyed, leaves the unique_ptr alone.
    Fdestroying = true;
    Fjukebox.reset();
}

void TcustomlocalJukeboxList::SessionFreed(TcustomJukebox* Jukebox) {
    // Only the owned jukebox, freed elsewhere, is given up: release drops ownership without
    // deleting, so the object is not deleted a second time.
    if (Fdestroying || !Fjukebox || Fjukebox.get() != Jukebox) return;
    (void)Fjukebox.release();
}

void TcustomlocalJukeboxList::SetVideoSupport(bool Value) {
    TcustomJukeboxList::SetVideoSupport(Value);
    // The queue follows the global list's media support level, which the base call may have just
    // changed.
    if (Fjukebox) Fjukebox->Queue().SetMediaSupportLevel(GlobalList().MediaSupportLevel());
}

void TcustomlocalJukeboxList::OpenLibrary() {
    TcustomJukeboxList::OpenLibrary();
    if (!Fjukebox) return;
    // After the base opens the library, the jukebox rebuilds its random-play pool and refreshes
    // what plays next.
    Fjukebox->BuildRandomPlayPool();
    Fjukebox->RefreshUpNext();
}

void TcustomlocalJukeboxList::PlaylistsChanged() {
    TcustomJukeboxList::PlaylistsChanged();
    // The jukebox reactivates its playlist after the base has handled the change.
    if (Fjukebox) Fjukebox->ReactivatePlaylist();
}

void TcustomlocalJukeboxList::SetEvents(TcustomJukeboxListEvents* Holder) {
    TcustomJukeboxList::SetEvents(Holder);
    // A null holder changes only the base; the jukebox keeps the events it had.
    if (Holder && Fjukebox) {
        Fjukebox->SetPlayerEvents(Holder->PlayerEvents);
        Fjukebox->SetEvents(Holder->JukeboxEvents);
    }
}

void TcustomlocalJukeboxList::LoadSettings(TMemIniFile& Ini, const QString& Section) {
    TcustomJukeboxList::LoadSettings(Ini, Section);
    if (Fjukebox) Fjukebox->LoadSettings(Ini, Section);
}

void TcustomlocalJukeboxList::SaveSettings(TMemIniFile& Ini, const QString& Section) {
    TcustomJukeboxList::SaveSettings(Ini, Section);
    if (Fjukebox) Fjukebox->SaveSettings(Ini, Section);
}

TaudioTagList* TcustomlocalJukeboxList::GetActivePlaylist() const {
    if (!Fjukebox) return nullptr;
    if (Fjukebox->Playlist().Active()) return &Fjukebox->Playlist();
    if (TaudioTagList* activated = Fjukebox->ActivatedPlaylist()) return activated;
    return Playlists().CurrentList();
}

// ---- TlocalJukeboxList

void TlocalJukeboxList::SetAutoSavePlaylist(bool Value) {
    // The flag is stored even without a jukebox, so the getter still reports it; the jukebox
    // receives it only if it exists.
    FautoSavePlaylist = Value;
    if (Fjukebox) Fjukebox->SetAutoSavePlaylist(Value);
}

void TlocalJukeboxList::SetAutoSaveQueue(bool Value) {
    FautoSaveQueue = Value;
    if (Fjukebox) Fjukebox->SetAutoSaveQueue(Value);
}

void TlocalJukeboxList::SetAutoSaveStacker(bool Value) {
    FautoSaveStacker = Value;
    if (Fjukebox) Fjukebox->SetAutoSaveStacker(Value);
}

void TlocalJukeboxList::CountQueued(const TaudioTagPtr& Track) {
    // Statistics record the track only when enabled; popularity always gets it.
    if (StatisticsEnabled()) Statistics().TagQueued(Track.get());
    PopList().AddTag(Track);
}

void TlocalJukeboxList::QueueAddTracks(const TStringList& Tracks, bool Append, bool Copies) {
    if (!Fjukebox) return;
    TaudioTagList& queue = Fjukebox->Queue();
    // The clear and all additions form one change. The catch ends the update before rethrowing, so
    // the queue is not left mid-update.
    queue.BeginUpdate();
    std::vector<TaudioTagPtr> added;
    try {
        if (!Append) queue.Clear();
        queue.DoListProcessStart("Adding Files...");
        for (int i = 0; i < Tracks.Count(); ++i) {
            // Entries whose object is not a TaudioTag are skipped and get no progress report.
            auto* tag = dynamic_cast<TaudioTag*>(Tracks.Objects(i));
            if (!tag) continue;
            // The queue owns what it holds: always a copy of the caller's tag.
            (void)Copies;
            // AddCopy can return null when the queue refuses the track; such tracks are not
            // collected for counting.
            TaudioTagPtr copy = queue.AddCopy(*tag);
            if (copy) added.push_back(copy);
            queue.DoListProcess(i, Tracks.Count(), copy);
        }
        queue.DoListProcessFinished();
    } catch (...) {
        queue.EndUpdate();
        throw;
    }
    queue.EndUpdate();
    // Counting waits until the update has ended, so a throw part-way counts nothing; popularity is
    // saved once for the whole batch.
    for (const TaudioTagPtr& t : added) CountQueued(t);
    if (!added.empty()) SavePopularity();
}

void TlocalJukeboxList::QueueAdd(const TaudioTagPtr& Track) {
    if (!Fjukebox || !Track) return;
    // Counting and saving happen only when the queue accepted the copy.
    if (TaudioTagPtr copy = Fjukebox->Queue().AddCopy(*Track)) {
        CountQueued(copy);
        SavePopularity();
    }
}

void TlocalJukeboxList::QueueAddAtTop(const TaudioTagPtr& Track) {
    if (!Fjukebox || !Track) return;
    // Added as QueueAdd adds (duplicates, the maximum and its report), then
    // moved to the top, as one change.
    TaudioTagList& queue = Fjukebox->Queue();
    queue.BeginUpdate();
    const TaudioTagPtr copy = queue.AddCopy(*Track);
    // The copy is moved from the last index to 0: with 3 tracks queued, the new fourth track goes
    // from index 3 to 0.
    if (copy) queue.Move(queue.Count() - 1, 0);
    queue.EndUpdate();
    // The update is ended even on refusal; a refused track is then neither counted nor saved.
    if (!copy) return;
    CountQueued(copy);
    SavePopularity();
}

void TlocalJukeboxList::SuperQueueAdd(const TaudioTagPtr& Track) {
    if (!Fjukebox || !Track) return;
    // The super queue gets a copy, but unlike the queue it leaves no statistics or popularity.
    Fjukebox->SuperQueue().AddCopy(*Track);
}

void TlocalJukeboxList::PlayNow(const TaudioTagPtr& Track) {
    // Without a player there is nothing to play it with.
    if (!Fjukebox || !Fjukebox->Player()) return;
    // The track goes to the top of the queue, then the player is told to move on to the next
    // track.
    QueueAddAtTop(Track);
    Fjukebox->Player()->Next();
}

void TlocalJukeboxList::SetStackerActive(bool Value) {
    if (Fjukebox) Fjukebox->Stacker().SetActive(Value);
}

void TlocalJukeboxList::ActivatePlaylist(const QString& Title) {
    if (Fjukebox) Fjukebox->ActivatePlaylist(GetPlaylistByTitle(Title));
}

void TlocalJukeboxList::RemovePlaylist(TaudioTagList* List) {
    if (List) Playlists().Remove(List);
}

void TlocalJukeboxList::LoadStackerCartridge(const TaudioTagList* List, int Index) {
    if (!List || !Fjukebox) return;
    // The cartridge is a deep copy: each tag is cloned and the list owns its clones, so later
    // changes to List do not reach the stacker.
    auto cartridge = std::make_unique<TaudioTagList>();
    cartridge->SetOwnsObjects(true);
    cartridge->SetTitle(List->Title());
    cartridge->SetActive(true);
    cartridge->BeginUpdate();
    for (const TaudioTagPtr& t : List->Items())
        cartridge->InsertTag(t->Clone(), cartridge->Count());
    cartridge->EndUpdate();
    TaudioTagStacker& stacker = Fjukebox->Stacker();
    // A sorted collection only takes lists at their sorted place; an index
    // out of range appends.
    if (stacker.Sorted() || Index < 0 || Index > stacker.Count()) Index = -1;
    // Ownership passes to the stacker only when AddList returns this very cartridge; otherwise the
    // unique_ptr frees it on return.
    if (stacker.AddList(cartridge.get(), Index) == cartridge.get()) cartridge.release();
}

void TlocalJukeboxList::RemoveStackerCartridge(TaudioTagList* List) {
    if (Fjukebox && List) Fjukebox->Stacker().Remove(List);
}

void TlocalJukeboxList::ClearStacker() {
    if (Fjukebox) Fjukebox->Stacker().Clear();
}

void TlocalJukeboxList::SetStackerRandom(bool Value) {
    if (Fjukebox) Fjukebox->Stacker().SetRandom(Value);
}

void TlocalJukeboxList::StackerNext() {
    if (Fjukebox) Fjukebox->Stacker().Next();
}

void TlocalJukeboxList::StackerPrevious() {
    if (Fjukebox) Fjukebox->Stacker().Previous();
}

void TlocalJukeboxList::SetStackerIndex(int Index) {
    if (Fjukebox) Fjukebox->Stacker().SetCurrentIndex(Index);
}

void TlocalJukeboxList::QueueAddList(const TaudioTagList& List) {
    if (!Fjukebox) return;
    // Works like QueueAddTracks on a whole list, but never clears, sends no progress reports and
    // has no exception handling around the update.
    TaudioTagList& queue = Fjukebox->Queue();
    std::vector<TaudioTagPtr> added;
    queue.BeginUpdate();
    for (const TaudioTagPtr& t : List.Items())
        if (TaudioTagPtr copy = queue.AddCopy(*t)) added.push_back(copy);
    queue.EndUpdate();
    for (const TaudioTagPtr& t : added) CountQueued(t);
    if (!added.empty()) SavePopularity();
}

void TlocalJukeboxList::QueueMoveUp(int Index) {
    if (Fjukebox) Fjukebox->Queue().MoveUp(Index);
}

void TlocalJukeboxList::QueueMoveDown(int Index) {
    if (Fjukebox) Fjukebox->Queue().MoveDown(Index);
}

void TlocalJukeboxList::QueueDelete(int Index) {
    if (Fjukebox) Fjukebox->Queue().Delete(Index);
}

void TlocalJukeboxList::QueueClear() {
    if (Fjukebox) Fjukebox->Queue().Clear();
}

void TlocalJukeboxList::QueueMove(int FromIndex, int ToIndex) {
    if (!Fjukebox) return;
    TaudioTagList& queue = Fjukebox->Queue();
    // Either index out of range makes this a no-op; for example, moving from 0 to 5 in a queue of
    // 5 does nothing.
    if (FromIndex < 0 || FromIndex >= queue.Count() || ToIndex < 0 || ToIndex >= queue.Count())
        return;
    queue.Move(FromIndex, ToIndex);
}

void TlocalJukeboxList::QueueRotate(int Count) {
    if (!Fjukebox) return;
    TaudioTagList& queue = Fjukebox->Queue();
    // Each step moves the head to the end: rotating [A,B,C] by 1 gives [B,C,A], and a Count of 3
    // brings it back; a Count of zero or less moves nothing.
    queue.BeginUpdate();
    // An empty queue has nothing to move.
    if (queue.Count() > 0)
        for (int i = 0; i < Count; ++i) queue.Move(0, queue.Count() - 1);
    queue.EndUpdate();
}

void TlocalJukeboxList::QueueShuffle() {
    if (Fjukebox) Fjukebox->Queue().Shuffle();
}

void TlocalJukeboxList::SetQueueNoDuplicates(bool Value) {
    if (Fjukebox) Fjukebox->Queue().SetNoDuplicates(Value);
}

void TlocalJukeboxList::SetLoopQueue(bool Value) {
    if (Fjukebox) Fjukebox->SetLoopQueue(Value);
}

void TlocalJukeboxList::SetRandomPlayEnabled(bool Value) {
    if (Fjukebox) Fjukebox->SetRandomPlayEnabled(Value);
}

void TlocalJukeboxList::ApplyRandomPlayQuery() {
    // Reapplying the query means rebuilding the pool from it.
    if (Fjukebox) Fjukebox->BuildRandomPlayPool();
}

bool TlocalJukeboxList::EditAlarms() {
    // Always false here; no alarm editing takes place.
    return false;
}

void TlocalJukeboxList::SetRepeatPlay(bool Value) {
    if (Fjukebox) Fjukebox->SetRepeatPlay(Value);
}

void TlocalJukeboxList::AddURL(const QString& Name, const QString& URL) {
    // The URL operations work on the URL list alone and need no jukebox.
    URLList().SetURL(Name, URL);
}

void TlocalJukeboxList::DeleteURL(const QString& Name) {
    URLList().DeleteByName(Name);
}
