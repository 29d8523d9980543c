// ID3v2 reading (versions 2.2, 2.3, 2.4) and the version 2.3 writer.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "plugins/taggers/common/tagger_io.h"
#include "plugins/taggers/mpegtags/id3v2.h"
#include "tagger_fixtures.h"

using namespace fixtures;

namespace {

// Filler placed after every tag, so the reader always has bytes beyond the tag and the writer
// tests can check that these 5000 bytes come through unchanged.
const QByteArray kAudio = QByteArray(5000, 'a');

// Wraps the bytes in a memory source and a byte reader. The fatal assertion on ReadFrom returns
// only from this helper, so the calling test goes on and its later checks report what the tag
// holds.
void ReadBytes(TID3v2& tag, const QByteArray& bytes) {
    TmemorySource source(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    TbyteReader reader(source);
    ASSERT_TRUE(tag.ReadFrom(reader));
}

// Flattens the frame list into "Name=Value" strings in list order, so one comparison checks both
// the content and the order of the entries.
QStringList Entries(const TID3v2& tag) {
    QStringList out;
    for (const auto& e : tag.FrameList()) out << e.Name + '=' + e.Value;
    return out;
}

}  // namespace

// The declared tag size is far past the 10 + frame + 100 padding + 5000 bytes that exist. The tag
// still counts as present, but its size is 0 and none of its frames are read.
TEST(ID3v2, SizeBeyondTheFileGivesSizeZeroButExists) {
    QByteArray bytes = Id3v2Tag(3, Frame23("TIT2", Latin1("Title")), 100);
    // Bytes 6 to 9 of the 10-byte header hold the tag size, written here in synchsafe form.
    bytes.replace(6, 4, Synchsafe(100000));
    TID3v2 tag;
    ReadBytes(tag, bytes + kAudio);
    EXPECT_TRUE(tag.Exists());
    EXPECT_EQ(tag.Size(), 0);
    EXPECT_TRUE(tag.FrameList().empty());
    EXPECT_EQ(tag.Title(), "");
}

TEST(ID3v2, FrameSizeIsSynchsafeOnlyInVersion24) {
    // Size bytes 0 0 1 72: 200 bytes in 2.4, 328 bytes in 2.3.
    const QByteArray big(328, 'x');
    const QByteArray sizeBytes("\x00\x00\x01\x48", 4);
    for (int version : {3, 4}) {
        // The body length that makes the declared size land exactly on the next frame for this
        // version. The title is "Next" only if the reader decodes the size bytes the way that
        // version requires.
        const int dataSize = version == 4 ? 200 : 328;
        QByteArray first = QByteArray("TXXX", 4) + sizeBytes + Zeros(2) + Latin1("d") +
                           big.left(dataSize - 2);
        const QByteArray frames = first + Frame23("TIT2", Latin1("Next"));
        TID3v2 tag;
        ReadBytes(tag, Id3v2Tag(version, frames, 50) + kAudio);
        EXPECT_EQ(tag.Title(), "Next") << "version " << version;
        // The reported size covers the 10-byte header, all frames and the 50 padding bytes.
        EXPECT_EQ(tag.Size(), 10 + frames.size() + 50);
    }
}

// Each size is either too large to be meaningful or runs past the tag, which has only 10 bytes of
// padding. The walk stops at TALB, so TPE1 after it is never reached.
TEST(ID3v2, DamagedFrameSizesEndTheWalk) {
    struct Case {
        const char* name;
        QByteArray size;
    } cases[] = {{"2^31", BE32(0x80000000u)},
                 {"all ones", BE32(0xFFFFFFFFu)},
                 {"past the tag end", BE32(60)}};
    for (const Case& c : cases) {
        const QByteArray frames = Frame23("TIT2", Latin1("Before")) + QByteArray("TALB", 4) +
                                  c.size + Zeros(2) + Latin1("Album") + Frame23("TPE1", Latin1("After"));
        TID3v2 tag;
        ReadBytes(tag, Id3v2Tag(3, frames, 10) + kAudio);
        EXPECT_EQ(tag.Title(), "Before") << c.name;
        EXPECT_EQ(tag.Album(), "") << c.name;
        EXPECT_EQ(tag.Artist(), "") << c.name;
        // Only the TIT2 frame read before the damaged one is listed.
        EXPECT_EQ(tag.FrameList().size(), 1u) << c.name;
    }
}

TEST(ID3v2, ExtendedHeaderIsSkipped) {
    // In 2.3 the extended header size leaves out its own four bytes: BE32(6) plus 6 bytes is 10
    // bytes. In 2.4 the synchsafe size counts itself: 4 size bytes plus 2 bytes is 6. The 0x40
    // header flag announces the extended header in both cases.
    const QByteArray v3 = Id3v2Tag(3, BE32(6) + Zeros(6) + Frame23("TIT2", Latin1("Three")), 10, 0x40);
    const QByteArray v4 = Id3v2Tag(4, Synchsafe(6) + QByteArray("\x01\x00", 2) +
                                          Frame24("TIT2", Latin1("Four")), 10, 0x40);
    TID3v2 tag;
    ReadBytes(tag, v3 + kAudio);
    EXPECT_EQ(tag.Title(), "Three");
    // The same tag object is read a second time, and the title from the second read replaces the
    // first.
    ReadBytes(tag, v4 + kAudio);
    EXPECT_EQ(tag.Title(), "Four");
}

TEST(ID3v2, TextEncodings) {
    // Mixes characters inside Latin-1 (ÿ) and outside it (Ÿ, Ω), so each Unicode case is checked
    // with characters that Latin-1 cannot carry.
    const QString text = QString::fromUtf8("Ÿes ÿ Ω");
    struct Case {
        const char* name;
        QByteArray data;
        QString expected;
    } cases[] = {
        {"latin-1", QByteArray("\0Caf\xE9  ", 7), QString::fromUtf8("Café")},
        {"latin-1 stops at zero", QByteArray("\0One\0Two", 8), "One"},
        {"utf-16 little-endian bom", Utf16(text), text},
        {"utf-16 big-endian bom", Utf16(text, true), text},
        {"utf-16 without bom", QByteArray("\x01O\0k\0", 5), "Ok"},
        {"utf-16 stops at zero", Utf16("A") + QByteArray("\0\0B\0", 4), "A"},
        {"utf-16be", Utf16BE(text), text},
        {"utf-8", Utf8(text + "  "), text},
        {"utf-16 odd byte", QByteArray("\x01\xFF\xFEO\0k", 6), "O"},
        {"empty", QByteArray(), ""},
        {"encoding only", QByteArray("\x01", 1), ""},
    };
    // DecodeText is static and takes the frame body with its leading encoding byte. Trailing
    // spaces are trimmed ("Caf\xE9  " gives "Café"). A zero ends the text. UTF-16 without a
    // byte-order mark is read as little-endian, and a lone trailing byte is dropped.
    for (const Case& c : cases)
        EXPECT_EQ(TID3v2::DecodeText(c.data), c.expected) << c.name;
}

TEST(ID3v2, GenreTrackAndFallbacks) {
    struct Case {
        const char* genre;
        const char* expected;
    } genres[] = {{"(17)", "Rock"},          {"(255)", "(255)"}, {"(17)Rock & Roll", "Rock"},
                  {"Jazz", "Jazz"},          {"(RX)", "(RX)"},   {"(147)", "Synthpop"},
                  {"(200)", "(200)"},        {"(", "("}};
    // A "(n)" genre maps to its name (17 is Rock, 147 is Synthpop), even when text follows it.
    // Numbers with no name (200, 255) and malformed forms ("(RX)", "(") come back as written.
    for (const Case& c : genres) {
        TID3v2 tag;
        ReadBytes(tag, Id3v2Tag(3, Frame23("TCON", Latin1(c.genre))) + kAudio);
        EXPECT_EQ(tag.Genre(), QString::fromLatin1(c.expected)) << c.genre;
    }
    struct Track {
        const char* text;
        int number;
    } tracks[] = {{"3/12", 3}, {"A3", 0}, {"7", 7}, {" 12 ", 12}, {"", 0}, {"/5", 0}};
    // The track number is the leading number before any "/", after trimming spaces. Text that
    // starts with a letter or a slash, or empty text, gives 0.
    for (const Track& t : tracks) {
        TID3v2 tag;
        ReadBytes(tag, Id3v2Tag(4, Frame24("TRCK", Latin1(t.text))) + kAudio);
        EXPECT_EQ(tag.TrackNo(), t.number) << t.text;
    }
    TID3v2 tag;
    // With no TIT2, TPE1 or TALB present, the values come from TIT1, TOPE and TOAL. The year is
    // the first four characters of TDRC: "2004-05-06" gives "2004".
    ReadBytes(tag, Id3v2Tag(4, Frame24("TIT1", Latin1("Group")) + Frame24("TOPE", Latin1("Orig")) +
                                   Frame24("TOAL", Latin1("OrigAlbum")) +
                                   Frame24("TDRC", Latin1("2004-05-06"))) +
                       kAudio);
    EXPECT_EQ(tag.Title(), "Group");
    EXPECT_EQ(tag.Artist(), "Orig");
    EXPECT_EQ(tag.Album(), "OrigAlbum");
    EXPECT_EQ(tag.Year(), "2004");
}

TEST(ID3v2, PreferTPE2UnlessExcluded) {
    struct Case {
        bool prefer;
        const char* tpe2;
        const char* artist;
    } cases[] = {{true, "Various Artists", "Lead"}, {true, "various artists", "Lead"},
                 {true, "The Band", "The Band"},    {false, "The Band", "Lead"},
                 {true, "  ", "Lead"},              {true, "Skip Me", "Lead"}};
    // With the preference set, TPE2 replaces TPE1 as the artist unless it is blank or excluded.
    // "Various Artists" is passed over even though only "skip me" is added here. The match ignores
    // case, so "Skip Me" is excluded too.
    for (const Case& c : cases) {
        TID3v2 tag;
        // Both settings are made before the read, the order this test relies on.
        tag.SetPreferTPE2(c.prefer);
        tag.AddTPE2Exclusion("skip me");
        ReadBytes(tag, Id3v2Tag(3, Frame23("TPE1", Latin1("Lead")) + Frame23("TPE2", Latin1(c.tpe2))) +
                           kAudio);
        EXPECT_EQ(tag.Artist(), QString::fromLatin1(c.artist)) << c.tpe2;
    }
}

TEST(ID3v2, CommentsPicturesAndReplayGainInTheFrameList) {
    // COMM frames that are too short, lack a description terminator, or carry the "SL Comment"
    // description stay out of the list. The one-byte APIC and the APIC without a terminator are
    // dropped as well.
    const QByteArray frames =
        Frame23("COMM", Comment("SL Comment", "skipped")) +
        Frame23("COMM", QByteArray("\0en", 3)) +  // shorter than its header
        Frame23("COMM", QByteArray("\0engNoTerminator", 16)) +
        Frame23("COMM", Comment("", "First real")) +
        Frame23("COMM", QByteArray("\x01", 1) + "eng" + QByteArray("\xFF\xFE\0\0", 4) +
                            Utf16("Wide").mid(1)) +
        Frame23("TXXX", Latin1("replaygain_track_gain") + '\0' + "-6.54 dB") +
        Frame23("TXXX", Utf16("replaygain_album_peak") + QByteArray("\0\0", 2) +
                            Utf16("0.98").mid(1)) +
        Frame23("APIC", Latin1("image/png") + '\0' + char(3) + "desc" + '\0' + "PNGDATA") +
        Frame23("APIC", Latin1("image/jpeg") + '\0' + char(3) + "no terminator") +
        Frame23("APIC", QByteArray("\0", 1)) + Frame23("PRIV", Latin1("owner"));
    TID3v2 tag;
    const QByteArray bytes = Id3v2Tag(3, frames, 20) + kAudio;
    ReadBytes(tag, bytes);
    const qsizetype apic = bytes.indexOf("image/png");
    // The APIC entry records the byte offset of the picture data within the whole file, not within
    // the frame.
    const QString picturePos = QString::number(bytes.indexOf("PNGDATA"));
    // Each replaygain TXXX frame yields two entries: description=value, then TXXX=description. The
    // UTF-16 forms decode the same way as the Latin-1 ones.
    EXPECT_EQ(Entries(tag),
              QStringList({"COMM=First real", "COMM=Wide", "replaygain_track_gain=-6.54 dB",
                           "TXXX=replaygain_track_gain", "replaygain_album_peak=0.98",
                           "TXXX=replaygain_album_peak", "APIC=image/png," + picturePos,
                           "PRIV=owner"}))
        << apic;
    // The tag's own comment is the last COMM frame that fills the slot.
    EXPECT_EQ(tag.Comment(), "Wide");
}

TEST(ID3v2, CompressedFramesDoNotFillValues) {
    TID3v2 tag;
    // The 0x80 flag in a 2.3 frame marks it compressed. Its value stays empty, yet TALB after it
    // is still read, so the walk steps over the frame by its declared size.
    ReadBytes(tag, Id3v2Tag(3, Frame23("TIT2", Zeros(4) + Latin1("Packed"), 0, 0x80) +
                                   Frame23("TALB", Latin1("Plain"))) +
                       kAudio);
    EXPECT_EQ(tag.Title(), "");
    EXPECT_EQ(tag.Album(), "Plain");
    // Version 2.4: data-length indicator and unsynchronisation are undone.
    ReadBytes(tag, Id3v2Tag(4, Frame24("TIT2", Synchsafe(5) + Latin1("Shown"), 0, 0x01) +
                                   Frame24("TALB", QByteArray("\0A\xFF\0B", 5), 0, 0x02)) +
                       kAudio);
    EXPECT_EQ(tag.Title(), "Shown");
    // Body "\0A\xFF\0B": the encoding byte is 0, and the 0x02 unsynchronisation flag collapses FF
    // 00 into FF, which gives A, FF, B.
    EXPECT_EQ(tag.Album(), QString::fromLatin1("A\xFF" "B"));
}

// Version 2.2 uses three-letter frame ids. Its values fill the tag's fields, but no frame list is
// kept.
TEST(ID3v2, Version22FillsValuesButNoList) {
    const QByteArray frames = Frame22("TT2", Latin1("Old Title")) + Frame22("TP1", Latin1("Old Artist")) +
                              Frame22("TCO", Latin1("(17)")) + Frame22("TRK", Latin1("4/9")) +
                              Frame22("COM", Comment("", "Old comment"));
    TID3v2 tag;
    ReadBytes(tag, Id3v2Tag(2, frames, 10) + kAudio);
    EXPECT_EQ(tag.Version(), 2);
    EXPECT_EQ(tag.Title(), "Old Title");
    EXPECT_EQ(tag.Artist(), "Old Artist");
    EXPECT_EQ(tag.Genre(), "Rock");
    EXPECT_EQ(tag.TrackNo(), 4);
    EXPECT_EQ(tag.Comment(), "Old comment");
    EXPECT_TRUE(tag.FrameList().empty());
}

TEST(ID3v2, WriterReusesATagThatFits) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fits.mp3");
    // Sized so the tag is exactly 2048 bytes: a 10-byte header, a 14-byte TIT2 frame and 2024
    // bytes of padding.
    const QByteArray old = Id3v2Tag(3, Frame23("TIT2", Latin1("Old")), 2048 - 10 - 14);
    ASSERT_EQ(old.size(), 2048);
    ASSERT_TRUE(WriteFile(path, old + kAudio));
    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    tag.SetTitle("New title");
    tag.SetArtist("Artist");
    tag.SetTrackNo(5);
    // The new frames fit in the old 2048 bytes. The tag keeps that size and version 2.3, and the
    // audio stays at offset 2048.
    ASSERT_TRUE(tag.SaveToFile(path));
    const QByteArray bytes = ReadFile(path);
    EXPECT_EQ(bytes.size(), 2048 + kAudio.size());
    EXPECT_EQ(bytes.mid(2048), kAudio);
    TID3v2 back;
    ASSERT_TRUE(back.ReadFromFile(path));
    EXPECT_EQ(back.Version(), 3);
    EXPECT_EQ(back.Size(), 2048);
    EXPECT_EQ(back.Title(), "New title");
    EXPECT_EQ(back.TrackNo(), 5);
}

