// TaudioTagList: adding, removing, change processing, play order, sorting.
#include <gtest/gtest.h>

#include <set>

#include "foundation/runtime/random_source.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag_list.h"

namespace {

// File defaults to an empty string, which gives a tag with no file name.
TaudioTagPtr Tag(const QString& artist, const QString& title, const QString& file = QString()) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetArtist(artist);
    tag->SetTitle(title);
    tag->SetFilename(file);
    return tag;
}

QStringList Titles(const TaudioTagList& list) {
    QStringList titles;
    // Walks Items() in list order, so comparisons check positions as well as membership.
    for (const TaudioTagPtr& t : list.Items()) titles << t->Title();
    return titles;
}

// A list with three tags "a", "b", "c" in that order, active.
struct ThreeTags : ::testing::Test {
    TaudioTagList list;
    TaudioTagPtr a = Tag("A", "a"), b = Tag("B", "b"), c = Tag("C", "c");
    // The fixed seed makes random play orders repeat from run to run. The list is activated after
    // the adds, because an inactive list gives no next tag.
    void SetUp() override {
        SetRandomSeed(7);
        for (const auto& t : {a, b, c}) list.AddTag(t);
        list.SetActive(true);
    }
};

TEST(AudioTagListTest, Defaults) {
    TaudioTagList list;
    EXPECT_FALSE(list.Active());
    EXPECT_EQ(list.DataFileName(), "zentrova.zbf");
    EXPECT_EQ(list.PlayMode(), ModeBit(lmLoop));
    EXPECT_EQ(list.SortOrder(), tsoAscending);
    EXPECT_EQ(list.SortType(), tstTitle);
    EXPECT_EQ(list.AudioFileMask(), "%t - %a - %n");
    EXPECT_EQ(list.VideoFileMask(), "%t");
    EXPECT_TRUE(list.UseVideoFileMask());
    EXPECT_TRUE(list.AlbumFromParentFolder());
    EXPECT_TRUE(list.ArtistFromParentFolder());
    EXPECT_EQ(list.MediaSupportLevel(), 0xFFFFFFFFu);
    EXPECT_EQ(list.ListProcessFactor(), 1);
    EXPECT_TRUE(list.CDOnly());
    QStringList names;
    // Collects the published property names in table order, and only the first and last names are
    // checked.
    for (const TpropInfo* p : GetPropList(list.PublishedProperties())) names << p->Name;
    EXPECT_EQ(names.first(), "Active");
    EXPECT_EQ(names.last(), "OverrideTagInfo");
    EXPECT_EQ(FindPropInfo(&TaudioTagList::Table(), "PlayMode")->Default, 2);
}

