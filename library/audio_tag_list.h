#pragma once
// TaudioTagList: the ordered, playable list of tags that the whole system
// uses — the library's master list, the queue, playlists, search results and
// the members of the groupings. It keeps its tags in order (optionally
// sorted), knows a play position and a shuffled play order, and raises change
// and progress events.
//
// Tags are shared: the list holds std::shared_ptr<TaudioTag>, so a tag lives
// as long as any list, search or player holds it. A tag that leaves the list
// also leaves its play order and its file index.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/formats/binary_stream.h"
#include "foundation/objects/component.h"
#include "foundation/objects/event_lists.h"
#include "foundation/objects/published_properties.h"
#include "foundation/objects/qz_classes.h"
#include "library/audio_tag.h"

class TStringList;

enum TaudioTagSortOrder : int { tsoDescending = 0, tsoAscending = 1 };

enum TaudioTagSortType : int {
    tstTitle = 0,
    tstArtist,
    tstAlbum,
    tstTrackTitle,
    tstComment,
    tstGenre,
    tstYear,
    tstDuration,
    tstSampleRate,
    tstBitrate,
    tstChannels,
    tstTagType,
    tstTrackFilename,
    tstCaption,
    tstiTunesID,
};

// Play-order options (bits of a set).
enum TaudioTagListMode : int { lmRandom = 0, lmLoop = 1, lmResetOnActivate = 2 };
using TaudioTagListModes = uint8_t;
constexpr TaudioTagListModes ModeBit(TaudioTagListMode Mode) {
    return TaudioTagListModes(1u << Mode);
}

// (Sender, position, count, tag): progress of a long operation.
using TaudioTagListProcessEvent =
    std::function<void(TObject* Sender, int Index, int Count, const TaudioTagPtr& Tag)>;
// (Sender, text): start of a long operation.
using TaudioTagListProcessStartEvent = std::function<void(TObject* Sender, const QString& Text)>;
// (Sender, folder): a folder scan enters a folder.
using TdirProcessEvent = std::function<void(TObject* Sender, const QString& Dir)>;
// (Sender, modified, tag): a folder scan met a file.
using TtagFoundEvent = std::function<void(TObject* Sender, bool Modified, const TaudioTagPtr& Tag)>;

// Orders two tags by a sort key: text keys ignoring ASCII case, number keys
// by their difference, the key's result (and the tie-break's) times
// Direction (+1 ascending, -1 descending; tstiTunesID is always ascending).
int CompareAudioTags(const TaudioTag& A, const TaudioTag& B, TaudioTagSortType SortType,
                     int Direction);

// The tags not yet played in random mode, in shuffled order.
class TrandomPointerList : public TObject {
public:
    // Copies Items and permutes them cyclically (no tag keeps its place when
    // there are two or more), drawing from the process's random source.
    void Shuffle(const std::vector<TaudioTagPtr>& Items);
    // Returns the entry and removes it; nullptr out of range.
    TaudioTagPtr ExtractAt(int Index);
    int GetCount() const { return int(FItems.size()); }
    // nullptr out of range.
    TaudioTagPtr GetAt(int Index) const;
    // Nothing unless both indexes are in range.
    void Move(int CurIndex, int NewIndex);
    // Drops every entry of Tag.
    void Remove(const TaudioTag* Tag);
    void Clear() { FItems.clear(); }

private:
    std::vector<TaudioTagPtr> FItems;
};

