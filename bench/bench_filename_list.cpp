// File-name list scans and log writes at the scale of a real jukebox.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/services/app_log.h"
#include "foundation/formats/filename_list.h"

namespace {

// 100 folders of 1,000 files each: 800 pictures, 200 others.
const QTemporaryDir& PictureTree() {
    // The directory and the made flag are function statics, so the 100,000 files are written once
    // per process and every later call returns the same tree straight away.
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        for (int f = 0; f < 100; ++f) {
            const QString folder = dir.path() + QStringLiteral("/album%1").arg(f, 3, 10, QChar('0'));
            QDir().mkpath(folder);
            for (int i = 0; i < 1000; ++i) {
                // Every fifth file is a text file; of the rest, odd numbers get "jpg" and even
                // numbers "PNG", e.g. p0.txt, p1.jpg, p2.PNG, p5.txt.
                const char* ext = i % 5 == 0 ? "txt" : (i % 2 ? "jpg" : "PNG");
                QFile file(folder + QStringLiteral("/p%1.%2").arg(i).arg(QLatin1String(ext)));
                // Opening for writing creates the empty file; the QFile closes it on leaving
                // scope.
                file.open(QIODevice::WriteOnly);
            }
        }
        made = true;
    }
    return dir;
}

void BM_ScanHundredThousandFiles(benchmark::State& state) {
    const QString root = PictureTree().path();
    TStringList masks(QStringList{"*.jpg", "*.png", "*.jpeg"});
    TfilenameList list;
    for (auto _ : state) {
        list.Scan(root, true, false, &masks);
        benchmark::DoNotOptimize(list.Count());
    }
    // Set after the loop, so it reports the count from the last scan.
    state.counters["files"] = list.Count();
}
BENCHMARK(BM_ScanHundredThousandFiles)->Unit(benchmark::kMillisecond);

void BM_LogLines(benchmark::State& state) {
    QTemporaryDir dir;
    TmyLogFile log(dir.filePath("bench.log"));
    for (auto _ : state) log.WriteLine(QStringLiteral("Track 12345 started playing"), true, false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLines);

}  // namespace