TEST(AudioTagListTest, EmptyList) {
    TaudioTagList list;
    int changes = 0;
    // Counts OnChange calls to show that a sort and out-of-range Delete and Move on an empty list
    // fire no change.
    list.SetOnChange([&](TObject*) { ++changes; });
    list.SetActive(true);
    EXPECT_EQ(list.PeekNextTag(), nullptr);
    EXPECT_EQ(list.GetNextTag(), nullptr);
    list.SetRandom(true);
    EXPECT_EQ(list.GetNextTag(), nullptr);
    list.Sort();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list.GetTag(0), nullptr);
    list.Delete(0);
    list.Move(0, 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(ThreeTags, ListOrderWithAndWithoutLoop) {
    list.SetLoop(false);
    QStringList played;
    // Four pulls from three tags with loop off: the fourth reaches the end and gives null, shown
    // as "-".
    for (int i = 0; i < 4; ++i) {
        const TaudioTagPtr t = list.GetNextTag();
        played << (t ? t->Title() : "-");
    }
    EXPECT_EQ(played, QStringList({"a", "b", "c", "-"}));
    EXPECT_EQ(list.PeekNextTag(), nullptr);

    // Turning loop back on after the end makes the next tag the first one again.
    list.SetLoop(true);
    EXPECT_EQ(list.PeekNextTag(), a);
    EXPECT_EQ(list.PeekNextTag(), a);  // peeking does not advance
    EXPECT_EQ(list.GetNextTag(), a);
    EXPECT_EQ(list.GetNextTag(), b);

    // When the list is inactive, GetNextTag gives null even though tags remain.
    list.SetActive(false);
    EXPECT_EQ(list.GetNextTag(), nullptr);
}

TEST_F(ThreeTags, RandomOrderPlaysEachTagOncePerRound) {
    list.SetRandom(true);
    // Each round of three pulls must return every tag exactly once, so the random mode plays a
    // permutation per round rather than independent draws.
    for (int round = 0; round < 3; ++round) {
        std::set<TaudioTag*> seen;
        for (int i = 0; i < 3; ++i) seen.insert(list.GetNextTag().get());
        EXPECT_EQ(seen, (std::set<TaudioTag*>{a.get(), b.get(), c.get()}));
    }
}

// With one tag, random mode keeps returning that same tag instead of running dry.
TEST(AudioTagListTest, RandomModeWithOneTagReturnsItEveryTime) {
    TaudioTagList list;
    const TaudioTagPtr only = Tag("A", "a");
    list.AddTag(only);
    list.SetActive(true);
    list.SetRandom(true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.GetNextTag(), only);
}

TEST(AudioTagListTest, PlayOrderIsACyclicPermutation) {
    SetRandomSeed(3);
    std::vector<TaudioTagPtr> tags;
    for (int i = 0; i < 20; ++i) tags.push_back(Tag("A", QString::number(i)));
    TrandomPointerList order;
    for (int round = 0; round < 10; ++round) {
        // Across ten shuffles of 20 tags, no tag may stay at its original index.
        order.Shuffle(tags);
        ASSERT_EQ(order.GetCount(), 20);
        for (int i = 0; i < 20; ++i) EXPECT_NE(order.GetAt(i), tags[size_t(i)]);
    }
    // Index 20 is one past the end and -1 is before the start, and both give null instead of
    // failing.
    EXPECT_EQ(order.GetAt(20), nullptr);
    EXPECT_EQ(order.ExtractAt(-1), nullptr);
    const TaudioTagPtr first = order.GetAt(0);
    // Moves the element at 0 to 19, the last of the 20 places. ExtractAt then removes it and
    // returns it, leaving 19 entries.
    order.Move(0, 19);
    EXPECT_EQ(order.GetAt(19), first);
    EXPECT_EQ(order.ExtractAt(19), first);
    EXPECT_EQ(order.GetCount(), 19);
}

TEST_F(ThreeTags, PlayOrderNeverHoldsATagThatLeftTheList) {
    list.SetNoShuffle(true);
    list.SetRandom(true);
    // Random mode builds a play order holding all three tags.
    EXPECT_EQ(list.PlayOrder().GetCount(), 3);
    // Removing b also drops it from the play order, so six random pulls return only a and c.
    list.Remove(b.get());
    EXPECT_EQ(list.PlayOrder().GetCount(), 2);
    std::set<TaudioTag*> seen;
    for (int i = 0; i < 6; ++i) seen.insert(list.GetNextTag().get());
    EXPECT_EQ(seen, (std::set<TaudioTag*>{a.get(), c.get()}));
    // Clear empties the play order as well, so the next pull gives null.
    list.Clear();
    EXPECT_EQ(list.PlayOrder().GetCount(), 0);
    EXPECT_EQ(list.GetNextTag(), nullptr);
}

TEST(AudioTagListTest, MaxRefusesAndReportsOnce) {
    TaudioTagList list;
    list.SetMax(2);
    int exceeded = 0;
    int changes = 0;
    list.SetOnMaxExceeded([&](TObject*) { ++exceeded; });
    list.SetOnChange([&](TObject*) { ++changes; });
    // With Max set to 2, the third AddTag returns false, the count stays at 2, and OnMaxExceeded
    // fires once.
    EXPECT_TRUE(list.AddTag(Tag("A", "a")));
    EXPECT_TRUE(list.AddTag(Tag("B", "b")));
    std::weak_ptr<TaudioTag> refused;
    {
        TaudioTagPtr third = Tag("C", "c");
        refused = third;
        EXPECT_FALSE(list.AddTag(third));
    }
    // Once the scope ends, only the list could still hold the refused tag, and expired() shows it
    // kept no reference.
    EXPECT_TRUE(refused.expired());  // nothing holds the refused tag
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(exceeded, 1);
    // Outside an update, MaxExceeded is false again once the refusal has been reported.
    EXPECT_FALSE(list.MaxExceeded());
    list.Delete(0);
    EXPECT_EQ(exceeded, 1);  // later changes do not raise it again
    // Two accepted adds, the refused add and the delete together give four change calls.
    EXPECT_EQ(changes, 4);

    // After the delete the list holds one tag, so D is accepted (two tags) and E is refused.
    // Inside the update this only sets MaxExceeded, and EndUpdate then reports it once, bringing
    // the count to 2.
    list.BeginUpdate();
    list.AddTag(Tag("D", "d"));
    list.AddTag(Tag("E", "e"));
    EXPECT_TRUE(list.MaxExceeded());
    EXPECT_EQ(exceeded, 1);
    list.EndUpdate();
    EXPECT_EQ(exceeded, 2);
}

TEST(AudioTagListTest, NoDuplicatesIgnoresSameTitleAndArtist) {
    TaudioTagList list;
    list.SetNoDuplicates(true);
    EXPECT_TRUE(list.AddTag(Tag("Abba", "Waterloo")));
    // Duplicates are matched on artist and title with case ignored, so "ABBA"/"waterloo" is
    // refused while another title by the same artist is accepted.
    EXPECT_FALSE(list.AddTag(Tag("ABBA", "waterloo")));
    EXPECT_TRUE(list.AddTag(Tag("Abba", "Fernando")));
    EXPECT_FALSE(list.AddTag(nullptr));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(AudioTagListTest, TrackIndexAndDisplayNumbers) {
    TaudioTagList list;
    const TaudioTagPtr first = Tag("A", "a");
    list.AddTag(first);
    // A tag with no track index gets one counted from 1. A tag that brings its own index (41)
    // keeps it, and the next unnumbered tag continues from it with 42. DisplayNumber counts the
    // adds: this is the third.
    EXPECT_EQ(first->TrackIndex(), 1);
    const TaudioTagPtr numbered = Tag("B", "b");
    numbered->SetTrackIndex(41);
    list.AddTag(numbered);
    EXPECT_EQ(numbered->TrackIndex(), 41);
    const TaudioTagPtr next = Tag("C", "c");
    list.AddTag(next);
    EXPECT_EQ(next->TrackIndex(), 42);
    EXPECT_EQ(next->DisplayNumber(), 3);
    EXPECT_EQ(list.AddCounter(), 3);

    const TaudioTagPtr inserted = Tag("D", "d");
    // InsertTag leaves the track index at 0 but still advances the add counter, so the inserted
    // tag shows display number 4.
    list.InsertTag(inserted, 0);
    EXPECT_EQ(inserted->TrackIndex(), 0);
    EXPECT_EQ(inserted->DisplayNumber(), 4);
    // After ResetAddCounter, the next added copy starts again at display number 1.
    list.ResetAddCounter();
    EXPECT_EQ(list.AddCopy(*first)->DisplayNumber(), 1);
}

TEST_F(ThreeTags, InsertTagClampsTheIndex) {
    // Index -5 is clamped to the front and 99 to the end.
    list.InsertTag(Tag("X", "x"), -5);
    list.InsertTag(Tag("Y", "y"), 99);
    EXPECT_EQ(Titles(list), QStringList({"x", "a", "b", "c", "y"}));
    list.SetMax(1);
    list.SetNoDuplicates(true);
    // InsertTag skips both the Max and the NoDuplicates checks, so the list grows to six tags
    // although Max is 1.
    list.InsertTag(Tag("A", "a"), 2);  // neither Max nor NoDuplicates apply
    EXPECT_EQ(list.GetCount(), 6);
}

TEST_F(ThreeTags, MovesStayInRange) {
    list.Move(0, 2);
    EXPECT_EQ(Titles(list), QStringList({"b", "c", "a"}));
    // Out-of-range moves, MoveUp at the top and MoveDown at the bottom all leave the order as it
    // was.
    list.Move(0, 3);
    list.Move(-1, 0);
    list.MoveUp(0);
    list.MoveDown(2);
    EXPECT_EQ(Titles(list), QStringList({"b", "c", "a"}));
    // MoveUp(2) swaps places 2 and 1, and MoveDown(0) then swaps places 0 and 1, which gives back
    // a, b, c.
    list.MoveUp(2);
    EXPECT_EQ(Titles(list), QStringList({"b", "a", "c"}));
    list.MoveDown(0);
    EXPECT_EQ(Titles(list), QStringList({"a", "b", "c"}));
}

TEST_F(ThreeTags, ShuffleKeepsEveryTag) {
    list.SetMax(1);
    list.SetNoDuplicates(true);
    list.InsertTag(Tag("A", "a"), 3);  // a duplicate that AddTag would refuse
    int exceeded = 0;
    list.SetOnMaxExceeded([&](TObject*) { ++exceeded; });
    const int counter = list.AddCounter();
    // Shuffle puts back every tag without applying Max or NoDuplicates and without firing
    // OnMaxExceeded. Each tag put back still advances the add counter, so four tags raise it by 4,
    // and the tag that ends last carries the final number.
    list.Shuffle();
    EXPECT_EQ(list.GetCount(), 4);
    QStringList titles = Titles(list);
    titles.sort();
    EXPECT_EQ(titles, QStringList({"a", "a", "b", "c"}));
    EXPECT_EQ(exceeded, 0);
    EXPECT_EQ(list.AddCounter(), counter + 4);
    EXPECT_EQ(list.GetTag(3)->DisplayNumber(), counter + 4);
}

TEST(AudioTagListTest, ChangeProcessing) {
    TaudioTagList list;
    int changes = 0, listened = 0, before = 0;
    list.SetOnChange([&](TObject*) { ++changes; });
    list.SetOnBeforeChange([&](TObject*) { ++before; });
    // Registers a listener beside OnChange, and each processed change calls both of them.
    list.ChangeListeners().Add(MethodOf<TObject*>(&list, nullptr, [&](TObject*) { ++listened; }));

    list.AddTag(Tag("A", "a"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(listened, 1);

    // With nested updates, only the outermost EndUpdate processes the held changes, as a single
    // call.
    list.BeginUpdate();
    list.BeginUpdate();
    list.AddTag(Tag("B", "b"));
    list.AddTag(Tag("C", "c"));
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    list.EndUpdate();  // a surplus EndUpdate processes and stays at 0
    // UpdateCount does not go below zero, and the surplus call processes one more change, bringing
    // the total to 3.
    EXPECT_EQ(list.UpdateCount(), 0);
    EXPECT_EQ(changes, 3);

    // A sorted list notifies twice per change: once for its sort.
    list.SetSorted(true);
    // On a sorted list each add gives two calls, one for the add and one for the sort.
    // NoChangeOnSort drops the sort's call, so the next add counts once.
    changes = 0;
    list.AddTag(Tag("D", "d"));
    EXPECT_EQ(changes, 2);
    list.SetNoChangeOnSort(true);
    list.AddTag(Tag("E", "e"));
    EXPECT_EQ(changes, 3);

    list.Delete(0);
    list.Remove(list.GetTag(0).get());
    list.Clear();
    // OnBeforeChange fired for Delete, Remove and Clear, but not for the earlier adds.
    EXPECT_EQ(before, 3);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(AudioTagListTest, ActiveAndModeEvents) {
    TaudioTagList list;
    int active = 0, mode = 0;
    list.SetOnActiveChanged([&](TObject*) { ++active; });
    list.SetOnModeChanged([&](TObject*) { ++mode; });
    list.AddTag(Tag("A", "a"));
    list.AddTag(Tag("B", "b"));
    list.SetActive(true);
    list.SetActive(true);
    // A second SetActive(true) on an active list fires no event.
    EXPECT_EQ(active, 1);
    list.SetLoop(true);  // already set
    EXPECT_EQ(mode, 0);
    list.SetResetOnActivate(true);
    list.SetRandom(true);
    list.SetRandom(false);
    // Turning ResetOnActivate on, Random on and Random off each fire the mode event, three in all,
    // while setting Loop to its current value fired none.
    EXPECT_EQ(mode, 3);
    EXPECT_TRUE(list.IsResetOnActivate());
    EXPECT_TRUE(list.IsLoop());
    EXPECT_FALSE(list.IsRandom());

    list.GetNextTag();
    EXPECT_EQ(list.PlayPosition(), 1);
    list.SetActive(false);
    list.SetActive(true);
    // With reset on, reactivating puts the play position back to 0. With reset off, it stays at 1
    // after the next pull.
    EXPECT_EQ(list.PlayPosition(), 0);
    list.GetNextTag();
    list.SetResetOnActivate(false);
    list.SetActive(false);
    list.SetActive(true);
    EXPECT_EQ(list.PlayPosition(), 1);
}

struct SortCase {
    TaudioTagSortType type;
    const char* name;
    // Fills tag 0 and tag 1 so that tag 0 comes first ascending.
    void (*fill)(TaudioTag& first, TaudioTag& second);
};

// Several cases make the main key tie with case ignored and let a second key decide. Artist
// "abba"/"ABBA" is settled by title a before b, album by track 2 before 10, and comment by title x
// before y.
const SortCase kSortCases[] = {
    {tstTitle, "title",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetTitle("apple");
         // "apple" comes before "Banana" only when case is ignored.
         y.SetTitle("Banana");
     }},
    {tstArtist, "artist",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetArtist("abba");
         y.SetArtist("ABBA");
         x.SetTitle("a");
         y.SetTitle("b");
     }},
    {tstAlbum, "album",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetAlbum("Album 1");
         y.SetAlbum("album 1");
         x.SetTrackNo(2);
         // Track numbers compare as numbers, so 2 comes before 10, which text order would reverse.
         y.SetTrackNo(10);
     }},
    {tstTrackTitle, "track",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetTrackNo(9);
         y.SetTrackNo(10);
     }},
    {tstComment, "comment",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetComment("a");
         y.SetComment("a");
         x.SetTitle("x");
         y.SetTitle("y");
     }},
    {tstGenre, "genre",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetGenreString("Jazz");
         y.SetGenreString("rock");
     }},
    {tstYear, "year",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetDate("1999");
         y.SetDate("2000");
     }},
    {tstDuration, "duration",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetDuration(59);
         y.SetDuration(600);
     }},
    {tstSampleRate, "sample rate",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetSampleRate(22050);
         y.SetSampleRate(44100);
     }},
    {tstBitrate, "bit rate",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetBitRate(96);
         y.SetBitRate(128);
     }},
    {tstChannels, "channels",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetChannels(1);
         y.SetChannels(2);
     }},
    {tstTagType, "tag type",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetTagType("id3V1");
         y.SetTagType("id3V2");
     }},
    {tstTrackFilename, "track file",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetTrackNo(1);
         y.SetTrackNo(1);
         x.SetFilename("/a");
         // The track numbers tie, so the file name decides, and "/a" comes before "/B" with case
         // ignored.
         y.SetFilename("/B");
     }},
    {tstCaption, "caption",
     [](TaudioTag& x, TaudioTag& y) {
         x.SetDisplayText("a");
         y.SetDisplayText("b");
     }},
};

