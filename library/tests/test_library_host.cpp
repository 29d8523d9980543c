// The library's and the jukebox's use of the statistics, through fakes of
// both: start-up load, saving under the library lock, the background save
// from a captured folder, relinking, the rating-weighted random list and
// the random rules.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <random>
#include <thread>

#include "foundation/runtime/clock.h"
#include "library/tests/fake_library_host.h"
#include "testsupport/test_support.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// One record of the statistics file; the CSV checks below show that rating 4, 12 plays and the
// last play 20240516093015 come out as "4", "12" and "20240516_093015", with 0 session plays.
const QByteArray kLine = "/m/a.mp3|20240101120000|4|12|20240516093015|0|18991230000000\r\n";

struct LibraryHostTest : ::testing::Test {
    QTemporaryDir dir;
    TfakeLibraryHost host;
    QString Path(const QString& name) const { return dir.filePath(name); }
    // The data folder is named but not created; tests that need it create it, and the save creates
    // it itself.
    void SetUp() override {
        host.Folder = Path("data");
        PointStatisticsAtLibrary(host);
    }
};

TEST(LibraryHostNames, StatisticsFiles) {
    // A trailing slash is not doubled, and an empty folder gives an empty name.
    EXPECT_EQ(StatisticsFileName("/data"), "/data/dyninfo.dat");
    EXPECT_EQ(StatisticsFileName("/data/"), "/data/dyninfo.dat");
    EXPECT_EQ(StatisticsFileName(""), "");
    EXPECT_EQ(StatisticsExportFileName("/data/dyninfo.dat"), "/data/dyninfo.csv");
    // Only a dot in the last path part counts as a suffix: "/da.ta/stats" gains ".csv" instead of
    // losing "ta/stats".
    EXPECT_EQ(StatisticsExportFileName("/da.ta/stats"), "/da.ta/stats.csv");
    EXPECT_EQ(StatisticsExportFileName(""), "");
}

// Loading writes the CSV mirror only when none exists; an existing one is left alone until a
// change, here FilePlayed, rewrites it.
TEST_F(LibraryHostTest, StartUpLoadWritesTheMirrorWhenMissing) {
    EXPECT_EQ(host.Stats.ExportFileName(), Path("data/dyninfo.csv"));
    ASSERT_TRUE(QDir().mkpath(Path("data")));
    ASSERT_TRUE(WriteFileBytes(Path("data/dyninfo.dat"), kLine));
    ASSERT_TRUE(LoadLibraryStatistics(host));
    EXPECT_EQ(host.Stats.Count(), 1);
    const QByteArray csv = ReadFileBytes(Path("data/dyninfo.csv"));
    EXPECT_TRUE(csv.contains("/m/a.mp3,4,20240516_093015,12,0,"));

    // An existing mirror is left for the next change.
    ASSERT_TRUE(WriteFileBytes(Path("data/dyninfo.csv"), "kept"));
    ASSERT_TRUE(LoadLibraryStatistics(host));
    EXPECT_EQ(ReadFileBytes(Path("data/dyninfo.csv")), "kept");
    host.Stats.FilePlayed("/m/a.mp3");
    EXPECT_TRUE(ReadFileBytes(Path("data/dyninfo.csv")).contains("/m/a.mp3,4,"));
}

// Disabled statistics load and save successfully without reading dyninfo.dat or writing anything:
// the record added by GetInfo is not saved and no CSV appears.
TEST_F(LibraryHostTest, DisabledStatisticsTouchNoFile) {
    host.Enabled = false;
    ASSERT_TRUE(QDir().mkpath(Path("data")));
    ASSERT_TRUE(WriteFileBytes(Path("data/dyninfo.dat"), kLine));
    EXPECT_TRUE(LoadLibraryStatistics(host));
    EXPECT_EQ(host.Stats.Count(), 0);
    host.Stats.SetExportFileName(QString());
    host.Stats.GetInfo("/m/b.mp3");
    EXPECT_TRUE(SaveLibraryStatistics(host));
    EXPECT_EQ(ReadFileBytes(Path("data/dyninfo.dat")), kLine);
    EXPECT_FALSE(QFileInfo::exists(Path("data/dyninfo.csv")));
}

