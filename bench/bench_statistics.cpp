// Play statistics at the size of a real library (100,000 tracks): loading
// dyninfo.dat, recording one play with the CSV mirror and saving the file
// again, linking the records to the library's tags, and building the
// rating-weighted random order.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/runtime/random_source.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag_list.h"
#include "library/dynamic_tag_info.h"
#include "library/rating_weights.h"

namespace {

constexpr int kTracks = 100000;

QString TrackName(int i) {
    return QString("/music/Artist %1/Album %2/%3 - Title.mp3").arg(i % 2000).arg(i % 7).arg(i);
}

// A temporary folder with a statistics file of kTracks lines in list order.
struct Tfixture {
    QTemporaryDir Dir;
    QString File;
    Tfixture() {
        SetRandomSeed(42);
        TdynamicTagInfoList stats;
        for (int i = 0; i < kTracks; ++i) {
            const QString name = TrackName(i);
            stats.SetFileRating(name, Random(7) - 1);
            for (int k = Random(4); k > 0; --k) stats.FilePlayed(name);
            if (Random(2)) stats.FileQueued(name);
        }
        File = Dir.filePath("dyninfo.dat");
        stats.SaveToFile(File);
    }
};

Tfixture& Fixture() {
    static Tfixture fixture;
    return fixture;
}

void BM_LoadStatistics(benchmark::State& state) {
    const QString file = Fixture().File;
    for (auto _ : state) {
        TdynamicTagInfoList stats;
        stats.LoadFromFile(file);
        benchmark::DoNotOptimize(stats.Count());
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_LoadStatistics)->Unit(benchmark::kMillisecond);

// One play as the jukebox records it: the record changes and the CSV mirror
// is written at once.
void BM_RecordPlayWithCSVMirror(benchmark::State& state) {
    TdynamicTagInfoList stats;
    stats.LoadFromFile(Fixture().File);
    stats.SetExportFileName(Fixture().Dir.filePath("dyninfo.csv"));
    int i = 0;
    for (auto _ : state) stats.FilePlayed(TrackName(i++ % kTracks));
}
BENCHMARK(BM_RecordPlayWithCSVMirror)->Unit(benchmark::kMillisecond);

void BM_SaveStatistics(benchmark::State& state) {
    TdynamicTagInfoList stats;
    stats.LoadFromFile(Fixture().File);
    const QString out = Fixture().Dir.filePath("saved.dat");
    for (auto _ : state) stats.SaveToFile(out);
}
BENCHMARK(BM_SaveStatistics)->Unit(benchmark::kMillisecond);

// The whole latency of a play: record it (with the CSV mirror), then save
// dyninfo.dat.
void BM_RecordPlayAndSave(benchmark::State& state) {
    TdynamicTagInfoList stats;
    stats.LoadFromFile(Fixture().File);
    stats.SetExportFileName(Fixture().Dir.filePath("dyninfo.csv"));
    const QString out = Fixture().Dir.filePath("saved.dat");
    int i = 0;
    for (auto _ : state) {
        stats.FilePlayed(TrackName(i++ % kTracks));
        stats.SaveToFile(out);
    }
}
BENCHMARK(BM_RecordPlayAndSave)->Unit(benchmark::kMillisecond);

// The library's tags, its sorted file index, and the statistics loaded.
struct Tlibrary {
    std::vector<TaudioTagPtr> Tags;
    TStringList Index;
    TdynamicTagInfoList Stats;
    Tlibrary() {
        Index.SetSorted(true);
        Index.SetCapacity(kTracks);
        Stats.LoadFromFile(Fixture().File);
        for (int i = 0; i < kTracks; ++i) {
            auto tag = std::make_shared<TaudioTag>();
            tag->SetFilename(TrackName(i));
            Tags.push_back(tag);
        }
        Index.BeginUpdate();
        for (const TaudioTagPtr& tag : Tags) Index.AddObject(tag->Filename(), tag.get());
        Index.EndUpdate();
    }
    ~Tlibrary() { Stats.SetTagLookup(nullptr); }
};

void BM_LinkRecordsToTags(benchmark::State& state) {
    Tlibrary library;
    for (auto _ : state) library.Stats.SetTagLookup(&library.Index);
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_LinkRecordsToTags)->Unit(benchmark::kMillisecond);

void BM_RatingWeightedOrder(benchmark::State& state) {
    Tlibrary library;
    library.Stats.SetTagLookup(&library.Index);
    TratingWeightsList weights;
    const TratingWeights& preset = *weights.GetPreset(int(state.range(0)));
    int64_t placed = 0;
    for (auto _ : state) {
        TaudioTagList target;
        library.Stats.RatingWeightedOrder(target, preset, library.Index);
        placed = target.Count();
    }
    state.counters["tracks placed"] = double(placed);
    state.SetItemsProcessed(state.iterations() * kTracks);
}
// Preset 3: 4 and 5 stars only; preset 228: every rated class.
BENCHMARK(BM_RatingWeightedOrder)->Arg(3)->Arg(228)->Unit(benchmark::kMillisecond);

}  // namespace