TEST(AudioTagListTest, SortByEveryKeyInBothDirections) {
    for (const SortCase& c : kSortCases) {
        for (TaudioTagSortOrder order : {tsoAscending, tsoDescending}) {
            TaudioTagList list;
            const TaudioTagPtr first = std::make_shared<TaudioTag>();
            const TaudioTagPtr second = std::make_shared<TaudioTag>();
            c.fill(*first, *second);
            // Tags are added in the reverse of the expected result, so only a real sort can pass
            // the check.
            list.AddTag(order == tsoAscending ? second : first);
            list.AddTag(order == tsoAscending ? first : second);
            list.SetSortType(c.type);
            // Setting the opposite order first makes the next call a real change of order, and
            // that change is what triggers the sort.
            list.SetSortOrder(order == tsoAscending ? tsoDescending : tsoAscending);
            list.SetSortOrder(order);  // sorts whenever the order changes
            const TaudioTagPtr expected = order == tsoAscending ? first : second;
            EXPECT_EQ(list.GetTag(0), expected)
                << c.name << (order == tsoAscending ? " ascending" : " descending");
            // The direction argument flips the sign: the compare must be negative exactly in the
            // ascending case.
            EXPECT_EQ(CompareAudioTags(*first, *second, c.type, order == tsoAscending ? 1 : -1) < 0,
                      order == tsoAscending)
                << c.name;
        }
    }
}

