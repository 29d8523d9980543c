/*
 * Holds the whole media library: the music list and the video, karaoke and video clip lists, the
 * artist, album, title, genre and year groupings built from them, sorted file-name indexes,
 * playlists, radio URLs, popularity, rule sets and an optional database. Lists are read from data
 * files in the data folder, or in the current filter's folder for the music list and playlists. A
 * list's change handler (OpenLibrary, ProcessMediaInfo and the others) rebuilds its groupings and
 * index, may save it and rebuild the database, and then raises an event. The loading flags stop a
 * list from being saved back while it is being read. Statistics are loaded and saved through
 * TstatisticsHost, and their saves are batched by the saver.
 */
#include "jukebox/jukebox_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "foundation/formats/filename_list.h"
#include "foundation/formats/ini_files.h"
#include "foundation/runtime/log.h"
#include "foundation/database/sqlite_database.h"
#include "foundation/formats/my_csv.h"
#include "foundation/lists/string_objects.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/services/utils.h"
#include "jukebox/db_rules.h"
#include "jukebox/jukebox_reporter.h"
#include "jukebox/list_files.h"
#include "jukebox/media_database.h"
#include "jukebox/statistics_saver.h"
#include "jukebox/url_list.h"
#include "library/audio_tag_file_list.h"
#include "library/audio_tag_list.h"
#include "library/dynamic_tag_info.h"
#include "library/tagger_lists_groupings.h"
#include "library/tagger_lists_rules.h"
#include "library/tagger_loader.h"

namespace {

// Sorted with dupIgnore, so Find runs a binary search and a file name appears at most once; each
// entry's object is the tag it came from.
std::unique_ptr<TmyStringList> MakeFileIndex() {
    auto l = std::make_unique<TmyStringList>();
    // File names that differ only in case are different files here.
    l->SetCaseSensitive(true);
    l->SetSorted(true);
    l->SetDuplicates(dupIgnore);
    return l;
}

// The list owns its tags. The title is also stored as the internal title, which
// GetMediaCollections shows.
std::unique_ptr<TaudioTagList> MakeMediaList(const QString& Title, uint32_t Level) {
    auto l = std::make_unique<TaudioTagList>();
    l->SetOwnsObjects(true);
    l->SetTitle(Title);
    l->SetInternalTitle(Title);
    l->SetMediaSupportLevel(Level);
    return l;
}

// LoadIndexFiles uses the indexes only when all five of these files exist in the filter folder, so
// DeleteIndexFiles removing them forces a rebuild.
constexpr const char* kIndexFiles[] = {"albums.idx", "artists.idx", "titles.idx", "genres.idx",
                                       "years.idx"};

}  // namespace

// Adapter that hands the library to the statistics functions as an IlibraryHost. Each call is
// qualified with TcustomJukeboxList::, so it runs this class's own version and never an override
// from a subclass.
class TcustomJukeboxList::TstatisticsHost final : public IlibraryHost {
public:
    explicit TstatisticsHost(TcustomJukeboxList& List) : FList(List) {}
    QString DataFolder() const override { return FList.TcustomJukeboxList::DataFolder(); }
    bool StatisticsEnabled() const override { return FList.TcustomJukeboxList::StatisticsEnabled(); }
    TdynamicTagInfoList& Statistics() override { return FList.TcustomJukeboxList::Statistics(); }
    TlockObject& Lock() override { return FList.TcustomJukeboxList::Lock(); }
    TaudioTagList& TagList(TmediaKind Kind) override { return FList.TcustomJukeboxList::TagList(Kind); }
    TStringList* FileIndex(TmediaKind Kind) override { return FList.TcustomJukeboxList::FileIndex(Kind); }

private:
    TcustomJukeboxList& FList;
};

