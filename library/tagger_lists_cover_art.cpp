/*
 * Finds and loads cover pictures for tracks. TcoverArtMaskList turns each mask into a file name by
 * putting the cleaned artist and album in place of %a and %b. It then probes the track's folder
 * and a cover folder, ignoring case, with .jpg before .bmp. FindCoverFile uses a fixed list of
 * names when no mask list is given. ExtractEmbeddedPicture scans the ID3 tag block at the start of
 * a media file for a JPEG or PNG picture. LoadCoverArt and LoadCoverPicture try the embedded
 * picture and the cover files in the order their flags choose.
 */
#include "library/tagger_lists_cover_art.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "foundation/runtime/log.h"
#include "foundation/services/utils.h"

namespace {

// Built-in masks, tried in this order: %a takes the artist and %b the album (see ReplaceMask), and
// fixed texts such as "Folder" are looked up as they stand.
const char* const kDefaultMasks[] = {
    "%t",         "%a - %b",           "%b - %a",           "%a - (%b)",
    "%b - (%a)",  "(%a) - %b",         "(%b) - %a",         "(%a) - (%b)",
    "(%b) - (%a)", "Compilation - %b", "Compilation - (%b)", "Soundtrack - %b",
    "Soundtrack - (%b)", "%b",         "Artist - %a",       "Genre - %a",
    "Custom - %a", "%a",               "Folder",
};

bool DirExists(const QString& Dir) {
    // An empty path is never a folder, so callers can pass a missing track or cover folder.
    return !Dir.isEmpty() && QFileInfo(SlashesToBackslashes(Dir)).isDir();
}

// Finds files of one folder by name whatever their case; the folder is
// listed once, on the first probe that misses.
class TfolderProbe {
public:
    explicit TfolderProbe(const QString& Dir) : FDir(NormalizeFolderPath(Dir)) {}

    const QString& Dir() const { return FDir; }

    // The existing file Dir + Name (Name holds no separator), or "".
    QString Find(const QString& Name) {
        // A name with a '/' would reach outside the folder, so it is refused rather than probed.
        if (Name.isEmpty() || Name.contains('/')) return QString();
        const QString exact = FDir + Name;
        // The exact-case check comes first, so the folder is only listed when the exact name is
        // missing.
        if (QFileInfo(exact).isFile()) return exact;
        Load();
        auto it = FEntries.constFind(Name.toCaseFolded());
        return it == FEntries.cend() ? QString() : FDir + *it;
    }

    // The first file (name order) whose extension is Ext, ignoring case.
    QString FirstWithExtension(const QString& Ext) {
        Load();
        // FNames is in name order, so the result does not depend on the file system's listing
        // order; the size test skips a file named only ".jpg".
        for (const QString& name : FNames)
            if (name.endsWith(Ext, Qt::CaseInsensitive) && name.size() > Ext.size() &&
                QFileInfo(FDir + name).isFile())
                return FDir + name;
        return QString();
    }

private:
    void Load() {
        if (FLoaded) return;
        FLoaded = true;
        // Hidden and system files are listed too, so a hidden "Folder.jpg" is still found.
        FNames = QDir(FDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& name : FNames) {
            const QString key = name.toCaseFolded();
            // When names differ only in case, the first in name order wins the case-folded key.
            if (!FEntries.contains(key)) FEntries.insert(key, name);
        }
    }