class TaudioTagList : public TComponent {
public:
    explicit TaudioTagList(TComponent* AOwner = nullptr);
    ~TaudioTagList() override;

    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    // ---- Published properties
    bool Active() const { return FActive; }
    // Nothing when unchanged; switching on with lmResetOnActivate restarts
    // the play position; then OnActiveChanged.
    void SetActive(bool Value);
    const QString& DataFileName() const { return FDataFileName; }
    void SetDataFileName(const QString& Value) { FDataFileName = Value; }
    TtagDisplayFormat DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(TtagDisplayFormat Value) { FDisplayFormat = Value; }
    TaudioTagListModes PlayMode() const { return FPlayMode; }
    // OnModeChanged when the set changes.
    void SetPlayMode(TaudioTagListModes Value);
    const QString& Filename() const { return FFilename; }
    void SetFilename(const QString& Value) { FFilename = Value; }
    // Most tags the list accepts; 0 or less: no limit.
    int32_t Max() const { return FMax; }
    void SetMax(int32_t Value) { FMax = Value; }
    // Kept for the stored form; tags are shared and live while anyone holds them.
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
    bool SaveDataFiles() const { return FSaveDataFiles; }
    void SetSaveDataFiles(bool Value) { FSaveDataFiles = Value; }
    bool Sorted() const { return FSorted; }
    // True sorts at once.
    void SetSorted(bool Value);
    TaudioTagSortOrder SortOrder() const { return FSortOrder; }
    // Sorts whenever the order changes, sorted list or not.
    void SetSortOrder(TaudioTagSortOrder Value);
    TaudioTagSortType SortType() const { return FSortType; }
    // Sorts when the list is Sorted.
    void SetSortType(TaudioTagSortType Value);
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    const QString& InternalTitle() const { return FInternalTitle; }
    void SetInternalTitle(const QString& Value) { FInternalTitle = Value; }
    int32_t ListProcessFactor() const { return FListProcessFactor; }
    // 0 or less stores 1.
    void SetListProcessFactor(int32_t Value) { FListProcessFactor = Value > 0 ? Value : 1; }
    bool UseAudioFileMask() const { return FUseAudioFileMask; }
    void SetUseAudioFileMask(bool Value) { FUseAudioFileMask = Value; }
    const QString& AudioFileMask() const { return FAudioFileMask; }
    void SetAudioFileMask(const QString& Value) { FAudioFileMask = Value; }
    bool UseVideoFileMask() const { return FUseVideoFileMask; }
    void SetUseVideoFileMask(bool Value) { FUseVideoFileMask = Value; }
    const QString& VideoFileMask() const { return FVideoFileMask; }
    void SetVideoFileMask(const QString& Value) { FVideoFileMask = Value; }
    bool AlbumFromParentFolder() const { return FAlbumFromParentFolder; }
    void SetAlbumFromParentFolder(bool Value) { FAlbumFromParentFolder = Value; }
    bool ArtistFromParentFolder() const { return FArtistFromParentFolder; }
    void SetArtistFromParentFolder(bool Value) { FArtistFromParentFolder = Value; }
    uint32_t MediaSupportLevel() const { return FMediaSupportLevel; }
    void SetMediaSupportLevel(uint32_t Value) { FMediaSupportLevel = Value; }
    bool NoChangeOnSort() const { return FNoChangeOnSort; }
    void SetNoChangeOnSort(bool Value) { FNoChangeOnSort = Value; }
    bool OverrideTagInfo() const { return FOverrideTagInfo; }
    void SetOverrideTagInfo(bool Value) { FOverrideTagInfo = Value; }

    // ---- Events
    const TNotifyEvent& OnChange() const { return Ev().OnChange; }
    void SetOnChange(TNotifyEvent Handler) { Events().OnChange = std::move(Handler); }
    const TaudioTagListProcessEvent& OnListProcess() const { return Ev().OnListProcess; }
    void SetOnListProcess(TaudioTagListProcessEvent Handler) {
        Events().OnListProcess = std::move(Handler);
    }
    const TNotifyEvent& OnListProcessFinished() const { return Ev().OnListProcessFinished; }
    void SetOnListProcessFinished(TNotifyEvent Handler) {
        Events().OnListProcessFinished = std::move(Handler);
    }
    const TaudioTagListProcessStartEvent& OnListProcessStart() const {
        return Ev().OnListProcessStart;
    }
    void SetOnListProcessStart(TaudioTagListProcessStartEvent Handler) {
        Events().OnListProcessStart = std::move(Handler);
    }
    const TdirProcessEvent& OnDirProcess() const { return Ev().OnDirProcess; }
    void SetOnDirProcess(TdirProcessEvent Handler) { Events().OnDirProcess = std::move(Handler); }
    const TNotifyEvent& OnMaxExceeded() const { return Ev().OnMaxExceeded; }
    void SetOnMaxExceeded(TNotifyEvent Handler) { Events().OnMaxExceeded = std::move(Handler); }
    const TtagFoundEvent& OnTagFound() const { return Ev().OnTagFound; }
    void SetOnTagFound(TtagFoundEvent Handler) { Events().OnTagFound = std::move(Handler); }
    const TNotifyEvent& OnActiveChanged() const { return Ev().OnActiveChanged; }
    void SetOnActiveChanged(TNotifyEvent Handler) { Events().OnActiveChanged = std::move(Handler); }
    const TNotifyEvent& OnModeChanged() const { return Ev().OnModeChanged; }
    void SetOnModeChanged(TNotifyEvent Handler) { Events().OnModeChanged = std::move(Handler); }
    const TNotifyEvent& OnBeforeChange() const { return Ev().OnBeforeChange; }
    void SetOnBeforeChange(TNotifyEvent Handler) { Events().OnBeforeChange = std::move(Handler); }
    TnotifyEventList& ChangeListeners() { return Events().ChangeListeners; }

