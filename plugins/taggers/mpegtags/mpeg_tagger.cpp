/*
 * Reads and writes the ID3 tags of MPEG audio files through the common tagger record. DoRead loads
 * the file into FAudio, picks one of the two tags by the prefer-v1 setting, and fills the texts,
 * genre, track and stream values. It marks the file as CDG media when a same-named ".cdg" file is
 * beside it, and lists the ID3v2 frames, plus the ID3v1 fields when both tags exist, as extra
 * fields. DoWrite writes a new ID3v1 tag, then reloads the file's ID3v2 tag and overwrites the
 * record's fields in it. The ini section named kName, the config dialog and FAudio all exchange
 * values through the Settings/SetSettings pair.
 */
#include "plugins/taggers/mpegtags/mpeg_tagger.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <sys/stat.h>

#include "library/genres.h"
#include "plugins/taggers/common/tagger_ini.h"
#include "plugins/taggers/common/tagger_text.h"

namespace {

// The ".cdg" names (lower case) of the folder looked at last, so that a scan
// of a folder lists it once.
struct TcdgFolderCache {
    // Set to empty after an unsettled listing, so the next call lists the folder again.
    QString Folder;
    // -1 when no listing is kept.
    int64_t Changed = -1;  // the folder's time, ns
    QSet<QString> Names;
};

}  // namespace

// One look at the folder's time per file: its listing is kept while that time
// stays the same. A listing made less than 50 ms after the folder changed is
// not kept, since a file added within the same tick of the file-system clock
// would not change that time.
bool CdgSiblingExists(const QString& fileName) {
    // The folder is "/" for "/a.mp3" (slash 0) and "." for "a.mp3" (slash -1, so mid(0) keeps the
    // whole name). For example, "/music/Song.MP3" gives folder "/music".
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const QString folder = slash > 0 ? fileName.left(slash) : slash == 0 ? QStringLiteral("/")
                                                                        : QStringLiteral(".");
    const QStringView file = QStringView(fileName).mid(slash + 1);
    // The name up to its last dot, as QFileInfo::completeBaseName gives it.
    const qsizetype dot = file.lastIndexOf(u'.');
    QString name;
    name.reserve(file.size() + 4);
    // "a.b.mp3" gives "a.b.cdg". A name with no dot is kept whole, and ".mp3" (dot 0) leaves only
    // ".cdg".
    name.append(dot > 0 ? file.left(dot) : dot == 0 ? QStringView() : file);
    name.append(QLatin1StringView(".cdg"));

    struct stat st {};
    // A folder that cannot be read answers false and leaves the cache as it was.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    const int64_t changed = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // One cache is shared by every call in the process, so alternating between two folders relists
    // each time.
    static TcdgFolderCache cache;
    if (cache.Folder != folder || cache.Changed != changed) {
        // The clock is read before the listing, so a file added while listing falls inside the
        // compared window.
        const int64_t listed = QDateTime::currentMSecsSinceEpoch() * 1000000;
        cache.Names.clear();
        const QStringList entries =
            QDir(folder).entryList({QStringLiteral("*.cdg")}, QDir::Files | QDir::Hidden);
        for (const QString& e : entries) cache.Names.insert(e.toLower());
        // For example, a folder changed 30 ms before the listing is not settled (30 is not above
        // 50). Its names still answer this call, but Folder is cleared so the next call lists
        // again.
        const bool settled = listed - changed > int64_t(50) * 1000000;
        cache.Folder = settled ? folder : QString();
        cache.Changed = settled ? changed : -1;
    }
    // Both sides are lowered, so "SONG.CDG" on disk matches "Song.cdg".
    return cache.Names.contains(name.toLower());
}

TmpegTagger::TmpegTagger() {
    FRecord.ID = "id3";
    FRecord.Name = kName;
    FRecord.FileTypes = "MPEG Audio Files";
    FRecord.Version = 0x100;
    FRecord.SupportLevel = 3;
    FRecord.MediaSupportLevel = 1;
    FRecord.HasConfig = 1;
}

QStringList TmpegTagger::Extensions() const {
    return {QStringLiteral("mp3"), QStringLiteral("mp2"), QStringLiteral("mp1")};
}

QString TmpegTagger::ExtensionListText(int32_t kinds) const {
    // Only bit 1 of kinds yields the list; any other request gets an empty string.
    return (kinds & 1) ? QStringLiteral("mp3, mp2, mp1") : QString();
}

