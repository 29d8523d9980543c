// Formulas over row lists: field resolution, filtering, sorting, grouping
// and the SELECT / ORDERBY / DISTINCT / TOP queries.
#include <gtest/gtest.h>

#include <limits>

#include "expression_test_rows.h"
#include "foundation/formula/qz_table_interface_helpers.h"

namespace {

// Column indexes in the order of the names given to tracks, used with FieldTexts.
enum { kArtist, kTitle, kYear };

class RowListTest : public ::testing::Test {
protected:
    // Seven rows: "ABBA" and "abba" differ only in case, three rows are Queen, and two share 1995.
    RowListTest() : tracks({"Artist", "Title", "Year"}) {
        tracks.Add({"Queen", "Bicycle Race", 1978});
        tracks.Add({"ABBA", "Waterloo", 1974});
        tracks.Add({"Queen", "Innuendo", 1991});
        tracks.Add({"Blur", "Song 2", 1997});
        tracks.Add({"abba", "Lovelight", 1979});
        tracks.Add({"Queen", "Made in Heaven", 1995});
        tracks.Add({"Oasis", "Wonderwall", 1995});
    }
    TtestTable tracks;
    // Does not own its rows; they belong to tracks.
    TqzObjectList results{false};
};

TEST_F(RowListTest, FilterKeepsSourceOrderAndAppends) {
    // Matching rows are appended in source order; the second call adds the ITEMINDEX 0 row, the
    // first source row, making 4 + 1 = 5.
    FilterRows(&tracks.List(), &results, "YEAR > 1990");
    EXPECT_EQ(FieldTexts(results, kTitle), QStringList({"Innuendo", "Song 2", "Made in Heaven", "Wonderwall"}));
    FilterRows(&tracks.List(), &results, "ITEMINDEX = 0");
    EXPECT_EQ(results.Count(), 5);  // appended
    EXPECT_EQ(FieldTexts(results, kTitle).last(), "Bicycle Race");

    results.Clear();
    FilterRows(&tracks.List(), &results, "Title like '%love%'");
    EXPECT_EQ(FieldTexts(results, kTitle), QStringList({"Lovelight"}));

    results.Add(tracks.Row(0));
    // An empty condition copies all rows and replaces the content, so the count is 7, not 1 + 7.
    FilterRows(&tracks.List(), &results, "");  // a copy replacing the content
    EXPECT_EQ(results.Count(), tracks.List().Count());
}

TEST_F(RowListTest, ResultsMayBeTheSourceList) {
    // The owning source list itself receives the results: rows left out are
    // freed once, rows kept stay valid.
    SelectRows(&tracks.List(), &tracks.List(), "TOP(ORDERBY(SELECT(), YEAR), 3)");
    EXPECT_EQ(FieldTexts(tracks.List(), kYear), QStringList({"1974", "1978", "1979"}));
    FilterRows(&tracks.List(), &tracks.List(), "");
    EXPECT_EQ(tracks.List().Count(), 3);
    TqzObjectList copy(false);
    // Filtering an empty list into itself adds nothing; after one row is added, filtering again
    // appends that row once more, giving 1 + 1 = 2.
    FilterRows(&copy, &copy, "TRUE");
    copy.Add(tracks.Row(0));
    FilterRows(&copy, &copy, "TRUE");  // appends what it saw, once
    EXPECT_EQ(copy.Count(), 2);
}

TEST_F(RowListTest, FilterSkipsNonRowsAndConditionsThatAreNoBoolean) {
    TqzObjectList mixed(false);
    TObject notARow;
    mixed.Add(&notARow);
    mixed.Add(tracks.Row(0));
    // The plain TObject is skipped, so only the real row is kept.
    FilterRows(&mixed, &results, "TRUE");
    EXPECT_EQ(results.Count(), 1);

    // A row is kept only for Boolean true, a text that reads as true, or a non-zero number: "YEAR
    // - 1974" is zero only for Waterloo, so 6 of 7 remain, and "ARTIST = 'abba'" keeps both ABBA
    // rows.
    const struct {
        const char* condition;
        int rows;
    } cases[] = {
        {"ARTIST", 0},          // a text that is no Boolean
        {"1/0", 0},             // a failing condition is the empty text
        {"'True'", 7},          // a text that is a Boolean
        {"YEAR - 1974", 6},     // a number: not zero is true
        {"NOSUCHFIELD", 0},
        {"ARTIST = 'abba'", 2}, // texts equal ignoring case
    };
    for (const auto& c : cases) {
        results.Clear();
        FilterRows(&tracks.List(), &results, c.condition);
        EXPECT_EQ(results.Count(), c.rows) << c.condition;
    }
}

TEST_F(RowListTest, FilterOfAnInterfaceSourceAndAbort) {
    // The last argument sorts the result: "!YEAR" is descending, so the Queen rows come out 1995,
    // 1991, 1978.
    FilterRowList(&tracks.List(), &results, "ARTIST = 'Queen'", {}, {"!YEAR"});
    EXPECT_EQ(FieldTexts(results, kYear), QStringList({"1995", "1991", "1978"}));

    results.Clear();
    int asked = 0;
    // The callback gets a null sender; setting abort after the first row stops the walk, so one
    // row is kept.
    FilterRows(&tracks.List(), &results, "TRUE", [&asked](TObject* sender, bool& abort) {
        EXPECT_EQ(sender, nullptr);
        ++asked;
        abort = true;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(results.Count(), 1);  // stopped after the first row
}

TEST_F(RowListTest, RowFunctions) {
    // Row 1 is ABBA, Waterloo, 1974.
    auto text = [this](const char* expression) {
        QString t;
        EvaluateRowText(tracks.Row(1), expression, t);
        return t;
    };
    EXPECT_EQ(text("FIELDBYINDEX(0)"), "ABBA");
    // FIELDBYINDEX returns the stored integer, so 1974 + 1 gives 1975; an index out of range or
    // not a number gives the empty text.
    EXPECT_EQ(text("FIELDBYINDEX(2) + 1"), "1975");
    EXPECT_EQ(text("FIELDBYINDEX(3)"), "");
    EXPECT_EQ(text("FIELDBYINDEX(-1)"), "");
    EXPECT_EQ(text("FIELDBYINDEX('x')"), "");
    EXPECT_EQ(text("FIELDBYNAME('title')"), "Waterloo");
    EXPECT_EQ(text("ARTIST + ' - ' + TITLE"), "ABBA - Waterloo");
    // Outside a list walk, ITEMINDEX is looked up as a field name, which this layout lacks.
    EXPECT_EQ(text("ITEMINDEX"), "");  // not a list walk: a field name
    QString t;
    EvaluateRowText(nullptr, "ARTIST", t);
    EXPECT_EQ(t, "");
}

TEST_F(RowListTest, SortByKeysWithDirections) {
    // The empty key is skipped; abba sorts with ABBA ignoring case and "!YEAR" then puts 1979
    // before 1974, and Queen's rows run 1995, 1991, 1978.
    SortRowsByExpressions(&tracks.List(), {"ARTIST", "", "!YEAR"});
    EXPECT_EQ(FieldTexts(tracks.List(), kTitle),
              QStringList({"Lovelight", "Waterloo", "Song 2", "Wonderwall", "Made in Heaven", "Innuendo",
                           "Bicycle Race"}));
    // "Song 2" scores 6 * 100 + 1997 - 1900 = 697, the lowest; "Waterloo" scores 874 and
    // "Innuendo" 891.
    SortRowsByExpression(&tracks.List(), "LEN(TITLE) * 100 + YEAR - 1900");
    EXPECT_EQ(FieldTexts(tracks.List(), kTitle).first(), "Song 2");
    const QStringList before = FieldTexts(tracks.List(), kTitle);
    // Empty key lists leave the order as it was.
    SortRowsByKeys(&tracks.List(), {});
    SortRowsByKey(&tracks.List(), "");
    EXPECT_EQ(FieldTexts(tracks.List(), kTitle), before);
}

TEST(RowSortTest, IntegerKeysDoNotOverflow) {
    TtestTable t({"N"});
    // The extremes check that keys compare by order, since a difference such as max - min would
    // not fit in an int.
    const int values[] = {0, std::numeric_limits<int>::max(), -5, std::numeric_limits<int>::min(), 7};
    for (int v : values) t.Add({v});
    SortRowsByKey(&t.List(), "N");
    EXPECT_EQ(FieldTexts(t.List(), 0), QStringList({"-2147483648", "-5", "0", "7", "2147483647"}));
    SortRowsByKey(&t.List(), "!N");
    EXPECT_EQ(FieldTexts(t.List(), 0).first(), "2147483647");
}

TEST(RowSortTest, RowsOfDifferentLayoutsResolveTheirOwnFields) {
    TtestTable a({"Artist", "Year"});
    // Artist sits at different indexes in the two layouts; each row resolves ARTIST and YEAR by
    // its own names, so sorting spans both and the filter keeps 1960 and 1985.
    TtestTable b({"Year", "Artist", "Extra"});
    TqzObjectList mixed(false);
    mixed.Add(a.Add({"Cher", 1998}));
    mixed.Add(b.Add({1960, "Beatles", "x"}));
    mixed.Add(a.Add({"Adele", 2011}));
    mixed.Add(b.Add({1985, "Aha", "y"}));
    SortRowsByKey(&mixed, "ARTIST");
    QStringList artists;
    for (TObject* o : mixed.ItemArray()) {
        QString text;
        EvaluateRowText(o, "ARTIST", text);
        artists << text;
    }
    EXPECT_EQ(artists, QStringList({"Adele", "Aha", "Beatles", "Cher"}));

    TqzObjectList found(false);
    FilterRows(&mixed, &found, "YEAR < 1990");
    EXPECT_EQ(found.Count(), 2);
}

TEST(RowSortTest, ComparerKeepsKeysAscendingUnlessTold) {
    TtestTable t({"A", "B"});
    auto* r1 = t.Add({"x", 1});
    auto* r2 = t.Add({"x", 2});
    TobjectTableRowComparer cmp;
    // The empty key is dropped, leaving 2. Directions are stored but ignored until
    // SetUseDirections(true), so B compares 1 < 2 first and descending afterwards; a non-row
    // compares equal.
    cmp.SetSortKeys({"A", "!B", ""});
    EXPECT_EQ(cmp.KeyCount(), 2);
    EXPECT_EQ(cmp.Directions(), QStringList({"", "!"}));
    EXPECT_LT(cmp.Compare(r1, r2), 0);
    cmp.SetUseDirections(true);
    EXPECT_GT(cmp.Compare(r1, r2), 0);
    TObject notARow;
    EXPECT_EQ(cmp.Compare(r1, &notARow), 0);
}

TEST_F(RowListTest, Queries) {
    auto select = [this](const char* query) {
        TqzObjectList out(false);
        SelectRows(&tracks.List(), &out, query);
        return FieldTexts(out, kTitle);
    };
    // The four rows after 1990 sort by artist (Blur, Oasis, Queen, Queen), then by year descending
    // among Queen's rows; TOP 10 keeps all four and TOP 2 the first two.
    EXPECT_EQ(select("TOP(ORDERBY(SELECT(YEAR > 1990), ARTIST, !YEAR), 10)"),
              QStringList({"Song 2", "Wonderwall", "Made in Heaven", "Innuendo"}));
    EXPECT_EQ(select("TOP(ORDERBY(SELECT(YEAR > 1990), ARTIST, !YEAR), 2)"), QStringList({"Song 2", "Wonderwall"}));
    // DISTINCT keeps the first row of each artist ignoring case, in key order: ABBA's Waterloo,
    // Blur, Oasis, then Queen's Bicycle Race.
    EXPECT_EQ(select("DISTINCT(SELECT(), ARTIST)"), QStringList({"Waterloo", "Song 2", "Wonderwall", "Bicycle Race"}));
    EXPECT_EQ(select("TOP(SELECT(), 0)"), QStringList());
    // The count may be an expression: 1 + 1 keeps two rows.
    EXPECT_EQ(select("TOP(SELECT(), 1 + 1)").size(), 2);
    // ORDERBY without keys, an unknown function, a count that is text, and an empty query all give
    // no rows.
    EXPECT_EQ(select("ORDERBY(SELECT())"), QStringList());
    EXPECT_EQ(select("SELECT()").size(), 7);
    EXPECT_EQ(select("select(artist = 'blur')"), QStringList({"Song 2"}));
    EXPECT_EQ(select("NOSUCH(SELECT())"), QStringList());
    EXPECT_EQ(select("TOP(SELECT(), 'x')"), QStringList());
    EXPECT_EQ(select(""), QStringList());

    TtestTable three({"Title"});
    for (const char* t : {"a", "b", "c"}) three.Add({t});
    TqzObjectList out(false);
    // A TOP count larger than the list returns all three rows.
    SelectRowsFromList(&three.List(), &out, "TOP(SELECT(), 5)");
    EXPECT_EQ(out.Count(), 3);

    // Deeply nested queries end cleanly.
    QString deep = "SELECT()";
    // 300 nested ORDERBY levels are expected to give no rows instead of failing.
    for (int i = 0; i < 300; ++i) deep = "ORDERBY(" + deep + ", YEAR)";
    SelectRows(&tracks.List(), &out, deep);
    EXPECT_EQ(out.Count(), 0);
}

TEST(RowGroupTest, DistinctKeepsTheFirstRowOfEachKeyInKeyOrder) {
    TtestTable t({"K", "N"});
    t.Add({"A", 1});
    t.Add({"B", 2});
    t.Add({"A", 3});
    TqzObjectList out(false);
    // Into a plain list, each key keeps its first row: A with 1 and B with 2.
    GroupRows(&t.List(), &out, {"K"});
    EXPECT_EQ(FieldTexts(out, 1), QStringList({"1", "2"}));

    out.Clear();
    // "!K" gives the same order because grouping ignores directions.
    GroupRows(&t.List(), &out, {"!K"});  // groups never apply directions
    EXPECT_EQ(FieldTexts(out, 1), QStringList({"1", "2"}));

    out.Clear();
    // Aborting at once adds nothing.
    GroupRows(&t.List(), &out, {"K"}, [](TObject*, bool& abort) { abort = true; });
    EXPECT_EQ(out.Count(), 0);
}

TEST(RowGroupTest, GroupsAreRows) {
    TtestTable t({"Artist", "Year"});
    t.Add({"Queen", 1978});
    t.Add({"ABBA", 1974});
    t.Add({"queen", 1991});
    TgroupedObjectList groups;
    // Keys group ignoring case, and groups are kept in key order: ABBA at 0, Queen at 1.
    GroupRows(&t.List(), &groups, {"ARTIST"});
    ASSERT_EQ(groups.Count(), 2);
    TgroupedObject* queen = groups.Group(1);
    EXPECT_EQ(queen->Count(), 2);
    // GroupCount at index 0 comes before the two fields of the group's first row, so a value of
    // "Queen" reads from the first Queen row, not from "queen".
    EXPECT_EQ(queen->FieldCount(), 3);
    EXPECT_EQ(queen->FieldName(0), "GroupCount");
    EXPECT_EQ(queen->FieldName(2), "Year");
    EXPECT_EQ(queen->FieldIndex("groupcount"), 0);
    EXPECT_EQ(queen->FieldIndex("Year"), 2);
    EXPECT_EQ(queen->FieldIndex("nothing"), -1);
    EXPECT_EQ(queen->FieldType(0), fldCount);
    EXPECT_EQ(VarToStr(queen->GetFieldValue(0)), "2");
    EXPECT_EQ(VarToStr(queen->GetFieldValue(1)), "Queen");
    QString text;
    EvaluateRowText(queen, "GROUPCOUNT + ' x ' + ARTIST", text);
    EXPECT_EQ(text, "2 x Queen");

    // More rows join the existing groups or make new ones in key order.
    TtestTable more({"Artist", "Year"});
    more.Add({"Blur", 1997});
    more.Add({"ABBA", 1979});
    // Rows of a second call join existing groups or add new ones in key order: ABBA's count rises
    // to 2 and Blur lands between ABBA and Queen.
    GroupRows(&more.List(), &groups, {"ARTIST"});
    ASSERT_EQ(groups.Count(), 3);
    EXPECT_EQ(VarToStr(groups.Group(0)->GetFieldValue(0)), "2");
    EXPECT_EQ(VarToStr(groups.Group(1)->GetFieldValue(1)), "Blur");

    // A group without rows has only GroupCount; index 1 reports fldNoField, a Byte value and no
    // address, and a lookup by name fails.
    TgroupedObject empty;
    EXPECT_EQ(empty.FieldCount(), 1);
    EXPECT_EQ(empty.FieldType(1), fldNoField);
    EXPECT_EQ(VarTypeAsText(empty.GetFieldValue(1).VarType()), "Byte");
    Variant v;
    EXPECT_FALSE(empty.GetValueByName("Artist", v));
    EXPECT_EQ(empty.FieldAddress(1), nullptr);
}

}  // namespace
