// Album, artist, genre and year groupings: albums per title and folder,
// compilation modes, artist names and mappings, alphabetical artists,
// decades, subgroups, updates, searches and the index files.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

#include "foundation/formats/binary_stream.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag.h"
#include "library/tag_list_files.h"
#include "library/tagger_lists_groupings.h"
#include "testsupport/test_support.h"

namespace {

// Builds a fresh tag holding only the fields the groupings read. Each call makes a new shared
// object, so a test that keeps the pointer can later check whether a grouping changed it. The
// default track number 0 and title "t" keep the tag titled unless a test passes an empty title.
TaudioTagPtr Track(const QString& file, const QString& artist, const QString& album,
                   uint32_t trackNo = 0, const QString& title = QStringLiteral("t")) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(file);
    tag->SetArtist(artist);
    tag->SetAlbum(album);
    tag->SetTitle(title);
    tag->SetTrackNo(trackNo);
    tag->SetMediaType(mtAudio);
    return tag;
}

// Collects each group's title in the list's current order, so one comparison checks both which
// groups exist and how they are sorted.
QStringList Titles(const TtagGroupList& list) {
    QStringList r;
    for (int i = 0; i < list.GetCount(); ++i) r << list.GetList(i)->Title();
    return r;
}

// Converts to a QStringList so gtest can compare and print the whole list at once.
QStringList Lines(const TStringList& s) {
    return s.ToStringList();
}

// Saves the process-wide compilation mode before each test and restores it afterwards, because
// tests call SetCompilationMode and the setting would otherwise leak into later tests. The initial
// 1 only matters until SetUp overwrites it.
class Groupings : public ::testing::Test {
protected:
    void SetUp() override { FMode = GetCompilationMode(); }
    void TearDown() override { SetCompilationMode(FMode); }
    int FMode = 1;
};

TEST_F(Groupings, SameAlbumTitleInTwoFoldersGivesTwoAlbums) {
    TaudioTagAlbumList albums;
    albums.AddTag(Track("/A/1.mp3", "X", "Hits"));
    albums.AddTag(Track("/B/1.mp3", "Y", "Hits"));
    albums.AddTag(Track("/A/2.mp3", "X", "hits"));
    albums.AddTag(Track("/A/3.mp3", "X", ""));  // no album: not grouped
    // Equal titles: the album made last comes first.
    ASSERT_EQ(albums.GetCount(), 2);
    // "hits" in /A joins the /A album despite the case difference, giving album 1 two tags.
    // /B/1.mp3 has the same title but forms its own album because its folder differs.
    EXPECT_EQ(albums.GetAlbum(1)->GetCount(), 2);
    EXPECT_EQ(albums.GetAlbum(1)->GetTag(0)->Filename(), "/A/1.mp3");
    EXPECT_EQ(albums.GetAlbum(0)->GetCount(), 1);
    EXPECT_EQ(albums.GetAlbum(0)->GetTag(0)->Filename(), "/B/1.mp3");
    // GetListByTitle returns the first case-insensitive match in list order, here the /B album at
    // index 0. ListsByTitle returns every match.
    EXPECT_EQ(albums.GetListByTitle("hits"), albums.GetAlbum(0));
    EXPECT_EQ(albums.ListsByTitle("HITS").size(), 2u);
}

// In mode 1 the cases show that a differently cased name and a "FEAT." credit count as the same
// main artist as "Alpha". A different name makes the album a compilation with album artist
// "[Compilations]".
TEST_F(Groupings, CompilationModeOneComparesMainArtists) {
    SetCompilationMode(1);
    struct Case {
        const char* second;
        bool compilation;
        const char* albumArtist;
    };
    const Case cases[] = {
        {"Beta", true, "[Compilations]"},
        {"Alpha FEAT. Beta", false, "Alpha"},
        {"ALPHA", false, "Alpha"},
    };
    // Each case builds a fresh grouping, so the result depends only on its two tags.
    for (const Case& c : cases) {
        TaudioTagAlbumList albums;
        auto first = Track("/M/1.mp3", "Alpha", "Mix", 1);
        auto second = Track("/M/2.mp3", c.second, "Mix", 2);
        albums.AddTag(first);
        albums.AddTag(second);
        ASSERT_EQ(albums.GetCount(), 1) << c.second;
        EXPECT_EQ(albums.GetAlbum(0)->IsCompilation(), c.compilation) << c.second;
        EXPECT_EQ(albums.GetAlbum(0)->AlbumArtist(), c.albumArtist) << c.second;
        // The shared tags keep their own artists.
        EXPECT_EQ(second->Artist(), c.second);
        EXPECT_EQ(first->RealArtist(), "Alpha");
    }
}

