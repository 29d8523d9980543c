// The media database: building jukebox.mdb from the CSV exports, its tables,
// views and indexes, file-name queries, the view filter, run-time values.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "foundation/services/app_log.h"
#include "foundation/runtime/log.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/sysutils.h"
#include "jukebox/media_database.h"
#include "jukebox/tests/media_fixture.h"
#include "library/audio_tag.h"
#include "library/audio_tag_list.h"
#include "testsupport/test_support.h"

using mediafixture::Track;

namespace {

// Each test gets its own temporary folder holding a six-track export (one karaoke track, one video
// clip) and a statistics export. Lookup maps file names to the tags of every track but "03 Other",
// which lets track queries return the library's objects. The app log goes to a file in the folder
// and is swapped back in TearDown.
class MediaDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Csv = Dir.filePath("jukebox.csv");
        Stats = Dir.filePath("dyninfo.csv");
        MdbFile = Dir.filePath("jukebox.mdb");
        Tracks = {
            {"/music/Abbey/01 Come Together.mp3", "Come Together", "The Beatles", "Abbey Road",
             "Rock", 1969, 1},
            {"/music/Abbey/02 Something.mp3", "Something", "The Beatles", "Abbey Road", "Rock",
             1969, 2},
            {"/music/Abbey/03 Other.mp3", "Other", "X", "Abbey Road", "Pop", 1970, 3},
            {"/music/Solo/a.mp3", "Alone", "Ann's Band", "Solo", "Jazz", 2001, 1},
            {"/karaoke/k1.cdg", "Karaoke Song", "Singer", "Sing", "Pop", 2005, 1, "Karaoke"},
            {"/videos/v1.mp4", "Clip", "Director", "", "Pop", 2010, 0, "VideoClips"},
        };
        ASSERT_TRUE(mediafixture::WriteExport(Csv, Tracks));
        // One statistics name differs in case from its track's file, and one names a file missing
        // from the export. The case-ignoring join therefore keeps two of the three entries.
        ASSERT_TRUE(mediafixture::WriteStats(Stats, {{"/music/Abbey/01 Come Together.mp3", 5, 9},
                                                     {"/MUSIC/solo/A.mp3", 2, 1},
                                                     {"/elsewhere/gone.mp3", 4, 1}}));
        for (const Track& t : Tracks) {
            auto tag = std::make_shared<TaudioTag>();
            tag->SetFilename(t.Filename);
            tag->SetTitle(t.Title);
            Tags.push_back(tag);
            // "03 Other" is left out of the lookup, so a track query that matches it leaves it
            // out.
            if (t.Filename != "/music/Abbey/03 Other.mp3") Lookup.AddObject(t.Filename, tag.get());
        }
        Db.SetFileLookup(&Lookup);
        Db.SetStatsCsvFile(Stats);
        LogFile = Dir.filePath("app.log");
        // The app log installed before is kept, so that TearDown can put it back.
        Previous = InstallAppLog(std::make_shared<TappLog>(LogFile));
    }
    void TearDown() override { InstallAppLog(Previous); }

    QString Value(const QString& Sql) { return Db.Database()->QueryValue(Sql); }
    // Runs the statement through RunQuery and fails the test with the statement and the database's
    // error if it is refused.
    QStringList Names(const QString& Sql) {
        TStringList names;
        QString error;
        EXPECT_TRUE(Db.RunQuery(Sql, names, error, false))
            << Sql.toStdString() << ": " << error.toStdString();
        return names.ToStringList();
    }
    QString LogText() const { return QString::fromUtf8(testsupport::ReadFileBytes(LogFile)); }

    QTemporaryDir Dir;
    QString Csv, Stats, MdbFile, LogFile;
    std::vector<Track> Tracks;
    std::vector<TaudioTagPtr> Tags;
    TStringList Lookup;
    TjukeboxDB Db;
    std::shared_ptr<TappLog> Previous;
};

}  // namespace