    QString FDir;
    bool FLoaded = false;
    QStringList FNames;
    QHash<QString, QString> FEntries;
};

// Dir + Relative + Ext when it exists (any case) and stays inside Dir.
QString ProbeRelative(TfolderProbe& Probe, const QString& Relative, const QString& Ext) {
    const QString name = SlashesToBackslashes(Relative) + Ext;
    // A name still holding '/' after the conversion is a path of its own and takes the branch
    // below.
    if (!name.contains('/')) return Probe.Find(name);
    // A mask with folders of its own: only inside the folder, exact case.
    const QString base = QDir::cleanPath(Probe.Dir());
    const QString full = QDir::cleanPath(Probe.Dir() + name);
    // cleanPath resolves "..", so a mask such as "../x" that lands outside the folder is refused;
    // the trailing '/' also rejects a sibling folder whose name starts with the same text.
    if (!full.startsWith(base + '/')) return QString();
    return QFileInfo(full).isFile() ? full : QString();
}

QString ReplaceMask(const QString& Mask, const QString& A, const QString& B) {
    QString s = Mask;
    // Case-insensitive, so "%A" and "%B" are replaced too.
    s.replace(QStringLiteral("%a"), A, Qt::CaseInsensitive);
    s.replace(QStringLiteral("%b"), B, Qt::CaseInsensitive);
    return s;
}

// Built-in names become one file name: separators cannot make a path.
QString SafeBuiltInName(const QString& Name) {
    QString s = Name;
    // "AC/DC" becomes "AC_DC", so an artist or album text can never add a folder level.
    s.replace('/', '_');
    s.replace('\\', '_');
    return s;
}

bool LoadPictureFile(const QString& FileName, QImage& Picture) {
    // A failed load leaves a null image, and the result reports it.
    if (!Picture.load(FileName)) Picture = QImage();
    return !Picture.isNull();
}

}  // namespace

// ---- TcoverArtMaskList ---------------------------------------------------------

TcoverArtMaskList::TcoverArtMaskList() = default;

void TcoverArtMaskList::SetDefaults() {
    BeginUpdate();
    Clear();
    for (const char* mask : kDefaultMasks) Add(QString::fromLatin1(mask));
    EndUpdate();
}

QString TcoverArtMaskList::MakeSafeName(const QString& Text) {
    QString s = Text;
    // Each of the nine characters is replaced: "AC/DC: Live?" becomes "AC_DC_ Live_".
    for (QChar& c : s)
        if (QStringLiteral("\"*/:<>?\\|").contains(c)) c = '_';
    return s;
}

bool TcoverArtMaskList::SearchCover(const QString& Artist, const QString& Album,
                                    QString& FileName, bool SkipTrackFolder,
                                    const QString& Folder, const QString& TrackFolder,
                                    const QString& MediaFile) const {
    FileName.clear();
    const QString a = MakeSafeName(Artist);
    const QString b = MakeSafeName(Album);
    const QString exts[] = {QStringLiteral(".jpg"), QStringLiteral(".bmp")};
    // One folder pass: every mask in list order, .jpg before .bmp, and the first hit wins. Only
    // the track-folder pass adds %f (a picture named after the media file) and then %d (any
    // picture in the folder).
    auto pass = [&](const QString& dir, bool withFileAndDir) {
        TfolderProbe probe(dir);
        QStringList masks = ToStringList();
        if (withFileAndDir) masks << QStringLiteral("%f") << QStringLiteral("%d");
        for (const QString& mask : masks) {
            if (mask == QLatin1String("%d")) {
                for (const QString& ext : exts) {
                    FileName = probe.FirstWithExtension(ext);
                    if (!FileName.isEmpty()) return true;
                }
            } else if (mask == QLatin1String("%f")) {
                if (MediaFile.isEmpty()) continue;
                const QString media = SlashesToBackslashes(MediaFile);
                // completeBaseName drops only the last suffix: "/m/a.b.mp3" gives "a.b", so
                // "/m/a.b.jpg" and then "/m/a.b.bmp" are probed.
                const QString stem = QFileInfo(media).completeBaseName();
                TfolderProbe own(ParentFolder(media));
                for (const QString& ext : exts) {
                    FileName = own.Find(stem + ext);
                    if (!FileName.isEmpty()) return true;
                }
            } else {
                const QString name = ReplaceMask(mask, a, b);
                for (const QString& ext : exts) {
                    FileName = ProbeRelative(probe, name, ext);
                    if (!FileName.isEmpty()) return true;
                }
            }
        }
        // The probes may have left a value behind; clearing it means a failed pass reports an
        // empty name.
        FileName.clear();
        return false;
    };
    // The track folder is searched first and wins over the cover folder; skipping it leaves only
    // the masks in Folder.
    if (!SkipTrackFolder && DirExists(TrackFolder) && pass(TrackFolder, true)) return true;
    if (DirExists(Folder) && pass(Folder, false)) return true;
    return false;
}

