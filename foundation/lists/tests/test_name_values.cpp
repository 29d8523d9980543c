// Name=value lines, the Boolean text rule, named values with their escaped
// file, and the command-line tokenizer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/runtime/log.h"
#include "foundation/lists/name_values.h"
#include "foundation/lists/qz_advanced_string_list.h"
#include "testsupport/test_support.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Each row fixes one input's result, including forms easy to get wrong: lowercase y and t read
// false while Y and T read true, true is accepted in any case but yes is not, a leading space or
// trailing junk reads false, and 1000 reads false although 2, 10 and 999 read true.
TEST(NameValueLinesTest, TextToBoolTable) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"y", false},    {"Y", true},      {"1", true},      {"T", true},    {"t", false},
        {"0", false},    {"2", true},      {"00", false},    {"-1", true},   {"10", true},
        {"+0", false},   {"999", true},    {"", false},      {"-", false},   {"1a", false},
        {" 1", false},   {"yes", false},   {"TRUE", true},   {"true", true}, {"True", true},
        {"1000", false}, {"false", false}, {"truex", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToBool(QString::fromUtf8(c.text)), c.expected) << "'" << c.text << "'";
}

TEST(NameValueLinesTest, MakeAndSplit) {
    EXPECT_EQ(MakeNameValue("a", "b"), "a=b");
    EXPECT_EQ(MakeNameValueInt("n", -5), "n=-5");
    EXPECT_EQ(MakeNameValueInt64("n", 9000000000LL), "n=9000000000");
    // Booleans are written as 1 and 0, unlike TstringNameValue, which shows a true Variant as
    // True.
    EXPECT_EQ(MakeNameValueBool("b", true), "b=1");
    EXPECT_EQ(MakeNameValueBool("b", false), "b=0");

    // SplitNameValue splits at the first '=' only, so any later '=' stays in the value; without
    // '=' the whole line is the name and the value is empty.
    const struct {
        const char* line;
        const char* name;
        const char* value;
    } cases[] = {
        {"a=b=c", "a", "b=c"}, {"noequals", "noequals", ""}, {"=v", "", "v"}, {"k=", "k", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // Both outputs start as stale, so each row proves SplitNameValue writes them, empty
        // results included.
        QString name = "stale", value = "stale";
        SplitNameValue(c.line, name, value);
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(TstringNameValueTest, ValuesAndEscapes) {
    TstringNameValue v("N");
    v.SetValue(Variant(42));
    EXPECT_EQ(v.Value(), "42");
    v.SetValue(Variant::Null());
    EXPECT_EQ(v.Value(), "");
    v.SetValue(Variant(true));
    EXPECT_EQ(v.Value(), "True");
    // The escaped form turns every line break into backslash n, whether it is CR LF, a lone CR or
    // a lone LF: x CR LF y CR z LF w becomes x\ny\nz\nw.
    v.SetAsString("x\r\ny\rz\nw");
    EXPECT_EQ(v.GetAsEscapedText(), "x\\ny\\nz\\nw");
    // Reading escaped text accepts \n and \N alike and yields CR LF for each, so a lone CR or LF
    // that was saved comes back as CR LF.
    v.SetAsEscapedText("a\\nb\\Nc");
    EXPECT_EQ(v.Value(), "a\r\nb\r\nc");
    v.Clear();
    EXPECT_EQ(v.Value(), "");
}

class NameValueFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // SetLogSink hands back the sink it replaced; TearDown puts that sink back, so no later
        // code calls a lambda that captured this destroyed fixture.
        previousSink = SetLogSink([this](const QString& m) { log.append(m); });
    }
    void TearDown() override { SetLogSink(previousSink); }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QStringList log;
    TlogSink previousSink;
};

TEST_F(NameValueFileTest, SaveWritesEscapedSortedLinesAndLoadRestoresThem) {
    TnameValueList list;
    list.GetOrAdd("N", &CreateNameValue<TstringNameValue>, Variant("x\r\ny"), true);
    list.GetOrAdd("a", &CreateNameValue<TstringNameValue>, Variant("1"), true);
    list.GetOrAdd("n", nullptr, Variant("ignored"), false);  // same item, not set
    // Names match ignoring case, so the call for "n" reached N and the count stays 2.
    ASSERT_EQ(list.Count(), 2);
    ASSERT_TRUE(list.SaveToFile(Path("nv.txt")));
    // Lines are written sorted by name ignoring case (a before N), each ends in CR LF, and the
    // value's line break is escaped.
    EXPECT_EQ(ReadFileBytes(Path("nv.txt")), QByteArray("a=1\r\nN=x\\ny\r\n"));

    // Loading merges into what the list already holds: keep survives untouched and a takes the
    // value from the file.
    TnameValueList back;
    back.GetOrAdd("keep", nullptr, Variant("me"), true);
    back.GetOrAdd("a", nullptr, Variant("old"), true);
    ASSERT_TRUE(back.LoadFromFile(Path("nv.txt")));
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.FindValue("n")->GetAsString(), "x\r\ny");
    EXPECT_EQ(back.FindValue("A")->GetAsString(), "1");  // overwritten
    EXPECT_EQ(back.FindValue("keep")->GetAsString(), "me");
    // Out-of-range positions give nullptr rather than throwing.
    EXPECT_EQ(back.GetItem(3), nullptr);
    EXPECT_EQ(back.GetItem(-1), nullptr);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(NameValueFileTest, LoadReadsForeignFilesAndOddLines) {
    // Windows-1252 bytes, a capital \N, a line without "=", a repeated line.
    ASSERT_TRUE(
        WriteFileBytes(Path("in.txt"),
                       QByteArray("caf\xE9=cr\xE8me\r\nm=l1\\Nl2\r\nbare\r\nbare\r\nz=\\\\n\r\n")));
    TnameValueList list;
    ASSERT_TRUE(list.LoadFromFile(Path("in.txt")));
    QStringList names;
    // GetItem walks the names in case-insensitive order rather than file order, and the repeated
    // bare line leaves a single item.
    for (int i = 0; i < list.Count(); ++i) names << list.GetItem(i)->Name();
    EXPECT_EQ(names, QStringList({"bare", QString::fromUtf8("café"), "m", "z"}));
    EXPECT_EQ(list.FindValue(QString::fromUtf8("café"))->GetAsString(), QString::fromUtf8("crème"));
    EXPECT_EQ(list.FindValue("M")->GetAsString(), "l1\r\nl2");
    // A line without = becomes a name with an empty value.
    EXPECT_EQ(list.FindValue("bare")->GetAsString(), "");
    // The escape is not reversible: a saved backslash-n reads as a break.
    EXPECT_EQ(list.FindValue("z")->GetAsString(), "\\\r\n");
}

TEST_F(NameValueFileTest, MissingFileChangesNothingAndSaveFailureIsReported) {
    TnameValueList list;
    list.GetOrAdd("a", nullptr, Variant("1"), true);
    // A missing file is not logged: Load returns false and the existing item stays.
    EXPECT_FALSE(list.LoadFromFile(Path("missing.txt")));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(log.isEmpty());

    // A save into a folder that does not exist fails and logs exactly one line naming the file.
    EXPECT_FALSE(list.SaveToFile(Path("no/such/folder/nv.txt")));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("nv.txt"));
}