// A build from the track export alone creates the import tables, the typed tables, the views and
// the indexes. Without a video export there is no Video or VideoImport table.
TEST_F(MediaDatabaseTest, BuildMakesTablesFromTheExports) {
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    EXPECT_TRUE(Db.IsConnected());
    EXPECT_EQ(Db.DatabaseFile(), MdbFile);
    for (const char* table :
         {"Audio", "Albums", "MappedArtists", "Queue", "RuntimeValues", "AudioImport",
          "DynInfoImport", "EverythingView", "AudioView", "AlbumsView", "MappedArtistsView",
          "KaraokeView", "VideoClipsView", "AudioRatedView"})
        EXPECT_TRUE(Db.TableExists(table)) << table;
    EXPECT_FALSE(Db.TableExists("Video"));
    EXPECT_FALSE(Db.TableExists("VideoImport"));

    // No dummy rows; everything else copied by position, typed.
    EXPECT_EQ(Value("select count(*) from Audio"), "6");
    EXPECT_EQ(Value("select count(*) from Audio where Artist='[Dummy]' or Title='[Dummy]'"), "0");
    EXPECT_EQ(Value("select typeof(TagDate) || ',' || typeof(ModDate) || ',' || Duration || ',' || "
                    "ExtraFields from Audio where Title='Alone'"),
              "integer,text,215000,TXXX=a, b");
    // AlbumPath joins the file's folder and the album: /music/Solo and Solo give /music/Solo/Solo.
    // With no album, the folder is joined with [No Album].
    EXPECT_EQ(Value("select AlbumPath from Audio where Title='Alone'"), "/music/Solo/Solo");
    EXPECT_EQ(Value("select AlbumPath from Audio where Title='Clip'"), "/videos/[No Album]");
    EXPECT_EQ(Value("select max(ModDate) from Audio"), "2024-01-02");
    auto query = Db.Database()->CreateQuery();
    query->SetSQL("select * from Audio");
    ASSERT_TRUE(query->Open());
    // Rows are copied by position, so the column count and the places of Filename (0), ModDate
    // (21) and PlaylistName (23) are checked.
    ASSERT_EQ(query->FieldCount(), 24);
    EXPECT_EQ(query->FieldName(0), "Filename");
    EXPECT_EQ(query->FieldName(21), "ModDate");
    EXPECT_EQ(query->FieldName(23), "PlaylistName");
    // The query is released before other statements run on the same database.
    query.reset();

    // Twelve indexes on Audio.
    EXPECT_EQ(
        Names(
            "select name from sqlite_master where type='index' and tbl_name='Audio' order by name"),
        QStringList({"AlbumAlbumPathArtistIndex", "AlbumAlbumPathIndex", "AlbumIndex",
                     "AlbumPathIndex", "AlbumTrackIndex", "ArtistIndex", "FilenameIndex",
                     "GenreStringIndex", "ModDateIndex", "PathAndFileIndex", "TagDateIndex",
                     "TitleIndex"}));
    // An empty log shows that the build reported no problem.
    EXPECT_EQ(LogText(), "");
}

// A build stopped before its rename leaves its file (and SQLite's journal)
// beside the database; the next build removes them once they are old.
TEST_F(MediaDatabaseTest, BuildRemovesStaleBuildFiles) {
    // Stale files carry this database's name and a six-letter suffix, with or without .tmp or
    // -journal. The kept ones are another name, another database's build file and a suffix of
    // digits. All of them are an hour old, so only the name decides.
    const QStringList stale = {"jukebox.mdb.AbCdEf.tmp", "jukebox.mdb.AbCdEf.tmp-journal",
                               "jukebox.mdb.QwErTy"};
    const QStringList kept = {"notes.tmp", "other.mdb.AbCdEf.tmp", "jukebox.mdb.123456.tmp"};
    for (const QStringList* names : {&stale, &kept})
        for (const QString& n : *names)
            ASSERT_TRUE(testsupport::WriteOldFile(Dir.filePath(n), 3600));
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    for (const QString& n : stale) EXPECT_FALSE(QFile::exists(Dir.filePath(n))) << qPrintable(n);
    for (const QString& n : kept) EXPECT_TRUE(QFile::exists(Dir.filePath(n))) << qPrintable(n);
}

