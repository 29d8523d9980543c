/*
 * Tests for Tregistry, a key and value store kept in one INI file. They cover the default file
 * location, typed values read back through a second object, key paths that ignore case and stray
 * separators, key existence through subkeys, and deletion. They also check that several objects
 * share one file without losing each other's writes, and that writes can be held until Flush. The
 * rest covers names and files that cannot be saved, damaged files, and the removal of old
 * temporary files beside the registry.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "foundation/formats/ini_files.h"
#include "foundation/formats/registry.h"
#include "testsupport/test_support.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {
// The key path used by most tests; in the file it becomes the INI section name as written.
const QString kKey = QStringLiteral("Software\\Harmolina");
}

// AppRegistry is expected to use the same default file name as Tregistry::DefaultFileName.
TEST(Registry, LivesInTheUsersConfigurationFolder) {
    const QString expected =
        QDir::homePath() + "/config/harmolina/registry.ini";  // XDG_CONFIG_HOME of the test
    EXPECT_EQ(Tregistry::DefaultFileName(), expected);
    EXPECT_EQ(AppRegistry().FileName(), expected);

    EXPECT_TRUE(AppRegistry().WriteString(kKey, "RootFolder1", "/srv/jukebox/"));
    EXPECT_TRUE(QFile::exists(expected));  // saved at once, folder created
    // Reading the file with TMemIniFile shows a plain INI layout: the key path is the section and
    // the value name is the entry.
    TMemIniFile ini(expected);
    EXPECT_EQ(ini.ReadString("Software\\Harmolina", "RootFolder1", "?"), QString("/srv/jukebox/"));
}

TEST(Registry, ValuesReadBackThroughAnotherObject) {
    QTemporaryDir dir;
    const QString file = dir.filePath("reg.ini");
    {
        Tregistry reg(file);
        // A value that was never written reads as the given default.
        EXPECT_EQ(reg.ReadString(kKey, "Missing", "dflt"), QString("dflt"));
        EXPECT_TRUE(reg.WriteString(kKey, "Text", "a = b, \"c\""));
        EXPECT_TRUE(reg.WriteInteger(kKey, "Count", -42));
        EXPECT_TRUE(reg.WriteBool(kKey, "Flag", true));
        // An empty value name stores the key's own default value, read back below with the same
        // empty name.
        EXPECT_TRUE(reg.WriteString(kKey, "", "default value"));
    }
    Tregistry reg(file);
    // Key paths ignore case and stray separators.
    EXPECT_EQ(reg.ReadString("\\software\\\\HARMOLINA\\", "Text"), QString("a = b, \"c\""));
    EXPECT_EQ(reg.ReadInteger(kKey, "Count", 0), -42);
    // Text that is not a number makes ReadInteger fall back to its default, 7 here.
    EXPECT_EQ(reg.ReadInteger(kKey, "Text", 7), 7);
    EXPECT_TRUE(reg.ReadBool(kKey, "Flag", false));
    EXPECT_EQ(reg.ReadString(kKey, ""), QString("default value"));
    // Value names ignore case as well: "Count" was written and "count" is found.
    EXPECT_TRUE(reg.ValueExists(kKey, "count"));
    EXPECT_FALSE(reg.ValueExists(kKey, "Other"));
}

TEST(Registry, KeysAndSubkeys) {
    QTemporaryDir dir;
    Tregistry reg(dir.filePath("reg.ini"));
    // A fresh file holds no keys, not even a top-level one.
    EXPECT_FALSE(reg.KeyExists("Software"));
    reg.WriteString("Software\\Harmolina\\Classes\\A", "Path", "x");
    reg.WriteString("Software\\Harmolina", "V", "1");
    reg.WriteString("Software\\HarmolinaOther", "V", "2");
    EXPECT_TRUE(reg.KeyExists("Software"));  // through its subkeys
    EXPECT_TRUE(reg.KeyExists("software\\harmolina\\classes"));
    // A key must match whole path parts: "Software\\Harm" is only a prefix of
    // "Software\\Harmolina" and does not count.
    EXPECT_FALSE(reg.KeyExists("Software\\Harm"));

    EXPECT_TRUE(reg.DeleteValue("Software\\Harmolina", "V"));
    EXPECT_FALSE(reg.ValueExists("Software\\Harmolina", "V"));
    EXPECT_TRUE(reg.DeleteKey("Software\\Harmolina"));
    EXPECT_FALSE(reg.KeyExists("Software\\Harmolina"));
    // Deleting a key also removes its subkeys.
    EXPECT_FALSE(reg.KeyExists("Software\\Harmolina\\Classes\\A"));
    EXPECT_EQ(reg.ReadString("Software\\HarmolinaOther", "V"),
              QString("2"));          // a sibling, not a subkey
    EXPECT_FALSE(reg.DeleteKey(""));  // never the whole registry
    // The root key always exists, even though it cannot be deleted.
    EXPECT_TRUE(reg.KeyExists(""));
}

// Each write is expected to merge with what the file holds at that moment, so values saved by
// another object stay.
TEST(Registry, SeesWritesOfOtherProcessesAndKeepsThem) {
    QTemporaryDir dir;
    const QString file = dir.filePath("reg.ini");
    Tregistry a(file), b(file);
    EXPECT_TRUE(a.WriteString(kKey, "One", "1"));
    EXPECT_EQ(b.ReadString(kKey, "One"), QString("1"));
    EXPECT_TRUE(b.WriteString(kKey, "Two", "2"));
    EXPECT_TRUE(a.WriteString(kKey, "Three", "3"));  // does not drop "Two"
    Tregistry c(file);
    EXPECT_EQ(c.ReadString(kKey, "One"), QString("1"));
    EXPECT_EQ(c.ReadString(kKey, "Two"), QString("2"));
    EXPECT_EQ(c.ReadString(kKey, "Three"), QString("3"));
}

TEST(Registry, ExplicitFlushAndFailures) {
    QTemporaryDir dir;
    const QString file = dir.filePath("reg.ini");
    {
        Tregistry reg(file);
        // With auto-flush off, writes stay in memory until Flush or destruction.
        reg.SetAutoFlush(false);
        EXPECT_TRUE(reg.WriteString(kKey, "Late", "yes"));
        EXPECT_FALSE(QFile::exists(file));
        // Values not yet saved still read back from the same object.
        EXPECT_EQ(reg.ReadString(kKey, "Late"), QString("yes"));
        EXPECT_TRUE(reg.Flush());
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(reg.WriteString(kKey, "OnClose", "yes"));
    }  // pending values are saved when the object goes
    EXPECT_EQ(Tregistry(file).ReadString(kKey, "OnClose"), QString("yes"));

    // Names an INI file cannot hold, and a file that cannot be written.
    Tregistry reg(file);
    // An '=' in a value name or a line break in a key cannot be stored in an INI file, so the
    // write reports failure.
    EXPECT_FALSE(reg.WriteString(kKey, "a=b", "x"));
    EXPECT_FALSE(reg.WriteString("Bad\nKey", "x", "x"));
    // A folder with the registry's file name makes every save to that path fail.
    QDir(dir.path()).mkdir("folder.ini");
    Tregistry blocked(dir.filePath("folder.ini"));
    EXPECT_FALSE(blocked.WriteString(kKey, "x", "y"));
    EXPECT_EQ(blocked.ReadString(kKey, "x"), QString("y"));  // kept for a later flush
    // Flush keeps failing while the path is blocked; the value stays pending.
    EXPECT_FALSE(blocked.Flush());
}

TEST(Registry, DamagedFileReadsAsWhatItHolds) {
    QTemporaryDir dir;
    const QString file = dir.filePath("reg.ini");
    // Junk before the first section, an embedded NUL, a line with an empty name and an unclosed
    // bracket.
    static const char damaged[] = "garbage\0\xff\r\n[Software\\Harmolina]\r\nGood=1\r\n=\r\n[";
    // sizeof minus one keeps the embedded NUL and drops only the closing terminator.
    WriteFileBytes(file, QByteArray(damaged, sizeof damaged - 1));
    Tregistry reg(file);
    EXPECT_EQ(reg.ReadInteger(kKey, "Good", 0), 1);
    EXPECT_TRUE(reg.WriteString(kKey, "New", "2"));
    // Saving a new value rewrites the file but keeps the good entry that was read from the damaged
    // one.
    EXPECT_EQ(Tregistry(file).ReadString(kKey, "Good"), QString("1"));
}

// A save stopped before its rename leaves QSaveFile's file beside the
// registry; the next registry object removes it once it is old.
TEST(Registry, LeftOverTemporaryFilesGo) {
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::WriteOldFile(dir.filePath("reg.ini.AbCdEf"), 3600));
    ASSERT_TRUE(testsupport::WriteOldFile(dir.filePath("other.ini.AbCdEf"), 3600));
    // A new temporary file is taken for a save still running and must be kept.
    ASSERT_TRUE(WriteFileBytes(dir.filePath("reg.ini.QwErTy"), "x"));  // a save under way
    Tregistry reg(dir.filePath("reg.ini"));
    EXPECT_FALSE(QFile::exists(dir.filePath("reg.ini.AbCdEf")));
    // Only temporary files named after this registry's file are removed.
    EXPECT_TRUE(QFile::exists(dir.filePath("other.ini.AbCdEf")));
    EXPECT_TRUE(QFile::exists(dir.filePath("reg.ini.QwErTy")));
}
