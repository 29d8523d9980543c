// ID3v1 reading and writing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "plugins/taggers/mpegtags/id3v1.h"
#include "tagger_fixtures.h"

using namespace fixtures;

namespace {

// 1000 bytes with no "TAG" at the end.
QByteArray Audio() { return QByteArray(1000, 'a'); }

}  // namespace

TEST(ID3v1, ShortFileReadsFalseMissingFileFalse) {
    QTemporaryDir dir;
    const QString path = dir.filePath("short.mp3");
    // 127 bytes is shorter than the 128-byte tag, so the read fails. A 1000-byte file without a
    // tag reads true, with no tag and genre 255.
    ASSERT_TRUE(WriteFile(path, QByteArray(127, 'x')));
    TID3v1 tag;
    EXPECT_FALSE(tag.ReadFromFile(path));
    EXPECT_FALSE(tag.ReadFromFile(dir.filePath("missing.mp3")));
    ASSERT_TRUE(WriteFile(path, Audio()));
    EXPECT_TRUE(tag.ReadFromFile(path));
    EXPECT_FALSE(tag.Exists());
    EXPECT_EQ(tag.Genre(), 255);
}

TEST(ID3v1, VersionTrackAndCommentWidth) {
    // A zero byte 125 with a nonzero byte 126 means version 2, with that track and a 28-byte
    // comment. A space at 125 reads the same: '5' gives track 53, and the trailing space is
    // trimmed. Two nonzero bytes give version 1 with a 30-byte comment. Two zeros give version 1
    // and track 0.
    struct Case {
        uint8_t b125, b126;
        int version, track;
        const char* comment;
    } cases[] = {
        {0, 7, 2, 7, "abcdefghijklmnopqrstuvwxyz12"},
        {' ', '5', 2, 53, "abcdefghijklmnopqrstuvwxyz12"},
        {'3', '4', 1, 0, "abcdefghijklmnopqrstuvwxyz1234"},
        {0, 0, 1, 0, "abcdefghijklmnopqrstuvwxyz12"},
    };
    for (const Case& c : cases) {
        // Trailing spaces and NULs are trimmed from the title and artist.
        QByteArray tag = Id3v1Tag("Title  ", "Artist\0", "Album", "1999", "", 0, 17);
        tag.replace(97, 28, "abcdefghijklmnopqrstuvwxyz12");
        tag[125] = char(c.b125);
        tag[126] = char(c.b126);
        TID3v1 v1;
        v1.ReadFromBytes(reinterpret_cast<const uint8_t*>(tag.constData()));
        EXPECT_TRUE(v1.Exists());
        EXPECT_EQ(v1.Version(), c.version) << int(c.b125) << "/" << int(c.b126);
        EXPECT_EQ(v1.Track(), c.track);
        EXPECT_EQ(v1.Comment(), QString::fromLatin1(c.comment));
        EXPECT_EQ(v1.Title(), "Title");
        EXPECT_EQ(v1.Artist(), "Artist");
        EXPECT_EQ(v1.Genre(), 17);
    }
}

TEST(ID3v1, EightBitTextIsUtf8OrWindows1252) {
    // A lone E9 byte is not valid UTF-8, so it is read as Windows-1252. The bytes C3 A9 are valid
    // UTF-8. Both give "Café".
    QByteArray tag = Id3v1Tag("Caf\xE9", "Caf\xC3\xA9", "", "", "", 0, 255);
    TID3v1 v1;
    v1.ReadFromBytes(reinterpret_cast<const uint8_t*>(tag.constData()));
    EXPECT_EQ(v1.Title(), QString::fromUtf8("Café"));
    EXPECT_EQ(v1.Artist(), QString::fromUtf8("Café"));
}

TEST(ID3v1, WritingAppendsOnceThenOverwritesInPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.mp3");
    ASSERT_TRUE(WriteFile(path, Audio()));
    TID3v1 v1;
    v1.SetTitle("First title   ");
    v1.SetArtist(QString::fromUtf8("Ärtist"));
    v1.SetYear("2001-05-06");
    v1.SetComment("a comment of exactly thirty ch");
    v1.SetTrack(0);
    v1.SetGenre(17);
    ASSERT_TRUE(v1.SaveToFile(path));
    QByteArray bytes = ReadFile(path);
    // 1000 bytes of audio plus one 128-byte tag.
    ASSERT_EQ(bytes.size(), 1128);
    // Track 0 keeps the comment's bytes 125 and 126.
    EXPECT_EQ(bytes.mid(1000 + 97, 30), QByteArray("a comment of exactly thirty ch"));

    v1.SetTitle("Second");
    // Track 9 shortens the comment to 28 bytes: "a comment of exactly thirty " is then trimmed to
    // "a comment of exactly thirty".
    v1.SetTrack(9);
    ASSERT_TRUE(v1.SaveToFile(path));
    bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), 1128);
    EXPECT_EQ(bytes.left(1000), Audio());
    // The second save overwrites the tag at offset 1000 instead of adding another.
    EXPECT_EQ(bytes.indexOf("TAG"), 1000);

    TID3v1 back;
    ASSERT_TRUE(back.ReadFromFile(path));
    EXPECT_EQ(back.Title(), "Second");
    EXPECT_EQ(back.Artist(), QString::fromUtf8("Ärtist"));
    EXPECT_EQ(back.Year(), "2001");
    EXPECT_EQ(back.Version(), 2);
    EXPECT_EQ(back.Track(), 9);
    EXPECT_EQ(back.Comment(), "a comment of exactly thirty");  // 28 bytes, trimmed
    EXPECT_EQ(back.Genre(), 17);

    EXPECT_TRUE(back.RemoveFromFile(path));
    // Removal leaves the original 1000 bytes exactly.
    EXPECT_TRUE(ReadFile(path) == Audio());
}

TEST(ID3v1, TextIsCutOnCharacterBoundary) {
    TID3v1 v1;
    // 29 ASCII letters and a two-byte character: the character does not fit.
    v1.SetTitle(QString(29, 'x') + QString::fromUtf8("é"));
    EXPECT_EQ(v1.Title(), QString(29, 'x'));
    // Cutting the 6 bytes of "ééé" to 5 keeps 4, so no character is split.
    EXPECT_EQ(CutUtf8(QString::fromUtf8("ééé"), 5), QByteArray("\xC3\xA9\xC3\xA9"));
}

TEST(ID3v1, FailedWriteKeepsTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("full.mp3");
    ASSERT_TRUE(WriteFile(path, Audio()));
    TID3v1 v1;
    v1.SetTitle("New");
    {
        // The append cannot complete: nothing of it may stay behind.
        TfileSizeLimit limit(1050);
        // The 1128-byte result would pass the 1050-byte limit, so the save fails.
        EXPECT_FALSE(v1.SaveToFile(path));
    }
    EXPECT_TRUE(ReadFile(path) == Audio());
    // Saving to a path that does not exist fails instead of creating the file.
    EXPECT_FALSE(v1.SaveToFile(dir.filePath("missing.mp3")));
}
