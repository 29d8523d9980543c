/*
 * Maps what Tm4aInfo collects from an MPEG-4 file onto the common tagger record. DoRead reads the
 * file, then Fill sets texts, genre index, track number and duration from item-list types. Fill
 * also copies every entry unchanged into the extra fields. Writing is not offered: DoWrite returns
 * 0, and configuring shows only a notice.
 */
#include "plugins/taggers/mp4tags/mp4_tagger.h"

#include <QFileInfo>

#include "library/genres.h"
#include "plugins/taggers/common/tagger_text.h"

namespace {

// Tm4aInfo reads a type's first byte 0xA9 as this character, so each item-list lookup is prefixed
// with it.
const QString kCopyright = QString(QChar(0xA9));

}  // namespace

Tmp4Tagger::Tmp4Tagger() {
    FRecord.ID = "MP4";
    FRecord.Name = "m4a Tag Reader";
    FRecord.FileTypes = "MP4 AAC Audio Files";
    FRecord.Version = 0x101;
    FRecord.SupportLevel = 2;
    FRecord.MediaSupportLevel = 2;
    FRecord.HasConfig = 0;
}

QStringList Tmp4Tagger::Extensions() const {
    return {QStringLiteral("m4a"), QStringLiteral("m4p"), QStringLiteral("mp4"),
            QStringLiteral("m4v")};
}

// kinds is a bit set: 1 adds the audio extensions and 2 the video ones. With both bits set the
// text is "m4a, m4p,mp4, m4v".
QString Tmp4Tagger::ExtensionListText(int32_t kinds) const {
    QString text;
    if (kinds & 1) text += QStringLiteral("m4a, m4p");
    if (kinds & 2) {
        if (!text.isEmpty()) text += u',';
        text += QStringLiteral("mp4, m4v");
    }
    return text;
}

bool Tmp4Tagger::DoRead(const QString& fileName) {
    // When reading fails, Fill is not called, so the record keeps what it held before.
    if (!FInfo.ReadFromFile(fileName)) return false;
    Fill(fileName);
    return true;
}

void Tmp4Tagger::Fill(const QString& fileName) {
    SetFileName(fileName);
    ClearTexts();
    FRecord.MediaType = TAGGER_MEDIA_AUDIO;
    // Entries include the aDURA entry made from mvhd, so a file with a movie header but no item
    // list still gets tag type "m4a".
    if (FInfo.Entries().empty()) {
        SetTagType(QStringLiteral("none"));
        FRecord.GenreIndex = TAGGER_NO_GENRE;
        FRecord.TrackNo = 0;
    } else {
        SetTagType(QStringLiteral("m4a"));
        QString artist = FInfo.Value(kCopyright + QStringLiteral("ART"));
        // ©wrt is used only when ©ART is missing or empty.
        if (artist.isEmpty()) artist = FInfo.Value(kCopyright + QStringLiteral("wrt"));
        SetText(tsArtist, artist);
        SetText(tsTitle, FInfo.Value(kCopyright + QStringLiteral("nam")));
        SetText(tsAlbum, FInfo.Value(kCopyright + QStringLiteral("alb")));
        SetText(tsYear, FInfo.Value(kCopyright + QStringLiteral("day")));
        SetText(tsGenre, FInfo.Value(kCopyright + QStringLiteral("gen")));
        SetText(tsComment, FInfo.Value(kCopyright + QStringLiteral("cmt")));
        // The stored genre number counts from 1.
        int genre = TAGGER_NO_GENRE;
        if (FInfo.Has(QStringLiteral("gnre"))) {
            const int stored = ToIntDef(FInfo.Value(QStringLiteral("gnre")), 0);
            // The stored number counts from 1 and the index from 0. For example, a stored 18
            // becomes index 17, while 0 or anything above kGenreCount gives TAGGER_NO_GENRE.
            genre = stored >= 1 && stored <= TgenresList::kGenreCount ? stored - 1 : TAGGER_NO_GENRE;
        }
        FRecord.GenreIndex = genre;
        FRecord.TrackNo = ToIntDef(FInfo.Value(QStringLiteral("trkn")), 0);
        // A text genre from ©gen takes precedence. The name from the genre list is used only when
        // that text is empty.
        if (Text(tsGenre).isEmpty()) SetText(tsGenre, Genres().GetGenreName(genre));
    }
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    // The extension, not the content, decides video. The tag type becomes "mp4" or "m4v" only when
    // entries exist, so "none" is kept otherwise.
    if (ext == u"MP4" || ext == u"M4V") {
        FRecord.MediaType = TAGGER_MEDIA_VIDEO;
        if (!FInfo.Entries().empty()) SetTagType(ext.toLower());
    }
    // HasTag follows the final tag type, so it must be set after the video branch above.
    FRecord.HasTag = TagType() != u"none" ? 1 : 0;
    FRecord.Duration = ToIntDef(FInfo.Value(QStringLiteral("aDURA")), 0);
    FRecord.BitRate = 0;
    FRecord.SampleRate = 0;
    FRecord.Channels = 0;

    ClearExtraFields();
    // Every entry is exported, including aDURA and types not mapped above.
    for (const Tm4aInfo::Tentry& e : FInfo.Entries()) AddExtraField(e.Type, e.Value);
}

bool Tmp4Tagger::DoConfigure(QWidget* parent) {
    return ShowNothingToConfigure(parent,
                                  QStringLiteral("There is nothing to configure for the M4A/MP4 Reader"));
}
