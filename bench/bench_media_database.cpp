// The media database at the size of a real library (100,000 tracks): the
// whole build (reading the CSV export, the import, mapped artists, albums,
// views and indexes) and file-name queries on AudioView.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <vector>

#include "foundation/lists/string_list.h"
#include "jukebox/media_database.h"
#include "jukebox/tests/media_fixture.h"

namespace {

constexpr int kTracks = 100000;
const char* const kGenres[] = {"Rock",  "Pop",       "Jazz",   "Blues", "Soul",  "Funk",  "Metal",
                               "Folk",  "Country",   "Reggae", "Punk",  "Disco", "House", "Techno",
                               "Latin", "Classical", "Gospel", "Ska",   "Swing", "Grunge"};

// A folder with jukebox.csv (100,000 tracks in 10,000 albums by 2,500
// artists, a fifth of them "The ...", 2% karaoke) and dyninfo.csv (every
// other track rated).
struct Tfixture {
    QTemporaryDir Dir;
    QString Csv, Stats, Mdb;
    Tfixture() {
        Csv = Dir.filePath("jukebox.csv");
        Stats = Dir.filePath("dyninfo.csv");
        Mdb = Dir.filePath("jukebox.mdb");
        std::vector<mediafixture::Track> tracks;
        std::vector<mediafixture::Stats> stats;
        tracks.reserve(kTracks);
        for (int i = 0; i < kTracks; ++i) {
            const int album = i / 10, artist = album % 2500;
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

Tfixture& Fixture() {
    static Tfixture fixture;
    return fixture;
}

void BM_BuildMediaDatabase(benchmark::State& state) {
    Tfixture& f = Fixture();
    TjukeboxDB db;
    db.SetStatsCsvFile(f.Stats);
    for (auto _ : state) {
        if (!db.Build(f.Mdb, f.Csv)) state.SkipWithError("build failed");
    }
    state.counters["tracks"] =
        double(db.Database()->QueryValue("select count(*) from Audio").toInt());
}
BENCHMARK(BM_BuildMediaDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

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