    // ---- Other fields
    const std::vector<TaudioTagPtr>& Items() const { return FItems; }
    // The shuffled play order, brought up to date with the list.
    TrandomPointerList& PlayOrder();
    int PlayPosition() const { return FPlayPosition; }
    void ResetPlayPosition() { FPlayPosition = 0; }
    int UpdateCount() const { return FUpdateCount; }
    bool SortJustDone() const { return FSortJustDone; }
    bool ShowTrackIndex() const { return FShowTrackIndex; }
    void SetShowTrackIndex(bool Value) { FShowTrackIndex = Value; }
    // Change processing leaves the play order alone.
    bool NoShuffle() const { return FNoShuffle; }
    void SetNoShuffle(bool Value) { FNoShuffle = Value; }
    // Set by a refused add; cleared when OnMaxExceeded has been raised.
    bool MaxExceeded() const { return FMaxExceeded; }
    int AddCounter() const { return FAddCounter; }
    void ResetAddCounter() { FAddCounter = 0; }
    bool CDOnly() const { return FCDOnly; }
    bool Scanning() const { return FScanning; }
    void SetScanning(bool Value) { FScanning = Value; }
    bool CancelRequested() const { return FCancelRequested; }
    void SetCancelRequested(bool Value) { FCancelRequested = Value; }
    // Files and folders the scans since ScanFolders began left out because
    // their names are not valid UTF-8 (Qt cannot open them by name); each is
    // logged, and the scan log ends with their count.
    int SkippedFileNames() const { return FSkippedFileNames; }
    // AddTag ignores a tag whose title and artist the list already has.
    bool NoDuplicates() const { return FNoDuplicates; }
    void SetNoDuplicates(bool Value) { FNoDuplicates = Value; }
    int ListIndex() const { return FListIndex; }
    void SetListIndex(int Value) { FListIndex = Value; }
    int64_t DataSize() const { return FDataSize; }
    void SetDataSize(int64_t Value) { FDataSize = Value; }
    // The library's sorted file-name list (objects: its tags); not owned,
    // its owner keeps it alive while it is set.
    TStringList* FileLookup() const { return FFileLookup; }
    void SetFileLookup(TStringList* Value) { FFileLookup = Value; }
    // An owner's file-name list that receives every tag added (not owned,
    // its owner keeps it alive while it is set); a tag leaving the list
    // leaves it, Clear empties it.
    TStringList* FileIndex() const { return FFileIndex; }
    void SetFileIndex(TStringList* Value) { FFileIndex = Value; }
    const QString& LogFile() const { return FLogFile; }
    void SetLogFile(const QString& Value) { FLogFile = Value; }

    // ---- Updates and change processing
    void BeginUpdate() { ++FUpdateCount; }
    // At 0 (never below) the change processing runs.
    void EndUpdate();
    // Sorts (when Sorted), refreshes the play order, restarts the play
    // position and notifies; nothing while an update is open.
    void ProcessChange();

    // ---- Contents
    int GetCount() const { return int(FItems.size()); }
    int Count() const { return GetCount(); }
    // nullptr out of range.
    TaudioTagPtr GetTag(int Index) const;
    int IndexOfTag(const TaudioTag* Tag) const;
    int64_t GetTotalDuration() const;
    // Distinct artist texts, ignoring case.
    int GetArtistCount() const;

