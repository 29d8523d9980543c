// Formulas over a library of 100,000 tracks: the search-as-you-type filter,
// the sort of a track list, grouping by artist, a query, and one display
// formula per row.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <random>

#include "foundation/lists/qz_object_list.h"
#include "foundation/formula/qz_table_interface_helpers.h"
#include "foundation/formula/variant_expressions.h"

namespace {

// The library size, also used to scale SetItemsProcessed in each benchmark below.
constexpr int kTracks = 100000;

// A track row as the tag rows are: texts and integers stored in the object.
class TtrackRow : public TObject, public virtual IobjectTableRow {
public:
    TtrackRow(QString artist, QString title, QString album, int year, int seconds)
        : FArtist(std::move(artist)), FTitle(std::move(title)), FAlbum(std::move(album)), FYear(year),
          FSeconds(seconds) {}

    int FieldCount() override { return 5; }
    // An index outside 0..4 gives an empty string rather than failing.
    QString FieldName(int Index) override { return Index >= 0 && Index < 5 ? Names()[Index] : QString(); }
    // The formulas below write ARTIST, YEAR and SECONDS in capitals, while Names holds "Artist",
    // "Year" and "Seconds". Those names resolve only through this SameText comparison. A name that
    // does not match gives -1.
    int FieldIndex(const QString& Name) override {
        for (int i = 0; i < 5; ++i)
            if (SameText(Names()[i], Name)) return i;
        return -1;
    }
    uint8_t FieldType(int Index) override {
        if (Index < 0 || Index >= 5) return fldNoField;
        // Indices 0 to 2 are text and 3 to 4 are integers, matching the members that FieldAddress
        // returns.
        return Index < 3 ? fldText : fldInteger;
    }
    Variant GetFieldValue(int Index) override {
        switch (Index) {
            case 0: return Variant(FArtist);
            case 1: return Variant(FTitle);
            case 2: return Variant(FAlbum);
            case 3: return Variant(FYear);
            case 4: return Variant(FSeconds);
            // An unknown index yields a Variant holding an empty string.
            default: return Variant(QString());
        }
    }
    // The pointer's target type follows FieldType: QString for 0 to 2 and int32_t for 3 to 4, so a
    // reader has to cast by type. Unknown indices give nullptr.
    const void* FieldAddress(int Index) override {
        switch (Index) {
            case 0: return &FArtist;
            case 1: return &FTitle;
            case 2: return &FAlbum;
            case 3: return &FYear;
            case 4: return &FSeconds;
            default: return nullptr;
        }
    }
    TObject* GetObject() override { return this; }

private:
    static const QStringList& Names() {
        static const QStringList names{"Artist", "Title", "Album", "Year", "Seconds"};
        return names;
    }
    QString FArtist, FTitle, FAlbum;
    int32_t FYear, FSeconds;
};

const TqzObjectList& Library() {
    // The list is built once, on first use, and never deleted, so every benchmark sees the same
    // rows until the process exits. Seed 1234 makes the contents the same from run to run.
    static const TqzObjectList* library = [] {
        const char* words[] = {"Night", "Love", "Heart", "Fire", "Rain",  "Dance", "Girl",  "Road", "Blue",
                               "Time",  "Sun",  "Baby",  "Gold", "Dream", "Wild",  "Light", "Home", "River"};
        std::mt19937 rng(1234);
        auto word = [&] { return QString::fromLatin1(words[rng() % std::size(words)]); };
        auto* list = new TqzObjectList(true);
        list->SetCapacity(kTracks);
        for (int i = 0; i < kTracks; ++i) {
            // Artist numbers fall in 0 to 4999, so many rows share each artist.
            const QString artist = QString("Artist %1").arg(rng() % 5000);
            // A title is a word, a lower-cased word and the row index, for example "Rain love 17".
            // The index makes every title unique.
            const QString title = word() + ' ' + word().toLower() + ' ' + QString::number(i);
            // Years fall in 1950 to 2024, and durations in 120 to 419 seconds.
            list->Add(new TtrackRow(artist, title, word() + " Album", 1950 + int(rng() % 75), 120 + int(rng() % 300)));
        }
        return list;
    }();
    return *library;
}

// The helpers take a non-const list, so the const shared library is handed to them through this
// cast.
TqzObjectList* Rows() { return const_cast<TqzObjectList*>(&Library()); }

void BM_FilterTitleLike(benchmark::State& state) {
    for (auto _ : state) {
        TqzObjectList results(false);
        // The filter is one LIKE test over the title text, which holds "love" in lower case when
        // it is the second word.
        FilterRows(Rows(), &results, "Title like '%love%'");
        benchmark::DoNotOptimize(results.Count());
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_FilterTitleLike)->Unit(benchmark::kMillisecond);

void BM_FilterCondition(benchmark::State& state) {
    for (auto _ : state) {
        TqzObjectList results(false);
        FilterRows(Rows(), &results, "(YEAR > 1990) AND (SECONDS < 240)");
        benchmark::DoNotOptimize(results.Count());
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_FilterCondition)->Unit(benchmark::kMillisecond);

void BM_SortArtistThenYearDown(benchmark::State& state) {
    for (auto _ : state) {
        // The pointers are copied with timing paused, so only the sort is timed and each sort
        // starts from library order.
        state.PauseTiming();
        TqzObjectList list(false);
        for (TObject* o : Library().ItemArray()) list.Add(o);
        state.ResumeTiming();
        SortRowsByKeys(&list, {"ARTIST", "!YEAR"});
        benchmark::DoNotOptimize(list.First());
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_SortArtistThenYearDown)->Unit(benchmark::kMillisecond);

void BM_SortByFormula(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TqzObjectList list(false);
        for (TObject* o : Library().ItemArray()) list.Add(o);
        state.ResumeTiming();
        // The sort key is a formula rather than a field name, so it is worked out from each row's
        // album and seconds.
        SortRowsByKey(&list, "UPPER(ALBUM) + PADINT(SECONDS, 4)");
        benchmark::DoNotOptimize(list.First());
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_SortByFormula)->Unit(benchmark::kMillisecond);

void BM_GroupByArtist(benchmark::State& state) {
    for (auto _ : state) {
        TgroupedObjectList groups;
        // With at most 5,000 artist numbers, the 100,000 rows fall into at most 5,000 groups.
        GroupRows(Rows(), &groups, {"ARTIST"});
        benchmark::DoNotOptimize(groups.Count());
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_GroupByArtist)->Unit(benchmark::kMillisecond);

void BM_DistinctTitles(benchmark::State& state) {
    for (auto _ : state) {
        TqzObjectList out(false);
        // Every title is unique, so grouping by title yields one entry per row, and the output
        // reaches the full library size.
        GroupRows(Rows(), &out, {"TITLE"});
        benchmark::DoNotOptimize(out.Count());
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_DistinctTitles)->Unit(benchmark::kMillisecond);

void BM_QueryTopOrderBySelect(benchmark::State& state) {
    for (auto _ : state) {
        TqzObjectList out(false);
        // SELECT, ORDERBY and TOP are nested inside one formula string, which SelectRows evaluates
        // over all rows.
        SelectRows(Rows(), &out, "TOP(ORDERBY(SELECT(YEAR > 1990), ARTIST, !YEAR), 10)");
        benchmark::DoNotOptimize(out.Count());
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_QueryTopOrderBySelect)->Unit(benchmark::kMillisecond);

void BM_DisplayFormulaPerRow(benchmark::State& state) {
    // The expression and the resolver callbacks are set up once. Per row, only SetRow changes,
    // pointing the resolvers at that row's IobjectTableRow.
    TveEvaluator e;
    e.SetExpression("ARTIST + ' - ' + TITLE + ' (' + MINSEC(SECONDS) + ')'");
    TveEvaluateDetails details;
    details.SetVariableProc(ResolveRowVariable);
    details.SetFunctionProc(ResolveRowFunction);
    Variant v;
    for (auto _ : state) {
        for (TObject* o : Library().ItemArray()) {
            details.SetRow(Supports<IobjectTableRow>(o));
            e.Evaluate(&details, v);
        }
        // v is overwritten on every row, so only the last row's text is kept here.
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_DisplayFormulaPerRow)->Unit(benchmark::kMillisecond);

}  // namespace