// Mode 2 decides from the path alone. A folder named Compilations or Soundtracks, in any case and
// with either slash style, marks the album. The last two cases show that a folder prefix or a file
// name does not count.
TEST_F(Groupings, CompilationModeTwoLooksForCompilationFolders) {
    SetCompilationMode(2);
    struct Case {
        const char* file;
        bool compilation;
    };
    const Case cases[] = {
        {"/Music/Compilations/Best/01.mp3", true},
        {"/music/compilations/Best/01.mp3", true},
        {"D:\\Music\\Soundtracks\\Best\\01.mp3", true},
        {"/Music/CompilationsX/Best/01.mp3", false},
        {"/Music/Best/Compilations.mp3", false},
    };
    for (const Case& c : cases) {
        TaudioTagAlbumList albums;
        albums.AddTag(Track(c.file, "Alpha", "Best"));
        ASSERT_EQ(albums.GetCount(), 1);
        EXPECT_EQ(albums.GetAlbum(0)->IsCompilation(), c.compilation) << c.file;
        EXPECT_EQ(albums.GetAlbum(0)->AlbumArtist(), c.compilation ? "[Compilations]" : "Alpha")
            << c.file;
    }
}

// Mode 3 checks an album only when the update ends. Album "One" mixes "Alpha Band", "alpha" and
// "ALPHA", yet it stays a single-artist album named after its first tag. Album "Two" has Alpha and
// Beta, so it becomes a compilation.
TEST_F(Groupings, CompilationModeThreeDetectsDisagreeingArtistsAtChange) {
    SetCompilationMode(3);
    TaudioTagAlbumList albums;
    albums.BeginUpdate();
    albums.AddTag(Track("/A/1.mp3", "Alpha Band", "One", 1));
    albums.AddTag(Track("/A/2.mp3", "alpha", "One", 2));
    albums.AddTag(Track("/A/3.mp3", "ALPHA", "One", 3));
    auto beta = Track("/B/1.mp3", "Alpha", "Two", 1);
    albums.AddTag(beta);
    albums.AddTag(Track("/B/2.mp3", "Beta", "Two", 2));
    EXPECT_FALSE(albums.GetAlbum(1)->IsCompilation());  // nothing before the change
    albums.EndUpdate();
    ASSERT_EQ(Titles(albums), QStringList({"One", "Two"}));
    EXPECT_FALSE(albums.GetAlbum(0)->IsCompilation());
    EXPECT_EQ(albums.GetAlbum(0)->AlbumArtist(), "Alpha Band");
    EXPECT_TRUE(albums.GetAlbum(1)->IsCompilation());
    EXPECT_EQ(albums.GetAlbum(1)->AlbumArtist(), "[Compilations]");
    EXPECT_EQ(beta->RealArtist(), "Alpha");  // tags are not rewritten
}

// Adds 50 tags into five albums, with i % 5 picking both the folder and the title, all inside one
// update. Album 0 gets i = 0, 5, ..., 45 with track numbers 50, 45, ..., 5, so sorting at
// EndUpdate must reverse the arrival order. Every album must also be closed again, with
// UpdateCount back to 0.
TEST_F(Groupings, BuildingInsideOneUpdateNotifiesOnceAndSortsAlbumsByTrack) {
    TaudioTagAlbumList albums;
    int changes = 0;
    albums.SetOnChange([&](TObject*) { ++changes; });
    albums.BeginUpdate();
    for (int i = 0; i < 50; ++i)
        albums.AddTag(Track(QString("/F%1/t%2.mp3").arg(i % 5).arg(i), "A",
                            QString("Album %1").arg(i % 5), uint32_t(50 - i)));
    // Inside an update AddTag must not fire the change handler, and EndUpdate fires it exactly
    // once.
    EXPECT_EQ(changes, 0);
    albums.EndUpdate();
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(albums.GetCount(), 5);
    for (int a = 0; a < 5; ++a) {
        const TaudioTagAlbum* album = albums.GetAlbum(a);
        EXPECT_EQ(album->UpdateCount(), 0);
        EXPECT_EQ(album->GetCount(), 10);
        for (int t = 1; t < album->GetCount(); ++t)
            EXPECT_LT(album->GetTag(t - 1)->TrackNo(), album->GetTag(t)->TrackNo());
    }
}