    // Appends a tag; a sorted list puts it at its place (so a tag whose sort
    // key changed while in a sorted list calls for Sort). Returns false when
    // the tag was not added: nullptr, a duplicate with NoDuplicates, or a
    // full list (MaxExceeded; OnMaxExceeded follows).
    virtual bool AddTag(const TaudioTagPtr& Tag);
    // Inserts at Index clamped to 0 .. Count; neither Max nor NoDuplicates
    // nor TrackIndex apply.
    virtual void InsertTag(const TaudioTagPtr& Tag, int Index);
    // AddTag of a clone; returns the clone, or nullptr when it was refused.
    virtual TaudioTagPtr AddCopy(const TaudioTag& Tag);
    // Inside one update: takes Source's Filename; without KeepExisting
    // clears first; adds Source's tags (clones when AsCopies).
    void AddList(const TaudioTagList& Source, bool AsCopies, bool KeepExisting);
    void AppendList(const TaudioTagList& Source, bool AsCopies) { AddList(Source, AsCopies, true); }
    // Adds the line objects of Strings that are tags (clones when AsCopies,
    // or when a tag is not shared), with progress.
    void AddTagsFromStrings(const TStringList& Strings, bool KeepExisting, bool AsCopies);

    // Index out of range: nothing.
    void Delete(int Index);
    void Remove(const TaudioTag* Tag);
    virtual void Clear();
    void Move(int CurIndex, int NewIndex);
    void MoveUp(int Index);
    void MoveDown(int Index);
    // Puts the tags in a random order; keeps every one of them.
    void Shuffle();

    // ---- Playing
    // The next tag to play, without advancing; nullptr when not Active or
    // empty.
    TaudioTagPtr PeekNextTag();
    // The same, then advances.
    TaudioTagPtr GetNextTag();
    void SetLoop(bool Flag);
    void SetRandom(bool Flag);
    void SetResetOnActivate(bool Flag);
    bool IsLoop() const { return FPlayMode & ModeBit(lmLoop); }
    bool IsRandom() const { return FPlayMode & ModeBit(lmRandom); }
    bool IsResetOnActivate() const { return FPlayMode & ModeBit(lmResetOnActivate); }

    // ---- Sorting
    // By SortType and SortOrder (quicksort, not stable); change processing
    // follows unless NoChangeOnSort. Nothing for an empty list.
    void Sort();
    // Sorts once by SortType and keeps the list's own SortType.
    void SortBy(TaudioTagSortType SortType);