// Each member is created inside Guard. A failing step is reported and construction goes on, which
// leaves that member null; this is why the wiring below and several methods check for null first.
// The lock, the statistics host and the saver are created last and without Guard, because the
// saver's callback reaches the library through the host.
TcustomJukeboxList::TcustomJukeboxList(TComponent* AOwner) : TComponent(AOwner) {
    Guard("FaudioFolders", [&] { FaudioFolders = std::make_unique<TmyStringList>(); });
    Guard("FvideoFolders", [&] {
        FvideoFolders = std::make_unique<TmyStringList>();
        FkaraokeFolders = std::make_unique<TmyStringList>();
        FmusicVideoFolders = std::make_unique<TmyStringList>();
    });
    Guard("FalbumList", [&] { FalbumList = std::make_unique<TaudioTagAlbumList>(); });
    Guard("FartistList", [&] { FartistList = std::make_unique<TaudioTagArtistList>(); });
    Guard("FtitleList", [&] {
        FtitleList = std::make_unique<TaudioTagArtistList>();
        FtitleList->SetIsAlphaList(true);
    });
    // The music list is the one every grouping, the audio file index, the playlists and the
    // database look up.
    Guard("FglobalList", [&] { FglobalList = MakeMediaList("Music", 1); });
    Guard("Fplaylists", [&] {
        Fplaylists = std::make_unique<TaudioTagPlaylistList>();
        Fplaylists->SetOwnsObjects(true);
        Fplaylists->SetListsOwnObjects(true);
        Fplaylists->SetActive(true);
    });
    Guard("FvideoList", [&] {
        FvideoList = MakeMediaList("Videos", 2);
        FvideoList->SetNoChangeOnSort(true);
    });
    Guard("FgenreList", [&] { FgenreList = std::make_unique<TaudioTagGenreList>(); });
    Guard("FvideoGenreList", [&] {
        FvideoGenreList = std::make_unique<TaudioTagGenreList>();
        FvideoGenreList->SetUseArtists(false);
        FvideoGenreList->SetUseAlbums(false);
    });
    Guard("FyearList", [&] { FyearList = std::make_unique<TaudioTagYearList>(); });
    Guard("FaudioFileList", [&] { FaudioFileList = MakeFileIndex(); });
    Guard("FvideoFileList", [&] { FvideoFileList = MakeFileIndex(); });
    Guard("FurlList", [&] {
        FurlList = std::make_unique<TurlList>();
        FurlList->SetOnChange([this](TurlList* L) { URLsChanged(L); });
    });
    Guard("FpopList", [&] {
        FpopList = std::make_unique<TpopularityTagList>();
        FpopList->Files().SetCaseSensitive(true);
    });
    FloadGenres = true;
    FloadYears = true;
    Guard("FrulesCollection",
          [&] { FrulesCollection = std::make_unique<TtagListRulesCollection>(); });
    Guard("FvideoImportList", [&] { FvideoImportList = std::make_unique<TStringList>(); });
    Guard("FaudioImportList", [&] { FaudioImportList = std::make_unique<TStringList>(); });
    Guard("Video and Karaoke Lists", [&] {
        FkaraokeList = MakeMediaList("Karaoke", 0xFFFFFFFFu);
        FvideoClipList = MakeMediaList("Video Clips", 2);
        // Their change handlers sort them; a sort must not run them again.
        FkaraokeList->SetNoChangeOnSort(true);
        FvideoClipList->SetNoChangeOnSort(true);
        FkaraokeImportList = std::make_unique<TStringList>();
        FmusicVideoImportList = std::make_unique<TStringList>();
        FvideoClipFileIndex = MakeFileIndex();
        FkaraokeFileIndex = MakeFileIndex();
        FkaraokeArtistList = std::make_unique<TaudioTagArtistList>();
        FvideoClipArtistList = std::make_unique<TaudioTagArtistList>();
    });
    Guard("Fdb", [&] {
        Fdb = std::make_unique<TjukeboxDB>();
        // The database resolves file names through the audio file index, which OpenLibrary
        // rebuilds.
        Fdb->SetFileLookup(FaudioFileList.get());
    });
    Guard("FdbRulesList", [&] { FdbRulesList = std::make_unique<TdbRulesList>(); });
    Guard("Dynamic Info", [&] { FdynamicInfo = std::make_unique<TdynamicTagInfoList>(); });
    Guard("Image File List", [&] { FslideShowImages = std::make_unique<TimagesFilenameList>(); });
    Flock = std::make_unique<TlockObject>();
    FstatisticsHost = std::make_unique<TstatisticsHost>(*this);
    // The saver holds only the host pointer and calls SaveLibraryStatistics when a requested save
    // runs, so repeated requests become fewer writes.
    FstatisticsSaver = std::make_unique<TstatisticsSaver>(
        [host = FstatisticsHost.get()] { SaveLibraryStatistics(*host); });

    // Progress from all four media lists is sent to the same DoListProcess handlers and from there
    // to the events holder.
    for (TaudioTagList* l :
         {FglobalList.get(), FvideoList.get(), FkaraokeList.get(), FvideoClipList.get()})
        if (l) BindProgress(*l);
    // From here on any change to the music list runs OpenLibrary, which rebuilds the groupings,
    // the file index and possibly the database.
    if (FglobalList) FglobalList->SetOnChange([this](TObject*) { OpenLibrary(); });
    if (FvideoList) FvideoList->SetOnChange([this](TObject*) { ProcessMediaInfo(); });
    if (FkaraokeList) FkaraokeList->SetOnChange([this](TObject*) { ProcessKaraokeList(); });
    if (FvideoClipList) FvideoClipList->SetOnChange([this](TObject*) { ProcessVideoClipList(); });
    if (FdynamicInfo) {
        FdynamicInfo->SetTagLookup(FaudioFileList.get());
        // The CSV mirror is written with the statistics file by the saver.
        FdynamicInfo->SetAutoExportRunner([this] { RequestStatisticsSave(); });
    }
    if (Fplaylists) {
        Fplaylists->SetFileLookup(FaudioFileList.get());
        Fplaylists->SetOnChange([this](TObject*) { PlaylistsChanged(); });
        Fplaylists->SetOnPlaylistChange(
            [this](TObject*, TaudioTagList* L) { PlaylistListChanged(L); });
    }
}

// Callbacks are cleared first, so nothing that runs while the members are being destroyed calls
// back into this half-destroyed object. The saver and the database are released explicitly while
// the host and lists they reach still exist.
TcustomJukeboxList::~TcustomJukeboxList() {
    if (FdynamicInfo) FdynamicInfo->SetAutoExportRunner(nullptr);
    FstatisticsSaver.reset();
    Fdb.reset();
    for (TaudioTagList* l :
         {FglobalList.get(), FvideoList.get(), FkaraokeList.get(), FvideoClipList.get()}) {
        if (!l) continue;
        l->SetOnChange(nullptr);
        l->SetOnListProcess(nullptr);
        l->SetOnListProcessStart(nullptr);
        l->SetOnListProcessFinished(nullptr);
    }
    if (FurlList) FurlList->SetOnChange(nullptr);
    if (Fplaylists) {
        Fplaylists->SetOnChange(nullptr);
        Fplaylists->SetOnPlaylistChange(nullptr);
    }
    if (FdynamicInfo) FdynamicInfo->SetTagLookup(nullptr);
}

// Exceptions other than std::exception are not caught here and still end construction.
void TcustomJukeboxList::Guard(const QString& Field, const std::function<void()>& Step) {
    try {
        Step();
    } catch (const std::exception& e) {
        Reporter().ReportApplicationError("Error Creating " + Field, e.what());
    }
}

// Falls back to the program-wide reporter when none is set, so callers never need to check for
// null.
IjukeboxReporter& TcustomJukeboxList::Reporter() const {
    return Freporter ? *Freporter : DefaultJukeboxReporter();
}

void TcustomJukeboxList::ShowException(const std::exception& E) {
    Reporter().ReportMessage(QString("Exception: ") + E.what());
}

// The per-item track in the progress callback is dropped; the events holder always receives
// nullptr for it.
void TcustomJukeboxList::BindProgress(TaudioTagList& List) {
    List.SetOnListProcessStart(
        [this](TObject* Sender, const QString& Text) { DoListProcessStart(Sender, Text); });
    List.SetOnListProcess([this](TObject* Sender, int Index, int Count, const TaudioTagPtr&) {
        DoListProcess(Sender, Index, Count);
    });
    List.SetOnListProcessFinished([this](TObject* Sender) { DoListProcessFinished(Sender); });
}

// ---- Progress

void TcustomJukeboxList::DoListProcessStart(TObject* List, const QString& Message) {
    if (Fevents && Fevents->OnListProcessStart) Fevents->OnListProcessStart(List, Message);
}

// Every progress step goes through here. RebuildArtists and ProcessMediaInfo call it once per
// item, while OpenLibrary and ReprocessYears call it every tenth item.
void TcustomJukeboxList::DoListProcess(TObject* List, int Position, int Maximum) {
    if (Fevents && Fevents->OnListProcess) Fevents->OnListProcess(List, Position, Maximum, nullptr);
}

void TcustomJukeboxList::DoListProcessFinished(TObject* List) {
    if (Fevents && Fevents->OnListProcessFinished) Fevents->OnListProcessFinished(List);
}