TEST(ID3v2, WriterBuildsANewTagKeepingUnknownFrames) {
    QTemporaryDir dir;
    const QString path = dir.filePath("new.mp3");
    // A 6000-byte picture makes the old tag large. The checks below show that the APIC frame is
    // carried into the rewritten tag.
    const QByteArray picture = Latin1("image/jpeg") + '\0' + char(3) + '\0' + QByteArray(6000, 'P');
    const QByteArray old = Id3v2Tag(4, Frame24("TIT2", Latin1("Old")) +
                                           Frame24("APIC", picture) +
                                           Frame24("TXXX", Latin1("replaygain_track_gain") + '\0' + "-1 dB") +
                                           Frame24("COMM", Comment("", "old comment")) +
                                           Frame24("COMM", Comment("iTunNORM", "0000")) +
                                           Frame24("TCOM", Latin1("Composer")));
    ASSERT_TRUE(WriteFile(path, old + kAudio));
    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    tag.SetTitle(QString::fromUtf8("Ωmega"));
    tag.SetComment("new comment");
    tag.SetGenre("Rock");
    // The old tag is version 2.4, yet the rewritten tag is version 2.3. The default comment is
    // replaced, while the iTunNORM comment, TCOM, APIC and the replaygain TXXX are kept.
    ASSERT_TRUE(tag.SaveToFile(path));

    const QByteArray bytes = ReadFile(path);
    TID3v2 back;
    ASSERT_TRUE(back.ReadFromFile(path));
    EXPECT_EQ(back.Version(), 3);
    EXPECT_TRUE(bytes.endsWith(kAudio));
    // The file minus the tag equals the audio exactly, so there is no gap between the new tag and
    // the audio.
    EXPECT_EQ(bytes.size() - back.Size(), kAudio.size());
    EXPECT_EQ(back.Title(), QString::fromUtf8("Ωmega"));
    EXPECT_EQ(back.Composer(), "Composer");
    EXPECT_EQ(back.Genre(), "Rock");
    const QStringList entries = Entries(back);
    EXPECT_TRUE(entries.contains("COMM=new comment")) << entries.join('|').toStdString();
    EXPECT_FALSE(entries.contains("COMM=old comment"));
    EXPECT_TRUE(entries.contains("COMM=0000"));
    EXPECT_TRUE(entries.contains("replaygain_track_gain=-1 dB"));
    EXPECT_EQ(entries.filter("APIC=image/jpeg,").size(), 1);
    // TIT2 leads the written frames. Its size of 13 in the byte check below is 1 encoding byte, 2
    // bytes of byte-order mark and 5 characters of 2 bytes each.
    EXPECT_EQ(entries.first(), QString::fromUtf8("TIT2=Ωmega"));
    // Non-Latin-1 text goes out as UTF-16 with a byte-order mark.
    EXPECT_TRUE(bytes.contains(QByteArray("TIT2\0\0\0\x0D\0\0\x01\xFF\xFE", 13)));
}

