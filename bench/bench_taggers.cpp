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
#include "plugins/taggers/tests/tagger_fixtures.h"

namespace {

using namespace fixtures;

constexpr int kFiles = 2000;

struct Tlibrary {
    QTemporaryDir Dir;
    std::vector<QByteArray> Files;
    TaggerRecord* Record = nullptr;
};

QByteArray Audio(const QString& dir) {
    // One second of real MPEG audio; synthetic frames when GStreamer is missing.
    QByteArray mp3 = HaveGStreamerMp3() ? MakeMp3(dir, 44100 / 1024, 44100, 2, 128) : QByteArray();
    return mp3.isEmpty() ? MpegFrames(38) : mp3;
}

Tlibrary& Library() {
    static Tlibrary lib = [] {
        Tlibrary l;
        const QByteArray audio = Audio(l.Dir.path());
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray n = QByteArray::number(i);
            const QByteArray frames =
                Frame23("TIT2", Latin1("Title " + n)) + Frame23("TPE1", Latin1("Artist " + QByteArray::number(i % 97))) +
                Frame23("TALB", Latin1("Album " + QByteArray::number(i % 211))) +
                Frame23("TRCK", Latin1(QByteArray::number(i % 14 + 1) + "/14")) + Frame23("TYER", Latin1("1999")) +
                Frame23("TCON", Latin1("(17)")) + Frame23("COMM", Comment("", "A comment")) +
                Frame23("TCOM", Utf16(QString::fromUtf8("Cömposer"))) + Frame23("TENC", Latin1("LAME")) +
                Frame23("TXXX", Latin1("replaygain_track_gain") + '\0' + "-6.54 dB") +
                Frame23("APIC", Latin1("image/jpeg") + '\0' + char(3) + '\0' + QByteArray(2000, 'P'));
            const QString path = l.Dir.filePath(QStringLiteral("track%1.mp3").arg(i, 5, 10, QChar('0')));
            WriteFile(path, Id3v2Tag(3, frames, 1024) + audio +
                                Id3v1Tag("Title", "Artist", "Album", "1999", "", i % 14 + 1, 17));
            l.Files.push_back(path.toUtf8());
        }
        void* handle = dlopen(HM_TAG_MPEGTAGS, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return l;
        auto get = reinterpret_cast<TaggerGetTaggerProc>(dlsym(handle, TAGGER_ENTRY_POINT));
        l.Record = get ? get() : nullptr;
        if (l.Record) l.Record->Init(0, handle);
        return l;
    }();
    return lib;
}

void Settings(TaggerRecord* r, const QString& dir, bool accurate) {
    const QString ini = dir + "/TAG_Settings.ini";
    WriteFile(ini, QByteArray("[Mp3, Mp2 id3v1 and id3v2 Tag Reader]\nUseAccurateVBR=") +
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
    std::vector<char> name(TAGGER_EXTRA_FIELD_BUFFER_SIZE), value(TAGGER_EXTRA_FIELD_BUFFER_SIZE);
    int64_t read = 0;
    for (auto _ : state) {
        for (const QByteArray& file : lib.Files) {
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
            const int n = r->GetExtraFieldCount();
            for (int i = 0; i < n; ++i) {
                int32_t isText = 0;
                r->GetExtraField(i, name.data(), name.size(), value.data(), value.size(), &isText);
            }
        }
    }
    state.SetItemsProcessed(read);
    state.counters["files"] = double(lib.Files.size());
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
    loader.SetPluginFolder(QFileInfo(QString::fromUtf8(HM_TAG_MPEGTAGS)).absolutePath());
    if (loader.GetCount() == 0) {
        state.SkipWithError("no plug-in loaded");
        return;
    }
    int64_t read = 0;
    for (auto _ : state) {
        for (const QByteArray& file : lib.Files) {
            const QString name = QString::fromUtf8(file);
            auto tag = std::make_shared<TaudioTag>();
            tag->SetFilename(name);
            if (TtaggerRecordRef record = loader.ReadTags(name, TtagReadReport::Log)) {
                tag->FillFromTaggerRecord(record);
                ++read;
            }
            benchmark::DoNotOptimize(tag.get());
        }
    }
    state.SetItemsProcessed(read);
    state.counters["files"] = double(lib.Files.size());
}
BENCHMARK(BM_ReadMp3FilesThroughLoader)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
