#pragma once
// TcustomJukebox: the playing side of one jukebox. It keeps the super queue,
// the queue, its own playlist, the stacker, the random-play pool and the
// history, answers which track comes next through a fixed order of sources
// and does the bookkeeping once a track really starts. TlocalJukebox is the
// concrete class; its library (TcustomlocalJukeboxList) owns exactly one.
//
// Tracks are shared: the next track and the current track are held, so a
// list that drops them never leaves the jukebox with a dangling track.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/objects/component.h"
#include "foundation/objects/qz_classes.h"
#include "library/audio_tag.h"
#include "library/audio_tag_list_list.h"
#include "library/library_host.h"
#include "playback/free_notify_component.h"

class TMemIniFile;
class TStringList;
class TmyStringList;
class TaudioTagList;
class TcustomMediaPlayer;
class TcustomMediaPlayerEvents;
class TcustomlocalJukeboxList;
class TdynamicRandomRules;
class TratingWeightsList;
class IjukeboxReporter;
class TtagListRules;
class TaudioTagHistoryList;
class TdbRules;

// Where the next or current track comes from.
enum TjukeboxSource : uint8_t {
    jsNone = 0,
    jsRandomPool = 1,
    jsQueue = 2,
    jsOwnPlaylist = 3,
    jsActivePlaylist = 4,
    jsStacker = 5,
    jsSuperQueue = 7,
};

// Jukebox and library keep pointers to it that it clears when it is freed.
class TcustomJukeboxEvents : public TfreeNotifyComponent {
public:
    explicit TcustomJukeboxEvents(TComponent* AOwner = nullptr) : TfreeNotifyComponent(AOwner) {}
    TNotifyEvent OnQueueChange;
    TNotifyEvent OnPlaylistChange;
    TNotifyEvent OnStackerChange;
    TNotifyEvent OnCustomGlobalChange;
    TlistPlaylistChangeEvent OnStackerListChange;
    TlistPlaylistChangeEvent OnActivePreloadedListChanged;
    TNotifyEvent OnOffAlarm;
    TNotifyEvent OnOnAlarm;
};

inline const QString kStartCartridge = QStringLiteral("::::START::::");

class TcustomJukebox : public TObject, public IjukeboxHost {
public:
    TcustomJukebox();
    ~TcustomJukebox() override;

    // ---- Virtual operations
    virtual void SetLoopQueue(bool Value) { FLoopQueue = Value; }
    // The library's data folder; without a library the program's folder.
    virtual QString GetDataFolder() const;
    // The jukebox owns the player from now on and frees the old one; the
    // player reports to the player events holder.
    virtual void SetPlayer(std::unique_ptr<TcustomMediaPlayer> Player);
    // Not owned: forgotten when the holder is freed.
    virtual void SetPlayerEvents(TcustomMediaPlayerEvents* Events);
    // Takes the track off the head of its source and records it as played;
    // a track the player reports failed (CurrentTrackFailed) is only taken
    // off its source.
    virtual void TrackStarted(const TaudioTagPtr& Track);
    virtual void LoadAll();
    virtual bool LoadStacker();
    virtual bool LoadQueue();
    virtual bool LoadPlaylist();
    virtual bool SaveAll();
    virtual bool SaveStacker();
    virtual bool SaveQueue();
    virtual bool SavePlaylist();
    virtual void SaveSettings(TMemIniFile& Ini, const QString& Section);
    virtual void LoadSettings(TMemIniFile& Ini, const QString& Section);
    virtual void SessionHook() = 0;

    // ---- Next track
    // The next track or nullptr; records the next source code and cartridge.
    TaudioTagPtr GetNextTrack();
    TaudioTagPtr NextTrack() const { return FnextTrack; }
    TaudioTagPtr CurrentTrack() const { return FcurrentTrack; }
    TjukeboxSource NextSource() const { return FnextSource; }
    TjukeboxSource CurrentSource() const { return FcurrentSource; }
    const QString& NextCartridgeName() const { return FnextCartridgeName; }
    const QString& CurrentCartridgeName() const { return FcurrentCartridgeName; }