// Artist grouping ignores case and keeps the first spelling, "Zed". A tag with an empty artist
// goes to "[Not Tagged]", which sorts before letters. Its empty title is filled from the file name
// while its artist field stays empty.
TEST_F(Groupings, ArtistsGroupByNameAndUntaggedOnes) {
    TaudioTagArtistList artists;
    artists.BeginUpdate();
    artists.AddTag(Track("/a/1.mp3", "Zed", "x"));
    artists.AddTag(Track("/a/2.mp3", "zed", "x"));
    auto untitled = Track("/a/song.mp3", "", "x", 0, "");
    artists.AddTag(untitled);
    artists.EndUpdate();
    EXPECT_EQ(Titles(artists), QStringList({"[Not Tagged]", "Zed"}));
    EXPECT_EQ(artists.GetArtistByName("ZED")->GetCount(), 2);
    EXPECT_EQ(untitled->Title(), "song.mp3");
    EXPECT_TRUE(untitled->Artist().isEmpty());
    // Built without LinkAlbums: no albums.
    EXPECT_EQ(artists.GetArtistByName("Zed")->Albums().GetCount(), 0);
}

// In alpha-list mode, groups are keyed by the title's first character, with letters upper-cased.
// "abc" and "Abc" share "A", "1999" lands in "1", and "(Intro)" lands in "~", which sorts last.
TEST_F(Groupings, AlphabeticalArtistsFollowTheTitlesFirstCharacter) {
    TaudioTagArtistList artists;
    artists.SetIsAlphaList(true);
    const char* titles[] = {"abc", "Abc", "1999", "(Intro)", "zz"};
    for (const char* t : titles) artists.AddTag(Track("/a/x.mp3", "Any", "x", 0, t));
    artists.AddTag(Track("/a/y.mp3", "Any", "x", 0, ""));  // no title: not grouped
    EXPECT_EQ(Titles(artists), QStringList({"1", "A", "Z", "~"}));
    EXPECT_EQ(artists.GetArtistByName("A")->GetCount(), 2);
    EXPECT_TRUE(artists.GetArtistByName("A")->IsAlpha());
}

// The cases show how MappedNames is built. An empty right side such as "John Smith=" adds the
// reversed form "Smith, John". "prince=Artist, The" matches regardless of case and adds its
// target. MapThe adds "Band, The" for "The Band". The no-duplicates flag then drops every original
// name that was mapped.
TEST_F(Groupings, MappedNames) {
    struct Case {
        bool mapThe;
        bool noDuplicates;
        QStringList expected;
    };
    const Case cases[] = {
        {false, false, {"Artist, The", "John Smith", "Prince", "Smith, John", "The Band"}},
        {true, false,
         {"Artist, The", "Band, The", "John Smith", "Prince", "Smith, John", "The Band"}},
        {true, true, {"Artist, The", "Band, The", "Smith, John"}},
    };
    for (const Case& c : cases) {
        TaudioTagArtistList artists;
        artists.SetMapThe(c.mapThe);
        artists.SetMappingsNoDuplicates(c.noDuplicates);
        for (const char* a : {"The Band", "John Smith", "Prince"})
            artists.AddTag(Track("/x.mp3", a, "x"));
        artists.Mappings().BeginUpdate();
        artists.Mappings().Add("John Smith=");
        artists.Mappings().Add("prince=Artist, The");
        artists.Mappings().EndUpdate();  // rebuilds the mapped names
        EXPECT_EQ(Lines(artists.MappedNames()), c.expected);
        // Each mapped name carries its artist group as its object, so the reversed form still
        // leads back to the "John Smith" group.
        const int i = artists.MappedNames().IndexOf("Smith, John");
        ASSERT_GE(i, 0);
        EXPECT_EQ(artists.MappedNames().Objects(i), artists.GetArtistByName("John Smith"));
    }
}

