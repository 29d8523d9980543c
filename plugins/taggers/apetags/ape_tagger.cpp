/*
 * Reads Monkey's Audio files for the tagger plug-in host. DoRead parses the file with TapeFile,
 * and Fill copies its tag items and stream values into the common record. The tag type is always
 * "APE", including when the values came from an ID3v1 tag.
 */
#include "plugins/taggers/apetags/ape_tagger.h"

#include "library/genres.h"
#include "plugins/taggers/common/tagger_text.h"

TapeTagger::TapeTagger() {
    FRecord.ID = "Monkey";
    FRecord.Name = "Monkey (APE or id3v1) Tag Reader";
    FRecord.FileTypes = "Monkey's Audio Files";
    FRecord.Version = 0x100;
    FRecord.SupportLevel = 2;
    FRecord.MediaSupportLevel = 1;
    FRecord.HasConfig = 0;
}

QStringList TapeTagger::Extensions() const { return {QStringLiteral("ape")}; }

QString TapeTagger::ExtensionListText(int32_t kinds) const {
    // Only bit 1 of kinds adds the extension; any other request gives an empty list.
    return (kinds & 1) ? QStringLiteral("ape") : QString();
}

bool TapeTagger::DoRead(const QString& fileName) {
    // A file that cannot be read, or that lacks the marker, fails here, and the record is left as
    // it was.
    if (!FFile.ReadFromFile(fileName) || !FFile.Valid()) return false;
    Fill(fileName);
    return true;
}

void TapeTagger::Fill(const QString& fileName) {
    SetFileName(fileName);
    SetTagType(QStringLiteral("APE"));
    SetText(tsArtist, FFile.Value(QStringLiteral("Artist")));
    SetText(tsAlbum, FFile.Value(QStringLiteral("Album")));
    SetText(tsTitle, FFile.Value(QStringLiteral("Title")));
    SetText(tsYear, FFile.Value(QStringLiteral("Year")));
    SetText(tsGenre, FFile.Value(QStringLiteral("Genre")));
    SetText(tsComment, FFile.Value(QStringLiteral("Comment")));
    // The genre text is either an APE value or the name looked up from an ID3v1 index, and it is
    // mapped back to an index here.
    FRecord.GenreIndex = Genres().GetGenreIndex(Text(tsGenre));
    // "3/12" is track 3.
    FRecord.TrackNo = LeadingNumber(FFile.Value(QStringLiteral("Track")), 0);
    FRecord.BitRate = FFile.BitRate();
    const int64_t seconds = FFile.DurationMs() / 1000;
    // A duration above the int32 range is stored as 0 seconds; the sample rate is clamped to that
    // range instead.
    FRecord.Duration = seconds <= 2147483647 ? int32_t(seconds) : 0;
    FRecord.Channels = FFile.Header().Channels;
    FRecord.SampleRate = int32_t(std::min<uint32_t>(FFile.Header().SampleRate, 2147483647u));
    FRecord.MediaType = TAGGER_MEDIA_AUDIO;
    FRecord.HasTag = 1;
    ClearExtraFields();
}

bool TapeTagger::DoConfigure(QWidget* parent) {
    return ShowNothingToConfigure(
        parent, QStringLiteral("There is nothing to configure for the Monkey/APE Reader"));
}
