/*
 * Holds the process-wide tag settings and implements TaudioTag, the metadata record of one media
 * file. Every setting sits in one static struct behind a single mutex; accessors copy values out
 * under the lock, and the word-list settings can be loaded from and saved to small text files. A
 * tag keeps artist and title with upper-case copies for matching, and derives a "real artist" from
 * the artist separators. Its extra fields and run-time values are created only on first use, and a
 * Dirty flag on each list tells the property views to rebuild on their next access. Tags are
 * filled from a tagger plug-in record, a path mask and folder names, or CSV columns, and read back
 * through a 16-field table row, a flat property index and a name-based property table.
 */
#include "library/audio_tag.h"

#include <QFileInfo>
#include <algorithm>
#include <mutex>
#include <vector>

#include "foundation/formats/file_names.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/clock.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/services/utils.h"
#include "library/genres.h"
#include "platform/dialog_service.h"

// ---- Process-wide settings ----------------------------------------------
namespace {

// Every accessor below takes Lock before it reads or writes any member, so these settings can be
// used from several threads.
struct TtagSettings {
    std::mutex Lock;
    // The separators are kept upper-case with surrounding spaces, so SetArtist can search for them
    // in FUpperArtist directly.
    QStringList ArtistSeparators{" VS ",    " VERSUS ", " FEAT ", " FEATURING ",
                                 " FEAT. ", " FT. ",    " VS. "};
    QStringList CompilationFolders{"Compilations", "Sound Tracks", "Soundtracks"};
    // Kept within 1..3; SetCompilationMode stores 1 for anything else.
    int CompilationMode = 1;
    bool VideosAreVideos = true;
    bool KaraokeVideosAreVideos = true;
    QChar CSVDelimiter = ',';
    // False until the drive list has been filled once, either from GetCDDriveSet by CDROMDrives or
    // by SetCDROMDrives.
    bool DrivesKnown = false;
    QStringList CDROMDrives;
};

// A function-local static is built on first call, and C++ makes that first initialisation
// thread-safe.
TtagSettings& Settings() {
    static TtagSettings settings;
    return settings;
}

// Word lists kept in small text files; larger files are no such list.
constexpr qint64 kMaxWordListFile = 1 << 20;

// Lines is touched only on success, so a missing, unreadable or oversized file leaves the caller's
// current setting in place; a 2 MiB file, for example, is logged and ignored.
bool LoadWordList(const QString& FileName, QStringList& Lines) {
    const QFileInfo info(FileName);
    if (!info.isFile()) return false;
    if (info.size() > kMaxWordListFile) {
        LogMessage(QString("Word list too large, ignored: %1").arg(FileName));
        return false;
    }
    try {
        TStringList list;
        list.LoadFromFile(FileName);
        Lines = list.ToStringList();
        return true;
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot read %1: %2").arg(FileName, ExceptionMessage(e)));
        return false;
    }
}

// Failures are only logged; callers get no result.
void SaveWordList(const QString& FileName, const QStringList& Lines) {
    try {
        TStringList(Lines).SaveToFile(FileName);
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot write %1: %2").arg(FileName, ExceptionMessage(e)));
    }
}

}  // namespace

// Returns a copy, so callers such as SetArtist can iterate without holding the lock.
QStringList ArtistSeparators() {
    std::lock_guard<std::mutex> g(Settings().Lock);
    return Settings().ArtistSeparators;
}

// Empty entries are dropped and the rest upper-cased before the lock is taken; spaces are not
// added, so " feat " becomes " FEAT ".
void SetArtistSeparators(const QStringList& Value) {
    QStringList list;
    for (const QString& s : Value)
        if (!s.isEmpty()) list << TagUpperCase(s);
    std::lock_guard<std::mutex> g(Settings().Lock);
    Settings().ArtistSeparators = list;
}

// A file that cannot be loaded leaves the separators unchanged.
void LoadArtistSeparators(const QString& FileName) {
    QStringList lines;
    if (LoadWordList(FileName, lines)) SetArtistSeparators(lines);
}

void SaveArtistSeparators(const QString& FileName) {
    SaveWordList(FileName, ArtistSeparators());
}

QStringList CompilationFolders() {
    std::lock_guard<std::mutex> g(Settings().Lock);
    return Settings().CompilationFolders;
}

// Stored as given, with no upper-casing or filtering, unlike the separators.
void SetCompilationFolders(const QStringList& Value) {
    std::lock_guard<std::mutex> g(Settings().Lock);
    Settings().CompilationFolders = Value;
}

void LoadCompilationFolders(const QString& FileName) {
    QStringList lines;
    if (LoadWordList(FileName, lines)) SetCompilationFolders(lines);
}

void SaveCompilationFolders(const QString& FileName) {
    SaveWordList(FileName, CompilationFolders());
}

int GetCompilationMode() {
    std::lock_guard<std::mutex> g(Settings().Lock);
    return Settings().CompilationMode;
}

void SetCompilationMode(int Mode) {
    std::lock_guard<std::mutex> g(Settings().Lock);
    // For example, SetCompilationMode(5) stores 1.
    Settings().CompilationMode = Mode >= 1 && Mode <= 3 ? Mode : 1;
}

