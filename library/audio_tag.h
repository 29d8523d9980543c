#pragma once
// TaudioTag: one playable media file as the whole system sees it — its file
// name, the tag values a tagger plug-in read from it, technical values, the
// media kind, free-form extra fields and a few run-time values. Tags are
// shared (std::shared_ptr) by the library, the queue, playlists, searches and
// the player; a tag is a published-property component, a table row for the
// expression language and the sorter, and the source of one-line display
// texts.
//
// Also here: the process-wide settings the tag code reads (artist
// separators, compilation folders and mode, video flags, CSV delimiter,
// optical-drive folders).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/objects/component.h"
#include "foundation/objects/published_properties.h"
#include "foundation/lists/qz_property_list.h"
#include "foundation/lists/qz_table_interface.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/formats/xml_interfaces.h"
#include "library/tagger_loader.h"

// Media kinds (bit values; one per tag). 0 is unknown.
enum : uint32_t {
    mtUnknown = 0,
    mtAudio = 1,
    mtVideo = 2,
    mtURL = 4,
    mtKaraoke = 8,  // CD+G: an audio file with a ".cdg" of the same name
    mtKaraokeVideo = 16,
};

// GenreID of a tag without a genre.
constexpr uint32_t kNoGenreID = 255;

// A table row with open-ended named properties after its fixed fields: the
// extra fields first, then the run-time values.
struct IextendedTableRow : virtual IobjectTableRow {
    static constexpr const char* IID = "{DB82EF9B-89A5-40CA-8A0D-416A02CCD5E1}";
    // False and an empty text out of range.
    virtual bool GetPropertyValue(int Index, Variant& Value) = 0;
    virtual int PropertyCount() = 0;
    // False and an empty name out of range.
    virtual bool GetPropertyName(int Index, QString& Name) = 0;
};

// The one-line display formats of a tag.
enum TtagDisplayFormat : int {
    tdfArtistTitle = 0,
    tdfTitleArtist,
    tdfArtistTitleDuration,
    tdfTitleArtistDuration,
    tdfTitleDuration,
    tdfTrackTitleDuration,
    tdfTrackArtistTitleDuration,
    tdfTrackArtistTitle,
    tdfTracktitle,
    tdfArtistTitleAlbumTrack,
    tdfTimeArtistTitleFilename,
    tdfTitle,
};
extern const char* const kTagDisplayFormatNames[12];

class TaudioTag;
using TaudioTagPtr = std::shared_ptr<TaudioTag>;

