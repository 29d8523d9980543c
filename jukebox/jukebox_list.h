#pragma once
// TcustomJukeboxList: the media library of one jukebox. It owns the global
// track list and its groupings, the video, karaoke and video-clip lists, the
// saved playlists, the internet-radio list, the popularity list, the rules,
// the play statistics and the media database, one data folder on disk and
// every library file in it. It decides when each file is read and written,
// rebuilds what depends on a list when the list changes, and reports
// progress and changes through one event holder.
//
// Threads: the list lives on the GUI thread. The one piece of work done
// elsewhere is the background statistics save: RequestStatisticsSave
// captures the data folder on the calling thread and hands the saver a job
// that writes from that copy and from the snapshots the statistics list
// takes under its own lock, so the saver thread reads no member of this
// list. The list's lock (Lock(), Flock) is held only by SaveStatistics for
// the length of one direct save, so that two direct saves never
// interleave; the background save does not take it, and it guards nothing
// else.
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/objects/component.h"
#include "foundation/objects/qz_classes.h"
#include "jukebox/jukebox.h"
#include "library/audio_tag_list.h"
#include "library/library_host.h"

class TMemIniFile;
class TStringList;
class TmyStringList;
class TurlList;
class TdynamicTagInfoList;
class TimagesFilenameList;
class TcustomMediaPlayerEvents;
class TcustomJukeboxList;
class IjukeboxReporter;
class TaudioTagAlbumList;
class TaudioTagArtistList;
class TaudioTagGenreList;
class TaudioTagYearList;
class TtagListRulesCollection;
class TpopularityTagList;
class TjukeboxDB;
class TdbRulesList;
class TstatisticsSaver;

using TurlsChangeEvent = std::function<void(TObject* Sender, TurlList* List)>;

// The library keeps a pointer to it that it clears when it is freed.
class TcustomJukeboxListEvents : public TfreeNotifyComponent {
public:
    explicit TcustomJukeboxListEvents(TComponent* AOwner = nullptr)
        : TfreeNotifyComponent(AOwner) {}
    TNotifyEvent OnGlobalListChange;
    TNotifyEvent OnPlaylistsChange;
    // Not owned; each reads nullptr once its holder is freed.
    TfreeNotifyPointer<TcustomJukeboxEvents> JukeboxEvents;
    TfreeNotifyPointer<TcustomMediaPlayerEvents> PlayerEvents;
    TaudioTagListProcessEvent OnListProcess;
    TaudioTagListProcessStartEvent OnListProcessStart;
    TNotifyEvent OnListProcessFinished;
    TlistPlaylistChangeEvent OnPlaylistListChange;
    TNotifyEvent OnVideoListChange;
    TurlsChangeEvent OnURLsChange;
    TNotifyEvent OnKaraokeListChange;
    TNotifyEvent OnMusicVideoListChange;
};

// Its loader keeps a pointer to it that it clears when the list is freed.
class TcustomJukeboxList : public TfreeNotifyComponent, public IlibraryHost {
public:
    explicit TcustomJukeboxList(TComponent* AOwner = nullptr);
    ~TcustomJukeboxList() override;

    // ---- Virtual operations
    virtual void SetDataFolder(const QString& Folder);
    virtual void SetVideoSupport(bool Value);
    virtual void OpenLibrary();
    virtual void ProcessMediaInfo();
    virtual void PlaylistsChanged();
    // Not owned: forgotten when the holder is freed.
    virtual void SetEvents(TcustomJukeboxListEvents* Holder);
    virtual void SessionFreed(TcustomJukebox* Jukebox) = 0;
    virtual void LoadIndexes();
    virtual bool SaveLists();
    virtual void LoadSettings(TMemIniFile& Ini, const QString& Section);
    virtual void SaveSettings(TMemIniFile& Ini, const QString& Section);

    // ---- Loading
    void LoadLists();
    void LoadCDLists();
    void LoadVideoList();
    void LoadKaraokeList();
    void LoadVideoClipList();
    void LoadPlaylists();
    void LoadURLs();
    void LoadPopularity();
    void LoadRules();
    bool LoadStatistics();
    void LoadSlideShowImages();

