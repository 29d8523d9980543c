// File-keyed tag lists and the popularity list.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "foundation/runtime/clock.h"
#include "library/audio_tag_file_list.h"
#include "library/audio_tag_list.h"

namespace {

// Data defaults to 0 because the popularity test below counts upward from it.
TaudioTagPtr Track(const QString& Title, const QString& File, uint32_t Data = 0) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetTitle(Title);
    tag->SetFilename(File);
    tag->SetData(Data);
    return tag;
}

QStringList Titles(const TaudioTagFileList& List) {
    QStringList titles;
    for (int i = 0; i < List.GetCount(); ++i) titles << List.GetTag(i)->Title();
    return titles;
}

TEST(AudioTagFileListTest, SortedByFileWithDuplicates) {
    TaudioTagFileList list;
    int changes = 0;
    list.SetOnChange([&](TObject* Sender) {
        EXPECT_EQ(Sender, &list);
        ++changes;
    });
    EXPECT_TRUE(list.OwnsTags());
    auto b = Track("b", "/m/b.mp3");
    list.AddTag(b);
    list.AddTag(Track("a", "/m/a.mp3"));
    list.AddTag(Track("b2", "/m/B.mp3"));
    // The null tag is ignored and fires no change, so three adds give three changes.
    list.AddTag(nullptr);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(list.GetCount(), 3);
    // Entries are sorted by file name, and "/m/b.mp3" and "/m/B.mp3" are both kept. Files() finds
    // an entry by its upper-cased name.
    EXPECT_EQ(Titles(list).first(), "a");
    EXPECT_EQ(list.Files().IndexOf("/M/A.MP3"), 0);
    EXPECT_EQ(list.GetTag(3), nullptr);
    EXPECT_EQ(list.GetTag(-1), nullptr);

    // The list keeps its tags alive.
    list.AddTag(Track("c", "/m/c.mp3"));
    EXPECT_EQ(list.GetTag(3)->Title(), "c");

    // Deletes at out-of-range indexes are ignored and leave the count unchanged.
    list.Delete(7);
    list.Delete(-1);
    EXPECT_EQ(list.GetCount(), 4);
    changes = 0;
    list.Delete(0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.GetCount(), 3);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(changes, 2);  // one for the whole Clear
    // After Clear the list holds no reference, so only the local b keeps the tag.
    EXPECT_EQ(b.use_count(), 1);
}

TEST(AudioTagFileListTest, AddingFromStringsAndLists) {
    TaudioTagList source;
    auto x = Track("x", "/m/x.mp3");
    source.AddTag(x);
    source.AddTag(Track("y", "/m/y.mp3"));

    TaudioTagFileList list;
    list.AddTag(Track("old", "/m/old.mp3"));
    // With both flags false, the earlier "old" entry is dropped and the source's tags are shared.
    // With both true, clones are added beside them, giving four.
    list.AddList(source, false, false);
    EXPECT_EQ(Titles(list), QStringList({"x", "y"}));
    EXPECT_EQ(list.GetTag(0).get(), x.get());
    list.AddList(source, true, true);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_NE(list.GetTag(0).get(), list.GetTag(1).get());  // a clone beside the original
    EXPECT_EQ(list.GetTag(0)->Filename(), list.GetTag(1)->Filename());

    TStringList strings;
    strings.AddObject("one", x.get());
    strings.Add("no tag");
    auto unshared = std::make_unique<TaudioTag>();  // not shared: taken as a copy
    unshared->SetFilename("/m/u.mp3");
    unshared->SetTitle("u");
    strings.AddObject("two", unshared.get());
    int changes = 0;
    list.SetOnChange([&](TObject*) { ++changes; });
    // The entry without an object is skipped, the shared tag is shared, and the unshared tag is
    // copied. The earlier contents are replaced, and one change fires for the whole batch.
    list.AddTagsFromStrings(strings, false, false);
    EXPECT_EQ(Titles(list), QStringList({"u", "x"}));
    EXPECT_EQ(list.GetTag(1).get(), x.get());
    EXPECT_NE(list.GetTag(0).get(), unshared.get());
    EXPECT_EQ(changes, 1);
}

TEST(AudioTagFileListTest, LoadFromFileReplacesTheEntries) {
    QTemporaryDir dir;
    TaudioTagList saved;
    saved.AddTag(Track("s1", "/m/s1.mp3"));
    saved.AddTag(Track("s2", "/m/s2.mp3"));
    ASSERT_TRUE(saved.SaveToFile(dir.filePath("list.dat")));

    TaudioTagFileList list;
    list.AddTag(Track("keep", "/m/keep.mp3"));
    // A failed load leaves the list untouched; a successful one replaces its entries.
    EXPECT_FALSE(list.LoadFromFile(dir.filePath("missing.dat")));
    EXPECT_EQ(Titles(list), QStringList({"keep"}));
    EXPECT_TRUE(list.LoadFromFile(dir.filePath("list.dat")));
    EXPECT_EQ(Titles(list), QStringList({"s1", "s2"}));
}

TEST(AudioTagFileListTest, PopularityCountsTheAdds) {
    auto clock = std::make_shared<TFakeClock>(EncodeDate(2026, 12, 10));
    TClockOverride useClock(clock);
    TpopularityTagList popular;
    auto song = Track("song", "/m/song.mp3");
    // AddTag stores a copy whose Data counts the adds, starting one above the incoming value, and
    // whose ModDate is the clock's time.
    popular.AddTag(song);
    ASSERT_EQ(popular.GetCount(), 1);
    TaudioTagPtr held = popular.GetTag(0);
    EXPECT_NE(held.get(), song.get());
    EXPECT_EQ(held->Data(), 1u);
    EXPECT_EQ(song->Data(), 0u);
    EXPECT_DOUBLE_EQ(held->ModDate(), clock->Now());

    clock->Advance(3600000);
    // The same file in other case counts as the same track: Data and ModDate advance while the
    // first title is kept.
    popular.AddTag(Track("again", "/M/SONG.MP3"));
    EXPECT_EQ(popular.GetCount(), 1);
    EXPECT_EQ(held->Data(), 2u);
    EXPECT_DOUBLE_EQ(held->ModDate(), clock->Now());
    EXPECT_EQ(held->Title(), "song");

    popular.AddTag(Track("other", "/m/other.mp3", 41));
    // The new entry sorts first, and its Data is one above the incoming 41.
    EXPECT_EQ(popular.GetTag(0)->Data(), 42u);
}

}  // namespace
