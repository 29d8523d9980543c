// Lists of tag lists: order by title, events, moving, list-of-lists files,
// the playlist collection and the stacker.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/random_source.h"
#include "library/audio_tag_list_list.h"
#include "library/tag_list_files.h"
#include "testsupport/test_support.h"

namespace {

using testsupport::FromHex;

// Every tag gets artist "A", and the duration defaults to 0.
TaudioTagPtr Tag(const QString& title, uint32_t duration = 0) {
    auto t = std::make_shared<TaudioTag>();
    t->SetTitle(title);
    t->SetArtist("A");
    t->SetDuration(duration);
    return t;
}

// A list titled Title with one tag per name.
TaudioTagList* NewList(const QString& title, const QStringList& tags = {}) {
    // Returns a raw new list that the caller or the collection must free. Each tag lasts 10, which
    // GetTotalDuration later sums.
    auto* list = new TaudioTagList;
    list->SetTitle(title);
    for (const QString& t : tags) list->AddTag(Tag(t, 10));
    return list;
}

QStringList TitlesOf(const TaudioTagListList& c) {
    return c.Titles().ToStringList();
}

QStringList TagTitles(const TaudioTagList& list) {
    QStringList r;
    for (const TaudioTagPtr& t : list.Items()) r << t->Title();
    return r;
}

struct Owning : ::testing::Test {
    TaudioTagPlaylistList lists;
    // The collection frees the lists it holds, so tests hand it raw NewList results.
    void SetUp() override { lists.SetOwnsObjects(true); }
};

TEST_F(Owning, SortedByTitleWithDuplicates) {
    for (const char* t : {"Party", "beta", "party", "Alpha"}) lists.AddList(NewList(t));
    // A duplicate goes before the titles equal to it (ignoring case).
    EXPECT_EQ(TitlesOf(lists), QStringList({"Alpha", "beta", "party", "Party"}));
    // The title lookup ignores case and returns the first match, the lowercase "party" at index 2.
    EXPECT_EQ(lists.GetListByTitle("PARTY"), lists.GetList(2));
    EXPECT_EQ(lists.GetListByTitle("none"), nullptr);
    EXPECT_EQ(lists.GetList(4), nullptr);
    EXPECT_EQ(lists.GetList(-1), nullptr);
    // Each list's ListIndex matches its position in the collection.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lists.GetList(i)->ListIndex(), i);
    EXPECT_EQ(lists.AddList(nullptr), nullptr);
    std::unique_ptr<TaudioTagList> x(NewList("x"));
    // While sorted, adding at an explicit index throws EStringListError and the count stays at 4.
    // x stays owned by its unique_ptr.
    EXPECT_THROW(lists.AddList(x.get(), 0), EStringListError);  // no insert while sorted
    EXPECT_EQ(lists.GetCount(), 4);
    lists.AddList(lists.GetList(0));  // held once, freed once
    EXPECT_EQ(lists.GetCount(), 4);
}

TEST_F(Owning, RenameMovesToTheSortedPlace) {
    TaudioTagList* zeta = lists.AddList(NewList("Zeta"));
    lists.AddList(NewList("Beta"));
    lists.RenameList(zeta, "Alpha");
    EXPECT_EQ(lists.IndexOfList(zeta), 0);
    EXPECT_EQ(TitlesOf(lists), QStringList({"Alpha", "Beta"}));
}

TEST_F(Owning, MovingInUserOrder) {
    TaudioTagList* a = lists.AddList(NewList("a"));
    lists.AddList(NewList("b"));
    TaudioTagList* c = lists.AddList(NewList("c"));
    // Moves throw while the collection is sorted; once unsorted, indexes are clamped instead.
    EXPECT_THROW(lists.MoveList(2, 0), EStringListError);
    lists.SetSorted(false);
    lists.MoveList(5, 0);  // From is clamped to the last list
    EXPECT_EQ(lists.GetList(0), c);
    EXPECT_EQ(c->ListIndex(), 0);
    // After the clamped move the order is c, a, b, and moving a down gives c, b, a.
    lists.MoveListDown(1);  // a
    EXPECT_EQ(TitlesOf(lists), QStringList({"c", "b", "a"}));
    lists.MoveList(-1, 0);
    lists.MoveListUp(0);  // To clamped to 0: nothing moves
    EXPECT_EQ(TitlesOf(lists), QStringList({"c", "b", "a"}));
    lists.RenameList(c, "z");  // unsorted: to the end
    EXPECT_EQ(TitlesOf(lists), QStringList({"b", "a", "z"}));
    EXPECT_EQ(lists.IndexOfList(a), 1);
}

TEST_F(Owning, EventsAndUpdates) {
    int changes = 0, listened = 0, active = 0;
    std::vector<TaudioTagList*> playlistChanges;
    lists.SetOnChange([&](TObject*) { ++changes; });
    lists.ChangeListeners().Add(MethodOf<TObject*>(this, nullptr, [&](TObject*) { ++listened; }));
    lists.SetOnActiveChanged([&](TObject*) { ++active; });
    lists.SetOnPlaylistChange([&](TObject* sender, TaudioTagList* l) {
        EXPECT_EQ(sender, &lists);
        playlistChanges.push_back(l);
    });
    TaudioTagList* a = lists.AddList(NewList("a"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(listened, 1);
    a->AddTag(Tag("x"));
    a->SetRandom(true);                     // mode change
    // Changes inside a held list reach OnPlaylistChange together with that list.
    EXPECT_EQ(playlistChanges.size(), 2u);  // the change and the mode change
    lists.BeginUpdate();
    lists.AddList(NewList("b"));
    a->AddTag(Tag("y"));
    lists.SetActive(true);
    // Inside the update, adding a list and changing a tag are both held, so OnChange has not fired
    // and no active event has been reported.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(active, 0);
    lists.EndUpdate();
    EXPECT_EQ(changes, 2);
    lists.EndUpdate();  // never below 0 (and changed again)
    EXPECT_EQ(lists.UpdateCount(), 0);
    EXPECT_EQ(changes, 3);
    // The tag added to a during the update was never reported as a playlist change, even after
    // EndUpdate.
    EXPECT_EQ(playlistChanges.size(), 2u);
    lists.SetActive(false);
    EXPECT_EQ(active, 1);
    // NoChange silences both OnChange and the playlist-change event for later edits.
    lists.SetNoChange(true);
    lists.AddList(NewList("c"));
    a->AddTag(Tag("z"));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(playlistChanges.size(), 2u);
}

TEST(AudioTagListListTest, NotOwningLeavesListsAliveAndDetached) {
    std::unique_ptr<TaudioTagList> list(NewList("a"));
    int playlistChanges = 0;
    {
        TaudioTagListList lists;
        // The added list is marked as owning its tags, but the collection does not own the list,
        // so the list outlives the collection. After that, its edits no longer call back into the
        // collection.
        lists.SetListsOwnObjects(true);
        lists.SetOnPlaylistChange([&](TObject*, TaudioTagList*) { ++playlistChanges; });
        lists.AddList(list.get());
        EXPECT_TRUE(list->OwnsObjects());
        list->AddTag(Tag("x"));
        EXPECT_EQ(playlistChanges, 1);
    }
    list->AddTag(Tag("y"));  // the collection is gone: no call into it
    EXPECT_EQ(playlistChanges, 1);
    EXPECT_EQ(list->GetCount(), 2);
}

TEST_F(Owning, QueriesAndDisplayTitles) {
    TaudioTagList* a = lists.AddList(NewList("a", {"1", "2"}));
    TaudioTagList* b = lists.AddList(NewList("b", {"3"}));
    b->SetFilename("/p/b.m3u");
    EXPECT_EQ(lists.GetTagCount(), 3);
    // Three tags of 10 each give 30.
    EXPECT_EQ(lists.GetTotalDuration(), 30);
    EXPECT_EQ(lists.FindListOfTag(b->GetTag(0).get()), b);
    EXPECT_EQ(lists.FindListOfTag(Tag("n").get()), nullptr);
    TStringList display;
    lists.GetDisplayTitles(display);
    // A list with a file name shows the file's extension in brackets after its title, and each
    // entry's object is the list itself.
    EXPECT_EQ(display.ToStringList(), QStringList({"a", "b [m3u]"}));
    EXPECT_EQ(display.Objects(1), b);
    TStringList titles;
    lists.GetTitles(titles);
    EXPECT_EQ(titles.ToStringList(), QStringList({"a", "b"}));

    // The copy holds new tag objects with the same titles and sorts to index 2, after "a" and "b".
    TaudioTagList* copy = lists.AddCopyOfList(*a, "copy");
    EXPECT_EQ(copy->GetCount(), 2);
    EXPECT_NE(copy->GetTag(0), a->GetTag(0));
    EXPECT_EQ(TagTitles(*copy), TagTitles(*a));
    EXPECT_EQ(lists.IndexOfList(copy), 2);
    EXPECT_EQ(copy->Title(), "copy");
}

TEST_F(Owning, DeletingTheCurrentListLeavesNone) {
    TaudioTagList* a = lists.AddList(NewList("a"));
    TaudioTagList* b = lists.AddList(NewList("b"));
    lists.SetCurrentList(b);
    lists.SetActive(true);
    EXPECT_EQ(lists.GetActiveList(), b);
    lists.Delete(0);
    // Deleting another list leaves the current one in place. Removing the current list clears both
    // the current and the active list.
    EXPECT_EQ(lists.CurrentList(), b);
    lists.Remove(b);
    EXPECT_EQ(lists.CurrentList(), nullptr);
    EXPECT_EQ(lists.GetActiveList(), nullptr);
    // An out-of-range index, a null pointer and a list that is already gone are all ignored.
    lists.Delete(5);
    lists.Remove(nullptr);
    lists.Remove(a);  // already freed and gone: nothing
    EXPECT_EQ(lists.GetCount(), 0);
}

// ---------------------------------------------------------------- files

TEST(AudioTagListListTest, ListOfListsRoundTrip) {
    QTemporaryDir dir;
    const QString file = dir.filePath("lists.dat");
    TaudioTagListList lists;
    lists.SetOwnsObjects(true);
    lists.AddList(NewList("b", {"3"}));
    lists.AddList(NewList("a", {"1", "2"}));
    ASSERT_TRUE(lists.SaveToFile(file));

    const QByteArray bytes = testsupport::ReadFileBytes(file);
    // Pins the leading bytes of the saved file: the file's own header, then the start of the first
    // list.
    EXPECT_EQ(bytes.left(8), FromHex("5A414C4C 02000000"));
    EXPECT_EQ(bytes.mid(8, 5), FromHex("5A41544C 01"));

    TaudioTagListList back;  // not owning: the lists it loads still die with it
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(TitlesOf(back), QStringList({"a", "b"}));
    EXPECT_EQ(TagTitles(*back.GetList(0)), QStringList({"1", "2"}));
    // With the second argument true the load appends, giving four lists. A failed load leaves the
    // collection empty.
    ASSERT_TRUE(back.LoadFromFile(file, true));
    EXPECT_EQ(back.GetCount(), 4);
    EXPECT_FALSE(back.LoadFromFile(dir.filePath("missing.dat")));
    EXPECT_EQ(back.GetCount(), 0);

    // An empty file name and a missing folder both make the save return false.
    EXPECT_FALSE(lists.SaveToFile(""));
    EXPECT_FALSE(lists.SaveToFile(dir.filePath("no/folder/x.dat")));
}

// Found by fuzzing: each load reversed the lists of one title, so every
// save and load swapped them.
TEST(AudioTagListListTest, ListsOfOneTitleKeepTheirOrderThroughSaveAndLoad) {
    TaudioTagListList lists;
    lists.SetOwnsObjects(true);
    // Three lists share one title and are told apart by their tags 1, 2 and 3 in insertion order.
    // Loading into a sorted or an unsorted collection must keep that order and save back to the
    // same bytes.
    for (const char* tag : {"1", "2", "3"}) lists.AddList(NewList("Mix", {tag}));
    lists.AddList(NewList("a", {"x"}));
    auto firstTags = [](const TaudioTagListList& c) {
        QStringList r;
        for (int i = 0; i < c.GetCount(); ++i) r << c.GetList(i)->Title() + ':' + c.GetList(i)->GetTag(0)->Title();
        return r;
    };
    QByteArray saved;
    TbinaryWriter w(saved);
    lists.SaveToStream(w);
    for (bool sorted : {true, false}) {
        TaudioTagListList back;
        back.SetSorted(sorted);
        TbinaryReader r(saved);
        ASSERT_TRUE(back.LoadFromStream(r));
        EXPECT_EQ(firstTags(back), firstTags(lists)) << sorted;
        QByteArray again;
        TbinaryWriter w2(again);
        back.SaveToStream(w2);
        EXPECT_TRUE(again == saved) << sorted;
    }
}

TEST(AudioTagListListTest, DamagedListOfLists) {
    TaudioTagListList lists;
    lists.SetOwnsObjects(true);
    lists.AddList(NewList("a", {"1"}));
    lists.AddList(NewList("b", {"2"}));
    QByteArray full;
    TbinaryWriter w(full);
    lists.SaveToStream(w);

    // Each of these damaged inputs must fail and leave no lists behind.
    for (const QByteArray& bad :
         {QByteArray(), FromHex("5A414C4C 00000000"), FromHex("5A414C4D 01000000"),
          FromHex("5A414C4C FFFFFF7F 5A41544C")}) {
        TaudioTagListList l;
        TbinaryReader r(bad);
        EXPECT_FALSE(l.LoadFromStream(r));
        EXPECT_EQ(l.GetCount(), 0);
    }
    // Every truncated copy fails to load and keeps at most one list.
    for (qsizetype n = 0; n < full.size(); ++n) {
        const QByteArray cut = full.left(n);
        TaudioTagListList l;
        TbinaryReader r(cut);
        EXPECT_FALSE(l.LoadFromStream(r)) << n;
        EXPECT_LE(l.GetCount(), 1);
    }
    // 1000 single-byte corruptions with a fixed seed: a load may succeed or fail, but it never
    // yields more than the two lists that were saved.
    std::mt19937 rng(3);
    for (int round = 0; round < 1000; ++round) {
        QByteArray bytes = full;
        bytes[qsizetype(rng() % uint32_t(bytes.size()))] = char(rng());
        TaudioTagListList l;
        TbinaryReader r(bytes);
        l.LoadFromStream(r);
        EXPECT_LE(l.GetCount(), 2);
    }
}

// ---------------------------------------------------------------- stacker

struct Stacker : ::testing::Test {
    TaudioTagStacker stacker;
    TaudioTagList *a = nullptr, *b = nullptr, *c = nullptr;
    void SetUp() override {
        // The fixed seed makes the random build order repeat from run to run.
        SetRandomSeed(11);
        stacker.SetOwnsObjects(true);
        a = stacker.AddList(NewList("A", {"a1", "a2"}));
        b = stacker.AddList(NewList("B", {"b1"}));
        c = stacker.AddList(NewList("C", {"c1", "c2"}));
    }
};

TEST_F(Stacker, BuildsFromTheCurrentList) {
    // The first list starts as current, and the titles before and after the current list wrap
    // around the ends.
    EXPECT_EQ(stacker.GetCurrentIndex(), 0);
    stacker.SetCurrentPlaylist(b);
    EXPECT_EQ(stacker.GetNextTitle(), "C");
    EXPECT_EQ(stacker.GetPreviousTitle(), "A");
    TaudioTagList target;
    target.AddTag(Tag("old"));
    // BuildPlayList replaces the target's contents, starting from the current list and wrapping:
    // B, then C, then A. With false the tags are shared, and with true they are copied.
    stacker.BuildPlayList(target, false);
    EXPECT_EQ(TagTitles(target), QStringList({"b1", "c1", "c2", "a1", "a2"}));
    EXPECT_EQ(target.GetTag(0), b->GetTag(0));
    stacker.BuildPlayList(target, true);
    EXPECT_NE(target.GetTag(0), b->GetTag(0));

    // Random mode clears the current playlist and ignores SetCurrentPlaylist. A build still holds
    // all five tags, in shuffled order, and leaving random mode makes the first list current
    // again.
    stacker.SetRandom(true);
    EXPECT_EQ(stacker.CurrentPlaylist(), nullptr);
    stacker.SetCurrentPlaylist(c);  // ignored while random
    EXPECT_EQ(stacker.CurrentPlaylist(), nullptr);
    stacker.BuildPlayList(target, false);
    QStringList shuffled = TagTitles(target);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, QStringList({"a1", "a2", "b1", "c1", "c2"}));
    stacker.SetRandom(false);
    EXPECT_EQ(stacker.CurrentPlaylist(), a);
}

TEST_F(Stacker, IndexesWrap) {
    // Index 3 wraps to 0 (a), and -1 wraps to the last list (c).
    stacker.SetCurrentIndex(3);
    EXPECT_EQ(stacker.CurrentPlaylist(), a);
    stacker.SetCurrentIndex(-1);
    EXPECT_EQ(stacker.CurrentPlaylist(), c);
    EXPECT_EQ(stacker.GetNextTitle(), "A");
    stacker.Next();
    EXPECT_EQ(stacker.CurrentPlaylist(), a);
    stacker.Previous();
    EXPECT_EQ(stacker.CurrentPlaylist(), c);
    stacker.Remove(c);  // the current playlist: none current afterwards
    EXPECT_EQ(stacker.CurrentPlaylist(), nullptr);
    // Removing the current list leaves the index at 0 but no list current. After Clear, the index
    // is -1, the next title is empty, setting index 0 keeps no list current, and a build leaves
    // the target empty.
    EXPECT_EQ(stacker.GetCurrentIndex(), 0);
    stacker.Clear();
    EXPECT_EQ(stacker.GetCurrentIndex(), -1);
    EXPECT_EQ(stacker.GetNextTitle(), "");
    stacker.SetCurrentIndex(0);
    EXPECT_EQ(stacker.CurrentPlaylist(), nullptr);
    TaudioTagList target;
    stacker.BuildPlayList(target, false);
    EXPECT_EQ(target.GetCount(), 0);
}

}  // namespace