    // ---- Saving (each creates the data folder first; false on failure)
    bool SaveGlobalList();
    bool SaveVideoList();
    bool SaveKaraokeList();
    bool SaveVideoClipList();
    bool SavePlaylists();
    bool SaveRules();
    bool SaveStatistics();
    // Has the statistics written in the background (a started track does
    // not wait for them); FlushStatistics waits until that is done.
    void RequestStatisticsSave();
    void FlushStatistics();
    bool SavePopularity();
    bool SaveURLs();

    // ---- Processing
    void ProcessKaraokeList();
    void ProcessVideoClipList();
    void ReprocessYears();
    void RecreateIndexes();
    void CreateDatabase();
    void OpenDatabase();
    void DeleteIndexFiles();
    void BuildFilteredLibrary();
    // The condition of the filter file's section "Filters": for the keys
    // Artist, Title, Album, Comment, GenreString and Filename, each item of
    // the value (a CSV line) as Field='item', or Field like 'item' when it
    // holds "%", joined by " or "; quotes in items doubled.
    static QString BuildFilterCondition(const TMemIniFile& Filters);
    // The library export the media database is built from (jukebox.csv):
    // Global with the export's dummy rows, then Karaoke and VideoClips (when
    // given) under their playlist names. False when the file could not be
    // written.
    static bool ExportLibraryCSV(const QString& FileName, TaudioTagList& Global,
                                 TaudioTagList* Karaoke, TaudioTagList* VideoClips);

    // ---- Filters
    const QString& DBFilterName() const { return FdbFilterName; }
    void SetDBFilterName(const QString& Name);
    const QString& FilterRoot() const { return FfilterRoot; }
    void SetFilterRoot(const QString& Value) { FfilterRoot = Value; }
    void GetFilterNames(TStringList& Strings) const;
    // The folder of the filtered files; the data folder without a filter.
    QString GetFilterFolder() const;

    // ---- Look-ups
    void GetMediaCollections(TStringList& Strings) const;
    bool FindTrackByFilename(const QString& FileName, TaudioTagPtr& Track) const;
    // True when List is one of the saved playlists.
    bool IsPlaylist(const TaudioTagList* List) const;
    // The saved playlist of that title (ignoring case), nullptr when none.
    TaudioTagList* GetPlaylistByTitle(const QString& Title) const;

    // ---- Files
    QString GetDataFolder() const { return FdataFolder; }
    // The data folder plus the name.
    QString DataFile(const QString& Name) const;
    // The filter folder plus the name.
    QString FilterFile(const QString& Name) const;

    // ---- Progress
    void DoListProcessStart(TObject* List, const QString& Message);
    void DoListProcess(TObject* List, int Position, int Maximum);
    void DoListProcessFinished(TObject* List);

    // ---- IlibraryHost
    QString DataFolder() const override { return FdataFolder; }
    bool StatisticsEnabled() const override { return FstatisticsEnabled; }
    TdynamicTagInfoList& Statistics() override { return *FdynamicInfo; }
    TlockObject& Lock() override { return *Flock; }
    TaudioTagList& TagList(TmediaKind Kind) override;
    TStringList* FileIndex(TmediaKind Kind) override;