TEST(AudioTagListTest, ITunesIDSortsAscendingWhateverTheOrder) {
    TaudioTagList list;
    const TaudioTagPtr x = Tag("", "x"), y = Tag("", "y");
    x->ExtraFields().Add("iTunesID=100");
    y->ExtraFields().Add("iTunesID=200");
    list.AddTag(y);
    list.AddTag(x);
    list.SetSortOrder(tsoDescending);
    // SortBy with tstiTunesID orders by the numeric extra field ascending even though the order is
    // descending, and SortType stays at title.
    list.SortBy(tstiTunesID);
    EXPECT_EQ(list.GetTag(0), x);
    EXPECT_EQ(list.SortType(), tstTitle);
}

TEST(AudioTagListTest, SortTriggers) {
    TaudioTagList list;
    for (const char* t : {"c", "a", "b"}) list.AddTag(Tag("", t));
    // On an unsorted list, changing the sort type does not sort, but changing the sort order does.
    list.SetSortType(tstArtist);  // not sorted: no sort
    EXPECT_EQ(Titles(list), QStringList({"c", "a", "b"}));
    list.SetSortType(tstTitle);
    list.SetSortOrder(tsoDescending);  // sorts although the list is not sorted
    EXPECT_EQ(Titles(list), QStringList({"c", "b", "a"}));
    list.SetSortOrder(tsoAscending);
    EXPECT_EQ(Titles(list), QStringList({"a", "b", "c"}));

    // SortBy sorts without storing its type as the list's SortType.
    list.SortBy(tstArtist);
    EXPECT_EQ(list.SortType(), tstTitle);

    list.Move(0, 2);
    // Setting Sorted sorts at once. After that, any Move is undone by the next sort, and a tag
    // inserted at index 3 ends up first because "0" sorts before "a".
    list.SetSorted(true);  // sorts at once
    EXPECT_EQ(Titles(list), QStringList({"a", "b", "c"}));
    list.Move(0, 2);  // a sorted list sorts itself again
    EXPECT_EQ(Titles(list), QStringList({"a", "b", "c"}));
    list.InsertTag(Tag("", "0"), 3);
    EXPECT_EQ(Titles(list), QStringList({"0", "a", "b", "c"}));
}