    // ---- Reading files, folder scans, queries (audio_tag_list_scan.cpp)
    // Reads the file through the program's tagger loader into a new tag
    // (path masks fill what the plug-in left empty) and adds it. Returns the
    // tag; nullptr when no plug-in read the file.
    virtual TaudioTagPtr AddFile(const QString& FileName);
    // The same, inserted at Index.
    TaudioTagPtr InsertFile(const QString& FileName, int Index);
    // Inside one update: without KeepExisting clears; each name (made
    // absolute) adds a copy of FileLookup's tag when the library knows the
    // file, else the file read anew when it exists.
    void AddFiles(const QStringList& FileNames, bool KeepExisting);
    // One folder without its subfolders, files in name order. A file that
    // Lookup (sorted file names, objects the library's tags; may be null)
    // holds updates the library's tag, re-read only when ForceRead or when
    // its time changed (OnTagFound with Modified true), and is not added
    // here; a new file read raises OnTagFound with Modified false. With SaveDataFiles the
    // folder's cache file (DataFileName) gives the tags of unchanged files
    // without reading them, and is rewritten when the folder changed
    // (never in a folder that cannot be written).
    void ScanFolder(const QString& Folder, bool KeepExisting, TStringList* Lookup, bool ForceRead);
    // The folder, then its subfolders in name order (hidden ones and
    // symbolic links to folders are left out). An empty name scans nothing.
    void ScanFolderTree(const QString& Folder, bool KeepExisting, bool ForceRead,
                        TStringList* Lookup);
    // Each folder's tree while no cancel is requested; Scanning meanwhile.
    void ScanFolders(const QStringList& Folders, bool KeepExisting, bool ForceRead,
                     TStringList* Lookup);
    // Requests a stop after the current file; nothing unless Scanning.
    void CancelScan();
    // Each tag of Source updates Lookup's tag of its file (CopyTo), else is
    // added as a clone.
    void MergeList(const TaudioTagList& Source, TStringList* Lookup);
    // Reloads the list from its playlist file when that exists; otherwise
    // clears Filename and deletes every tag whose file is missing.
    void RemoveMissingFiles();
    // Deletes every tag whose folder lies outside all of Folders (ignoring
    // case).
    void RemoveFilesOutside(const QStringList& Folders);
    // RelativePath := Filename less the first root that begins it (ignoring
    // case).
    void SetRelativePaths(const QStringList& Roots);
    // One line per tag whose media type shares a bit with MediaMask (or is
    // 0), the tag as object; "%3.3d : " and the list position first when
    // Numbered; SkipCDFiles leaves out files on optical drives.
    void GetDisplayStrings(TStringList& Strings, bool SkipCDFiles, uint32_t MediaMask) const;
    void GetDisplayStrings(TStringList& Strings, bool SkipCDFiles, uint32_t MediaMask,
                           bool Numbered, TtagDisplayFormat Format) const;
    QString GetFirstFileName() const;
    // First tag whose Filename equals FileName ignoring case; -1 when none.
    bool FindFile(const QString& FileName, int& Index) const;
    bool ContainsTitleArtist(const TaudioTag& Tag) const;
    // Every Album equals Title (ignoring case); Artist is the common real
    // artist or "Compilation".
    bool IsSingleAlbum(QString& Artist) const;
    // "[Title]" first when WithTitleLine; then each Filename with its tag.
    void AddFileNames(TStringList& List, bool WithTitleLine) const;
    // Tags whose TrackIndex is the number of NumberText (0 when none), as
    // "Title - Artist" lines with the tag.
    void FindByNumber(const QString& NumberText, TStringList& Results, uint32_t MediaMask,
                      bool Append) const;
    // Tags whose upper-case title has every word of Query at a word start
    // (empty words are dropped); files in Exclude are skipped and hits are
    // added to it.
    void FindByTitleWords(const QString& Query, TStringList& Results, TStringList* Exclude,
                          bool Append, uint32_t MediaMask, bool SplitWords) const;
    // A short fingerprint: "0" when empty.
    QString Hash() const;

    // ---- Files (tag_list_files.cpp)
    // Inside one update: without Append clears; reads the tag-list file
    // (DataSize := its size). False when it is missing, unreadable or not a
    // complete tag list (the tags read before the damage stay).
    // DriveLetter is accepted for callers and ignored (no drive letters here).
    bool LoadFromFile(const QString& FileName, bool Append = false, QChar DriveLetter = QChar());
    // Reads a "ZATL" stream: header, then the tag records (MasterIndex :=
    // position in the stream). A playlist file named by the header that
    // exists, with a FileLookup set, gives the tags instead (LoadM3U) and the
    // records are skipped. False for a wrong magic or a damaged stream.
    bool LoadFromBinaryStream(TbinaryReader& Stream, bool Append = false,
                              QChar DriveLetter = QChar());
    // An empty name shows "No File Supplied". Written through a temporary
    // file (DataSize := bytes written); false (logged) when it failed.
    bool SaveToFile(const QString& FileName);
    // Returns the bytes written.
    qsizetype SaveToBinaryStream(TbinaryWriter& Stream) const;
    // The "IXTL" block: count, then each tag's MasterIndex.
    void SaveIndexToStream(TbinaryWriter& Stream) const;
    // Clears, then adds Master's tag at each stored position (positions
    // outside Master add nothing). False (the reader failed) for a missing
    // or damaged block.
    bool LoadIndexFromStream(TbinaryReader& Stream, const TaudioTagList& Master);
    // The files an M3U playlist names, each completed with the playlist's
    // folder when relative ("\\" read as "/"); comment lines skipped.
    static QStringList ReadM3UFileNames(const QString& FileName);
    // Inside one update: the playlist's files through AddFiles (replacing
    // the tags without Append); without Append Filename := FileName.
    void LoadM3U(const QString& FileName, bool Append);
    // Writes the list as an M3U playlist (see the .cpp); Filename :=
    // FileName. False (logged) when the file could not be written.
    bool ExportM3U(const QString& FileName, bool AppendToExisting, bool AddDummyEntry,
                   bool Extended);
    // Writes the list as CSV rows after a header line (or after the file's
    // lines with Append), each ending in PlaylistName. False (logged) when
    // the file could not be written.
    bool ExportCSV(const QString& FileName, bool Append, bool WithStatistics, bool DummyRows,
                   const QString& PlaylistName);
    static QString GetCSVHeader(bool WithStatistics);