bool VideosAreVideos() {
    std::lock_guard<std::mutex> g(Settings().Lock);
    return Settings().VideosAreVideos;
}

void SetVideosAreVideos(bool Value) {
    std::lock_guard<std::mutex> g(Settings().Lock);
    Settings().VideosAreVideos = Value;
}

bool KaraokeVideosAreVideos() {
    std::lock_guard<std::mutex> g(Settings().Lock);
    return Settings().KaraokeVideosAreVideos;
}

void SetKaraokeVideosAreVideos(bool Value) {
    std::lock_guard<std::mutex> g(Settings().Lock);
    Settings().KaraokeVideosAreVideos = Value;
}

QChar CSVDelimiter() {
    std::lock_guard<std::mutex> g(Settings().Lock);
    return Settings().CSVDelimiter;
}

void SetCSVDelimiter(QChar Value) {
    std::lock_guard<std::mutex> g(Settings().Lock);
    Settings().CSVDelimiter = Value;
}

// The first call asks GetCDDriveSet while holding the lock. Each root gets a trailing '/' so the
// prefix test in IsOnCDROMDrive matches whole folder names: "/media/cdrom" becomes
// "/media/cdrom/", which does not match "/media/cdrom2/a.mp3".
QStringList CDROMDrives() {
    std::lock_guard<std::mutex> g(Settings().Lock);
    if (!Settings().DrivesKnown) {
        Settings().DrivesKnown = true;
        for (QString root : GetCDDriveSet()) {
            if (!root.endsWith('/')) root += '/';
            Settings().CDROMDrives << root;
        }
    }
    return Settings().CDROMDrives;
}

// Empty entries are skipped. Marking the drives as known means GetCDDriveSet is never queried
// after this call.
void SetCDROMDrives(const QStringList& Folders) {
    QStringList list;
    for (QString f : Folders) {
        if (f.isEmpty()) continue;
        if (!f.endsWith('/')) f += '/';
        list << f;
    }
    std::lock_guard<std::mutex> g(Settings().Lock);
    Settings().DrivesKnown = true;
    Settings().CDROMDrives = list;
}

// The mutex is not recursive and CDROMDrives locks it itself, so the lock is released around that
// call and taken again for the loop. The prefix comparison is case-sensitive.
bool IsOnCDROMDrive(const QString& FileName) {
    std::unique_lock<std::mutex> g(Settings().Lock);
    if (!Settings().DrivesKnown) {
        g.unlock();
        CDROMDrives();
        g.lock();
    }
    for (const QString& drive : Settings().CDROMDrives)
        if (FileName.startsWith(drive)) return true;
    return false;
}

// Each QChar is upper-cased on its own, so the result always has the same length as S. SetArtist
// relies on this: an index found in FUpperArtist is cut from FArtist.
QString TagUpperCase(const QString& S) {
    QString r = S;
    for (QChar& c : r) c = c.toUpper();
    return r;
}

// ---- TaudioTag -----------------------------------------------------------

// A name=value list that tells its tag when it changed, so the tag's
// property view is rebuilt on the next access.
class TaudioTag::TvalueList : public TXMLerStringList {
public:
    // Starts true, so the first property-view access builds the view.
    bool Dirty = true;

protected:
    // Changing and Changed both mark the list dirty, so a change seen at either point forces the
    // view to rebuild.
    void Changed() override {
        Dirty = true;
        TXMLerStringList::Changed();
    }
    void Changing() override {
        Dirty = true;
        TXMLerStringList::Changing();
    }
};

const char* const kTagDisplayFormatNames[12] = {
    "tdfArtistTitle",
    "tdfTitleArtist",
    "tdfArtistTitleDuration",
    "tdfTitleArtistDuration",
    "tdfTitleDuration",
    "tdfTrackTitleDuration",
    "tdfTrackArtistTitleDuration",
    "tdfTrackArtistTitle",
    "tdfTracktitle",
    "tdfArtistTitleAlbumTrack",
    "tdfTimeArtistTitleFilename",
    "tdfTitle",
};

// DiscoverDate starts at the time the tag is constructed.
TaudioTag::TaudioTag(TComponent* AOwner) : TComponent(AOwner), FDiscoverDate(Now()) {}

TaudioTag::~TaudioTag() = default;

// Most tags have neither extra fields nor run-time values: their lists are
// made on first use; until then the const views read an empty list.
namespace {

// One shared, never-modified empty list lets the const accessors answer without allocating.
const TXMLerStringList& NoValues() {
    static const TXMLerStringList empty;
    return empty;
}

}  // namespace

// The non-const accessor allocates on first call, even when the caller only reads; code that must
// not allocate checks FExtraFields or uses the const overload.
TXMLerStringList& TaudioTag::ExtraFields() {
    if (!FExtraFields) FExtraFields = std::make_unique<TvalueList>();
    return *FExtraFields;
}
const TXMLerStringList& TaudioTag::ExtraFields() const {
    return FExtraFields ? *FExtraFields : NoValues();
}
TXMLerStringList& TaudioTag::RunTimeValues() {
    if (!FRunTimeValues) FRunTimeValues = std::make_unique<TvalueList>();
    return *FRunTimeValues;
}
const TXMLerStringList& TaudioTag::RunTimeValues() const {
    return FRunTimeValues ? *FRunTimeValues : NoValues();
}

