// The common scaffold: sized copies, comma text and the shared settings file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/formats/ini_files.h"
#include "plugins/taggers/common/tagger_ini.h"
#include "plugins/taggers/common/tagger_text.h"
#include "tagger_fixtures.h"

using namespace fixtures;

TEST(TaggerCommon, CopyToBufferCutsOnCharacterBoundary) {
    // Each size must also leave room for the terminator. Size 3 holds only "a", because é needs 2
    // bytes plus the terminator. Size 7 fits a, é and € (6 bytes) plus the terminator, and 11 fits
    // all 10 bytes plus the terminator.
    const QByteArray text = QString::fromUtf8("aé€😀").toUtf8();  // 1 + 2 + 3 + 4 bytes
    struct Case {
        size_t size;
        QByteArray expected;
    } cases[] = {{1, ""}, {2, "a"}, {3, "a"}, {4, "a\xC3\xA9"}, {6, "a\xC3\xA9"},
                 {7, "a\xC3\xA9\xE2\x82\xAC"}, {10, "a\xC3\xA9\xE2\x82\xAC"}, {11, text}, {40961, text}};
    for (const Case& c : cases) {
        std::vector<char> buffer(c.size, 'X');
        CopyToBuffer(text, buffer.data(), c.size);
        EXPECT_EQ(QByteArray(buffer.data()), c.expected) << c.size;
    }
    char untouched = 'X';
    // A size of 0 writes nothing at all, not even a terminator. A null buffer is accepted.
    CopyToBuffer(text, &untouched, 0);
    EXPECT_EQ(untouched, 'X');
    CopyToBuffer(text, nullptr, 10);
}

TEST(TaggerCommon, CommaTextRoundTrip) {
    struct Case {
        QStringList items;
        QString text;
    } cases[] = {
        {{"Various Artists", "a,b"}, "Various Artists,\"a,b\""},
        {{"say \"hi\"", "x"}, "\"say \"\"hi\"\"\",x"},
        {{"one"}, "one"},
        {{"", "x"}, ",x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinCommaText(c.items), c.text);
        EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text.toStdString();
    }
    // Spaces around unquoted items are trimmed, and a trailing comma adds an empty item.
    EXPECT_EQ(SplitCommaText(" a , b ,"), QStringList({"a", "b", ""}));
    // Spaces inside the quotes are trimmed as well.
    EXPECT_EQ(SplitCommaText(" \" a,b \" , c"), QStringList({"a,b", "c"}));
    // A quote that is never closed runs to the end of the text.
    EXPECT_EQ(SplitCommaText("\"unclosed, still one"), QStringList({"unclosed, still one"}));
    // Empty text gives an empty list, not a list with one empty item.
    EXPECT_EQ(SplitCommaText(""), QStringList());
}

TEST(TaggerCommon, SettingsFileKeepsWhatItDoesNotTouch) {
    QTemporaryDir dir;
    const QString path = dir.filePath("TAG_Settings.ini");
    const QByteArray original =
        "; host settings\n[m4a Tag Reader]\nEnabled=0\n\n[MP3 Reader]\nEnabled=1\n"
        "UseAccurateVBR = 1\nOdd line without equals\n";
    ASSERT_TRUE(WriteFile(path, original));
    TtaggerIniFile ini(path);
    // Section and key lookups ignore case, and spaces around '=' are accepted.
    EXPECT_TRUE(ini.ReadBool("mp3 reader", "useaccuratevbr", false));
    EXPECT_FALSE(ini.ReadBool("M4A TAG READER", "Enabled", true));
    EXPECT_EQ(ini.ReadInteger("MP3 Reader", "Missing", 32), 32);
    EXPECT_EQ(ini.ReadString("Nope", "Enabled", "d"), "d");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadFile(path), original);  // nothing changed, nothing written

    ini.WriteInteger("MP3 Reader", "AccuracyLevel", 64);
    ini.WriteBool("MP3 Reader", "UseAccurateVBR", false);
    ini.WriteString("New Section", "Key", "line\nbreak ");
    ASSERT_TRUE(ini.UpdateFile());
    // Line ends become CRLF. The changed key keeps its " = " spacing. The new key goes after the
    // section's last key line, ahead of the odd line. The newline in the value becomes a space.
    // The new section is added at the end between blank lines.
    EXPECT_EQ(ReadFile(path),
              QByteArray("; host settings\r\n[m4a Tag Reader]\r\nEnabled=0\r\n\r\n[MP3 Reader]\r\n"
                         "Enabled=1\r\nUseAccurateVBR = 0\r\nAccuracyLevel=64\r\n"
                         "Odd line without equals\r\n\r\n[New Section]\r\nKey=line break \r\n\r\n"));
    TtaggerIniFile again(path);
    EXPECT_EQ(again.ReadInteger("mp3 reader", "accuracylevel", 0), 64);
    EXPECT_EQ(again.ReadString("new section", "key", ""), "line break ");
}

