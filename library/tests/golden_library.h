/*
 * Builds a deterministic tag library for golden-file tests and checks written files against kept
 * copies. MakeTag derives every field of track i from i alone, using modular arithmetic over the
 * static Artists, Titles and Genres tables, so the same index always yields the same tag. Fill
 * adds tracks 0 to kTracks-1 in order. Check reads the file a test wrote. When Writing() is true
 * it copies that file over the golden one; otherwise it compares the bytes and reports the length
 * of their common prefix.
 */
#pragma once
// A fixed library of a few hundred tracks (artists, albums, genres and years
// of every kind, equal titles, texts outside ASCII) and the files the
// program writes from it, compared byte for byte with the files kept in
// library/tests/data/golden. HM_WRITE_GOLDEN=1 writes them there instead.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

#include "foundation/runtime/clock.h"
#include "library/audio_tag.h"
#include "library/audio_tag_list.h"

namespace golden {

// Every golden file is written from these tracks, so changing the count changes all of them, and
// they must be rewritten with HM_WRITE_GOLDEN=1. At 360, each special case in MakeTag (multiples
// of 9, 17, 23, 29 and 31) occurs several times.
constexpr int kTracks = 360;

// Tags made while the clock stands at a fixed time.
inline std::shared_ptr<TFakeClock> FixedClock() {
    return std::make_shared<TFakeClock>(TDateTime(45000.25), 1000);
}

inline const QStringList& Artists() {
    // Twenty-two artists, picked by i % 22. The list has an empty name at index 14, two names that
    // differ only in case, and names containing "feat." and "VS".
    static const QStringList a = {
        "The Beatles",    "Björk",           "Mötley Crüe",  "Сплин",
        "坂本龍一",       "AC/DC",           "Daft Punk feat. Pharrell Williams",
        "ZZ Top",         "zz top",          "Émilie Simon", "Ádám Ábel",
        "Nina Simone",    "Miles Davis",     "Queen VS David Bowie",
        "",               "Ludwig van Beethoven", "Sigur Rós", "Café Tacvba",
        "The The",        "Nena",            "Zaz",          "ABBA"};
    return a;
}

inline const QStringList& Titles() {
    // Twelve titles with "Love" twice, so distinct tracks share a base title.
    static const QStringList t = {"Intro",     "Love",         "Ça plane pour moi", "Летать",
                                  "東京",      "Hello",        "Outro",             "Interlude",
                                  "Yesterday", "Ölmez Ağacı", "Love",              "Track"};
    return t;
}

inline const QStringList& Genres() {
    // Nine genres, with an empty one at index 4 and "rock" beside "Rock".
    static const QStringList g = {"Rock", "Pop", "Électronique", "Jazz", "", "rock", "Klassik",
                                  "Hip-Hop", "Погода"};
    return g;
}

// Track i of the library.
inline TaudioTagPtr MakeTag(int i) {
    auto t = std::make_shared<TaudioTag>();
    const QString artist = Artists()[i % Artists().size()];
    // Runs of five consecutive tracks share an album number that cycles through 0, 1 and 2: i = 12
    // gives 12 / 5 = 2, so "Album 2".
    const int albumNo = (i / 5) % 3;
    // An empty artist yields the album "Unknown — Album n", but the next line gives it the folder
    // "_".
    QString album = (artist.isEmpty() ? QString("Unknown") : artist) +
                    QString(" — Album %1").arg(albumNo);
    QString folder = QString("/music/%1/%2").arg(artist.isEmpty() ? "_" : artist, album);
    // The branches are tried in order, so i = 0, a multiple of all three, becomes a compilation.
    // No other index below 360 is a multiple of two of 17, 23 and 29. For example, i = 46 keeps
    // its artist folder but gets the album "Greatest Hits", and i = 58 gets an empty album.
    if (i % 17 == 0) {  // a compilation: one folder, many artists
        album = "Greatest Hits";
        folder = "/music/Compilations/Greatest Hits";
    } else if (i % 23 == 0) {  // an album of an equal title in another folder
        album = "Greatest Hits";
    } else if (i % 29 == 0) {
        album.clear();
    }
    // The index is zero-padded to three digits. Traced for i = 7: artist "ZZ Top", album number 1
    // and title index 7 give "/music/ZZ Top/ZZ Top — Album 1/007 - Interlude.mp3".
    t->SetFilename(QString("%1/%2 - %3.mp3").arg(folder).arg(i, 3, 10, QChar('0')).arg(
        Titles()[i % Titles().size()]));
    t->SetArtist(artist);
    // The title uses a stride of 7, unlike the file name, and gets the suffix " (i % 11)" unless i
    // is a multiple of three. So i = 7 gives Titles()[49 % 12 = 1] plus " 7", which is "Love 7",
    // and i = 3 gives plain "Yesterday".
    t->SetTitle(Titles()[(i * 7) % Titles().size()] + (i % 3 == 0 ? QString() : QString(" %1").arg(i % 11)));
    t->SetAlbum(album);
    t->SetComment(i % 4 == 0 ? QString("Kommentar №%1").arg(i) : QString());
    t->SetTrackNo(uint32_t(i % 14));
    // Every thirteenth track has no date; the rest fall between 1960 and 2020. For example, i = 7
    // gives 1960 + 21 = 1981.
    t->SetDate(i % 13 == 0 ? QString() : QString::number(1960 + (i * 3) % 61));
    const QString genre = Genres()[(i / 3) % Genres().size()];
    t->SetGenreString(genre);
    // The ID is the genre's index in Genres(), except that the empty genre gets kNoGenreID. Tracks
    // 12 to 14 reach index (12 / 3) % 9 = 4, the empty one.
    t->SetGenreID(genre.isEmpty() ? kNoGenreID : uint32_t((i / 3) % Genres().size()));
    t->SetBitRate(uint32_t(128 + (i % 3) * 64));
    t->SetDuration(uint32_t(60 + (i * 37) % 400));
    t->SetSampleRate(i % 5 == 0 ? 48000 : 44100);
    t->SetChannels(uint32_t(1 + i % 2));
    t->SetTagType(i % 2 ? "ID3v2.3" : "ID3v1");
    // Adding i makes every modification date distinct, while i / 7 gives runs of seven tracks the
    // same discover date.
    t->SetModDate(TDateTime(44000.5 + i));
    t->SetDiscoverDate(TDateTime(44500.125 + i / 7));
    t->SetMediaType(i % 31 == 0 ? uint32_t(mtKaraoke) : uint32_t(mtAudio));
    if (i % 9 == 0) {
        // On every ninth track, one value holds the literal "&quot;" and a line break and another
        // holds non-ASCII letters, so the written files carry both.
        t->ExtraFields().Add("USLT=Line one&quot;\nLine two");
        t->ExtraFields().Add(QString("TXXX=Ünïcode %1").arg(i));
    }
    t->SetRelativePath(i % 6 == 0 ? QString("%1/x.mp3").arg(i) : QString());
    return t;
}

inline void Fill(TaudioTagList& List) {
    List.BeginUpdate();
    for (int i = 0; i < kTracks; ++i) List.AddTag(MakeTag(i));
    List.EndUpdate();
}

inline QString Folder() {
    // An unset variable gives an empty prefix, so the path becomes /library/tests/data/golden.
    return qEnvironmentVariable("HM_TEST_SOURCE_DIR") + "/library/tests/data/golden";
}

inline bool Writing() {
    return qEnvironmentVariable("HM_WRITE_GOLDEN") == "1";
}

inline QByteArray Read(const QString& FileName) {
    QFile f(FileName);
    // A file that cannot be opened reads as empty, so Check treats a missing file and an empty one
    // alike.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

// The file written at Written equals the golden file Name (or becomes it).
inline void Check(const QString& Written, const QString& Name) {
    const QByteArray bytes = Read(Written);
    // ASSERT returns from this void function at once, so nothing is copied or compared when the
    // written file is empty or absent.
    ASSERT_FALSE(bytes.isEmpty()) << Written.toStdString();
    const QString golden = Folder() + '/' + Name;
    if (Writing()) {
        QDir().mkpath(Folder());
        // QFile::copy does not overwrite an existing file, so the old golden file is removed
        // first.
        QFile::remove(golden);
        ASSERT_TRUE(QFile::copy(Written, golden)) << golden.toStdString();
        return;
    }
    const QByteArray expected = Read(golden);
    ASSERT_FALSE(expected.isEmpty()) << "missing " << golden.toStdString();
    // at ends as the length of the common prefix. For "abcX" against "abcY" it is 3; when one file
    // is a prefix of the other, it is the shorter length.
    qsizetype at = 0;
    while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at]) ++at;
    EXPECT_TRUE(bytes == expected) << Name.toStdString() << ": " << bytes.size() << " bytes against "
                                   << expected.size() << ", first difference at " << at;
}

}  // namespace golden
