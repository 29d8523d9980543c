// The library's groupings at the size of a real library: 100,000 tags of
// 10,000 artists on 8,000 albums in 50 genres over 60 years. Building every
// grouping (albums, artists with their albums and mapped names, genres and
// years with their own artists and albums), and saving and loading the
// album and genre index files.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/formats/binary_stream.h"
#include "library/audio_tag_list.h"
#include "library/tagger_lists_groupings.h"

namespace {

// With tag i given artist i % kArtists, each artist gets 10 tags, and track numbers i / kArtists +
// 1 run from 1 to 10.
constexpr int kTags = 100000;
constexpr int kArtists = 10000;

// The list is a static filled only while it is empty, so the 100,000 tags are built once and
// shared by all three benchmarks.
const TaudioTagList& Master() {
    static TaudioTagList master;
    if (master.GetCount() == 0) {
        master.BeginUpdate();
        for (int i = 0; i < kTags; ++i) {
            const int artist = i % kArtists;
            // Integer division maps ten artists onto eight albums: artists 0 and 1 both give album
            // 0, and artists 5 and 6 both give album 4.
            const int album = artist * 8 / 10;  // 8,000 albums, some of two artists
            auto tag = std::make_shared<TaudioTag>();
            tag->SetFilename(QString("/music/Album %1/%2 - Title.mp3").arg(album).arg(i));
            // Artists whose number divides by 97 (0, 97, 194, ...) get a name starting with "The
            // ".
            tag->SetArtist(artist % 97 == 0 ? QString("The Artist %1").arg(artist)
                                            : QString("Artist %1").arg(artist));
            tag->SetTitle(QString("Title %1").arg(i));
            // Albums 7000 to 7999 reuse the titles of albums 0 to 999, while their file paths stay
            // apart because those use the unreduced album number.
            tag->SetAlbum(QString("Album %1").arg(album % 7000));  // some titles twice
            tag->SetTrackNo(uint32_t(i / kArtists + 1));
            tag->SetGenreString(QString("Genre %1").arg(artist % 50));
            // The year comes from the album, so all tags of one album share one year between 1960
            // and 2019.
            tag->SetDate(QString::number(1960 + album % 60));
            tag->SetMediaType(mtAudio);
            tag->SetMasterIndex(i);
            master.AddTag(tag);
        }
        master.EndUpdate();
    }
    return master;
}

struct Tgroupings {
    TaudioTagAlbumList Albums;
    TaudioTagArtistList Artists;
    TaudioTagGenreList Genres;
    TaudioTagYearList Years;

    // One pass over the master list feeds all four lists between their BeginUpdate and EndUpdate
    // calls; the linking steps run only after every EndUpdate, and LinkAlbums is given the
    // finished album list.
    void Build(const TaudioTagList& master) {
        Artists.SetMapThe(true);
        Albums.BeginUpdate();
        Artists.BeginUpdate();
        Genres.BeginUpdate();
        Years.BeginUpdate();
        for (const TaudioTagPtr& tag : master.Items()) {
            Albums.AddTag(tag);
            Artists.AddTag(tag);
            Genres.AddTag(tag);
            Years.AddTag(tag);
        }
        Albums.EndUpdate();
        Artists.EndUpdate();
        Genres.EndUpdate();
        Years.EndUpdate();
        Artists.LinkAlbums(Albums);
        Artists.BuildMappedNames();
        Genres.LinkSubgroups();
        Years.LinkSubgroups();
    }
};

void BM_BuildAllGroupings(benchmark::State& state) {
    const TaudioTagList& master = Master();
    for (auto _ : state) {
        auto g = std::make_unique<Tgroupings>();
        g->Build(master);
        benchmark::DoNotOptimize(g->Albums.GetCount());
        // Overwritten on every iteration, so these report the counts of the last build.
        state.counters["albums"] = g->Albums.GetCount();
        state.counters["artists"] = g->Artists.GetCount();
        state.PauseTiming();  // freeing is not building
        g.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTags);
}

// One grouping alone (argument: 0 albums, 1 artists, 2 genres, 3 years).
void BM_BuildOneGrouping(benchmark::State& state) {
    const TaudioTagList& master = Master();
    for (auto _ : state) {
        auto g = std::make_unique<Tgroupings>();
        TtagGroupList* list = nullptr;
        // The argument comes from DenseRange(0, 3); any value other than 0, 1 or 2 falls through
        // to the year list.
        switch (state.range(0)) {
            case 0:
                list = &g->Albums;
                break;
            case 1:
                list = &g->Artists;
                break;
            case 2:
                list = &g->Genres;
                break;
            default:
                list = &g->Years;
                break;
        }
        list->BeginUpdate();
        for (const TaudioTagPtr& tag : master.Items()) {
            // Each list is filled through its own AddTag: albums and artists directly, genres and
            // years through TaudioTagCategoryList.
            if (list == &g->Albums)
                g->Albums.AddTag(tag);
            else if (list == &g->Artists)
                g->Artists.AddTag(tag);
            else
                static_cast<TaudioTagCategoryList*>(list)->AddTag(tag);
        }
        list->EndUpdate();
        // Only genres and years are linked here, so the artist case is timed without LinkAlbums
        // and BuildMappedNames.
        if (list == &g->Genres) g->Genres.LinkSubgroups();
        if (list == &g->Years) g->Years.LinkSubgroups();
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}

void BM_AlbumAndGenreIndexFiles(benchmark::State& state) {
    const TaudioTagList& master = Master();
    // Static and built only while empty, so the groupings are made once and only saving and
    // loading are timed.
    static Tgroupings g;
    if (g.Albums.GetCount() == 0) g.Build(master);
    for (auto _ : state) {
        QByteArray albums, genres;
        TbinaryWriter a(albums), b(genres);
        g.Albums.SaveIndexToStream(a);
        g.Genres.SaveIndexToStream(b);
        // Fresh lists each iteration, loaded from the bytes just written and resolved against the
        // master list.
        TaudioTagAlbumList loadedAlbums;
        TaudioTagGenreList loadedGenres;
        TbinaryReader ra(albums), rb(genres);
        benchmark::DoNotOptimize(loadedAlbums.LoadIndexFromStream(ra, master));
        benchmark::DoNotOptimize(loadedGenres.LoadIndexFromStream(rb, master));
        // The combined size of both index streams from the last iteration.
        state.counters["bytes"] = double(albums.size() + genres.size());
    }
}

}  // namespace

BENCHMARK(BM_BuildAllGroupings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildOneGrouping)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlbumAndGenreIndexFiles)->Unit(benchmark::kMillisecond);
