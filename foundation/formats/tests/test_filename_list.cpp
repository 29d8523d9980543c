/*
 * Tests TfilenameList, which scans a folder for files that match a list of masks and hands the
 * names out one at a time, in order or shuffled. The fixture builds a small tree with hidden
 * entries, a mixed-case extension and three symbolic links: one to a folder, one looping back to
 * the root and one to a file. Scans can therefore be checked for order, recursion, link handling
 * and duplicates. Further tests cover appending scans, change events, saving and loading the list,
 * and automatic rescans held back by BeginUpdate/EndUpdate. Others cover settings kept in an INI
 * section, the masks TimagesFilenameList starts with, and names that are not UTF-8.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>

#include "foundation/formats/filename_list.h"
#include "foundation/formats/ini_files.h"
#include "foundation/runtime/log.h"
#include "foundation/runtime/random_source.h"
#include "testsupport/test_support.h"

using testsupport::WriteFileBytes;

namespace {

// root/  a.jpg  b.JPG  c.png  .hidden.jpg  notes.txt
//        sub/d.jpg   .hid/e.jpg   Zed/f.png
//        link -> sub   loop -> root   filelink.jpg -> a.jpg
class FilenameListTest : public ::testing::Test {
protected:
    // The mkdir and WriteFileBytes results are not checked. A failure shows up as a missing name
    // in the expected lists.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir d(dir.path());
        for (const char* sub : {"sub", ".hid", "Zed"}) d.mkdir(sub);
        for (const char* f : {"a.jpg", "b.JPG", "c.png", ".hidden.jpg", "notes.txt", "sub/d.jpg",
                              ".hid/e.jpg", "Zed/f.png"})
            WriteFileBytes(P(f), "x");
        ASSERT_TRUE(QFile::link(P("sub"), P("link")));
        ASSERT_TRUE(QFile::link(dir.path(), P("loop")));
        ASSERT_TRUE(QFile::link(P("a.jpg"), P("filelink.jpg")));
        // Mask matching ignores case, which is why b.JPG is listed under "*.jpg" in the tests
        // below.
        masks.AddStrings(QStringList{"*.jpg", "*.png"});
    }
    QString P(const QString& name) const { return dir.path() + '/' + name; }
    QStringList Ps(const QStringList& names) const {
        QStringList out;
        for (const QString& n : names) out += P(n);
        return out;
    }

    QTemporaryDir dir;
    TStringList masks;
};

}  // namespace

// Hidden files and notes.txt are left out, while filelink.jpg, a link to a file, is listed. Files
// are grouped by the mask that found them, "*.jpg" before "*.png", and sorted by name within each
// group.
TEST_F(FilenameListTest, ScanListsMatchingPlainFilesInNameOrder) {
    TfilenameList list;
    list.Scan(dir.path(), false, false, &masks);
    EXPECT_EQ(list.RootDir(), dir.path());
    EXPECT_EQ(list.ToStringList(), Ps({"a.jpg", "b.JPG", "filelink.jpg", "c.png"}));
    EXPECT_EQ(list.MaskList()->ToStringList(), QStringList({"*.jpg", "*.png"}));
}

// The root's own files come first, then each subfolder's files with the subfolders in
// case-insensitive name order (.hid, sub, Zed). The hidden folder is entered although hidden files
// are not listed. "link" and "loop" are never followed, so d.jpg appears once and the loop back to
// the root cannot recurse.
TEST_F(FilenameListTest, RecursiveScanSkipsFolderLinks) {
    TfilenameList list;
    list.Scan(dir.path(), true, false, &masks);
    EXPECT_EQ(list.ToStringList(), Ps({"a.jpg", "b.JPG", "filelink.jpg", "c.png", ".hid/e.jpg",
                                       "sub/d.jpg", "Zed/f.png"}));

    // Without Recursive the subfolders' files are not listed.
    list.SetRecursive(false);
    // Rescan repeats the last scan with the settings as they are now.
    list.Rescan();
    EXPECT_EQ(list.Count(), 4);
}

// With the masks sorted, every file is found first by "*", so the result is plain name order.
// a.jpg is listed once although three masks match it, and hidden files stay out even under "*".
TEST_F(FilenameListTest, FileMatchingTwoMasksIsListedOnce) {
    TStringList overlapping(QStringList{"*.jpg", "a.*", "*"});
    TfilenameList list;
    list.Scan(dir.path(), false, false, &overlapping);
    // Masks are sorted: "*", "*.jpg", "a.*".
    EXPECT_EQ(list.ToStringList(), Ps({"a.jpg", "b.JPG", "c.png", "filelink.jpg", "notes.txt"}));
}

// A true third argument appends to the list instead of replacing it.
TEST_F(FilenameListTest, AppendAndEmptyMasks) {
    TfilenameList list;
    list.Scan(P("sub"), false, false, &masks);
    list.Scan(P("Zed"), false, true, nullptr);
    EXPECT_EQ(list.ToStringList(), Ps({"sub/d.jpg", "Zed/f.png"}));

    TStringList none;
    // An empty mask list finds nothing rather than everything, and a non-appending scan clears the
    // earlier result.
    list.Scan(dir.path(), true, false, &none);
    EXPECT_EQ(list.Count(), 0);
    list.Scan(QString(), true, false, &masks);  // no folder: nothing, not the current one
    EXPECT_EQ(list.Count(), 0);
    // A missing folder leaves an empty list rather than failing.
    list.Scan(P("missing"), true, false, &masks);
    EXPECT_EQ(list.Count(), 0);
}

// A recursive, randomly sorted scan over three folders raises exactly one change event, not one
// per file or per step.
TEST_F(FilenameListTest, ScanNotifiesOnce) {
    TfilenameList list;
    list.SetRandomSort(true);
    int changes = 0;
    list.ChangeEvents()->Add(MethodOf<TObject*>(this, &changes, [&](TObject*) { ++changes; }));
    list.Scan(dir.path(), true, false, &masks);
    EXPECT_EQ(changes, 1);
}

TEST_F(FilenameListTest, HandsOutFilesInTurn) {
    TfilenameList list;
    QString name = "unchanged";
    // Before any scan there is no name to give, so the argument keeps its value.
    list.GetNextFilename(name);
    EXPECT_EQ(name, QString("unchanged"));

    TStringList png(QStringList{"*.png"});
    list.Scan(dir.path(), true, false, &png);
    ASSERT_EQ(list.Count(), 2);
    list.Scan(dir.path(), false, true, &masks);  // a, b, filelink, c appended
    ASSERT_EQ(list.Count(), 6);
    QStringList got;
    // Twelve calls over six files show that names come in list order and the position wraps to the
    // start after the last one.
    for (int i = 0; i < 12; ++i) {
        list.GetNextFilename(name);
        got += name;
    }
    EXPECT_EQ(got.mid(0, 6), list.ToStringList());
    EXPECT_EQ(got.mid(6, 6), list.ToStringList());

    // SetPosition wraps values out of range: -1 becomes the last index, 5, and 6, the count,
    // becomes 0.
    list.SetPosition(-1);
    EXPECT_EQ(list.Position(), 5);
    list.SetPosition(6);
    EXPECT_EQ(list.Position(), 0);
}

// A shuffled list hands out every file exactly once in each pass of Count calls.
TEST_F(FilenameListTest, RandomListHandsOutEachFileOncePerPass) {
    QDir d(dir.path());
    d.mkdir("many");
    for (int i = 0; i < 12; ++i) WriteFileBytes(P(QString("many/%1.jpg").arg(i)), "x");
    // The fixed seed makes the shuffles repeat from run to run, so the test cannot fail only
    // sometimes.
    SetRandomSeed(7);
    TfilenameList list;
    list.SetRandomSort(true);
    list.Scan(P("many"), false, false, &masks);
    // The stored order of a random list is not fixed, so it is sorted before each pass is compared
    // with it.
    const QStringList all = [&] {
        QStringList l = list.ToStringList();
        l.sort();
        return l;
    }();
    ASSERT_EQ(all.size(), 12);
    QList<QStringList> passes;
    for (int pass = 0; pass < 4; ++pass) {
        QStringList got;
        QString name;
        for (int i = 0; i < 12; ++i) {
            list.GetNextFilename(name);
            got += name;
        }
        passes += got;
        got.sort();
        EXPECT_EQ(got, all) << "pass " << pass;
    }
    // The test only requires that some two consecutive passes differ, so one reshuffle that
    // happens to repeat an order does not fail it.
    EXPECT_TRUE(passes[0] != passes[1] || passes[1] != passes[2] || passes[2] != passes[3]);
}

TEST_F(FilenameListTest, SaveLoadAndAutoSave) {
    TfilenameList list;
    list.Scan(dir.path(), false, false, &masks);
    const QString file = P("list.txt");
    // Saving records FileName, which AutoSave later writes to.
    list.SaveToFile(file);
    EXPECT_EQ(list.FileName(), file);

    TfilenameList loaded;
    loaded.LoadFromFile(file);
    EXPECT_EQ(loaded.ToStringList(), list.ToStringList());
    EXPECT_EQ(loaded.FileName(), file);
    loaded.LoadFromFile(P("missing.txt"));  // keeps the list, remembers the name
    EXPECT_EQ(loaded.Count(), 4);
    EXPECT_EQ(loaded.FileName(), P("missing.txt"));

    // AutoSave writes after every scan.
    list.SetAutoSave(true);
    // With AutoSave on, this scan is written to list.txt, the last name saved to.
    list.Scan(P("sub"), false, false, nullptr);
    TfilenameList again;
    again.LoadFromFile(file);
    EXPECT_EQ(again.ToStringList(), Ps({"sub/d.jpg"}));

    // A save that fails does not undo the scan.
    list.SaveToFile(P("other.txt"));
    QFile::remove(P("other.txt"));
    QDir(dir.path()).mkdir("other.txt");
    list.Scan(P("Zed"), false, false, nullptr);
    EXPECT_EQ(list.ToStringList(), Ps({"Zed/f.png"}));
}

// With AutoRescan on, changing RootDir rescans at once, except while BeginUpdate calls are open.
// The held rescan runs when the nesting count returns to 0.
TEST_F(FilenameListTest, AutoRescanWaitsForTheScanUpdate) {
    TfilenameList list;
    list.MaskList()->Assign(masks);
    list.SetAutoRescan(true);
    list.SetRootDir(P("sub"));
    EXPECT_EQ(list.ToStringList(), Ps({"sub/d.jpg"}));

    list.BeginUpdate();
    list.BeginUpdate();
    list.SetRootDir(P("Zed"));
    EXPECT_EQ(list.ToStringList(), Ps({"sub/d.jpg"}));
    list.EndUpdate();
    // One level is still open, so the list still holds the old folder's file.
    EXPECT_EQ(list.ScanUpdateCount(), 1);
    EXPECT_EQ(list.ToStringList(), Ps({"sub/d.jpg"}));
    list.EndUpdate();
    EXPECT_EQ(list.ToStringList(), Ps({"Zed/f.png"}));
    // An EndUpdate with none open is ignored, leaving the count at 0.
    list.EndUpdate();  // clamped at 0
    EXPECT_EQ(list.ScanUpdateCount(), 0);
}

// SaveSettings writes RootDir and the masks joined by commas, quoting a mask that itself holds a
// comma. LoadSettings splits them back the same way.
TEST_F(FilenameListTest, SettingsRoundTrip) {
    TMemIniFile ini;
    {
        // The saving list lives only in this block, so the loaded list gets its state from the INI
        // data alone.
        TfilenameList list;
        list.Scan(dir.path(), false, false, &masks);
        list.SetRandomSort(false);
        list.MaskList()->Add("name, with comma*");
        list.SaveSettings(ini, "ScreenSaver");
    }
    EXPECT_EQ(ini.ReadString("ScreenSaver", "RootDir", "?"), dir.path());
    EXPECT_EQ(ini.ReadString("ScreenSaver", "MaskList", "?"),
              QString("*.jpg,*.png,\"name, with comma*\""));

    TfilenameList loaded;
    loaded.SetAutoRescan(true);
    // With AutoRescan set first, LoadSettings itself produces the list checked below, using the
    // loaded root and masks together.
    loaded.LoadSettings(ini, "ScreenSaver");
    EXPECT_EQ(loaded.RootDir(), dir.path());
    EXPECT_FALSE(loaded.RandomSort());
    EXPECT_FALSE(loaded.Recursive());
    EXPECT_EQ(loaded.MaskList()->ToStringList(),
              QStringList({"*.jpg", "*.png", "name, with comma*"}));
    // One rescan, after every setting was read.
    EXPECT_EQ(loaded.ToStringList(), Ps({"a.jpg", "b.JPG", "filelink.jpg", "c.png"}));
}

// Missing keys leave RandomSort and Recursive true and RootDir empty, and keep the masks already
// set. A MaskList key that is present but empty clears the masks.
TEST_F(FilenameListTest, SettingsDefaultsAndEmptyMasks) {
    TMemIniFile ini;
    TfilenameList list;
    list.MaskList()->Add("*.gif");
    list.LoadSettings(ini, "Nothing");
    EXPECT_TRUE(list.RandomSort());
    EXPECT_TRUE(list.Recursive());
    EXPECT_EQ(list.RootDir(), QString());
    EXPECT_EQ(list.MaskList()->ToStringList(), QStringList({"*.gif"}));  // the current masks

    ini.WriteString("S", "RootDir", dir.path());
    ini.WriteString("S", "MaskList", "");
    list.SetAutoRescan(true);
    list.LoadSettings(ini, "S");
    EXPECT_EQ(list.MaskList()->Count(), 0);
    EXPECT_EQ(list.Count(), 0);  // no masks: the scan finds nothing
}

// The masks follow the bitmap formats available at run time, so "*.jpg" is checked only when it is
// present; when it is, "*.jpeg" must be listed as well. SVG must not be listed.
TEST(ImagesFilenameList, MasksOfBitmapFormats) {
    TimagesFilenameList list;
    const TmyStringList* masks = list.MaskList();
    EXPECT_GE(masks->IndexOf("*.png"), 0);
    EXPECT_GE(masks->IndexOf("*.bmp"), 0);
    if (masks->IndexOf("*.jpg") >= 0) {
        EXPECT_GE(masks->IndexOf("*.jpeg"), 0);
    }
    EXPECT_LT(masks->IndexOf("*.svg"), 0);
}

// Qt lists no name that is not valid UTF-8 (it could not open it by what
// it decodes): such a file is logged, not lost without a word.
TEST_F(FilenameListTest, NamesThatAreNotUtf8AreLoggedNotListed) {
    testsupport::TrawNames raw;
    // The name is created as raw bytes that are not valid UTF-8, next to the fixture's files.
    ASSERT_TRUE(raw.File(QFile::encodeName(dir.path()) + "/caf\xe9.jpg"));
    QStringList logged;
    // The sink is restored right after the scan, so only this scan's messages are captured.
    const TlogSink previous = SetLogSink([&](const QString& m) { logged << m; });
    TfilenameList list;
    list.Scan(dir.path(), false, false, &masks);
    SetLogSink(previous);
    EXPECT_EQ(list.ToStringList(), Ps({"a.jpg", "b.JPG", "filelink.jpg", "c.png"}));
    // The skipped file is logged with its full path in printable form, the undecodable byte
    // written as \x and hex. The other four files are still listed.
    EXPECT_EQ(logged, QStringList({"Skipped (name not valid UTF-8): " + P("caf\\xE9.jpg")}));
}