// ---- Folders and files

void TcustomJukeboxList::SetDataFolder(const QString& Folder) {
    // A pending save belongs to the old folder and reads its name.
    FlushStatistics();
    // Statistics are then pointed at the new folder, so later loads and saves use its files.
    FdataFolder = Folder;
    if (FdynamicInfo) PointStatisticsAtLibrary(*this);
}

// DataFile and FilterFile both build their path by plain joining onto a normalised folder path,
// with no separator added here.
QString TcustomJukeboxList::DataFile(const QString& Name) const {
    return NormalizeFolderPath(FdataFolder) + Name;
}

// The filter folder is used only when a filter name is set and its folder exists. For example,
// root "F" with name "rock" gives the normalised "F/rock/" if that is a folder; otherwise, or with
// no name, it gives the data folder.
QString TcustomJukeboxList::GetFilterFolder() const {
    if (!FdbFilterName.isEmpty()) {
        const QString folder = NormalizeFolderPath(FfilterRoot + "/" + FdbFilterName + "/");
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    }
    return NormalizeFolderPath(FdataFolder);
}

QString TcustomJukeboxList::FilterFile(const QString& Name) const {
    return GetFilterFolder() + Name;
}

// With Append true the file's tracks are added to what the list holds, which is how LoadCDLists
// adds disc lists to the library. A read that throws is logged and returns false.
bool TcustomJukeboxList::LoadTagListFile(TaudioTagList& List, const QString& FileName,
                                         bool Append) {
    try {
        return JbLoadTagList(List, FileName, Append);
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot read %1: %2").arg(FileName, e.what()));
        return false;
    }
}

// Creates the target folder first; if that fails nothing is written and the result is false.
bool TcustomJukeboxList::SaveTagListFile(const TaudioTagList& List, const QString& FileName) {
    if (!ForceFolder(QFileInfo(FileName).absolutePath())) return false;
    return JbSaveTagList(const_cast<TaudioTagList&>(List), FileName);
}

// ---- Switches

bool TcustomJukeboxList::GetVideoSupport() const {
    // Video support is bit 2 of the music list's media support level. Level 1 means no video, and
    // level 3 means video is supported.
    return FglobalList && (FglobalList->MediaSupportLevel() & 2u);
}

// Sets or clears only bit 2 (1 becomes 3, 3 becomes 1) and gives the same level to the tagger
// loader, so new files are read under the same rule.
void TcustomJukeboxList::SetVideoSupport(bool Value) {
    if (!FglobalList) return;
    uint32_t level = FglobalList->MediaSupportLevel();
    level = Value ? (level | 2u) : (level & ~2u);
    FglobalList->SetMediaSupportLevel(level);
    TaggerLoader().SetMediaSupportLevel(level);
}

void TcustomJukeboxList::SetEvents(TcustomJukeboxListEvents* Holder) {
    Fevents = Holder;
}

// ---- Host interface

TaudioTagList& TcustomJukeboxList::TagList(TmediaKind Kind) {
    // Each media kind maps to a list, and FileIndex maps the same kind to that list's index. Any
    // other kind falls back to the music list and the audio index.
    switch (Kind) {
        case mkVideo:
            return *FvideoList;
        case mkKaraoke:
            return *FkaraokeList;
        case mkMusicVideo:
            return *FvideoClipList;
        default:
            return *FglobalList;
    }
}

TStringList* TcustomJukeboxList::FileIndex(TmediaKind Kind) {
    switch (Kind) {
        case mkVideo:
            return FvideoFileList.get();
        case mkKaraoke:
            return FkaraokeFileIndex.get();
        case mkMusicVideo:
            return FvideoClipFileIndex.get();
        default:
            return FaudioFileList.get();
    }
}

// ---- Loading

void TcustomJukeboxList::LoadIndexes() {
    // Statistics are loaded before the lists, so OpenLibrary's relink finds them. Popularity is
    // loaded last.
    LoadStatistics();
    LoadLists();
    LoadPopularity();
}

// LoadIndexFiles sets FindexesLoaded inside the update. Both flags are cleared only after
// EndUpdate, so change handling run from there still sees them. OpenLibrary then neither saves the
// list it just read nor rebuilds the groupings the index files filled.
void TcustomJukeboxList::LoadLists() {
    FglobalLoading = true;
    FglobalList->BeginUpdate();
    try {
        // The music list comes from the filter folder when a filter is active; DataFile would
        // always read the whole library.
        LoadTagListFile(*FglobalList, FilterFile("jukebox.dat"), false);
        if (FloadCDs) LoadCDLists();
        if (FenableIndexes) FindexesLoaded = LoadIndexFiles();
    } catch (const std::exception& e) {
        LogMessage(QString("Loading the library: %1").arg(e.what()));
    }
    FglobalList->EndUpdate();
    FglobalLoading = false;
    FindexesLoaded = false;
}

void TcustomJukeboxList::LoadCDLists() {
    TStringList drives;
    // Each mounted disc may have its own list, named by its volume serial and appended to the
    // music list.
    GetCDDrives(&drives);
    for (int i = 0; i < drives.Count(); ++i) {
        const QString root = drives.Strings(i);
        if (!QFileInfo(root).isDir()) continue;
        // A disc without a file-system UUID has no list.
        const QString serial = GetVolumeSerialNumber(root);
        if (serial.isEmpty()) continue;
        const QString file = DataFile(serial + ".dat");
        if (SafeFileExists(file)) LoadTagListFile(*FglobalList, file, true);
    }
}

void TcustomJukeboxList::LoadVideoList() {
    FvideoLoading = true;
    LoadTagListFile(*FvideoList, DataFile("vidlist.dat"), false);
    FvideoLoading = false;
}

void TcustomJukeboxList::LoadKaraokeList() {
    FkaraokeLoading = true;
    LoadTagListFile(*FkaraokeList, DataFile("karaoke.dat"), false);
    FkaraokeLoading = false;
}

void TcustomJukeboxList::LoadVideoClipList() {
    FvideoClipLoading = true;
    LoadTagListFile(*FvideoClipList, DataFile("musicvids.dat"), false);
    FvideoClipLoading = false;
}

void TcustomJukeboxList::LoadPlaylists() {
    const QString file = FilterFile("playlists.dat");
    // A missing file leaves the playlists as they are. The loading flag stops PlaylistsChanged
    // from saving them back while they are read.
    if (!SafeFileExists(file)) return;
    FplaylistsLoading = true;
    try {
        Fplaylists->LoadFromFile(file, false);
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot read %1: %2").arg(file, e.what()));
    }
    FplaylistsLoading = false;
}

