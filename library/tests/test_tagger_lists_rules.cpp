// Tag-list rules: the four filters, their order and negation, INI keys,
// comma-text lists and the rule-set collection file.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "foundation/formats/ini_files.h"
#include "foundation/lists/string_list.h"
#include "library/tagger_lists_rules.h"
#include "testsupport/test_support.h"

namespace {

// Builds a shared tag whose title repeats the file name. The default artist, genre and date let
// filters outside a test's focus pass every track.
TaudioTagPtr Track(const QString& file, const QString& artist = "A",
                   const QString& genre = "Rock", const QString& date = "2000") {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(file);
    tag->SetArtist(artist);
    tag->SetGenreString(genre);
    tag->SetDate(date);
    tag->SetTitle(file);
    return tag;
}

// Lists file names in list order, so a check covers both which tags were kept and their order.
QStringList Files(const TaudioTagList& list) {
    QStringList r;
    for (const auto& t : list.Items()) r << t->Filename();
    return r;
}

// Both bounds are inclusive: 1990 and 1999 are kept. The empty and the non-numeric date fall
// outside the range. With NotYear the result is the exact complement, including those two. The
// second Apply reuses the target, and its result shows the earlier contents replaced, not appended
// to.
TEST(TagListRules, YearRuleAndItsNegation) {
    TaudioTagList source;
    for (const char* d : {"1995", "2001", "", "1990", "1999", "x"})
        source.AddTag(Track(QString("/%1.mp3").arg(d), "A", "Rock", d));
    TtagListRules rules;
    rules.UseYear = true;
    rules.FromYear = 1990;
    rules.ToYear = 1999;
    TaudioTagList target;
    rules.Apply(source, target, false);
    EXPECT_EQ(Files(target), QStringList({"/1995.mp3", "/1990.mp3", "/1999.mp3"}));
    rules.NotYear = true;
    rules.Apply(source, target, false);
    EXPECT_EQ(Files(target), QStringList({"/2001.mp3", "/.mp3", "/x.mp3"}));
}

// Path entries match case-insensitively, with either separator. "/music/rock/a.mp3" is kept by
// "/Music/Rock", and the backslash path is kept by "d:\music\rock". "/Music/Pop" matches neither
// entry.
TEST(TagListRules, PathRuleIgnoresCaseAndReadsBackslashes) {
    TaudioTagList source;
    source.AddTag(Track("/music/rock/a.mp3"));
    source.AddTag(Track("/Music/Pop/b.mp3"));
    source.AddTag(Track("D:\\Music\\Rock\\c.mp3"));
    TtagListRules rules;
    rules.UsePaths = true;
    rules.Paths().Add("/Music/Rock");
    rules.Paths().Add("d:\\music\\rock");
    TaudioTagList target;
    rules.Apply(source, target, false);
    EXPECT_EQ(Files(target), QStringList({"/music/rock/a.mp3", "D:\\Music\\Rock\\c.mp3"}));
}

// Trace through the filters. The genre filter keeps 1, 2 and 4, dropping Pop, and "ROCK" matches
// both spellings. The year filter drops 4, dated 2010. The negated artist filter drops Beta. Only
// 1 is left. For each filter, progress runs from 0 to the count it sees minus one. With the copy
// flag the target holds new tag objects. The target's file name is cleared and it reports exactly
// one change.
TEST(TagListRules, FiltersRunInOrderWithProgressAndCopies) {
    TaudioTagList source;
    source.AddTag(Track("/1.mp3", "Alpha", "Rock", "1990"));
    source.AddTag(Track("/2.mp3", "Beta", "rock", "1990"));
    source.AddTag(Track("/3.mp3", "alpha", "Pop", "1990"));
    source.AddTag(Track("/4.mp3", "Alpha", "Rock", "2010"));
    TtagListRules rules;
    rules.UseGenres = true;
    rules.Genres().Add("ROCK");
    rules.UseYear = true;
    rules.ToYear = 2000;
    rules.UseArtists = true;
    rules.NotArtist = true;
    rules.Artists().Add("beta");
    std::vector<std::pair<int, int>> progress;
    QString started;
    int finished = 0;
    rules.OnStart = [&](TObject*, const QString& text) { started = text; };
    rules.OnProgress = [&](TObject*, int i, int last, const TaudioTagPtr&) {
        progress.emplace_back(i, last);
    };
    rules.OnFinished = [&](TObject*) { ++finished; };
    TaudioTagList target;
    target.SetFilename("/old.m3u");
    int changes = 0;
    target.SetOnChange([&](TObject*) { ++changes; });
    rules.Apply(source, target, true);
    EXPECT_EQ(Files(target), QStringList({"/1.mp3"}));
    EXPECT_NE(target.GetTag(0), source.GetTag(0));  // a copy
    EXPECT_EQ(started, "Applying Rules");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(target.Filename().isEmpty());
    // Genres see 4 tags, the year 3, the artists 2.
    const std::vector<std::pair<int, int>> expected = {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 2},
                                                       {1, 2}, {2, 2}, {0, 1}, {1, 1}};
    EXPECT_EQ(progress, expected);
}