// Setting the file loads it into Mappings, sorted, and rebuilds MappedNames. Without MapThe, "The
// Band" appears only as itself plus the explicit target "Band".
TEST_F(Groupings, MappingListFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("mappings.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(file, "The Band=Band\r\nJohn Smith=\r\n"));
    TaudioTagArtistList artists;
    for (const char* a : {"The Band", "John Smith"}) artists.AddTag(Track("/x.mp3", a, "x"));
    artists.SetMappingListFile(file);
    EXPECT_EQ(Lines(artists.Mappings()), QStringList({"John Smith=", "The Band=Band"}));
    EXPECT_EQ(Lines(artists.MappedNames()),
              QStringList({"Band", "John Smith", "Smith, John", "The Band"}));
    artists.Mappings().Add("Zed=Z");
    // SaveMappings writes the sorted mappings back with CRLF line ends, so the added "Zed=Z" comes
    // out last.
    ASSERT_TRUE(artists.SaveMappings());
    EXPECT_EQ(testsupport::ReadFileBytes(file), "John Smith=\r\nThe Band=Band\r\nZed=Z\r\n");
    // Pointing at a file that does not exist empties the mappings, and MappedNames falls back to
    // the bare artist names.
    artists.SetMappingListFile(dir.filePath("none.txt"));
    EXPECT_EQ(artists.Mappings().Count(), 0);
    EXPECT_EQ(Lines(artists.MappedNames()), QStringList({"John Smith", "The Band"}));
}

// RenameList keeps the same group object but re-sorts it. "Zulu" moves after "Beta" to index 1,
// the old title no longer resolves, and lookup by the new title ignores case.
TEST_F(Groupings, RenamedGroupsMoveAndAreFoundByTheirNewTitle) {
    TaudioTagArtistList artists;
    for (const auto& t : {Track("/m/a.mp3", "Alpha", "X"), Track("/m/b.mp3", "Beta", "Y")})
        artists.AddTag(t);
    TaudioTagList* alpha = artists.GetListByTitle("Alpha");
    ASSERT_NE(alpha, nullptr);
    artists.RenameList(alpha, "Zulu");
    EXPECT_EQ(artists.GetCount(), 2);
    EXPECT_EQ(artists.GetListByTitle("Alpha"), nullptr);
    EXPECT_EQ(artists.GetListByTitle("zulu"), alpha);
    EXPECT_EQ(artists.IndexOfList(alpha), 1);
    EXPECT_TRUE(artists.Holds(alpha));
}

// Both groupings receive the same tag objects. The compilation mode is pinned to 1 so that "Mix",
// with Alpha and Beta, becomes a compilation.
TEST_F(Groupings, LinkAlbumsAddsAlbumsToTheirArtists) {
    SetCompilationMode(1);
    TaudioTagAlbumList albums;
    TaudioTagArtistList artists;
    std::vector<TaudioTagPtr> tags = {
        Track("/A/1.mp3", "Alpha", "First"), Track("/A/2.mp3", "Alpha", "First"),
        Track("/M/1.mp3", "Alpha", "Mix"), Track("/M/2.mp3", "Beta", "Mix"),
        Track("/N/1.mp3", "", "Nameless")};
    albums.BeginUpdate();
    artists.BeginUpdate();
    for (const auto& t : tags) {
        albums.AddTag(t);
        artists.AddTag(t);
    }
    albums.EndUpdate();
    artists.EndUpdate();
    // LinkAlbums files each album under the group of its album artist. The compilation "Mix" goes
    // under a "[Compilations]" group that no tag names, and Beta gets nothing. The second call
    // checks that linking again adds no duplicate.
    artists.LinkAlbums(albums);
    artists.LinkAlbums(albums);  // links each album once
    artists.BuildMappedNames();
    EXPECT_EQ(Titles(artists), QStringList({"[Compilations]", "[Not Tagged]", "Alpha", "Beta"}));
    EXPECT_EQ(Titles(artists.GetArtistByName("Alpha")->Albums()), QStringList({"First"}));
    EXPECT_EQ(Titles(artists.GetArtistByName("[Compilations]")->Albums()), QStringList({"Mix"}));
    EXPECT_EQ(artists.GetArtistByName("Beta")->Albums().GetCount(), 0);
    // The untagged tag's album was made with an empty album artist.
    EXPECT_EQ(artists.GetArtistByName("[Not Tagged]")->Albums().GetCount(), 0);

    TStringList results;
    // "al" matches Alpha. The result line is the artist name, and its object is the album itself,
    // the same pointer as album 0 of the album grouping.
    artists.FindArtistAlbums("al", results, 2, false);
    EXPECT_EQ(Lines(results), QStringList({"Alpha"}));
    EXPECT_EQ(results.Objects(0), albums.GetAlbum(0));
    results.Clear();
    // The two query words together find only Alpha, whose album is "First".
    artists.FindAlbumsByWords("alp fir", results, 1);
    EXPECT_EQ(Lines(results), QStringList({"Alpha"}));
    results.Clear();
    // Here "ph" matches in the middle of "Alpha".
    artists.FindArtistNames("ph", false, results, true);
    EXPECT_EQ(Lines(results), QStringList({"Alpha"}));
    results.Clear();
    artists.FindArtistsByWords("beta", results, mtAudio, true);
    EXPECT_EQ(results.Count(), 1);
    results.Clear();
    // Album search by "mi" yields two results, while the mid-word "ix" below yields none.
    albums.FindAlbumsByWords("mi", results, mtAudio, true);
    EXPECT_EQ(results.Count(), 2);
    results.Clear();
    albums.FindAlbumsByWords("ix", results, mtAudio, true);  // not at a word start
    EXPECT_EQ(results.Count(), 0);

    // Linked albums stay valid when the album grouping lets go of them.
    albums.Remove(albums.GetAlbum(0));
    // Remove and Clear must leave the album objects alive for the artist groups. Alpha still lists
    // one album with both of its tags, and the emptied grouping accepts new tags afterwards.
    albums.Clear();
    EXPECT_EQ(albums.GetCount(), 0);
    EXPECT_EQ(albums.GetListByTitle("Mix"), nullptr);
    ASSERT_EQ(artists.GetArtistByName("Alpha")->Albums().GetCount(), 1);
    EXPECT_EQ(artists.GetArtistByName("Alpha")->Albums().GetAlbum(0)->GetCount(), 2);
    albums.AddTag(tags[0]);
    EXPECT_EQ(albums.GetCount(), 1);
}

// Years mode groups by the date's year, and decades mode by decade with an "'s" suffix. An empty
// date goes to "[No Year]" or "[No Decade]", which sorts last. For example, 2003 and 2009 both
// fall into "2000's". GetNames must list the same titles in the same order.
TEST_F(Groupings, YearsAndDecades) {
    struct Case {
        TaudioTagYearMode mode;
        QStringList expected;
    };
    const Case cases[] = {
        {ymYears, {"1987", "2003", "2009", "[No Year]"}},
        {ymDecades, {"1980's", "2000's", "[No Decade]"}},
    };
    for (const Case& c : cases) {
        TaudioTagYearList years;
        years.SetMode(c.mode);
        years.BeginUpdate();
        for (const char* d : {"2003", "1987", "2009", ""}) {
            auto tag = Track("/y.mp3", "A", "B");
            tag->SetDate(d);
            years.AddTag(tag);
        }
        years.EndUpdate();
        EXPECT_EQ(Titles(years), c.expected);
        TStringList names;
        years.GetNames(names);
        EXPECT_EQ(Lines(names), c.expected);
    }
    // Without an update bracket, AddTag groups at once, so lookup by decade name works right away.
    TaudioTagYearList decades;
    decades.SetMode(ymDecades);
    for (const char* d : {"2003", "2009"}) {
        auto tag = Track("/y.mp3", "A", "B");
        tag->SetDate(d);
        decades.AddTag(tag);
    }
    ASSERT_NE(decades.GetYearByName("2000's"), nullptr);
    EXPECT_EQ(decades.GetYearByName("2000's")->GetCount(), 2);
}

// Genre names group regardless of case, so "Rock" and "rock" form one group that keeps the first
// spelling. An empty genre goes to "[Undefined]", which sorts first. Each genre keeps its own
// artist and album subgroups, built from its tags only.
TEST_F(Groupings, GenresCarryTheirOwnArtistsAndAlbums) {
    SetCompilationMode(1);
    TaudioTagGenreList genres;
    genres.BeginUpdate();
    auto rock1 = Track("/r/1.mp3", "Alpha", "Loud", 2, "b");
    rock1->SetGenreString("Rock");
    auto rock2 = Track("/r/2.mp3", "Beta", "Loud", 1, "a");
    rock2->SetGenreString("rock");
    auto none = Track("/n/untitled.mp3", "Gamma", "", 0, "");
    genres.AddTag(rock1);
    genres.AddTag(rock2);
    genres.AddTag(none);
    // Groups stay open until the change processing.
    EXPECT_GT(genres.GetGenreByName("Rock")->UpdateCount(), 0);
    genres.EndUpdate();
    EXPECT_EQ(Titles(genres), QStringList({"[Undefined]", "Rock"}));
    EXPECT_EQ(none->Title(), "untitled.mp3");
    TaudioTagGenre* rock = genres.GetGenreByName("ROCK");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->UpdateCount(), 0);
    EXPECT_EQ(rock->GetTag(0)->Title(), "a");  // sorted once by title
    EXPECT_EQ(Titles(rock->Artists()), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(Titles(rock->Albums()), QStringList({"Loud"}));
    // Inside the genre's own album the tags are ordered by track number, so rock2, track 1, comes
    // first.
    EXPECT_EQ(rock->Albums().GetAlbum(0)->GetTag(0)->TrackNo(), 1u);
    // LinkSubgroups files each genre's albums under that genre's artists. Because "Loud" holds
    // Alpha and Beta, it goes to a new "[Compilations]" artist, and Alpha and Beta get no albums.
    genres.LinkSubgroups();
    EXPECT_EQ(Titles(rock->Artists()), QStringList({"[Compilations]", "Alpha", "Beta"}));
    // Two artists on one album: a compilation in mode 1.
    EXPECT_EQ(Titles(rock->Artists().GetArtistByName("[Compilations]")->Albums()),
              QStringList({"Loud"}));
    EXPECT_EQ(rock->Artists().GetArtistByName("Alpha")->Albums().GetCount(), 0);
    // Linking also rebuilds the genre artists' mapped names, now including "[Compilations]".
    EXPECT_EQ(Lines(rock->Artists().MappedNames()),
              QStringList({"[Compilations]", "Alpha", "Beta"}));
    // Clear must also empty the list of genre names.
    genres.Clear();
    EXPECT_EQ(genres.GetCount(), 0);
    EXPECT_EQ(genres.Names().Count(), 0);
}

}  // namespace