// ParseRemoteCommandLine replaces the target's contents, and the first entry is the program slot,
// so empty or blank text still yields one empty string.
TEST(CommandLineParserTest, TokenizesAsTheProgramsOwnCommandLine) {
    const struct {
        const char* text;
        QStringList args;
    } cases[] = {
        // Paths stay whole on Linux; only "-" marks a switch.
        {R"("/opt/a b/p" -play "x y.mp3" /music/z.mp3)",
         {"/opt/a b/p", "play", "x y.mp3", "/music/z.mp3"}},
        {"", {""}},
        {"   \t ", {""}},
        {"prog", {"prog"}},
        {R"(prog "" a "" "" b)", {"prog", "a", "b"}},  // quote pairs between tokens are skipped
        {R"(prog a"b c"d "unterminated x)", {"prog", "ab cd", "unterminated x"}},
        {"prog --x -- -", {"prog", "-x", "-", ""}},
        {"prog\x01"
         "a\x1f"
         "b",
         {"prog", "a", "b"}},
    };
    // Each target starts with a stale entry to show that the parse clears it. In the rows, only
    // one leading switch character is dropped (--x gives -x, and a lone - gives an empty string),
    // and control characters such as 0x01 and 0x1f separate tokens as spaces do.
    for (const auto& c : cases) {
        TqzAdvancedStringList target;
        target.Add("stale");
        ParseRemoteCommandLine(&target, QString::fromUtf8(c.text));
        EXPECT_EQ(target.ToStringList(), c.args) << c.text;
    }
}

TEST(CommandLineParserTest, ParamCountParamStrAndSwitchChars) {
    TqzAdvancedStringList target;
    TcustomCommandLineParser parser(&target);
    parser.Parse("");
    // ParamCount leaves out the program slot, so empty text gives one empty entry and a count of
    // 0.
    EXPECT_EQ(parser.ParamCount(), 0);
    EXPECT_EQ(target.ToStringList(), QStringList({""}));

    // The Windows switch set strips "/" as well.
    parser.SetSwitchChars("-/");
    parser.Parse(R"("C:\a b\p.exe" -play "x y.mp3" /z)");
    // Four entries, program included, make three parameters.
    EXPECT_EQ(parser.ParamCount(), 3);
    EXPECT_EQ(target.ToStringList(), QStringList({"C:\\a b\\p.exe", "play", "x y.mp3", "z"}));
    EXPECT_EQ(parser.ParamStr(2), "x y.mp3");
    // ParamStr past the end gives an empty string.
    EXPECT_EQ(parser.ParamStr(9), "");
    QString arg;
    // GetParam returns 14, the length of the quoted first token including both quotes, which is
    // the offset just after it.
    EXPECT_EQ(parser.GetParam(0, arg), 14);
    EXPECT_EQ(arg, "C:\\a b\\p.exe");

    // With the module name first, the parsed first token is dropped and the running program's path
    // takes slot 0. The switch characters are set back to - because the setting carries over
    // between Parse calls.
    parser.SetModuleNameFirst(true);
    parser.SetSwitchChars("-");
    parser.Parse("ignored -x");
    EXPECT_EQ(target.ToStringList(), QStringList({QCoreApplication::applicationFilePath(), "x"}));
    EXPECT_EQ(parser.ParamStr(0), QCoreApplication::applicationFilePath());
}

TEST(CommandLineParserTest, LongHostileTextParsesInOnePass) {
    // 200,000 tokens and an unbalanced quote: must finish promptly.
    QString text;
    // The 200,000 tokens of a plus the quoted tail make 200,001 entries: the first a fills the
    // program slot, and the unterminated quote runs to the end of the text, giving open.
    for (int i = 0; i < 200000; ++i) text += "a ";
    text += "\"open";
    TqzAdvancedStringList target;
    ParseRemoteCommandLine(&target, text);
    EXPECT_EQ(target.Count(), 200001);
    EXPECT_EQ(target[200000], "open");
}

}  // namespace
