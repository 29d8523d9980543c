// Play statistics: the statistics file and its CSV mirror, automatic
// ratings, links between records and tags, locking and safe saving.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <thread>
#include <vector>

#include "foundation/runtime/clock.h"
#include "foundation/runtime/delphi_format.h"
#include "foundation/formats/ini_files.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag_list.h"
#include "library/audio_tag_list_list.h"
#include "library/dynamic_tag_info.h"
#include "testsupport/test_support.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// Adds the day serial from EncodeDate to the fraction of a day from EncodeTime, so At(2024, 1, 1,
// 12) is the serial of that day plus 0.5.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return EncodeDate(y, m, d) + EncodeTime(h, n, s, 0);
}

// Builds a tag that belongs to no list and has only a file name and an artist set; leaving the
// artist empty lets a test check that no artist entry gets recorded.
TaudioTagPtr Track(const QString& file, const QString& artist = QString()) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(file);
    tag->SetArtist(artist);
    return tag;
}

// Locks the tag's weak link to its statistics record, so the result is null when no link was set,
// when the linked record has been destroyed, or when the linked object is not a TdynamicTagInfo.
TdynamicTagInfoPtr StatsOf(const TaudioTag& tag) {
    return std::dynamic_pointer_cast<TdynamicTagInfo>(tag.StatsEntry().lock());
}

// Each test gets its own temporary folder, an empty list and a fake clock set to 2024-05-17
// 20:15:00. The clock is declared before the override because members are built in declaration
// order, and the override needs a clock that already exists.
struct StatsTest : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<TFakeClock> clock = std::make_shared<TFakeClock>(At(2024, 5, 17, 20, 15, 0));
    TClockOverride over{clock};
    TdynamicTagInfoList stats;

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Writes the bytes as dyninfo.dat and loads that file, returning what LoadFromFile returns.
    // EXPECT is used here because ASSERT cannot appear in a function that returns a value.
    bool Load(const QByteArray& bytes) {
        EXPECT_TRUE(WriteFileBytes(Path("dyninfo.dat"), bytes));
        return stats.LoadFromFile(Path("dyninfo.dat"));
    }
};

// ---- The statistics file ---------------------------------------------------

TEST_F(StatsTest, LinesRoundTripByteForByte) {
    // In list order (case ignored), as the list writes them.
    const QByteArray file =
        "/music/a.mp3|20240101120000|4|12|20240516093015|0|18991230000000\r\n"
        "/music/B.mp3|20230704235959|-1|0|18991230000000|3|20240101000000\r\n"
        "/music/c|d|e.mp3|20240101120000|5|2147483647|20240102030405|7|20240102030400\r\n"
        "/music/old.mp3|18000101120000|0|1|18991229180000|1|00010101000000\r\n"
        "/music/\xc3\x89t\xc3\xa9.ogg|20240101120000|2|3|20240101120000|4|20240101120000\r\n";
    // The input lines are already in the list's case-ignoring order and end in CRLF. Only because
    // of that can the saved file match the input byte for byte.
    ASSERT_TRUE(Load(file));
    ASSERT_EQ(stats.Count(), 5);
    ASSERT_TRUE(stats.SaveToFile(Path("out.dat")));
    EXPECT_EQ(ReadFileBytes(Path("out.dat")), file);
    // Fields are counted from the right, so the bars inside the name stay part of it.
    EXPECT_EQ(stats.GetInfoAt(2)->FileName(), "/music/c|d|e.mp3");
    // Before day 0 the time still moves the value toward the past: 1800-01-01 at noon is the day's
    // serial minus 0.5, not plus.
    EXPECT_EQ(stats.GetInfoAt(3)->FirstSeen(), EncodeDate(1800, 1, 1) - 0.5);  // noon, counted back
}

TEST_F(StatsTest, RecordOfSixFields) {
    // Field order after the name: FirstSeen|Rating|TimesPlayed|LastPlayed|TimesQueued|LastQueued;
    // 18991230000000 is date 0.
    ASSERT_TRUE(Load("C:\\Music\\a.mp3|20240101120000|4|12|20240516093015|0|18991230000000\r\n"));
    const TdynamicTagInfoPtr info = stats.FindInfo("C:\\Music\\a.mp3");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Rating(), 4);
    EXPECT_EQ(info->TimesPlayed(), 12);
    EXPECT_EQ(info->TimesQueued(), 0);
    EXPECT_EQ(info->LastQueued(), 0);
    EXPECT_EQ(info->LastPlayed(), At(2024, 5, 16, 9, 30, 15));
    EXPECT_EQ(info->FirstSeen(), At(2024, 1, 1, 12));
    // The session count is not in the file, so every loaded record starts it at 0.
    EXPECT_EQ(info->TimesPlayedSession(), 0);
    EXPECT_EQ(info->GetRatingText(), "4");
}