// The plug-ins' reader and the host's TMemIniFile write the same bytes for
// the same changes, and read the same values.
TEST(TaggerCommon, SettingsFileMatchesTheHostsIniFile) {
    // These cover duplicate sections that differ only in case, comments, keys outside any section,
    // padded section names and bytes that aren't UTF-8.
    const QByteArray files[] = {
        "",
        "[A]\nx=1\n",
        "; c\r\n[Sect]\r\nKey = spaced value \r\n;Key2=no\r\n\r\n[sect]\r\nKey2=second\r\nKey=late\r\n",
        "[A]\n  [ B ]  \nk=v\n\n\n[C]\r\nOther line\r\n",
        "outside=1\n[M]\nEnabled=1\n;comment\n\n",
        "[\xC3\x84rger]\nk=\xE9t\xE9\n",
    };
    struct Write {
        const char *section, *key, *value;
    };
    const Write writes[] = {{"sect", "KEY", " lead"}, {"A", "x", "2"},          {"b", "New", "n"},
                            {"Fresh", "k", "v"},      {"M", "Enabled", "0"},    {"C", "z", "a\r\nb"},
                            {"M", "Added", "yes"},    {"Ärger", "K", "neu"}};
    QTemporaryDir dir;
    int n = 0;
    for (const QByteArray& content : files) {
        const QString a = dir.filePath(QStringLiteral("a%1.ini").arg(n));
        const QString b = dir.filePath(QStringLiteral("b%1.ini").arg(n++));
        ASSERT_TRUE(WriteFile(a, content));
        ASSERT_TRUE(WriteFile(b, content));
        TtaggerIniFile mine(a);
        TMemIniFile host(b);
        for (const Write& w : writes) {
            const QString section = QString::fromUtf8(w.section), key = QString::fromUtf8(w.key);
            EXPECT_EQ(mine.ReadString(section, key, "-"), host.ReadString(section, key, "-"))
                << content.constData() << " " << w.section << "/" << w.key;
            EXPECT_EQ(mine.SectionExists(section), host.SectionExists(section));
            mine.WriteString(section, key, QString::fromUtf8(w.value));
            host.WriteString(section, key, QString::fromUtf8(w.value));
            // The text is compared after every write, not only at the end, so the first write
            // where the two differ is the one reported.
            EXPECT_EQ(mine.Text(), host.Text()) << content.constData() << " after " << w.key;
        }
        ASSERT_TRUE(mine.UpdateFile());
        host.UpdateFile();
        EXPECT_EQ(ReadFile(a), ReadFile(b)) << content.constData();
    }
}

// Saving the values the file already holds leaves the file alone: no new
// file is renamed over it (same inode), whatever its line ends.
TEST(TaggerCommon, SettingsFileIsWrittenOnlyWhenItsTextChanges) {
    // Returns inode 0 when stat fails. The ASSERT_NE below makes sure a real inode is being
    // compared.
    const auto inode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    QTemporaryDir dir;
    int n = 0;
    for (const QByteArray& content :
         {QByteArray("[MP3]\r\nUseAccurateVBR=1\r\nAccuracyLevel=32\r\n"),
          QByteArray("[MP3]\nUseAccurateVBR=1\nAccuracyLevel=32")}) {
        const QString path = dir.filePath(QStringLiteral("s%1.ini").arg(n++));
        ASSERT_TRUE(WriteFile(path, content));
        const auto before = inode(path);
        ASSERT_NE(before, ino_t(0));
        TtaggerIniFile ini(path);
        ini.WriteBool("mp3", "UseAccurateVBR", true);
        ini.WriteInteger("MP3", "accuracylevel", 32);
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(inode(path), before) << content.constData();
        EXPECT_EQ(ReadFile(path), content);

        // A value changed and then set back leaves the text as read, so nothing is written.
        ini.WriteInteger("MP3", "AccuracyLevel", 64);
        ini.WriteInteger("MP3", "AccuracyLevel", 32);  // back to what was read
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(inode(path), before) << content.constData();

        ini.WriteBool("MP3", "UseAccurateVBR", false);
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_NE(ReadFile(path), content);
        const auto written = inode(path);
        // Setting the value that was last written is no change either.
        ini.WriteBool("MP3", "UseAccurateVBR", false);  // what was last written
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(inode(path), written);
    }
    // A missing file that nothing is written to stays missing.
    TtaggerIniFile none(dir.filePath("none.ini"));
    ASSERT_TRUE(none.UpdateFile());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.ini")));
}

TEST(TaggerCommon, SettingsFileMissingOrUnwritable) {
    QTemporaryDir dir;
    TtaggerIniFile ini(dir.filePath("none.ini"));
    EXPECT_FALSE(ini.SectionExists("x"));
    ini.WriteString("S", "K", "V");
    // A key containing '=' is dropped; the expected file holds only K.
    ini.WriteString("S", "bad=key", "V");
    ASSERT_TRUE(ini.UpdateFile());
    const QByteArray written("[S]\r\nK=V\r\n\r\n");
    EXPECT_EQ(ReadFile(dir.filePath("none.ini")), written);
    {
        // A write that cannot complete leaves the old file.
        TfileSizeLimit limit(10);
        // Under a 10-byte size limit the new file can't be written, so UpdateFile reports false.
        ini.WriteString("S", "K", QString(100, 'v'));
        EXPECT_FALSE(ini.UpdateFile());
    }
    EXPECT_EQ(ReadFile(dir.filePath("none.ini")), written);
    TtaggerIniFile bad(dir.filePath("missing/folder/x.ini"));
    bad.WriteString("S", "K", "V");
    // A file inside a folder that doesn't exist can't be written, and UpdateFile reports false.
    EXPECT_FALSE(bad.UpdateFile());
}