class TaudioTag : public TComponent,
                  public std::enable_shared_from_this<TaudioTag>,
                  public virtual IextendedTableRow {
public:
    // DiscoverDate := the current local time (replaceable clock).
    explicit TaudioTag(TComponent* AOwner = nullptr);
    ~TaudioTag() override;

    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    // Published properties, in stream order.
    const QString& RelativePath() const { return FRelativePath; }
    void SetRelativePath(const QString& Value) { FRelativePath = Value; }
    const QString& Filename() const { return FFilename; }
    void SetFilename(const QString& Value) { FFilename = Value; }
    const QString& Artist() const { return FArtist; }
    // Also sets UpperArtist and RealArtist (the artist up to the first
    // separator of ArtistSeparators that follows its first space).
    void SetArtist(const QString& Value);
    const QString& Title() const { return FTitle; }
    // Also sets UpperTitle.
    void SetTitle(const QString& Value);
    const QString& Album() const { return FAlbum; }
    void SetAlbum(const QString& Value) { FAlbum = Value; }
    const QString& Comment() const { return FComment; }
    void SetComment(const QString& Value) { FComment = Value; }
    uint32_t TrackNo() const { return FTrackNo; }
    // Also sets DisplayNumber.
    void SetTrackNo(uint32_t Value);
    const QString& Date() const { return FDate; }
    void SetDate(const QString& Value) { FDate = Value; }
    uint32_t GenreID() const { return FGenreID; }
    void SetGenreID(uint32_t Value) { FGenreID = Value; }
    const QString& GenreString() const { return FGenreString; }
    void SetGenreString(const QString& Value) { FGenreString = Value; }
    uint32_t BitRate() const { return FBitRate; }
    void SetBitRate(uint32_t Value) { FBitRate = Value; }
    uint32_t Duration() const { return FDuration; }
    void SetDuration(uint32_t Value) { FDuration = Value; }
    uint32_t SampleRate() const { return FSampleRate; }
    void SetSampleRate(uint32_t Value) { FSampleRate = Value; }
    uint32_t Channels() const { return FChannels; }
    void SetChannels(uint32_t Value) { FChannels = Value; }
    // "Mono", "Stereo", "Multi" (any other non-zero count) or "Unknown".
    QString ChannelMode() const;
    const QString& TagType() const { return FTagType; }
    void SetTagType(const QString& Value) { FTagType = Value; }
    TDateTime ModDate() const { return FModDate; }
    void SetModDate(TDateTime Value) { FModDate = Value; }
    TDateTime DiscoverDate() const { return FDiscoverDate; }
    void SetDiscoverDate(TDateTime Value) { FDiscoverDate = Value; }
    uint32_t MediaType() const { return FMediaType; }
    void SetMediaType(uint32_t Value) { FMediaType = Value; }
    uint32_t Data() const { return FData; }
    void SetData(uint32_t Value) { FData = Value; }
    TXMLerStringList& ExtraFields();
    const TXMLerStringList& ExtraFields() const;
    // Copies the lines of Value.
    void SetExtraFields(const TStringList& Value);
    int32_t TrackIndex() const { return FTrackIndex; }
    void SetTrackIndex(int32_t Value) { FTrackIndex = Value; }
    const QString& RealArtist() const { return FRealArtist; }
    void SetRealArtist(const QString& Value) { FRealArtist = Value; }

    // Fields that are not streamed.
    const QString& DisplayText() const { return FDisplayText; }
    void SetDisplayText(const QString& Value) { FDisplayText = Value; }
    int32_t DisplayNumber() const { return FDisplayNumber; }
    void SetDisplayNumber(int32_t Value) { FDisplayNumber = Value; }
    int32_t MasterIndex() const { return FMasterIndex; }
    void SetMasterIndex(int32_t Value) { FMasterIndex = Value; }
    const QString& UpperArtist() const { return FUpperArtist; }
    const QString& UpperTitle() const { return FUpperTitle; }
    TXMLerStringList& RunTimeValues();
    const TXMLerStringList& RunTimeValues() const;
    // The play-statistics entry of this tag (not owned).
    const std::weak_ptr<TObject>& StatsEntry() const { return FStatsEntry; }
    void SetStatsEntry(std::weak_ptr<TObject> Value) { FStatsEntry = std::move(Value); }
    const QString& CoverFile() const { return FCoverFile; }
    void SetCoverFile(const QString& Value) { FCoverFile = Value; }
    // Property views of ExtraFields and RunTimeValues, brought up to date
    // with their list on access.
    TqzPropertyList* ExtraFieldProperties();
    TqzPropertyList* RunTimeValueProperties();

    // Empties the texts and lists and zeroes the numbers (GenreID too);
    // TrackIndex and DiscoverDate keep their values.
    void Clear();
    // Copies every stored value but TrackIndex, DisplayText, MasterIndex and
    // CoverFile into Target (the artist and track number through their
    // writers).
    void CopyTo(TaudioTag& Target) const;
    // A new tag without an owner after CopyTo.
    TaudioTagPtr Clone() const;

    QString GetDisplayString(TtagDisplayFormat Format) const;
    // For a video a title, for everything else an artist.
    bool HasDisplayName() const;
    bool IsVideo() const;
    bool IsVideoOrKaraoke() const;
    bool HasLyrics() const;
    // The "USLT" extra field ("&quot;" as a double quote) as Lines' text.
    void GetLyrics(TStringList& Lines) const;

    // Copies the values of the record the loader returned (read mode): texts,
    // numbers and the extra fields (ExtraFields is refilled in one update).
    // A record of a file that did not exist gives empty texts, zero numbers
    // and no extra fields.
    void FillFromTaggerRecord(const TtaggerRecordRef& Record);
    // Re-reads Filename through the program's loader: the enabled plug-in
    // for its extension reads it and, when it could, its values are copied;
    // then ModDate := the file's time. Nothing without a plug-in. Plug-in
    // errors are logged; a file whose time cannot be read (it is missing) is
    // named through Report.
    void ReadTags(TtagReadReport Report = TtagReadReport::Dialog);

    // For a ".cda" file (any case): Artist "CD", Title the file name without
    // folder and extension; returns whether it applied.
    bool ApplyCDTrack();
    // Tag values from the file's path: Mask's placeholders %a %b %t %g %n
    // matched against the file name and its last folders; with FolderMode
    // the own folder gives the album (the genre in a video-only list, level
    // 2) and the folder above the artist; without it, ArtistFromParentFolder
    // takes the artist from the own folder. GenreID follows GenreString.
    void ApplyPathMask(const QString& Mask, bool FolderMode, uint32_t MediaSupportLevel,
                       bool ArtistFromParentFolder);
    // Sets the 15 values of GetCSVColumnNames from Columns, Indexes giving the
    // column of each; nothing unless exactly 15 indexes are given.
    void AssignFromColumns(const QStringList& Columns, const std::vector<int>& Indexes);
    static void GetCSVColumnNames(TStringList& List);
    // One row of the tag-list CSV export (the columns of
    // TaudioTagList::GetCSVHeader but the last), joined with CSVDelimiter.
    QString GetCSVLine(bool WithStatistics) const;

    // Every word of Query (split at spaces, upper-cased) starts at a word
    // start of Text (given upper-cased); with SkipNonLetters, characters that
    // are not A-Z may be skipped between the matched ones.
    static bool MatchesAllWords(const QString& Query, const QString& Text, bool SkipNonLetters);

    // IobjectTableRow: the 16 fields "Filename" ... "DiscoverDate".
    int FieldCount() override { return 16; }
    QString FieldName(int Index) override;
    int FieldIndex(const QString& Name) override;
    uint8_t FieldType(int Index) override;
    Variant GetFieldValue(int Index) override;
    // A field, else (and false) an extra field, a run-time value or "".
    bool GetValueByName(const QString& Name, Variant& Value) override;
    const void* FieldAddress(int Index) override;
    TObject* GetObject() override { return this; }
    // IextendedTableRow
    bool GetPropertyValue(int Index, Variant& Value) override;
    int PropertyCount() override;
    bool GetPropertyName(int Index, QString& Name) override;

private:
    class TvalueList;
    void SetArtistText(const QString& Value);
    void SetTitleText(const QString& Value);

    QString FRelativePath;
    QString FFilename;
    QString FArtist;
    QString FTitle;
    QString FAlbum;
    QString FComment;
    uint32_t FTrackNo = 0;
    QString FDate;
    uint32_t FGenreID = 0;
    QString FGenreString;
    uint32_t FBitRate = 0;
    uint32_t FDuration = 0;
    uint32_t FSampleRate = 0;
    uint32_t FChannels = 0;
    QString FTagType;
    TDateTime FModDate = 0;
    TDateTime FDiscoverDate = 0;
    uint32_t FMediaType = 0;
    uint32_t FData = 0;
    std::unique_ptr<TvalueList> FExtraFields;
    int32_t FTrackIndex = 0;
    QString FRealArtist;

    QString FDisplayText;
    int32_t FDisplayNumber = 0;
    int32_t FMasterIndex = 0;
    QString FUpperArtist;
    QString FUpperTitle;
    std::unique_ptr<TvalueList> FRunTimeValues;
    std::weak_ptr<TObject> FStatsEntry;
    QString FCoverFile;
    std::unique_ptr<TqzPropertyList> FExtraFieldProperties;
    std::unique_ptr<TqzPropertyList> FRunTimeValueProperties;
};