TEST_F(StatsTest, MalformedLines) {
    ASSERT_TRUE(
        Load("no bar at all\n"
             "C:\\Music\\b.mp3|garbage\n"
             "C:\\Music\\c.mp3|x|y|z|w|v|u\n"
             "C:\\Music\\d.mp3|2024|9|-4|20241301000000|1|20240101120000\n"
             "C:\\Music\\e.mp3| 20240101120000 | 3 |1||2|\n"
             "C:\\Music\\f.mp3|\"20240101120000\"|\"2\"|1|x|\"0\"|y\n"
             "C:\\Music\\g.mp3|\"a|b\"|1|2|3|4|5\n"
             "\n"));
    // The line with no bar and the empty line are skipped. Every line with a bar makes a record,
    // even when its fields are unusable.
    ASSERT_EQ(stats.Count(), 6);
    const TdynamicTagInfoPtr b = stats.FindInfo("C:\\Music\\b.mp3");
    ASSERT_TRUE(b);
    // A line with too few fields keeps the defaults of a new record: rating -1, counts 0, dates 0.
    EXPECT_EQ(b->Rating(), -1);
    EXPECT_EQ(b->TimesPlayed(), 0);
    EXPECT_EQ(b->TimesQueued(), 0);
    EXPECT_EQ(b->FirstSeen(), 0);
    EXPECT_EQ(b->GetRatingText(), "Not Rated");
    const TdynamicTagInfoPtr c = stats.FindInfo("C:\\Music\\c.mp3");
    // With all seven fields present but unreadable, each number becomes 0, so here the rating is
    // 0, unlike the -1 of a short record.
    EXPECT_EQ(c->Rating(), 0);  // not a number: 0
    EXPECT_EQ(c->FirstSeen(), 0);
    const TdynamicTagInfoPtr d = stats.FindInfo("C:\\Music\\d.mp3");
    // The rating field is 9 and is limited to 5; the negative play count is kept as it is. The
    // first-seen text "2024" is too short, so that date is 0.
    EXPECT_EQ(d->Rating(), 5);  // clamped
    EXPECT_EQ(d->TimesPlayed(), -4);
    EXPECT_EQ(d->FirstSeen(), 0);
    EXPECT_EQ(d->LastPlayed(), 0);  // month 13
    EXPECT_EQ(d->LastQueued(), At(2024, 1, 1, 12));
    // Blanks around fields, empty fields, quoted fields.
    const TdynamicTagInfoPtr e = stats.FindInfo("C:\\Music\\e.mp3");
    EXPECT_EQ(e->FirstSeen(), At(2024, 1, 1, 12));
    EXPECT_EQ(e->Rating(), 3);
    EXPECT_EQ(e->TimesPlayed(), 1);
    // An empty field gives the default, so the empty LastPlayed becomes 0; blanks around the other
    // fields are trimmed before parsing.
    EXPECT_EQ(e->LastPlayed(), 0);
    EXPECT_EQ(e->TimesQueued(), 2);
    const TdynamicTagInfoPtr f = stats.FindInfo("C:\\Music\\f.mp3");
    // Quotes around a field are removed before it is parsed, so "20240101120000" and "2" still
    // parse.
    EXPECT_EQ(f->FirstSeen(), At(2024, 1, 1, 12));
    EXPECT_EQ(f->Rating(), 2);
    EXPECT_EQ(f->TimesQueued(), 0);
    // The name ends at the sixth "|" from the right, quoted or not.
    const TdynamicTagInfoPtr g = stats.FindInfo("C:\\Music\\g.mp3|\"a");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Rating(), 1);
    EXPECT_EQ(g->FirstSeen(), 0);
}

