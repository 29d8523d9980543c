// Tag-list files: the bytes of headers and tag records, round trips, index
// blocks and strings, damaged input, M3U and CSV.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "foundation/formats/component_stream.h"
#include "foundation/formats/my_csv.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag_list.h"
#include "library/tag_list_files.h"
#include "library/tagger_loader.h"
#include "platform/dialog_service.h"
#include "platform/log.h"
#include "testsupport/test_support.h"

namespace {

using testsupport::FromHex;
using testsupport::HexBytes;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// A tag with nothing set (no discovery date either).
TaudioTagPtr BareTag() {
    // The discovery date is cleared so the record holds only what a test sets; a date of 0 is not
    // written.
    auto tag = std::make_shared<TaudioTag>();
    tag->SetDiscoverDate(0);
    return tag;
}

// The bytes WriteAudioTagRecord produces for one tag.
QByteArray Record(const TaudioTag& tag) {
    QByteArray out;
    TbinaryWriter w(out);
    WriteAudioTagRecord(w, tag);
    return out;
}

QByteArray Name(const char* name) {
    // One length byte, then the name: Name("Artist") is 06 followed by the six letters.
    return QByteArray(1, char(strlen(name))) + name;
}

// One property entry: its name, then the value's bytes.
QByteArray Entry(const char* name, const QByteArray& value) {
    return Name(name) + value;
}

TaudioTagPtr ReadBack(const QByteArray& bytes) {
    TbinaryReader r(bytes);
    TaudioTagPtr tag;
    // Fails the test unless the bytes parse as a record and are used up exactly, so a record
    // cannot leave trailing bytes.
    EXPECT_TRUE(ReadAudioTagRecord(r, tag)) << HexBytes(bytes).toStdString();
    EXPECT_TRUE(r.AtEnd());
    return tag;
}

// A tag with every stored value set.
TaudioTagPtr FullTag(int n) {
    // Chosen to reach each encoding: a non-ASCII artist, a CJK title, a 300-character comment past
    // the 255-byte short form, all bits set in MediaType, a Data value of 70000 and two extra
    // fields.
    auto t = BareTag();
    t->SetRelativePath(QString("Music/a%1.mp3").arg(n));
    t->SetFilename(QString("/m/Music/a%1.mp3").arg(n));
    t->SetArtist(QString("Artist %1 feat. Müller").arg(n));
    t->SetTitle(QString("日本の歌 %1").arg(n));
    t->SetAlbum("Album");
    t->SetComment(QString(300, 'c'));
    t->SetTrackNo(uint32_t(n));
    t->SetDate("1999");
    t->SetGenreID(255);
    t->SetGenreString("Rock");
    t->SetBitRate(320);
    t->SetDuration(215);
    t->SetSampleRate(44100);
    t->SetChannels(2);
    t->SetTagType("id3V2");
    t->SetModDate(45000.5);
    t->SetDiscoverDate(45001.25);
    t->SetMediaType(0xFFFFFFFFu);
    t->SetData(70000);
    t->ExtraFields().Add("TPE2=Band");
    t->ExtraFields().Add("USLT=la la ü");
    t->SetTrackIndex(n + 1);
    t->SetRealArtist("Real");
    return t;
}

void ExpectSameTag(const TaudioTag& a, const TaudioTag& b) {
    EXPECT_EQ(a.RelativePath(), b.RelativePath());
    EXPECT_EQ(a.Filename(), b.Filename());
    EXPECT_EQ(a.Artist(), b.Artist());
    EXPECT_EQ(a.Title(), b.Title());
    EXPECT_EQ(a.UpperTitle(), b.UpperTitle());
    EXPECT_EQ(a.Album(), b.Album());
    EXPECT_EQ(a.Comment(), b.Comment());
    EXPECT_EQ(a.TrackNo(), b.TrackNo());
    EXPECT_EQ(a.Date(), b.Date());
    EXPECT_EQ(a.GenreID(), b.GenreID());
    EXPECT_EQ(a.GenreString(), b.GenreString());
    EXPECT_EQ(a.BitRate(), b.BitRate());
    EXPECT_EQ(a.Duration(), b.Duration());
    EXPECT_EQ(a.SampleRate(), b.SampleRate());
    EXPECT_EQ(a.Channels(), b.Channels());
    EXPECT_EQ(a.TagType(), b.TagType());
    EXPECT_EQ(a.ModDate(), b.ModDate());
    // A date of 0 is not written: the loaded tag keeps its creation time.
    if (a.DiscoverDate() != 0) {
        EXPECT_EQ(a.DiscoverDate(), b.DiscoverDate());
    }
    EXPECT_EQ(a.MediaType(), b.MediaType());
    EXPECT_EQ(a.Data(), b.Data());
    EXPECT_EQ(a.ExtraFields().ToStringList(), b.ExtraFields().ToStringList());
    EXPECT_EQ(a.TrackIndex(), b.TrackIndex());
    EXPECT_EQ(a.RealArtist(), b.RealArtist());
}

// The whole list, header and records, as one byte array.
QByteArray SavedList(const TaudioTagList& list) {
    QByteArray out;
    TbinaryWriter w(out);
    list.SaveToBinaryStream(w);
    return out;
}

struct TempDir : ::testing::Test {
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

// ---------------------------------------------------------------- bytes

TEST(TagListFilesTest, HeaderOfAnEmptyList) {
    TaudioTagList list;
    list.SetTitle("T");
    list.SetActive(true);
    QByteArray out;
    TbinaryWriter w(out);
    // The return value is the byte count: 4 magic + 4 length + 1 title byte + 1 + 1 + 4 + 4 = 19
    // for an empty list titled "T".
    EXPECT_EQ(list.SaveToBinaryStream(w), 19);
    EXPECT_EQ(HexBytes(out), HexBytes(FromHex("5A41544C 01000000 54 01 02 00000000 00000000")));
}

TEST(TagListFilesTest, RecordOfATagWithOnlyAnArtist) {
    auto tag = BareTag();
    tag->SetArtist("Ab");
    // A record opens with the TPF0 signature, the length-prefixed class name and a 0 byte, then
    // name-value entries, and closes with two 0 bytes.
    QByteArray expected = QByteArray("TPF0") + Name("TaudioTag") + char(0);
    const QByteArray ab = FromHex("06 02 4162");
    const QByteArray zero = FromHex("02 00");
    expected += Entry("Artist", ab);
    // Integer properties are written even when 0, and in this fixed order, while empty texts and
    // zero dates are not written.
    for (const char* n : {"TrackNo", "GenreID", "BitRate", "Duration", "SampleRate", "Channels",
                          "MediaType", "Data"})
        expected += Entry(n, zero);
    // RealArtist is written as "Ab" though it was never set: a tag without a real artist reports
    // its artist.
    expected += Entry("RealArtist", ab);
    expected += FromHex("00 00");
    EXPECT_EQ(HexBytes(Record(*tag)), HexBytes(expected));
    ExpectSameTag(*tag, *ReadBack(expected));
}

TEST(TagListFilesTest, ValueEncodingsAndRoundTrips) {
    struct Case {
        const char* what;
        std::function<void(TaudioTag&)> set;
        const char* name;
        QByteArray value;  // empty: the property is not written
    };
    const QString cjk = QString::fromUtf8("日本");  // U+65E5 U+672C
    // Numbers take the fewest bytes that hold them: 0 and 5 take one byte, 300 two, 100000 four,
    // and 0xFFFFFF80 and 0xFFFFFFFF are taken as the signed -128 and -1, which fit in one. Dates
    // take 10 bytes, but a date of 0 is left out. ASCII text up to 255 bytes has a one-byte length
    // (255 gives 06 FF) and 256 bytes a four-byte one; Müller is written as 7 UTF-8 bytes, 日本 as 2
    // two-byte units, and extra-field lines as UTF-8.
    const Case cases[] = {
        {"TrackNo 300", [](TaudioTag& t) { t.SetTrackNo(300); }, "TrackNo", FromHex("03 2C01")},
        {"GenreID 255", [](TaudioTag& t) { t.SetGenreID(255); }, "GenreID", FromHex("03 FF00")},
        {"Duration 0", [](TaudioTag& t) { t.SetDuration(0); }, "Duration", FromHex("02 00")},
        {"Duration 100000", [](TaudioTag& t) { t.SetDuration(100000); }, "Duration",
         FromHex("04 A0860100")},
        {"BitRate -128 pattern", [](TaudioTag& t) { t.SetBitRate(0xFFFFFF80u); }, "BitRate",
         FromHex("02 80")},
        {"MediaType all bits", [](TaudioTag& t) { t.SetMediaType(0xFFFFFFFFu); }, "MediaType",
         FromHex("02 FF")},
        {"ModDate 1.0", [](TaudioTag& t) { t.SetModDate(1.0); }, "ModDate",
         FromHex("05 0000000000000080 FF3F")},
        {"ModDate 0", [](TaudioTag& t) { t.SetModDate(0); }, "ModDate", {}},
        {"DiscoverDate -1.5", [](TaudioTag& t) { t.SetDiscoverDate(-1.5); }, "DiscoverDate",
         FromHex("05 00000000000000C0 FFBF")},
        {"Artist ASCII", [](TaudioTag& t) { t.SetArtist("Ab"); }, "Artist", FromHex("06 02 4162")},
        {"Artist Latin", [](TaudioTag& t) { t.SetArtist(QString::fromUtf8("Müller")); }, "Artist",
         FromHex("14 07000000 4DC3BC6C6C6572")},
        {"Title CJK", [&](TaudioTag& t) { t.SetTitle(cjk); }, "Title",
         FromHex("12 02000000 E5652C67")},
        {"Comment 256 ASCII", [](TaudioTag& t) { t.SetComment(QString(256, 'x')); }, "Comment",
         FromHex("0C 00010000") + QByteArray(256, 'x')},
        {"Comment 255 ASCII", [](TaudioTag& t) { t.SetComment(QString(255, 'x')); }, "Comment",
         FromHex("06 FF") + QByteArray(255, 'x')},
        {"Album empty", [](TaudioTag& t) { t.SetAlbum(""); }, "Album", {}},
        {"TrackIndex 0", [](TaudioTag& t) { t.SetTrackIndex(0); }, "TrackIndex", {}},
        {"TrackIndex 5", [](TaudioTag& t) { t.SetTrackIndex(5); }, "TrackIndex", FromHex("02 05")},
        {"component Tag 7", [](TaudioTag& t) { t.SetTag(7); }, "Tag", FromHex("02 07")},
        {"ExtraFields one line", [](TaudioTag& t) { t.ExtraFields().Add("A=1"); },
         "ExtraFields.Strings", FromHex("01 06 03 413D31 00")},
        {"ExtraFields UTF-8 line, never wide",
         [&](TaudioTag& t) { t.ExtraFields().Add("T=" + cjk); }, "ExtraFields.Strings",
         FromHex("01 14 08000000 543DE697A5E69CAC 00")},
        {"ExtraFields empty", [](TaudioTag&) {}, "ExtraFields.Strings", {}},
    };
    // Each case sets one property on a bare tag and checks the bytes after the property's name, or
    // that the name is absent. It then checks that the record reads back to an equal tag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tag = BareTag();
        c.set(*tag);
        const QByteArray record = Record(*tag);
        const QByteArray name = Name(c.name);
        if (c.value.isEmpty()) {
            EXPECT_EQ(record.indexOf(name), -1) << HexBytes(record).toStdString();
        } else {
            EXPECT_NE(record.indexOf(name + c.value), -1) << HexBytes(record).toStdString();
        }
        // ChannelMode is never written, whatever was set.
        EXPECT_EQ(record.indexOf(Name("ChannelMode")), -1);
        const TaudioTagPtr back = ReadBack(record);
        ASSERT_TRUE(back);
        ExpectSameTag(*tag, *back);
        // The component Tag value survives too, though ExpectSameTag does not compare it.
        EXPECT_EQ(back->Tag(), tag->Tag());
    }
}

TEST(TagListFilesTest, ReaderAcceptsEveryValueTypeForAProperty) {
    // A property name matches without regard to case, a number read into a text property becomes
    // its decimal text, and text read into a number is parsed: "215" gives 215, and 2A00 gives
    // "42".
    QByteArray body = Entry("TrackNo", FromHex("04 2C010000"));  // 32-bit for a small value
    body += Entry("GenreID", FromHex("13 0C00000000000000"));    // 64-bit
    body += Entry("Duration", FromHex("06 03 323135"));          // text "215"
    body += Entry("Artist", FromHex("0C 02000000 4162"));        // long text
    body += Entry("Title", FromHex("03 2A00"));                  // a number for a text
    body += Entry("Album", FromHex("06 03 E9E0FC"));             // Windows-1252 bytes
    body += Entry("ModDate", FromHex("15 000000000000F83F"));    // double 1.5
    body += Entry("DiscoverDate", FromHex("02 02"));             // an integer date
    body += Entry("ChannelMode", FromHex("06 04 4D6F6E6F"));     // read-only: ignored
    body += Entry("Unknown", FromHex("01 06 01 78 02 05 00"));   // unknown list: skipped
    // A list may mix a UTF-8 line and a UTF-16 line; both are read, giving "A=1" and "日".
    body += Entry("extrafields.strings", FromHex("01 06 03 413D31 12 01000000 E565 00"));
    body += Entry("Comment", FromHex("09"));                           // True
    body += Entry("Filename", FromHex("06 0E") + "D:\\Music\\a.mp3");  // "\\" is read as "/"
    const QByteArray record =
        QByteArray("TPF0") + Name("TaudioTag") + char(0) + body + FromHex("0000");
    const TaudioTagPtr t = ReadBack(record);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->TrackNo(), 300u);
    EXPECT_EQ(t->GenreID(), 12u);
    EXPECT_EQ(t->Duration(), 215u);
    EXPECT_EQ(t->Artist(), "Ab");
    EXPECT_EQ(t->Title(), "42");
    EXPECT_EQ(t->Album(), QString::fromUtf8("éàü"));
    EXPECT_EQ(t->ModDate(), 1.5);
    EXPECT_EQ(t->DiscoverDate(), 2.0);
    // The ignored "Mono" does not show: ChannelMode reports "Unknown".
    EXPECT_EQ(t->ChannelMode(), "Unknown");
    EXPECT_EQ(t->ExtraFields().ToStringList(), QStringList({"A=1", QString::fromUtf8("日")}));
    EXPECT_EQ(t->Comment(), "True");
    EXPECT_EQ(t->Filename(), "D:/Music/a.mp3");
}