// ---- Index files ---------------------------------------------------------

namespace {

// Builds a six-tag master where each tag's master index equals its row number. Track numbers run
// 10 down to 5 and titles run T0 to T5. Every tag goes into all four groupings, each inside its
// own update. The last row has every field empty so the placeholder groups are exercised. Years
// run in decade mode.
struct Library {
    TaudioTagList Master;
    TaudioTagAlbumList Albums;
    TaudioTagArtistList Artists;
    TaudioTagGenreList Genres;
    TaudioTagYearList Years;

    Library() {
        const char* rows[][5] = {
            // folder, artist, album, genre, date
            {"/m/a/", "Alpha", "Hits", "Rock", "1991"},
            {"/m/a/", "Alpha", "Hits", "Rock", "1991"},
            {"/m/b/", "Beta", "Hits", "Pop", "1995"},
            {"/m/c/", "Alpha", "Mix", "Pop", "2003"},
            {"/m/c/", "Gamma", "Mix", "Pop", "2009"},
            {"/m/d/", "", "", "", ""},
        };
        int n = 0;
        for (const auto& r : rows) {
            auto tag = Track(QString("%1%2.mp3").arg(r[0]).arg(n), r[1], r[2], uint32_t(10 - n),
                             QString("T%1").arg(n));
            tag->SetGenreString(r[3]);
            tag->SetDate(r[4]);
            tag->SetMasterIndex(n++);
            Master.AddTag(tag);
        }
        Years.SetMode(ymDecades);
        Albums.BeginUpdate();
        Artists.BeginUpdate();
        Genres.BeginUpdate();
        Years.BeginUpdate();
        for (const auto& tag : Master.Items()) {
            Albums.AddTag(tag);
            Artists.AddTag(tag);
            Genres.AddTag(tag);
            Years.AddTag(tag);
        }
        Albums.EndUpdate();
        Artists.EndUpdate();
        Genres.EndUpdate();
        Years.EndUpdate();
    }
};

// Each list as "title[artist]: master positions", nested groups indented.
QStringList Dump(const TtagGroupList& groups, const QString& indent = QString()) {
    // Comparing dumps checks titles, order, album artists, compilation flags and membership in one
    // step, recursing into category subgroups.
    QStringList out;
    for (int i = 0; i < groups.GetCount(); ++i) {
        TaudioTagList* list = groups.GetList(i);
        QString line = indent + list->Title();
        if (auto* album = dynamic_cast<TaudioTagAlbum*>(list))
            line += QString("[%1%2]").arg(album->AlbumArtist()).arg(album->IsCompilation() ? "*" : "");
        line += ':';
        for (const auto& tag : list->Items()) line += QString(" %1").arg(tag->MasterIndex());
        out << line;
        if (auto* group = dynamic_cast<TaudioTagCategory*>(list)) {
            out << Dump(group->Artists(), indent + "  ");
            out << Dump(group->Albums(), indent + "  ");
        }
    }
    return out;
}

// Derives from Groupings so the compilation mode these tests set is restored as well.
class GroupIndexFiles : public Groupings {};

TEST_F(GroupIndexFiles, SaveAndLoadReproduceGroupsAndMasterPositions) {
    SetCompilationMode(1);
    Library lib;
    QTemporaryDir dir;
    // The two "Hits" albums split by folder, and the later-made /m/b album comes first. "1 0"
    // follows track order: index 1 has track 9 and index 0 has track 10. "Mix" holds Alpha and
    // Gamma, so mode 1 marks it a compilation. The empty row has no album.
    ASSERT_EQ(Dump(lib.Albums), QStringList({"Hits[Beta]: 2", "Hits[Alpha]: 1 0",
                                             "Mix[[Compilations]*]: 4 3"}));
    struct Case {
        TtagGroupList* Saved;
        std::unique_ptr<TtagGroupList> Loaded;
        const char* File;
        const char* Magic;
    };
    auto years = std::make_unique<TaudioTagYearList>();
    // The loaded years list is put into decade mode before loading, matching the saved list.
    years->SetMode(ymDecades);
    Case cases[] = {
        {&lib.Albums, std::make_unique<TaudioTagAlbumList>(), "albums.idx", "IXAL"},
        {&lib.Artists, std::make_unique<TaudioTagArtistList>(), "artists.idx", "IXAR"},
        {&lib.Genres, std::make_unique<TaudioTagGenreList>(), "genres.idx", "IXGR"},
        {&lib.Years, std::move(years), "years.idx", "IXYR"},
    };
    // Saving and loading live on the concrete classes, so each case dispatches by dynamic_cast.
    // Genres and years both reach the category-list branch, and a kind matching none would leave
    // saved false and fail the assertion.
    for (Case& c : cases) {
        const QString file = dir.filePath(c.File);
        bool saved = false, loaded = false;
        if (auto* a = dynamic_cast<TaudioTagAlbumList*>(c.Saved)) {
            saved = a->SaveIndexFile(file);
            loaded = static_cast<TaudioTagAlbumList&>(*c.Loaded).LoadIndexFile(file, lib.Master);
        } else if (auto* r = dynamic_cast<TaudioTagArtistList*>(c.Saved)) {
            saved = r->SaveIndexFile(file);
            loaded = static_cast<TaudioTagArtistList&>(*c.Loaded).LoadIndexFile(file, lib.Master);
        } else if (auto* g = dynamic_cast<TaudioTagCategoryList*>(c.Saved)) {
            saved = g->SaveIndexFile(file);
            loaded = static_cast<TaudioTagCategoryList&>(*c.Loaded).LoadIndexFile(file, lib.Master);
        }
        ASSERT_TRUE(saved) << c.File;
        EXPECT_TRUE(loaded) << c.File;
        // Each index file must begin with its own magic text.
        EXPECT_TRUE(testsupport::ReadFileBytes(file).startsWith(c.Magic)) << c.File;
        EXPECT_EQ(Dump(*c.Loaded), Dump(*c.Saved)) << c.File;
        // The loaded lists hold the master's own tags.
        EXPECT_EQ(c.Loaded->GetList(0)->GetTag(0),
                  lib.Master.GetTag(c.Loaded->GetList(0)->GetTag(0)->MasterIndex()));
    }
    // Subgroups came from the file, not from regrouping.
    auto& genres = static_cast<TaudioTagGenreList&>(*cases[2].Loaded);
    EXPECT_EQ(Dump(genres.GetGenreByName("Pop")->Albums()),
              QStringList({"Hits[Beta]: 2", "Mix[[Compilations]*]: 4 3"}));
    // Loading must be finished by the time LoadIndexFile returns.
    EXPECT_FALSE(genres.GetGenreByName("Pop")->Loading());
    // Rock, Pop and "[Undefined]" give three names.
    EXPECT_EQ(genres.Names().Count(), 3);
}

// Compares the exact bytes written for one album holding master tags 2 and 0. Any change to the
// stream layout or to the order of stored positions breaks this test.
TEST_F(GroupIndexFiles, AlbumIndexBytes) {
    TaudioTagList master;
    for (int i = 0; i < 3; ++i) {
        auto tag = Track(QString("/a/%1.mp3").arg(i), "Ab", "X", uint32_t(i + 1));
        tag->SetMasterIndex(i);
        master.AddTag(tag);
    }
    TaudioTagAlbumList albums;
    albums.AddTag(master.GetTag(2));
    albums.AddTag(master.GetTag(0));
    QByteArray bytes;
    TbinaryWriter out(bytes);
    albums.SaveIndexToStream(out);
    EXPECT_EQ(testsupport::HexBytes(bytes),
              testsupport::HexBytes(testsupport::FromHex("4958414C 01000000"
                                                         "01000000 58"
                                                         "02000000 4162"
                                                         "4958544C 02000000 00000000 02000000")));
    // A position beyond the master adds nothing.
    bytes = testsupport::FromHex("4958414C 01000000 01000000 58 00000000"
                                 "4958544C 02000000 F4010000 01000000");
    // A stream whose second position lies past the master still loads successfully. Only the
    // in-range tag, master tag 1, is kept.
    TbinaryReader in(bytes);
    TaudioTagAlbumList loaded;
    EXPECT_TRUE(loaded.LoadIndexFromStream(in, master));
    ASSERT_EQ(loaded.GetCount(), 1);
    ASSERT_EQ(loaded.GetAlbum(0)->GetCount(), 1);
    EXPECT_EQ(loaded.GetAlbum(0)->GetTag(0), master.GetTag(1));
}

TEST_F(GroupIndexFiles, DamagedFilesLoadSafely) {
    Library lib;
    QByteArray bytes;
    TbinaryWriter out(bytes);
    lib.Genres.SaveIndexToStream(out);
    // Every truncation: no crash, false, what was read stays consistent.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        // Every prefix shorter than the full save must fail, and must never yield more genres than
        // the saved grouping holds.
        const QByteArray part = bytes.left(n);
        TbinaryReader in(part);
        TaudioTagGenreList genres;
        EXPECT_FALSE(genres.LoadIndexFromStream(in, lib.Master)) << n;
        EXPECT_LE(genres.GetCount(), lib.Genres.GetCount());
    }
    // Random byte flips: no crash, no hang, whatever the result.
    std::mt19937 random(7);
    // The fixed seed makes the flips repeatable. Each round overwrites three random bytes, and the
    // tag-count bound limits how many tag references a corrupted file may produce.
    for (int round = 0; round < 300; ++round) {
        QByteArray flipped = bytes;
        for (int k = 0; k < 3; ++k)
            flipped[qsizetype(random() % uint32_t(flipped.size()))] = char(random());
        TbinaryReader in(flipped);
        TaudioTagGenreList genres;
        genres.LoadIndexFromStream(in, lib.Master);
        EXPECT_LE(genres.GetTagCount(), 4 * lib.Master.GetCount());
    }
    // A huge count with a few bytes left allocates nothing and fails.
    const QByteArray huge = testsupport::FromHex("49584752 FFFFFF7F 00000000");
    TbinaryReader in(huge);
    TaudioTagGenreList genres;
    EXPECT_FALSE(genres.LoadIndexFromStream(in, lib.Master));
    EXPECT_EQ(genres.GetCount(), 0);
    // Wrong magic, missing file, empty name.
    TaudioTagAlbumList albums;
    const QByteArray wrong = testsupport::FromHex("49584152 00000000");
    TbinaryReader in2(wrong);
    EXPECT_FALSE(albums.LoadIndexFromStream(in2, lib.Master));
    // A missing file and an empty file name both fail with false.
    EXPECT_FALSE(albums.LoadIndexFile("/no/such/file.idx", lib.Master));
    EXPECT_FALSE(albums.SaveIndexFile(QString()));
}

}  // namespace

