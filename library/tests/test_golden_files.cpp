// The library's files written from a fixed library, and written again after
// reading them back, stay byte for byte what they were.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "library/audio_tag_list_list.h"
#include "library/dynamic_tag_info.h"
#include "library/tagger_lists_groupings.h"
#include "library/tests/golden_library.h"

namespace {

// The groupings of a library, built or loaded.
struct Tgroupings {
    // The six groupings each receive every tag of the library; Titles reuses the artist-list type
    // and Decades the year-list type, told apart only by the settings made in the constructor.
    TaudioTagAlbumList Albums;
    TaudioTagArtistList Artists;
    TaudioTagArtistList Titles;
    TaudioTagGenreList Genres;
    TaudioTagYearList Years;
    TaudioTagYearList Decades;

    // Both settings must come before any AddTag or LoadIndexFile: Titles becomes an alphabetical
    // list and Decades groups by ymDecades, while Artists and Years keep their default behaviour.
    Tgroupings() {
        Titles.SetIsAlphaList(true);
        Decades.SetMode(ymDecades);
    }

    // In the order the library opens them.
    void Build(const TaudioTagList& Global) {
        // Every list is opened before the first tag goes in and closed only after linking and name
        // mapping, so per-tag updates are held back until the lists close; the closing order
        // differs from the opening order and is kept as it is.
        Artists.BeginUpdate();
        Albums.BeginUpdate();
        Titles.BeginUpdate();
        Genres.BeginUpdate();
        Years.BeginUpdate();
        Decades.BeginUpdate();
        const auto& items = Global.Items();
        for (int i = 0; i < int(items.size()); ++i) {
            const TaudioTagPtr& t = items[size_t(i)];
            // Each tag's master index is its position in Global; the index files store these
            // positions, and Load resolves them against the master list.
            t->SetMasterIndex(i);
            Albums.AddTag(t);
            Artists.AddTag(t);
            Titles.AddTag(t);
            Genres.AddTag(t);
            Years.AddTag(t);
            Decades.AddTag(t);
        }
        // Linking and name mapping need every tag already in Albums and Artists, so they run after
        // the loop and before any EndUpdate.
        Artists.LinkAlbums(Albums);
        Artists.BuildMappedNames();
        Decades.EndUpdate();
        Genres.EndUpdate();
        Years.EndUpdate();
        Albums.EndUpdate();
        Artists.EndUpdate();
        Titles.EndUpdate();
    }

    bool Load(const QString& Folder, const TaudioTagList& Master) {
        // Each load runs before its result is combined with &&, so a failed file does not skip the
        // others; the result is true only if all six loaded.
        bool ok = Artists.LoadIndexFile(Folder + "/artists.idx", Master);
        ok = Titles.LoadIndexFile(Folder + "/titles.idx", Master) && ok;
        ok = Albums.LoadIndexFile(Folder + "/albums.idx", Master) && ok;
        ok = Genres.LoadIndexFile(Folder + "/genres.idx", Master) && ok;
        ok = Years.LoadIndexFile(Folder + "/years.idx", Master) && ok;
        return Decades.LoadIndexFile(Folder + "/decades.idx", Master) && ok;
    }

