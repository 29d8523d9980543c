// Folder scans of 10,000, 50,000 and 100,000 media files (folders of 20)
// through the program's tagger loader: cold (no folder caches: every file is
// read and every cache written), warm (every cache up to date: no file is
// read), without caches, and warm with the library's tags as the lookup (a
// library rescan). Once with the test plug-in (small text files: the scan's
// own cost; "reads" counts its reads per scan) and once with the MPEG
// plug-in over small generated MP3 files. us_per_file is the wall time per
// file. The media trees are made once per run (100,000 files each).
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/time.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <ctime>

#include "foundation/lists/string_list.h"

#include "library/audio_tag_list.h"
#include "library/tagger_loader.h"
#include "plugins/taggers/tests/tagger_fixtures.h"

namespace {

using namespace fixtures;

// Ten parts of 10,000 files; a scan of N files scans the first N / 10,000.
constexpr int kParts = 10;
constexpr int kFoldersPerPart = 500;
constexpr int kFilesPerFolder = 20;
constexpr int kFilesPerPart = kFoldersPerPart * kFilesPerFolder;

enum Tkind { kFake = 0, kMpeg = 1 };

struct Tmedia {
    QTemporaryDir Dir;
    QString Plugins, Settings, Root;
};

QString PartFolder(const Tmedia& M, int Part) {
    return QString("%1/part%2").arg(M.Root).arg(Part);
}

QString MediaFolder(const Tmedia& M, int Part, int F) {
    return QString("%1/Artist %2/Album %2").arg(PartFolder(M, Part)).arg(F, 3, 10, QChar('0'));
}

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
    const QByteArray audio = MpegFrames(2);  // a few hundred bytes a file
    for (int p = 0; p < kParts; ++p) {
        for (int f = 0; f < kFoldersPerPart; ++f) {
            const QString folder = MediaFolder(m, p, f);
            QDir().mkpath(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const QString name = QString("%1/%2 Title %3.")
                                         .arg(folder)
                                         .arg(i % 14 + 1, 2, 10, QChar('0'))
                                         .arg(i);
                if (Kind == kFake)
                    WriteBytes(name + "fake", FakeFile(f, i));
                else
                    WriteBytes(name + "mp3", Mp3File(f, i, audio));
            }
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
void RemoveCaches(const Tmedia& M, int Parts) {
    const time_t dayAgo = time(nullptr) - 86400;
    const timeval times[2] = {{dayAgo, 0}, {dayAgo, 0}};
    for (int p = 0; p < Parts; ++p) {
        for (int f = 0; f < kFoldersPerPart; ++f) {
            const QString folder = MediaFolder(M, p, f);
            QFile::remove(folder + "/zentrova.zbf");
            ::utimes(QFile::encodeName(folder).constData(), times);
        }
    }
}

QStringList Roots(const Tmedia& M, int Parts) {
    QStringList roots;
    for (int p = 0; p < Parts; ++p) roots << PartFolder(M, p);
    return roots;
}

enum Tmode { kCold = 0, kWarm = 1, kNoCaches = 2, kWarmLookup = 3 };

// range(0): kind; range(1): mode; range(2): files.
void BM_ScanFolders(benchmark::State& state) {
    const Tkind kind = Tkind(state.range(0));
    const Tmode mode = Tmode(state.range(1));
    const int parts = int(state.range(2)) / kFilesPerPart;
    Tmedia& m = Media(kind);
    UseLoader(m);
    if (TaggerLoader().GetCount() == 0) {
        state.SkipWithError("no plug-in loaded");
        return;
    }
    const QStringList roots = Roots(m, parts);
    // One scan first warms the file system and the heap; the caches are then
    // made again for the warm modes. The lookup mode scans with the tags of
    // a library that holds every file.
    TaudioTagList library;
    TStringList lookup;
    RemoveCaches(m, parts);
    library.SetSaveDataFiles(mode == kWarm || mode == kWarmLookup);
    library.ScanFolders(roots, false, false, nullptr);
    if (mode == kWarmLookup) {
        for (const TaudioTagPtr& t : library.Items()) lookup.AddObject(t->Filename(), t.get());
        lookup.SetSorted(true);
    } else {
        library.Clear();
    }
    int tags = 0;
    double wall = 0;
    const int readsBefore = FakeReads(m);
    for (auto _ : state) {
        if (mode == kCold) {
            state.PauseTiming();
            RemoveCaches(m, parts);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        TaudioTagList list;
        list.SetSaveDataFiles(mode != kNoCaches);
        list.ScanFolders(roots, false, false, mode == kWarmLookup ? &lookup : nullptr);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        tags = mode == kWarmLookup ? lookup.Count() : list.Count();
    }
    const double n = double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * tags);
    state.counters["tags"] = tags;
    state.counters["us_per_file"] = tags > 0 ? wall / n / tags * 1e6 : 0;
    if (kind == kFake) state.counters["reads"] = double(FakeReads(m) - readsBefore) / n;
    FreeTaggerLoader();
}
BENCHMARK(BM_ScanFolders)
    ->ArgsProduct({{kFake, kMpeg},
                   {kCold, kWarm, kNoCaches, kWarmLookup},
                   {kFilesPerPart, 5 * kFilesPerPart, kParts * kFilesPerPart}})
    ->ArgNames({"mpeg", "mode", "files"})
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