namespace {

// The cast is unchecked; the table's lambdas are only valid on objects that really are TaudioTag.
TaudioTag* T(TObject* o) {
    return static_cast<TaudioTag*>(o);
}

}  // namespace

// Built once on first call. Each entry pairs a property name with a getter and a setter lambda.
// ChannelMode has no setter, because it is derived from Channels. TrackIndex is the only signed
// integer and has a default of 0. The ExtraFields entry uses the non-const accessor, so reading
// that property creates the list.
const TpropTable& TaudioTag::Table() {
    static const TpropTable table{
        "TaudioTag",
        nullptr,
        {
            PropText(
                "RelativePath", [](TObject* o) { return Variant(T(o)->RelativePath()); },
                [](TObject* o, const Variant& v) { T(o)->SetRelativePath(v.ToString()); }),
            PropText(
                "Filename", [](TObject* o) { return Variant(T(o)->Filename()); },
                [](TObject* o, const Variant& v) { T(o)->SetFilename(v.ToString()); }),
            PropText(
                "Artist", [](TObject* o) { return Variant(T(o)->Artist()); },
                [](TObject* o, const Variant& v) { T(o)->SetArtist(v.ToString()); }),
            PropText(
                "Title", [](TObject* o) { return Variant(T(o)->Title()); },
                [](TObject* o, const Variant& v) { T(o)->SetTitle(v.ToString()); }),
            PropText(
                "Album", [](TObject* o) { return Variant(T(o)->Album()); },
                [](TObject* o, const Variant& v) { T(o)->SetAlbum(v.ToString()); }),
            PropText(
                "Comment", [](TObject* o) { return Variant(T(o)->Comment()); },
                [](TObject* o, const Variant& v) { T(o)->SetComment(v.ToString()); }),
            PropInteger(
                "TrackNo", "Cardinal", 4, true, [](TObject* o) { return Variant(T(o)->TrackNo()); },
                [](TObject* o, const Variant& v) { T(o)->SetTrackNo(v.ToUInt32()); }),
            PropText(
                "Date", [](TObject* o) { return Variant(T(o)->Date()); },
                [](TObject* o, const Variant& v) { T(o)->SetDate(v.ToString()); }),
            PropInteger(
                "GenreID", "Cardinal", 4, true, [](TObject* o) { return Variant(T(o)->GenreID()); },
                [](TObject* o, const Variant& v) { T(o)->SetGenreID(v.ToUInt32()); }),
            PropText(
                "GenreString", [](TObject* o) { return Variant(T(o)->GenreString()); },
                [](TObject* o, const Variant& v) { T(o)->SetGenreString(v.ToString()); }),
            PropInteger(
                "BitRate", "Cardinal", 4, true, [](TObject* o) { return Variant(T(o)->BitRate()); },
                [](TObject* o, const Variant& v) { T(o)->SetBitRate(v.ToUInt32()); }),
            PropInteger(
                "Duration", "Cardinal", 4, true,
                [](TObject* o) { return Variant(T(o)->Duration()); },
                [](TObject* o, const Variant& v) { T(o)->SetDuration(v.ToUInt32()); }),
            PropInteger(
                "SampleRate", "Cardinal", 4, true,
                [](TObject* o) { return Variant(T(o)->SampleRate()); },
                [](TObject* o, const Variant& v) { T(o)->SetSampleRate(v.ToUInt32()); }),
            PropInteger(
                "Channels", "Cardinal", 4, true,
                [](TObject* o) { return Variant(T(o)->Channels()); },
                [](TObject* o, const Variant& v) { T(o)->SetChannels(v.ToUInt32()); }),
            PropText(
                "ChannelMode", [](TObject* o) { return Variant(T(o)->ChannelMode()); }, nullptr),
            PropText(
                "TagType", [](TObject* o) { return Variant(T(o)->TagType()); },
                [](TObject* o, const Variant& v) { T(o)->SetTagType(v.ToString()); }),
            PropDateTime(
                "ModDate", [](TObject* o) { return Variant::FromDate(T(o)->ModDate()); },
                [](TObject* o, const Variant& v) { T(o)->SetModDate(v.ToDateTime()); }),
            PropDateTime(
                "DiscoverDate", [](TObject* o) { return Variant::FromDate(T(o)->DiscoverDate()); },
                [](TObject* o, const Variant& v) { T(o)->SetDiscoverDate(v.ToDateTime()); }),
            PropInteger(
                "MediaType", "Cardinal", 4, true,
                [](TObject* o) { return Variant(T(o)->MediaType()); },
                [](TObject* o, const Variant& v) { T(o)->SetMediaType(v.ToUInt32()); }),
            PropInteger(
                "Data", "Cardinal", 4, true, [](TObject* o) { return Variant(T(o)->Data()); },
                [](TObject* o, const Variant& v) { T(o)->SetData(v.ToUInt32()); }),
            PropStringList("ExtraFields",
                           [](TObject* o) -> TStringList* { return &T(o)->ExtraFields(); }),
            PropInteger(
                "TrackIndex", "Integer", 4, false,
                [](TObject* o) { return Variant(T(o)->TrackIndex()); },
                [](TObject* o, const Variant& v) { T(o)->SetTrackIndex(v.ToInt32()); })
                .WithDefault(0),
            PropText(
                "RealArtist", [](TObject* o) { return Variant(T(o)->RealArtist()); },
                [](TObject* o, const Variant& v) { T(o)->SetRealArtist(v.ToString()); }),
        }};
    return table;
}

