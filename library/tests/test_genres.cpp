// The genre table and the layout of the tagger record.
#include <gtest/gtest.h>

#include "library/genres.h"
#include "library/tagger_record.h"

// The check function is declared with C linkage and called as C code would call it; given null, it
// returns 0.
extern "C" int TaggerRecordCheckC(const TaggerRecord* record);

TEST(Genres, LookupsByNameAndNumber) {
    const TgenresList& g = Genres();
    EXPECT_TRUE(g.Loaded());
    // The shared table is loaded when first used and has 148 entries, numbered 0 to 147.
    EXPECT_EQ(g.GetCount(), 148);
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"rock", 17},         {"ROCK & ROLL", 78}, {"Southern Rock", 255},
                 {"", 255},            {"Blues", 0},        {"synthpop", 147},
                 {"Southern Rocky", 56}, {"R&B", 14}};
    for (const Case& c : cases)
        EXPECT_EQ(g.GetGenreIndex(QString::fromLatin1(c.name)), c.index) << c.name;
    ASSERT_NE(g.GetGenre(0), nullptr);
    EXPECT_EQ(g.GetGenre(0)->Name, "Blues");
    EXPECT_EQ(g.GetGenre(147)->Name, "Synthpop");
    // Numbers outside 0..147 give null; number 255 gives an empty name.
    EXPECT_EQ(g.GetGenre(148), nullptr);
    EXPECT_EQ(g.GetGenre(-1), nullptr);
    EXPECT_EQ(g.GetGenreName(255), "");
    EXPECT_EQ(g.FindGenre("hip-hop")->Index, 7);
}

TEST(Genres, NamesInAlphabeticalOrderAndUnload) {
    TgenresList g;
    QStringList names;
    g.GetGenreNames(names);
    ASSERT_EQ(names.size(), 148);
    EXPECT_EQ(names.front(), "A Capella");
    EXPECT_EQ(names.back(), "Vocal");
    // Each name must sort strictly before the next, without regard to case, so the list also has
    // no duplicates.
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_LT(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0) << names[i].toStdString();
    EXPECT_EQ(g.ByName().size(), 148u);

    // An unloaded table answers like an empty one: no entries, null results and 255. Loading it
    // again restores the lookups.
    g.SetLoaded(false);
    EXPECT_FALSE(g.Loaded());
    EXPECT_EQ(g.GetCount(), 0);
    EXPECT_EQ(g.GetGenre(0), nullptr);
    EXPECT_EQ(g.FindGenre("Rock"), nullptr);
    EXPECT_EQ(g.GetGenreIndex("Rock"), 255);
    g.SetLoaded(true);
    EXPECT_EQ(g.GetGenreIndex("Rock"), 17);
}

TEST(TaggerRecord, OneEightByteSlotPerField) {
    // 312 bytes is 39 slots of 8 bytes. TrackNo sits at byte 96 and Read at byte 240.
    EXPECT_EQ(sizeof(TaggerRecord), 312u);
    EXPECT_EQ(offsetof(TaggerRecord, TrackNo), 12u * 8);
    EXPECT_EQ(offsetof(TaggerRecord, Read), 30u * 8);
    // Boolean results are read from the low byte only.
    EXPECT_TRUE(TaggerBoolValue(0x101));
    EXPECT_FALSE(TaggerBoolValue(0x100));
    EXPECT_EQ(TaggerRecordCheckC(nullptr), 0);
}