bool TmpegTagger::DoRead(const QString& fileName) {
    // On a failed load the record keeps the previous file's values and file name.
    if (!FAudio.ReadFromFile(fileName)) return false;
    SetFileName(fileName);
    const TID3v1& v1 = FAudio.ID3v1();
    const TID3v2& v2 = FAudio.ID3v2();

    // Reset first so that a file with neither tag does not keep the last file's texts, track or
    // genre.
    ClearTexts();
    FRecord.TrackNo = 0;
    FRecord.GenreIndex = TAGGER_NO_GENRE;
    bool useV1 = false, useV2 = false;
    // The preferred tag wins when present; otherwise the other is used. For example, with v1
    // preferred and only v2 present, useV2 is true.
    if (FPreferid3v1Tag) {
        useV1 = v1.Exists();
        useV2 = !useV1 && v2.Exists();
    } else {
        useV2 = v2.Exists();
        useV1 = !useV2 && v1.Exists();
    }
    if (useV2) {
        // The type names both tags when v1 exists, even though only v2 is read here.
        SetTagType(v1.Exists() ? QStringLiteral("id3V2, id3V1") : QStringLiteral("id3V2"));
        // An empty artist falls back to the composer.
        SetText(tsArtist, v2.Artist().isEmpty() ? v2.Composer() : v2.Artist());
        SetText(tsTitle, v2.Title());
        SetText(tsAlbum, v2.Album());
        SetText(tsYear, v2.Year());
        SetText(tsGenre, v2.Genre());
        FRecord.GenreIndex = Genres().GetGenreIndex(v2.Genre());
        FRecord.TrackNo = v2.TrackNo();
        // The first comment in the frame list (a version 2.2 tag has no list).
        QString comment = v2.Comment();
        // The first COMM frame replaces v2.Comment(); later COMM frames are skipped.
        for (const TID3v2::TframeEntry& e : v2.FrameList()) {
            if (e.Name == u"COMM") {
                comment = e.Value;
                break;
            }
        }
        SetText(tsComment, comment);
    } else if (useV1) {
        SetTagType(QStringLiteral("id3V1"));
        SetText(tsArtist, v1.Artist());
        SetText(tsTitle, v1.Title());
        SetText(tsAlbum, v1.Album());
        SetText(tsComment, v1.Comment());
        SetText(tsYear, v1.Year());
        // The v1 genre byte is the index itself, and its name is looked up from it.
        FRecord.GenreIndex = v1.Genre();
        SetText(tsGenre, Genres().GetGenreName(v1.Genre()));
        FRecord.TrackNo = v1.Track();
    } else {
        SetTagType(QStringLiteral("none"));
    }
    FRecord.HasTag = (useV1 || useV2) ? 1 : 0;

    FRecord.Channels = FAudio.Channels();
    FRecord.SampleRate = FAudio.SampleRate();
    const double duration = FAudio.Duration();
    // Rounded to whole seconds; a NaN or a value of 2^31-1 or more stores 0, so the int32 cast
    // cannot overflow. For example, 2.6 becomes 3.
    FRecord.Duration = duration < 2147483647.0 ? int32_t(std::nearbyint(duration)) : 0;
    FRecord.BitRate = FAudio.BitRate();
    FRecord.MediaType = CdgSiblingExists(fileName) ? TAGGER_MEDIA_CDG : TAGGER_MEDIA_AUDIO;

    ClearExtraFields();
    // Every v2 frame is listed, even when the v1 tag was chosen for the texts.
    for (const TID3v2::TframeEntry& e : v2.FrameList()) AddExtraField(e.Name, e.Value);
    if (v1.Exists() && v2.Exists()) {
        AddExtraField(QStringLiteral("Id3V1_Artist"), v1.Artist());
        AddExtraField(QStringLiteral("Id3V1_Title"), v1.Title());
        AddExtraField(QStringLiteral("Id3V1_Album"), v1.Album());
        AddExtraField(QStringLiteral("Id3V1_Comment"), v1.Comment());
        AddExtraField(QStringLiteral("Id3V1_Year"), v1.Year());
        AddExtraField(QStringLiteral("Id3V1_Track"), QString::number(v1.Track()), 0);
        AddExtraField(QStringLiteral("Id3V1_Genre"), QString::number(v1.Genre()), 0);
    }
    return true;
}