TEST(TagListFilesTest, RecordsOfOtherClassesAndOutOfRangeDates) {
    const QByteArray other = QByteArray("TPF0") + Name("Tother") + char(0) +
                             Entry("Artist", FromHex("06 01 41")) + FromHex("0000");
    TbinaryReader r(other);
    TaudioTagPtr tag = BareTag();
    // A record of another class is read to its end and the call succeeds, but tag is reset to
    // empty, so callers can skip such records.
    EXPECT_TRUE(ReadAudioTagRecord(r, tag));
    EXPECT_FALSE(tag);
    EXPECT_TRUE(r.AtEnd());

    // Dates that no date routine can show are dropped, not stored.
    const QByteArray dates = QByteArray("TPF0") + Name("TaudioTag") + char(0) +
                             Entry("ModDate", FromHex("05 0000000000000080 FF7F")) +  // infinity
                             Entry("DiscoverDate", FromHex("15 000000000000F07F")) +
                             FromHex("0000");
    const TaudioTagPtr t = ReadBack(dates);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ModDate(), 0.0);
    // For DiscoverDate only the infinite value itself is ruled out; the loaded tag keeps some
    // other date.
    EXPECT_NE(t->DiscoverDate(), HUGE_VAL);
}

// ---------------------------------------------------------------- lists