TEST(AudioTagListTest, SortedListStaysSortedOneByOneAndInUpdates) {
    SetRandomSeed(11);
    TaudioTagList list;
    list.SetSortType(tstArtist);
    list.SetSorted(true);
    auto isSorted = [&] {
        // Checks each pair of neighbours with the ascending artist compare.
        for (int i = 1; i < list.GetCount(); ++i)
            if (CompareAudioTags(*list.GetTag(i - 1), *list.GetTag(i), tstArtist, 1) > 0)
                return false;
        return true;
    };
    // 300 single adds are checked one by one, then 300 more adds in one update are sorted once at
    // EndUpdate.
    for (int i = 0; i < 300; ++i) {
        list.AddTag(Tag(QString::number(Random(50)), QString::number(Random(1000))));
        ASSERT_TRUE(isSorted()) << i;
    }
    list.BeginUpdate();
    for (int i = 0; i < 300; ++i)
        list.AddTag(Tag(QString::number(Random(50)), QString::number(Random(1000))));
    list.EndUpdate();
    EXPECT_TRUE(isSorted());
    // Switching to descending re-sorts the list, and the new tag must land in its descending
    // place. The count is 300 + 300 + 1 = 601.
    list.SetSortOrder(tsoDescending);
    list.AddTag(Tag("25", "x"));
    for (int i = 1; i < list.GetCount(); ++i)
        ASSERT_LE(CompareAudioTags(*list.GetTag(i - 1), *list.GetTag(i), tstArtist, -1), 0) << i;
    EXPECT_EQ(list.GetCount(), 601);
}

