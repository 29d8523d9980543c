/*
 * Declares the library base that owns a jukebox, whose pure virtual operations form the interface
 * other code calls, and the concrete class that implements them and keeps the auto-save flags. The
 * base holds the jukebox in a unique_ptr together with a destroying flag, and the concrete class
 * reaches both as protected members. A jukebox setting that concerns only the jukebox is passed
 * straight to it; the flags kept here are stored whether or not a jukebox exists.
 */
#pragma once
// TcustomlocalJukeboxList adds the one jukebox that a library owns and
// declares the operations that the rest of the system performs on it;
// TlocalJukeboxList implements them on its jukebox, its playlists and its
// internet-radio list. The operations decide where a track goes, that it is
// copied, and which statistics and popularity records a queueing leaves;
// callers apply locks, credits and confirmations before they call.
#include <QString>
#include <memory>

#include "jukebox/jukebox_list.h"

class TStringList;

// Base that owns the jukebox and forwards library events and settings to it; every jukebox
// operation is left to subclasses.
class TcustomlocalJukeboxList : public TcustomJukeboxList {
public:
    // Creates the jukebox at once; if creation fails, Fjukebox stays null.
    explicit TcustomlocalJukeboxList(TComponent* AOwner = nullptr);
    ~TcustomlocalJukeboxList() override;

    // Borrowed pointer; null when creation failed or after SessionFreed gave up ownership.
    TlocalJukebox* Jukebox() const { return Fjukebox.get(); }

    void SetVideoSupport(bool Value) override;
    void OpenLibrary() override;
    void PlaylistsChanged() override;
    void SetEvents(TcustomJukeboxListEvents* Holder) override;
    // Gives up ownership when the owned jukebox is freed elsewhere, unless this list is being
    // destroyed.
    void SessionFreed(TcustomJukebox* Jukebox) override;
    void LoadSettings(TMemIniFile& Ini, const QString& Section) override;
    void SaveSettings(TMemIniFile& Ini, const QString& Section) override;
    // The own playlist when active, else the activated playlist, else the
    // current list of the playlists collection.
    TaudioTagList* GetActivePlaylist() const;

    // ---- Jukebox operations
    virtual void QueueAddTracks(const TStringList& Tracks, bool Append, bool Copies) = 0;
    // Queues a copy of Track; a null Track does nothing.
    virtual void QueueAdd(const TaudioTagPtr& Track) = 0;
    // Like QueueAdd, then moves the copy to the top within one update.
    virtual void QueueAddAtTop(const TaudioTagPtr& Track) = 0;
    virtual void SuperQueueAdd(const TaudioTagPtr& Track) = 0;
    // Needs a player: queues the track at the top and then moves the player to the next track.
    virtual void PlayNow(const TaudioTagPtr& Track) = 0;
    virtual void SetStackerActive(bool Value) = 0;
    virtual void ActivatePlaylist(const QString& Title) = 0;
    virtual void RemovePlaylist(TaudioTagList* List) = 0;
    // Adds a cloned copy of List; Index -1, an out-of-range index or a sorted stacker appends.
    virtual void LoadStackerCartridge(const TaudioTagList* List, int Index) = 0;
    virtual void RemoveStackerCartridge(TaudioTagList* List) = 0;
    virtual void ClearStacker() = 0;
    virtual void SetStackerRandom(bool Value) = 0;
    virtual void StackerNext() = 0;
    virtual void StackerPrevious() = 0;
    virtual void SetStackerIndex(int Index) = 0;
    virtual void QueueAddList(const TaudioTagList& List) = 0;
    virtual void QueueMoveUp(int Index) = 0;
    virtual void QueueMoveDown(int Index) = 0;
    virtual void QueueDelete(int Index) = 0;
    virtual void QueueClear() = 0;
    // Out-of-range indexes do nothing.
    virtual void QueueMove(int FromIndex, int ToIndex) = 0;
    // Moves the head of the queue to the tail Count times.
    virtual void QueueRotate(int Count) = 0;
    virtual void QueueShuffle() = 0;
    virtual void SetQueueNoDuplicates(bool Value) = 0;
    virtual void SetLoopQueue(bool Value) = 0;
    virtual void SetRandomPlayEnabled(bool Value) = 0;
    virtual void ApplyRandomPlayQuery() = 0;
    virtual bool EditAlarms() = 0;
    virtual void SetRepeatPlay(bool Value) = 0;
    virtual void AddURL(const QString& Name, const QString& URL) = 0;
    virtual void DeleteURL(const QString& Name) = 0;

protected:
    // Owned jukebox; null after failed creation or once released by SessionFreed.
    std::unique_ptr<TlocalJukebox> Fjukebox;
    // Set by the destructor so that SessionFreed leaves Fjukebox alone during teardown.
    bool Fdestroying = false;
};

// Implements every operation on the owned jukebox, the playlists collection and the URL list.
class TlocalJukeboxList : public TcustomlocalJukeboxList {
public:
    explicit TlocalJukeboxList(TComponent* AOwner = nullptr) : TcustomlocalJukeboxList(AOwner) {}

    // Each auto-save setter stores its flag and passes it to the jukebox only if one exists.
    bool AutoSavePlaylist() const { return FautoSavePlaylist; }
    void SetAutoSavePlaylist(bool Value);
    bool AutoSaveQueue() const { return FautoSaveQueue; }
    void SetAutoSaveQueue(bool Value);
    bool AutoSaveStacker() const { return FautoSaveStacker; }
    void SetAutoSaveStacker(bool Value);

    void QueueAddTracks(const TStringList& Tracks, bool Append, bool Copies) override;
    void QueueAdd(const TaudioTagPtr& Track) override;
    void QueueAddAtTop(const TaudioTagPtr& Track) override;
    void SuperQueueAdd(const TaudioTagPtr& Track) override;
    void PlayNow(const TaudioTagPtr& Track) override;
    void SetStackerActive(bool Value) override;
    void ActivatePlaylist(const QString& Title) override;
    void RemovePlaylist(TaudioTagList* List) override;
    void LoadStackerCartridge(const TaudioTagList* List, int Index) override;
    void RemoveStackerCartridge(TaudioTagList* List) override;
    void ClearStacker() override;
    void SetStackerRandom(bool Value) override;
    void StackerNext() override;
    void StackerPrevious() override;
    void SetStackerIndex(int Index) override;
    void QueueAddList(const TaudioTagList& List) override;
    void QueueMoveUp(int Index) override;
    void QueueMoveDown(int Index) override;
    void QueueDelete(int Index) override;
    void QueueClear() override;
    void QueueMove(int FromIndex, int ToIndex) override;
    void QueueRotate(int Count) override;
    void QueueShuffle() override;
    void SetQueueNoDuplicates(bool Value) override;
    void SetLoopQueue(bool Value) override;
    void SetRandomPlayEnabled(bool Value) override;
    void ApplyRandomPlayQuery() override;
    bool EditAlarms() override;
    void SetRepeatPlay(bool Value) override;
    void AddURL(const QString& Name, const QString& URL) override;
    void DeleteURL(const QString& Name) override;

private:
    // Statistics and popularity for a track that really entered the queue.
    void CountQueued(const TaudioTagPtr& Track);

    // All three start false; only their setters pass them to the jukebox.
    bool FautoSavePlaylist = false;
    bool FautoSaveQueue = false;
    bool FautoSaveStacker = false;
};