TEST(ID3v2, WriterWithoutOldTagAddsPaddedTag) {
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.mp3");
    ASSERT_TRUE(WriteFile(path, kAudio));
    TID3v2 tag;
    tag.SetTitle("T");
    // With no tag in the file, the writer prepends a tag padded to 4096 bytes, and the audio
    // follows it unchanged.
    ASSERT_TRUE(tag.SaveToFile(path));
    const QByteArray bytes = ReadFile(path);
    EXPECT_EQ(bytes.size(), 4096 + kAudio.size());
    EXPECT_EQ(bytes.mid(4096), kAudio);
}

TEST(ID3v2, FailedRebuildKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.mp3");
    const QByteArray original = Id3v2Tag(3, Frame23("TIT2", Latin1("Old")), 5) + kAudio;
    ASSERT_TRUE(WriteFile(path, original));
    TID3v2 tag;
    // The old tag has only 5 bytes of padding, so this title forces a full rebuild of the file.
    tag.SetTitle("A new title too long for the old tag");
    {
        // While this limit object is alive, the rebuild cannot complete. SaveToFile returns false,
        // the file keeps its original bytes and no second file is left in the directory.
        TfileSizeLimit limit(6000);
        EXPECT_FALSE(tag.SaveToFile(path));
    }
    EXPECT_TRUE(ReadFile(path) == original);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}
