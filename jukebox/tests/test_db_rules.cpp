// Database random-play rules: applying a rule set, the INI and XML forms and
// the list of rule sets in "dbrules.dat".
#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QTemporaryDir>

#include "foundation/formats/ini_files.h"
#include "foundation/lists/string_list.h"
#include "jukebox/db_rules.h"
#include "jukebox/media_database.h"
#include "jukebox/tests/media_fixture.h"
#include "library/audio_tag.h"
#include "library/audio_tag_list.h"
#include "testsupport/test_support.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

TEST(DbRules, ApplyPutsATrackInOncePerMatchingConditionAndCollectsErrors) {
    QTemporaryDir dir;
    const QString csv = dir.filePath("jukebox.csv");
    ASSERT_TRUE(
        mediafixture::WriteExport(csv, {{"/m/a.mp3", "A", "Queen", "One", "Rock", 1980, 1},
                                        {"/m/b.mp3", "B", "Abba", "Two", "Pop", 1975, 1},
                                        {"/m/c.mp3", "C", "Blur", "Three", "Rock", 1995, 1}}));
    // The lookup maps each file name to its tag as object, so QueryFileNames can return tracks
    // instead of names.
    std::vector<TaudioTagPtr> tags;
    TStringList lookup;
    for (const char* file : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}) {
        tags.push_back(std::make_shared<TaudioTag>());
        tags.back()->SetFilename(file);
        lookup.AddObject(file, tags.back().get());
    }
    TjukeboxDB db;
    db.SetFileLookup(&lookup);
    ASSERT_TRUE(db.Build(dir.filePath("jukebox.mdb"), csv));

    TdbRules rules;
    // Artist='queen' matches the row of "Queen". The pool should hold a from the first rule, then
    // a and c from the Rock rule, in rule order, with b gone.
    rules.Add("Artist='queen'");
    rules.Add("GenreString='Rock'");
    TaudioTagList pool;
    pool.AddTag(tags[1]);  // cleared first
    // Preset to "old" to show that Apply empties the error on success.
    QString error = "old";
    EXPECT_TRUE(rules.Apply(db, pool, error));
    EXPECT_EQ(error, "");
    ASSERT_EQ(pool.Count(), 3);
    EXPECT_EQ(pool.GetTag(0), tags[0]);
    EXPECT_EQ(pool.GetTag(1), tags[0]);
    EXPECT_EQ(pool.GetTag(2), tags[2]);

    // A failing condition does not stop the others; its text is collected.
    rules.Insert(1, "NoSuchColumn=1");
    rules.Add("also bad");
    EXPECT_FALSE(rules.Apply(db, pool, error));
    EXPECT_EQ(pool.Count(), 3);
    // Each error ends with CRLF, so splitting two errors gives two lines and a trailing empty one.
    const QStringList lines = error.split("\r\n");
    ASSERT_EQ(lines.size(), 3) << error.toStdString();
    EXPECT_TRUE(lines[0].contains("NoSuchColumn"));
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], "");
}

TEST(DbRules, LoadFromIniTakesEveryNumberedKeyInKeyOrder) {
    QTemporaryDir dir;
    const QString file = dir.filePath("rules.ini");
    QByteArray text = "[Oldies]\r\nRuleName=ignored\r\nEnabled=1\r\n";
    for (int i = 0; i <= 10; ++i)
        text += "Rule" + QByteArray::number(i) + "=c" + QByteArray::number(i) + "\r\n";
    // Of these keys, only Rule-2 and XXXX7 are taken, after Rule0 to Rule10 in file order. Rulx,
    // Rule, Rule-1, "Rule 3" and the overlong number are not.
    text +=
        "Rulx=no\r\nRule=no\r\nRule-1=no\r\nRule-2=minus two\r\nXXXX7=any name\r\nRule 3=no\r\n"
        "Rule99999999999=too big\r\n";
    text += "[Settings]\r\nRuleName=Named\r\nEnabled=1\r\nRule0=TagDate<1970\r\n";
    ASSERT_TRUE(WriteFileBytes(file, text));
    const TMemIniFile ini(file);

    TdbRules rules;
    rules.SetRuleName("Oldies");
    // With no section given, the section named by the rule name is read. RuleName=ignored and
    // Enabled=1 there leave the name and Enabled unchanged.
    rules.LoadFromIni(ini);
    EXPECT_EQ(rules.ToStringList(), QStringList({"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7",
                                                 "c8", "c9", "c10", "minus two", "any name"}));
    EXPECT_EQ(rules.RuleName(), "Oldies");
    EXPECT_FALSE(rules.Enabled());

    TdbRules named;
    // With a section given, RuleName and Enabled are read from it as well as the rules.
    named.LoadFromIni(ini, "Settings");
    EXPECT_EQ(named.RuleName(), "Named");
    EXPECT_TRUE(named.Enabled());
    EXPECT_EQ(named.ToStringList(), QStringList{"TagDate<1970"});

    // Saving with a section writes the name and flag; without, only the rules.
    TMemIniFile out;
    named.SaveToIni(out, "Section");
    named.SaveToIni(out);
    // With a section, RuleName and Enabled are written. Without one, a section named after the
    // rule set holds only the rules. Every section ends with a blank line.
    EXPECT_EQ(out.Text(),
              "[Section]\r\nRuleName=Named\r\nEnabled=1\r\nRule0=TagDate<1970\r\n\r\n[Named]"
              "\r\nRule0=TagDate<1970\r\n\r\n");
}