// Sets only the text and its upper-case copy; RealArtist is left alone.
void TaudioTag::SetArtistText(const QString& Value) {
    FArtist = Value;
    FUpperArtist = TagUpperCase(Value);
}

// RealArtist is the artist cut before the first listed separator found after the first space. The
// separators are tried in list order, and the first one that matches wins, not the one at the
// earliest position. For example, "A B FEAT C" has its first space at 1 and " FEAT " at 3, which
// gives "A B". An artist without a space keeps RealArtist equal to Artist.
void TaudioTag::SetArtist(const QString& Value) {
    SetArtistText(Value);
    FRealArtist = Value;
    const qsizetype space = FUpperArtist.indexOf(' ');
    if (space < 0) return;
    for (const QString& separator : ArtistSeparators()) {
        const qsizetype at = FUpperArtist.indexOf(separator, space);
        if (at >= 0) {
            FRealArtist = FArtist.left(at);
            return;
        }
    }
}

void TaudioTag::SetTitleText(const QString& Value) {
    FTitle = Value;
    FUpperTitle = TagUpperCase(Value);
}

void TaudioTag::SetTitle(const QString& Value) {
    SetTitleText(Value);
}

// DisplayNumber follows every track-number change made through this setter.
void TaudioTag::SetTrackNo(uint32_t Value) {
    FTrackNo = Value;
    FDisplayNumber = int32_t(Value);
}

// 0 reads "Unknown", 1 "Mono", 2 "Stereo", and any higher count "Multi".
QString TaudioTag::ChannelMode() const {
    switch (FChannels) {
        case 0:
            return "Unknown";
        case 1:
            return "Mono";
        case 2:
            return "Stereo";
        default:
            return "Multi";
    }
}

// Assigning the list to itself does nothing. An empty source does not allocate a list when the tag
// has none yet.
void TaudioTag::SetExtraFields(const TStringList& Value) {
    if (&Value == FExtraFields.get()) return;
    if (!FExtraFields && Value.Count() == 0) return;
    ExtraFields().Assign(Value);
}

// The view is rebuilt only when the extra fields changed since the last build. When no extra-field
// list exists, an empty view is returned.
TqzPropertyList* TaudioTag::ExtraFieldProperties() {
    if (!FExtraFieldProperties) FExtraFieldProperties = std::make_unique<TqzPropertyList>();
    if (FExtraFields && FExtraFields->Dirty) {
        FExtraFieldProperties->AssignFrom(FExtraFields.get());
        FExtraFields->Dirty = false;
    }
    return FExtraFieldProperties.get();
}

TqzPropertyList* TaudioTag::RunTimeValueProperties() {
    if (!FRunTimeValueProperties) FRunTimeValueProperties = std::make_unique<TqzPropertyList>();
    if (FRunTimeValues && FRunTimeValues->Dirty) {
        FRunTimeValueProperties->AssignFrom(FRunTimeValues.get());
        FRunTimeValues->Dirty = false;
    }
    return FRunTimeValueProperties.get();
}

// SetArtist and SetTrackNo are used so that the upper-case copy, RealArtist and DisplayNumber are
// reset too. The value lists are emptied, not freed, and DiscoverDate is kept.
void TaudioTag::Clear() {
    FFilename.clear();
    SetArtist(QString());
    SetTitleText(QString());
    FAlbum.clear();
    FComment.clear();
    FDate.clear();
    FGenreString.clear();
    FTagType.clear();
    FRelativePath.clear();
    if (FExtraFields) FExtraFields->Clear();
    if (FRunTimeValues) FRunTimeValues->Clear();
    SetTrackNo(0);
    FGenreID = 0;
    FBitRate = 0;
    FDuration = 0;
    FSampleRate = 0;
    FChannels = 0;
    FModDate = 0;
    FMediaType = 0;
    FData = 0;
    FStatsEntry.reset();
}

namespace {

// EndUpdate runs even when copying throws, so the target's update count stays balanced; the error
// is logged and the target may be left partly filled.
void CopyLines(const TStringList& Source, TStringList& Target) {
    Target.BeginUpdate();
    try {
        Target.Clear();
        for (int i = 0; i < Source.Count(); ++i) Target.Add(Source.Strings(i));
    } catch (const std::exception& e) {
        LogMessage(QString("Copying tag values: %1").arg(ExceptionMessage(e)));
    }
    Target.EndUpdate();
}

}  // namespace

