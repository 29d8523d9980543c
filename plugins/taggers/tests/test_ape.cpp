// Monkey's Audio headers, APE tags and the ID3v1 fallback.
#include <gtest/gtest.h>

#include "plugins/taggers/apetags/ape_tagger.h"
#include "plugins/taggers/common/tagger_io.h"
#include "tagger_fixtures.h"

using namespace fixtures;

namespace {

// Parses the bytes from memory, with no file on disk. It returns false when the header cannot be
// read or the file is invalid; otherwise Fill copies the parsed values into the tagger's record.
bool ReadAs(TapeTagger& tagger, const QByteArray& bytes) {
    TmemorySource source(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    TbyteReader reader(source);
    if (!tagger.File().ReadFrom(reader) || !tagger.File().Valid()) return false;
    tagger.Fill("a.ape");
    return true;
}

// Filler data after the header, so each stream has a body to measure.
const QByteArray kAudio(2000, 'z');

}  // namespace

TEST(APE, NotMonkeysAudio) {
    TapeTagger tagger;
    // Rejected in turn: a magic without its trailing space, a magic with no header after it, and
    // another format's magic.
    EXPECT_FALSE(ReadAs(tagger, QByteArray("MAC") + kAudio));
    EXPECT_FALSE(ReadAs(tagger, QByteArray("MAC ")));
    EXPECT_FALSE(ReadAs(tagger, QByteArray("fLaC") + kAudio));
}

TEST(APE, NewHeaderStreamValues) {
    TapeTagger tagger;
    const QByteArray bytes = ApeNewHeader(3990, 73728, 1000, 10, 2, 44100) + kAudio;
    ASSERT_TRUE(ReadAs(tagger, bytes));
    // Blocks per frame times frames less one, plus the final frame's blocks: 73728 * 9 + 1000 =
    // 664552. At 44100 Hz that is 15.069 s, which is 15069 ms and 15 s in the record.
    EXPECT_EQ(tagger.File().TotalBlocks(), 664552u);
    EXPECT_EQ(tagger.File().DurationMs(), 15069);
    const TaggerRecord& r = tagger.Record();
    EXPECT_EQ(r.Duration, 15);
    EXPECT_EQ(r.SampleRate, 44100);
    EXPECT_EQ(r.Channels, 2);
    // Bit rate is file bits over milliseconds: the 76-byte header plus 2000 bytes gives 2076 * 8 /
    // 15069, about 1.1, which rounds to 1.
    EXPECT_EQ(r.BitRate, int(std::nearbyint(bytes.size() * 8.0 / 15069)));
    EXPECT_EQ(tagger.TagType(), "APE");
    EXPECT_EQ(r.MediaType, 1);
    // With no tag, the genre stays at 255.
    EXPECT_EQ(r.GenreIndex, 255);
}

TEST(APE, HugeFrameCountsStayInRange) {
    TapeTagger tagger;
    ASSERT_TRUE(ReadAs(tagger, ApeNewHeader(3990, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 2, 1) + kAudio));
    // 0xFFFFFFFF * 0xFFFFFFFE + 0xFFFFFFFF equals 0xFFFFFFFF squared, which still fits in 64 bits.
    // At 1 Hz the duration is far beyond the record's int range, so the record shows 0.
    EXPECT_EQ(tagger.File().TotalBlocks(), 0xFFFFFFFFull * 0xFFFFFFFFull);
    EXPECT_EQ(tagger.Record().Duration, 0);  // beyond the record's range
    EXPECT_EQ(tagger.Record().BitRate, 0);
}

TEST(APE, OldHeaderBlocksPerFrame) {
    // Old headers carry no blocks-per-frame field; it comes from the version and compression. With
    // 3 frames and 100 final blocks, the total is blocks * 2 + 100.
    struct Case {
        int version, compression;
        uint32_t blocks;
    } cases[] = {{3970, 2000, 294912}, {3950, 1000, 294912}, {3900, 2000, 73728},
                 {3800, 4000, 73728},  {3800, 3000, 9216},   {3700, 4000, 9216}};
    for (const Case& c : cases) {
        TapeTagger tagger;
        ASSERT_TRUE(ReadAs(tagger, ApeOldHeader(c.version, c.compression, 1, 22050, 3, 100) + kAudio));
        EXPECT_EQ(tagger.File().Header().BlocksPerFrame, c.blocks) << c.version;
        EXPECT_EQ(tagger.File().TotalBlocks(), uint64_t(c.blocks) * 2 + 100) << c.version;
        EXPECT_EQ(tagger.Record().Channels, 1);
    }
    TapeTagger tagger;
    // A zero sample rate and zero frames must give 0 for both duration and bit rate.
    ASSERT_TRUE(ReadAs(tagger, ApeOldHeader(3990 - 100, 2000, 2, 0, 0, 0) + kAudio));
    EXPECT_EQ(tagger.Record().Duration, 0);
    EXPECT_EQ(tagger.Record().BitRate, 0);
}

TEST(APE, TagItems) {
    // The album value holds a NUL, so only "First" is kept. The cover item has flag 2 and is
    // dropped from Items. The 9000-byte year is dropped. "rock" maps to genre 17, and "3/12" gives
    // track 3.
    const QByteArray items = ApeItem("Artist", "The Artist") + ApeItem("TITLE", "Song") +
                             ApeItem("Album", QByteArray("First\0Second", 12)) +
                             ApeItem("Track", "3/12") + ApeItem("Genre", "rock") +
                             ApeItem("Cover Art (Front)", "cover.jpg\0JPEGDATA", 2) +
                             ApeItem("Year", QByteArray(9000, '9')) + ApeItem("Comment", "Fine");
    TapeTagger tagger;
    ASSERT_TRUE(ReadAs(tagger, ApeNewHeader(3990, 73728, 1, 1, 2, 44100) + kAudio + ApeTag(items, 8)));
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsArtist), "The Artist");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsTitle), "Song");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsAlbum), "First");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsYear), "");  // longer than 8191 bytes
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsComment), "Fine");
    EXPECT_EQ(tagger.Record().TrackNo, 3);
    EXPECT_EQ(tagger.Record().GenreIndex, 17);
    for (const auto& item : tagger.File().Items()) EXPECT_NE(item.Key, "Cover Art (Front)");
    EXPECT_EQ(tagger.ExtraFields().size(), 0u);
}