    // ---- Lists
    TaudioTagList& GlobalList() const { return *FglobalList; }
    TaudioTagList& VideoList() const { return *FvideoList; }
    TaudioTagList& KaraokeList() const { return *FkaraokeList; }
    TaudioTagList& VideoClipList() const { return *FvideoClipList; }
    TmyStringList& AudioFileList() const { return *FaudioFileList; }
    TmyStringList& VideoFileList() const { return *FvideoFileList; }
    TurlList& URLList() const { return *FurlList; }
    TmyStringList& AudioFolders() const { return *FaudioFolders; }
    TmyStringList& VideoFolders() const { return *FvideoFolders; }
    TmyStringList& KaraokeFolders() const { return *FkaraokeFolders; }
    TmyStringList& MusicVideoFolders() const { return *FmusicVideoFolders; }
    TStringList& AudioImportList() const { return *FaudioImportList; }
    TStringList& VideoImportList() const { return *FvideoImportList; }
    TStringList& KaraokeImportList() const { return *FkaraokeImportList; }
    TStringList& MusicVideoImportList() const { return *FmusicVideoImportList; }
    TimagesFilenameList& SlideShowImages() const { return *FslideShowImages; }
    TaudioTagAlbumList& AlbumList() const { return *FalbumList; }
    TaudioTagArtistList& ArtistList() const { return *FartistList; }
    TaudioTagArtistList& TitleList() const { return *FtitleList; }
    TaudioTagGenreList& GenreList() const { return *FgenreList; }
    TaudioTagYearList& YearList() const { return *FyearList; }
    TaudioTagGenreList& VideoGenreList() const { return *FvideoGenreList; }
    TaudioTagArtistList& KaraokeArtistList() const { return *FkaraokeArtistList; }
    TaudioTagArtistList& VideoClipArtistList() const { return *FvideoClipArtistList; }
    TtagListRulesCollection& RulesCollection() const { return *FrulesCollection; }
    TpopularityTagList& PopList() const { return *FpopList; }
    TaudioTagPlaylistList& Playlists() const { return *Fplaylists; }
    TjukeboxDB& Database() const { return *Fdb; }
    TdbRulesList& DBRulesList() const { return *FdbRulesList; }

    // ---- Switches
    bool AutoSaveGlobal() const { return FautoSaveGlobal; }
    void SetAutoSaveGlobal(bool V) { FautoSaveGlobal = V; }
    bool AutoSaveURLs() const { return FautoSaveURLs; }
    void SetAutoSaveURLs(bool V) { FautoSaveURLs = V; }
    bool LoadGenres() const { return FloadGenres; }
    void SetLoadGenres(bool V) { FloadGenres = V; }
    bool LoadYears() const { return FloadYears; }
    void SetLoadYears(bool V) { FloadYears = V; }
    bool LoadCDs() const { return FloadCDs; }
    void SetLoadCDs(bool V) { FloadCDs = V; }
    bool AutoSavePlaylists() const { return FautoSavePlaylists; }
    void SetAutoSavePlaylists(bool V) { FautoSavePlaylists = V; }
    bool AutoSaveVideoList() const { return FautoSaveVideoList; }
    void SetAutoSaveVideoList(bool V) { FautoSaveVideoList = V; }
    bool AutoSaveKaraokeList() const { return FautoSaveKaraokeList; }
    void SetAutoSaveKaraokeList(bool V) { FautoSaveKaraokeList = V; }
    bool AutoSaveMusicVideoList() const { return FautoSaveMusicVideoList; }
    void SetAutoSaveMusicVideoList(bool V) { FautoSaveMusicVideoList = V; }
    bool IsUpdating() const { return FisUpdating; }
    void SetIsUpdating(bool V) { FisUpdating = V; }
    bool LoadArtistsAlbums() const { return FloadArtistsAlbums; }
    void SetLoadArtistsAlbums(bool V) { FloadArtistsAlbums = V; }
    bool EnableIndexes() const { return FenableIndexes; }
    void SetEnableIndexes(bool V) { FenableIndexes = V; }
    bool UseDatabase() const { return FuseDatabase; }
    void SetUseDatabase(bool V) { FuseDatabase = V; }
    void SetStatisticsEnabled(bool V) { FstatisticsEnabled = V; }
    bool GetVideoSupport() const;
    int HistoryLimit() const { return FhistoryLimit; }
    void SetHistoryLimit(int V) { FhistoryLimit = V > 0 ? V : 0; }
    bool SuppressDatabase() const { return FsuppressDatabase; }
    void SetSuppressDatabase(bool V) { FsuppressDatabase = V; }
    bool GlobalListLoading() const { return FglobalLoading; }
    bool IndexesLoaded() const { return FindexesLoaded; }

    TcustomJukeboxListEvents* Events() const { return Fevents; }
    void SetReporter(IjukeboxReporter* Reporter) { Freporter = Reporter; }
    IjukeboxReporter& Reporter() const;

protected:
    void PlaylistListChanged(TaudioTagList* List);
    void URLsChanged(TurlList* List);
    bool LoadTagListFile(TaudioTagList& List, const QString& FileName, bool Append);
    bool SaveTagListFile(const TaudioTagList& List, const QString& FileName);
    void BindProgress(TaudioTagList& List);
    void Guard(const QString& Field, const std::function<void()>& Step);
    void ShowException(const std::exception& E);