// Quoted items keep their slash and blank, while unquoted "Hard Rock" splits in two. The ini has
// no UseGenres or ToYear key, yet the rules count as active because UseArtists is set.
TEST(TagListRules, IniKeysDefaultsAndCommaText) {
    TMemIniFile ini;
    TStringList lines;
    lines.SetText(
        "[Rock]\r\n"
        "Artists=\"AC/DC\",Queen,\"The Who\"\r\n"
        "UseArtists=1\r\n"
        "Genres=Hard Rock\r\n"
        "Paths=/music\r\n"
        "UsePaths=1\r\n"
        "FromYear=1970\r\n");
    ini.SetStrings(lines);
    TtagListRules rules;
    rules.LoadFromIni(ini, "Rock");
    EXPECT_EQ(rules.Artists().ToStringList(), QStringList({"AC/DC", "Queen", "The Who"}));
    // Comma text splits at unquoted blanks too.
    EXPECT_EQ(rules.Genres().ToStringList(), QStringList({"Hard", "Rock"}));
    EXPECT_TRUE(rules.UseArtists);
    EXPECT_TRUE(rules.UsePaths);
    EXPECT_EQ(rules.FromYear, 1970);
    EXPECT_EQ(rules.ToYear, 9999);  // missing key
    EXPECT_TRUE(rules.IsActive());

    // With PathsAllowed off, the Paths and UsePaths keys are ignored on load. On save the Paths
    // key is left out, but NotPaths is still written.
    TtagListRules noPaths;
    noPaths.PathsAllowed = false;
    noPaths.LoadFromIni(ini, "Rock");
    EXPECT_FALSE(noPaths.UsePaths);
    EXPECT_EQ(noPaths.Paths().Count(), 0);

    TMemIniFile out;
    rules.SaveToIni(out, "Rock");
    TStringList keys;
    out.ReadSection("Rock", keys);
    // Saving writes all thirteen keys in this fixed order, whether or not the ini had them.
    EXPECT_EQ(keys.ToStringList(),
              QStringList({"Artists", "UseArtists", "Genres", "UseGenres", "Paths", "UsePaths",
                           "UseYear", "FromYear", "ToYear", "NotArtist", "NotGenres", "NotYear",
                           "NotPaths"}));
    // On save only the item containing a blank is quoted; "AC/DC" and Queen stay bare.
    EXPECT_EQ(out.ReadString("Rock", "Artists", ""), "AC/DC,Queen,\"The Who\"");
    TMemIniFile out2;
    noPaths.SaveToIni(out2, "R");
    out2.ReadSection("R", keys);
    EXPECT_EQ(keys.IndexOf("Paths"), -1);
    EXPECT_GE(keys.IndexOf("NotPaths"), 0);

    // Assign copies the lists and numbers. Assign(nullptr) resets to defaults: inactive, ToYear
    // 9999 and empty lists.
    TtagListRules copy;
    copy.Assign(&rules);
    EXPECT_EQ(copy.Artists().ToStringList(), rules.Artists().ToStringList());
    EXPECT_EQ(copy.FromYear, 1970);
    copy.Assign(nullptr);
    EXPECT_FALSE(copy.IsActive());
    EXPECT_EQ(copy.ToYear, 9999);
    EXPECT_EQ(copy.Artists().Count(), 0);
}

// Each Add fires OnChange. Names compare case-insensitively, and of "Rock" and "ROCK" the later
// one is returned. An index past the end gives nullptr. The first name entry carries the Jazz
// rules at index 2, so GetRuleNames does not follow collection order. Removing nullptr fires no
// change, which leaves four changes in total.
TEST(TagListRules, CollectionFileAndLookups) {
    QTemporaryDir dir;
    const QString file = dir.filePath(kRulesFileName);
    TtagListRulesCollection rules;
    int changes = 0;
    rules.OnChange = [&](TObject*) { ++changes; };
    auto make = [](const QString& name, int from) {
        auto r = std::make_unique<TtagListRules>();
        r->Name = name;
        r->UseYear = true;
        r->FromYear = from;
        return r;
    };
    rules.Add(make("Rock", 1));
    TtagListRules* later = rules.Add(make("ROCK", 2));
    rules.Add(make("Jazz", 3));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(rules.GetRulesByName("rock"), later);
    EXPECT_TRUE(rules.HasRules("jazz"));
    EXPECT_FALSE(rules.HasRules("Pop"));
    EXPECT_EQ(rules.GetRules(3), nullptr);
    TStringList names;
    rules.GetRuleNames(names);
    EXPECT_EQ(names.Objects(0), rules.GetRules(2));
    rules.Remove(rules.GetRules(1));
    EXPECT_EQ(rules.GetCount(), 2);
    rules.Remove(nullptr);
    EXPECT_EQ(changes, 4);

    // Removing index 1 ("ROCK") leaves Rock and Jazz. The file round trip keeps their order, names
    // and year fields.
    ASSERT_TRUE(rules.SaveToFile(file));
    TtagListRulesCollection loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetRules(0)->Name, "Rock");
    EXPECT_EQ(loaded.GetRules(0)->FromYear, 1);
    EXPECT_EQ(loaded.GetRules(1)->Name, "Jazz");
    EXPECT_TRUE(loaded.GetRules(1)->UseYear);

    // A missing file empties the collection; an unwritable one is reported.
    EXPECT_TRUE(loaded.LoadFromFile(dir.filePath("none.dat")));
    EXPECT_EQ(loaded.GetCount(), 0);
    EXPECT_FALSE(rules.SaveToFile(dir.filePath("no/such/folder/rules.dat")));
}

}  // namespace