TEST(DbRules, AssignFrom) {
    TdbRules source;
    source.SetRuleName("Src");
    source.SetEnabled(true);
    source.Add("a=1");
    TdbRules plain, carrying;
    carrying.SetCarriesEnabled(true);
    // AssignFrom copies the name and rules, and copies Enabled only into a set that carries it.
    plain.AssignFrom(&source);
    carrying.AssignFrom(&source);
    EXPECT_EQ(plain.RuleName(), "Src");
    EXPECT_EQ(plain.ToStringList(), QStringList{"a=1"});
    EXPECT_FALSE(plain.Enabled());
    EXPECT_TRUE(carrying.Enabled());
    // Null clears the name and rules but leaves Enabled as it was.
    carrying.AssignFrom(nullptr);
    EXPECT_EQ(carrying.RuleName(), "");
    EXPECT_EQ(carrying.Count(), 0);
    EXPECT_TRUE(carrying.Enabled());
}

TEST(DbRulesList, FindAndFileRoundTrip) {
    QTemporaryDir dir;
    const QString file = dir.filePath("dbrules.dat");
    TdbRulesList list;
    list.LoadFromFile(file);  // missing: empty
    EXPECT_EQ(list.Count(), 0);
    list.AddNamed("Rock")->Add("GenreString='Rock'");
    TdbRules* gone = list.AddNamed("Gone");
    gone->Add("1=1");
    TdbRules* abba = list.AddNamed("abba");
    abba->Add("Artist='Abba'");
    abba->Add("Title like '%o%'");
    // Names are ordered ignoring case: "abba" comes before "Gone" and "Rock".
    EXPECT_EQ(list.ToStringList(), QStringList({"abba", "Gone", "Rock"}));
    EXPECT_EQ(list.FindRules("ROCK"), list.GetRules(2));
    EXPECT_TRUE(list.Exists("ABBA"));
    EXPECT_FALSE(list.Exists("Pop"));
    // An index past the end or below zero gives null.
    EXPECT_EQ(list.GetRules(3), nullptr);
    EXPECT_EQ(list.GetRules(-1), nullptr);
    ASSERT_TRUE(list.SaveToFile(file));

    // Saving again drops the sections of rule sets that are gone.
    list.Delete(list.IndexOf("Gone"));
    // Rewriting the file drops the section of the deleted "Gone".
    ASSERT_TRUE(list.SaveToFile(file));
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(file)),
              "[abba]\r\nRule0=Artist='Abba'\r\nRule1=Title like "
              "'%o%'\r\n\r\n[Rock]\r\nRule0=GenreString='Rock'\r\n\r\n");
    // Saving leaves no other file beside dbrules.dat.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"dbrules.dat"});
    // A file that cannot be written is reported, not pretended.
    EXPECT_FALSE(list.SaveToFile(dir.filePath("no/such/folder/dbrules.dat")));

    TdbRulesList loaded;
    loaded.AddNamed("stale");
    // Loading replaces the entries already in the list, so "stale" is gone.
    loaded.LoadFromFile(file);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.FindRules("Abba")->ToStringList(),
              QStringList({"Artist='Abba'", "Title like '%o%'"}));
    EXPECT_EQ(loaded.FindRules("rock")->RuleName(), "Rock");
}

TEST(DbRulesList, XmlRoundTrip) {
    TdbRulesList list;
    TdbRules* a = list.AddNamed("Alpha");
    a->Add("Artist='A & B'");
    a->Add("TagDate<1990");
    list.AddNamed("Empty");
    QDomDocument doc;
    ASSERT_TRUE(WriteXMLerNode(doc, list.XMLer()));
    const QString xml = doc.toString();
    // The root element is TrandomPlayRulesXML, and a set that does not carry Enabled writes no
    // Enabled.
    EXPECT_TRUE(xml.contains("<TrandomPlayRulesXML")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("RuleName")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("Enabled"));

    TdbRulesList copy;
    copy.AddNamed("stale");
    // Reading replaces "stale". The "&" in a rule and the rule set with no rules both come back
    // intact.
    ASSERT_TRUE(ReadXMLerNode(doc.documentElement(), copy.XMLer()));
    EXPECT_EQ(copy.ToStringList(), QStringList({"Alpha", "Empty"}));
    EXPECT_EQ(copy.FindRules("alpha")->ToStringList(),
              QStringList({"Artist='A & B'", "TagDate<1990"}));

    // A rule set that carries Enabled keeps it in its XML form.
    TdbRules carrying;
    carrying.SetCarriesEnabled(true);
    carrying.SetEnabled(true);
    carrying.SetRuleName("On");
    QDomDocument one;
    ASSERT_TRUE(WriteXMLerNode(one, carrying.XMLer()));
    TdbRules back;
    // The reading set must carry Enabled too for the flag to be read back.
    back.SetCarriesEnabled(true);
    ASSERT_TRUE(ReadXMLerNode(one.documentElement(), back.XMLer()));
    EXPECT_EQ(back.RuleName(), "On");
    EXPECT_TRUE(back.Enabled());
}