// What counts as a statistics file: empty, or at least one line whose six
// fields are a record's; never a file with a NUL byte.
TEST(StatsContent, StatisticsFilesAndOthers) {
    const QByteArray good = "/m/a.mp3|20240101120000|4|12|20240516093015|0|18991230000000\r\n";
    // A file passes if it is empty or blank, or if at least one line parses as a full record, even
    // without a line ending. A file that contains any NUL byte never passes. Short records,
    // records with impossible dates, records with non-numeric counts and the comma-separated
    // mirror all fail.
    const struct {
        QByteArray Bytes;
        bool Statistics;
    } cases[] = {
        {"", true},
        {"\r\n \r\n", true},
        {good, true},
        {"/m/b|c.mp3|20230704235959|-1|0|18991230000000|3|00010101000000", true},
        {"no bar\r\n/m/x.mp3|garbage\r\n" + good, true},  // one record is enough
        {"/m/q.mp3|\"20240101120000\"|\"2\"|1|20240101120000|\"0\"|20240101120000\n", true},
        {"hello world\nsecond line\n", false},
        {"a|b|c\n1|2|3\n", false},
        {"C:\\Music\\c.mp3|x|y|z|w|v|u\n", false},
        {"/m/d.mp3|2024|9|-4|20241301000000|1|20240101120000\n", false},  // no such dates
        {"/m/e.mp3|20240101120000|3|1|20240101120000|2\n", false},        // five fields
        {"/m/f.mp3|20240101120000|three|1|20240101120000|2|20240101120000\n", false},
        {"Filename,Rating,LastPlayed,TimesPlayed,TimesPlayedSession,LastQueued,TimesQueued\r\n"
         "/m/a.mp3,4,20240516_093015,12,0,00000000_000000,0\r\n",
         false},  // the CSV mirror
        {QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
        {good + QByteArray(1, '\0'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TdynamicTagInfoList::IsStatisticsContent(c.Bytes), c.Statistics)
            << c.Bytes.toStdString();
}

TEST(StatsDates, TextToDate) {
    const struct {
        const char* Text;
        TDateTime Expected;
    } cases[] = {
        {"20240229235959", At(2024, 2, 29, 23, 59, 59)},
        {"18991230000000", 0},
        {"20230229000000", 0},  // no such day
        {"20240101240000", 0},  // no such hour
        {"2024010112xx00", At(2024, 1, 1, 12)},
        {"20240101", At(2024, 1, 1)},
        {"2024", 0},
        {"", 0},
        {"abcdefghijklmn", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TdynamicTagInfo::TextToDate(c.Text), c.Expected) << c.Text;
    EXPECT_EQ(TdynamicTagInfo::DateToText(0), "18991230000000");
    // The same text as the date formatter's, also at the edges.
    const TDateTime values[] = {
        0,       -0.75,   -36522.5, 45428.999999, 45428.9999999999, 2958465.99999,
        2958466, -693594, -693595,  1e300,        -1e300,           std::nan("")};
    for (TDateTime v : values) {
        EXPECT_EQ(TdynamicTagInfo::DateToText(v), FormatDateTime("yyyymmddhhnnss", v)) << v;
        EXPECT_EQ(TdynamicTagInfo::DateToCSVText(v), FormatDateTime("yyyymmdd_hhnnss", v)) << v;
    }
    // The CSV form is the same date text with an underscore between the date and the time.
    EXPECT_EQ(TdynamicTagInfo::DateToCSVText(At(2024, 5, 6, 7, 8, 9)), "20240506_070809");
}

TEST(StatsNames, OrderIgnoresCaseAsTheFileIndexDoes) {
    // Neighbouring literals with no comma between them join into one name, so some of these lines
    // together make a single entry.
    const char* names[] = {"",
                           "a",
                           "A",
                           "ab",
                           "aB_",
                           "a_b",
                           "a[b",
                           "aZ",
                           "az",
                           "\xc3\x89t\xc3\xa9",
                           "\xc3\xa9t\xc3\xa9",
                           "\xc3\xa9tf",
                           "e",
                           "Z",
                           "~",
                           "\xc3\x9f",
                           "ss",
                           "x\xc3\xa9"
                           "A",
                           "x\xc3\x89"
                           "a",
                           "\xf0\x9f\x8e\xb5"};
    // Only the sign of a comparison is defined, so both results are reduced to -1, 0 or 1 before
    // they are compared.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const char* a : names)
        for (const char* b : names) {
            const QString sa = QString::fromUtf8(a), sb = QString::fromUtf8(b);
            // Every ordered pair, including each name with itself, must order the same way as Qt's
            // case-insensitive comparison. The list's order and the file index's order then agree.
            EXPECT_EQ(sign(CompareStatsNames(sa, sb)), sign(sa.compare(sb, Qt::CaseInsensitive)))
                << a << " " << b;
        }
}

TEST_F(StatsTest, FirstLineOfANameCountsAndCaseIsIgnored) {
    ASSERT_TRUE(
        Load("/m/Song.mp3|20240101120000|2|1|18991230000000|0|18991230000000\r\n"
             "/m/SONG.mp3|20240101120000|5|9|18991230000000|0|18991230000000\r\n"));
    // The second line differs from the first only in case, so it is dropped and the first record
    // (rating 2) is kept.
    ASSERT_EQ(stats.Count(), 1);
    EXPECT_EQ(stats.FindInfo("/M/song.MP3")->Rating(), 2);
    // GetInfo returns the existing record when one matches without regard to case, so the count
    // stays at 1.
    EXPECT_EQ(stats.GetInfo("/m/song.mp3"), stats.FindInfo("/m/Song.mp3"));
    EXPECT_EQ(stats.Count(), 1);
}

TEST_F(StatsTest, MissingAndOversizedFiles) {
    stats.GetInfo("/m/a.mp3");
    // A missing file counts as an empty statistics file: the load succeeds, clears the record
    // created above and still remembers the file name.
    EXPECT_TRUE(stats.LoadFromFile(Path("none.dat")));
    EXPECT_EQ(stats.Count(), 0);
    EXPECT_EQ(stats.FileName(), Path("none.dat"));

    QFile big(Path("big.dat"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing makes a sparse file one byte over the limit without writing that many bytes; the
    // load must refuse it.
    ASSERT_TRUE(big.resize(TdynamicTagInfoList::MaxFileSize + 1));  // sparse
    big.close();
    stats.GetInfo("/m/a.mp3");
    EXPECT_FALSE(stats.LoadFromFile(Path("big.dat")));
    // The refused load still clears the existing records.
    EXPECT_EQ(stats.Count(), 0);
}

TEST_F(StatsTest, NamesWithLineBreaksAreNotStored) {
    stats.GetInfo("/m/one\nline.mp3");
    stats.GetInfo("/m/two\rlines.mp3");
    stats.GetInfo("/m/fine.mp3");
    // Names that contain CR or LF are left out of both outputs, since they would break the line
    // format.
    ASSERT_TRUE(stats.SaveToFile(Path("out.dat")));
    ASSERT_TRUE(stats.ExportToCSV(Path("out.csv")));
    TdynamicTagInfoList back;
    ASSERT_TRUE(back.LoadFromFile(Path("out.dat")));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.GetInfoAt(0)->FileName(), "/m/fine.mp3");
    // The CSV holds the header and the one valid row, so it has two CRLFs.
    EXPECT_EQ(ReadFileBytes(Path("out.csv")).count("\r\n"), 2);
}

TEST_F(StatsTest, NewRecordAndCounters) {
    const TdynamicTagInfoPtr info = stats.GetInfo("/m/new.mp3");
    // A new record takes the clock's current time as its first-seen date and starts unrated at -1.
    EXPECT_EQ(info->FirstSeen(), clock->Now());
    EXPECT_EQ(info->Rating(), -1);
    clock->Advance(60000);
    stats.FilePlayed("/m/new.mp3");
    stats.FilePlayed("/m/new.mp3");
    EXPECT_EQ(info->TimesPlayed(), 2);
    // Each play counts toward both the total and the session count, and sets LastPlayed to the
    // clock's time.
    EXPECT_EQ(info->TimesPlayedSession(), 2);
    EXPECT_EQ(info->LastPlayed(), clock->Now());
    stats.FileQueued("/m/new.mp3");
    EXPECT_EQ(info->TimesQueued(), 1);
    EXPECT_EQ(info->LastQueued(), clock->Now());
    // Ratings are limited to the range -1..5: 9 becomes 5 and -7 becomes -1.
    stats.SetFileRating("/m/new.mp3", 9);
    EXPECT_EQ(info->Rating(), 5);
    stats.SetFileRating("/m/new.mp3", -7);
    EXPECT_EQ(info->Rating(), -1);
    EXPECT_EQ(stats.FindInfo("/m/other.mp3"), nullptr);
    // With one record, index 1 is past the end and -1 is before the start; both give null instead
    // of failing.
    EXPECT_EQ(stats.GetInfoAt(1), nullptr);
    EXPECT_EQ(stats.GetInfoAt(-1), nullptr);
}

TEST_F(StatsTest, CountersStopAtTheLargestValue) {
    ASSERT_TRUE(
        Load("/m/a.mp3|20240101120000|1|2147483647|20240101120000|2147483647|20240101120000\r\n"));
    // Both counters start at 2147483647, the largest int. One more play and one more queueing must
    // leave them there instead of wrapping to negative.
    stats.FilePlayed("/m/a.mp3");
    stats.FileQueued("/m/a.mp3");
    EXPECT_EQ(stats.FindInfo("/m/a.mp3")->TimesPlayed(), 2147483647);
    EXPECT_EQ(stats.FindInfo("/m/a.mp3")->TimesQueued(), 2147483647);
}

TEST_F(StatsTest, PlayedWithin) {
    stats.FilePlayed("/m/59.mp3");
    clock->Advance(2 * 60000);
    stats.FilePlayed("/m/57.mp3");
    clock->Advance(57 * 60000);
    // 59.mp3 was played 2 + 57 = 59 minutes ago, so it is within 60 minutes; two minutes later it
    // is 61 minutes, while 57.mp3 is then at 59.
    EXPECT_TRUE(stats.PlayedWithin("/m/59.mp3", 60));
    clock->Advance(2 * 60000);
    EXPECT_FALSE(stats.PlayedWithin("/m/59.mp3", 60));  // 61 minutes
    EXPECT_TRUE(stats.PlayedWithin("/m/57.mp3", 60));
    stats.GetInfo("/m/never.mp3");
    // A record that was never played has LastPlayed 0 and does not count as played within the
    // window. A file with no record gives false too.
    EXPECT_FALSE(stats.PlayedWithin("/m/never.mp3", 60));
    EXPECT_FALSE(stats.PlayedWithin("/m/unknown.mp3", 60));
}

// ---- Automatic ratings -----------------------------------------------------

TEST_F(StatsTest, AutomaticRatings) {
    const struct {
        const char* Name;
        bool Enabled;
        int Level, IncCount, Start;
        std::vector<int> AfterEachQueueing;
    } cases[] = {
        {"unrated gets the level", true, 3, 3, -1, {3, 3, 4, 4, 4, 5, 5}},
        {"below the level gets it", true, 3, 3, 2, {3, 3, 4}},
        {"rises every third time", true, 3, 3, 4, {4, 4, 5, 5, 5, 5, 5}},
        {"no rise without a count", true, 3, 0, 4, {4, 4, 4, 4, 4, 4}},
        {"no rise at the level", true, 3, 0, 3, {3, 3, 3, 3}},
        {"off", false, 3, 3, -1, {-1, -1, -1}},
        {"high level clamped", true, 9, 3, -1, {5, 5, 5}},
    };
    // Each case uses a fresh list, so TimesQueued counts from 0. Traced for the first case (level
    // 3, count 3): the first queueing raises -1 to the level 3, and the 3rd and 6th queueings each
    // add one step, up to 5.
    for (const auto& c : cases) {
        TdynamicTagInfoList list;
        list.SetAutoRatingsEnabled(c.Enabled);
        list.SetAutoRatingsLevel(c.Level);
        list.SetAutoRatingsIncCount(c.IncCount);
        // SetFileRating creates the record when it does not exist yet, so queueing works on a
        // known starting rating.
        list.SetFileRating("/m/t.mp3", c.Start);
        std::vector<int> ratings;
        for (size_t i = 0; i < c.AfterEachQueueing.size(); ++i) {
            list.FileQueued("/m/t.mp3");
            ratings.push_back(list.FindInfo("/m/t.mp3")->Rating());
        }
        EXPECT_EQ(ratings, c.AfterEachQueueing) << c.Name;
    }
}

TEST(StatsSettings, AutoRatingKeys) {
    TdynamicTagInfoList list;
    // Before loading, the level is 0; loading from an empty ini file gives the defaults: off,
    // level 3, count 3.
    EXPECT_EQ(list.AutoRatingsLevel(), 0);
    TMemIniFile ini;
    list.LoadAutoRatings(ini, "Library", "Stats");
    EXPECT_FALSE(list.AutoRatingsEnabled());
    EXPECT_EQ(list.AutoRatingsLevel(), 3);
    EXPECT_EQ(list.AutoRatingsIncCount(), 3);
    list.SetAutoRatingsEnabled(true);
    list.SetAutoRatingsLevel(2);
    list.SetAutoRatingsIncCount(5);
    list.SaveAutoRatings(ini, "Library", "Stats");
    TStringList keys;
    ini.ReadSectionValues("Library", keys);
    // Each key name is the given prefix followed by the setting's name, all in the given section,
    // in this order.
    EXPECT_EQ(keys.ToStringList(),
              QStringList({"StatsAutoRatingsEnabled=1", "StatsAutoRatingsLevel=2",
                           "StatsAutoRatingsIncCount=5"}));
    TdynamicTagInfoList other;
    other.LoadAutoRatings(ini, "Library", "Stats");
    EXPECT_TRUE(other.AutoRatingsEnabled());
    EXPECT_EQ(other.AutoRatingsLevel(), 2);
    EXPECT_EQ(other.AutoRatingsIncCount(), 5);
}

// ---- Tags, update brackets, the CSV mirror ----------------------------------

TEST_F(StatsTest, UpdateTagsInOneUpdateExportOnce) {
    int exports = 0;
    // The writer replaces the actual file write, so the counter shows how many exports were
    // written.
    stats.SetFileWriter([&](QIODevice& file, const QByteArray& bytes) {
        ++exports;
        return file.write(bytes);
    });
    stats.SetExportFileName(Path("dyninfo.csv"));
    std::vector<TaudioTagPtr> tags;
    TStringList strings;
    for (int i = 0; i < 10; ++i) {
        tags.push_back(Track(QString("/m/%1.mp3").arg(i)));
        // The tag is stored as the object of each string. The line added after the loop has no
        // object and must be skipped, which keeps the count at 10.
        strings.AddObject(tags.back()->Filename(), tags.back().get());
    }
    strings.Add("a line without a tag");
    stats.BeginUpdate();
    // Inside one update bracket, ten calls change the records but write nothing. EndUpdate then
    // writes the CSV once.
    for (int i = 0; i < 10; ++i) stats.UpdateTags(strings, true, 3, true, true);
    EXPECT_EQ(exports, 0);
    stats.EndUpdate();
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(stats.Count(), 10);
    EXPECT_EQ(stats.FindInfo("/m/4.mp3")->TimesQueued(), 10);
    EXPECT_EQ(stats.FindInfo("/m/4.mp3")->TimesPlayed(), 10);
    EXPECT_EQ(stats.FindInfo("/m/4.mp3")->Rating(), 3);
    // The tags have no artist, so no artist's last play is recorded.
    EXPECT_EQ(stats.ArtistLastPlayed().Count(), 0);

    stats.FilePlayed("/m/1.mp3");
    stats.FileQueued("/m/1.mp3");
    stats.SetFileRating("/m/1.mp3", 2);
    stats.SetRatings(strings, 1);
    // Outside a bracket, each of these four changes exports on its own: 1 + 4 = 5.
    EXPECT_EQ(exports, 5);
    stats.EndUpdate();  // unbalanced: stays at 0 and exports
    EXPECT_EQ(stats.UpdateCount(), 0);
    EXPECT_EQ(exports, 6);
    // With no export file name set, a change writes nothing.
    stats.SetExportFileName(QString());
    stats.FilePlayed("/m/1.mp3");
    EXPECT_EQ(exports, 6);

    // With a runner the export is handed over instead of written.
    int handed = 0;
    stats.SetExportFileName(Path("dyninfo.csv"));
    // While a runner is set, each automatic export calls the runner instead of the writer. One
    // call comes from the play and one from the end of the bracket.
    stats.SetAutoExportRunner([&] { ++handed; });
    stats.FilePlayed("/m/1.mp3");
    stats.BeginUpdate();
    stats.FileQueued("/m/1.mp3");
    stats.EndUpdate();
    EXPECT_EQ(handed, 2);
    EXPECT_EQ(exports, 6);
    stats.SetAutoExportRunner(nullptr);
    stats.FilePlayed("/m/1.mp3");
    // Without the runner, the export is written directly again.
    EXPECT_EQ(exports, 7);
}

TEST_F(StatsTest, CSVMirror) {
    ASSERT_TRUE(Load("/m/a, b.mp3|20240101120000|4|12|20240516093015|0|18991230000000\r\n"));
    stats.FilePlayed("/m/a, b.mp3");
    ASSERT_TRUE(stats.ExportToCSV(Path("dyninfo.csv")));
    // A name that contains the delimiter is quoted. TimesPlayed is 12 + 1 = 13, and LastPlayed is
    // the fake clock's time. A LastQueued of 0 is written as 18991230_000000.
    EXPECT_EQ(ReadFileBytes(Path("dyninfo.csv")),
              "Filename,Rating,LastPlayed,TimesPlayed,TimesPlayedSession,LastQueued,TimesQueued\r\n"
              "\"/m/a, b.mp3\",4,20240517_201500,13,1,18991230_000000,0\r\n");
    TStringList names, values, defaults;
    TdynamicTagInfo::AddCSVNames(names);
    stats.GetInfoAt(0)->AddCSVValues(values);
    TdynamicTagInfo::AddCSVDefaults(defaults);
    // The record adds six columns; the list itself writes the Filename column in front of them.
    EXPECT_EQ(names.Count(), 6);
    EXPECT_EQ(values.ToStringList(),
              QStringList({"4", "20240517_201500", "13", "1", "18991230_000000", "0"}));
    // For empty dates the defaults use 00000000_000000, which differs from how a real date of 0 is
    // written.
    EXPECT_EQ(defaults.ToStringList(),
              QStringList({"-1", "00000000_000000", "0", "0", "00000000_000000", "0"}));
}

TEST_F(StatsTest, CSVMirrorUsesTheProcessDelimiter) {
    const QChar old = CSVDelimiter();
    SetCSVDelimiter(';');
    stats.GetInfo("/m/a;b.mp3");
    const bool ok = stats.ExportToCSV(Path("dyninfo.csv"));
    // The delimiter is set for the whole process, so it is put back before any ASSERT that could
    // end the test early and leave it changed for later tests.
    SetCSVDelimiter(old);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(
        ReadFileBytes(Path("dyninfo.csv"))
            .startsWith("Filename;Rating;LastPlayed;TimesPlayed;TimesPlayedSession;LastQueued;"
                        "TimesQueued\r\n\"/m/a;b.mp3\";-1;"));
}

TEST_F(StatsTest, LinksFollowTheLookupAndReloads) {
    TaudioTagList library;
    TStringList lookup;
    lookup.SetSorted(true);
    library.SetFileIndex(&lookup);
    const TaudioTagPtr a = Track("/m/a.mp3", "Abba"), b = Track("/m/b.mp3", "Blur");
    library.AddTag(a);
    library.AddTag(b);
    // The stored name differs from the tag's file name only in case.
    ASSERT_TRUE(Load("/m/A.mp3|20240101120000|4|1|18991230000000|0|18991230000000\r\n"));

    // Setting the lookup walks its entries and links every tag that has a matching record,
    // matching without regard to case.
    stats.SetTagLookup(&lookup);
    ASSERT_TRUE(StatsOf(*a));
    EXPECT_EQ(StatsOf(*a)->Rating(), 4);
    EXPECT_FALSE(StatsOf(*b));
    EXPECT_EQ(StatsOf(*a)->TagLink(), nullptr);  // the lookup links the tag side only

    // GetInfo links both ways and so records the artist of a play.
    stats.FilePlayed("/m/b.mp3");
    ASSERT_TRUE(StatsOf(*b));
    EXPECT_EQ(StatsOf(*b)->TagLink(), b);
    ASSERT_TRUE(stats.ArtistLastPlayed().FindEntry("BLUR"));
    EXPECT_EQ(stats.ArtistLastPlayed().FindEntry("blur")->LastPlayed, clock->Now());

    // A reload drops the old records: no tag keeps one, links are made anew.
    const std::weak_ptr<TObject> old = a->StatsEntry();
    // The reload replaces all the list's records. Tags hold only weak links, so the old record is
    // destroyed, and the records are linked again through the lookup.
    ASSERT_TRUE(Load("/m/a.mp3|20240101120000|1|1|18991230000000|0|18991230000000\r\n"));
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(StatsOf(*a)->Rating(), 1);
    EXPECT_FALSE(StatsOf(*b));  // its record is gone
    stats.SetTagLookup(nullptr);
    ASSERT_TRUE(Load("/m/a.mp3|20240101120000|2|1|18991230000000|0|18991230000000\r\n"));
    // Without a lookup, a reload links no tags.
    EXPECT_FALSE(StatsOf(*a));

    // Without a lookup a tag is resolved by its file name.
    EXPECT_EQ(stats.InfoOfTag(*a)->Rating(), 2);
    EXPECT_EQ(StatsOf(*a)->Rating(), 2);
    a->SetFilename("/m/renamed.mp3");
    // After the rename, no record matches, and the tag's old link is cleared as well.
    EXPECT_EQ(stats.InfoOfTag(*a), nullptr);
    EXPECT_FALSE(StatsOf(*a));
    a->SetFilename("/m/a.mp3");
    // Attach links only existing records: b has none and gets none.
    EXPECT_EQ(stats.Attach(*a)->Rating(), 2);
    EXPECT_EQ(stats.Attach(*b), nullptr);
    EXPECT_EQ(stats.Count(), 1);  // attaching makes no records

    // A rescanned tag (a new object for the file) gets the record again.
    library.Remove(a.get());
    const TaudioTagPtr again = Track("/m/a.mp3", "ABBA");
    library.AddTag(again);
    // Setting the lookup again links the new tag object, which the library's index now holds for
    // this file.
    stats.SetTagLookup(&lookup);
    EXPECT_EQ(StatsOf(*again), stats.FindInfo("/m/a.mp3"));
    stats.AttachList(library);
    EXPECT_FALSE(StatsOf(*b));
    stats.SetTagLookup(nullptr);

    // Every list of a collection: playlists hold tags of their own.
    TaudioTagListList playlists;
    playlists.SetOwnsObjects(true);
    TaudioTagList* party = playlists.AddList(new TaudioTagList());
    TaudioTagList* empty = playlists.AddList(new TaudioTagList());
    const TaudioTagPtr inPlaylist = Track("/m/a.mp3", "ABBA");
    const TaudioTagPtr unknown = Track("/m/none.mp3", "X");
    party->AddTag(inPlaylist);
    party->AddTag(unknown);
    ASSERT_EQ(playlists.Count(), 2);
    ASSERT_EQ(empty->Count(), 0);
    // Every list of the collection is walked, the empty one too. Only tags with a record get a
    // link.
    stats.AttachToLists(playlists);
    EXPECT_EQ(StatsOf(*inPlaylist), stats.FindInfo("/m/a.mp3"));
    EXPECT_FALSE(StatsOf(*unknown));
    EXPECT_EQ(stats.Count(), 1);
}

TEST_F(StatsTest, NoArtistIsNoArtist) {
    TStringList lookup;
    lookup.SetSorted(true);
    const TaudioTagPtr tag = Track("/m/x.mp3");
    lookup.AddObject(tag->Filename(), tag.get());
    stats.SetTagLookup(&lookup);
    // A tag with no artist still counts as played but adds no artist entry. Null tags are ignored
    // for plays and for queueings.
    stats.TagPlayed(tag.get());
    stats.TagPlayed(nullptr);
    stats.TagQueued(nullptr);
    EXPECT_EQ(stats.FindInfo("/m/x.mp3")->TimesPlayed(), 1);
    EXPECT_EQ(stats.ArtistLastPlayed().Count(), 0);
    stats.SetTagLookup(nullptr);
}

TEST_F(StatsTest, ConcurrentPlaysAndSaves) {
    constexpr int kThreads = 4, kPlays = 500, kFiles = 16;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPlays; ++i) {
                // Files are chosen by (i + t) % 16, so every thread touches all 16 files, and
                // saves every 100 steps run while other threads keep changing records.
                const QString file = QString("/m/%1.mp3").arg((i + t) % kFiles);
                if (i % 2)
                    stats.FilePlayed(file);
                else
                    stats.FileQueued(file);
                if (i % 100 == 0) stats.SaveToFile(Path(QString("t%1.dat").arg(t)));
            }
        });
    for (auto& thread : threads) thread.join();
    int played = 0, queued = 0;
    for (int i = 0; i < stats.Count(); ++i) {
        played += stats.GetInfoAt(i)->TimesPlayed();
        queued += stats.GetInfoAt(i)->TimesQueued();
    }
    EXPECT_EQ(stats.Count(), kFiles);
    // Odd steps play and even steps queue, so each thread does 250 of each: 4 × 500 / 2 = 1000 in
    // total per counter.
    EXPECT_EQ(played, kThreads * kPlays / 2);
    EXPECT_EQ(queued, kThreads * kPlays / 2);
}

TEST_F(StatsTest, ConcurrentSavesOfOneFileEndWithTheNewestContent) {
    // Files are written outside the list lock; whatever order the writers
    // finish in, the file holds the last state saved.
    constexpr int kThreads = 4, kRounds = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                stats.FilePlayed(QString("/m/%1.mp3").arg(t));
                // All threads save to the same two files, so the content written last must be the
                // newest state.
                stats.SaveToFile(Path("dyninfo.dat"));
                stats.ExportToCSV(Path("dyninfo.csv"));
            }
        });
    for (auto& thread : threads) thread.join();
    TdynamicTagInfoList back;
    ASSERT_TRUE(back.LoadFromFile(Path("dyninfo.dat")));
    ASSERT_EQ(back.Count(), kThreads);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(back.FindInfo(QString("/m/%1.mp3").arg(t))->TimesPlayed(), kRounds) << t;
    // The CSV holds the header plus one row per file: 4 + 1 = 5 CRLFs.
    EXPECT_EQ(ReadFileBytes(Path("dyninfo.csv")).count("\r\n"), kThreads + 1);
}