// A footer size beyond the file or smaller than the footer drops the whole tag. An item running
// past the tag keeps the items read before it.
TEST(APE, DamagedTagsAreBounded) {
    const QByteArray header = ApeNewHeader(3990, 73728, 1, 1, 2, 44100) + kAudio;
    const QByteArray good = ApeItem("Title", "Kept");
    struct Case {
        const char* name;
        QByteArray tag;
        const char* title;
    } cases[] = {
        {"size beyond the file", ApeTag(good, 1, 1 << 30), ""},
        {"size below the footer", ApeTag(good, 1, 8), ""},
        {"value past the tag", good + LE32(100000) + LE32(0) + "Artist" + '\0' + "x" , "Kept"},
        {"key without end", good + LE32(1) + LE32(0) + QByteArray(300, 'k'), "Kept"},
        {"value size 2^32-1", good + LE32(0xFFFFFFFFu) + LE32(0) + "A" + '\0', "Kept"},
    };
    for (Case& c : cases) {
        QByteArray tag = c.tag;
        // Cases built without a footer get one that counts two items.
        if (!tag.contains("APETAGEX")) tag = ApeTag(tag, 2);
        TapeTagger tagger;
        ASSERT_TRUE(ReadAs(tagger, header + tag)) << c.name;
        EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsTitle), c.title) << c.name;
    }
}

// With no APE tag but an ID3v1 tag at the end, the texts come from ID3v1 while TagType still reads
// "APE".
TEST(APE, Id3v1Fallback) {
    TapeTagger tagger;
    ASSERT_TRUE(ReadAs(tagger, ApeNewHeader(3990, 73728, 1, 1, 2, 44100) + kAudio +
                                   Id3v1Tag("V1 Title", "V1 Artist", "V1 Album", "1987", "Note", 4, 17)));
    EXPECT_EQ(tagger.TagType(), "APE");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsTitle), "V1 Title");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsArtist), "V1 Artist");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsAlbum), "V1 Album");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsYear), "1987");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsComment), "Note");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsGenre), "Rock");
    EXPECT_EQ(tagger.Record().GenreIndex, 17);
    EXPECT_EQ(tagger.Record().TrackNo, 4);
}