// RealArtist is derived again from the current separators rather than copied. The value lists are
// copied only when either side has one. A source without lists therefore empties an existing
// target list, while two tags without lists stay without them.
void TaudioTag::CopyTo(TaudioTag& Target) const {
    if (&Target == this) return;
    Target.FFilename = FFilename;
    Target.SetArtist(FArtist);
    Target.SetTitleText(FTitle);
    Target.FAlbum = FAlbum;
    Target.FComment = FComment;
    Target.SetTrackNo(FTrackNo);
    Target.FDate = FDate;
    Target.FGenreID = FGenreID;
    Target.FGenreString = FGenreString;
    Target.FBitRate = FBitRate;
    Target.FDuration = FDuration;
    Target.FSampleRate = FSampleRate;
    Target.FChannels = FChannels;
    Target.FTagType = FTagType;
    Target.FModDate = FModDate;
    Target.FMediaType = FMediaType;
    Target.FData = FData;
    Target.FRelativePath = FRelativePath;
    Target.FDiscoverDate = FDiscoverDate;
    Target.FStatsEntry = FStatsEntry;
    if (FExtraFields || Target.FExtraFields) CopyLines(ExtraFields(), Target.ExtraFields());
    if (FRunTimeValues || Target.FRunTimeValues) CopyLines(RunTimeValues(), Target.RunTimeValues());
}

// The clone has no owner and takes over DiscoverDate and every other copied field through CopyTo.
TaudioTagPtr TaudioTag::Clone() const {
    auto tag = std::make_shared<TaudioTag>();
    CopyTo(*tag);
    return tag;
}

namespace {

// Pads to at least three digits: 7 gives "007", while 1234 stays "1234".
QString Track3(uint32_t n) {
    return QString::number(n).rightJustified(3, '0');
}

// Shows minutes without hours: 125 gives "2:05" and 3725 gives "62:05".
QString MinSec(uint32_t seconds) {
    return QString::number(seconds / 60) + ':' +
           QString::number(seconds % 60).rightJustified(2, '0');
}

}  // namespace

// A video with a title but no artist always shows its title alone, whatever the format, so no
// dangling " - " appears. Unknown formats fall back to artist - title.
QString TaudioTag::GetDisplayString(TtagDisplayFormat Format) const {
    int format = Format;
    if (FMediaType == mtVideo && !FTitle.isEmpty() && FArtist.isEmpty()) format = tdfTitle;
    const QString dash = " - ";
    switch (format) {
        case tdfArtistTitle:
            return FArtist + dash + FTitle;
        case tdfTitleArtist:
            return FTitle + dash + FArtist;
        case tdfArtistTitleDuration:
            return FArtist + dash + FTitle + " [" + MinSec(FDuration) + "]";
        case tdfTitleArtistDuration:
            return FTitle + dash + FArtist + " [" + MinSec(FDuration) + "]";
        case tdfTitleDuration:
            return FTitle + " [" + MinSec(FDuration) + "]";
        case tdfTrackTitleDuration:
            return Track3(FTrackNo) + " : " + FTitle + " [" + MinSec(FDuration) + "]";
        case tdfTrackArtistTitleDuration:
            return Track3(FTrackNo) + " : " + FArtist + dash + FTitle + " [" + MinSec(FDuration) +
                   "]";
        case tdfTrackArtistTitle:
            return Track3(FTrackNo) + " : " + FArtist + dash + FTitle;
        case tdfTracktitle:
            return Track3(FTrackNo) + " : " + FTitle;
        case tdfArtistTitleAlbumTrack:
            // With no album only artist - title is shown; with track number 0 the album is shown
            // without "- Track".
            if (FAlbum.isEmpty()) return FArtist + dash + FTitle;
            if (FTrackNo == 0) return FArtist + dash + FTitle + " [" + FAlbum + "]";
            return FArtist + dash + FTitle + " [" + FAlbum + " - Track " +
                   QString::number(FTrackNo) + "]";
        case tdfTimeArtistTitleFilename:
            return DateTimeToStr(FModDate) + " : " + FArtist + dash + FTitle + " (" + FFilename +
                   ")";
        case tdfTitle:
            return FTitle;
        default:
            return FArtist + dash + FTitle;
    }
}

// Videos count as named by their title, and all other media by their artist.
bool TaudioTag::HasDisplayName() const {
    return FMediaType == mtVideo ? !FTitle.isEmpty() : !FArtist.isEmpty();
}

// The result depends on the process-wide settings, so it can change when they change.
bool TaudioTag::IsVideo() const {
    return (FMediaType == mtVideo && VideosAreVideos()) ||
           (FMediaType == mtKaraokeVideo && KaraokeVideosAreVideos());
}

bool TaudioTag::IsVideoOrKaraoke() const {
    return IsVideo() || FMediaType == mtKaraoke;
}

// The pointer is checked first so that asking does not create the list.
bool TaudioTag::HasLyrics() const {
    return FExtraFields && FExtraFields->IndexOfName("USLT") >= 0;
}

// A tag without extra fields gives empty text; "&quot;" is turned back into a quote mark
// case-insensitively before the text is split into lines.
void TaudioTag::GetLyrics(TStringList& Lines) const {
    QString text = ExtraFields().Values("USLT");
    text.replace("&quot;", "\"", Qt::CaseInsensitive);
    Lines.SetText(text);
}

namespace {

// Most extra fields taken from one read.
constexpr int32_t kMaxExtraFields = 65536;

// Plug-in numbers below 1 count as 0; for example, a duration of -1 gives 0.
uint32_t Count(int32_t Value) {
    return Value > 0 ? uint32_t(Value) : 0;
}

}  // namespace