    TfreeNotifyPointer<TcustomJukeboxListEvents> Fevents;
    // Not owned: whoever sets it keeps it alive while it is set.
    IjukeboxReporter* Freporter = nullptr;
    bool FplaylistsLoading = false;

private:
    void RebuildFileIndex(TaudioTagList& List, TStringList& Index);
    bool LoadIndexFiles();
    void RebuildArtists(TaudioTagList& List, TaudioTagArtistList& Artists);
    void SaveIndexFiles();

    QString FdataFolder;
    std::unique_ptr<TmyStringList> FaudioFileList;
    std::unique_ptr<TmyStringList> FvideoFileList;
    std::unique_ptr<TaudioTagAlbumList> FalbumList;
    std::unique_ptr<TaudioTagArtistList> FartistList;
    std::unique_ptr<TaudioTagArtistList> FtitleList;
    std::unique_ptr<TaudioTagList> FglobalList;
    std::unique_ptr<TaudioTagPlaylistList> Fplaylists;
    std::unique_ptr<TaudioTagList> FvideoList;
    std::unique_ptr<TmyStringList> FaudioFolders;
    std::unique_ptr<TmyStringList> FvideoFolders;
    std::unique_ptr<TmyStringList> FkaraokeFolders;
    std::unique_ptr<TmyStringList> FmusicVideoFolders;
    bool FglobalLoading = false;
    bool FvideoLoading = false;
    bool FurlsLoading = false;
    bool FkaraokeLoading = false;
    bool FvideoClipLoading = false;
    bool FindexesLoaded = false;
    bool FautoSaveGlobal = false;
    bool FautoSaveURLs = false;
    bool FloadGenres = false;
    bool FloadYears = false;
    bool FloadCDs = false;
    bool FautoSavePlaylists = false;
    bool FautoSaveVideoList = false;
    bool FautoSaveKaraokeList = false;
    bool FautoSaveMusicVideoList = false;
    bool FisUpdating = false;
    std::unique_ptr<TaudioTagGenreList> FgenreList;
    std::unique_ptr<TaudioTagYearList> FyearList;
    std::unique_ptr<TurlList> FurlList;
    std::unique_ptr<TpopularityTagList> FpopList;
    bool FloadArtistsAlbums = true;
    std::unique_ptr<TaudioTagGenreList> FvideoGenreList;
    std::unique_ptr<TtagListRulesCollection> FrulesCollection;
    std::unique_ptr<TStringList> FaudioImportList;
    std::unique_ptr<TStringList> FvideoImportList;
    std::unique_ptr<TimagesFilenameList> FslideShowImages;
    bool FenableIndexes = false;
    int FhistoryLimit = 0;
    bool FuseDatabase = false;
    std::unique_ptr<TdynamicTagInfoList> FdynamicInfo;
    QString FdbFilterName;
    QString FfilterRoot;
    // Read by the statistics saver's thread too.
    std::atomic<bool> FstatisticsEnabled{true};
    std::unique_ptr<TaudioTagArtistList> FkaraokeArtistList;
    std::unique_ptr<TaudioTagArtistList> FvideoClipArtistList;
    std::unique_ptr<TmyStringList> FkaraokeFileIndex;
    std::unique_ptr<TaudioTagList> FkaraokeList;
    std::unique_ptr<TmyStringList> FvideoClipFileIndex;
    std::unique_ptr<TaudioTagList> FvideoClipList;
    std::unique_ptr<TStringList> FkaraokeImportList;
    std::unique_ptr<TStringList> FmusicVideoImportList;
    bool FsuppressDatabase = false;
    std::unique_ptr<TjukeboxDB> Fdb;
    std::unique_ptr<TdbRulesList> FdbRulesList;
    std::unique_ptr<TlockObject> Flock;
    // Runs statistics saves on a thread of its own. A save touches only the
    // statistics list and a copy of the data folder, never this object,
    // whose derived parts may already be torn down while a save runs (the
    // saver stops in this class's destructor).
    std::unique_ptr<TstatisticsSaver> FstatisticsSaver;
};
