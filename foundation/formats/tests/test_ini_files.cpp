/*
 * Tests TMemIniFile, an INI file held in memory. It keeps every line it read, so loading and
 * saving reproduces the file byte for byte, and a write changes only the line it touches. The
 * fixture loads an instance from given bytes and saves it under another name to read back the
 * bytes UpdateFile writes. The tests cover values read as written, and section and key lookups
 * that ignore case and surrounding blanks. They also check that repeated sections merge and where
 * new keys and sections land. Further areas are names that cannot be stored, typed reads and
 * writes, encodings and line ends, random input, write failures, owner-only permissions and a
 * large file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>
#include <random>

#include "foundation/runtime/exceptions.h"
#include "foundation/formats/ini_files.h"
#include "foundation/lists/string_list.h"
#include "testsupport/test_support.h"

using testsupport::HexBytes;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

class IniFileTest : public ::testing::Test {
  protected:
    QString Path(const QString& name) const { return dir.path() + "/" + name; }
    // An INI file loaded from the given bytes.
    std::unique_ptr<TMemIniFile> Load(const QByteArray& bytes, const QString& name = "in.ini") {
        // ASSERT cannot be used in a function that returns a value, so a failed write is only
        // reported and the load goes on with whatever is on disk.
        EXPECT_TRUE(WriteFileBytes(Path(name), bytes));
        return std::make_unique<TMemIniFile>(Path(name));
    }
    // The bytes UpdateFile writes.
    QByteArray Saved(TMemIniFile& ini, const QString& name = "out.ini") {
        // Rename with false changes the target path without reloading, so the content in memory is
        // what gets written. Each call overwrites the same out.ini.
        ini.Rename(Path(name), false);
        ini.UpdateFile();
        return ReadFileBytes(Path(name));
    }
    static QStringList Lines(const TStringList& list) { return list.ToStringList(); }

    QTemporaryDir dir;
};

// A hand-edited file: comments, blank lines, text before the first section,
// values holding commas, quotes, "=" and ";", keys in mixed case, spaced
// layouts, lines without "=", a repeated section and a repeated key.
const QByteArray kHandEdited =
    "; Harmolina settings\r\n"
    "stray=before any section\r\n"
    "\r\n"
    "[Preferences]\r\n"
    "Title=Tom's \"Best\", Vol. 2\r\n"
    "Query=artist=\"A, B\" and year>=1990\r\n"
    "Quoted=\"  padded  \"\r\n"
    "Commas=,,,\r\n"
    "Semicolon=a;b ; c\r\n"
    "Empty=\r\n"
    "Trailing=value  \r\n"
    "  Spaced = spaced value\r\n"
    "Tight= leading blank\r\n"
    "no separator here\r\n"
    "; a comment with key=value\r\n"
    "\r\n"
    "[Colors]\r\n"
    "Back=#102030\r\n"
    "\r\n"
    "[preferences]\r\n"
    "Later=from the second header\r\n"
    "TITLE=ignored duplicate\r\n"
    "\r\n";

// An unchanged load writes back the same bytes. This includes the comment, the text before any
// section, the line without "=", the blanks around "=", the repeated header and the duplicate key.
// HexBytes makes a mismatch readable.
TEST_F(IniFileTest, HandEditedFileSurvivesLoadAndSaveByteForByte) {
    auto ini = Load(kHandEdited);
    EXPECT_EQ(HexBytes(Saved(*ini)), HexBytes(kHandEdited));

    // Changing one value rewrites that line only.
    ini->WriteString("Colors", "Back", "#FFFFFF");
    QByteArray expected = kHandEdited;
    expected.replace("Back=#102030", "Back=#FFFFFF");
    EXPECT_EQ(HexBytes(Saved(*ini)), HexBytes(expected));
}

// Values keep quotes, commas, semicolons, inner "=" and trailing blanks. Blanks next to "=" are
// dropped only when there is a blank before it.
TEST_F(IniFileTest, ValuesAreReadVerbatim) {
    auto ini = Load(kHandEdited);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Preferences", "Title", "Tom's \"Best\", Vol. 2"},
        {"Preferences", "Query", "artist=\"A, B\" and year>=1990"},
        {"Preferences", "Quoted", "\"  padded  \""},
        {"Preferences", "Commas", ",,,"},
        {"Preferences", "Semicolon", "a;b ; c"},
        {"Preferences", "Empty", ""},
        {"Preferences", "Trailing", "value  "},
        {"Preferences", "Spaced", "spaced value"},  // "key = value": blanks around "=" separate
        {"Preferences", "Tight",
         " leading blank"},  // no blank before "=": the value starts right after it
        {"PREFERENCES", "title", "Tom's \"Best\", Vol. 2"},
        {" preferences ", " TITLE ", "Tom's \"Best\", Vol. 2"},
        {"Preferences", "Later",
         "from the second header"},  // a repeated section merges into the first
        {"colors", "BACK", "#102030"},
    };
    // Every lookup passes "default", so a value that reads as empty can be told apart from a key
    // that is missing.
    for (const Case& c : cases)
        EXPECT_EQ(ini->ReadString(c.section, c.key, "default"), c.value)
            << c.section << "/" << c.key;

    // None of these are keys: a line without "=", a comment even when it holds "=", and a line
    // above the first header, which even an empty section name cannot reach.
    const Case absent[] = {
        {"Preferences", "no separator here", ""},
        {"Preferences", "; a comment with key", ""},
        {"Preferences", "missing", ""},
        {"Nowhere", "Title", ""},
        {"", "stray", ""},  // text before the first section belongs to no section
    };
    for (const Case& c : absent) {
        EXPECT_EQ(ini->ReadString(c.section, c.key, "default"), "default")
            << c.section << "/" << c.key;
        EXPECT_FALSE(ini->ValueExists(c.section, c.key)) << c.section << "/" << c.key;
    }
}

// Each value is written, saved with UpdateFile and read by a new instance from disk. Values with
// blanks at either end, several "=", quotes, a leading ";" or "[", a tab and multi-byte UTF-8 all
// come back unchanged.
TEST_F(IniFileTest, WrittenValuesReadBackExactly) {
    TMemIniFile ini(Path("values.ini"));
    const QString values[] = {
        "",
        "plain",
        " leading and trailing ",
        "a=b=c",
        "\"quoted\"",
        "'single'",
        "x, y, z",
        "; not a comment",
        "[not a section]",
        "\t tab",
        QString::fromUtf8("Bj\xc3\xb6rk \xe2\x82\xac \xf0\x9f\x8e\xb5"),
    };
    int n = 0;
    for (const QString& v : values) ini.WriteString("S", QString("K%1").arg(n++), v);
    ini.UpdateFile();

    TMemIniFile again(Path("values.ini"));
    n = 0;
    for (const QString& v : values)
        EXPECT_EQ(again.ReadString("S", QString("K%1").arg(n++), "default"), v);
}

// Rewriting a "Key = value" line keeps its spacing while the new value starts with a non-blank. A
// value starting with blanks is written as "Key=" plus the value, since blanks after " = " would
// be dropped on reading. The key keeps the case of its line even when written as "key".
TEST_F(IniFileTest, RewritingASpacedLineKeepsValuesWithLeadingBlanks) {
    auto ini = Load("[S]\r\nKey = old\r\n");
    ini->WriteString("S", "Key", "new");
    EXPECT_EQ(Saved(*ini), "[S]\r\nKey = new\r\n");
    ini->WriteString("S", "key", "  blanks first");
    EXPECT_EQ(Saved(*ini), "[S]\r\nKey=  blanks first\r\n");
    TMemIniFile again(Path("out.ini"));
    EXPECT_EQ(again.ReadString("S", "Key", ""), "  blanks first");
}

// Each CR LF, LF or lone CR inside a value is stored as a single blank. The value therefore stays
// on one line, and no [Admin] section appears.
TEST_F(IniFileTest, LineBreaksInValuesCannotInjectLines) {
    TMemIniFile ini(Path("inject.ini"));
    ini.WriteString("Users", "Name", "bob\r\n[Admin]\r\nPassword=x\ny\rz");
    ini.UpdateFile();
    TMemIniFile again(Path("inject.ini"));
    EXPECT_EQ(again.ReadString("Users", "Name", ""), "bob [Admin] Password=x y z");
    EXPECT_FALSE(again.SectionExists("Admin"));
}

// Keys that hold "=" or a line break, or that start with "[" or ";" (also after blanks), would
// read back as something else. For these WriteString throws EIniFileException, and a section name
// with a line break is refused too.
TEST_F(IniFileTest, UnstorableNamesRaise) {
    TMemIniFile ini;
    const char* badKeys[] = {"a=b", "[x", " [x", ";c", "a\nb", "a\rb"};
    for (const char* key : badKeys)
        EXPECT_THROW(ini.WriteString("S", key, "v"), EIniFileException) << key;
    EXPECT_THROW(ini.WriteString("a\r\nb", "k", "v"), EIniFileException);
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 0) << "a refused write leaves nothing behind";

    // Unusual but storable names round-trip.
    ini.WriteString("a]b", "x]", "1");
    ini.WriteString("", "", "2");
    // Feeding the split Text back through SetStrings reparses the written lines. This proves that
    // a "]" inside names and an empty section and key name read back.
    ini.SetStrings(TStringList(QStringList{ini.Text().split("\r\n")}));
    EXPECT_EQ(ini.ReadString("a]b", "x]", ""), "1");
    EXPECT_EQ(ini.ReadString("", "", ""), "2");
}

// A new key joins its section regardless of case, so "a" goes into "A". A new section is appended
// with a blank line after it.
TEST_F(IniFileTest, NewSectionsAndKeysFollowTheFileLayout) {
    TMemIniFile ini;
    ini.WriteString("A", "x", "1");
    ini.WriteString("B", "z", "3");
    ini.WriteString("a", "y", "2");
    EXPECT_EQ(ini.Text(), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n\r\n");

    // In a hand-edited file a new key goes after the section's last key,
    // before the comments and blank lines that close it.
    auto edited =
        Load("[A]\r\n; about x\r\nx=1\r\n; about B\r\n\r\n[B]\r\n; only a comment\r\n[C]\r\nc=1");
    edited->WriteString("A", "y", "2");
    // Section B has no key, so b goes after its only comment, right before [C].
    edited->WriteString("B", "b", "2");
    // The loaded text had no final line break. Appending D gives the c line one, puts a blank line
    // before [D] and a blank line after it.
    edited->WriteString("D", "d", "4");
    EXPECT_EQ(
        edited->Text(),
        "[A]\r\n; about x\r\nx=1\r\ny=2\r\n; about B\r\n\r\n[B]\r\n; only a comment\r\nb=2\r\n"
        "[C]\r\nc=1\r\n\r\n[D]\r\nd=4\r\n\r\n");
}

// ReadInteger accepts blanks around the number and hex written with "$" or "0x". A value beyond 32
// bits, text, an empty value and a missing key all give the default -5.
TEST_F(IniFileTest, NumbersBooleansAndDates) {
    auto ini = Load(
        "[N]\r\nInt=42\r\nPadded =  -7  "
        "\r\nHex=$1F\r\nCHex=0x1f\r\nBig=99999999999\r\nText=abc\r\nEmpty=\r\n"
        "Float=1.5\r\nComma=2,25\r\nExp=1e3\r\nTrue=True\r\nTwo=2\r\nMinus=-1\r\nZero=0\r\n"
        "Date=2021-03-04\r\nStamp=2021-03-04 05:06:07\r\nTime=05:06:07\r\n");
    struct IntCase {
        const char* key;
        int32_t expected;
    };
    const IntCase ints[] = {{"Int", 42}, {"Padded", -7}, {"Hex", 31},   {"CHex", 31},
                            {"Big", -5}, {"Text", -5},   {"Empty", -5}, {"Missing", -5}};
    for (const IntCase& c : ints) EXPECT_EQ(ini->ReadInteger("N", c.key, -5), c.expected) << c.key;

    struct BoolCase {
        const char* key;
        bool withFalse;  // default false
        bool withTrue;   // default true
    };
    // ReadBool reads the value as an integer, any non-zero number being true. Anything else,
    // including the text True and an empty value, gives the default passed in.
    const BoolCase bools[] = {
        {"Int", true, true},    {"Two", true, true},      {"Minus", true, true},
        {"Zero", false, false}, {"True", false, true},  // not an integer: the default
        {"Empty", false, true}, {"Missing", false, true},
    };
    for (const BoolCase& c : bools) {
        EXPECT_EQ(ini->ReadBool("N", c.key, false), c.withFalse) << c.key;
        EXPECT_EQ(ini->ReadBool("N", c.key, true), c.withTrue) << c.key;
    }

    struct FloatCase {
        const char* key;
        double expected;
    };
    // ReadFloat accepts a comma as decimal separator (2,25 reads as 2.25) and an exponent (1e3 is
    // 1000). Text gives the default.
    const FloatCase floats[] = {{"Float", 1.5}, {"Comma", 2.25}, {"Exp", 1000},
                                {"Int", 42},    {"Text", -0.5},  {"Missing", -0.5}};
    for (const FloatCase& c : floats)
        EXPECT_DOUBLE_EQ(ini->ReadFloat("N", c.key, -0.5), c.expected) << c.key;

    // Dates read as YYYY-MM-DD, date-times as date and time joined by a blank, and times as
    // hh:mm:ss. Text that is not a date gives the default 7.
    EXPECT_DOUBLE_EQ(ini->ReadDate("N", "Date", 0), EncodeDate(2021, 3, 4));
    EXPECT_DOUBLE_EQ(ini->ReadDateTime("N", "Stamp", 0),
                     EncodeDate(2021, 3, 4) + EncodeTime(5, 6, 7, 0));
    EXPECT_DOUBLE_EQ(ini->ReadTime("N", "Time", 0), EncodeTime(5, 6, 7, 0));
    EXPECT_DOUBLE_EQ(ini->ReadDate("N", "Text", 7), 7);

    // Writing uses the same forms, with booleans stored as 1 and 0 and each key on its own line
    // under one new section.
    TMemIniFile out;
    out.WriteBool("W", "On", true);
    out.WriteBool("W", "Off", false);
    out.WriteInteger("W", "Int", -12);
    out.WriteFloat("W", "Float", 0.1);
    out.WriteDate("W", "Date", EncodeDate(2021, 3, 4));
    out.WriteDateTime("W", "Stamp", EncodeDate(2021, 3, 4) + EncodeTime(5, 6, 7, 0));
    out.WriteTime("W", "Time", EncodeTime(5, 6, 7, 0));
    EXPECT_EQ(out.Text(),
              "[W]\r\nOn=1\r\nOff=0\r\nInt=-12\r\nFloat=0.1\r\nDate=2021-03-04\r\n"
              "Stamp=2021-03-04 05:06:07\r\nTime=05:06:07\r\n\r\n");
}

// ReadSections lists each section once, spelt as at its first header, so the repeated
// [preferences] adds nothing.
TEST_F(IniFileTest, SectionListsAndRemoval) {
    auto ini = Load(kHandEdited);
    TStringList list;
    ini->ReadSections(list);
    EXPECT_EQ(Lines(list), (QStringList{"Preferences", "Colors"}));

    // Keys come in file order, with the repeated section's Later at the end and the duplicate
    // TITLE left out.
    ini->ReadSection("PREFERENCES", list);
    EXPECT_EQ(Lines(list), (QStringList{"Title", "Query", "Quoted", "Commas", "Semicolon", "Empty",
                                        "Trailing", "Spaced", "Tight", "Later"}));
    ini->ReadSectionValues("colors", list);
    EXPECT_EQ(Lines(list), QStringList{"Back=#102030"});
    ini->ReadSection("Nowhere", list);
    EXPECT_EQ(list.Count(), 0);

    // A repeated key is removed with all its lines: the duplicate does not
    // come back into view.
    ini->DeleteKey("preferences", "title");
    EXPECT_FALSE(ini->ValueExists("Preferences", "Title"));
    EXPECT_FALSE(ini->Text().contains("TITLE=")) << qPrintable(ini->Text());
    // Deleting a missing key, or a key in a missing section, changes nothing and does not throw.
    ini->DeleteKey("Preferences", "Missing");
    ini->DeleteKey("Nowhere", "Title");

    // Deleting the last key, then adding one: it goes where the last key was.
    ini->DeleteKey("Preferences", "Tight");
    ini->WriteString("Preferences", "New", "1");
    // New lands after Spaced, now the section's last key, and before the line without "=".
    EXPECT_TRUE(ini->Text().contains("Spaced = spaced value\r\nNew=1\r\nno separator here\r\n"))
        << qPrintable(ini->Text());

    // Erasing a section removes every header of it and the lines under them.
    ini->EraseSection("PREFERENCES");
    EXPECT_FALSE(ini->SectionExists("Preferences"));
    EXPECT_EQ(
        ini->Text(),
        "; Harmolina settings\r\nstray=before any section\r\n\r\n[Colors]\r\nBack=#102030\r\n\r\n");
    // Erasing a missing section does nothing, and writing into an erased section creates it again.
    ini->EraseSection("Nowhere");
    ini->WriteString("Preferences", "Again", "1");
    EXPECT_EQ(ini->ReadString("Preferences", "Again", ""), "1");

    // Clear leaves no lines at all, not even the text above the first section.
    ini->Clear();
    EXPECT_EQ(ini->Text(), "");
    ini->ReadSections(list);
    EXPECT_EQ(list.Count(), 0);
}

// SectionExists needs at least one key under the header, and a key with an empty value counts.
// ReadSections lists every header, keys or not.
TEST_F(IniFileTest, SectionExistsOnlyWithKeys) {
    auto ini = Load("[Empty]\r\n; nothing\r\n[Full]\r\nk=\r\n");
    EXPECT_FALSE(ini->SectionExists("Empty"));
    EXPECT_TRUE(ini->SectionExists("full"));
    EXPECT_FALSE(ini->SectionExists("Missing"));
    TStringList sections;
    ini->ReadSections(sections);
    EXPECT_EQ(Lines(sections), (QStringList{"Empty", "Full"}));
    EXPECT_TRUE(ini->ValueExists("Full", "K"));
}

// SetStrings and GetStrings pass the lines through unchanged, keeping the comment, the blank line
// and the "y = 2" spacing.
TEST_F(IniFileTest, StringsInAndOut) {
    TMemIniFile ini;
    TStringList lines(QStringList{"; top", "[A]", "x=1", "", "[B]", "y = 2"});
    ini.SetStrings(lines);
    EXPECT_EQ(ini.ReadString("B", "Y", ""), "2");
    TStringList out;
    ini.GetStrings(out);
    EXPECT_EQ(Lines(out), lines.ToStringList());

    // A line holding a line break is read as the two lines a file would hold.
    ini.SetStrings(TStringList(QStringList{"[A]", "x=1\r\n[B]\ny=2"}));
    EXPECT_EQ(ini.ReadString("B", "y", ""), "2");
    ini.GetStrings(out);
    EXPECT_EQ(Lines(out), (QStringList{"[A]", "x=1", "[B]", "y=2"}));
}

TEST_F(IniFileTest, RenameAndReload) {
    ASSERT_TRUE(WriteFileBytes(Path("a.ini"), "[S]\r\nk=a\r\n"));
    ASSERT_TRUE(WriteFileBytes(Path("b.ini"), "[S]\r\nk=b\r\n"));
    TMemIniFile ini(Path("a.ini"));
    EXPECT_EQ(ini.FileName(), Path("a.ini"));

    // Rename's second argument decides whether the content is reloaded from the new path.
    ini.Rename(Path("b.ini"), false);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "a") << "no reload: content kept";
    ini.Rename(Path("b.ini"), true);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "b");
    ini.Rename(Path("missing.ini"), true);
    EXPECT_EQ(ini.Text(), "") << "a missing file reloads as empty";

    TMemIniFile fresh(Path("missing.ini"));
    EXPECT_EQ(fresh.Text(), "");
    EXPECT_FALSE(QFile::exists(Path("missing.ini"))) << "nothing is written before UpdateFile";
}

TEST_F(IniFileTest, EncodingAndLineEnds) {
    // Windows-1252 bytes, a byte-order mark, mixed line ends and no final
    // line break all read; the file is written back as UTF-8 with CR LF.
    struct Case {
        QByteArray bytes;
        QString value;
        QByteArray saved;
    };
    // The first case holds bytes that are not valid UTF-8 and ends lines with LF. The second
    // starts with a byte-order mark, which is dropped, ends a line with a lone CR and lacks a
    // final line break. The third keeps its blank lines. Every saved line ends in CR LF.
    const Case cases[] = {
        {"[S]\nk=caf\xe9 \x80\n", QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"),
         "[S]\r\nk=caf\xc3\xa9 \xe2\x82\xac\r\n"},
        {"\xef\xbb\xbf[S]\rk=caf\xc3\xa9", QString::fromUtf8("caf\xc3\xa9"),
         "[S]\r\nk=caf\xc3\xa9\r\n"},
        {"[S]\r\n\r\nk=v\n\r\n", "v", "[S]\r\n\r\nk=v\r\n\r\n"},
    };
    for (const Case& c : cases) {
        auto ini = Load(c.bytes);
        EXPECT_EQ(ini->ReadString("S", "k", ""), c.value) << HexBytes(c.bytes).toStdString();
        EXPECT_EQ(HexBytes(Saved(*ini)), HexBytes(c.saved));
    }
}

// Fifty random byte strings of up to 4095 bytes must load, list their sections and keys, and parse
// each value as a float without crashing. Every odd round puts a [S] header in front. The saved
// text must then load back to the same Text.
TEST_F(IniFileTest, JunkNeverCrashes) {
    // The fixed seed makes the junk the same on every run.
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        QByteArray junk(int(rng() % 4096), '\0');
        for (char& c : junk) c = char(rng() % 256);
        if (round % 2) junk.prepend("[S]\r\n");
        auto ini = Load(junk);
        TStringList list;
        ini->ReadSections(list);
        for (int i = 0; i < list.Count(); ++i) {
            TStringList keys;
            ini->ReadSection(list[i], keys);
            for (int k = 0; k < keys.Count(); ++k) ini->ReadFloat(list[i], keys[k], 0);
        }
        // The write makes sure S and k exist even when the junk held neither.
        ini->WriteString("S", "k", "v");
        // Whatever was read is written back and reads the same again.
        const QString text = ini->Text();
        Saved(*ini);
        TMemIniFile again(Path("out.ini"));
        EXPECT_EQ(again.Text(), text);
        EXPECT_EQ(again.ReadString("S", "k", ""), "v");
    }

    // A long line, lines without "=" and binary zeros.
    QByteArray odd = "[S]\r\n" + QByteArray(1 << 20, 'x') + "\r\n=\r\n==\r\n[\r\n]\r\n[]\r\n";
    // The explicit length of 6 keeps the zero bytes, which a plain string literal would end at.
    odd += QByteArray("z\0=\0\r\n", 6);
    auto ini = Load(odd);
    // The key "" in S reads as empty: the "=" line comes first, and the first line of a repeated
    // key is the one read.
    EXPECT_EQ(ini->ReadString("S", "", "d"), "");
    // The plain == inside EXPECT_TRUE keeps a failure from printing both megabyte-long values.
    EXPECT_TRUE(Saved(*ini) == odd);
}

// The targets are a path below a plain file, a path in a missing folder, an existing folder and an
// empty name. Each must throw EFCreateError with a message starting with the quoted target, and
// the existing file and folder must be left as they were.
TEST_F(IniFileTest, UpdateFileFailureRaises) {
    ASSERT_TRUE(WriteFileBytes(Path("plain"), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QString targets[] = {Path("plain/inside.ini"), Path("no/such/dir.ini"), Path("folder"),
                               QString()};
    for (const QString& target : targets) {
        TMemIniFile ini;
        ini.WriteString("S", "k", "v");
        ini.Rename(target, false);
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(e.Message().startsWith(QString("Cannot create file \"%1\". ").arg(target)))
                << e.Message().toStdString();
        }
    }
    EXPECT_EQ(ReadFileBytes(Path("plain")), "x");
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
}

// A file found with mode 0644 is written back as 0600 once PrivateFile is set. A new file saved
// from the same object is also created as 0600.
TEST_F(IniFileTest, PrivateFileIsWrittenOwnerOnly) {
    const QString name = Path("secret.ini");
    ASSERT_TRUE(WriteFileBytes(name, "[S]\r\nPassword=old\r\n"));
    ASSERT_EQ(chmod(QFile::encodeName(name).constData(), 0644), 0);
    TMemIniFile ini(name);
    EXPECT_FALSE(ini.PrivateFile());
    ini.SetPrivateFile(true);
    ini.WriteString("S", "Password", "new");
    ini.UpdateFile();
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(name).constData(), &st), 0);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    ini.Rename(Path("fresh.ini"), false);
    ini.UpdateFile();
    ASSERT_EQ(stat(QFile::encodeName(Path("fresh.ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// 3000 sections of ten keys each: lookups ignore the case of both names, and the 30000-key file
// saves back byte for byte.
TEST_F(IniFileTest, ThousandsOfSectionsLoadAndLookUp) {
    QByteArray bytes;
    for (int s = 0; s < 3000; ++s) {
        bytes += "[Section " + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 10; ++k)
            bytes += "Key" + QByteArray::number(k) + "=" + QByteArray::number(s * k) + "\r\n";
        bytes += "\r\n";
    }
    auto ini = Load(bytes);
    EXPECT_EQ(ini->ReadInteger("SECTION 2999", "key9", -1), 2999 * 9);
    EXPECT_EQ(ini->ReadInteger("section 1234", "KEY7", -1), 1234 * 7);
    TStringList sections;
    ini->ReadSections(sections);
    EXPECT_EQ(sections.Count(), 3000);
    EXPECT_EQ(Saved(*ini), bytes);
}

}  // namespace