// Upper case that keeps the length (one character for one), so positions in
// the upper-case copy are positions in the original.
QString TagUpperCase(const QString& S);

// ---- Process-wide settings of the tag code ------------------------------
// Set by the GUI thread (at start-up or from the settings); read by any.

// Upper-case separators that end the main artist, in search order.
// Default: " VS ", " VERSUS ", " FEAT ", " FEATURING ", " FEAT. ", " FT. ", " VS. ".
QStringList ArtistSeparators();
// Stores the entries upper-cased; empty entries are dropped.
void SetArtistSeparators(const QStringList& Value);
// One entry a line; nothing when the file does not exist.
void LoadArtistSeparators(const QString& FileName);
void SaveArtistSeparators(const QString& FileName);
// Folder names whose tracks form compilation albums in compilation mode 2.
// Default: "Compilations", "Sound Tracks", "Soundtracks".
QStringList CompilationFolders();
void SetCompilationFolders(const QStringList& Value);
void LoadCompilationFolders(const QString& FileName);
void SaveCompilationFolders(const QString& FileName);
// 1, 2 or 3; any other value stores 1.
int GetCompilationMode();
void SetCompilationMode(int Mode);
// Media type 2 counts as video (default true).
bool VideosAreVideos();
void SetVideosAreVideos(bool Value);
// Media type 16 counts as video (default true).
bool KaraokeVideosAreVideos();
void SetKaraokeVideosAreVideos(bool Value);
// The delimiter of CSV export (default ",").
QChar CSVDelimiter();
void SetCSVDelimiter(QChar Value);
// The folders of the optical drives (each with a trailing "/"), found at
// first use; replaceable (tests).
QStringList CDROMDrives();
void SetCDROMDrives(const QStringList& Folders);
// True when FileName lies in one of CDROMDrives.
bool IsOnCDROMDrive(const QString& FileName);