// For an artist beginning with "The", MappedArtists adds a "Beatles, The" form beside the name as
// written. Other artists map only to themselves.
TEST_F(MediaDatabaseTest, ArtistsAndAlbums) {
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    EXPECT_EQ(Names("select Artist || '|' || RealArtist from MappedArtists where Artist in ('The "
                    "Beatles','X') "
                    "order by Artist, RealArtist"),
              QStringList({"The Beatles|Beatles, The", "The Beatles|The Beatles", "X|X"}));
    // One album folder, two artists: a compilation.
    EXPECT_EQ(Value("select Artist from Albums where AlbumPath='/music/Abbey/Abbey Road'"),
              "[Compilation]");
    EXPECT_EQ(Value("select count(*) from Albums where Album='Abbey Road'"), "1");
    // Solo's one track gives its row the artist, year, genre and the track file.
    EXPECT_EQ(Value("select Artist || '|' || AlbumYear || '|' || AlbumGenre || '|' || AlbumTrack "
                    "from Albums "
                    "where Album='Solo'"),
              "Ann's Band|2001|Jazz|/music/Solo/a.mp3");
    // An album-less track makes no album.
    EXPECT_EQ(Value("select count(*) from Albums"), "3");
    // Three albums: Abbey Road, Solo and Sing. The clip has no album, and no dummy artist appears.
    EXPECT_EQ(Value("select count(*) from Albums where Artist='[Dummy]'"), "0");
}

// The export's last column sends tracks to KaraokeView or VideoClipsView. AudioView keeps the
// other four, and EverythingView all six.
TEST_F(MediaDatabaseTest, ViewsSplitMusicKaraokeAndVideoClips) {
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    EXPECT_EQ(Value("select count(*) from AudioView"), "4");
    EXPECT_EQ(Value("select count(*) from AudioView where Title='Karaoke Song'"), "0");
    EXPECT_EQ(Names("select Filename from KaraokeView"), QStringList{"/karaoke/k1.cdg"});
    EXPECT_EQ(Names("select Filename from VideoClipsView"), QStringList{"/videos/v1.mp4"});
    EXPECT_EQ(Value("select count(*) from EverythingView"), "6");
    // Statistics joined by file name, ignoring case.
    EXPECT_EQ(Names("select filename || '|' || Rating from AudioRatedView order by filename"),
              QStringList({"/music/Abbey/01 Come Together.mp3|5", "/music/Solo/a.mp3|2"}));
    // Of the two rated tracks, only the rating of 5 reaches 4. The rating of 2 does not.
    EXPECT_EQ(Value("select count(*) from AudioRatedView where Rating >= 4"), "1");
}

// Macros are matched ignoring case and can follow one another with no space between. An unknown
// macro stays as written.
TEST(MediaDatabaseMacros, ExpandTableMacros) {
    EXPECT_EQ(TjukeboxDB::ExpandTableMacros("select * from $audiotable"),
              "select * from AudioView");
    EXPECT_EQ(
        TjukeboxDB::ExpandTableMacros("$ALBUMSTABLE $ArtistsTable $ratedaudio $EVERYTHING $Karaoke "
                                      "$videoclips $AUDIOTABLE$AUDIOTABLE $unknown"),
        "AlbumsView MappedArtistsView AudioRatedView EverythingView KaraokeView VideoClipsView "
        "AudioViewAudioView $unknown");
    TjukeboxDB db;
    // Table index 1 names the Video table, while 0 and 2 give AudioView.
    EXPECT_EQ(db.GetTableName(0), "AudioView");
    EXPECT_EQ(db.GetTableName(1), "Video");
    EXPECT_EQ(db.GetTableName(2), "AudioView");
}