// A null record leaves the tag unchanged. Text getters are optional, and a missing getter gives an
// empty field. A GenreIndex outside 0..255 stores kNoGenreID. TagType and the extra fields are
// taken only when the plug-in found the file.
void TaudioTag::FillFromTaggerRecord(const TtaggerRecordRef& Ref) {
    const TaggerRecord* record = Ref.Record();
    if (!record) return;
    // Each text getter is called with a null argument.
    auto text = [](TaggerTextProc get) { return get ? TaggerText(get(nullptr)) : QString(); };
    SetArtist(text(record->GetArtist));
    SetTitleText(text(record->GetTitle));
    FAlbum = text(record->GetAlbum);
    FComment = text(record->GetComment);
    SetTrackNo(Count(record->TrackNo));
    FDate = text(record->GetYear);
    FGenreID = record->GenreIndex >= 0 && record->GenreIndex <= 255 ? uint32_t(record->GenreIndex)
                                                                    : kNoGenreID;
    FGenreString = text(record->GetGenre);
    FBitRate = Count(record->BitRate);
    FDuration = Count(record->Duration);
    FSampleRate = Count(record->SampleRate);
    FChannels = Count(record->Channels);
    FMediaType = Count(record->MediaType);
    const bool fileRead = !Ref.FileMissing();
    FTagType = fileRead && record->GetTagType ? TaggerText(record->GetTagType()) : QString();

    // The plug-in's count is clamped to 0..65536: a count of 100000 reads 65536 fields, and -3
    // reads none.
    const int32_t count =
        fileRead && record->GetExtraFieldCount && record->GetExtraField
            ? std::clamp(record->GetExtraFieldCount(), int32_t(0), kMaxExtraFields)
            : 0;
    // No list is allocated when there is nothing to store; an existing list is still cleared
    // below, even when count is 0.
    if (!FExtraFields && count == 0) return;
    TXMLerStringList& extra = ExtraFields();
    extra.BeginUpdate();
    try {
        extra.Clear();
        // The buffers are reused across calls on the same thread, so no allocation happens per
        // field, and concurrent reads on other threads never share them.
        thread_local std::vector<char> name(TAGGER_EXTRA_FIELD_BUFFER_SIZE),
            value(TAGGER_EXTRA_FIELD_BUFFER_SIZE);
        for (int32_t i = 0; i < count; ++i) {
            // Resetting the first bytes makes a getter that writes nothing yield empty name and
            // value.
            name[0] = 0;
            value[0] = 0;
            int32_t isText = 1;
            record->GetExtraField(i, name.data(), name.size(), value.data(), value.size(), &isText);
            // Zeroing the last byte keeps the text terminated even when the plug-in fills the
            // whole buffer.
            name.back() = 0;
            value.back() = 0;
            extra.Add(TaggerText(name.data()) + "=" + TaggerText(value.data()));
        }
    } catch (...) {
        extra.EndUpdate();
        throw;
    }
    extra.EndUpdate();
}

// The file name is encoded in the local file-system encoding for the plug-in. Exceptions from
// reading are logged, and the modification date is read even when the tags were not. The record
// reference is dropped before the file is examined. Report decides whether a date failure opens a
// dialog or is logged.
void TaudioTag::ReadTags(TtagReadReport Report) {
    TtaggerRecordRef record = TaggerLoader().FindRecord(FFilename);
    if (!record) return;
    try {
        // Nothing of the record is used when the plug-in could not read the
        // file: it still holds the values of the file read before.
        const QByteArray name8 = QFile::encodeName(FFilename);
        if (record->Read && TaggerBoolValue(record->Read(name8.constData())))
            FillFromTaggerRecord(record);
    } catch (const std::exception& e) {
        LogMessage(QString("Reading the tags of %1: %2").arg(FFilename, ExceptionMessage(e)));
    } catch (...) {
        LogMessage(QString("Reading the tags of %1 failed").arg(FFilename));
    }
    record.Reset();
    try {
        FModDate = FileDateToDateTime(QFileInfo(FFilename));
    } catch (const std::exception&) {
        if (Report == TtagReadReport::Dialog)
            ShowMessage(FFilename);
        else
            LogMessage("Cannot read the modification time of " + FFilename);
    }
}

// The extension test ignores case, so "Track01.CDA" counts as a CD track and gets artist "CD" and
// its file name without extension as title.
bool TaudioTag::ApplyCDTrack() {
    const QString name = FFilename.mid(FFilename.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0 || !SameText(name.mid(dot), ".cda")) return false;
    SetArtist("CD");
    SetTitleText(ExtractFileNameWithoutExt(FFilename));
    return true;
}

