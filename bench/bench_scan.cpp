// Folder scans of 5,000 media files (50 folders of 100) through the
// program's tagger loader: cold (no folder caches: every file is read and
// every cache written), warm (every cache up to date: no file is read) and
// without caches. Once with the test plug-in (small text files: the scan's
// own cost) and once with the MPEG plug-in over small generated MP3 files.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/time.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>

#include "library/audio_tag_list.h"
#include "library/tagger_loader.h"
#include "plugins/taggers/tests/tagger_fixtures.h"

namespace {

using namespace fixtures;

constexpr int kFolders = 50;
constexpr int kFilesPerFolder = 100;

enum Tkind { kFake = 0, kMpeg = 1 };

struct Tmedia {
    QTemporaryDir Dir;
    QString Plugins, Settings, Root;
};

void WriteBytes(const QString& FileName, const QByteArray& Bytes) {
    QFile f(FileName);
    if (f.open(QIODevice::WriteOnly)) f.write(Bytes);
}

QByteArray FakeFile(int Folder, int I) {
    return QString("Artist=Artist %1\nTitle=Title %2\nAlbum=Album %1\nTrackNo=%3\nDuration=200\n")
        .arg(Folder)
        .arg(I)
        .arg(I % 14 + 1)
        .toUtf8();
}

QByteArray Mp3File(int Folder, int I, const QByteArray& Audio) {
    const QByteArray n = QByteArray::number(I), f = QByteArray::number(Folder);
    const QByteArray frames =
        Frame23("TIT2", Latin1("Title " + n)) + Frame23("TPE1", Latin1("Artist " + f)) +
        Frame23("TALB", Latin1("Album " + f)) +
        Frame23("TRCK", Latin1(QByteArray::number(I % 14 + 1))) + Frame23("TYER", Latin1("1999"));
    return Id3v2Tag(3, frames, 256) + Audio;
}

// The media tree and a plug-in folder for one kind, made once.
Tmedia& Media(Tkind Kind) {
    static Tmedia media[2];
    static bool made[2] = {false, false};
    Tmedia& m = media[Kind];
    if (made[Kind]) return m;
    made[Kind] = true;
    m.Plugins = m.Dir.filePath("plugins");
    m.Settings = m.Dir.filePath("settings");
    m.Root = m.Dir.filePath("media");
    QDir().mkpath(m.Plugins);
    QDir().mkpath(m.Settings);
    if (Kind == kFake)
        QFile::copy(QString(HM_FAKE_PLUGIN_DIR) + "/TAG_fake.so", m.Plugins + "/TAG_fake.so");
    else
        QFile::copy(QString(HM_TAG_MPEGTAGS), m.Plugins + "/tag_mpegtags.so");
    const QByteArray audio = MpegFrames(38);  // about a second
    for (int f = 0; f < kFolders; ++f) {
        const QString folder =
            QString("%1/Artist %2/Album %2").arg(m.Root).arg(f, 2, 10, QChar('0'));
        QDir().mkpath(folder);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const QString name =
                QString("%1/%2 Title %3.").arg(folder).arg(i % 14 + 1, 2, 10, QChar('0')).arg(i);
            if (Kind == kFake)
                WriteBytes(name + "fake", FakeFile(f, i));
            else
                WriteBytes(name + "mp3", Mp3File(f, i, audio));
        }
    }
    return m;
}

void UseLoader(const Tmedia& M) {
    TtaggerLoader& loader = TaggerLoader();
    loader.SetSettingsFolder(M.Settings);
    loader.SetSupportLevel(0xFFFFFFFFu);
    loader.SetMediaSupportLevel(0xFFFFFFFFu);
    loader.SetPluginFolder(M.Plugins);
}

// Reads made by the test plug-in so far (0 for the MPEG plug-in).
int FakeReads(const Tmedia& M) {
    void* handle =
        dlopen(QFile::encodeName(M.Plugins + "/TAG_fake.so").constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return 0;
    int reads = 0, a = 0, b = 0, c = 0;
    if (auto counters =
            reinterpret_cast<void (*)(int*, int*, int*, int*)>(dlsym(handle, "FakeTaggerCounters")))
        counters(&reads, &a, &b, &c);
    dlclose(handle);
    return reads;
}

// Removes the caches and dates the folders back a day, as folders look
// that nobody touched lately (the loader lists a folder again for every file
// while the folder has changed within the last seconds).
void RemoveCaches(const Tmedia& M) {
    const time_t dayAgo = time(nullptr) - 86400;
    for (int f = 0; f < kFolders; ++f) {
        const QString folder =
            QString("%1/Artist %2/Album %2").arg(M.Root).arg(f, 2, 10, QChar('0'));
        QFile::remove(folder + "/zentrova.zbf");
        const timeval times[2] = {{dayAgo, 0}, {dayAgo, 0}};
        ::utimes(QFile::encodeName(folder).constData(), times);
    }
}

int ScanOnce(const Tmedia& M, bool Caches) {
    TaudioTagList list;
    list.SetSaveDataFiles(Caches);
    list.ScanFolders({M.Root}, false, false, nullptr);
    return list.Count();
}

// range(0): kind; range(1): 0 cold, 1 warm, 2 without caches.
void BM_ScanFolders(benchmark::State& state) {
    const Tkind kind = Tkind(state.range(0));
    const int mode = int(state.range(1));
    Tmedia& m = Media(kind);
    UseLoader(m);
    if (TaggerLoader().GetCount() == 0) {
        state.SkipWithError("no plug-in loaded");
        return;
    }
    // One scan first: it warms the file system and the heap, and leaves the
    // caches up to date for the warm runs.
    ScanOnce(m, mode == 1);
    RemoveCaches(m);
    if (mode == 1) ScanOnce(m, true);
    int tags = 0;
    const int readsBefore = FakeReads(m);
    for (auto _ : state) {
        if (mode == 0) {
            state.PauseTiming();
            RemoveCaches(m);
            state.ResumeTiming();
        }
        tags = ScanOnce(m, mode != 2);
    }
    const double reads = double(FakeReads(m) - readsBefore) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * tags);
    state.counters["tags"] = tags;
    if (kind == kFake) state.counters["reads"] = reads;
    FreeTaggerLoader();
}
BENCHMARK(BM_ScanFolders)
    ->ArgsProduct({{kFake, kMpeg}, {0, 1, 2}})
    ->ArgNames({"mpeg", "mode"})
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