bool TcoverArtMaskList::FindCoverArt(const QString& Artist, const QString& Album,
                                     QString& FileName, const QString& TrackFolder,
                                     const QString& MediaFile) const {
    // Uses the list's own CoverFolder and SkipTrackFolder settings.
    return SearchCover(Artist, Album, FileName, SkipTrackFolder, CoverFolder, TrackFolder,
                       MediaFile);
}

bool TcoverArtMaskList::FindForTag(const TaudioTag& Tag, const QString& Folder,
                                   QString& FileName, bool SkipTrackFolder) const {
    // The tag's media file gives both the track folder and the %f stem.
    return SearchCover(Tag.Artist(), Tag.Album(), FileName, SkipTrackFolder, Folder,
                       ParentFolder(Tag.Filename()), Tag.Filename());
}

bool TcoverArtMaskList::LoadCoverPicture(const QString& FileName, const QString& MediaFile,
                                         QImage& Picture) const {
    Picture = QImage();
    // EmbeddedArtFirst only picks the order; with UseEmbeddedArt off, only the cover file is
    // tried.
    if (UseEmbeddedArt && EmbeddedArtFirst && ExtractEmbeddedPicture(MediaFile, Picture))
        return true;
    if (!FileName.isEmpty() && QFileInfo(FileName).isFile() && LoadPictureFile(FileName, Picture))
        return true;
    if (UseEmbeddedArt && !EmbeddedArtFirst && ExtractEmbeddedPicture(MediaFile, Picture))
        return true;
    Picture = QImage();
    return false;
}

// ---- Embedded pictures -----------------------------------------------------------

bool ExtractEmbeddedPicture(const QString& FileName, QImage& Picture) {
    Picture = QImage();
    QFile file(FileName);
    // An empty name fails at once and no open is attempted.
    if (FileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = file.read(10);
    if (header.size() < 10 || !header.startsWith("ID3")) return false;
    auto b = [&](int i) { return qint64(uint8_t(header[i])); };
    // ID3 size bytes carry seven bits each. Bytes 00 00 02 01 give 2*128+1 = 257, plus the 10-byte
    // header = 267. Flag bit 16 of byte 5 adds a 10-byte footer.
    qint64 size = b(6) * (1 << 21) + b(7) * (1 << 14) + b(8) * (1 << 7) + b(9) + 10;
    if (b(5) & 16) size += 10;
    // A tag claiming the whole file or more is refused, so the read below stays within the file.
    if (size >= file.size()) return false;
    file.seek(0);
    const QByteArray memory = file.read(size);
    // A short read means the tag block is incomplete, so no search is made.
    if (memory.size() != size) return false;

    // The first of two marks at or after From; -1 when neither.
    auto firstOf = [&](const QByteArray& m1, const QByteArray& m2) {
        // The search covers the whole tag block from its start, not one frame.
        const qsizetype p1 = memory.indexOf(m1);
        const qsizetype p2 = m2.isEmpty() ? -1 : memory.indexOf(m2);
        if (p1 < 0) return p2;
        if (p2 < 0) return p1;
        return std::min(p1, p2);
    };
    auto loadFrom = [&](qsizetype mime, const QByteArray& signature, const char* format) {
        // The mime text is read as a 10-byte window; the data follows it.
        if (mime < 0 || mime + 10 > memory.size()) return false;
        // The picture is taken to start at the first signature after the mime text, and runs to
        // the end of the tag block.
        const qsizetype start = memory.indexOf(signature, mime + 10);
        if (start < 0) return false;
        QImage image;
        if (!image.loadFromData(
                reinterpret_cast<const uchar*>(memory.constData() + start),
                int(std::min<qsizetype>(memory.size() - start, INT32_MAX)), format))
            return false;
        Picture = image;
        return !Picture.isNull();
    };
    try {
        const qsizetype jpeg =
            firstOf(QByteArray("image/jpg\0", 10), QByteArrayLiteral("image/jpeg"));
        if (loadFrom(jpeg, QByteArray("\xFF\xD8\xFF", 3), "JPEG")) return true;
        const qsizetype png = firstOf(QByteArrayLiteral("image/png"), QByteArray());
        if (loadFrom(png, QByteArray("\x89PNG\r\n\x1A\n", 8), "PNG")) return true;
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Embedded picture %1: %2")
                       .arg(FileName, QString::fromUtf8(e.what())));
    }
    // A failed load or an exception leaves a null picture.
    Picture = QImage();
    return false;
}

