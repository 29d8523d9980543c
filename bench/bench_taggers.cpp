// Reading MP3 files through the MPEG tagger plug-in's record, the way the
// host's loader does during a library scan: 2,000 generated files, each with
// an ID3v2 tag (a dozen frames), real MPEG audio and an ID3v1 tag.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <vector>

#include <QFileInfo>
#include <memory>

#include "library/audio_tag.h"
#include "library/tagger_loader.h"
#include "library/tagger_record.h"
#include "bench/mp3_fixture_files.h"

namespace {


// Each timed iteration reads all 2,000 generated files.
constexpr int kFiles = 2000;

// Dir owns the generated files and removes them when destroyed; Record stays null when the plug-in
// cannot be opened or has no entry point.
struct Tlibrary {
    QTemporaryDir Dir;
    std::vector<QByteArray> Files;
    TaggerRecord* Record = nullptr;
};

Tlibrary& Library() {
    // The static is initialised once, on the first call, so the files are written and the plug-in
    // opened only once for both benchmarks.
    static Tlibrary lib = [] {
        Tlibrary l;
        l.Files = mp3fixture::WriteFiles(l.Dir.path(), kFiles);
        // RTLD_NOW resolves all of the plug-in's symbols at open time, so an unresolved symbol
        // fails here rather than later during a read; RTLD_LOCAL keeps its symbols out of the
        // global namespace.
        void* handle = dlopen(HM_TAG_MPEGTAGS, RTLD_NOW | RTLD_LOCAL);
        // On failure the library is returned with a null Record, which the benchmark turns into a
        // skip.
        if (!handle) return l;
        auto get = reinterpret_cast<TaggerGetTaggerProc>(dlsym(handle, TAGGER_ENTRY_POINT));
        l.Record = get ? get() : nullptr;
        if (l.Record) l.Record->Init(0, handle);
        return l;
    }();
    return lib;
}

// Microseconds per file read.
benchmark::Counter PerFile(int64_t files) {
    // The counter holds files / 1e6; kIsRate divides it by the elapsed seconds and kInvert flips
    // it, giving microseconds per file: 2,000 files in 0.01 s gives 0.2 files per microsecond,
    // shown as 5 microseconds.
    return benchmark::Counter(double(files) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Settings(TaggerRecord* r, const QString& dir, bool accurate) {
    const QString ini = dir + "/TAG_Settings.ini";
    // The settings file is rewritten before each benchmark run, with UseAccurateVBR taken from the
    // argument, and then handed to the record.
    fixtures::WriteFile(ini, QByteArray("[Mp3, Mp2 id3v1 and id3v2 Tag Reader]\nUseAccurateVBR=") +
                       (accurate ? "1" : "0") + "\nAccuracyLevel=32\n");
    r->LoadSettings(ini.toUtf8().constData());
}

void BM_ReadMp3Files(benchmark::State& state) {
    Tlibrary& lib = Library();
    if (!lib.Record) {
        state.SkipWithError("plug-in not loaded");
        return;
    }
    TaggerRecord* r = lib.Record;
    Settings(r, lib.Dir.path(), state.range(0) != 0);
    // The name and value buffers are allocated once and reused for every extra field of every
    // file.
    std::vector<char> name(TAGGER_EXTRA_FIELD_BUFFER_SIZE), value(TAGGER_EXTRA_FIELD_BUFFER_SIZE);
    int64_t read = 0;
    for (auto _ : state) {
        for (const QByteArray& file : lib.Files) {
            // A file the record cannot read is skipped and not counted, so the item count and the
            // per-file time cover only successful reads.
            if (!TaggerBoolValue(r->Read(file.constData()))) continue;
            ++read;
            // Everything the host copies into its tag.
            benchmark::DoNotOptimize(r->GetArtist(nullptr));
            benchmark::DoNotOptimize(r->GetTitle(nullptr));
            benchmark::DoNotOptimize(r->GetAlbum(nullptr));
            benchmark::DoNotOptimize(r->GetComment(nullptr));
            benchmark::DoNotOptimize(r->GetYear(nullptr));
            benchmark::DoNotOptimize(r->GetGenre(nullptr));
            benchmark::DoNotOptimize(r->GetTagType());
            // Every extra field is copied out, as the host does, so files with more frames cost
            // more.
            const int n = r->GetExtraFieldCount();
            for (int i = 0; i < n; ++i) {
                int32_t isText = 0;
                r->GetExtraField(i, name.data(), name.size(), value.data(), value.size(), &isText);
            }
        }
    }
    // read counts files over all iterations, which matches the total elapsed time the rate counter
    // divides by.
    state.SetItemsProcessed(read);
    state.counters["files"] = double(lib.Files.size());
    state.counters["us_per_file"] = PerFile(read);
}
BENCHMARK(BM_ReadMp3Files)->Arg(0)->Arg(1)->ArgNames({"accurate"})->Unit(benchmark::kMillisecond);

// The whole host road: the loader finds the plug-in by extension, reads the
// file and the tag copies every value out of the record.
void BM_ReadMp3FilesThroughLoader(benchmark::State& state) {
    Tlibrary& lib = Library();
    QTemporaryDir settings;
    TtaggerLoader loader;
    loader.SetSettingsFolder(settings.path());
    loader.SetSupportLevel(0xFFFFFFFFu);
    loader.SetMediaSupportLevel(0xFFFFFFFFu);
    // The loader is pointed at the folder that holds the MPEG plug-in, so it picks that plug-in up
    // by scanning the folder.
    loader.SetPluginFolder(QFileInfo(QString::fromUtf8(HM_TAG_MPEGTAGS)).absolutePath());
    // Without a loaded plug-in no file could be read, so the benchmark is skipped rather than
    // timing empty calls.
    if (loader.GetCount() == 0) {
        state.SkipWithError("no plug-in loaded");
        return;
    }
    int64_t read = 0;
    for (auto _ : state) {
        for (const QByteArray& file : lib.Files) {
            // The path is converted from UTF-8 inside the timed loop, because the loader and the
            // tag take QString names.
            const QString name = QString::fromUtf8(file);
            auto tag = std::make_shared<TaudioTag>();
            tag->SetFilename(name);
            // Only a record that tests true is copied into the tag and counted.
            if (TtaggerRecordRef record = loader.ReadTags(name, TtagReadReport::Log)) {
                tag->FillFromTaggerRecord(record);
                ++read;
            }
            benchmark::DoNotOptimize(tag.get());
        }
    }
    state.SetItemsProcessed(read);
    state.counters["files"] = double(lib.Files.size());
    state.counters["us_per_file"] = PerFile(read);
}
BENCHMARK(BM_ReadMp3FilesThroughLoader)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The QCoreApplication is created before any benchmark runs and stays alive for the whole run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
