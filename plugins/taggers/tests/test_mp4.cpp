// MPEG-4 atoms and the MP4 plug-in's record.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "plugins/taggers/common/tagger_io.h"
#include "plugins/taggers/mp4tags/mp4_tagger.h"
#include "tagger_fixtures.h"

using namespace fixtures;

namespace {

// The © character (U+00A9), used to build the expected item names.
const QString kC = QString(QChar(0xA9));

// Builds an item name that starts with the byte 0xA9, as in "\xA9nam".
QByteArray Copyright(const char* rest) { return QByteArray("\xA9") + rest; }

// Reads bytes through the atom walker and fills a plug-in object.
void ReadAs(Tmp4Tagger& tagger, const QByteArray& bytes, const QString& name) {
    // The atom walker in Info() reads the bytes, then Fill turns its values into the record. The
    // file name's extension decides the tag type and the media type.
    TmemorySource source(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    TbyteReader reader(source);
    ASSERT_TRUE(tagger.Info().ReadFrom(reader));
    tagger.Fill(name);
}

// A gnre item holds a 16-bit big-endian number. The stored value is one above the genre index, so
// 18 gives index 17, Rock.
QByteArray Genre(uint16_t n) { return Atom("gnre", DataAtom(0, BE16(n))); }

}  // namespace

TEST(MP4, ItemsFillTheRecord) {
    const QByteArray items = AtomT(Copyright("nam"), DataAtom(1, "Title")) +
                             AtomT(Copyright("ART"), DataAtom(1, QString::fromUtf8("Ärtist").toUtf8())) +
                             AtomT(Copyright("alb"), DataAtom(1, "Album")) +
                             AtomT(Copyright("day"), DataAtom(1, "2010")) +
                             AtomT(Copyright("cmt"), DataAtom(1, QByteArray("Note\0junk", 9))) +
                             Atom("trkn", DataAtom(0, BE32(3) + BE32(0x000C0000))) +
                             Atom("cpil", DataAtom(21, QByteArray(1, '\x01'))) +
                             Atom("tmpo", DataAtom(21, BE16(120))) + Genre(18) +
                             Atom("covr", DataAtom(13, "JPEGDATA"));
    Tmp4Tagger tagger;
    ReadAs(tagger, Mp4File(items), "song.m4a");
    // The comment stops at the zero, and the record keeps index 17 while the extra field keeps the
    // stored 18. An .m4a file has media type 1, the bit rate stays 0, and covr adds no extra
    // field.
    const TaggerRecord& r = tagger.Record();
    EXPECT_EQ(tagger.TagType(), "m4a");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsTitle), "Title");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsArtist), QString::fromUtf8("Ärtist"));
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsAlbum), "Album");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsYear), "2010");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsComment), "Note");
    EXPECT_EQ(r.TrackNo, 3);
    EXPECT_EQ(r.GenreIndex, 17);
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsGenre), "Rock");
    EXPECT_EQ(r.Duration, 250);
    EXPECT_EQ(r.MediaType, 1);
    EXPECT_EQ(r.HasTag, 1);
    EXPECT_EQ(r.BitRate, 0);
    QStringList fields;
    for (const auto& f : tagger.ExtraFields())
        fields << QString::fromUtf8(f.Name) + '=' + QString::fromUtf8(f.Value);
    // aDURA, the duration in seconds, comes first. The items follow in the order of their atoms.
    EXPECT_EQ(fields, QStringList({"aDURA=250", kC + "nam=Title", kC + QString::fromUtf8("ART=Ärtist"),
                                   kC + "alb=Album", kC + "day=2010", kC + "cmt=Note", "trkn=3",
                                   "cpil=1", "tmpo=120", "gnre=18"}));
}

TEST(MP4, VideoExtensionsAndComposer) {
    struct Case {
        const char* file;
        const char* tagType;
        int mediaType;
    } cases[] = {{"clip.mp4", "mp4", 2}, {"clip.M4V", "m4v", 2}, {"a.m4a", "m4a", 1}, {"a.m4p", "m4a", 1}};
    const QByteArray items = AtomT(Copyright("nam"), DataAtom(1, "Clip")) +
                             AtomT(Copyright("wrt"), DataAtom(1, "Composer"));
    for (const Case& c : cases) {
        Tmp4Tagger tagger;
        ReadAs(tagger, Mp4File(items), c.file);
        EXPECT_EQ(tagger.TagType(), c.tagType) << c.file;
        EXPECT_EQ(tagger.Record().MediaType, c.mediaType) << c.file;
        // With no ©ART item, ©wrt fills the artist.
        EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsArtist), "Composer") << c.file;
    }
}

