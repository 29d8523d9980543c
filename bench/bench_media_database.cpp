// The media database at the size of a real library: the whole build
// (reading the CSV export, the import, mapped artists, albums, views and
// indexes) at 10,000, 50,000 and 100,000 tracks (time per track), the build
// beside the SQLite shell's import of the same file with the same indexes
// (the ratio), and file-name queries on AudioView at 100,000 tracks.
// The shell comparison needs the sqlite3 program (bench/media_database.sh
// installs it).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "foundation/lists/string_list.h"
#include "jukebox/media_database.h"
#include "jukebox/tests/media_fixture.h"

extern char** environ;

namespace {

constexpr int kTracks = 100000;
const char* const kGenres[] = {"Rock",  "Pop",       "Jazz",   "Blues", "Soul",  "Funk",  "Metal",
                               "Folk",  "Country",   "Reggae", "Punk",  "Disco", "House", "Techno",
                               "Latin", "Classical", "Gospel", "Ska",   "Swing", "Grunge"};

// A folder with jukebox.csv (Tracks tracks, ten to an album, an artist for
// every four albums, a fifth of them "The ...", 2% karaoke) and dyninfo.csv
// (every other track rated).
struct Tfixture {
    QTemporaryDir Dir;
    QString Csv, Stats, Mdb;
    explicit Tfixture(int Tracks) {
        Csv = Dir.filePath("jukebox.csv");
        Stats = Dir.filePath("dyninfo.csv");
        Mdb = Dir.filePath("jukebox.mdb");
        std::vector<mediafixture::Track> tracks;
        std::vector<mediafixture::Stats> stats;
        tracks.reserve(size_t(Tracks));
        const int artists = std::max(1, Tracks / 40);
        for (int i = 0; i < Tracks; ++i) {
            const int album = i / 10, artist = album % artists;
            mediafixture::Track t;
            t.Artist =
                (artist % 5 == 0 ? QStringLiteral("The Artist %1") : QStringLiteral("Artist %1"))
                    .arg(artist);
            t.Album = QStringLiteral("Album %1").arg(album);
            t.Filename = QStringLiteral("/music/%1/%2/%3 Title %4.mp3")
                             .arg(t.Artist, t.Album)
                             .arg(i % 10)
                             .arg(i);
            t.Title = QStringLiteral("Title %1").arg(i);
            t.Genre = QLatin1String(kGenres[album % 20]);
            t.TagDate = 1950 + album % 70;
            t.TrackNo = i % 10 + 1;
            if (i % 50 == 0) t.Playlist = QStringLiteral("Karaoke");
            tracks.push_back(t);
            if (i % 2 == 0) stats.push_back({t.Filename, i % 6, i % 4});
        }
        mediafixture::WriteExport(Csv, tracks, 51);
        mediafixture::WriteStats(Stats, stats);
    }
};

Tfixture& Fixture(int Tracks = kTracks) {
    static std::map<int, std::unique_ptr<Tfixture>> fixtures;
    auto& f = fixtures[Tracks];
    if (!f) f = std::make_unique<Tfixture>(Tracks);
    return *f;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// range(0): tracks. Wall time per track in us_per_track.
void BM_BuildMediaDatabase(benchmark::State& state) {
    const int n = int(state.range(0));
    Tfixture& f = Fixture(n);
    TjukeboxDB db;
    db.SetStatsCsvFile(f.Stats);
    double wall = 0;
    for (auto _ : state) {
        const double start = WallSeconds();
        if (!db.Build(f.Mdb, f.Csv)) state.SkipWithError("build failed");
        wall += WallSeconds() - start;
    }
    state.counters["tracks"] =
        double(db.Database()->QueryValue("select count(*) from Audio").toInt());
    state.counters["us_per_track"] = wall / double(state.iterations()) / n * 1e6;
}
BENCHMARK(BM_BuildMediaDatabase)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(kTracks)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The shell's script: the same table (the build's column types and
// collations), the file's rows (header skipped), the export's dummy rows
// deleted, the same twelve indexes, under the same pragmas as the build.
QByteArray ShellScript(const QString& Csv) {
    QByteArray s =
        "pragma journal_mode=off;\npragma synchronous=off;\n"
        "create table Audio (Filename text collate nocase, PathPart text collate nocase, "
        "FilePart text collate nocase, ExtPart text collate nocase, AlbumPath text collate "
        "nocase, Title text collate nocase, Artist text collate nocase, Album text collate "
        "nocase, Comment text collate nocase, TagDate integer, GenreID integer, GenreString text "
        "collate nocase, TrackNo integer, BitRate integer, Duration integer, SampleRate integer, "
        "Channels integer, ChannelMode text collate nocase, MediaType integer, TagType text "
        "collate nocase, TrackIndex integer, ModDate text, ExtraFields text collate nocase, "
        "PlaylistName text collate nocase);\n";
    s += ".import --csv --skip 1 '" + QFile::encodeName(Csv) + "' Audio\n";
    s += "delete from Audio where Artist='[Dummy]';\n";
    for (const char* index :
         {"AlbumPathIndex on Audio (AlbumPath)", "TitleIndex on Audio (Title)",
          "ArtistIndex on Audio (Artist)", "AlbumIndex on Audio (Album)",
          "AlbumAlbumPathIndex on Audio (Album, AlbumPath)",
          "AlbumAlbumPathArtistIndex on Audio (Album, AlbumPath, Artist)",
          "GenreStringIndex on Audio (GenreString)", "FilenameIndex on Audio (Filename)",
          "ModDateIndex on Audio (ModDate)", "PathAndFileIndex on Audio (PathPart, FilePart)",
          "TagDateIndex on Audio (TagDate)", "AlbumTrackIndex on Audio (AlbumPath, TrackNo)"})
        s += QByteArray("create index ") + index + ";\n";
    return s;
}

// Runs "sqlite3 -batch Database < Script"; the child's CPU seconds, or -1.
double RunShell(const QString& Shell, const QString& Database, const QString& Script) {
    QFile::remove(Database);
    const QByteArray shell = QFile::encodeName(Shell), db = QFile::encodeName(Database),
                     script = QFile::encodeName(Script);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, script.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char batch[] = "-batch";
    char* argv[] = {const_cast<char*>(shell.constData()), batch, const_cast<char*>(db.constData()),
                    nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, shell.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Our build and the shell's, in turns, on the same 100,000-row file. The
// ratios are ours over the shell's: ratio in wall time, cpu_ratio in CPU
// time (steadier on a busy machine).
void BM_BuildVsSqliteShell(benchmark::State& state) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("no sqlite3 program (bench/media_database.sh installs it)");
        return;
    }
    Tfixture& f = Fixture();
    const QString script = f.Dir.filePath("shell.sql"), shellDb = f.Dir.filePath("shell.db");
    {
        QFile out(script);
        if (!out.open(QIODevice::WriteOnly) || out.write(ShellScript(f.Csv)) < 0) {
            state.SkipWithError("cannot write the shell script");
            return;
        }
    }
    TjukeboxDB db;
    db.SetStatsCsvFile(f.Stats);
    double oursWall = 0, oursCpu = 0, shellWall = 0, shellCpu = 0;
    for (auto _ : state) {
        double wall = WallSeconds(), cpu = CpuSeconds();
        if (!db.Build(f.Mdb, f.Csv)) state.SkipWithError("build failed");
        oursWall += WallSeconds() - wall;
        oursCpu += CpuSeconds() - cpu;
        wall = WallSeconds();
        const double child = RunShell(shell, shellDb, script);
        if (child < 0) state.SkipWithError("the sqlite3 shell failed");
        shellWall += WallSeconds() - wall;
        shellCpu += child;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursWall / n * 1e3;
    state.counters["shell_ms"] = shellWall / n * 1e3;
    state.counters["ours_cpu_ms"] = oursCpu / n * 1e3;
    state.counters["shell_cpu_ms"] = shellCpu / n * 1e3;
    state.counters["ratio"] = shellWall > 0 ? oursWall / shellWall : 0;
    state.counters["cpu_ratio"] = shellCpu > 0 ? oursCpu / shellCpu : 0;
    state.counters["shell_rows"] = 0;
    TmyAccessDB check;
    check.DataSource = shellDb;
    if (check.Connect())
        state.counters["shell_rows"] = check.QueryValue("select count(*) from Audio").toDouble();
}
BENCHMARK(BM_BuildVsSqliteShell)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A built database with a file lookup of every track name (no tracks).
struct Tbuilt {
    TjukeboxDB Db;
    TStringList Lookup;
    Tbuilt() {
        Tfixture& f = Fixture();
        Db.SetStatsCsvFile(f.Stats);
        Db.SetFileLookup(&Lookup);
        Db.Build(f.Mdb, f.Csv);
    }
};

Tbuilt& Built() {
    static Tbuilt built;
    return built;
}

// QueryFileNames on AudioView with Condition, names out.
void RunQuery(benchmark::State& state, const QString& Condition, const QString& OrderBy,
              const QString& ViewFilter) {
    Tbuilt& b = Built();
    b.Db.SetViewFilter(ViewFilter);
    TStringList names;
    QString error;
    for (auto _ : state) {
        if (!b.Db.QueryFileNames(Condition, OrderBy, error, false, &names, nullptr))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["rows"] = names.Count();
    b.Db.SetViewFilter(QString());
}

void BM_AudioViewByArtist(benchmark::State& state) {
    RunQuery(state, "Artist='The Artist 1230'", "Album, TrackNo", QString());
}
BENCHMARK(BM_AudioViewByArtist)->Unit(benchmark::kMillisecond);

void BM_AudioViewGenreAndYears(benchmark::State& state) {
    RunQuery(state, "GenreString='rock' and TagDate between 1970 and 1979", "Title", QString());
}
BENCHMARK(BM_AudioViewGenreAndYears)->Unit(benchmark::kMillisecond);

void BM_AudioViewUnderViewFilter(benchmark::State& state) {
    RunQuery(state, "Title like 'Title 12%'", QString(), "GenreString in ('Rock','Pop','Jazz')");
}
BENCHMARK(BM_AudioViewUnderViewFilter)->Unit(benchmark::kMillisecond);

void BM_AudioViewFromRatedView(benchmark::State& state) {
    RunQuery(state, "from AudioRatedView where Rating>=4 and TimesPlayed>1", QString(), QString());
}
BENCHMARK(BM_AudioViewFromRatedView)->Unit(benchmark::kMillisecond);

}  // namespace