TEST_F(TempDir, ListRoundTripThroughAFile) {
    // Title, play mode and file name survive, and each loaded tag's MasterIndex is its position.
    // DataSize equals the file's size both after the save and after the load.
    TaudioTagList list;
    list.SetTitle(QString::fromUtf8("Café list"));
    list.SetPlayMode(ModeBit(lmRandom) | ModeBit(lmResetOnActivate));
    list.SetFilename("/nowhere/list.m3u");
    for (int i = 0; i < 12; ++i) list.AddTag(FullTag(i));
    const QString file = Path("list.dat");
    ASSERT_TRUE(list.SaveToFile(file));
    EXPECT_EQ(list.DataSize(), QFileInfo(file).size());

    TaudioTagList back;
    std::vector<int> progress;
    back.SetOnListProcess(
        [&](TObject*, int i, int, const TaudioTagPtr&) { progress.push_back(i); });
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.DataSize(), QFileInfo(file).size());
    EXPECT_EQ(back.Title(), list.Title());
    EXPECT_FALSE(back.Active());
    EXPECT_EQ(back.PlayMode(), list.PlayMode());
    EXPECT_EQ(back.Filename(), "/nowhere/list.m3u");
    ASSERT_EQ(back.GetCount(), 12);
    for (int i = 0; i < 12; ++i) {
        ExpectSameTag(*list.GetTag(i), *back.GetTag(i));
        EXPECT_EQ(back.GetTag(i)->MasterIndex(), i);
    }
    // For 12 tags, the progress callback fires at indexes 0 and 10 only.
    EXPECT_EQ(progress, std::vector<int>({0, 10}));
    // Saving the loaded list gives the same bytes as saving the original.
    EXPECT_EQ(SavedList(back), SavedList(list));

    // Append keeps the tags already there.
    ASSERT_TRUE(back.LoadFromFile(file, true));
    EXPECT_EQ(back.GetCount(), 24);
}