int32_t TmpegTagger::DoWrite(const QString& fileName) {
    // A genre outside 0..255 becomes TAGGER_NO_GENRE before it is narrowed to a byte below.
    const int genre = FRecord.GenreIndex >= 0 && FRecord.GenreIndex <= 255 ? FRecord.GenreIndex
                                                                           : TAGGER_NO_GENRE;
    const int track = FRecord.TrackNo;

    TID3v1 v1;
    v1.SetTitle(Text(tsTitle));
    v1.SetArtist(Text(tsArtist));
    v1.SetAlbum(Text(tsAlbum));
    v1.SetComment(Text(tsComment));
    v1.SetYear(Text(tsYear));
    // Only v1 is limited to a byte (300 is written as 0); v2 gets the track unchanged.
    v1.SetTrack(track >= 0 && track <= 255 ? uint8_t(track) : 0);
    v1.SetGenre(uint8_t(genre));
    // A failed v1 write does not stop the v2 write; the result is 1 only if both succeed.
    const bool v1Written = v1.SaveToFile(fileName);

    // The target's own tag supplies the values this record does not carry
    // (composer, encoder, ...) and the frames to keep.
    TID3v2 v2;
    // The read's result is not checked; the fields below are set and saved either way.
    v2.ReadFromFile(fileName);
    v2.SetTitle(Text(tsTitle));
    v2.SetArtist(Text(tsArtist));
    v2.SetAlbum(Text(tsAlbum));
    v2.SetComment(Text(tsComment));
    v2.SetYear(Text(tsYear));
    v2.SetTrackNo(track);
    v2.SetGenre(Text(tsGenre));
    const bool v2Written = v2.SaveToFile(fileName);
    return v1Written && v2Written ? 1 : 0;
}

bool TmpegTagger::DoConfigure(QWidget* parent) {
    // Without a widget application, no dialog is shown and false is returned.
    if (!HasWidgetApplication()) return false;
    TfrmId3Config dialog(parent);
    dialog.SetSettings(Settings());
    // A cancelled dialog leaves every setting unchanged.
    if (dialog.exec() != QDialog::Accepted) return false;
    SetSettings(dialog.Settings());
    return true;
}

TmpegSettings TmpegTagger::Settings() const {
    TmpegSettings s;
    s.UseAccurateVBR = FAudio.UseAccurateVBR();
    s.AccuracyLevel = FAudio.AccuracyLevel();
    s.PreferTPE2asArtist = FAudio.ID3v2().PreferTPE2();
    s.TPE2Exclusions = FAudio.ID3v2().TPE2Exclusions();
    s.Preferid3v1Tag = FPreferid3v1Tag;
    return s;
}

void TmpegTagger::SetSettings(const TmpegSettings& s) {
    FAudio.SetUseAccurateVBR(s.UseAccurateVBR);
    // Clamped before narrowing, so 300 becomes 255 rather than wrapping to 44.
    FAudio.SetAccuracyLevel(uint8_t(std::clamp(s.AccuracyLevel, 0, 255)));
    FAudio.ID3v2().SetPreferTPE2(s.PreferTPE2asArtist);
    FAudio.ID3v2().SetTPE2Exclusions(s.TPE2Exclusions);
    FPreferid3v1Tag = s.Preferid3v1Tag;
}

void TmpegTagger::DoLoadSettings(const TtaggerIniFile& ini) {
    const QString section = QString::fromLatin1(kName);
    TmpegSettings s;
    s.UseAccurateVBR = ini.ReadBool(section, QStringLiteral("UseAccurateVBR"), false);
    // Defaults to 32 when the key is missing, clamped like SetSettings does.
    s.AccuracyLevel = std::clamp(ini.ReadInteger(section, QStringLiteral("AccuracyLevel"), 32), 0, 255);
    s.PreferTPE2asArtist = ini.ReadBool(section, QStringLiteral("PreferTPE2asArtist"), false);
    // Stored items join the list, which always holds "Various Artists".
    s.TPE2Exclusions = FAudio.ID3v2().TPE2Exclusions();
    const QString stored = ini.ReadString(section, QStringLiteral("TPE2Exclusions"), QString());
    // An empty stored value leaves the list as FAudio holds it.
    if (!stored.isEmpty()) s.TPE2Exclusions += SplitCommaText(stored);
    s.Preferid3v1Tag = ini.ReadBool(section, QStringLiteral("Preferid3v1Tag"), false);
    SetSettings(s);
}

void TmpegTagger::DoSaveSettings(TtaggerIniFile& ini) {
    const QString section = QString::fromLatin1(kName);
    const TmpegSettings s = Settings();
    ini.WriteBool(section, QStringLiteral("UseAccurateVBR"), s.UseAccurateVBR);
    ini.WriteInteger(section, QStringLiteral("AccuracyLevel"), s.AccuracyLevel);
    ini.WriteBool(section, QStringLiteral("PreferTPE2asArtist"), s.PreferTPE2asArtist);
    // Saved comma-joined; DoLoadSettings splits it back with SplitCommaText.
    ini.WriteString(section, QStringLiteral("TPE2Exclusions"), JoinCommaText(s.TPE2Exclusions));
    ini.WriteBool(section, QStringLiteral("Preferid3v1Tag"), s.Preferid3v1Tag);
}