// ---- Safe saving ------------------------------------------------------------

// A save that stops after half of its bytes (a crash or a full disk).
TEST_F(StatsTest, InterruptedSaveLeavesTheOldFile) {
    QByteArray before;
    // Zero-padded names keep the list's order the same as the input. At about 64 bytes a line, 200
    // lines make roughly 13 kB.
    for (int i = 0; i < 200; ++i)
        before += QString("/m/%1.mp3|20240101120000|3|%2|20240101120000|0|18991230000000\r\n")
                      .arg(i, 4, 10, QLatin1Char('0'))
                      .arg(i)
                      .toUtf8();
    ASSERT_TRUE(Load(before));
    ASSERT_TRUE(stats.ExportToCSV(Path("dyninfo.csv")));
    const QByteArray csvBefore = ReadFileBytes(Path("dyninfo.csv"));
    for (int i = 0; i < 200; ++i)
        stats.FilePlayed(QString("/m/%1.mp3").arg(i, 4, 10, QLatin1Char('0')));

    qint64 half = 0;
    // The writer puts down the first half of the bytes and then reports failure, both for the
    // statistics file and for the CSV.
    stats.SetFileWriter([&](QIODevice& file, const QByteArray& bytes) -> qint64 {
        half = bytes.size() / 2;
        if (file.write(bytes.constData(), half) != half) return -1;
        return -1;  // the rest never arrives
    });
    EXPECT_FALSE(stats.SaveToFile(Path("dyninfo.dat")));
    // The half written is more than 4096 bytes, so the interrupted save really wrote part of its
    // data before failing.
    EXPECT_GT(half, 4096);
    EXPECT_FALSE(stats.ExportToCSV(Path("dyninfo.csv")));
    EXPECT_EQ(ReadFileBytes(Path("dyninfo.dat")), before);
    EXPECT_EQ(ReadFileBytes(Path("dyninfo.csv")), csvBefore);
    // Both old files are unchanged, and no temporary file is left behind, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"dyninfo.csv", "dyninfo.dat"}));

    stats.SetFileWriter(nullptr);
    ASSERT_TRUE(stats.SaveToFile(Path("dyninfo.dat")));
    TdynamicTagInfoList back;
    ASSERT_TRUE(back.LoadFromFile(Path("dyninfo.dat")));
    // 0007.mp3 was loaded with 7 plays and played once more, so the save made after the failure
    // holds 8.
    EXPECT_EQ(back.FindInfo("/m/0007.mp3")->TimesPlayed(), 8);
}

TEST_F(StatsTest, UnwritableTargetIsReported) {
    stats.GetInfo("/m/a.mp3");
    // Saving into a folder that does not exist is reported as a failure by both kinds of save.
    EXPECT_FALSE(stats.SaveToFile(Path("no/such/folder/dyninfo.dat")));
    EXPECT_FALSE(stats.ExportToCSV(Path("no/such/folder/dyninfo.csv")));
    stats.SetExportFileName(Path("no/such/folder/dyninfo.csv"));
    stats.FilePlayed("/m/a.mp3");  // the automatic export's failure is swallowed
    // The play is still counted even though the automatic export failed.
    EXPECT_EQ(stats.FindInfo("/m/a.mp3")->TimesPlayed(), 1);
}

}  // namespace