void TcustomJukeboxList::LoadURLs() {
    FurlsLoading = true;
    FurlList->LoadFromFile(DataFile("internetradio.dat"));
    FurlsLoading = false;
}

void TcustomJukeboxList::LoadPopularity() {
    const QString file = DataFile("poplist.dat");
    if (!SafeFileExists(file)) return;
    TaudioTagList read;
    LoadTagListFile(read, file, false);
    // Filed as stored: counting them again would raise every count at each
    // start-up.
    for (const TaudioTagPtr& t : read.Items()) FpopList->TaudioTagFileList::AddTag(t);
}

void TcustomJukeboxList::LoadRules() {
    // Both rule files are optional; each one that exists is loaded on its own.
    const QString file = DataFile(kRulesFileName);
    if (SafeFileExists(file)) FrulesCollection->LoadFromFile(file);
    const QString dbFile = DataFile("dbrules.dat");
    if (SafeFileExists(dbFile)) FdbRulesList->LoadFromFile(dbFile);
}

bool TcustomJukeboxList::LoadStatistics() {
    // Disabled statistics, or a statistics list that failed to be created, count as success.
    if (!FstatisticsEnabled || !FdynamicInfo) return true;
    return LoadLibraryStatistics(*this);
}

void TcustomJukeboxList::LoadSlideShowImages() {
    const QString file = NormalizeFolderPath(FdataFolder) + "ssimages.dat";
    if (FslideShowImages && SafeFileExists(file)) FslideShowImages->LoadFromFile(file);
}

// ---- Saving

bool TcustomJukeboxList::SaveLists() {
    // Both saves always run, even if the first one fails; the result is true only when both
    // succeed.
    const bool a = SaveGlobalList();
    const bool b = SavePlaylists();
    return a && b;
}

bool TcustomJukeboxList::SaveGlobalList() {
    // With a filter the global list is the filtered library: it goes back
    // to the filter folder it came from, never over the whole library.
    return SaveTagListFile(*FglobalList, FilterFile("jukebox.dat"));
}

bool TcustomJukeboxList::SaveVideoList() {
    return SaveTagListFile(*FvideoList, DataFile("vidlist.dat"));
}

bool TcustomJukeboxList::SaveKaraokeList() {
    return SaveTagListFile(*FkaraokeList, DataFile("karaoke.dat"));
}

bool TcustomJukeboxList::SaveVideoClipList() {
    return SaveTagListFile(*FvideoClipList, DataFile("musicvids.dat"));
}

bool TcustomJukeboxList::SavePlaylists() {
    // Playlists follow the music list into the filter folder.
    if (!ForceFolder(GetFilterFolder())) return false;
    return Fplaylists->SaveToFile(FilterFile("playlists.dat"));
}

bool TcustomJukeboxList::SaveRules() {
    if (!ForceFolder(FdataFolder)) return false;
    const bool rules = FrulesCollection->SaveToFile(DataFile(kRulesFileName));
    const bool dbRules = FdbRulesList->SaveToFile(DataFile("dbrules.dat"));
    return rules && dbRules;
}

bool TcustomJukeboxList::SavePopularity() {
    // The popularity entries are copied in order into a plain list so they are saved with the same
    // format as the other tag lists. Empty entries are skipped.
    TaudioTagList list;
    for (int i = 0; i < FpopList->GetCount(); ++i)
        if (TaudioTagPtr t = FpopList->GetTag(i)) list.InsertTag(t, list.Count());
    return SaveTagListFile(list, DataFile("poplist.dat"));
}

bool TcustomJukeboxList::SaveStatistics() {
    if (!FstatisticsEnabled || !FdynamicInfo) return true;
    // Finishes any save the saver has pending before writing, so the pending save cannot land
    // after this one.
    FlushStatistics();
    return SaveLibraryStatistics(*this);
}

void TcustomJukeboxList::RequestStatisticsSave() {
    if (FstatisticsEnabled && FdynamicInfo && FstatisticsSaver) FstatisticsSaver->Request();
}

void TcustomJukeboxList::FlushStatistics() {
    if (FstatisticsSaver) FstatisticsSaver->Flush();
}

bool TcustomJukeboxList::SaveURLs() {
    if (!ForceFolder(FdataFolder)) return false;
    return FurlList->SaveToFile(DataFile("internetradio.dat"));
}

// ---- Processing

void TcustomJukeboxList::RebuildFileIndex(TaudioTagList& List, TStringList& Index) {
    // Appended unsorted, sorted once, then the later duplicates dropped:
    // inserting 100,000 names one by one in order would be quadratic.
    Index.BeginUpdate();
    // The index is emptied and unsorted, then filled with one entry per tag. After sorting, a
    // backward pass removes each name equal to the one before it: "b","a","b" sorts to
    // "a","b","b", and the third entry is deleted. Walking backward keeps the lower positions
    // valid while entries are removed.
    Index.Clear();
    Index.SetSorted(false);
    const auto& items = List.Items();
    for (const TaudioTagPtr& t : items) Index.AddObject(t->Filename(), t.get());
    Index.SetSorted(true);
    for (int i = Index.Count() - 1; i > 0; --i)
        if (Index.Strings(i) == Index.Strings(i - 1)) Index.Delete(i);
    Index.EndUpdate();
}

// Rebuilds the artist grouping from scratch and reports progress for each item. BuildMappedNames
// runs once, after all tags are added.
void TcustomJukeboxList::RebuildArtists(TaudioTagList& List, TaudioTagArtistList& Artists) {
    Artists.BeginUpdate();
    Artists.Clear();
    const auto& items = List.Items();
    for (int i = 0; i < int(items.size()); ++i) {
        DoListProcess(&List, i, int(items.size()));
        Artists.AddTag(items[size_t(i)]);
    }
    Artists.BuildMappedNames();
    Artists.EndUpdate();
}

