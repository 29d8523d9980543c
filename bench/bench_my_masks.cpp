// LIKE matching: the pathological many-wildcard pattern, and one pattern
// run over a library's worth of titles.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "foundation/formula/my_masks.h"

namespace {

// The text holds 10,000 'a' and no 'b', so the pattern of sixty '%a' pairs followed by 'b' can
// never match. Each '%' could take any run of the 'a's, so the time shows how Matches copes with
// that many ways to split the text.
void BM_ManyWildcardsNoMatch(benchmark::State& state) {
    QString pattern;
    for (int i = 0; i < 60; ++i) pattern += "%a";
    pattern += "b";
    const QString text(10000, 'a');
    const TmyMask mask(pattern);
    for (auto _ : state) benchmark::DoNotOptimize(mask.Matches(text));
}
BENCHMARK(BM_ManyWildcardsNoMatch)->Unit(benchmark::kMillisecond);

// The numbers repeat every 977 artists, and only indices divisible by 3 get "Radio". For example,
// i = 9 gives "Artist 9 - Track 9 (Radio Remix)".
QStringList Titles(int n) {
    QStringList titles;
    titles.reserve(n);
    for (int i = 0; i < n; ++i)
        titles << QString("Artist %1 - Track %2 (%3 Remix)")
                      .arg(i % 977)
                      .arg(i)
                      .arg(i % 3 ? "Club" : "Radio");
    return titles;
}

void BM_LikeOverHundredThousandTitles(benchmark::State& state) {
    const QStringList titles = Titles(100000);
    const TmyMask mask("%track 9%radio%");
    for (auto _ : state) {
        int hits = 0;
        // Adding the bool result to an int counts the hits.
        for (const QString& t : titles) hits += mask.Matches(t);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_LikeOverHundredThousandTitles)->Unit(benchmark::kMillisecond);

void BM_MatchesPatternCompilesEachTime(benchmark::State& state) {
    const QStringList titles = Titles(100000);
    for (auto _ : state) {
        int hits = 0;
        // The pattern is passed as text on every call, unlike the TmyMask built once above.
        // Comparing the two times shows the per-call cost of taking in the pattern for each of the
        // 100,000 titles.
        for (const QString& t : titles) hits += MatchesPattern(t, "artist 1__ -%");
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_MatchesPatternCompilesEachTime)->Unit(benchmark::kMillisecond);

}  // namespace