TEST_F(TempDir, LoadFailures) {
    TaudioTagList list;
    list.AddTag(FullTag(1));
    // A missing file fails and, with Append, leaves the existing tag.
    EXPECT_FALSE(list.LoadFromFile(Path("missing.dat"), true));
    EXPECT_EQ(list.GetCount(), 1);
    ASSERT_TRUE(
        WriteFileBytes(Path("wrong.dat"), FromHex("5A41544D 00000000 00 02 00000000 00000000")));
    EXPECT_FALSE(list.LoadFromFile(Path("wrong.dat"), true));  // a wrong magic changes nothing
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.LoadFromFile(Path("wrong.dat")));  // without Append the list is cleared
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(TempDir, SaveFailures) {
    TrecordingDialogService dialogs;
    IdialogService* old = SetDialogService(&dialogs);
    TaudioTagList list;
    // An empty name is refused with one "No File Supplied" dialog, caught by the recording service
    // swapped in above.
    EXPECT_FALSE(list.SaveToFile(""));
    ASSERT_EQ(dialogs.Entries().size(), 1u);
    EXPECT_EQ(dialogs.Entries()[0].Text, "No File Supplied");
    SetDialogService(old);

    // A save into a folder that does not exist fails.
    EXPECT_FALSE(list.SaveToFile(Path("no/such/folder/list.dat")));
    // A failed save leaves the old file as it was.
    const QString file = Path("keep.dat");
    ASSERT_TRUE(WriteFileBytes(file, "old"));
    // Owner read and enter only: files in the folder can no longer be created or replaced.
    QFile::setPermissions(Path(""), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The check runs only when the folder really became read-only; the old bytes left in place
    // show the save does not cut the target short when it cannot finish.
    if (!QFileInfo(Path("")).isWritable()) {  // not as root
        EXPECT_FALSE(list.SaveToFile(file));
        EXPECT_EQ(ReadFileBytes(file), "old");
    }
    // Write permission is restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(Path(""),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(TagListFilesTest, HeaderTextsAreBounded) {
    TaudioTagList list;
    // 8000 'a' plus nine 'é' of two UTF-8 bytes each come to the 8018 bytes kept in full on
    // reload.
    list.SetTitle(QString(8000, 'a') + QString::fromUtf8("ééééééééé"));  // 8018 bytes
    list.SetFilename(QString(9000, 'f'));
    const QByteArray bytes = SavedList(list);
    TaudioTagList back;
    TbinaryReader r(bytes);
    ASSERT_TRUE(back.LoadFromBinaryStream(r));
    EXPECT_EQ(back.Title().toUtf8().size(), 8018);
    // The 9000-character file name comes back cut to 8191 characters.
    EXPECT_EQ(back.Filename().size(), 8191);

    // A zero byte ends a text; a length above 8,192 is refused.
    const QByteArray zero = FromHex("5A41544C 03000000 410042 00 02 00000000 00000000");
    TbinaryReader zr(zero);
    EXPECT_TRUE(back.LoadFromBinaryStream(zr));
    // The title's length is 3 and its bytes are A, 0, B, so reading stops at the 0 and gives "A".
    EXPECT_EQ(back.Title(), "A");
    // Its length field announces 8193 bytes, one past 8192, and 8193 bytes do follow, so the
    // refusal comes from the limit, not from missing data.
    QByteArray longTitle =
        FromHex("5A41544C 01200000") + QByteArray(8193, 'x') + FromHex("0000 00000000 00000000");
    TbinaryReader lr(longTitle);
    EXPECT_FALSE(back.LoadFromBinaryStream(lr));
}

TEST(TagListFilesTest, IndexStrings) {
    QByteArray out;
    TbinaryWriter w(out);
    WriteIndexString(w, QString::fromUtf8("Björk"));
    WriteIndexString(w, QString(9000, 'x'));
    // A four-byte byte count, then UTF-8: "Björk" is 6 bytes because ö takes two.
    EXPECT_EQ(out.left(10), FromHex("06000000 426AC3B6726B"));
    TbinaryReader r(out);
    QString a, b;
    ASSERT_TRUE(ReadIndexString(r, a));
    ASSERT_TRUE(ReadIndexString(r, b));
    EXPECT_EQ(a, QString::fromUtf8("Björk"));
    // The 9000-character text comes back cut to kMaxIndexStringBytes characters.
    EXPECT_EQ(b.size(), kMaxIndexStringBytes);

    const QByteArray bad[] = {FromHex("03000000 410042"), FromHex("FFFFFFFF"),
                              FromHex("01200000 41"), FromHex("05000000 4142")};
    // A 0 byte ends the text, giving "A"; a length of -1, an oversized length and a length of 5
    // with only 2 bytes behind it all fail.
    const char* expected[] = {"A", nullptr, nullptr, nullptr};
    for (int i = 0; i < 4; ++i) {
        TbinaryReader br(bad[i]);
        QString s;
        EXPECT_EQ(ReadIndexString(br, s), expected[i] != nullptr) << i;
        if (expected[i]) {
            EXPECT_EQ(s, expected[i]);
        }
    }
}

TEST(TagListFilesTest, IndexBlocks) {
    TaudioTagList master;
    for (int i = 0; i < 400; ++i) {
        auto t = BareTag();
        t->SetTitle(QString::number(i));
        t->SetMasterIndex(i);
        master.AddTag(t);
    }
    TaudioTagList group;
    group.AddTag(master.GetTag(7));
    group.AddTag(master.GetTag(399));
    group.AddTag(master.GetTag(0));
    QByteArray out;
    TbinaryWriter w(out);
    group.SaveIndexToStream(w);
    // After the header and count, each tag is stored as its MasterIndex in four bytes: 7, 399 and
    // 0, in list order, not sorted.
    EXPECT_EQ(HexBytes(out), HexBytes(FromHex("4958544C 03000000 07000000 8F010000 00000000")));

    TaudioTagList back;
    back.AddTag(BareTag());
    TbinaryReader r(out);
    // Loading replaces back's one tag with the three master tags at those positions.
    ASSERT_TRUE(back.LoadIndexFromStream(r, master));
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetTag(0), master.GetTag(7));  // the master's own tags, not copies
    EXPECT_EQ(back.GetTag(1), master.GetTag(399));

    // Positions outside the master add nothing.
    const QByteArray outside = FromHex("4958544C 03000000 F4010000 FFFFFFFF 05000000");
    TbinaryReader o(outside);
    ASSERT_TRUE(back.LoadIndexFromStream(o, master));
    // Of 500, -1 and 5, only 5 lies inside the 400-tag master, so one tag is added, and the
    // earlier three are gone.
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetTag(0), master.GetTag(5));

    // Damaged blocks: short, wrong magic, a count past the end.
    for (const QByteArray& bad :
         {FromHex("4958544C 0100"), FromHex("49585458 00000000"),
          FromHex("4958544C FFFFFF7F 00000000"), FromHex("4958544C 02000000 01000000")}) {
        TbinaryReader b(bad);
        // Each damaged block fails and also leaves the reader failed, unlike a wrong magic met by
        // ReadIndexHeader alone.
        EXPECT_FALSE(back.LoadIndexFromStream(b, master)) << HexBytes(bad).toStdString();
        EXPECT_FALSE(b.Ok());
    }
}

