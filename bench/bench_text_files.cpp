// CSV splitting and name=value files at the scale of a large library.
#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>
#include <random>
#include <vector>

#include "foundation/formats/my_csv.h"
#include "foundation/lists/name_values.h"

namespace {

// Together with kFields this gives 100,000 x 24 = 2,400,000 fields per pass.
constexpr int kLines = 100000;
constexpr int kFields = 24;

// Track-list lines: mostly plain fields, some quoted with commas or quotes.
const std::vector<QString>& CsvLines() {
    // The lines are generated once, on the first call, and shared by both CSV benchmarks; each
    // benchmark makes that first call before its timed loop.
    static const std::vector<QString> lines = [] {
        // A fixed seed keeps the generated lines the same on every run.
        std::mt19937 rng(42);
        std::vector<QString> result;
        result.reserve(kLines);
        TStringList fields;
        for (int i = 0; i < kLines; ++i) {
            fields.Clear();
            for (int f = 0; f < kFields; ++f) {
                // Cases 0, 1 and 2 each come up about one time in eight: a field with a comma, a
                // field with double quotes, and a number; the other five in eight are plain paths.
                switch (rng() % 8) {
                    case 0:
                        fields.Add(QString("Artist %1, The").arg(rng() % 5000));
                        break;
                    case 1:
                        fields.Add(QString("Say \"%1\"").arg(rng() % 100));
                        break;
                    case 2:
                        fields.Add(QString::number(rng() % 100000));
                        break;
                    default:
                        fields.Add(
                            QString("/music/folder %1/track %2.mp3").arg(rng() % 900).arg(i));
                        break;
                }
            }
            result.push_back(JoinCSVText(fields));
        }
        return result;
    }();
    return lines;
}

void BM_SplitCSVLines(benchmark::State& state) {
    const auto& lines = CsvLines();
    TStringList fields;
    for (auto _ : state) {
        int64_t total = 0;
        for (const QString& line : lines) {
            // The fields list is reused; the sum over all lines must equal 2,400,000, so a line
            // whose quoted commas or quotes split into the wrong number of fields marks the run as
            // an error.
            SplitCSVText(line, fields);
            total += fields.Count();
        }
        if (total != int64_t(kLines) * kFields) state.SkipWithError("wrong field count");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SplitCSVLines)->Unit(benchmark::kMillisecond);

void BM_CsvFileLoadFromStrings(benchmark::State& state) {
    TStringList lines;
    // A header row of 24 "Column" names goes first; the check below expects Count() to equal
    // kLines, so the header is not counted as a data row.
    lines.Add(JoinCSVText(TStringList(QStringList(kFields, "Column"))));
    for (const QString& line : CsvLines()) lines.Add(line);
    for (auto _ : state) {
        TcsvFile csv;
        csv.LoadFromStrings(lines);
        if (csv.Count() != kLines) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CsvFileLoadFromStrings)->Unit(benchmark::kMillisecond);

void FillNameValues(TnameValueList& list) {
    std::mt19937 rng(7);
    // The _i suffix keeps every name distinct even when the random part repeats, for example
    // Msg123_4 and Msg123_9, so the load check can expect exactly kLines entries.
    for (int i = 0; i < kLines; ++i)
        list.GetOrAdd(QString("Msg%1_%2").arg(rng() % 1000000).arg(i), nullptr,
                      Variant(QString("Text number %1\r\nsecond line").arg(i)), true);
}

void BM_NameValueFileSave(benchmark::State& state) {
    QTemporaryDir dir;
    TnameValueList list;
    FillNameValues(list);
    const QString file = dir.filePath("values.txt");
    for (auto _ : state)
        if (!list.SaveToFile(file)) state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_NameValueFileSave)->Unit(benchmark::kMillisecond);

void BM_NameValueFileLoad(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("values.txt");
    {
        // The file is written once, before timing, by a list that is freed at the end of this
        // block.
        TnameValueList list;
        FillNameValues(list);
        list.SaveToFile(file);
    }
    for (auto _ : state) {
        TnameValueList list;
        // A load that succeeds but yields a different count is also reported as a failure.
        if (!list.LoadFromFile(file) || list.Count() != kLines) state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_NameValueFileLoad)->Unit(benchmark::kMillisecond);

}  // namespace