// Runs on every change to the music list.
void TcustomJukeboxList::OpenLibrary() {
    try {
        // The list is saved only outside loading, so reading jukebox.dat never writes it straight
        // back.
        if (FautoSaveGlobal && !FglobalLoading) SaveGlobalList();
        if (FuseDatabase) {
            const QString mdb = FilterFile("jukebox.mdb");
            // The existing database is opened only while loading, if jukebox.mdb exists and
            // jukebox.dat is not newer than it. For example, if jukebox.dat is dated after the
            // .mdb, the database is rebuilt. Any change made outside loading always rebuilds it.
            if (FglobalLoading && SafeFileExists(mdb) &&
                !(GetFileDateTime(FilterFile("jukebox.dat")) > GetFileDateTime(mdb))) {
                DoListProcessStart(FglobalList.get(), "Opening Database");
                OpenDatabase();
            } else {
                DoListProcessStart(FglobalList.get(), "Creating Database");
                CreateDatabase();
            }
        }
        DoListProcessStart(FglobalList.get(), "Processing Tag Information");
        // Every grouping and the file index are held in update mode during the rebuild and
        // released afterwards, even when the rebuild throws.
        FartistList->BeginUpdate();
        FalbumList->BeginUpdate();
        FtitleList->BeginUpdate();
        FgenreList->BeginUpdate();
        FyearList->BeginUpdate();
        FaudioFileList->BeginUpdate();
        try {
            const auto& items = FglobalList->Items();
            // With index files loaded, the groupings already hold their contents and only the file
            // index is rebuilt.
            if (!FindexesLoaded) {
                FartistList->Clear();
                FalbumList->Clear();
                FtitleList->Clear();
                FgenreList->Clear();
                FyearList->Clear();
                const int n = int(items.size());
                for (int i = 0; i < n; ++i) {
                    const TaudioTagPtr& t = items[size_t(i)];
                    // A failing progress handler is ignored, so the display cannot stop the
                    // rebuild.
                    if (i % 10 == 0) {
                        try {
                            DoListProcess(FglobalList.get(), i, n);
                        } catch (...) {
                        }
                    }
                    // Each tag records its position in the music list.
                    t->SetMasterIndex(i);
                    if (FloadArtistsAlbums) {
                        FalbumList->AddTag(t);
                        FartistList->AddTag(t);
                        FtitleList->AddTag(t);
                    }
                    if (FloadGenres) FgenreList->AddTag(t);
                    if (FloadYears) FyearList->AddTag(t);
                }
                if (FloadArtistsAlbums) {
                    // Albums are linked to artists only after every tag has been added to both
                    // groupings.
                    FartistList->LinkAlbums(*FalbumList);
                    FartistList->BuildMappedNames();
                }
            }
            RebuildFileIndex(*FglobalList, *FaudioFileList);
        } catch (const std::exception& e) {
            ShowException(e);
        }
        FaudioFileList->EndUpdate();
        FgenreList->EndUpdate();
        FyearList->EndUpdate();
        FalbumList->EndUpdate();
        FartistList->EndUpdate();
        FtitleList->EndUpdate();
        // Index files are written only after a rebuild, so the next load can skip it.
        if (!FindexesLoaded && FenableIndexes) SaveIndexFiles();
        DoListProcessFinished(FglobalList.get());
        // Statistics are linked again to the new tag objects after every rebuild.
        if (FstatisticsEnabled) RelinkLibraryStatistics(*this);
        if (Fevents && Fevents->OnGlobalListChange) Fevents->OnGlobalListChange(this);
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

void TcustomJukeboxList::ProcessMediaInfo() {
    // Saved only with video support on and outside loading. The list is then sorted by title
    // before its index and genre grouping are rebuilt.
    if (GetVideoSupport() && FautoSaveVideoList && !FvideoLoading) SaveVideoList();
    DoListProcessStart(FvideoList.get(), "Processing Video File Information");
    FvideoList->SortBy(tstTitle);
    RebuildFileIndex(*FvideoList, *FvideoFileList);
    FvideoGenreList->BeginUpdate();
    FvideoGenreList->Clear();
    const auto& videos = FvideoList->Items();
    for (int i = 0; i < int(videos.size()); ++i) {
        DoListProcess(FvideoList.get(), i, int(videos.size()));
        FvideoGenreList->AddTag(videos[size_t(i)]);
    }
    FvideoGenreList->EndUpdate();
    DoListProcessFinished(FvideoList.get());
    if (Fevents && Fevents->OnVideoListChange) Fevents->OnVideoListChange(this);
}

void TcustomJukeboxList::ProcessKaraokeList() {
    if (FautoSaveKaraokeList && !FkaraokeLoading) {
        // Before saving, each karaoke tag of media type 2 is re-marked as 16.
        for (const TaudioTagPtr& t : FkaraokeList->Items())
            if (t->MediaType() == 2) t->SetMediaType(16);
        SaveKaraokeList();
    }
    DoListProcessStart(FkaraokeList.get(), "Processing Karaoke File Information");
    FkaraokeList->SortBy(tstTitle);
    RebuildFileIndex(*FkaraokeList, *FkaraokeFileIndex);
    RebuildArtists(*FkaraokeList, *FkaraokeArtistList);
    // The database export includes the karaoke and video clip lists, so a change to either one
    // rebuilds it.
    CreateDatabase();
    DoListProcessFinished(FkaraokeList.get());
    if (Fevents && Fevents->OnKaraokeListChange) Fevents->OnKaraokeListChange(this);
}

void TcustomJukeboxList::ProcessVideoClipList() {
    if (FautoSaveMusicVideoList && !FvideoClipLoading) SaveVideoClipList();
    DoListProcessStart(FvideoClipList.get(), "Processing Video Clip File Information");
    FvideoClipList->SortBy(tstTitle);
    RebuildFileIndex(*FvideoClipList, *FvideoClipFileIndex);
    RebuildArtists(*FvideoClipList, *FvideoClipArtistList);
    CreateDatabase();
    DoListProcessFinished(FvideoClipList.get());
    if (Fevents && Fevents->OnMusicVideoListChange) Fevents->OnMusicVideoListChange(this);
}

void TcustomJukeboxList::ReprocessYears() {
    // Nothing happens with years turned off or with index files loaded. Otherwise the year
    // grouping is rebuilt from the music list and years.idx is rewritten, so a later load reads
    // the new grouping.
    if (!FloadYears || FindexesLoaded) return;
    DoListProcessStart(FglobalList.get(), "Reprocessing Years");
    FyearList->BeginUpdate();
    FyearList->Clear();
    const auto& items = FglobalList->Items();
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        if (i % 10 == 0) DoListProcess(FglobalList.get(), i, n);
        FyearList->AddTag(items[size_t(i)]);
    }
    FyearList->EndUpdate();
    ForceFolder(GetFilterFolder());
    FyearList->SaveIndexFile(FilterFile("years.idx"));
    DoListProcessFinished(FglobalList.get());
}

bool TcustomJukeboxList::LoadIndexFiles() {
    for (const char* name : kIndexFiles)
        if (!SafeFileExists(FilterFile(name))) return false;
    // From here on the groupings come from the files; a damaged file leaves
    // its grouping with what it read, as a rebuild would be without indexes.
    const TaudioTagList& master = *FglobalList;
    bool ok = true;
    // Each step shows its message and lets the event loop run before it loads, so the display
    // updates between files. load() is evaluated before ok, so every file is read even after a
    // failure, and ok ends false if any load failed.
    const auto step = [&](const char* message, const std::function<bool()>& load) {
        DoListProcessStart(FglobalList.get(), message);
        QCoreApplication::processEvents();
        ok = load() && ok;
    };
    step("Loading Artist Index",
         [&] { return FartistList->LoadIndexFile(FilterFile("artists.idx"), master); });
    step("Loading Title Index",
         [&] { return FtitleList->LoadIndexFile(FilterFile("titles.idx"), master); });
    step("Loading Album Index",
         [&] { return FalbumList->LoadIndexFile(FilterFile("albums.idx"), master); });
    step("Loading Genre Index",
         [&] { return FgenreList->LoadIndexFile(FilterFile("genres.idx"), master); });
    step("Loading Year Index",
         [&] { return FyearList->LoadIndexFile(FilterFile("years.idx"), master); });
    if (!ok) LogMessage("An index file could not be read; the groupings are rebuilt");
    return ok;
}

void TcustomJukeboxList::SaveIndexFiles() {
    // The filter folder is created first, because a filter's folder may not exist yet.
    ForceFolder(GetFilterFolder());
    FalbumList->SaveIndexFile(FilterFile("albums.idx"));
    FartistList->SaveIndexFile(FilterFile("artists.idx"));
    FtitleList->SaveIndexFile(FilterFile("titles.idx"));
    FgenreList->SaveIndexFile(FilterFile("genres.idx"));
    FyearList->SaveIndexFile(FilterFile("years.idx"));
}

void TcustomJukeboxList::RecreateIndexes() {
    // The loading flag stops OpenLibrary from saving the list back and lets it open an existing,
    // up-to-date database instead of rebuilding it. The groupings are rebuilt unless index files
    // are still marked as loaded.
    FglobalLoading = true;
    OpenLibrary();
    FglobalLoading = false;
}

void TcustomJukeboxList::CreateDatabase() {
    // Does nothing without the database switch, while it is suppressed, or when the database
    // failed to be created.
    if (!FuseDatabase || FsuppressDatabase || !Fdb) return;
    try {
        // The database is closed before its files are rebuilt.
        Fdb->Close();
        const QString csv = FilterFile("jukebox.csv");
        ForceFolder(GetFilterFolder());
        // The library is exported to jukebox.csv in the filter folder, and the database is built
        // from that file together with the statistics CSV.
        ExportLibraryCSV(csv, *FglobalList, FkaraokeList.get(), FvideoClipList.get());
        Fdb->SetStatsCsvFile(StatisticsExportFileName(StatisticsFileName(FdataFolder)));
        Fdb->Build(FilterFile("jukebox.mdb"), csv);
    } catch (const std::exception& e) {
        LogMessage(QString("Creating the database: %1").arg(e.what()));
    }
}

bool TcustomJukeboxList::ExportLibraryCSV(const QString& FileName, TaudioTagList& Global,
                                          TaudioTagList* Karaoke, TaudioTagList* VideoClips) {
    // The music list is exported first, then the karaoke and video clip lists to the same file,
    // each with its own label. Each export runs even after an earlier one fails, and the result is
    // true only if all succeed.
    bool ok = Global.ExportCSV(FileName, false, false, true, QString());
    if (Karaoke) ok = Karaoke->ExportCSV(FileName, true, false, false, "Karaoke") && ok;
    if (VideoClips) ok = VideoClips->ExportCSV(FileName, true, false, false, "VideoClips") && ok;
    return ok;
}

void TcustomJukeboxList::OpenDatabase() {
    if (FuseDatabase && Fdb) Fdb->Open(FilterFile("jukebox.mdb"));
}

QString TcustomJukeboxList::BuildFilterCondition(const TMemIniFile& Filters) {
    // Every non-empty value of every field is joined with " or ". A value containing % is matched
    // with like and any other value with =, and each value is quoted with QuoteSQLText. For
    // example, Artist "A,B%" gives Artist=<quoted A> or Artist like <quoted B%>. With no values
    // the result is empty and no query runs.
    QString condition;
    for (const char* field : {"Artist", "Title", "Album", "Comment", "GenreString", "Filename"}) {
        TStringList items;
        ParseCSVLine(Filters.ReadString("Filters", field, QString()), items);
        for (int i = 0; i < items.Count(); ++i) {
            const QString item = items.Strings(i);
            if (item.isEmpty()) continue;
            if (!condition.isEmpty()) condition += " or ";
            condition +=
                QString(field) + (item.contains('%') ? " like " : "=") + QuoteSQLText(item);
        }
    }
    return condition;
}

void TcustomJukeboxList::DeleteIndexFiles() {
    for (const char* name : kIndexFiles) QFile::remove(FilterFile(name));
}

void TcustomJukeboxList::PlaylistsChanged() {
    // Playlist changes are saved unless the playlists are being read, and the event is raised in
    // either case.
    if (FautoSavePlaylists && !FplaylistsLoading) SavePlaylists();
    if (Fevents && Fevents->OnPlaylistsChange) Fevents->OnPlaylistsChange(this);
}

void TcustomJukeboxList::PlaylistListChanged(TaudioTagList* List) {
    if (FautoSavePlaylists && !FplaylistsLoading) SavePlaylists();
    if (Fevents && Fevents->OnPlaylistListChange) Fevents->OnPlaylistListChange(this, List);
}

// The event is raised before the list is saved; nothing is saved while the URLs are loading.
void TcustomJukeboxList::URLsChanged(TurlList* List) {
    if (Fevents && Fevents->OnURLsChange) Fevents->OnURLsChange(this, List);
    if (!FurlsLoading && FautoSaveURLs) SaveURLs();
}

// ---- Filters

void TcustomJukeboxList::SetDBFilterName(const QString& Name) {
    // A filter root that is not a folder is created. If that fails, the data folder becomes the
    // root.
    if (!FfilterRoot.isEmpty() && !QFileInfo(FfilterRoot).isDir()) {
        ForceFolder(FfilterRoot);
        if (!QFileInfo(FfilterRoot).isDir()) FfilterRoot = FdataFolder;
    }
    FdbFilterName = Name;
    // The folder for the new filter is created at once.
    if (!Name.isEmpty()) ForceFolder(NormalizeFolderPath(FfilterRoot + "/" + Name + "/"));
    const QString filtered = FilterFile("jukebox.dat");
    const QString own = DataFile("jukebox.dat");
    // The filtered copy is rebuilt only when it is older than the library and is a different file.
    // With no filter name, FilterFile resolves to the data folder, both paths match, and nothing
    // is rebuilt. The old index files are deleted because they describe the previous copy.
    if (GetFileDateTime(filtered) < GetFileDateTime(own) &&
        QFileInfo(filtered).absoluteFilePath() != QFileInfo(own).absoluteFilePath()) {
        DeleteIndexFiles();
        BuildFilteredLibrary();
    }
}

void TcustomJukeboxList::BuildFilteredLibrary() {
    const QString folder = GetFilterFolder();
    TStringList log;
    TStringList excluded;
    // The exclusion list is sorted, case-sensitive and free of duplicates, so Find below can test
    // a file name quickly.
    excluded.SetSorted(true);
    excluded.SetCaseSensitive(true);
    excluded.SetDuplicates(dupIgnore);
    TaudioTagList source;
    TaudioTagList filtered;
    TaudioTagPlaylistList playlists;
    playlists.SetOwnsObjects(true);
    playlists.SetListsOwnObjects(true);
    bool sourceRead = false;
    try {
        const QString own = DataFile("jukebox.dat");
        if (SafeFileExists(own)) {
            // The source is always the whole library and its playlists from the data folder, never
            // an earlier filtered copy.
            sourceRead = LoadTagListFile(source, own, false);
            const QString ownPlaylists = DataFile("playlists.dat");
            if (SafeFileExists(ownPlaylists)) playlists.LoadFromFile(ownPlaylists, false);
        }
        if (FuseDatabase) {
            TMemIniFile filters(folder + "filters.ini");
            const QString condition = BuildFilterCondition(filters);
            TjukeboxDB db;
            db.SetFileLookup(FaudioFileList.get());
            // The query runs only when filters.ini in the filter folder gives a condition and the
            // full library's database opens. A query error is only written to the log.
            if (!condition.isEmpty() && db.Open(DataFile("jukebox.mdb"))) {
                log.Add("Running Query: " + condition);
                QString error;
                if (!db.QueryFileNames(condition, QString(), error, true, &excluded, nullptr))
                    log.Add("Query Error: " + error);
            }
        }
        TStringList m3us;
        // Every file listed in a .m3u file in the filter folder that still exists is also
        // excluded.
        FindFiles(folder, "*.m3u", &m3us);
        for (int i = 0; i < m3us.Count(); ++i) {
            TStringList lines;
            lines.LoadFromFile(m3us.Strings(i));
            for (int j = 0; j < lines.Count(); ++j)
                if (SafeFileExists(lines.Strings(j))) excluded.Add(lines.Strings(j));
        }
        filtered.BeginUpdate();
        for (const TaudioTagPtr& t : source.Items()) {
            int at;
            if (!excluded.Find(t->Filename(), at)) filtered.AddTag(t);
        }
        filtered.EndUpdate();
        // Excluded tracks are removed from each playlist, walking backward so removals keep the
        // lower positions valid. A playlist left empty is dropped.
        for (int i = playlists.GetCount() - 1; i >= 0; --i) {
            TaudioTagList* list = playlists.GetList(i);
            for (int k = list->Count() - 1; k >= 0; --k) {
                int at;
                if (excluded.Find(list->GetTag(k)->Filename(), at)) list->Delete(k);
            }
            if (list->Count() == 0) playlists.Delete(i);
        }
    } catch (const std::exception& e) {
        LogMessage(QString("Filtered library: %1").arg(e.what()));
    }
    // Without its source read, an empty copy would stand in for the library.
    if (!sourceRead) return;
    // Written only after the source was read. The playlists and library copy are saved even if
    // filtering threw part way; the exclusion list and query log are saved last.
    playlists.SaveToFile(folder + "playlists.dat");
    SaveTagListFile(filtered, folder + "jukebox.dat");
    try {
        excluded.SaveToFile(folder + "excludedlist.txt");
        log.SaveToFile(folder + "filters.log");
    } catch (const std::exception& e) {
        LogMessage(QString("Filtered library: %1").arg(e.what()));
    }
}

void TcustomJukeboxList::GetFilterNames(TStringList& Strings) const {
    Strings.Clear();
    if (FfilterRoot.isEmpty()) return;
    Strings.BeginUpdate();
    // Each subfolder of the filter root is one filter name, listed sorted by name. With no root
    // the list stays empty.
    const QStringList dirs =
        QDir(FfilterRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& d : dirs) Strings.Add(d);
    Strings.EndUpdate();
}

// ---- Look-ups

void TcustomJukeboxList::GetMediaCollections(TStringList& Strings) const {
    // Appends to Strings without clearing it; each entry's object is the list itself.
    for (TaudioTagList* l :
         {FglobalList.get(), FvideoClipList.get(), FkaraokeList.get(), FvideoList.get()})
        if (l) Strings.AddObject(l->InternalTitle(), l);
}

bool TcustomJukeboxList::FindTrackByFilename(const QString& FileName, TaudioTagPtr& Track) const {
    Track.reset();
    for (TaudioTagList* list : {FglobalList.get(), FvideoList.get()}) {
        // Only the music and video lists are searched, each through its own index.
        TStringList* index = list == FglobalList.get()
                                 ? static_cast<TStringList*>(FaudioFileList.get())
                                 : FvideoFileList.get();
        int at;
        if (!index->Find(FileName, at)) continue;
        // The index holds raw tag pointers, so the list is scanned for the shared pointer to the
        // same tag. Track therefore shares ownership with the list.
        const auto* tag = static_cast<TaudioTag*>(index->Objects(at));
        for (const TaudioTagPtr& t : list->Items())
            if (t.get() == tag) {
                Track = t;
                return true;
            }
    }
    return false;
}

bool TcustomJukeboxList::IsPlaylist(const TaudioTagList* List) const {
    // A null list is never a playlist.
    return List && Fplaylists->IndexOfList(List) >= 0;
}

TaudioTagList* TcustomJukeboxList::GetPlaylistByTitle(const QString& Title) const {
    return Fplaylists->GetListByTitle(Title);
}

// ---- Settings

void TcustomJukeboxList::LoadSettings(TMemIniFile& Ini, const QString& Section) {
    FaudioFolders->SetCommaText(Ini.ReadString(Section, "AudioFolders", QString()));
    FvideoFolders->SetCommaText(Ini.ReadString(Section, "VideoFolders", QString()));
    FkaraokeFolders->SetCommaText(Ini.ReadString(Section, "KaraokeFolders", QString()));
    FmusicVideoFolders->SetCommaText(Ini.ReadString(Section, "MusicVideoFolders", QString()));
    FaudioImportList->SetCommaText(Ini.ReadString(Section, "AudioImportList", QString()));
    FvideoImportList->SetCommaText(Ini.ReadString(Section, "VideoImportList", QString()));
    FkaraokeImportList->SetCommaText(Ini.ReadString(Section, "KaraokeImportList", QString()));
    FmusicVideoImportList->SetCommaText(Ini.ReadString(Section, "MusicVideoImportList", QString()));
    TaudioTagList& g = *FglobalList;
    g.SetUseAudioFileMask(Ini.ReadBool(Section, "UseAudioMask", false));
    g.SetAudioFileMask(Ini.ReadString(Section, "AudioMask", g.AudioFileMask()));
    g.SetUseVideoFileMask(Ini.ReadBool(Section, "UseVideoMask", false));
    g.SetVideoFileMask(Ini.ReadString(Section, "VideoMask", g.AudioFileMask()));
    g.SetAlbumFromParentFolder(
        Ini.ReadBool(Section, "AlbumFromParentFolder", g.AlbumFromParentFolder()));
    g.SetArtistFromParentFolder(
        Ini.ReadBool(Section, "ArtistFromParentFolder", g.ArtistFromParentFolder()));
    g.SetOverrideTagInfo(Ini.ReadBool(Section, "AlwaysOverrideWithFileMasks", false));
    FenableIndexes = Ini.ReadBool(Section, "EnableIndexes", true);
    FartistList->SetMapThe(Ini.ReadBool(Section, "ArtistMappingsMapThe", true));
    FartistList->SetMappingsNoDuplicates(
        Ini.ReadBool(Section, "ArtistMappingsNoDuplicates", false));
    // Year mode 1 selects decades; any other stored value selects years.
    FyearList->SetMode(Ini.ReadInteger(Section, "YearMode", 0) == 1 ? ymDecades : ymYears);
    if (FdynamicInfo) FdynamicInfo->LoadAutoRatings(Ini, Section, QString());
    // Setting the filter name here may rebuild the filtered library straight away.
    SetDBFilterName(Ini.ReadString(Section, "DBFilterName", QString()));
    const QString csv = Ini.ReadString(Section, "CSVChar", QString());
    // An empty separator would glue the columns together: "," stands for it.
    SetCSVDelimiter(csv.isEmpty() || csv.at(0).isNull() ? QChar(',') : csv.at(0));
    // The video list's mask and folder switch are read only when the music list's level has the
    // video bit set. SaveSettings writes them under the same check.
    if (GetVideoSupport()) {
        FvideoList->SetVideoFileMask(Ini.ReadString(Section, "VideoListMask", "%t"));
        // For the video list this switch takes the genre from the folder.
        FvideoList->SetAlbumFromParentFolder(Ini.ReadBool(Section, "VideoListFolderAsGenre", true));
        for (TaudioTagList* l : {FkaraokeList.get(), FvideoClipList.get()}) {
            l->SetAudioFileMask(g.AudioFileMask());
            l->SetVideoFileMask(g.AudioFileMask());
            l->SetAlbumFromParentFolder(g.AlbumFromParentFolder());
            l->SetArtistFromParentFolder(g.ArtistFromParentFolder());
        }
    }
    if (FslideShowImages) FslideShowImages->LoadSettings(Ini, Section + "SlideShowImages");
}

// Writes the same keys LoadSettings reads, from the current state of the folders, import lists,
// music list, groupings and filter.
void TcustomJukeboxList::SaveSettings(TMemIniFile& Ini, const QString& Section) {
    Ini.WriteString(Section, "AudioFolders", FaudioFolders->CommaText());
    Ini.WriteString(Section, "VideoFolders", FvideoFolders->CommaText());
    Ini.WriteString(Section, "KaraokeFolders", FkaraokeFolders->CommaText());
    Ini.WriteString(Section, "MusicVideoFolders", FmusicVideoFolders->CommaText());
    Ini.WriteString(Section, "AudioImportList", FaudioImportList->CommaText());
    Ini.WriteString(Section, "VideoImportList", FvideoImportList->CommaText());
    Ini.WriteString(Section, "KaraokeImportList", FkaraokeImportList->CommaText());
    Ini.WriteString(Section, "MusicVideoImportList", FmusicVideoImportList->CommaText());
    const TaudioTagList& g = *FglobalList;
    Ini.WriteBool(Section, "UseAudioMask", g.UseAudioFileMask());
    Ini.WriteString(Section, "AudioMask", g.AudioFileMask());
    Ini.WriteBool(Section, "AlbumFromParentFolder", g.AlbumFromParentFolder());
    Ini.WriteBool(Section, "ArtistFromParentFolder", g.ArtistFromParentFolder());
    Ini.WriteBool(Section, "AlwaysOverrideWithFileMasks", g.OverrideTagInfo());
    Ini.WriteBool(Section, "EnableIndexes", FenableIndexes);
    if (GetVideoSupport()) {
        Ini.WriteString(Section, "VideoListMask", FvideoList->VideoFileMask());
        Ini.WriteBool(Section, "VideoListFolderAsGenre", FvideoList->AlbumFromParentFolder());
    }
    Ini.WriteBool(Section, "ArtistMappingsMapThe", FartistList->MapThe());
    Ini.WriteBool(Section, "ArtistMappingsNoDuplicates", FartistList->MappingsNoDuplicates());
    Ini.WriteInteger(Section, "YearMode", int(FyearList->Mode()));
    // Only one character is stored; LoadSettings reads its first character back.
    Ini.WriteString(Section, "CSVChar", QString(CSVDelimiter()));
    if (g.UseVideoFileMask()) {
        Ini.WriteBool(Section, "UseVideoMask", true);
        Ini.WriteString(Section, "VideoMask", g.VideoFileMask());
    }
    if (FslideShowImages) FslideShowImages->SaveSettings(Ini, Section + "SlideShowImages");
    Ini.WriteString(Section, "DBFilterName", FdbFilterName);
    if (FdynamicInfo) FdynamicInfo->SaveAutoRatings(Ini, Section, QString());
}
