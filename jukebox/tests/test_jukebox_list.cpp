/*
 * Covers the library list: groupings and the file index built from the global list, index files on
 * disk and when they are rebuilt, karaoke and settings loading, disabled statistics, filter
 * conditions, filtered libraries, and the media database with its random-play rules.
 * MakeDataFolder fills a fixture's library with four tracks by two artists and auto-saves it.
 * LoadFolder reads that folder back into a fresh library through the loader. MTime and SetMTime
 * read and back-date file times, so a test can tell whether a file was rewritten.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/formats/ini_files.h"
#include "foundation/lists/string_list.h"
#include "foundation/lists/string_objects.h"
#include "jukebox/db_rules.h"
#include "jukebox/jukebox_loader.h"
#include "jukebox/media_database.h"
#include "jukebox/tests/jukebox_fixture.h"
#include "library/audio_tag.h"
#include "library/dynamic_tag_info.h"
#include "library/tagger_lists_groupings.h"
#include "testsupport/test_support.h"

namespace {

// The five index files written when indexes are on, checked together for presence or absence.
const char* const kIndexes[] = {"albums.idx", "artists.idx", "titles.idx", "genres.idx",
                                "years.idx"};

// Every song is titled with its file's base name, has genre Rock, and takes the given artist,
// album and year.
TaudioTagPtr Song(const QString& File, const QString& Artist, const QString& Album,
                  const QString& Year) {
    TaudioTagPtr t = MakeTrack(File, QFileInfo(File).baseName(), Artist);
    t->SetAlbum(Album);
    t->SetDate(Year);
    t->SetGenreString("Rock");
    return t;
}

// A data folder with a saved library of four tracks by two artists.
void MakeDataFolder(JukeboxFixture& F, bool Indexes) {
    F.Library->SetEnableIndexes(Indexes);
    // Auto-save is on, so filling the list leaves jukebox.dat in the fixture folder, as the first
    // test checks.
    F.Library->SetAutoSaveGlobal(true);
    TaudioTagList& g = F.Library->GlobalList();
    g.BeginUpdate();
    g.AddTag(Song("/m/a1.mp3", "Abba", "Gold", "1975"));
    g.AddTag(Song("/m/a2.mp3", "Abba", "Gold", "1976"));
    g.AddTag(Song("/m/b1.mp3", "Blur", "Parklife", "1994"));
    // This name differs from /m/b1.mp3 only in case, so the file index must tell the two apart.
    g.AddTag(Song("/m/B1.mp3", "Blur", "Parklife", "1994"));
    g.EndUpdate();
}

std::unique_ptr<TlocalJukeboxList> LoadFolder(const QString& Folder, bool Indexes,
                                              TrecordingReporter& Reporter) {
    auto l = std::make_unique<TlocalJukeboxList>();
    l->SetReporter(&Reporter);
    l->SetDataFolder(Folder);
    l->SetEnableIndexes(Indexes);
    TlocalJukeboxLoader loader;
    loader.SetJukeboxList(l.get());
    loader.LoadAll();
    return l;
}

qint64 MTime(const QString& File) {
    return QFileInfo(File).lastModified().toMSecsSinceEpoch();
}

// The file must be opened read-write to set its time. A failing ASSERT here marks the test failed
// but only returns from this helper.
void SetMTime(const QString& File, const QDateTime& Time) {
    QFile f(File);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(Time, QFileDevice::FileModificationTime));
}

}  // namespace

// Two artists give at least two artist entries, two albums, and three years: 1975, 1976 and 1994.
// b1 was added third, so its master index is 2. A failed lookup sets the out tag to null. With
// indexes off, only jukebox.dat is written.
TEST(JukeboxList, GroupingsAndFileIndexFromTheGlobalList) {
    JukeboxFixture f;
    MakeDataFolder(f, false);
    TcustomJukeboxList& l = *f.Library;
    EXPECT_GE(l.ArtistList().GetCount(), 2);
    EXPECT_EQ(l.AlbumList().GetCount(), 2);
    EXPECT_EQ(l.YearList().GetCount(), 3);
    // Names that differ only in case are two files.
    EXPECT_EQ(l.AudioFileList().Count(), 4);
    TaudioTagPtr t;
    ASSERT_TRUE(l.FindTrackByFilename("/m/B1.mp3", t));
    EXPECT_EQ(t->Filename(), "/m/B1.mp3");
    ASSERT_TRUE(l.FindTrackByFilename("/m/b1.mp3", t));
    EXPECT_EQ(t->Filename(), "/m/b1.mp3");
    EXPECT_EQ(t->MasterIndex(), 2);
    EXPECT_FALSE(l.FindTrackByFilename("/m/none.mp3", t));
    EXPECT_EQ(t, nullptr);
    EXPECT_TRUE(QFileInfo::exists(f.Path("jukebox.dat")));
    for (const char* idx : kIndexes) EXPECT_FALSE(QFileInfo::exists(f.Path(idx))) << idx;
}

// A file in both lists is found as its audio tag, media type 1, not the video tag set to 2. A file
// only in the video list is found as that very video tag.
TEST(JukeboxList, FindTrackByFilenameTakesVideoOnlyWithoutAudio) {
    JukeboxFixture f;
    f.Library->SetVideoSupport(true);
    f.FillLibrary({"/m/same.mpg"});
    TaudioTagPtr v = MakeTrack("/m/same.mpg");
    v->SetMediaType(2);
    TaudioTagPtr w = MakeTrack("/m/only.mpg");
    f.Library->VideoList().BeginUpdate();
    f.Library->VideoList().AddTag(v);
    f.Library->VideoList().AddTag(w);
    f.Library->VideoList().EndUpdate();
    TaudioTagPtr t;
    ASSERT_TRUE(f.Library->FindTrackByFilename("/m/same.mpg", t));
    EXPECT_EQ(t->MediaType(), 1u);
    ASSERT_TRUE(f.Library->FindTrackByFilename("/m/only.mpg", t));
    EXPECT_EQ(t, w);
}

TEST(JukeboxList, StartUpWithIndexFilesAndRebuildWhenOneIsMissing) {
    JukeboxFixture f;
    MakeDataFolder(f, true);
    for (const char* idx : kIndexes) ASSERT_TRUE(QFileInfo::exists(f.Path(idx))) << idx;
    const int artists = f.Library->ArtistList().GetCount();
    SetMTime(f.Path("albums.idx"), QDateTime::currentDateTime().addDays(-2));
    const qint64 kept = MTime(f.Path("albums.idx"));

    TrecordingReporter r;
    auto loaded = LoadFolder(f.Dir.path(), true, r);
    // Read from the index files, not written again.
    EXPECT_EQ(MTime(f.Path("albums.idx")), kept);
    EXPECT_EQ(loaded->GlobalList().Count(), 4);
    EXPECT_EQ(loaded->ArtistList().GetCount(), artists);
    EXPECT_EQ(loaded->AlbumList().GetCount(), 2);
    EXPECT_EQ(loaded->AudioFileList().Count(), 4);
    EXPECT_EQ(loaded->Jukebox()->CustomGlobal().Count(), 4);
    loaded.reset();

    ASSERT_TRUE(QFile::remove(f.Path("genres.idx")));
    SetMTime(f.Path("albums.idx"), QDateTime::currentDateTime().addDays(-1));
    const qint64 old = MTime(f.Path("albums.idx"));
    loaded = LoadFolder(f.Dir.path(), true, r);
    EXPECT_EQ(loaded->ArtistList().GetCount(), artists);
    EXPECT_EQ(loaded->GenreList().GetCount(), 1);
    for (const char* idx : kIndexes) EXPECT_TRUE(QFileInfo::exists(f.Path(idx))) << idx;
    EXPECT_NE(MTime(f.Path("albums.idx")), old);
    EXPECT_TRUE(r.Reports.isEmpty()) << r.Reports.join("\n").toStdString();
}

// Loading karaoke.dat with auto-save on does not write it back, as its unchanged time shows, yet
// fills the karaoke file index and artist grouping. A later add does save. The added .cdg track
// gets media type 16 while the loaded one keeps 2.
TEST(JukeboxList, KaraokeLoadDoesNotSaveButLaterChangeMakesVideosKaraokeVideos) {
    JukeboxFixture f;
    TaudioTagList src;
    TaudioTagPtr k = MakeTrack("/k/song.mpg");
    k->SetMediaType(2);
    src.AddTag(k);
    ASSERT_TRUE(src.SaveToFile(f.Path("karaoke.dat")));
    SetMTime(f.Path("karaoke.dat"), QDateTime::currentDateTime().addDays(-1));
    const qint64 before = MTime(f.Path("karaoke.dat"));
    f.Library->SetAutoSaveKaraokeList(true);
    f.Library->LoadKaraokeList();
    ASSERT_EQ(f.Library->KaraokeList().Count(), 1);
    EXPECT_EQ(f.Library->KaraokeList().GetTag(0)->MediaType(), 2u);
    EXPECT_EQ(MTime(f.Path("karaoke.dat")), before);
    EXPECT_EQ(f.Library->FileIndex(mkKaraoke)->Count(), 1);
    EXPECT_GE(f.Library->KaraokeArtistList().GetCount(), 1);

    f.Library->KaraokeList().AddTag(MakeTrack("/k/other.cdg"));
    EXPECT_EQ(f.Library->KaraokeList().GetTag(1)->MediaType(), 16u);
    TaudioTagList back;
    ASSERT_TRUE(back.LoadFromFile(f.Path("karaoke.dat")));
    EXPECT_EQ(back.Count(), 2);
}

// Import lists and audio folders are saved and read back. The CSV separator is global, so it is
// set to ';' first to see an empty value reset it to ',', and is put back to ',' at the end.
TEST(JukeboxList, SettingsRoundTripWithImportListsAndCSVChar) {
    JukeboxFixture f;
    f.Library->KaraokeImportList().Add("/imp/k.m3u");
    f.Library->MusicVideoImportList().Add("/imp/v.m3u");
    f.Library->AudioFolders().Add("/music");
    TMemIniFile ini;
    f.Library->SaveSettings(ini, "Library");
    ini.WriteString("Library", "CSVChar", "");

    JukeboxFixture g;
    SetCSVDelimiter(';');
    g.Library->LoadSettings(ini, "Library");
    EXPECT_EQ(g.Library->KaraokeImportList().ToStringList(), QStringList{"/imp/k.m3u"});
    EXPECT_EQ(g.Library->MusicVideoImportList().ToStringList(), QStringList{"/imp/v.m3u"});
    EXPECT_EQ(g.Library->AudioFolders().ToStringList(), QStringList{"/music"});
    // An empty separator stands for ",".
    EXPECT_EQ(CSVDelimiter(), QChar(','));
    ini.WriteString("Library", "CSVChar", ";");
    g.Library->LoadSettings(ini, "Library");
    EXPECT_EQ(CSVDelimiter(), QChar(';'));
    SetCSVDelimiter(',');

    // With video support the folder-as-genre switch is the video list's.
    JukeboxFixture v;
    v.Library->SetVideoSupport(true);
    TMemIniFile videoIni;
    // Loading false from this key turns off the video list's album-from-parent-folder switch, and
    // saving writes the switch back under the same key.
    videoIni.WriteBool("Library", "VideoListFolderAsGenre", false);
    v.Library->LoadSettings(videoIni, "Library");
    EXPECT_FALSE(v.Library->VideoList().AlbumFromParentFolder());
    v.Library->VideoList().SetAlbumFromParentFolder(true);
    v.Library->SaveSettings(videoIni, "Library");
    EXPECT_TRUE(videoIni.ReadBool("Library", "VideoListFolderAsGenre", false));
}

// With statistics off, loading succeeds without reading anything or making a csv, and saving
// succeeds without touching the bytes already in dyninfo.dat.
TEST(JukeboxList, StatisticsDisabledReadsAndWritesNothing) {
    JukeboxFixture f;
    ASSERT_TRUE(testsupport::WriteFileBytes(f.Path("dyninfo.dat"), "/m/a.mp3|x\r\n"));
    f.Library->SetStatisticsEnabled(false);
    EXPECT_TRUE(f.Library->LoadStatistics());
    EXPECT_EQ(f.Library->Statistics().Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(f.Path("dyninfo.csv")));
    EXPECT_TRUE(f.Library->SaveStatistics());
    EXPECT_EQ(testsupport::ReadFileBytes(f.Path("dyninfo.dat")), QByteArray("/m/a.mp3|x\r\n"));
}

// Each Filters key becomes a condition. Comma-separated values are joined with or, a % makes a
// like test, double quotes keep a comma inside one value, and a single quote is doubled.
TEST(JukeboxList, FilterConditions) {
    struct Case {
        const char* Key;
        const char* Value;
        const char* Condition;
    };
    const Case cases[] = {
        {"Artist", "Abba,Blur", "Artist='Abba' or Artist='Blur'"},
        {"Title", "Love%", "Title like 'Love%'"},
        {"Album", "\"Rock, Paper\"", "Album='Rock, Paper'"},
        {"Filename", "O'Neil", "Filename='O''Neil'"},
    };
    for (const Case& c : cases) {
        TMemIniFile ini;
        ini.WriteString("Filters", c.Key, c.Value);
        EXPECT_EQ(TcustomJukeboxList::BuildFilterCondition(ini), c.Condition) << c.Key;
    }
    TMemIniFile both;
    both.WriteString("Filters", "Filename", "/x");
    both.WriteString("Filters", "Artist", "A");
    // Two keys are joined with or, and Artist comes first although Filename was written first.
    EXPECT_EQ(TcustomJukeboxList::BuildFilterCondition(both), "Artist='A' or Filename='/x'");
}

// Setting a filter name builds that filter's folder. Its jukebox.dat holds the library minus the
// files in the folder's playlist. excludedlist.txt lists only the excluded files that were in the
// library, so the path that is not in it is left out.
TEST(JukeboxList, FilteredLibraryLeavesOutFilesOfItsPlaylists) {
    JukeboxFixture f;
    const QString media = f.Path("media");
    QDir().mkpath(media);
    QStringList files;
    for (const char* n : {"a.mp3", "b.mp3", "c.mp3"}) {
        files << media + "/" + n;
        ASSERT_TRUE(testsupport::WriteFileBytes(files.back(), "x"));
    }
    f.Library->SetAutoSaveGlobal(true);
    f.FillLibrary(files);
    const QString root = f.Path("filters");
    QDir().mkpath(root + "/kids");
    ASSERT_TRUE(testsupport::WriteFileBytes(root + "/kids/out.m3u",
                                            (files[1] + "\r\n/no/such.mp3\r\n").toUtf8()));
    f.Library->SetFilterRoot(root);
    f.Library->SetDBFilterName("kids");
    EXPECT_EQ(f.Library->GetFilterFolder(), root + "/kids/");
    TaudioTagList filtered;
    ASSERT_TRUE(filtered.LoadFromFile(root + "/kids/jukebox.dat"));
    EXPECT_EQ(JukeboxFixture::Files(filtered), QStringList({files[0], files[2]}));
    EXPECT_EQ(testsupport::ReadFileBytes(root + "/kids/excludedlist.txt"),
              (files[1] + "\r\n").toUtf8());
    TStringList names;
    f.Library->GetFilterNames(names);
    EXPECT_EQ(names.ToStringList(), QStringList{"kids"});

    // The filtered library, loaded and saved, goes back to its filter
    // folder; the whole library stays as it was.
    f.Library->LoadLists();
    EXPECT_EQ(JukeboxFixture::Files(f.Library->GlobalList()), QStringList({files[0], files[2]}));
    ASSERT_TRUE(f.Library->SaveGlobalList());
    TaudioTagList whole;
    ASSERT_TRUE(whole.LoadFromFile(f.Path("jukebox.dat")));
    EXPECT_EQ(JukeboxFixture::Files(whole), files);

    // A damaged library is not copied as an empty one.
    JukeboxFixture g;
    ASSERT_TRUE(testsupport::WriteFileBytes(g.Path("jukebox.dat"), "ZATL\x01"));
    QDir().mkpath(g.Path("filters/kids"));
    g.Library->SetFilterRoot(g.Path("filters"));
    g.Library->SetDBFilterName("kids");
    EXPECT_FALSE(QFileInfo::exists(g.Path("filters/kids/jukebox.dat")));
}

// Loading with the database on creates jukebox.mdb and jukebox.csv. With jukebox.dat an hour old
// and the database a minute old, a load leaves the database's time alone. Once jukebox.dat is ten
// seconds old and so newer, the next load rewrites the database.
TEST(JukeboxList, DatabaseRebuiltOnlyWhenTheLibraryIsNewer) {
    JukeboxFixture f;
    MakeDataFolder(f, false);
    auto load = [&] {
        auto l = std::make_unique<TlocalJukeboxList>();
        l->SetReporter(&f.Reporter);
        l->SetDataFolder(f.Dir.path());
        l->SetUseDatabase(true);
        TlocalJukeboxLoader loader;
        loader.SetJukeboxList(l.get());
        loader.LoadAll();
        return l;
    };
    auto l = load();
    const QString mdb = f.Path("jukebox.mdb");
    ASSERT_TRUE(QFileInfo::exists(mdb));
    EXPECT_TRUE(QFileInfo::exists(f.Path("jukebox.csv")));
    l.reset();
    const QDateTime now = QDateTime::currentDateTime();
    SetMTime(f.Path("jukebox.dat"), now.addSecs(-3600));
    SetMTime(mdb, now.addSecs(-60));
    const qint64 opened = MTime(mdb);
    l = load();
    EXPECT_EQ(MTime(mdb), opened);
    l.reset();
    SetMTime(f.Path("jukebox.dat"), now.addSecs(-10));
    l = load();
    EXPECT_NE(MTime(mdb), opened);
}

// A rule on Artist narrows the pool from four tracks to the two Abba ones. A rule naming a column
// that does not exist gives exactly one report, starting with the query-error text.
TEST(JukeboxList, DatabaseRulesFillThePoolAndReportQueryErrors) {
    JukeboxFixture f;
    f.Library->SetUseDatabase(true);
    MakeDataFolder(f, false);
    TlocalJukebox& j = f.Jukebox();
    ASSERT_EQ(j.CustomGlobal().Count(), 4);
    j.DBRules().Add("Artist='Abba'");
    j.SetUseDBQueryRule(true);
    f.Library->ApplyRandomPlayQuery();
    EXPECT_EQ(j.CustomGlobal().Count(), 2);
    EXPECT_TRUE(f.Reporter.Reports.isEmpty());

    j.DBRules().Clear();
    j.DBRules().Add("NoSuchColumn=1");
    f.Library->ApplyRandomPlayQuery();
    ASSERT_EQ(f.Reporter.Reports.size(), 1);
    EXPECT_TRUE(f.Reporter.Reports[0].startsWith(
        "Query Error: There is an error in your Random Play Query:\r\n\r\n"));
}

// With a 200 ms statement timeout, the endless recursive count is stopped and reported once as a
// query error that names 0.2 s. The next rule still fills the pool and adds no report.
TEST(JukeboxList, AnEndlessDatabaseRuleIsStoppedAndReportedAsAQueryError) {
    JukeboxFixture f;
    f.Library->SetUseDatabase(true);
    MakeDataFolder(f, false);
    TlocalJukebox& j = f.Jukebox();
    ASSERT_EQ(j.CustomGlobal().Count(), 4);
    f.Library->Database().Database()->SetStatementTimeout(200);
    j.DBRules().Add(
        "0 < (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM "
        "c)");
    j.SetUseDBQueryRule(true);
    f.Library->ApplyRandomPlayQuery();
    ASSERT_EQ(f.Reporter.Reports.size(), 1);
    EXPECT_TRUE(f.Reporter.Reports[0].startsWith(
        "Query Error: There is an error in your Random Play Query:\r\n\r\n"));
    EXPECT_TRUE(f.Reporter.Reports[0].contains("longer than 0.2 s and was stopped"))
        << f.Reporter.Reports[0].toStdString();
    // The database answers the next rule.
    j.DBRules().Clear();
    j.DBRules().Add("Artist='Abba'");
    f.Library->ApplyRandomPlayQuery();
    EXPECT_EQ(j.CustomGlobal().Count(), 2);
    EXPECT_EQ(f.Reporter.Reports.size(), 1);
}
