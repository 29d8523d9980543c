// Delimited text: splitting, joining and their round trip, the list-file
// splitter, and CSV files as tables.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

#include "foundation/formats/my_csv.h"
#include "testsupport/test_support.h"

namespace {

// The list starts with a stale entry, so each case also checks that SplitDelimitedText clears its
// output.
QStringList Split(const QString& line, QChar delimiter = ',') {
    TStringList l;
    l.Add("stale");
    SplitDelimitedText(delimiter, line, l);
    return l.ToStringList();
}

// Wraps JoinDelimitedText for QStringList input, with comma as the default delimiter.
QString Join(const QStringList& items, QChar delimiter = ',') {
    return JoinDelimitedText(delimiter, TStringList(items));
}

TEST(CsvTextTest, SplitTable) {
    const struct {
        const char* line;
        QStringList fields;
    } cases[] = {
        {"a,b,", {"a", "b", ""}},
        {R"("a""b")", {"a\"b"}},
        {"  a , b", {"a", "b"}},
        {R"(" a ",b)", {" a ", "b"}},
        {R"("x",)", {"x"}},   // no trailing empty field after a quoted one
        {R"("""")", {"\""}},  // a quoted field whose content begins with a quote
        {R"("""a",b)", {"\"a", "b"}},
        {R"("""""")", {"\"\""}},
        {R"("")", {""}},
        {"", {}},
        {",", {"", ""}},
        {",,a", {"", "", "a"}},
        {R"(a""b,c)", {"a\"b", "c"}},  // old unenclosed doubled quotes
        {R"("a,b",c)", {"a,b", "c"}},
        {R"("a"junk,b)", {"a", "b"}},  // text after the closing quote is dropped
        {R"("open,x)", {"\"open,x"}},  // unbalanced: the rest of the line
        {"\"", {""}},
        {"\t a\t,\r", {"a", ""}},
    };
    // Each line is split with a comma; on failure, the line is printed.
    for (const auto& c : cases) EXPECT_EQ(Split(QString::fromUtf8(c.line)), c.fields) << c.line;

    // Other delimiters behave the same: blanks around unquoted fields are trimmed, and quotes keep
    // the delimiter inside a field.
    EXPECT_EQ(Split("a; b ;\"c;d\"", ';'), QStringList({"a", "b", "c;d"}));
    // A trailing delimiter after a quoted field adds no empty field.
    EXPECT_EQ(Split("a\t\" b\"\t", '\t'), QStringList({"a", " b"}));
    TStringList l;
    // SplitCSVText is the comma form of SplitDelimitedText.
    SplitCSVText("x,\"y\"", l);
    EXPECT_EQ(l.ToStringList(), QStringList({"x", "y"}));
}

TEST(CsvTextTest, JoinTable) {
    const struct {
        QStringList items;
        const char* line;
    } cases[] = {
        {{"a,b", "c"}, R"("a,b",c)"},
        {{"a\"b"}, R"("a""b")"},
        {{" a", "b "}, R"(" a","b ")"},
        {{"a b", "\tx"}, "a b,\"\tx\""},
        {{}, ""},
        {{""}, R"("")"},
        {{"a", ""}, "a,"},
        {{"", ""}, ","},
        {{"\"", ""}, R"("""","")"},
        {{"a", "", "b"}, "a,,b"},
    };
    // A final empty string is written as a bare delimiter after an unquoted field ({"a",""} gives
    // "a,"), but needs "" after a quoted one, since there a trailing delimiter adds nothing.
    for (const auto& c : cases) EXPECT_EQ(Join(c.items), QString::fromUtf8(c.line)) << c.line;
    EXPECT_EQ(Join({"a;b", "c,d"}, ';'), "\"a;b\";c,d");
    EXPECT_EQ(JoinCSVText(TStringList(QStringList{"1", "2"})), "1,2");
}

TEST(CsvTextTest, QuoteAndUnquoteFields) {
    EXPECT_EQ(QuoteField(',', "plain"), "plain");
    EXPECT_EQ(QuoteField(',', ""), "");
    EXPECT_EQ(QuoteField(',', "q\"q"), "\"q\"\"q\"");
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},           {"\"a\"", "a"}, {"  b\t", "b"},       {"\" c \"", " c "},
        {"a\"\"b", "a\"b"}, {"\"", ""},     {" \"x\" ", "\"x\""},
    };
    for (const auto& c : cases) {
        QString s = QString::fromUtf8(c.in);
        UnquoteField(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

// Every list joined and split again must come back unchanged: exhaustively
// for short strings over the characters that matter, then random longer ones.
TEST(CsvTextTest, SplitOfJoinGivesTheListBack) {
    for (QChar delimiter : {QChar(','), QChar(';'), QChar('\t')}) {
        // The letter, quote, space and delimiter are the characters that decide quoting.
        const QString alphabet = QString("a\" ") + delimiter;
        // The pool grows to every string up to three characters long over four symbols: 1 + 4 + 16
        // + 64 = 85 strings, so the pair check runs 7225 lists.
        QStringList pool{""};
        for (int len = 1; len <= 3; ++len) {
            const qsizetype from = pool.size();
            for (qsizetype i = 0; i < from; ++i)
                if (pool[i].size() == len - 1)
                    for (QChar c : alphabet) pool.append(pool[i] + c);
        }
        // ASSERT_EQ inside the lambda only leaves the lambda, so a failure still lets later lists
        // run.
        auto check = [&](const QStringList& items) {
            const QString line = Join(items, delimiter);
            ASSERT_EQ(Split(line, delimiter), items) << "line: " << line.toStdString();
        };
        check({});
        for (const QString& a : pool) {
            check({a});
            for (const QString& b : pool) check({a, b});
        }
        std::mt19937 rng(7);
        // Tab and a plain letter are added, so random lists also mix delimiters that are not in
        // use.
        const QString wide = alphabet + "\tb";
        for (int n = 0; n < 20000; ++n) {
            QStringList items;
            // Each random list has three to seven items of up to seven characters; the fixed seed
            // keeps failures repeatable.
            const int count = 3 + int(rng() % 5);
            for (int k = 0; k < count; ++k) {
                QString s;
                const int len = int(rng() % 8);
                for (int j = 0; j < len; ++j) s += wide[qsizetype(rng() % unsigned(wide.size()))];
                items.append(s);
            }
            check(items);
        }
    }
}

TEST(CsvTextTest, ParseCSVLineAppendsAndTrimsQuotedFields) {
    TStringList l;
    l.Add("kept");
    // The output is appended after "kept". The quoted " c " is trimmed to "c", the lone quote in
    // d"e vanishes to give "de", and the trailing comma adds "".
    ParseCSVLine(R"("a""b", " c ",d"e,"""",x,)", l);
    EXPECT_EQ(l.ToStringList(), QStringList({"kept", "a\"b", "c", "de", "\"", "x", ""}));
    // Six quotes lose the enclosing pair, and the remaining four halve to two.
    EXPECT_EQ(UnquoteCSVField("\"\"\"\"\"\""), "\"\"");
    EXPECT_EQ(UnquoteCSVField(" \"a\" "), "a");
}

TEST(CsvTextTest, HostileLinesEndPromptly) {
    // Unbalanced and pathological lines of a million characters; the split
    // is index-based, so each is linear.
    const QString lines[] = {
        "\"" + QString(1000000, 'a'),
        QString(1000000, '"'),
        QString(999999, '"'),
        QString(1000000, ','),
        QString("\"a\"x").repeated(250000),
        QString("\"\",").repeated(333333) + "\"",
    };
    for (const QString& line : lines) {
        TStringList l;
        SplitCSVText(line, l);
        EXPECT_GE(l.Count(), 1);
        TStringList p;
        ParseCSVLine(line, p);
        // Both splitters must give the same field count for each hostile line.
        EXPECT_EQ(p.Count(), l.Count());
    }
    TStringList l;
    SplitCSVText(QString(1000000, ','), l);
    // A million commas separate 1000001 empty fields.
    EXPECT_EQ(l.Count(), 1000001);
}

TEST(TcsvFileTest, HeaderOnlyAndDataRows) {
    TcsvFile csv;
    // A single line becomes the header only, so there are no data rows but three field names.
    csv.LoadFromStrings(TStringList(QStringList{"Artist,Title,Year"}));
    EXPECT_EQ(csv.GetCount(), 0);
    ASSERT_NE(csv.GetFirstRow(), nullptr);
    EXPECT_EQ(csv.GetFirstRow()->FieldCount(), 3);
    EXPECT_EQ(csv.GetFirstRow()->FieldName(1), "Title");

    csv.LoadFromStrings(TStringList(QStringList{"Artist,Title", "\"Smith, J\", Song ", "B"}));
    ASSERT_EQ(csv.GetCount(), 2);
    Variant v;
    // Looking up "artist" finds "Artist", so field names match without regard to case.
    ASSERT_TRUE(csv.GetRow(0)->GetValueByName("artist", v));
    EXPECT_EQ(v.ToString(), "Smith, J");
    ASSERT_TRUE(csv.GetRow(0)->GetValueByName("Title", v));
    EXPECT_EQ(v.ToString(), "Song");
    // Row "B" has only one field, so the lookup of its second column fails.
    EXPECT_FALSE(csv.GetRow(1)->GetValueByName("Title", v));  // short row
    EXPECT_EQ(csv.GetRow(2), nullptr);

    // An empty list leaves an empty header row, not a null one.
    csv.LoadFromStrings(TStringList());
    EXPECT_EQ(csv.GetCount(), 0);
    EXPECT_EQ(csv.HeaderRow()->Count(), 0);
}

TEST(TcsvFileTest, LoadFromFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TcsvFile csv;
    csv.SetDelimiter(';');
    // A missing file loads nothing and returns false.
    EXPECT_FALSE(csv.LoadFromFile(dir.filePath("missing.csv")));
    // The file mixes CRLF and LF line ends and holds a byte that is not UTF-8, and it still loads
    // as the expected text.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.filePath("t.csv"),
                                            "Name;Genre\r\nBj\xF6rk;Pop\nx;\"a;b\"\r\n"));
    ASSERT_TRUE(csv.LoadFromFile(dir.filePath("t.csv")));
    ASSERT_EQ(csv.Count(), 2);
    EXPECT_EQ(csv.Row(0)->ToStringList(), QStringList({QString::fromUtf8("Björk"), "Pop"}));
    EXPECT_EQ(csv.Row(1)->ToStringList(), QStringList({"x", "a;b"}));
    // Data rows share the file's own header row object.
    EXPECT_EQ(csv.Row(1)->HeaderRow(), csv.HeaderRow());
}

}  // namespace