// ---- Covers of tags ----------------------------------------------------------------

bool FindCoverFile(const TaudioTag& Tag, const QString& Folder, bool SkipTrackFolder,
                   QString& FileName, const TcoverArtMaskList* MaskList) {
    FileName.clear();
    // A mask list replaces the built-in names completely, including its own folder order.
    if (MaskList) return MaskList->FindForTag(Tag, Folder, FileName, SkipTrackFolder);
    const QString artist = Tag.Artist();
    const QString album = Tag.Album();
    const QString names[] = {
        artist + " - " + album,
        album + " - " + artist,
        artist + " - (" + album + ")",
        album + " - (" + artist + ")",
        "(" + artist + ") - " + album,
        "(" + album + ") - " + artist,
        "(" + artist + ") - (" + album + ")",
        "(" + album + ") - (" + artist + ")",
        "Compilation - " + album,
        "Compilation - (" + album + ")",
        "Soundtrack - " + album,
        "Soundtrack - (" + album + ")",
        album,
        artist,
        QStringLiteral("Folder"),
    };
    const QString trackFolder = ParentFolder(Tag.Filename());
    TfolderProbe cover(Folder);
    // "." stands in for an empty track folder so the probe never lists an empty path; useTrack is
    // then false anyway.
    TfolderProbe track(trackFolder.isEmpty() ? QStringLiteral(".") : trackFolder);
    const bool useCover = !Folder.isEmpty() && DirExists(Folder);
    const bool useTrack = !SkipTrackFolder && DirExists(trackFolder);
    for (const QString& raw : names) {
        const QString name = SafeBuiltInName(raw);
        // For each name, the cover folder is probed before the track folder, and each with .jpg
        // before .bmp.
        for (TfolderProbe* probe : {useCover ? &cover : nullptr, useTrack ? &track : nullptr}) {
            if (!probe) continue;
            for (const char* ext : {".jpg", ".bmp"}) {
                FileName = probe->Find(name + QLatin1String(ext));
                if (!FileName.isEmpty()) return true;
            }
        }
    }
    // Last, the first .jpg, then the first .bmp, in the track folder by name order.
    if (DirExists(trackFolder)) {
        for (const char* ext : {".jpg", ".bmp"}) {
            FileName = track.FirstWithExtension(QLatin1String(ext));
            if (!FileName.isEmpty()) return true;
        }
    }
    FileName.clear();
    return false;
}

bool FindAlbumCoverFile(const TaudioTagList& List, const QString& Folder, bool SkipTrackFolder,
                        QString& FileName, const TcoverArtMaskList* MaskList) {
    FileName.clear();
    if (List.GetCount() == 0) return false;
    // Only the first tag of the list decides the album's cover.
    return FindCoverFile(*List.GetTag(0), Folder, SkipTrackFolder, FileName, MaskList);
}

bool LoadCoverArt(TaudioTag& Tag, const QString& Folder, QImage& Picture, QString& FileName,
                  const TcoverArtMaskList* MaskList, bool SkipTrackFolder, bool FilesFirst,
                  bool UseEmbedded) {
    FileName.clear();
    try {
        auto embedded = [&] {
            if (!UseEmbedded || !ExtractEmbeddedPicture(Tag.Filename(), Picture)) return false;
            FileName = Tag.Filename();
            // The media file itself is recorded as the tag's cover file when the picture is
            // embedded.
            Tag.SetCoverFile(Tag.Filename());
            return true;
        };
        auto files = [&] {
            FindCoverFile(Tag, Folder, SkipTrackFolder, FileName, MaskList);
            if (!FileName.isEmpty() && QFileInfo(FileName).isFile()) {
                LoadPictureFile(FileName, Picture);
                // The file is recorded as the cover once it exists, even if it does not decode;
                // the result then comes from Picture alone.
                Tag.SetCoverFile(FileName);
            } else {
                Picture = QImage();
            }
            return !Picture.isNull();
        };
        // The second source is tried only when the first gives no picture.
        if (!FilesFirst) return embedded() || files();
        return files() || embedded();
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Cover of %1: %2").arg(Tag.Filename(), QString::fromUtf8(e.what())));
        return false;
    }
}