TEST(MP4, GenreNumbers) {
    struct Case {
        int stored, index;
        const char* name;
    } cases[] = {{18, 17, "Rock"}, {1, 0, "Blues"}, {148, 147, "Synthpop"}, {0, 255, ""}, {149, 255, ""},
                 {255, 255, ""}};
    for (const Case& c : cases) {
        Tmp4Tagger tagger;
        ReadAs(tagger, Mp4File(Genre(uint16_t(c.stored))), "a.m4a");
        EXPECT_EQ(tagger.Record().GenreIndex, c.index) << c.stored;
        EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsGenre), c.name) << c.stored;
    }
    Tmp4Tagger tagger;
    // A ©gen text item replaces the name that the gnre number would give.
    ReadAs(tagger, Mp4File(Genre(5) + AtomT(Copyright("gen"), DataAtom(1, "Own"))), "a.m4a");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsGenre), "Own");
}

TEST(MP4, MovieDuration) {
    struct Case {
        QByteArray mvhd;
        int seconds;
    } cases[] = {
        {Mvhd(600, 600 * 250), 250},
        {Mvhd(2, 501), 250},  // 250.5: half to even
        {Mvhd(2, 503), 252},  // 251.5
        {Mvhd(0, 1000), 0},   // no time scale
        {Mvhd(48000, uint64_t(48000) * 100000, 1), 100000},  // version 1, 64-bit duration
        {Atom("mvhd", Zeros(10)), -1},  // too short: no duration entry
    };
    for (const Case& c : cases) {
        Tmp4Tagger tagger;
        ReadAs(tagger, Mp4File(QByteArray(), c.mvhd), "a.m4a");
        // The case marked -1 expects Duration 0 and no aDURA. A zero time scale still gives aDURA
        // with the value 0.
        EXPECT_EQ(tagger.Record().Duration, std::max(c.seconds, 0)) << c.seconds;
        EXPECT_EQ(tagger.Info().Has("aDURA"), c.seconds >= 0);
    }
}

TEST(MP4, AtomSizes) {
    const QByteArray title = AtomT(Copyright("nam"), DataAtom(1, "Title"));
    // A 64-bit media atom before the movie.
    const QByteArray large = BE32(1) + QByteArray("mdat") + BE64(16 + 5000) + QByteArray(5000, 'm');
    Tmp4Tagger tagger;
    // The same tagger is reused for each read below, and each read replaces the earlier values.
    ReadAs(tagger, large + Mp4File(title), "a.m4a");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsTitle), "Title");

    // Size 0: the last atom runs to the end of the file.
    QByteArray toEnd = Mp4File(title);
    toEnd += BE32(0) + QByteArray("mdat") + QByteArray(100, 'm');
    ReadAs(tagger, toEnd, "a.m4a");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsTitle), "Title");

    // A damaged size ends the walk with what was read.
    QByteArray damaged = Mp4File(title) + BE32(3) + QByteArray("junk") + Zeros(20);
    ReadAs(tagger, damaged, "a.m4a");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsTitle), "Title");

    // A 64-bit size beyond the file and a data atom longer than its item.
    const QByteArray huge = BE32(1) + QByteArray("free") + BE64(~0ull);
    // The data atom claims 500 bytes but its item ends after "Al". The value is taken from the
    // bytes that exist.
    const QByteArray longData = AtomT(Copyright("alb"), BE32(500) + QByteArray("data") + BE32(1) + Zeros(4) + "Al");
    ReadAs(tagger, Mp4File(longData) + huge, "a.m4a");
    EXPECT_EQ(tagger.Text(TtaggerPluginCore::tsAlbum), "Al");

    // Nothing of interest: no tag.
    ReadAs(tagger, Atom("ftyp", "M4A "), "a.m4a");
    EXPECT_EQ(tagger.TagType(), "none");
    EXPECT_EQ(tagger.Record().GenreIndex, 255);
    EXPECT_EQ(tagger.Record().HasTag, 0);
}

TEST(MP4, MissingFileIsFalse) {
    QTemporaryDir dir;
    Tm4aInfo info;
    // A missing file gives false. The same object then reads a real file, and values are looked up
    // by item name.
    EXPECT_FALSE(info.ReadFromFile(dir.filePath("none.m4a")));
    const QString path = dir.filePath("a.m4a");
    ASSERT_TRUE(WriteFile(path, Mp4File(AtomT(Copyright("nam"), DataAtom(1, "T")))));
    EXPECT_TRUE(info.ReadFromFile(path));
    EXPECT_EQ(info.Value(kC + "nam"), "T");
}