    // ---- Random play
    void BuildRandomPlayPool();
    void RefreshUpNext();
    void RemoveUpNext(int Index);
    void SetRandomPlayEnabled(bool Value);
    bool IsRandomPlayActive() const;
    void SetRandomPlaySource(const QString& Name);
    // The source, or the library's global list when none is set.
    TaudioTagList* GetRandomPlaySource() const;
    const QString& RandomPlayURL() const { return FrandomPlayURL; }
    void SetRandomPlayURL(const QString& URL);
    int RandomUpNextCount() const { return FrandomUpNextCount; }
    void SetRandomUpNextCount(int Value);
    bool UseDBQueryRule() const { return FuseDBQueryRule; }
    void SetUseDBQueryRule(bool Value) { FuseDBQueryRule = Value; }
    // The name held by the database rule set.
    QString DBQueryRule() const;
    void SetDBQueryRule(const QString& Value);
    TdbRules& DBRules() const { return *FdbRules; }
    // With a library that uses its database: its rule set of that name.
    void SelectDBQueryRule(const QString& Name);
    // SelectDBQueryRule of the stored name; rebuilds the pool when named.
    void ApplyDBQueryRule();

    bool RepeatPlay() const { return FrepeatPlay; }
    void SetRepeatPlay(bool Value);
    bool LoopQueue() const { return FLoopQueue; }

    // ---- Playlists
    void ActivatePlaylist(TaudioTagList* List);
    void ActivatePlaylistByName(const QString& Title);
    void ReactivatePlaylist();
    // The playlist named by the settings, once the playlists are loaded.
    void ActivatePendingPlaylist();
    // nullptr once the activated playlist has been freed.
    TaudioTagList* ActivatedPlaylist() const;

    // ---- Files
    QString GetQueueFileName() const;
    QString GetPlaylistFileName() const;
    QString GetStackerFileName() const;
    QString GetHistoryFileName() const;
    TDateTime GetQueueFileTime() const;
    const QString& FilePrefix() const { return FfilePrefix; }
    void SetFilePrefix(const QString& Value) { FfilePrefix = Value; }

    // ---- Wiring
    void SetLibrary(TcustomlocalJukeboxList* Library);
    TcustomlocalJukeboxList* GetLibrary() const { return Flibrary; }
    // Not owned: forgotten when the holder is freed.
    void SetEvents(TcustomJukeboxEvents* Events) { Fevents = Events; }
    TcustomJukeboxEvents* Events() const { return Fevents; }
    TcustomMediaPlayer* Player() const { return Fplayer.get(); }
    TcustomMediaPlayerEvents* PlayerEvents() const { return FplayerEvents; }
    void SetReporter(IjukeboxReporter* Reporter) { Freporter = Reporter; }
    IjukeboxReporter& Reporter() const;

    // ---- Lists
    TaudioTagList& Queue() const { return *Fqueue; }
    TaudioTagList& SuperQueue() const { return *FsuperQueue; }
    TaudioTagList& Playlist() const { return *Fplaylist; }
    TaudioTagList& CustomGlobal() const { return *FcustomGlobal; }
    TaudioTagList& UpNext() const { return *FupNext; }
    TaudioTagHistoryList& HistoryList() const { return *FhistoryList; }
    TaudioTagList& StackerList() const { return *FstackerList; }
    TtagListRules& Rules() const { return *Frules; }
    TaudioTagStacker& Stacker() const { return *Fstacker; }
    // Empty while the stacker is inactive; "Empty" without tracks; else the
    // current cartridge's name, or "Inactive" when it has none.
    QString GetStackerStatusText() const;
    bool StackerLoading() const { return FstackerLoading; }