TEST(AudioTagListTest, ProgressEveryNthPosition) {
    TaudioTagList list;
    // A factor of 0 is raised to 1.
    list.SetListProcessFactor(0);
    EXPECT_EQ(list.ListProcessFactor(), 1);
    list.SetListProcessFactor(10);
    std::vector<int> positions;
    list.SetOnListProcess(
        [&](TObject*, int p, int, const TaudioTagPtr&) { positions.push_back(p); });
    // With factor 10, the callback fires only at positions that are multiples of 10, that is 10,
    // 20 and 30 of 35. The final position 35 is not reported.
    for (int p = 1; p <= 35; ++p) list.DoListProcess(p, 35, nullptr);
    EXPECT_EQ(positions, (std::vector<int>{10, 20, 30}));
}

TEST(AudioTagListTest, CDOnlyUntilATagLiesElsewhere) {
    // Registers one CD drive for this test and clears the list at the end, so other tests are not
    // affected.
    SetCDROMDrives({"/media/cdrom0"});
    TaudioTagList list;
    list.AddTag(Tag("A", "a", "/media/cdrom0/x.mp3"));
    list.AddTag(Tag("B", "b"));  // no file name: no effect
    EXPECT_TRUE(list.CDOnly());
    // One tag outside the drive turns CDOnly off. Deleting that tag does not turn it back on; only
    // Clear does.
    list.AddTag(Tag("C", "c", "/home/music/y.mp3"));
    EXPECT_FALSE(list.CDOnly());
    list.Delete(2);
    EXPECT_FALSE(list.CDOnly());
    list.Clear();
    EXPECT_TRUE(list.CDOnly());
    SetCDROMDrives({});
}