TEST(TagListFilesTest, IndexHeaders) {
    QByteArray out;
    TbinaryWriter w(out);
    WriteIndexHeader(w, "IXAL", 2);
    EXPECT_EQ(out, FromHex("4958414C 02000000"));
    int32_t count = -1;
    TbinaryReader wrong(out);
    // A wrong magic returns false but consumes nothing and leaves the reader usable, so another
    // magic can be tried at the same position.
    EXPECT_FALSE(ReadIndexHeader(wrong, "IXAR", count));
    EXPECT_TRUE(wrong.Ok());
    EXPECT_EQ(wrong.Position(), 0);
    TbinaryReader right(out);
    EXPECT_TRUE(ReadIndexHeader(right, "IXAL", count));
    EXPECT_EQ(count, 2);
    // CountFits checks that a count of entries of the given size fits in what is left: 0 entries
    // fit, but 1 × 8 bytes does not once the header was read, and that failure marks the reader
    // failed.
    EXPECT_TRUE(CountFits(right, 0, 8));
    EXPECT_FALSE(CountFits(right, 1, 8));
    EXPECT_FALSE(right.Ok());
}

// ---------------------------------------------------------------- damage

QByteArray SmallSavedList() {
    // Three full tags under the title "Small"; the damage tests start from these bytes.
    TaudioTagList list;
    list.SetTitle("Small");
    for (int i = 0; i < 3; ++i) list.AddTag(FullTag(i));
    return SavedList(list);
}

TEST(TagListFilesTest, EveryTruncationLoadsCleanly) {
    const QByteArray full = SmallSavedList();
    // Where each record ends: the size of the same list saved with 1, 2, 3 tags.
    std::vector<qsizetype> ends;
    // The header has the same length whatever the tag count, so the size of a save with k tags is
    // where record k ends.
    for (int k = 1; k <= 3; ++k) {
        TaudioTagList part;
        part.SetTitle("Small");
        for (int i = 0; i < k; ++i) part.AddTag(FullTag(i));
        ends.push_back(SavedList(part).size());
    }
    ASSERT_EQ(ends.back(), full.size());
    for (qsizetype n = 0; n < full.size(); ++n) {
        const QByteArray cut = full.left(n);
        TaudioTagList list;
        TbinaryReader r(cut);
        // Every cut short of the full length fails, even a cut exactly at a record's end, since
        // the header still announces three.
        EXPECT_FALSE(list.LoadFromBinaryStream(r)) << n;
        // Every record that is whole before the cut is kept.
        const int whole = int(std::count_if(ends.begin(), ends.end(), [&](qsizetype e) { return e <= n; }));
        EXPECT_EQ(list.GetCount(), whole) << n;
        // With no whole record, the cut may fall inside the header, so the title is checked only
        // after one.
        if (whole > 0) EXPECT_EQ(list.Title(), "Small") << n;
    }
    TaudioTagList list;
    TbinaryReader r(full);
    EXPECT_TRUE(list.LoadFromBinaryStream(r));
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(TagListFilesTest, RandomDamageLoadsCleanly) {
    const QByteArray full = SmallSavedList();
    std::mt19937 rng(20261212);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = full;
        // One to four bytes anywhere get random values; the seed fixes all 3000 rounds.
        const int flips = 1 + int(rng() % 4);
        for (int k = 0; k < flips; ++k)
            bytes[qsizetype(rng() % uint32_t(bytes.size()))] = char(rng());
        TaudioTagList list;
        TbinaryReader r(bytes);
        // The result is not checked, since damage can leave a valid file; what matters is that no
        // more than the three saved tags come back and that each tag's values can be formatted.
        list.LoadFromBinaryStream(r);
        EXPECT_LE(list.GetCount(), 3);
        for (const TaudioTagPtr& t : list.Items()) {
            t->GetCSVLine(false);  // every value read is usable
            t->GetDisplayString(tdfTimeArtistTitleFilename);
        }
    }
}

TEST(TagListFilesTest, HugeCountsAllocateNothing) {
    // 2^31-1 tags announced with four bytes left.
    const QByteArray list = FromHex("5A41544C 00000000 00 02 00000000 FFFFFF7F 54504630");
    TaudioTagList l;
    TbinaryReader r(list);
    // The load fails on the count, with nothing added.
    EXPECT_FALSE(l.LoadFromBinaryStream(r));
    EXPECT_EQ(l.GetCount(), 0);
    // The same for the texts inside a record.
    for (const char* hex : {"0C FFFFFF7F 41424344", "12 FFFFFF7F 41424344", "14 FFFFFF7F 41424344",
                            "12 FFFFFFFF 41424344", "0A FFFFFF7F 41424344"}) {
        // Each announces a text far longer than the four bytes that follow, including a negative
        // length; every read fails and leaves no tag.
        const QByteArray record =
            QByteArray("TPF0") + Name("TaudioTag") + char(0) + Entry("Title", FromHex(hex));
        TbinaryReader rr(record);
        TaudioTagPtr tag;
        EXPECT_FALSE(ReadAudioTagRecord(rr, tag)) << hex;
        EXPECT_FALSE(tag);
    }
    // Nested lists end at a fixed depth.
    QByteArray nested =
        QByteArray("TPF0") + Name("TaudioTag") + char(0) + Name("Title") + QByteArray(100000, 0x01);
    // 0x01 opens a list, as in the reader test, so 100000 of them would nest that deep; the reader
    // stops at its depth limit and fails.
    TbinaryReader nr(nested);
    TaudioTagPtr tag;
    EXPECT_FALSE(ReadAudioTagRecord(nr, tag));
}

// ---------------------------------------------------------------- M3U

QStringList FileNames(const TaudioTagList& list) {
    QStringList r;
    for (const TaudioTagPtr& t : list.Items()) r << t->Filename();
    return r;
}