    // An ASSERT_TRUE in a helper only returns from the helper; the calling test carries on, and
    // its golden checks report whatever is missing.
    void Save(const QString& Folder) const {
        ASSERT_TRUE(Albums.SaveIndexFile(Folder + "/albums.idx"));
        ASSERT_TRUE(Artists.SaveIndexFile(Folder + "/artists.idx"));
        ASSERT_TRUE(Titles.SaveIndexFile(Folder + "/titles.idx"));
        ASSERT_TRUE(Genres.SaveIndexFile(Folder + "/genres.idx"));
        ASSERT_TRUE(Years.SaveIndexFile(Folder + "/years.idx"));
        ASSERT_TRUE(Decades.SaveIndexFile(Folder + "/decades.idx"));
    }
};

// Playlists of equal and of differently cased titles.
void FillPlaylists(TaudioTagPlaylistList& Playlists, const TaudioTagList& Global) {
    // The lists created with new below are handed to Playlists, which is set to own its objects.
    Playlists.SetOwnsObjects(true);
    // Two equal titles, a differently cased one and non-ASCII ones test how such names are stored
    // side by side.
    const QStringList titles = {"Party", "Chill", "party", "Party", "Ünïcode", "Älter"};
    for (int l = 0; l < titles.size(); ++l) {
        auto* list = new TaudioTagList();
        list->SetTitle(titles[l]);
        // List l takes every (7 + l)th track, starting at track l: list 0 takes 0, 7, 14, ..., and
        // list 2 takes 2, 11, 20, ..., so the lists overlap.
        for (int i = l; i < Global.Count(); i += 7 + l) list->AddTag(Global.GetTag(i));
        Playlists.AddList(list);
    }
}

void FillStatistics(TdynamicTagInfoList& Stats, const TaudioTagList& Global, TFakeClock& Clock) {
    Stats.BeginUpdate();
    for (int i = 0; i < Global.Count(); ++i) {
        const QString name = Global.GetTag(i)->Filename();
        // Advancing before each track gives every track its own time stamp under the fixed clock.
        Clock.Advance(61000);
        // Ratings i % 7 - 1 run from -1 to 5, and tracks with i % 5 == 4 get no rating. Track 0 is
        // rated -1, played and queued; track 4 is only queued.
        if (i % 5 != 4) Stats.SetFileRating(name, i % 7 - 1);
        if (i % 3 == 0) Stats.FilePlayed(name);
        if (i % 4 == 0) Stats.FileQueued(name);
    }
    Stats.EndUpdate();
}

// The six grouping files; the second test checks them twice, rebuilt against the plain golden
// names and resaved against the reread_ names.
const QStringList kIndexFiles = {"albums.idx", "artists.idx", "titles.idx",
                                 "genres.idx", "years.idx",   "decades.idx"};

void CheckAll(const QString& Folder) {
    for (const QString& name : kIndexFiles + QStringList{"jukebox.dat", "playlists.dat",
                                                         "dyninfo.dat", "dyninfo.csv",
                                                         "jukebox.csv"})
        golden::Check(Folder + '/' + name, name);
}

TEST(GoldenFiles, WrittenFromTheFixedLibrary) {
    auto clock = golden::FixedClock();
    // Held for the whole test, so every time stamp written comes from the fixed clock.
    TClockOverride clockOverride(clock);
    QTemporaryDir dir;
    const QString folder = dir.path();

    TaudioTagList global;
    global.SetOwnsObjects(true);
    golden::Fill(global);
    ASSERT_EQ(global.Count(), golden::kTracks);
    Tgroupings groups;
    groups.Build(global);
    // Makes sure the fixed library yields a sizeable album grouping before its index is compared.
    ASSERT_GT(groups.Albums.Count(), 50);
    groups.Save(folder);
    ASSERT_TRUE(global.SaveToFile(folder + "/jukebox.dat"));
    ASSERT_TRUE(global.ExportCSV(folder + "/jukebox.csv", false, false, true, QString()));

    TaudioTagPlaylistList playlists;
    FillPlaylists(playlists, global);
    ASSERT_TRUE(playlists.SaveToFile(folder + "/playlists.dat"));

    TdynamicTagInfoList stats;
    FillStatistics(stats, global, *clock);
    ASSERT_TRUE(stats.SaveToFile(folder + "/dyninfo.dat"));
    ASSERT_TRUE(stats.ExportToCSV(folder + "/dyninfo.csv"));

    CheckAll(folder);
}

TEST(GoldenFiles, ReadBackAndWrittenAgain) {
    auto clock = golden::FixedClock();
    TClockOverride clockOverride(clock);
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The golden files are the input here; every output goes to a fresh temporary folder.
    const QString source = golden::Folder();

    TaudioTagList global;
    global.SetOwnsObjects(true);
    ASSERT_TRUE(global.LoadFromFile(source + "/jukebox.dat"));
    ASSERT_EQ(global.Count(), golden::kTracks);
    Tgroupings groups;
    // The groupings are loaded from the index files rather than rebuilt, resolved against the tags
    // just read.
    ASSERT_TRUE(groups.Load(source, global));
    groups.Save(folder);
    ASSERT_TRUE(global.SaveToFile(folder + "/jukebox.dat"));
    ASSERT_TRUE(global.ExportCSV(folder + "/jukebox.csv", false, false, true, QString()));

    // Rebuilt from the tags read back, the groupings are the same again.
    QTemporaryDir rebuiltDir;
    Tgroupings rebuilt;
    rebuilt.Build(global);
    rebuilt.Save(rebuiltDir.path());
    for (const QString& name : kIndexFiles) golden::Check(rebuiltDir.path() + '/' + name, name);

    TaudioTagPlaylistList playlists;
    playlists.SetOwnsObjects(true);
    ASSERT_TRUE(playlists.LoadFromFile(source + "/playlists.dat"));
    ASSERT_TRUE(playlists.SaveToFile(folder + "/playlists.dat"));

    TdynamicTagInfoList stats;
    ASSERT_TRUE(stats.LoadFromFile(source + "/dyninfo.dat"));
    stats.SetTagLookup(nullptr);
    ASSERT_TRUE(stats.SaveToFile(folder + "/dyninfo.dat"));
    // Session counts start again at 0.
    ASSERT_TRUE(stats.ExportToCSV(folder + "/dyninfo.csv"));
    golden::Check(folder + "/dyninfo.csv", "reread_dyninfo.csv");
    // Groups loaded are sorted again: tags of an equal sort key may change
    // places once.
    for (const QString& name : kIndexFiles) golden::Check(folder + '/' + name, "reread_" + name);
    // These four come back byte for byte as first written; only the index files and dyninfo.csv
    // have separate reread_ expectations.
    for (const QString& name : {"jukebox.dat", "playlists.dat", "dyninfo.dat", "jukebox.csv"})
        golden::Check(folder + '/' + name, name);
}

}  // namespace