    // ---- Lifetime
    // Expires when this list is freed. Whoever keeps a plain pointer to a
    // list it does not own keeps this beside it and checks it before each
    // use: a freed list then reads as gone, and a new list at the same
    // address is not taken for it. Made on the first request, so ask on the
    // thread that owns the list.
    std::weak_ptr<const void> LifeToken() const;

    // ---- Progress events
    void DoListProcessStart(const QString& Text);
    // Raised only when Position is a multiple of ListProcessFactor.
    void DoListProcess(int Position, int Count, const TaudioTagPtr& Tag);
    void DoListProcessFinished();

protected:
    // OnChange, then every change listener.
    virtual void Changed();
    virtual void BeforeChanged() {}

private:
    void DoBeforeChange();
    void NoteAdded(const TaudioTagPtr& Tag);
    void Forget(const TaudioTag* Tag);
    void SortItems(TaudioTagSortType SortType, int Direction);
    int SortedInsertPosition(const TaudioTag& Tag) const;
    void DoSort(bool Reorder);

    bool FActive = false;
    QString FDataFileName = QStringLiteral("zentrova.zbf");
    TtagDisplayFormat FDisplayFormat = tdfArtistTitle;
    TaudioTagListModes FPlayMode = ModeBit(lmLoop);
    QString FFilename;
    int32_t FMax = 0;
    bool FOwnsObjects = false;
    bool FSaveDataFiles = false;
    bool FSorted = false;
    TaudioTagSortOrder FSortOrder = tsoAscending;
    TaudioTagSortType FSortType = tstTitle;
    QString FTitle;
    QString FInternalTitle;
    int32_t FListProcessFactor = 1;
    bool FUseAudioFileMask = false;
    QString FAudioFileMask = QStringLiteral("%t - %a - %n");
    bool FUseVideoFileMask = true;
    QString FVideoFileMask = QStringLiteral("%t");
    bool FAlbumFromParentFolder = true;
    bool FArtistFromParentFolder = true;
    uint32_t FMediaSupportLevel = 0xFFFFFFFFu;
    bool FNoChangeOnSort = false;
    bool FOverrideTagInfo = false;

    std::vector<TaudioTagPtr> FItems;
    TrandomPointerList FPlayOrder;
    bool FPlayOrderStale = true;  // reshuffled on next use
    int FPlayPosition = 0;
    int FUpdateCount = 0;
    bool FSortJustDone = false;
    bool FInOrder = false;        // items are in (SortType, SortOrder) order
    bool FPlacedInOrder = false;  // the last add put its tag at its sorted place
    bool FShowTrackIndex = false;
    bool FNoShuffle = false;
    bool FMaxExceeded = false;
    int FAddCounter = 0;
    bool FCDOnly = true;
    bool FScanning = false;
    bool FCancelRequested = false;
    int FSkippedFileNames = 0;
    bool FNoDuplicates = false;
    int FListIndex = 0;
    int64_t FDataSize = 0;
    TStringList* FFileLookup = nullptr;
    TStringList* FFileIndex = nullptr;
    QString FLogFile;
    // Handlers and listeners, made when the first is set (most lists of a
    // library never have any).
    struct Tevents {
        TnotifyEventList ChangeListeners;
        TNotifyEvent OnChange;
        TaudioTagListProcessEvent OnListProcess;
        TNotifyEvent OnListProcessFinished;
        TaudioTagListProcessStartEvent OnListProcessStart;
        TdirProcessEvent OnDirProcess;
        TNotifyEvent OnMaxExceeded;
        TtagFoundEvent OnTagFound;
        TNotifyEvent OnActiveChanged;
        TNotifyEvent OnModeChanged;
        TNotifyEvent OnBeforeChange;
    };
    static const Tevents& NoEvents();
    const Tevents& Ev() const { return FEvents ? *FEvents : NoEvents(); }
    Tevents& Events() {
        if (!FEvents) FEvents = std::make_unique<Tevents>();
        return *FEvents;
    }
    std::unique_ptr<Tevents> FEvents;
    mutable std::shared_ptr<const void> FLifeToken;  // see LifeToken
};
