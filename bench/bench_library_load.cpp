// The start-up load of a library of 10,000, 50,000 and 100,000 tracks with
// statistics for every track: with its index files, without them (the
// groupings rebuilt), and the library's destruction. Counters: resident
// memory after the load (RSS_MB), heap in use by the library (Heap_MB) and
// microseconds per track (us_per_track), which should not grow with the
// size.
//
// The data folders are written by a child process, so that the memory of
// making them is not counted.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <map>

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

constexpr int kSizes[] = {10000, 50000, 100000};

using bench::TsilentReporter;

TsilentReporter gReporter;

double HeapMB() {
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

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

// A library of Tracks tracks: an artist for every 50 tracks with 7 albums
// each, 40 genres, 60 years; the tracks of an artist spread over the list.
void WriteLibrary(const QString& Folder, int Tracks) {
    SetRandomSeed(7);
    const int artists = std::max(Tracks / 50, 1);
    auto l = NewLibrary(Folder, true);
    l->SetAutoSaveGlobal(true);
    TaudioTagList& g = l->GlobalList();
    g.BeginUpdate();
    for (int i = 0; i < Tracks; ++i) {
        auto t = std::make_shared<TaudioTag>();
        const int artist = i % artists;
        t->SetFilename(
            QString("/music/Artist %1/Album %2/%3 - Title.mp3").arg(artist).arg(i % 7).arg(i));
        t->SetArtist(QString("Artist %1").arg(artist));
        t->SetAlbum(QString("Album %1-%2").arg(artist).arg(i % 7));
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
}

struct Tfolders {
    QString WithIndexes, WithoutIndexes;
};

// Per size, two data folders of the same library: with and without its
// index files.
class Tfixture {
public:
    Tfixture() {
        for (int n : kSizes) {
            Tfolders f{FDir.filePath(QString("indexed%1").arg(n)),
                       FDir.filePath(QString("plain%1").arg(n))};
            QDir().mkpath(f.WithIndexes);
            QDir().mkpath(f.WithoutIndexes);
            FFolders[n] = f;
        }
        const pid_t child = fork();
        if (child == 0) {
            for (const auto& [n, f] : FFolders) {
                WriteLibrary(f.WithIndexes, n);
                for (const char* file : {"jukebox.dat", "dyninfo.dat", "dyninfo.csv"})
                    QFile::copy(f.WithIndexes + "/" + file, f.WithoutIndexes + "/" + file);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    const Tfolders& Folders(int n) const { return FFolders.at(n); }

private:
    QTemporaryDir FDir;
    std::map<int, Tfolders> FFolders;
};

const Tfolders& Folders(int n) {
    static Tfixture fixture;
    return fixture.Folders(n);
}

void Load(benchmark::State& state, bool Indexes) {
    const int n = int(state.range(0));
    const QString folder = Indexes ? Folders(n).WithIndexes : Folders(n).WithoutIndexes;
    double rss = 0, heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const double heapBefore = HeapMB();
        state.ResumeTiming();
        auto l = LoadLibrary(folder, Indexes);
        benchmark::DoNotOptimize(l->GlobalList().Count());
        state.PauseTiming();
        if (l->GlobalList().Count() != n) state.SkipWithError("library not loaded");
        rss = ResidentMB();
        heap = HeapMB() - heapBefore;
        l.reset();
        state.ResumeTiming();
    }
    state.counters["RSS_MB"] = rss;
    state.counters["Heap_MB"] = heap;
    state.counters["us_per_track"] =
        benchmark::Counter(double(n) * double(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LoadWithIndexes(benchmark::State& state) {
    Load(state, true);
}
BENCHMARK(BM_LoadWithIndexes)
    ->Arg(10000)->Arg(50000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LoadWithoutIndexes(benchmark::State& state) {
    Load(state, false);
}
BENCHMARK(BM_LoadWithoutIndexes)
    ->Arg(10000)->Arg(50000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Destroy(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto l = LoadLibrary(Folders(n).WithIndexes, true);
        state.ResumeTiming();
        l.reset();
    }
    state.counters["us_per_track"] =
        benchmark::Counter(double(n) * double(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Destroy)
    ->Arg(10000)->Arg(50000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