namespace {

// The settings are reachable through the published-property table. Setting Mode with an int
// variant must change the year mode. MapThe must accept a bool, and a genre's "Genre" property
// must set its title. UseAlbums, OwnsObjects and MappingListFile only have to be listed.
TEST(GroupingProperties, SettingsArePublished) {
    TaudioTagYearList years;
    const TpropInfo* mode = FindPropInfo(years.PublishedProperties(), "Mode");
    ASSERT_NE(mode, nullptr);
    SetPropValue(&years, *mode, Variant(int(ymDecades)));
    EXPECT_EQ(years.Mode(), ymDecades);
    ASSERT_NE(FindPropInfo(years.PublishedProperties(), "UseAlbums"), nullptr);
    ASSERT_NE(FindPropInfo(years.PublishedProperties(), "OwnsObjects"), nullptr);

    TaudioTagArtistList artists;
    const TpropInfo* mapThe = FindPropInfo(artists.PublishedProperties(), "MapThe");
    ASSERT_NE(mapThe, nullptr);
    SetPropValue(&artists, *mapThe, Variant(true));
    EXPECT_TRUE(artists.MapThe());
    EXPECT_NE(FindPropInfo(artists.PublishedProperties(), "MappingListFile"), nullptr);

    TaudioTagGenre genre;
    const TpropInfo* name = FindPropInfo(genre.PublishedProperties(), "Genre");
    ASSERT_NE(name, nullptr);
    SetPropValue(&genre, *name, Variant(QString("Rock")));
    EXPECT_EQ(genre.Title(), "Rock");
}

}  // namespace