// Without a data folder there is no export name; load and save both report success while the
// record made by GetInfo stays in memory.
TEST_F(LibraryHostTest, NoDataFolderNoFiles) {
    host.Folder.clear();
    PointStatisticsAtLibrary(host);
    EXPECT_EQ(host.Stats.ExportFileName(), "");
    host.Stats.GetInfo("/m/a.mp3");
    EXPECT_TRUE(LoadLibraryStatistics(host));
    EXPECT_EQ(host.Stats.Count(), 1);
    EXPECT_TRUE(SaveLibraryStatistics(host));
}

// The save waits for the library lock: during the 50 ms the test holds it, the thread has not
// finished and no file exists; once the guard is released, the save creates data/ and writes both
// files.
TEST_F(LibraryHostTest, SaveCreatesTheFolderAndHoldsTheLibraryLock) {
    host.Stats.SetExportFileName(QString());
    host.Stats.SetFileRating("/m/a.mp3", 4);
    std::atomic<bool> done = false;
    std::thread saver;
    {
        std::lock_guard<TlockObject> guard(host.Lock());
        saver = std::thread([&] { done = SaveLibraryStatistics(host); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(done);
        EXPECT_FALSE(QFileInfo::exists(Path("data/dyninfo.dat")));
    }
    saver.join();
    EXPECT_TRUE(done);
    TdynamicTagInfoList back;
    ASSERT_TRUE(back.LoadFromFile(Path("data/dyninfo.dat")));
    EXPECT_EQ(back.FindInfo("/m/a.mp3")->Rating(), 4);
    EXPECT_TRUE(ReadFileBytes(Path("data/dyninfo.csv")).startsWith("Filename,Rating,"));
}

// SaveStatisticsFiles writes to the folder it is given and returns true without writing when that
// folder is empty; the thread finishes while the test holds the library lock, which shows it never
// takes that lock.
TEST_F(LibraryHostTest, BackgroundSaveWritesFromTheFolderItWasGiven) {
    host.Stats.SetExportFileName(QString());
    host.Stats.SetFileRating("/m/a.mp3", 2);
    EXPECT_TRUE(SaveStatisticsFiles(host.Stats, QString()));  // no folder: nothing to write
    std::thread saver([&] {
        // Neither the host's folder nor its switch is read, nor its lock taken.
        EXPECT_TRUE(SaveStatisticsFiles(host.Stats, Path("other")));
    });
    {
        std::lock_guard<TlockObject> guard(host.Lock());
        saver.join();
    }
    EXPECT_FALSE(QFileInfo::exists(Path("data/dyninfo.dat")));
    TdynamicTagInfoList back;
    ASSERT_TRUE(back.LoadFromFile(Path("other/dyninfo.dat")));
    EXPECT_EQ(back.FindInfo("/m/a.mp3")->Rating(), 2);
    EXPECT_TRUE(ReadFileBytes(Path("other/dyninfo.csv")).startsWith("Filename,Rating,"));
}

// A plain file at the folder's path makes the save fail, and that failure reaches the caller.
TEST_F(LibraryHostTest, SaveFailureIsReported) {
    ASSERT_TRUE(WriteFileBytes(Path("data"), "a file where the folder should be"));
    host.Stats.GetInfo("/m/a.mp3");
    EXPECT_FALSE(SaveLibraryStatistics(host));
}

// A tag added after loading has no link to its record until relinking; the link is found by file
// name without regard to case (/M/A.mp3 to /m/a.mp3), and after it a play also records the artist.
TEST_F(LibraryHostTest, RelinkAfterTheLibraryChanged) {
    ASSERT_TRUE(QDir().mkpath(Path("data")));
    ASSERT_TRUE(WriteFileBytes(Path("data/dyninfo.dat"), kLine));
    ASSERT_TRUE(LoadLibraryStatistics(host));
    const TaudioTagPtr tag = host.AddTrack("/M/A.mp3", "Abba");
    EXPECT_TRUE(tag->StatsEntry().expired());
    RelinkLibraryStatistics(host);
    EXPECT_EQ(tag->StatsEntry().lock(), host.Stats.FindInfo("/m/a.mp3"));
    host.Stats.TagPlayed(tag.get());
    EXPECT_TRUE(host.Stats.ArtistLastPlayed().FindEntry("Abba"));
}

struct JukeboxHostTest : ::testing::Test {
    std::shared_ptr<TFakeClock> clock = std::make_shared<TFakeClock>(EncodeDate(2024, 5, 17));
    TClockOverride over{clock};
    TfakeJukeboxHost jukebox;
    TdynamicTagInfoList& stats = jukebox.Host.Stats;
    std::mt19937 engine{99};
    std::vector<TaudioTagPtr> candidates;

    void SetUp() override {
        // A seeded generator replaces the random draw and returns 0 .. range - 1, which makes the
        // picks repeatable.
        stats.SetRandomDraw(
            [this](int range) { return std::uniform_int_distribution<int>(0, range - 1)(engine); });
        for (int i = 0; i < 20; ++i) {
            candidates.push_back(jukebox.Host.AddTrack(QString("/m/%1.mp3").arg(i)));
            // Ratings cycle from 0 to 5, so tracks 4, 5, 10, 11, 16 and 17 are the six rated 4 or
            // 5.
            stats.SetFileRating(candidates.back()->Filename(), i % 6);
        }
        candidates.push_back(candidates.front());  // listed twice, taken once
        candidates.push_back(nullptr);
    }
};

TEST_F(JukeboxHostTest, RatingWeightedListOnlyWhenWeightsApply) {
    TaudioTagList pool;
    const TaudioTagPtr old = jukebox.Host.AddTrack("/m/old.mp3");
    pool.AddTag(old);
    // Three gates keep the pool unchanged and the result false: weights inactive, no preset
    // selected, statistics disabled.
    EXPECT_FALSE(BuildRatingWeightedList(jukebox, pool, candidates));  // not active
    jukebox.Weights.SetActive(true);
    EXPECT_FALSE(BuildRatingWeightedList(jukebox, pool, candidates));  // nothing selected
    jukebox.Weights.SetSelectedIndex(3);                               // 5 and 4 stars only
    jukebox.Host.Enabled = false;
    EXPECT_FALSE(BuildRatingWeightedList(jukebox, pool, candidates));
    ASSERT_EQ(pool.Count(), 1);

    jukebox.Host.Enabled = true;
    int changes = 0;
    pool.SetOnChange([&](TObject*) { ++changes; });
    // Once all three apply, the pool is replaced in one change: the old track is gone, and the
    // duplicate and null candidates add nothing.
    EXPECT_TRUE(BuildRatingWeightedList(jukebox, pool, candidates));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pool.IndexOfTag(old.get()), -1);
    ASSERT_EQ(pool.Count(), 6);  // ratings 4 and 5 of 0 .. 19
    for (const TaudioTagPtr& tag : pool.Items())
        EXPECT_GE(stats.FindInfo(tag->Filename())->Rating(), 4);
}

TEST_F(JukeboxHostTest, RandomRulesOnlyWhenEnabled) {
    TaudioTagList pool;
    for (const TaudioTagPtr& tag : jukebox.Host.TagList(mkAudio).Items()) pool.AddTag(tag);
    for (const TaudioTagPtr& tag : pool.Items()) stats.TagPlayed(tag.get());
    const TaudioTagPtr head = pool.PlayOrder().GetAt(0);
    // With the rules off, the call succeeds and leaves the play order untouched.
    EXPECT_TRUE(ApplyJukeboxRandomRules(jukebox, pool));
    EXPECT_EQ(pool.PlayOrder().GetAt(0), head);
    jukebox.Rules.Enabled = true;
    jukebox.Rules.MaxSearchDepth = 5;
    EXPECT_FALSE(ApplyJukeboxRandomRules(jukebox, pool));  // every track was just played
    // The failed search drops no track from the order.
    EXPECT_EQ(pool.PlayOrder().GetCount(), 20);
}

}  // namespace