void TaudioTag::ApplyPathMask(const QString& Mask, bool FolderMode, uint32_t MediaSupportLevel,
                              bool ArtistFromParentFolder) {
    // CD tracks get their CD artist and title, and no mask or folder rules are applied.
    if (ApplyCDTrack()) return;
    const QString mask = StoredFileName(Mask, true);  // a mask's "\" separates folders
    const QString path = StoredFileName(FFilename);
    // LastDelimitedParts takes the trailing path parts, using the number of '/' separators in the
    // mask.
    QString text = LastDelimitedParts(path, '/', int(mask.count('/')));
    const qsizetype slash = text.lastIndexOf('/');
    const qsizetype dot = text.lastIndexOf('.');
    // Only a dot after the last slash counts as an extension, so "x/Al.bum/01 Song" loses nothing,
    // while "Al.bum/01 Song.mp3" loses ".mp3".
    if (dot > slash) text.truncate(dot);

    TStringList fields;
    ParseMaskFields(text, mask, fields);
    // Only two-character field names are used, and the second letter is matched ignoring case: a
    // artist, b album, t title, g genre, n track number. Empty values never overwrite, and a track
    // number must be positive.
    for (int i = 0; i < fields.Count(); ++i) {
        const QString name = fields.Names(i);
        const QString value = fields.ValueFromIndex(i);
        if (name.size() != 2) continue;
        switch (name[1].toLower().unicode()) {
            case 'a':
                if (!value.isEmpty()) SetArtist(value);
                break;
            case 'b':
                if (!value.isEmpty()) FAlbum = value;
                break;
            case 't':
                if (!value.isEmpty()) SetTitleText(value);
                break;
            case 'g':
                if (!value.isEmpty()) FGenreString = value;
                break;
            case 'n':
                if (const int32_t n = StrToIntDef(value, 0); n > 0) SetTrackNo(uint32_t(n));
                break;
        }
    }

    // For "Music/Band/Record/01.mp3" ownFolder is "Record" and parentFolder is "Band"; a path with
    // fewer parts gives empty names. These folder rules run after the mask and override its
    // values.
    const QStringList parts = path.split('/');
    const QString ownFolder = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
    const QString parentFolder = parts.size() >= 3 ? parts[parts.size() - 3] : QString();
    // In folder mode a video takes its genre from its folder and never an artist from the parent;
    // other media take the folder as album.
    if (FolderMode) {
        if (MediaSupportLevel == mtVideo)
            FGenreString = ownFolder;
        else
            FAlbum = ownFolder;
        if (ArtistFromParentFolder && MediaSupportLevel != mtVideo) SetArtist(parentFolder);
    } else if (ArtistFromParentFolder) {
        SetArtist(ownFolder);
    }
    // The genre id is recomputed from the final genre string, whichever step set it.
    FGenreID = Genres().GetGenreIndex(FGenreString);
}

// The 15 names follow the order of the Indexes expected by AssignFromColumns.
void TaudioTag::GetCSVColumnNames(TStringList& List) {
    List.Clear();
    for (const char* name :
         {"Filename", "Artist", "Title", "Album", "Comment", "TrackNo", "Date", "Genre", "BitRate",
          "Duration", "SampleRate", "Channels", "TagType", "MediaType", "RelativePath"})
        List.Add(QString::fromLatin1(name));
}

// Indexes must hold exactly 15 entries, in the order of GetCSVColumnNames, or nothing is assigned.
// An index of -1 or one beyond the row gives an empty value. DiscoverDate is never read from a
// row.
void TaudioTag::AssignFromColumns(const QStringList& Columns, const std::vector<int>& Indexes) {
    if (Indexes.size() != 15) return;
    auto text = [&](int i) {
        const int column = Indexes[size_t(i)];
        return column >= 0 && column < Columns.size() ? Columns[column] : QString();
    };
    // Negative numbers in a row are no count of anything.
    auto number = [&](int i) { return uint32_t(std::max(StrToIntDef(text(i), 0), 0)); };
    FFilename = text(0);
    SetArtist(text(1));
    SetTitleText(text(2));
    FAlbum = text(3);
    FComment = text(4);
    SetTrackNo(number(5));
    FDate = text(6);
    FGenreString = text(7);
    FBitRate = number(8);
    FDuration = number(9);
    FSampleRate = number(10);
    FChannels = number(11);
    FTagType = text(12);
    const int kind = MediaKindFromText(text(13));
    // Media-type text that gives no positive kind is stored as mtUnknown.
    FMediaType = kind > 0 ? uint32_t(kind) : mtUnknown;
    FRelativePath = text(14);
}

// Every space-separated query word, upper-cased, must match Text from the start of a word, meaning
// the text start or just after a space. The comparison is exact, so Text is expected in upper
// case. A query word may match only the beginning of a text word: "RO" matches "ROCK". An empty
// query matches everything.
bool TaudioTag::MatchesAllWords(const QString& Query, const QString& Text, bool SkipNonLetters) {
    const QStringList words = TagUpperCase(Query).split(' ', Qt::SkipEmptyParts);
    const qsizetype n = Text.size();
    // Only A-Z count as letters, so digits, punctuation and accented letters can be skipped.
    auto isLetter = [](QChar c) { return c >= 'A' && c <= 'Z'; };
    for (const QString& word : words) {
        bool found = false;
        for (qsizetype start = 0; start < n && !found; ++start) {
            if (start > 0 && Text[start - 1] != ' ') continue;
            qsizetype t = start;
            qsizetype w = 0;
            while (w < word.size()) {
                // Skipping starts only after the first character, so a match still begins exactly
                // at a word start. For query "AC" in "A/C DC", 'A' matches, '/' is skipped, and
                // 'C' matches.
                if (SkipNonLetters && w > 0)
                    while (t < n && Text[t] != word[w] && !isLetter(Text[t].toUpper())) ++t;
                if (t >= n || Text[t] != word[w]) break;
                ++t;
                ++w;
            }
            found = w == word.size();
        }
        if (!found) return false;
    }
    return true;
}

