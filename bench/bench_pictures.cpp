// Cover pictures: decoding and fitting 100 cover JPEGs of 1500 x 1500 into
// the cells of a cover grid, the same through the background loader, and the
// memory held with the bitmap cache full.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <vector>

#include "bench/bench_memory.h"
#include "skin/image_getter.h"
#include "skin/jb_image_cache.h"

namespace {

constexpr int kCovers = 100;
constexpr int kSide = 1500;
constexpr int kCell = 200;

// 100 different 1500 x 1500 JPEGs (gradients with a number-like stripe).
const std::vector<QByteArray>& Covers() {
    static const std::vector<QByteArray> covers = [] {
        std::vector<QByteArray> out;
        for (int i = 0; i < kCovers; ++i) {
            QImage image(kSide, kSide, QImage::Format_RGB32);
            QPainter p(&image);
            QLinearGradient g(0, 0, kSide, kSide);
            g.setColorAt(0, QColor::fromHsv(i * 3 % 360, 200, 230));
            g.setColorAt(1, QColor::fromHsv((i * 3 + 120) % 360, 180, 60));
            p.fillRect(image.rect(), g);
            p.fillRect(QRect(i * 13 % kSide, 0, 40, kSide), Qt::white);
            p.end();
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG", 90);
            out.push_back(data);
        }
        return out;
    }();
    return covers;
}

void BM_DecodeAndFit100Covers(benchmark::State& state) {
    const auto& covers = Covers();
    const QRect cell(0, 0, kCell, kCell);
    for (auto _ : state) {
        for (const QByteArray& data : covers) {
            QImage picture = DecodeImageData(data, cell.size(), true);
            benchmark::DoNotOptimize(FitToSquare(picture, cell, true).constBits());
        }
    }
    state.counters["covers/s"] =
        benchmark::Counter(double(kCovers), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeAndFit100Covers)->Unit(benchmark::kMillisecond);

// Full-size decode then smooth scaling: what the loader would cost without
// scaling inside the JPEG decoder.
void BM_DecodeFullThenFit100Covers(benchmark::State& state) {
    const auto& covers = Covers();
    const QRect cell(0, 0, kCell, kCell);
    for (auto _ : state) {
        for (const QByteArray& data : covers) {
            QImage picture = DecodeImageData(data);
            benchmark::DoNotOptimize(FitToSquare(picture, cell, true).constBits());
        }
    }
}
BENCHMARK(BM_DecodeFullThenFit100Covers)->Unit(benchmark::kMillisecond);

// 100 cover files loaded one after another by one getter, as a grid page
// of image regions does (each load waits for the previous one).
void BM_ImageGetter100Files(benchmark::State& state) {
    QTemporaryDir dir;
    const auto& covers = Covers();
    QStringList files;
    for (int i = 0; i < kCovers; ++i) {
        QFile f(dir.filePath(QString("cover%1.jpg").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write(covers[size_t(i)]);
        files << f.fileName();
    }
    TimageGetter getter;
    getter.SetTargetRect(QRect(0, 0, kCell, kCell));
    bool done = false;
    getter.OnDone = [&](TimageGetter*) { done = true; };
    for (auto _ : state) {
        for (const QString& file : files) {
            done = false;
            getter.LoadImage(file);
            while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
}
BENCHMARK(BM_ImageGetter100Files)->Unit(benchmark::kMillisecond);

// The cache filled with 100 fitted covers (and 100 more pushed through it):
// its bytes and the process's peak resident memory.
void BM_CacheFull(benchmark::State& state) {
    const auto& covers = Covers();
    const QRect cell(0, 0, kCell, kCell);
    std::vector<QImage> fitted;
    for (const QByteArray& data : covers)
        fitted.push_back(FitToSquare(DecodeImageData(data, cell.size(), true), cell, true));
    for (auto _ : state) {
        TjbImageCache cache;
        cache.SetCapacity(kCovers);
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < kCovers; ++i)
                cache.AddImage(QString("/music/%1/%2/cover.jpg").arg(round).arg(i),
                               fitted[size_t(i)].copy());
        state.counters["cache_MB"] = double(cache.Bytes()) / (1024 * 1024);
        state.counters["entries"] = cache.Count();
    }
    state.counters["peak_rss_MB"] = bench::PeakResidentMB();
}
BENCHMARK(BM_CacheFull)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
