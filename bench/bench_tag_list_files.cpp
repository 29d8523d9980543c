// Tag-list files at the size of a real library (100,000 tracks): saving the
// list to a file and loading it back. Counters: the file's size, the
// process's resident memory after the run and its peak.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "bench/bench_memory.h"
#include "foundation/runtime/random_source.h"
#include "library/audio_tag_list.h"
#include "library/tag_list_files.h"

namespace {

using bench::PeakResidentMB;
using bench::ResidentMB;

constexpr int kTracks = 100000;

// A library of tags with the values a tagger fills in.
void FillLibrary(TaudioTagList& list) {
    // A fixed seed makes every call build the same library, so the save, load and stream
    // benchmarks all handle identical data.
    SetRandomSeed(42);
    list.SetTitle("Library");
    list.BeginUpdate();
    for (int i = 0; i < kTracks; ++i) {
        auto tag = std::make_shared<TaudioTag>();
        const int artist = Random(2000), album = Random(8000);
        // For i = 5 the path ends in "5 Title 5.mp3"; the prefix is i % 20, so it runs from 0 to
        // 19, while TrackNo below is i % 20 + 1 and runs from 1 to 20.
        tag->SetRelativePath(QString("Artist %1/Album %2/%3 Title %4.mp3")
                                 .arg(artist)
                                 .arg(album)
                                 .arg(i % 20)
                                 .arg(i));
        tag->SetFilename("/srv/music/" + tag->RelativePath());
        tag->SetArtist(QString("Artist %1").arg(artist));
        tag->SetTitle(QString("Title %1").arg(Random(1000000)));
        tag->SetAlbum(QString("Album %1").arg(album));
        // One tag in ten carries a comment with a non-ASCII letter, so the non-ASCII text path is
        // part of each save and load.
        if (i % 10 == 0) tag->SetComment(QString::fromUtf8("Live in München"));
        tag->SetTrackNo(uint32_t(i % 20 + 1));
        tag->SetDate(QString::number(1960 + Random(60)));
        tag->SetGenreID(uint32_t(Random(126)));
        tag->SetGenreString("Rock");
        tag->SetBitRate(320);
        tag->SetDuration(uint32_t(120 + Random(300)));
        tag->SetSampleRate(44100);
        tag->SetChannels(2);
        tag->SetTagType("id3V2");
        tag->SetModDate(44000.0 + Random(2000) / 7.0);
        tag->SetMediaType(1);
        // Every tag gets two extra fields, one of them varying with the artist.
        tag->ExtraFields().Add(QString("TPE2=Artist %1").arg(artist));
        tag->ExtraFields().Add("TCOM=Composer");
        list.AddTag(tag);
    }
    list.EndUpdate();
}

void BM_SaveTagListFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("library.dat");
    TaudioTagList list;
    FillLibrary(list);
    for (auto _ : state) {
        // The same file is overwritten on every iteration; a failed save marks the run as an
        // error.
        if (!list.SaveToFile(file)) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
    // The file size is reported in MiB, for example 52,428,800 bytes gives 50.0.
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    // Both memory counters are read after the loop while the filled list is still alive.
    state.counters["rss_MB"] = ResidentMB();
    state.counters["peak_rss_MB"] = PeakResidentMB();
}
BENCHMARK(BM_SaveTagListFile)->Unit(benchmark::kMillisecond);

void BM_LoadTagListFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("library.dat");
    {
        // The list that writes the file lives only in this block, so its memory is freed before
        // the timed loads start.
        TaudioTagList list;
        FillLibrary(list);
        list.SaveToFile(file);
    }
    for (auto _ : state) {
        TaudioTagList list;
        // Checking the count against kTracks as well as the return value treats a load that stops
        // early as a failure.
        if (!list.LoadFromFile(file) || list.GetCount() != kTracks)
            state.SkipWithError("load failed");
        // Resident memory is sampled while the loaded list is still full; the value from the last
        // iteration is the one reported.
        state.counters["rss_MB"] = ResidentMB();
        state.PauseTiming();  // freeing the list is not part of the load
        list.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = PeakResidentMB();
}
BENCHMARK(BM_LoadTagListFile)->Unit(benchmark::kMillisecond);

// The same without the file: the stream alone.
void BM_WriteTagListStream(benchmark::State& state) {
    TaudioTagList list;
    FillLibrary(list);
    // The stream size is kept from the last iteration and reported once after the loop.
    qsizetype size = 0;
    for (auto _ : state) {
        // A new empty byte array each iteration means the buffer's growth is part of the timed
        // write.
        QByteArray bytes;
        TbinaryWriter writer(bytes);
        size = list.SaveToBinaryStream(writer);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
    state.counters["stream_MB"] = double(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriteTagListStream)->Unit(benchmark::kMillisecond);

void BM_ReadTagListStream(benchmark::State& state) {
    QByteArray bytes;
    {
        TaudioTagList list;
        FillLibrary(list);
        TbinaryWriter writer(bytes);
        list.SaveToBinaryStream(writer);
    }
    for (auto _ : state) {
        TaudioTagList list;
        // A new reader over the same bytes each iteration starts every load from the beginning of
        // the stream.
        TbinaryReader reader(bytes);
        if (!list.LoadFromBinaryStream(reader)) state.SkipWithError("load failed");
        state.PauseTiming();
        list.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_ReadTagListStream)->Unit(benchmark::kMillisecond);

}  // namespace
