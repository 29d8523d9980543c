// The jukebox engine at the size of a real library (100,000 tracks): the
// start-up load of a data folder with and without its index files, building
// the random-play pool, and the work done for every started track (history,
// statistics and their files).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/silent_reporter.h"
#include "bench/bench_memory.h"
#include "foundation/runtime/random_source.h"
#include "jukebox/jukebox_loader.h"
#include "jukebox/jukebox_reporter.h"
#include "jukebox/local_jukebox_list.h"
#include "library/audio_tag_list.h"
#include "library/dynamic_tag_info.h"

namespace {

using bench::ResidentMB;

constexpr int kTracks = 100000;

using bench::TsilentReporter;

TsilentReporter gReporter;

std::unique_ptr<TlocalJukeboxList> NewLibrary(const QString& Folder, bool Indexes) {
    auto l = std::make_unique<TlocalJukeboxList>();
    l->SetReporter(&gReporter);
    l->SetDataFolder(Folder);
    l->SetEnableIndexes(Indexes);
    return l;
}

std::unique_ptr<TlocalJukeboxList> LoadLibrary(const QString& Folder, bool Indexes) {
    auto l = NewLibrary(Folder, Indexes);
    TlocalJukeboxLoader loader;
    loader.SetJukeboxList(l.get());
    loader.LoadAll();
    return l;
}

// Two data folders holding the same library: one with its index files and
// one without; both with statistics for every track.
struct Tfixture {
    QTemporaryDir Dir;
    QString WithIndexes, WithoutIndexes;
    Tfixture() {
        SetRandomSeed(7);
        WithIndexes = Dir.filePath("indexed");
        WithoutIndexes = Dir.filePath("plain");
        QDir().mkpath(WithIndexes);
        QDir().mkpath(WithoutIndexes);
        auto l = NewLibrary(WithIndexes, true);
        l->SetAutoSaveGlobal(true);
        TaudioTagList& g = l->GlobalList();
        g.BeginUpdate();
        for (int i = 0; i < kTracks; ++i) {
            auto t = std::make_shared<TaudioTag>();
            t->SetFilename(QString("/music/Artist %1/Album %2/%3 - Title.mp3")
                               .arg(i % 2000)
                               .arg(i % 7)
                               .arg(i));
            t->SetArtist(QString("Artist %1").arg(i % 2000));
            t->SetAlbum(QString("Album %1-%2").arg(i % 2000).arg(i % 7));
            t->SetTitle(QString("Title %1").arg(i));
            t->SetDate(QString::number(1960 + i % 60));
            t->SetGenreString(QString("Genre %1").arg(i % 40));
            t->SetDuration(180 + i % 120);
            t->SetMediaType(1);
            g.AddTag(t);
        }
        g.EndUpdate();
        l->Statistics().BeginUpdate();
        for (const TaudioTagPtr& t : g.Items()) {
            l->Statistics().SetFileRating(t->Filename(), Random(7) - 1);
            if (Random(3) == 0) l->Statistics().FilePlayed(t->Filename());
        }
        l->Statistics().EndUpdate();
        l->SaveStatistics();
        for (const char* f : {"jukebox.dat", "dyninfo.dat", "dyninfo.csv"})
            QFile::copy(WithIndexes + "/" + f, WithoutIndexes + "/" + f);
    }
};

Tfixture& Fixture() {
    static Tfixture fixture;
    return fixture;
}

void Startup(benchmark::State& state, bool Indexes) {
    const QString folder = Indexes ? Fixture().WithIndexes : Fixture().WithoutIndexes;
    double rss = 0;
    for (auto _ : state) {
        auto l = LoadLibrary(folder, Indexes);
        benchmark::DoNotOptimize(l->GlobalList().Count());
        rss = ResidentMB();
        state.PauseTiming();
        l.reset();
        state.ResumeTiming();
    }
    state.counters["RSS_MB"] = rss;
}

void BM_StartupWithIndexes(benchmark::State& state) {
    Startup(state, true);
}
BENCHMARK(BM_StartupWithIndexes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartupWithoutIndexes(benchmark::State& state) {
    Startup(state, false);
}
BENCHMARK(BM_StartupWithoutIndexes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildRandomPlayPool(benchmark::State& state) {
    auto l = LoadLibrary(Fixture().WithIndexes, true);
    TlocalJukebox& j = *l->Jukebox();
    for (auto _ : state) {
        j.BuildRandomPlayPool();
        benchmark::DoNotOptimize(j.CustomGlobal().Count());
    }
}
BENCHMARK(BM_BuildRandomPlayPool)->Unit(benchmark::kMillisecond);

// One queued track started: removed from the queue, copied into the
// history (history.txt written), counted in the statistics, the up-next list
// refreshed. The statistics files are written by the background saver;
// with argument 1 the benchmark waits for that write too.
void BM_TrackStarted(benchmark::State& state) {
    const bool waitForSave = state.range(0) != 0;
    auto l = LoadLibrary(Fixture().WithIndexes, true);
    l->SetHistoryLimit(200);
    TlocalJukebox& j = *l->Jukebox();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        l->QueueAdd(l->GlobalList().GetTag(i++ % kTracks));
        l->FlushStatistics();
        const TaudioTagPtr next = j.GetNextTrack();
        const TaudioTagPtr started = next->Clone();
        state.ResumeTiming();
        j.TrackStarted(started);
        if (waitForSave) l->FlushStatistics();
    }
}
BENCHMARK(BM_TrackStarted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