    // ---- Switches
    bool AutoSavePlaylist() const { return FautoSavePlaylist; }
    void SetAutoSavePlaylist(bool Value) { FautoSavePlaylist = Value; }
    bool AutoSaveQueue() const { return FautoSaveQueue; }
    void SetAutoSaveQueue(bool Value) { FautoSaveQueue = Value; }
    bool AutoSaveStacker() const { return FautoSaveStacker; }
    void SetAutoSaveStacker(bool Value) { FautoSaveStacker = Value; }
    bool HistoryFileEnabled() const { return FhistoryFile; }
    void SetHistoryFileEnabled(bool Value) { FhistoryFile = Value; }
    int QueueSaveInterval() const { return FqueueSaveInterval; }
    // Below 1 stores 1.
    void SetQueueSaveInterval(int Value) { FqueueSaveInterval = Value > 0 ? Value : 1; }
    TDateTime QueueTimeStamp() const { return FqueueTimeStamp; }
    bool QueueLoading() const { return FqueueLoading; }

    // ---- IjukeboxHost
    IlibraryHost& Library() override;
    TratingWeightsList& RatingWeights() override { return *FratingWeights; }
    TdynamicRandomRules& RandomRules() override { return *FdynamicRules; }

    // Tells the player that the next track may have changed.
    void TellPlayer();

protected:
    void QueueChanged();
    void SuperQueueChanged();
    void OwnPlaylistChanged();
    void RebuildStackerList();
    void StackerChanged();
    void StackerListChanged(TaudioTagList* List);
    bool LoadTagList(TaudioTagList& List, const QString& FileName, bool& LoadingFlag);
    bool SaveTagList(const TaudioTagList& List, const QString& FileName);
    QString DataFileName(const QString& Name) const;

    // The library that owns this jukebox (and frees it before itself).
    TcustomlocalJukeboxList* Flibrary = nullptr;
    TfreeNotifyPointer<TcustomJukeboxEvents> Fevents;
    TfreeNotifyPointer<TcustomMediaPlayerEvents> FplayerEvents;
    // Not owned: whoever sets it keeps it alive while it is set.
    IjukeboxReporter* Freporter = nullptr;

private:
    std::unique_ptr<TaudioTagList> Fqueue;
    std::unique_ptr<TaudioTagList> FsuperQueue;
    std::unique_ptr<TaudioTagList> Fplaylist;
    std::unique_ptr<TaudioTagStacker> Fstacker;
    std::unique_ptr<TaudioTagList> FcustomGlobal;
    std::unique_ptr<TaudioTagList> FupNext;
    std::unique_ptr<TaudioTagHistoryList> FhistoryList;
    std::unique_ptr<TaudioTagList> FstackerList;
    std::unique_ptr<TmyStringList> FsortedNames;
    std::unique_ptr<TdynamicRandomRules> FdynamicRules;
    std::unique_ptr<TratingWeightsList> FratingWeights;
    std::unique_ptr<TcustomMediaPlayer> Fplayer;
    std::unique_ptr<TtagListRules> Frules;
    std::unique_ptr<TdbRules> FdbRules;

    TaudioTagPtr FnextTrack;
    TaudioTagPtr FcurrentTrack;
    // A playlist of the library, which may free it at any time: read only
    // through ActivatedPlaylist, which checks its life token.
    TaudioTagList* FactivatedPlaylist = nullptr;
    std::weak_ptr<const void> FactivatedPlaylistLife;
    // One of the library's media lists, which live as long as the library.
    TaudioTagList* FrandomPlaySource = nullptr;

    bool FautoSavePlaylist = false;
    bool FautoSaveQueue = false;
    bool FautoSaveStacker = false;
    bool FplaylistLoading = false;
    bool FstackerLoading = false;
    bool FqueueLoading = false;
    bool FhistoryFile = true;
    bool FLoopQueue = false;
    bool FrepeatPlay = false;
    bool FuseDBQueryRule = false;
    QString FpendingPlaylist;
    QString FfilePrefix;
    TDateTime FqueueTimeStamp = 0;
    int FrandomUpNextCount = 2;
    QString FrandomPlayURL;
    int FqueueSaveInterval = 1;
    int FqueueChangeCounter = 0;
    TjukeboxSource FnextSource = jsNone;
    TjukeboxSource FcurrentSource = jsNone;
    QString FnextCartridgeName;
    QString FcurrentCartridgeName = kStartCartridge;
};

class TlocalJukebox : public TcustomJukebox {
public:
    void SessionHook() override {}
};