// ---- Table row -------------------------------------------------------------
namespace {

struct TfieldDef {
    const char* Name;
    uint8_t Type;
};
// The index order of these 16 fields is shared with GetFieldValue and FieldAddress; all three must
// change together.
constexpr TfieldDef kFields[16] = {
    {"Filename", fldText},     {"Artist", fldText},        {"Title", fldText},
    {"Album", fldText},        {"Comment", fldText},       {"TrackNo", fldInteger},
    {"Date", fldDate},         {"GenreString", fldText},   {"BitRate", fldInteger},
    {"Duration", fldInteger},  {"SampleRate", fldInteger}, {"Channels", fldInteger},
    {"TagType", fldText},      {"MediaType", fldInteger},  {"RelativePath", fldText},
    {"DiscoverDate", fldDate},
};

}  // namespace

QString TaudioTag::FieldName(int Index) {
    return Index >= 0 && Index < 16 ? QString::fromLatin1(kFields[Index].Name) : QString();
}

// The name comparison ignores case; an unknown name gives -1.
int TaudioTag::FieldIndex(const QString& Name) {
    for (int i = 0; i < 16; ++i)
        if (SameText(QLatin1String(kFields[i].Name), Name)) return i;
    return -1;
}

uint8_t TaudioTag::FieldType(int Index) {
    return Index >= 0 && Index < 16 ? kFields[Index].Type : uint8_t(fldNoField);
}

// Unsigned members are returned as int32_t, and an index outside 0..15 gives an empty string.
Variant TaudioTag::GetFieldValue(int Index) {
    switch (Index) {
        case 0:
            return FFilename;
        case 1:
            return FArtist;
        case 2:
            return FTitle;
        case 3:
            return FAlbum;
        case 4:
            return FComment;
        case 5:
            return int32_t(FTrackNo);
        case 6:
            return FDate;
        case 7:
            return FGenreString;
        case 8:
            return int32_t(FBitRate);
        case 9:
            return int32_t(FDuration);
        case 10:
            return int32_t(FSampleRate);
        case 11:
            return int32_t(FChannels);
        case 12:
            return FTagType;
        case 13:
            return int32_t(FMediaType);
        case 14:
            return FRelativePath;
        case 15:
            return Variant::FromDate(FDiscoverDate);
        default:
            return QString();
    }
}

// The pointer stays valid only while the tag lives; its pointee type follows the member, and the
// index order matches kFields.
const void* TaudioTag::FieldAddress(int Index) {
    switch (Index) {
        case 0:
            return &FFilename;
        case 1:
            return &FArtist;
        case 2:
            return &FTitle;
        case 3:
            return &FAlbum;
        case 4:
            return &FComment;
        case 5:
            return &FTrackNo;
        case 6:
            return &FDate;
        case 7:
            return &FGenreString;
        case 8:
            return &FBitRate;
        case 9:
            return &FDuration;
        case 10:
            return &FSampleRate;
        case 11:
            return &FChannels;
        case 12:
            return &FTagType;
        case 13:
            return &FMediaType;
        case 14:
            return &FRelativePath;
        case 15:
            return &FDiscoverDate;
        default:
            return nullptr;
    }
}

// True is returned only for the 16 table fields. Other names are looked up in the extra fields
// first, then in the run-time values, so a name present in both gives the extra field.
bool TaudioTag::GetValueByName(const QString& Name, Variant& Value) {
    const int index = FieldIndex(Name);
    if (index >= 0) {
        Value = GetFieldValue(index);
        return true;
    }
    if (ExtraFieldProperties()->GetValue(Name, Value)) return false;
    if (RunTimeValueProperties()->GetValue(Name, Value)) return false;
    Value = QString();
    return false;
}

// Asking for the count rebuilds any dirty view first.
int TaudioTag::PropertyCount() {
    return ExtraFieldProperties()->Count() + RunTimeValueProperties()->Count();
}

// Properties form one flat index, with extra fields first and run-time values after them. With 3
// extra and 2 run-time properties, Index 4 reads run-time property 1, while 5 or a negative index
// gives false. A null property leaves Value empty but still returns true.
bool TaudioTag::GetPropertyValue(int Index, Variant& Value) {
    Value = QString();
    TqzPropertyList* extra = ExtraFieldProperties();
    TqzPropertyList* list = Index < extra->Count() ? extra : RunTimeValueProperties();
    const int i = list == extra ? Index : Index - extra->Count();
    if (i < 0 || i >= list->Count()) return false;
    if (const TqzProperty* p = list->Properties(i)) Value = p->Value();
    return true;
}

// Uses the same flat index as GetPropertyValue, with extra fields first and run-time values after
// them.
bool TaudioTag::GetPropertyName(int Index, QString& Name) {
    Name.clear();
    TqzPropertyList* extra = ExtraFieldProperties();
    TqzPropertyList* list = Index < extra->Count() ? extra : RunTimeValueProperties();
    const int i = list == extra ? Index : Index - extra->Count();
    if (i < 0 || i >= list->Count()) return false;
    if (const TqzProperty* p = list->Properties(i)) Name = p->Name();
    return true;
}