TEST_F(MediaDatabaseTest, QueryFileNames) {
    TStringList names;
    QString error;
    // Before any build, QueryFileNames fails and gives "Not Connected".
    EXPECT_FALSE(Db.QueryFileNames("Artist='X'", "", error, false, &names, nullptr));
    EXPECT_EQ(error, "Not Connected");
    ASSERT_TRUE(Db.Build(MdbFile, Csv));

    error.clear();
    // Written in lower case, "the beatles" still finds both Beatles tracks, ordered by title
    // descending.
    ASSERT_TRUE(
        Db.QueryFileNames("Artist='the beatles'", "Title desc", error, false, &names, nullptr));
    EXPECT_EQ(names.ToStringList(),
              QStringList({"/music/Abbey/02 Something.mp3", "/music/Abbey/01 Come Together.mp3"}));
    // With the fifth argument true, results are added to the names already in the list. Only one
    // Rock track has TrackNo 2, so 2 + 1 = 3.
    ASSERT_TRUE(
        Db.QueryFileNames("GenreString='Rock'", "", error, true, &names, nullptr, 0, "TrackNo=2"));
    EXPECT_EQ(names.Count(), 3);
    // A condition beginning with FROM is the statement's rest, whatever the table.
    ASSERT_TRUE(Db.QueryFileNames("  from KaraokeView where Title like 'kar%'", "no such column",
                                  error, false, &names, nullptr, 0, "no such = condition"));
    EXPECT_EQ(names.ToStringList(), QStringList{"/karaoke/k1.cdg"});
    EXPECT_GE(Db.LastQueryTime(), 0);

    // Tracks: the library's own objects; files the library lacks are left out.
    TaudioTagList pool;
    // Into a pool, results are the lookup's own tag objects. Abbey Road has three tracks, but "03
    // Other" is missing from the lookup, which leaves 2.
    ASSERT_TRUE(Db.QueryFileNames("Album='Abbey Road'", "TrackNo", error, false, nullptr, &pool));
    ASSERT_EQ(pool.Count(), 2);
    EXPECT_EQ(pool.GetTag(0), Tags[0]);
    EXPECT_EQ(pool.GetTag(1), Tags[1]);
    // Appending "Alone" brings the pool from 2 to 3.
    ASSERT_TRUE(Db.QueryFileNames("Title='Alone'", "", error, true, nullptr, &pool));
    EXPECT_EQ(pool.Count(), 3);

    // A rejected condition: the database's words, and the target untouched.
    error.clear();
    EXPECT_FALSE(Db.QueryFileNames("NoSuchColumn=1", "", error, false, nullptr, &pool));
    // The error holds the database's own message, which names the unknown column.
    EXPECT_TRUE(error.contains("NoSuchColumn")) << error.toStdString();
    EXPECT_EQ(pool.Count(), 3);
    // No file lookup: not connected, as far as file names go.
    Db.SetFileLookup(nullptr);
    EXPECT_FALSE(Db.QueryFileNames("1=1", "", error, false, &names, nullptr));
    EXPECT_EQ(error, "Not Connected");

    // RunQuery runs any statement as it stands.
    EXPECT_TRUE(Db.RunQuery("select Artist from MappedArtistsView where RealArtist like '%, The'",
                            names, error, false));
    EXPECT_EQ(names.ToStringList(), QStringList{"The Beatles"});
    EXPECT_FALSE(Db.RunQuery("select nothing from nowhere", names, error, true));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(MediaDatabaseTest, ViewFilterNarrowsEveryViewOrIsDroppedWhenRejected) {
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    // The filter narrows every view. Written in lower case, "rock" still matches the two Rock
    // tracks, and only their album and artist remain.
    Db.SetViewFilter("GenreString='rock'");
    EXPECT_EQ(Value("select count(*) from EverythingView"), "2");
    EXPECT_EQ(Value("select count(*) from AudioView"), "2");
    EXPECT_EQ(Value("select count(*) from KaraokeView"), "0");
    EXPECT_EQ(Names("select Album from AlbumsView"), QStringList{"Abbey Road"});
    EXPECT_EQ(Names("select distinct Artist from MappedArtistsView"), QStringList{"The Beatles"});
    EXPECT_EQ(Value("select count(*) from AudioRatedView"), "1");
    EXPECT_EQ(LogText(), "");

    // A filter the database refuses is still stored as ViewFilter. Every view stays, now without a
    // filter, and the refusal is logged.
    Db.SetViewFilter("NoSuchColumn = 'x'");
    EXPECT_EQ(Db.ViewFilter(), "NoSuchColumn = 'x'");
    for (const char* view : {"EverythingView", "AudioView", "AlbumsView", "MappedArtistsView",
                             "KaraokeView", "VideoClipsView", "AudioRatedView"})
        EXPECT_TRUE(Db.TableExists(view)) << view;
    EXPECT_EQ(Value("select count(*) from AudioView"), "4");
    EXPECT_EQ(Value("select count(*) from AlbumsView"), "3");
    EXPECT_TRUE(LogText().contains("View filter rejected")) << LogText().toStdString();

    // A filter that tries a second statement is rejected the same way.
    Db.SetViewFilter("1=1; drop table Audio");
    // The second statement never ran, so Audio still exists and the views still show 4 music
    // tracks.
    EXPECT_TRUE(Db.TableExists("Audio"));
    EXPECT_EQ(Value("select count(*) from AudioView"), "4");

    // An empty filter gives back every row.
    Db.SetViewFilter("");
    EXPECT_EQ(Value("select count(*) from EverythingView"), "6");
}

// Before a build, SetRuntimeValue has no effect, and it leaves no row to count later.
TEST_F(MediaDatabaseTest, RuntimeValuesKeepOneRowPerName) {
    Db.SetRuntimeValue("Cover", "nothing");  // not connected: nothing happens
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    Db.SetRuntimeValue("Cover", "/covers/a.jpg");
    Db.SetRuntimeValue("CoverURL", "http://x/y?a='1'");
    // Names match ignoring case: "cover" replaces the value of the "Cover" row, which keeps its
    // name. That leaves 2 rows. Quotes in values are stored as given.
    Db.SetRuntimeValue("cover", "/covers/O'Brien.jpg");
    EXPECT_EQ(Value("select count(*) from RuntimeValues"), "2");
    EXPECT_EQ(Value("select fValue from RuntimeValues where fName='Cover'"), "/covers/O'Brien.jpg");
    EXPECT_EQ(Value("select fValue from RuntimeValues where fName='CoverURL'"), "http://x/y?a='1'");
}

// The import table reads the export as it is now, but Audio is a copy made at build time. After
// one track is appended, AudioImport shows 7 while Audio stays at 6.
TEST_F(MediaDatabaseTest, LinkedExportsFollowTheirFilesAndRebuildsReplaceTheFile) {
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    Tracks.push_back({"/music/new.mp3", "New", "Newcomer", "Fresh", "Rock", 2020, 1});
    ASSERT_TRUE(mediafixture::WriteExport(Csv, Tracks, 0));
    EXPECT_EQ(Value("select count(*) from AudioImport"), "7");
    EXPECT_EQ(Value("select count(*) from Audio"), "6");  // until the next build

    Db.SetRuntimeValue("Cover", "kept until rebuilt");
    // A rebuild replaces the whole file, so the runtime value set before it is gone.
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    EXPECT_EQ(Value("select count(*) from Audio"), "7");
    EXPECT_EQ(Value("select count(*) from RuntimeValues"), "0");
    // Only the database and its WAL files remain in the folder.
    const QStringList files = QDir(Dir.path()).entryList({"*.tmp"}, QDir::Files);
    EXPECT_TRUE(files.isEmpty()) << files.join(",").toStdString();

    // A missing statistics export leaves out its table and the rated view.
    ASSERT_TRUE(QFile::remove(Stats));
    // Without the statistics export, the build leaves out DynInfoImport and AudioRatedView but
    // still makes the other views.
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    EXPECT_FALSE(Db.TableExists("DynInfoImport"));
    EXPECT_FALSE(Db.TableExists("AudioRatedView"));
    EXPECT_TRUE(Db.TableExists("AudioView"));
}

// A third file name passed to Build makes the Video table, with the same 12 indexes as Audio under
// names that carry "Video".
TEST_F(MediaDatabaseTest, VideoExportMakesTheVideoTable) {
    const QString video = Dir.filePath("video.csv");
    ASSERT_TRUE(
        mediafixture::WriteExport(video, {{"/v/a.mkv", "Vid", "Maker", "V", "Pop", 2000, 1}}, 0));
    ASSERT_TRUE(Db.Build(MdbFile, Csv, video));
    EXPECT_EQ(Value("select count(*) from Video"), "1");
    // Index names are per database in SQLite: the video table's carry its name.
    EXPECT_EQ(Value("select count(*) from sqlite_master where type='index' and tbl_name='Video'"),
              "12");
    EXPECT_EQ(Value("select count(*) from sqlite_master where name='VideoAlbumPathIndex'"), "1");
    EXPECT_EQ(Value("select count(*) from sqlite_master where type='index' and tbl_name='Audio'"),
              "12");
    TStringList names;
    QString error;
    Lookup.Clear();
    // The last argument 1 queries the Video table. With the lookup cleared, file names are still
    // returned.
    ASSERT_TRUE(Db.QueryFileNames("Title='Vid'", "", error, false, &names, nullptr, 1));
    EXPECT_EQ(names.ToStringList(), QStringList{"/v/a.mkv"});
}

// An open connection keeps the file from being replaced within the 100 ms timeout. The build
// fails, the old database stays connected with its 6 tracks, and no .tmp file is left behind.
TEST_F(MediaDatabaseTest, BuildFailureKeepsTheOldFile) {
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    // A worker's connection that stays open holds the old file in place.
    TmyAccessDB worker;
    worker.DataSource = MdbFile;
    ASSERT_TRUE(worker.Connect());
    Db.SetReplaceTimeout(100);
    EXPECT_FALSE(Db.Build(MdbFile, Csv));
    EXPECT_TRUE(Db.IsConnected());
    EXPECT_EQ(Value("select count(*) from Audio"), "6");
    EXPECT_TRUE(QDir(Dir.path()).entryList({"*.tmp"}, QDir::Files).isEmpty());
    worker.Close();
    // An empty target name makes the build fail.
    EXPECT_FALSE(Db.Build("", Csv));

    // A missing export gives empty tables and views (its link is logged).
    QStringList messages;
    const TlogSink sink = SetLogSink([&](const QString& m) { messages << m; });
    // A missing export still gives a successful build: the views exist but are empty, there is no
    // AudioImport, and exactly one log line names the file.
    ASSERT_TRUE(Db.Build(MdbFile, Dir.filePath("none.csv")));
    SetLogSink(sink);
    EXPECT_EQ(Value("select count(*) from AudioView"), "0");
    EXPECT_FALSE(Db.TableExists("AudioImport"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.join("").contains("none.csv"));
}

// A worker opens a new connection for each read while the main thread rewrites the runtime value
// 200 times. Every read has to see 2 rated tracks and exactly one runtime row.
TEST_F(MediaDatabaseTest, WorkerThreadQueriesWhileTheGuiThreadWrites) {
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    Db.SetRuntimeValue("Cover", "/covers/start.jpg");
    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0, failures = 0;
    std::thread worker([&] {
        while (!stop) {
            // A web request: its own connection, opened and closed.
            TmyAccessDB own;
            own.DataSource = MdbFile;
            if (!own.Connect() || own.QueryValue("select count(*) from AudioRatedView") != "2" ||
                own.QueryValue("select count(*) from RuntimeValues") != "1")
                ++failures;
            else
                ++reads;
        }
    });
    for (int i = 0; i < 200; ++i) Db.SetRuntimeValue("Cover", QString("/covers/%1.jpg").arg(i));
    while (reads < 5 && failures == 0) std::this_thread::yield();
    stop = true;
    worker.join();
    EXPECT_EQ(failures, 0);
    // The last of the 200 writes, index 199, is the value that remains.
    EXPECT_EQ(Value("select fValue from RuntimeValues"), "/covers/199.jpg");
}

// Music is exported first, then karaoke is added under the playlist name "Karaoke". The import
// table holds 3 + 1 tracks plus 51 dummy rows (55), and Build drops the dummy rows, leaving 4.
TEST(MediaDatabaseExport, BuildsFromTheLibrarysOwnExport) {
    QTemporaryDir dir;
    const QString csv = dir.filePath("jukebox.csv");
    TaudioTagList music, karaoke;
    const auto add = [](TaudioTagList& List, const char* File, const char* Artist,
                        const char* Title, const char* Album) {
        auto tag = std::make_shared<TaudioTag>();
        tag->SetFilename(File);
        tag->SetArtist(Artist);
        tag->SetTitle(Title);
        tag->SetAlbum(Album);
        tag->SetDate("1969");
        tag->SetGenreString("Rock");
        tag->SetDuration(215);
        tag->SetModDate(EncodeDate(2024, 3, 9));
        List.AddTag(tag);
    };
    add(music, "/m/Abbey/1.mp3", "The Beatles", "Come Together", "Abbey Road");
    add(music, "/m/Abbey/2.mp3", "The Beatles", "Something, \"quoted\"", "Abbey Road");
    add(music, "/m/Abbey/3.mp3", "X", "Other", "Abbey Road");
    add(karaoke, "/k/1.cdg", "Singer", "Sing Along", "");
    ASSERT_TRUE(music.ExportCSV(csv, false, false, true, ""));
    ASSERT_TRUE(karaoke.ExportCSV(csv, true, false, false, "Karaoke"));

    TjukeboxDB db;
    ASSERT_TRUE(db.Build(dir.filePath("jukebox.mdb"), csv));
    TmyAccessDB& d = *db.Database();
    EXPECT_EQ(d.QueryValue("select count(*) from AudioImport"), "55");  // 51 dummy rows
    EXPECT_EQ(d.QueryValue("select count(*) from Audio"), "4");
    EXPECT_EQ(d.QueryValue("select count(*) from AudioView"), "3");
    EXPECT_EQ(d.QueryValue("select Filename from KaraokeView"), "/k/1.cdg");
    // A duration of 215 is stored as 215000, the date "1969" as TagDate, and the mod date as
    // 2024-03-09. A title with a comma and quotes comes through the CSV intact.
    EXPECT_EQ(
        d.QueryValue(
            "select Duration || '|' || TagDate || '|' || ModDate || '|' || AlbumPath from Audio "
            "where Title='Something, \"quoted\"'"),
        "215000|1969|2024-03-09|/m/Abbey/Abbey Road");
    // Three tracks in one album folder by two artists make a single album, listed as
    // [Compilation].
    EXPECT_EQ(d.QueryValue("select Artist from Albums"), "[Compilation]");
    EXPECT_EQ(d.QueryValue("select RealArtist from MappedArtists where RealArtist like '%, The'"),
              "Beatles, The");
}

// Three workers keep reading the track count while the file is rebuilt three times. Each read has
// to give the old 6 or the new 7 and never fail.
TEST_F(MediaDatabaseTest, RebuildWhileWorkersComeAndGo) {
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0, failures = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w)
        workers.emplace_back([&] {
            while (!stop) {
                TmyAccessDB own;
                own.DataSource = MdbFile;
                const QString count =
                    own.Connect() ? own.QueryValue("select count(*) from Audio") : "";
                (count == "6" || count == "7") ? ++reads : ++failures;
            }
        });
    while (reads < 5 && failures == 0) std::this_thread::yield();
    Tracks.push_back({"/music/new.mp3", "New", "Newcomer", "Fresh", "Rock", 2020, 1});
    ASSERT_TRUE(mediafixture::WriteExport(Csv, Tracks));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Db.Build(MdbFile, Csv)) << i;
    const int before = reads;
    while (reads < before + 5 && failures == 0) std::this_thread::yield();
    stop = true;
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Value("select count(*) from Audio"), "7");
}