TEST(AudioTagListTest, FileIndexFollowsTheList) {
    TStringList index;
    // A sorted index that accepts duplicates. The list keeps it in step with its tags: the key is
    // each file name and the object is the tag pointer.
    index.SetSorted(true);
    index.SetDuplicates(dupAccept);
    TaudioTagList list;
    list.SetFileIndex(&index);
    const TaudioTagPtr a = Tag("A", "a", "/m/a.mp3"), b = Tag("B", "b", "/m/b.mp3");
    list.AddTag(a);
    list.InsertTag(b, 0);
    ASSERT_EQ(index.Count(), 2);
    EXPECT_EQ(index.Objects(index.IndexOf("/m/b.mp3")), b.get());
    // Shuffle leaves the index with the same two entries.
    list.Shuffle();
    EXPECT_EQ(index.Count(), 2);
    list.Remove(a.get());
    ASSERT_EQ(index.Count(), 1);
    EXPECT_EQ(index.Objects(0), b.get());
    list.Clear();
    EXPECT_EQ(index.Count(), 0);
}

TEST(AudioTagListTest, AddingListsAndStrings) {
    TaudioTagList source;
    source.SetFilename("/lists/party.m3u");
    const TaudioTagPtr a = Tag("A", "a"), b = Tag("B", "b");
    source.AddTag(a);
    source.AddTag(b);

    TaudioTagList shared;
    shared.AddTag(Tag("X", "x"));
    // Afterwards the target has the source's file name and holds exactly the source's two tag
    // objects; X is gone.
    shared.AddList(source, false, false);
    EXPECT_EQ(shared.Filename(), "/lists/party.m3u");
    EXPECT_EQ(shared.GetTag(0), a);
    EXPECT_EQ(shared.GetCount(), 2);
    // AppendList with true keeps the existing tags and adds copies: four tags, and tag 2 is a new
    // object titled "a".
    shared.AppendList(source, true);
    EXPECT_EQ(shared.GetCount(), 4);
    EXPECT_NE(shared.GetTag(2), a);
    EXPECT_EQ(shared.GetTag(2)->Title(), "a");
    shared.AddList(shared, false, false);  // from itself: keeps its tags
    EXPECT_EQ(shared.GetCount(), 4);

    TaudioTag loose;  // not shared: added as a copy
    loose.SetTitle("loose");
    TStringList strings;
    // Of the three rows, a shared tag is added as is, the null row is skipped, and the stack tag
    // is added as a copy, giving two tags. Progress is still reported for all three rows.
    strings.AddObject("a", a.get());
    strings.AddObject("none", nullptr);
    strings.AddObject("loose", &loose);
    TaudioTagList target;
    QStringList events;
    target.SetOnListProcessStart([&](TObject*, const QString& text) { events << text; });
    target.SetOnListProcess([&](TObject*, int p, int n, const TaudioTagPtr&) {
        events << QString("%1/%2").arg(p).arg(n);
    });
    target.SetOnListProcessFinished([&](TObject*) { events << "done"; });
    target.AddTagsFromStrings(strings, false, false);
    EXPECT_EQ(events, QStringList({"Adding Files...", "1/3", "2/3", "3/3", "done"}));
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetTag(0), a);
    EXPECT_EQ(target.GetTag(1)->Title(), "loose");
    // With both flags true, the two usable rows are added again as new objects, bringing the count
    // to 4.
    target.AddTagsFromStrings(strings, true, true);
    EXPECT_EQ(target.GetCount(), 4);
    EXPECT_NE(target.GetTag(2), a);
}

TEST(AudioTagListTest, CountsAndDurations) {
    TaudioTagList list;
    for (auto [artist, seconds] :
         {std::pair{"Abba", 100u}, {"ABBA", 200u}, {"Queen", 300u}, {"", 4u}}) {
        const TaudioTagPtr t = Tag(artist, "t");
        t->SetDuration(seconds);
        list.AddTag(t);
    }
    EXPECT_EQ(list.GetArtistCount(), 3);
    // The total is 100 + 200 + 300 + 4 = 604 seconds.
    EXPECT_EQ(list.GetTotalDuration(), 604);
    EXPECT_EQ(list.IndexOfTag(list.GetTag(2).get()), 2);
    // A null tag is not found, and the result is -1.
    EXPECT_EQ(list.IndexOfTag(nullptr), -1);
}

}  // namespace
