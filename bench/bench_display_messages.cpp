// The display-message catalogue: lookups and formatting as every screen
// update does them, and a message file of 100,000 lines.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/services/display_messages.h"

namespace {

void BM_GetDisplayMessage(benchmark::State& state) {
    ResetDisplayMessages();
    const QString ids[] = {"0001", "000A", "0118", "010F", "FFFF"};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(GetDisplayMessage(ids[i++ % 5]));
}
BENCHMARK(BM_GetDisplayMessage);

void BM_FormatDisplayMessage(benchmark::State& state) {
    ResetDisplayMessages();
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FormatDisplayMessage("0032", {++n, 2}));
}
BENCHMARK(BM_FormatDisplayMessage);

// A message file of 100,000 component texts loaded over the built-in texts.
void BM_LoadDisplayMessages(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/messages.txt";
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "Form" + QByteArray::number(i % 97) + ".Control" + QByteArray::number(i) +
                 "=Caption number " + QByteArray::number(i) + "\r\n";
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the message file");
        return;
    }
    f.close();
    for (auto _ : state) {
        state.PauseTiming();
        ResetDisplayMessages();
        state.ResumeTiming();
        benchmark::DoNotOptimize(LoadDisplayMessages(file));
    }
}
BENCHMARK(BM_LoadDisplayMessages)->Unit(benchmark::kMillisecond);

}  // namespace