QStringList FileLines(const QString& file) {
    const QByteArray bytes = ReadFileBytes(file);
    // Every line, the last included, must end in CR LF; the empty piece after the final break is
    // dropped.
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
    QStringList lines = QString::fromUtf8(bytes).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Media files the test plug-in reads (".fake": Name=Value lines) and a
// playlist naming them, relative and absolute, with comments and names of
// missing files.
struct M3U : TempDir {
    QString a, b, c;
    IdialogService* previousDialogs = nullptr;
    TrecordingDialogService dialogs;
    void SetUp() override {
        // The plug-in is copied into the test's own plugins folder and the global loader is
        // pointed there, so the .fake files read as tags.
        for (const char* d : {"plugins", "settings", "sub"}) QDir(dir.path()).mkpath(d);
        ASSERT_TRUE(
            QFile::copy(QString(HM_FAKE_PLUGIN_DIR) + "/TAG_fake.so", Path("plugins/TAG_fake.so")));
        // The previous dialog service is kept for TearDown to restore.
        previousDialogs = SetDialogService(&dialogs);
        TtaggerLoader& loader = TaggerLoader();
        loader.SetSettingsFolder(Path("settings"));
        loader.SetSupportLevel(1);
        loader.SetMediaSupportLevel(1);
        loader.SetPluginFolder(Path("plugins"));
        a = Path("a.fake");
        b = Path("sub/b.fake");
        c = Path("c.fake");
        for (const QString& f : {a, b, c})
            ASSERT_TRUE(
                WriteFileBytes(f, "Title=" + QFileInfo(f).baseName().toUtf8() + "\nArtist=Band\n"));
        // The playlist mixes the header, an EXTINF comment, a relative name, a backslash name, a
        // blank line, a missing absolute name, an absolute name and a missing relative name, all
        // with CR LF.
        const QByteArray playlist =
            "#EXTM3U\r\n#EXTINF:1,x\r\na.fake\r\nsub\\b.fake\r\n\r\n/no/such/file.fake\r\n" +
            c.toUtf8() + "\r\nmissing.fake\r\n";
        ASSERT_TRUE(WriteFileBytes(Path("list.m3u"), playlist));
    }
    // The loader and the dialog service are global, so both are reset for the next test.
    void TearDown() override {
        FreeTaggerLoader();
        SetDialogService(previousDialogs);
    }
};

TEST_F(M3U, ImportCompletesRelativeNames) {
    // Comments and blank lines are skipped, relative names are completed against the playlist's
    // folder, and missing files are still listed.
    EXPECT_EQ(TaudioTagList::ReadM3UFileNames(Path("list.m3u")),
              QStringList({a, b, "/no/such/file.fake", c, Path("missing.fake")}));
    TaudioTagList list;
    list.AddTag(BareTag());
    // Without Append, LoadM3U clears the list (the bare tag goes) and adds only files that exist,
    // read through the plug-in, so b's title is "b".
    list.LoadM3U(Path("list.m3u"), false);
    EXPECT_EQ(FileNames(list), QStringList({a, b, c}));
    EXPECT_EQ(list.GetTag(1)->Title(), "b");
    EXPECT_EQ(list.Filename(), Path("list.m3u"));

    // The library's tag is copied when it knows the file.
    TStringList lookup;
    lookup.SetSorted(true);
    auto known = BareTag();
    known->SetFilename(b);
    known->SetTitle("Known");
    lookup.AddObject(b, known.get());
    TaudioTagList other;
    other.SetFilename("/keep.m3u");
    other.SetFileLookup(&lookup);
    other.AddTag(BareTag());
    // With Append, the bare tag stays: 1 + 3 = 4. The tag for b is a new copy of the lookup's tag,
    // not the same object.
    other.LoadM3U(Path("list.m3u"), true);
    ASSERT_EQ(other.GetCount(), 4);
    EXPECT_EQ(other.GetTag(2)->Title(), "Known");
    EXPECT_NE(other.GetTag(2), known);
    EXPECT_EQ(other.Filename(), "/keep.m3u");  // Append keeps the list's file name

    list.LoadM3U(Path("none.m3u"), false);  // a missing playlist adds nothing
    EXPECT_EQ(list.GetCount(), 3);
    // Even so, the list is not cleared, and it takes the missing playlist's name.
    EXPECT_EQ(list.Filename(), Path("none.m3u"));
}

TEST_F(M3U, AStreamNamingAPlaylistTakesItsTags) {
    TaudioTagList saved;
    saved.SetTitle("From playlist");
    saved.SetFilename(Path("list.m3u"));
    for (int i = 0; i < 5; ++i) saved.AddTag(FullTag(i));
    // The list is saved with its Filename set to the playlist, and four more bytes follow it.
    QByteArray bytes = SavedList(saved);
    bytes += "next";

    TStringList lookup;
    lookup.SetSorted(true);
    TaudioTagList list;
    list.SetFileLookup(&lookup);
    TbinaryReader r(bytes);
    // With a lookup set, the tags come from the named playlist (a, b, c) instead of the five
    // stored records, and the title from the stream.
    ASSERT_TRUE(list.LoadFromBinaryStream(r));
    EXPECT_EQ(FileNames(list), QStringList({a, b, c}));
    EXPECT_EQ(list.Title(), "From playlist");
    QByteArray rest;
    ASSERT_TRUE(r.ReadBytes(4, rest));  // the records were read past
    EXPECT_EQ(rest, "next");

    // Without a file lookup the stored tags are used.
    TaudioTagList plain;
    TbinaryReader pr(bytes);
    ASSERT_TRUE(plain.LoadFromBinaryStream(pr));
    EXPECT_EQ(plain.GetCount(), 5);
}

TEST_F(M3U, Export) {
    TaudioTagList list;
    auto t1 = BareTag();
    t1->SetFilename("/m/one.mp3");
    t1->SetArtist("Art");
    t1->SetTitle("Song");
    t1->SetDuration(215);
    auto t2 = BareTag();
    t2->SetFilename("/m/two.mp4");
    t2->SetTitle("Clip");
    list.AddTag(t1);
    list.AddTag(t2);

    const QString out = Path("out.m3u");
    ASSERT_TRUE(list.ExportM3U(out, false, false, true));
    EXPECT_EQ(list.Filename(), out);
    // Each entry gives the duration in seconds and "Artist - Title", or the title alone; a tag
    // without a duration shows 0. The export also becomes the list's Filename.
    EXPECT_EQ(FileLines(out), QStringList({"#EXTM3U", "#EXTINF:215,Art - Song", "/m/one.mp3",
                                           "#EXTINF:0,Clip", "/m/two.mp4"}));

    // Onto a file that has the header: no second one; the dummy entry
    // follows the header.
    ASSERT_TRUE(list.ExportM3U(out, true, true, true));
    EXPECT_EQ(FileLines(out), QStringList({"#EXTM3U", "#EXTINF:0,Dummy Entry", "DoesNotExist",
                                           "#EXTINF:215,Art - Song", "/m/one.mp3", "#EXTINF:0,Clip",
                                           "/m/two.mp4", "#EXTINF:215,Art - Song", "/m/one.mp3",
                                           "#EXTINF:0,Clip", "/m/two.mp4"}));

    // Plain: only the file names; a file without the header gets one when
    // extended.
    ASSERT_TRUE(WriteFileBytes(out, "/old.mp3\r\n"));
    ASSERT_TRUE(list.ExportM3U(out, true, true, false));
    // No dummy entry appears in the plain form.
    EXPECT_EQ(FileLines(out), QStringList({"/old.mp3", "/m/one.mp3", "/m/two.mp4"}));
    ASSERT_TRUE(list.ExportM3U(out, true, false, true));
    // Extended appending onto a file without the header puts one at the top, above the old line.
    EXPECT_EQ(FileLines(out).mid(0, 3), QStringList({"#EXTM3U", "/old.mp3", "/m/one.mp3"}));

    // A missing folder makes the export fail.
    EXPECT_FALSE(list.ExportM3U(Path("no/folder/x.m3u"), false, false, false));
}

// A name with a line break has no place in a list of lines: it is left out
// and logged; a line break in the displayed text becomes a space.
TEST_F(M3U, ExportLeavesOutNamesWithLineBreaks) {
    TaudioTagList list;
    for (const char* name : {"/m/one.mp3", "/m/two\n/etc/passwd", "/m/three\r.mp3", "/m/four.mp3"}) {
        auto t = BareTag();
        t->SetFilename(name);
        t->SetTitle("Line\r\nbreak");
        list.AddTag(t);
    }
    QStringList logged;
    // The sink is swapped for one that collects messages, and it is restored before any assertion,
    // since a failing ASSERT would return with the lambda over logged still installed.
    const TlogSink previous = SetLogSink([&](const QString& m) { logged << m; });
    const QString out = Path("out.m3u");
    const bool ok = list.ExportM3U(out, false, false, true);
    SetLogSink(previous);
    ASSERT_TRUE(ok);
    // Of four tags, two are written; in "Line\r\nbreak" each break character becomes a space,
    // hence the two spaces.
    EXPECT_EQ(FileLines(out), QStringList({"#EXTM3U", "#EXTINF:0,Line  break", "/m/one.mp3",
                                           "#EXTINF:0,Line  break", "/m/four.mp3"}));
    // One message per name left out, with the breaks shown escaped.
    EXPECT_EQ(logged, QStringList({"Left out of the playlist " + out +
                                       ": \"/m/two\\n/etc/passwd\" (a line break in the file name)",
                                   "Left out of the playlist " + out +
                                       ": \"/m/three\\r.mp3\" (a line break in the file name)"}));
}

// "\" separates folders only in Windows names: drive letters and "\\"
// names, and relative names of a list written on Windows (CR LF lines).
TEST_F(M3U, BackslashesSeparateOnlyInWindowsLists) {
    const QString folder = dir.path() + "/";
    const struct {
        QByteArray Bytes;
        QStringList Names;
    } cases[] = {
        {"C:\\Music\\a.mp3\r\n\\\\nas\\x.mp3\r\nsub\\b.mp3\r\n",
         {folder + "C:/Music/a.mp3", "//nas/x.mp3", folder + "sub/b.mp3"}},
        {"C:\\Music\\a.mp3\nsub\\b.mp3\n", {folder + "C:/Music/a.mp3", folder + "sub\\b.mp3"}},
        {"/m/AC\\DC/x.mp3\r\nAC\\DC.mp3\n", {"/m/AC\\DC/x.mp3", folder + "AC/DC.mp3"}},
        {"/m/AC\\DC/x.mp3\nAC\\DC.mp3\n", {"/m/AC\\DC/x.mp3", folder + "AC\\DC.mp3"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileBytes(Path("in.m3u"), c.Bytes));
        EXPECT_EQ(TaudioTagList::ReadM3UFileNames(Path("in.m3u")), c.Names) << c.Bytes.constData();
    }

    // This program's own export (CR LF lines) reads back as it was.
    TaudioTagList list;
    auto t = BareTag();
    t->SetFilename("/m/AC\\DC/x.mp3");
    list.AddTag(t);
    // The program's own export uses CR LF, yet the absolute name keeps its backslash when read
    // back.
    ASSERT_TRUE(list.ExportM3U(Path("own.m3u"), false, false, true));
    EXPECT_EQ(TaudioTagList::ReadM3UFileNames(Path("own.m3u")), QStringList({"/m/AC\\DC/x.mp3"}));
}

// In the binary list, a name starting with / keeps its backslashes in both filename and relative
// path, while a drive-letter name has them turned into slashes in both; the list's own file name
// keeps its backslash.
TEST_F(TempDir, BackslashesInLinuxNamesSurviveAReload) {
    TaudioTagList list;
    list.SetFilename("/lists/AC\\DC.m3u");
    auto onLinux = BareTag();
    onLinux->SetFilename("/m/AC\\DC/x.mp3");
    onLinux->SetRelativePath("AC\\DC/x.mp3");
    auto onWindows = BareTag();
    onWindows->SetFilename("C:\\Music\\AC\\a.mp3");
    onWindows->SetRelativePath("AC\\a.mp3");
    list.AddTag(onLinux);
    list.AddTag(onWindows);
    ASSERT_TRUE(list.SaveToFile(Path("list.dat")));

    TaudioTagList back;
    ASSERT_TRUE(back.LoadFromFile(Path("list.dat")));
    EXPECT_EQ(back.Filename(), "/lists/AC\\DC.m3u");
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetTag(0)->Filename(), "/m/AC\\DC/x.mp3");
    EXPECT_EQ(back.GetTag(0)->RelativePath(), "AC\\DC/x.mp3");
    EXPECT_EQ(back.GetTag(1)->Filename(), "C:/Music/AC/a.mp3");
    EXPECT_EQ(back.GetTag(1)->RelativePath(), "AC/a.mp3");
}

// ---------------------------------------------------------------- CSV

QStringList Fields(const QString& line, QChar delimiter = ',') {
    TStringList fields;
    SplitDelimitedText(delimiter, line, fields);
    return fields.ToStringList();
}

TEST_F(TempDir, CSVHeaderAndRow) {
    // Without statistics the header has 24 columns; with them, six statistics columns sit between
    // ExtraFields and PlaylistName.
    EXPECT_EQ(
        TaudioTagList::GetCSVHeader(false),
        "Filename,PathPart,FilePart,ExtPart,AlbumPath,Title,Artist,Album,Comment,TagDate,GenreID,"
        "GenreString,TrackNo,BitRate,Duration,SampleRate,Channels,ChannelMode,MediaType,TagType,"
        "TrackIndex,ModDate,ExtraFields,PlaylistName");
    EXPECT_EQ(Fields(TaudioTagList::GetCSVHeader(true)).mid(23),
              QStringList({"Rating", "LastPlayed", "TimesPlayed", "TimesPlayedSession",
                           "LastQueued", "TimesQueued", "PlaylistName"}));

    auto t = BareTag();
    t->SetFilename("/m/Pop/song.final.mp3");
    t->SetTitle("Hello, World");
    t->SetArtist("Art");
    t->SetComment("one\ttwo\r\n");
    t->SetDate("1999");
    t->SetGenreID(13);
    t->SetGenreString("Pop");
    t->SetTrackNo(4);
    t->SetBitRate(128);
    t->SetDuration(215);
    t->SetSampleRate(44100);
    t->SetChannels(2);
    t->SetMediaType(1);
    t->SetTagType("id3V2");
    t->SetTrackIndex(9);
    t->SetModDate(45000.75);
    t->ExtraFields().Add("TPE2=Band");
    t->ExtraFields().Add("USLT=words");
    t->ExtraFields().Add("TXXX=a,b");
    // A line has 23 fields, without PlaylistName. The name splits at its last slash and last dot,
    // and AlbumPath is the folder plus "[No Album]" for an empty album. Tabs and line breaks
    // vanish from Comment, Duration is in milliseconds (215 → 215000), 2 channels read "Stereo",
    // and ModDate shows only the date. Of the extra fields USLT is left out, while a value holding
    // the delimiter is quoted.
    const QStringList f = Fields(t->GetCSVLine(false));
    EXPECT_EQ(f, QStringList({"/m/Pop/song.final.mp3",
                              "/m/Pop/",
                              "song.final.mp3",
                              "mp3",
                              "/m/Pop/[No Album]",
                              "Hello, World",
                              "Art",
                              "",
                              "onetwo",
                              "1999",
                              "13",
                              "Pop",
                              "4",
                              "128",
                              "215000",
                              "44100",
                              "2",
                              "Stereo",
                              "1",
                              "id3V2",
                              "9",
                              "2023-03-15",
                              "TPE2=Band,\"TXXX=a,b\""}));
    // A tag with no record shows rating -1, zero stamps as 00000000_000000 and zero counts.
    EXPECT_EQ(Fields(t->GetCSVLine(true)).mid(23),
              QStringList({"-1", "00000000_000000", "0", "0", "00000000_000000", "0"}));
    t->SetDate("c. 1999");
    t->SetAlbum("Best");
    const QStringList g = Fields(t->GetCSVLine(false));
    // With an album set, AlbumPath uses its name.
    EXPECT_EQ(g[4], "/m/Pop/Best");
    // The date "c. 1999" gives 0 in TagDate.
    EXPECT_EQ(g[9], "0");

    // The delimiter is global, so it is set back to ',' at the end; the EXPECTs before that point
    // do not stop the test early.
    SetCSVDelimiter(';');
    EXPECT_TRUE(TaudioTagList::GetCSVHeader(false).startsWith("Filename;PathPart;"));
    // Under ';', the title with a comma comes out whole as field 5, as before.
    EXPECT_EQ(Fields(t->GetCSVLine(false), ';')[5], "Hello, World");
    SetCSVDelimiter(',');
}

TEST_F(TempDir, CSVExport) {
    TaudioTagList list;
    for (int i = 0; i < 3; ++i) list.AddTag(FullTag(i));
    const QString out = Path("out.csv");
    ASSERT_TRUE(WriteFileBytes(out, "old line\r\n"));
    int progress = 0;
    list.SetOnListProcess([&](TObject*, int, int, const TaudioTagPtr&) { ++progress; });
    // A fresh export replaces "old line" with the header, 51 dummy lines and one row per tag, each
    // ending with the playlist name, which is quoted because of its comma.
    ASSERT_TRUE(list.ExportCSV(out, false, false, true, "My, list"));
    QStringList lines = FileLines(out);
    ASSERT_EQ(lines.size(), 1 + 51 + 3);
    EXPECT_EQ(lines[0], TaudioTagList::GetCSVHeader(false));
    const QStringList dummy = Fields(lines[1]);
    // The dummy line has "[Dummy]" as title, artist and album.
    EXPECT_EQ(dummy.mid(5, 3), QStringList({"[Dummy]", "[Dummy]", "[Dummy]"}));
    EXPECT_EQ(dummy.last(), "My, list");
    const QStringList row = Fields(lines[52]);
    EXPECT_EQ(row[0], list.GetTag(0)->Filename());
    EXPECT_EQ(row[14], "215000");
    EXPECT_EQ(row.last(), "My, list");
    // Progress fires once per exported tag, not for the dummy lines.
    EXPECT_EQ(progress, 3);

    ASSERT_TRUE(list.ExportCSV(out, true, true, false, "Second"));
    lines = FileLines(out);
    // Appending adds just three rows, with no header or dummy lines, and each carries the 23
    // fields, the six statistics and the playlist name.
    ASSERT_EQ(lines.size(), 1 + 51 + 3 + 3);
    EXPECT_EQ(Fields(lines.last()).size(), 23 + 6 + 1);
    EXPECT_EQ(Fields(lines.last()).last(), "Second");

    // A missing folder makes the export fail.
    EXPECT_FALSE(list.ExportCSV(Path("no/folder/x.csv"), false, false, false, ""));
}

}  // namespace
