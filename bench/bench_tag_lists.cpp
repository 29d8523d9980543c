// Tag lists at the size of a real library (100,000 tracks): adding to a
// sorted list one tag at a time and inside one update, sorting by artist and
// title, and reading files through a tagger plug-in.
#include <benchmark/benchmark.h>

#include <sys/time.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/runtime/random_source.h"
#include "library/audio_tag_list.h"
#include "library/tagger_loader.h"

namespace {

constexpr int kTracks = 100000;

// Tags with artists from a pool of 2,000 and random titles, in random order.
std::vector<TaudioTagPtr> MakeTags() {
    SetRandomSeed(42);
    std::vector<TaudioTagPtr> tags;
    tags.reserve(kTracks);
    for (int i = 0; i < kTracks; ++i) {
        auto tag = std::make_shared<TaudioTag>();
        tag->SetArtist(QString("Artist %1").arg(Random(2000)));
        tag->SetTitle(QString("Title %1").arg(Random(1000000)));
        tag->SetFilename(QString("/music/%1.mp3").arg(i));
        tags.push_back(std::move(tag));
    }
    return tags;
}

void BM_AddToSortedListOneByOne(benchmark::State& state) {
    const std::vector<TaudioTagPtr> tags = MakeTags();
    for (auto _ : state) {
        TaudioTagList list;
        list.SetSortType(tstArtist);
        list.SetSorted(true);
        for (const TaudioTagPtr& t : tags) list.AddTag(t);
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_AddToSortedListOneByOne)->Unit(benchmark::kMillisecond);

void BM_AddToSortedListInOneUpdate(benchmark::State& state) {
    const std::vector<TaudioTagPtr> tags = MakeTags();
    for (auto _ : state) {
        TaudioTagList list;
        list.SetSortType(tstArtist);
        list.SetSorted(true);
        list.BeginUpdate();
        for (const TaudioTagPtr& t : tags) list.AddTag(t);
        list.EndUpdate();
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_AddToSortedListInOneUpdate)->Unit(benchmark::kMillisecond);

void BM_SortByArtistThenTitle(benchmark::State& state) {
    const std::vector<TaudioTagPtr> tags = MakeTags();
    TaudioTagList list;
    for (auto _ : state) {
        state.PauseTiming();
        list.Clear();
        list.BeginUpdate();
        for (const TaudioTagPtr& t : tags) list.AddTag(t);
        list.EndUpdate();
        state.ResumeTiming();
        list.SortBy(tstArtist);
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_SortByArtistThenTitle)->Unit(benchmark::kMillisecond);

// The test plug-ins ("Alpha" reads mp3) and one file for them, in a media
// folder last changed an hour ago, as the folders of a library are.
struct TplugInSetup {
    QTemporaryDir Dir;
    TtaggerLoader Loader;
    QString File;
    bool Ok = false;

    TplugInSetup() {
        if (!QDir(Dir.path()).mkdir("media")) return;
        File = Dir.filePath("media/song.mp3");
        QFile f(File);
        const QByteArray text =
            "Artist=Alpha feat. Beta\nTitle=Song\nAlbum=LP\nYear=2001\nGenre=Rock\nTrackNo=4\n"
            "BitRate=192\nDuration=215\nSampleRate=48000\nChannels=2\nUSLT=la la la\nTXXX=x\n";
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return;
        f.close();
        struct timeval past[2];
        gettimeofday(&past[0], nullptr);
        past[0].tv_sec -= 3600;
        past[1] = past[0];
        if (utimes(QFile::encodeName(Dir.filePath("media")).constData(), past) != 0) return;
        Loader.SetSettingsFolder(Dir.path());
        Loader.SetSupportLevel(1);
        Loader.SetMediaSupportLevel(1);
        Loader.SetPluginFolder(HM_FAKE_PLUGIN_DIR);
        Ok = Loader.FindRecord(File) ? true : false;
    }
};

void BM_ReadTags(benchmark::State& state) {
    TplugInSetup setup;
    if (!setup.Ok) {
        state.SkipWithError("no test plug-in for mp3");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kTracks; ++i) {
            TtaggerRecordRef record = setup.Loader.ReadTags(setup.File, TtagReadReport::Log);
            benchmark::DoNotOptimize(record.Record());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_ReadTags)->Unit(benchmark::kMillisecond);

// The same, each read copied into a new tag as a folder scan does.
void BM_ReadTagsIntoTags(benchmark::State& state) {
    TplugInSetup setup;
    if (!setup.Ok) {
        state.SkipWithError("no test plug-in for mp3");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < kTracks; ++i) {
            auto tag = std::make_shared<TaudioTag>();
            tag->SetFilename(setup.File);
            tag->FillFromTaggerRecord(setup.Loader.ReadTags(setup.File, TtagReadReport::Log));
            benchmark::DoNotOptimize(tag.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_ReadTagsIntoTags)->Unit(benchmark::kMillisecond);

}  // namespace
