/*
 * Writes CSV fixture files as UTF-8 with CRLF line ends. Header and Line give the 24-column
 * library export, one row per Track. Each row's path parts come from its file name, and its audio
 * values are fixed. WriteExport puts dummy rows before the tracks, and WriteStats writes the
 * seven-column statistics file. Fields are joined with CSVDelimiter by JoinDelimitedText.
 */
#pragma once
// Fixture files in the formats the media database is built from: the
// library's CSV export (the tag-list export's columns, PlaylistName last)
// and the statistics export (dyninfo.csv).
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <vector>

#include "foundation/formats/my_csv.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag.h"

namespace mediafixture {

struct Track {
    Track() = default;
    // The playlist defaults to empty, meaning music. ModDate is not set here and keeps its
    // default.
    Track(const char* File, const char* ATitle, const char* AArtist, const char* AAlbum,
          const char* AGenre, int ADate, int ANo, const char* APlaylist = "")
        : Filename(QString::fromUtf8(File)),
          Title(QString::fromUtf8(ATitle)),
          Artist(QString::fromUtf8(AArtist)),
          Album(QString::fromUtf8(AAlbum)),
          Genre(QString::fromUtf8(AGenre)),
          TagDate(ADate),
          TrackNo(ANo),
          Playlist(QString::fromUtf8(APlaylist)) {}
    QString Filename, Title, Artist, Album, Genre;
    int TagDate = 0;
    int TrackNo = 0;
    QString Playlist;  // "Karaoke", "VideoClips" or empty for music
    QString ModDate = QStringLiteral("2024-01-02");
};

// The column order here must match the order of the fields in Line.
inline QString Header() {
    TStringList f;
    for (const char* n :
         {"Filename",  "PathPart", "FilePart",   "ExtPart",    "AlbumPath",   "Title",
          "Artist",    "Album",    "Comment",    "TagDate",    "GenreID",     "GenreString",
          "TrackNo",   "BitRate",  "Duration",   "SampleRate", "Channels",    "ChannelMode",
          "MediaType", "TagType",  "TrackIndex", "ModDate",    "ExtraFields", "PlaylistName"})
        f.Add(QString::fromLatin1(n));
    return JoinDelimitedText(CSVDelimiter(), f);
}

inline QString Line(const Track& T) {
    const QFileInfo info(T.Filename);
    // The path keeps a trailing slash: "/m/a.mp3" gives "/m/". An empty Filename gives an empty
    // path and file part instead of QFileInfo's values for an empty name.
    const QString path = T.Filename.isEmpty() ? QString() : info.path() + QLatin1Char('/');
    TStringList f;
    f.Add(T.Filename);
    f.Add(path);
    f.Add(T.Filename.isEmpty() ? QString() : info.fileName());
    f.Add(info.suffix());
    // AlbumPath is the path plus the album, for example "/m/One", or the path plus "[No Album]"
    // when the album is empty.
    f.Add(path + (T.Album.isEmpty() ? QStringLiteral("[No Album]") : T.Album));
    f.Add(T.Title);
    f.Add(T.Artist);
    f.Add(T.Album);
    f.Add(QString());
    f.Add(QString::number(T.TagDate));
    // GenreID and the audio columns after TrackNo are fixed values for every row.
    f.Add(QStringLiteral("255"));
    f.Add(T.Genre);
    f.Add(QString::number(T.TrackNo));
    f.Add(QStringLiteral("128"));
    f.Add(QStringLiteral("215000"));
    f.Add(QStringLiteral("44100"));
    f.Add(QStringLiteral("2"));
    f.Add(QStringLiteral("Stereo"));
    f.Add(QStringLiteral("1"));
    f.Add(QStringLiteral("ID3v2"));
    f.Add(QStringLiteral("0"));
    f.Add(T.ModDate);
    // ExtraFields holds a comma and a space inside a single field.
    f.Add(QStringLiteral("TXXX=a, b"));
    f.Add(T.Playlist);
    return JoinDelimitedText(CSVDelimiter(), f);
}

inline bool WriteText(const QString& File, const QString& Text) {
    QFile f(File);
    const QByteArray bytes = Text.toUtf8();
    // True only when the file opens and every byte is written. Truncate replaces an existing file.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The export with DummyRows rows of the "[Dummy]" tag first.
inline bool WriteExport(const QString& File, const std::vector<Track>& Tracks, int DummyRows = 2) {
    QString text = Header() + QStringLiteral("\r\n");
    // The dummy has no file name, so its path fields are empty, AlbumPath is "[Dummy]", and
    // TagDate and TrackNo are 0.
    Track dummy;
    dummy.Title = dummy.Artist = dummy.Album = QStringLiteral("[Dummy]");
    for (int i = 0; i < DummyRows; ++i) text += Line(dummy) + QStringLiteral("\r\n");
    for (const Track& t : Tracks) text += Line(t) + QStringLiteral("\r\n");
    return WriteText(File, text);
}

struct Stats {
    QString Filename;
    // Rating is written as is, so the default row carries "-1".
    int Rating = -1;
    int TimesPlayed = 0;
};

inline bool WriteStats(const QString& File, const std::vector<Stats>& Records) {
    const QChar d = CSVDelimiter();
    // arg replaces every %1, so each header column is separated by the delimiter.
    QString text = QStringLiteral(
                       "Filename%1Rating%1LastPlayed%1TimesPlayed%1TimesPlayedSession%1"
                       "LastQueued%1TimesQueued\r\n")
                       .arg(d);
    for (const Stats& s : Records) {
        TStringList f;
        f.Add(s.Filename);
        f.Add(QString::number(s.Rating));
        // LastPlayed and LastQueued are fixed stamps. Only Filename, Rating and TimesPlayed vary.
        f.Add(QStringLiteral("20240516_093015"));
        f.Add(QString::number(s.TimesPlayed));
        f.Add(QStringLiteral("0"));
        f.Add(QStringLiteral("00000000_000000"));
        f.Add(QStringLiteral("0"));
        text += JoinDelimitedText(d, f) + QStringLiteral("\r\n");
    }
    return WriteText(File, text);
}

}  // namespace mediafixture