TEST_F(MediaDatabaseTest, ABuildReplacesAnOldAccessFile) {
    // Puts a file the database cannot open at the database's name: Open refuses it, and Build then
    // replaces it.
    ASSERT_TRUE(testsupport::WriteFileBytes(MdbFile, QByteArray("\0\1\0\0Standard Jet DB", 19).repeated(64)));
    EXPECT_FALSE(Db.Open(MdbFile));
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    EXPECT_EQ(Value("select count(*) from AudioView"), "4");
}

TEST_F(MediaDatabaseTest, QueriesAndTheBuildRunWithinTheirTimeBudgets) {
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    // An endless query of an operator or a rule is stopped and says why.
    const QString endless =
        "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c)";
    // With a 200 ms limit, the endless recursive count is stopped, and the error gives the limit
    // in seconds.
    Db.Database()->SetStatementTimeout(200);
    TStringList names;
    QString error;
    EXPECT_FALSE(Db.RunQuery("select " + endless, names, error, false));
    EXPECT_TRUE(error.contains("longer than 0.2 s")) << error.toStdString();
    error.clear();
    // The limit also applies inside a QueryFileNames condition. Afterwards the connection still
    // answers normal queries.
    EXPECT_FALSE(
        Db.QueryFileNames("Title <> " + endless, QString(), error, false, &names, nullptr));
    EXPECT_TRUE(error.contains("longer than 0.2 s")) << error.toStdString();
    EXPECT_EQ(Names("select Title from AudioView where Artist='X'"), QStringList{"Other"});

    // A build whose statement runs out of time keeps the old file.
    std::vector<Track> many = Tracks;
    // 5000 more tracks, with a build statement limit of 1 ms, make the build run out of time.
    for (int i = 0; i < 5000; ++i)
        many.push_back(
            Track(qPrintable(QString("/many/%1.mp3").arg(i)), "T", "A", "B", "Pop", 2000, i % 20));
    ASSERT_TRUE(mediafixture::WriteExport(Csv, many));
    QStringList messages;
    const TlogSink sink = SetLogSink([&](const QString& m) { messages << m; });
    Db.SetBuildStatementTimeout(1);
    // The build fails, logs "was not built", leaves no .tmp file and keeps the old 6-track
    // database connected.
    EXPECT_FALSE(Db.Build(MdbFile, Csv));
    SetLogSink(sink);
    EXPECT_TRUE(Db.IsConnected());
    EXPECT_EQ(Value("select count(*) from Audio"), "6");
    EXPECT_TRUE(messages.join("\n").contains("was not built")) << messages.join("\n").toStdString();
    EXPECT_TRUE(QDir(Dir.path()).entryList({"*.tmp"}, QDir::Files).isEmpty());
    Db.SetBuildStatementTimeout(60000);
    // With a 60 s limit, the same export builds 6 + 5000 = 5006 tracks.
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    EXPECT_EQ(Value("select count(*) from Audio"), "5006");
}

TEST_F(MediaDatabaseTest, JetConcatenationKeepsTracksWithEmptyFields) {
    // Tracks without an album: "&" takes the missing value as empty text, so
    // no track drops out of a query that joins fields.
    Tracks.push_back({"/music/Loose/z.mp3", "Loose", "Nobody", "", "", 0, 0});
    ASSERT_TRUE(mediafixture::WriteExport(Csv, Tracks));
    ASSERT_TRUE(Db.Build(MdbFile, Csv));
    // The new track's empty album is read as null.
    ASSERT_EQ(Value("select count(*) from AudioView where Album is null"), "1");
    // AudioView had 4 tracks, and with the album-less one there are 5. All five match, so the null
    // album does not drop the track.
    EXPECT_EQ(Value("select count(*) from AudioView where Artist & ' - ' & Album like '% - %'"),
              "5");
    // The null album and empty genre add nothing, leaving "Nobody - ".
    EXPECT_EQ(Names("select Artist & ' - ' & Album & GenreString from AudioView where "
                    "Title='Loose'"),
              QStringList{"Nobody - "});
}
