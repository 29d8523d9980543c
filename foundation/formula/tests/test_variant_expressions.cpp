// The formula language: scanning, the grammar and its operators, the
// built-in functions, and malformed or hostile texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/runtime/clock.h"
#include "foundation/formula/variant_expression_functions.h"
#include "foundation/formula/variant_expressions.h"

namespace {

// A fresh evaluator for each call, so no state is carried from one case to the next except
// registered constants and functions.
Variant Eval(const QString& text, TveEvaluateDetails* details = nullptr) {
    TveEvaluator e;
    e.SetExpression(text);
    return e.Evaluate(details);
}

// "Type<TAB>text" of a value, as hmtool prints it.
QString Shown(const Variant& v) { return VarTypeAsText(v.VarType()) + '\t' + VarToStr(v); }

// Every token as "kind:text".
QStringList Tokens(const QString& text) {
    Tscanner s;
    s.Scan(text);
    QStringList out;
    // Each token is printed as its numeric kind and its text, as the tables below expect.
    for (TveToken* t : s.Tokens()) out << QString("%1:%2").arg(int(t->Kind())).arg(t->Text());
    return out;
}

// A context whose identifiers are looked up in a small table.
class TableDetails : public TveEvaluateDetails {
public:
    explicit TableDetails(std::initializer_list<std::pair<const char*, Variant>> values) {
        for (const auto& [name, value] : values) FValues.emplace_back(QString::fromLatin1(name), value);
        // Names are matched case-insensitively. An unknown name leaves handled false, so the
        // evaluator falls back to its own handling.
        SetOnVariable(MethodOf<TveToken*, TveEvaluateDetails*, Variant&, bool&>(
            this, "lookup", [this](TveToken* t, TveEvaluateDetails*, Variant& r, bool& handled) {
                for (const auto& [name, value] : FValues) {
                    // The loop does not stop at a match, so with duplicate names the last value
                    // wins.
                    if (SameText(name, t->Text())) {
                        r = value;
                        handled = true;
                    }
                }
            }));
    }

private:
    std::vector<std::pair<QString, Variant>> FValues;
};

struct Case {
    const char* expression;
    const char* shown;  // type, TAB, text
};

// One details object is shared by every case, and a failing case prints its expression.
void CheckTable(const std::vector<Case>& cases, TveEvaluateDetails* details = nullptr) {
    for (const Case& c : cases)
        EXPECT_EQ(Shown(Eval(QString::fromUtf8(c.expression), details)), QString::fromUtf8(c.shown)) << c.expression;
}

// ------------------------------------------------------------------ scanner

TEST(ExpressionScannerTest, TokensOfTexts) {
    // Identifier and keyword text is upper-cased. "_" is a token of its own. No exponent syntax
    // exists, so "3.5e2" is 3.5 followed by the identifier E2. A leading minus is a separate
    // token. In a text literal a backslash keeps the next character as it is, and an unclosed
    // literal runs to the end.
    struct {
        const char* text;
        QStringList tokens;
    } cases[] = {
        {"", {}},
        {" \t ", {}},
        {"NAME (1)", {"9:NAME", "7:(", "1:1", "8:)"}},
        {"Album_Artist", {"9:ALBUM", "0:_", "9:ARTIST"}},
        {"3.5e2", {"1:3.5", "9:E2"}},
        {"12abc", {"1:12", "9:ABC"}},
        {"-3", {"6:-", "1:3"}},
        {"a=>b", {"9:A", "0:=>", "9:B"}},
        {"a<>b", {"9:A", "4:<>", "9:B"}},
        {"a<=b>=c", {"9:A", "4:<=", "9:B", "4:>=", "9:C"}},
        {"x and y or not z", {"9:X", "5:AND", "9:Y", "6:OR", "3:NOT", "9:Z"}},
        {"2^3", {"1:2", "5:^", "1:3"}},
        {"true", {"11:TRUE"}},
        {"'it\\'s'", {"2:it's"}},
        {"'a\\qb'", {"2:aqb"}},
        {"''", {"2:"}},
        {"'open", {"2:open"}},
        {"a, b.", {"9:A", "0:,", "9:B", "0:."}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
    EXPECT_EQ(Tokens("'a\\nb'"), QStringList{"2:a\nb"});
    EXPECT_EQ(Tokens(QString("1") + QChar(0) + "2"), QStringList{"1:1"});  // a NUL ends the text
}

TEST(ExpressionScannerTest, FunctionCallsKeepTheirArgumentsTogether) {
    Tscanner s;
    s.Scan("IF(A, 'x,y', B) + f(1, 2");
    // The whole call, arguments and all, is one token, so the line yields three: IF, "+", and F.
    ASSERT_EQ(s.Count(), 3);
    auto* call = dynamic_cast<TveFunctionToken*>(s.GetToken(0));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Text(), "IF");
    EXPECT_GE(call->Index(), 0);
    ASSERT_EQ(call->Arguments()->Count(), 3);
    // The comma inside the quoted text does not split the argument.
    EXPECT_EQ(call->Arguments()->GetEvaluator(1)->GetExpression(), "'x,y'");
    auto* open = dynamic_cast<TveFunctionToken*>(s.GetToken(2));
    ASSERT_NE(open, nullptr);  // no closing parenthesis: the arguments run to the end
    EXPECT_EQ(open->Text(), "F");
    // IF gets an index of zero or more, while F gets -1.
    EXPECT_EQ(open->Index(), -1);
    EXPECT_EQ(open->Arguments()->Count(), 2);
    // Reading past the last token gives nullptr.
    EXPECT_EQ(s.GetToken(3), nullptr);
}

TEST(ExpressionScannerTest, NumbersAreReadWithAPointAndWiden) {
    // "3." is read as a Double. Values above the Integer range widen to Int64, and values above
    // the Int64 range widen to Double.
    CheckTable({
        {"2.5", "Double\t2.5"},
        {"3.", "Double\t3"},
        {"2147483647", "Integer\t2147483647"},
        {"2147483648", "Int64\t2147483648"},
        {"9223372036854775807", "Int64\t9223372036854775807"},
        {"99999999999999999999", "Double\t1E20"},
    });
}

TEST(ExpressionScannerTest, ParseArgumentsSplitsTopLevelCommas) {
    // Each ParseArguments call replaces the list's contents, so counts do not accumulate across
    // calls.
    TveEvaluatorList list;
    list.ParseArguments("a, 'b,c', f(d, e)");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetEvaluator(2)->GetExpression(), "f(d, e)");
    // The escaped quote keeps the literal open, so its comma does not split.
    list.ParseArguments("'it\\'s, ok', 2");
    EXPECT_EQ(list.Count(), 2);
    // The empty argument before the leading comma is dropped, leaving only x.
    list.ParseArguments(",x");
    EXPECT_EQ(list.Count(), 1);
    // An out-of-range index gives nullptr, and EvaluateItem on it gives Byte 0.
    EXPECT_EQ(list.GetEvaluator(5), nullptr);
    EXPECT_EQ(Shown(list.EvaluateItem(5, nullptr)), "Byte\t0");
}

TEST(ExpressionScannerTest, EvaluatorListsFromLines) {
    TveEvaluatorList list;
    // "Name=expression" is split at the "=". A line without "=" gets an empty name. "Year=" has no
    // expression, so the name is used as the expression.
    list.AddExpressions({"Title=TITLE", "ARTIST", "Year="});
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetEvaluator(0)->Name(), "Title");
    EXPECT_EQ(list.GetEvaluator(0)->GetExpression(), "TITLE");
    EXPECT_EQ(list.GetEvaluator(1)->Name(), "");
    EXPECT_EQ(list.GetEvaluator(1)->GetExpression(), "ARTIST");
    EXPECT_EQ(list.GetEvaluator(2)->GetExpression(), "Year");

    TveEvaluatorList columns;
    // Unlike AddExpressions, a column without "=" uses its text as both name and expression.
    columns.AddColumns({"Length=MINSEC(SECONDS)", "Artist", "Year="});
    ASSERT_EQ(columns.Count(), 3);
    EXPECT_EQ(columns.GetEvaluator(0)->Name(), "Length");
    EXPECT_EQ(columns.GetEvaluator(0)->GetExpression(), "MINSEC(SECONDS)");
    EXPECT_EQ(columns.GetEvaluator(1)->Name(), "Artist");
    EXPECT_EQ(columns.GetEvaluator(1)->GetExpression(), "Artist");
    EXPECT_EQ(columns.GetEvaluator(2)->GetExpression(), "Year");
}

// --------------------------------------------------------------- evaluation

TEST(ExpressionEvaluationTest, OperatorsAndTheirOddities) {
    // An empty text gives Byte 0. "^" and "/" always give a Double. "+" with a text operand
    // concatenates, showing TRUE as "True". Integer results that overflow widen to Int64. NOT, AND
    // and XOR are bitwise on integers: 6 AND 3 = 2 and 1 XOR 3 = 2. Text after a complete
    // expression is ignored, so "1 2" is 1. "1e999" reads as 1 followed by the identifier E999,
    // which is ignored, giving 1. Failures such as "1/0" show as an empty String.
    CheckTable({
        {"", "Byte\t0"},
        {"1 + 2 * 3", "Integer\t7"},
        {"(1 + 2) * 3", "Integer\t9"},
        {"10 - 2 - 3", "Integer\t5"},
        {"2 ^ 3", "Double\t8"},
        {"7 / 2", "Double\t3.5"},
        {"'a' + 1", "String\ta1"},
        {"TRUE + 'x'", "String\tTruex"},
        {"NOW() + 1", "String\t"},
        {"NOW + 1", "Integer\t1"},  // NOW alone is an identifier; with no context it is 0
        {"'a' - 1", "String\t"},
        {"2 < 3", "Boolean\tTrue"},
        {"3 <= 3", "Boolean\tTrue"},
        {"'a' < 'b'", "Boolean\tFalse"},
        {"'abc' = 'ABC'", "Boolean\tTrue"},
        {"'abc' <> 'ABD'", "Boolean\tTrue"},
        {"1 = 1.0", "Boolean\tTrue"},
        {"(1 + 2", "Integer\t3"},
        {"1 2", "Integer\t1"},
        {"1/0", "String\t"},
        {"0/0", "String\t"},
        {"-3 + 1", "Integer\t-2"},
        {"-(2 * 3)", "Integer\t-6"},
        {"- -1", "String\t"},
        {"+5", "Integer\t5"},
        {"NOT TRUE", "Boolean\tFalse"},
        {"NOT 0", "Integer\t-1"},
        {"TRUE AND FALSE", "Boolean\tFalse"},
        {"6 AND 3", "Integer\t2"},
        {"1 XOR 3", "Integer\t2"},
        {"2147483647 + 1", "Int64\t2147483648"},
        {"-2147483647 - 1 - 1", "Int64\t-2147483649"},
        {"65536 * 65536", "Int64\t4294967296"},
        {"'Love Me Do' LIKE '%love%'", "Boolean\tTrue"},
        {"'Help' LIKE '%love%'", "Boolean\tFalse"},
        {"'-' + 'x'", "String\t-x"},  // a text literal is never an operator
        {"PI > 3.14", "Boolean\tTrue"},
        {"CR + LF = CRLF", "Boolean\tTrue"},
        {"1 + )", "String\t1)"},
        {"1e999", "Integer\t1"},
        {"(2 ^ 200) * (2 ^ 200)", "String\t"},
    });
}

TEST(ExpressionEvaluationTest, RelationsTakeTheRestOfTheExpression) {
    // A = 1 AND B = 2 reads A = ((1 AND B) = 2): with A = 0 and B = 2 it is
    // 0 = ((1 AND 2) = 2) = (0 = False) = True.
    TableDetails d({{"A", Variant(0)}, {"B", Variant(2)}});
    EXPECT_EQ(Shown(Eval("A = 1 AND B = 2", &d)), "Boolean\tTrue");
    // With parentheses, 0 = 1 is False and 2 = 2 is True, so AND gives False.
    EXPECT_EQ(Shown(Eval("(A = 1) AND (B = 2)", &d)), "Boolean\tFalse");
    EXPECT_EQ(Shown(Eval("NOT A = B", &d)), "Boolean\tFalse");  // (NOT 0) = 2
}

TEST(ExpressionEvaluationTest, CompareVariantsOrdersEveryKind) {
    struct {
        Variant a, b;
        int expected;
    } cases[] = {
        {1, 2, -1},
        {"b", "A", 1},
        {"10", 9, -1},  // a text beside a number compares as text
        {Variant::Null(), "x", -1},
        {Variant::Null(), 1, -1},
        {Variant::Null(), Variant::Null(), 0},
        {Variant(), 0, 0},
        {true, false, -1},  // True is -1
        {Variant::FromDate(2.0), 1, 1},
        {static_cast<unsigned long long>(UINT64_MAX), static_cast<long long>(INT64_MAX), 1},
        {1.0, 1, 0},
    };
    // Each pair is checked both ways, so every ordering must be antisymmetric. Null sorts below
    // everything, an empty Variant equals 0, and the unsigned maximum sorts above the signed one
    // without wrapping.
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVariants(c.a, c.b), c.expected) << VarToStr(c.a).toStdString();
        EXPECT_EQ(CompareVariants(c.b, c.a), -c.expected) << VarToStr(c.a).toStdString();
    }
}

TEST(ExpressionEvaluationTest, NowComesFromTheClock) {
    // The override replaces the clock for this scope. The day fraction 0.5 is noon.
    TClockOverride clock(std::make_shared<TFakeClock>(EncodeDate(2021, 3, 4) + 0.5));
    EXPECT_EQ(Shown(Eval("FORMATDATE('yyyy-mm-dd hh:nn', NOW())")), "String\t2021-03-04 12:00");
    // Date parts come back as Word.
    EXPECT_EQ(Shown(Eval("GETMONTH(NOW())")), "Word\t3");
}

TEST(ExpressionEvaluationTest, IdentifiersAndUnknownFunctions) {
    TableDetails d({{"Artist", Variant("ABBA")}});
    EXPECT_EQ(Shown(Eval("ARTIST + '!'", &d)), "String\tABBA!");
    // With a context, an unknown identifier or function gives an empty String. Without one it
    // gives Byte 0.
    EXPECT_EQ(Shown(Eval("unknown", &d)), "String\t");
    EXPECT_EQ(Shown(Eval("unknown")), "Byte\t0");
    EXPECT_EQ(Shown(Eval("NOSUCH(1)", &d)), "String\t");
    EXPECT_EQ(Shown(Eval("NOSUCH(1)")), "Byte\t0");

    TveEvaluateDetails fn;
    // The proc receives calls to functions that are not built in, with the name already
    // upper-cased.
    fn.SetFunctionProc([](TveToken* t, TveEvaluateDetails*, Variant& r) { r = Variant("proc:" + t->Text()); });
    EXPECT_EQ(Shown(Eval("hello(1)", &fn)), "String\tproc:HELLO");

    TveFunctionReferenceList own;
    own.AddFunction("HELLO", [](TveToken*, TveEvaluateDetails*, Variant& r) { r = Variant("own"); });
    // A function list set on the context takes precedence over the proc for the names it holds.
    fn.SetFunctions(&own);
    EXPECT_EQ(Shown(Eval("hello(1)", &fn)), "String\town");
}

TEST(ExpressionEvaluationTest, RegisteredConstantsApplyToLaterScans) {
    // This evaluator scans its text before the constant exists.
    TveEvaluator before;
    before.SetExpression("HOSTNAMETEST");
    EXPECT_TRUE(AddExpressionConstant("HostNameTest", Variant("jukebox")));
    // Constant names are case-insensitive, so registering the same name again in another case is
    // refused.
    EXPECT_FALSE(RegisterExpressionConstant("HOSTNAMETEST", Variant("other")));
    EXPECT_EQ(Shown(Eval("hostnametest")), "String\tjukebox");
    // A text scanned before registration keeps reading the name as an identifier.
    EXPECT_EQ(Shown(before.Evaluate()), "Byte\t0");  // still an identifier there
    // Names already taken by keywords or built-in functions cannot be registered. Registration is
    // process-wide, so it also affects later tests.
    EXPECT_FALSE(RegisterExpressionConstant("true", Variant(1)));
    EXPECT_FALSE(RegisterExpressionFunction("trim", nullptr));
}

TEST(ExpressionEvaluationTest, HostileTextsFailCleanly) {
    auto nested = [](int depth, const QString& open, const QString& close) {
        return open.repeated(depth) + "1" + close.repeated(depth);
    };
    // 150 levels of parentheses evaluate, but 10000 fail. The same holds for ABS at 50 versus 300
    // levels, nested IF, and 5000 chained "=".
    EXPECT_EQ(Shown(Eval(nested(150, "(", ")"))), "Integer\t1");
    EXPECT_EQ(Shown(Eval(nested(10000, "(", ")"))), "String\t");
    EXPECT_EQ(Shown(Eval(nested(50, "ABS(", ")"))), "Double\t1");
    EXPECT_EQ(Shown(Eval(nested(300, "ABS(", ")"))), "String\t");
    EXPECT_EQ(Shown(Eval(nested(300, "IF(1, ", ", 2)"))), "String\t");
    EXPECT_EQ(Shown(Eval(QString("1=").repeated(5000) + "1")), "String\t");
    // The quotes make the text two characters longer than kMaxExpressionLength, so it is refused
    // as a whole.
    EXPECT_EQ(Shown(Eval("'" + QString("x").repeated(kMaxExpressionLength) + "'")), "String\t");
    // The evaluation after a failing one is not affected.
    EXPECT_EQ(Shown(Eval("1 + 1")), "Integer\t2");

    // Text building is bounded: each level multiplies the length by 255.
    const QString pad = "PADINT(0, 255)";
    QString grow = pad;
    // PADINT(0, 255) is 255 zeros. Each REPLACE turns every zero into 255 more: 255, then 65025,
    // then 16581375 characters, which is over the limit.
    for (int i = 0; i < 2; ++i) grow = QString("REPLACE(%1, '0', %2)").arg(grow, pad);
    EXPECT_EQ(Shown(Eval("LEN(" + grow + ")")), "Integer\t1");  // the call failed: Byte 0
    // The requested width is capped at 255.
    EXPECT_EQ(Shown(Eval("LEN(PADINT(1, 99999999))")), "Integer\t255");

    // Searches whose work could explode fail at once; ordinary ones run.
    const QString haystack = "REPLACE(REPLACE(PADINT(0, 255), '0', PADINT(0, 255)), '0', 'aaaa')";
    const QString needle = "'b" + QString("a").repeated(999) + "'";
    EXPECT_EQ(Shown(Eval("LEN(" + haystack + ")")), "Integer\t260100");
    EXPECT_EQ(Shown(Eval("POS('b', " + haystack + ")")), "Integer\t0");
    // A 1000-character needle against 260100 characters is refused at once with Byte 0, while the
    // one-character search above runs. The LIKE pattern with 999 wildcards fails the whole
    // evaluation instead.
    EXPECT_EQ(Shown(Eval("POS(" + needle + ", " + haystack + ")")), "Byte\t0");
    EXPECT_EQ(Shown(Eval("REPLACE(" + haystack + ", " + needle + ", 'x')")), "Byte\t0");
    EXPECT_EQ(Shown(Eval("CONTAINSWORDS(" + needle + ", " + haystack + ")")), "Byte\t0");
    EXPECT_EQ(Shown(Eval(haystack + " LIKE '%b" + QString("_").repeated(999) + "'")), "String\t");

    // Garbage of every sort evaluates to something without crashing.
    const char* junk[] = {"(((", ")))", "'", "\\", "f(", "f('", "f(\\", "1 +", "* 2", "NOT", "-", "a(b(c(d(",
                          "=<>", "1..2", "IF(", "LIKE", "x LIKE", "'a' LIKE '[", "MID('a',", "\t\t"};
    // Results are ignored here. The test only needs every evaluation to return.
    for (const char* j : junk) Eval(j);
}

// ---------------------------------------------------------------- functions

TEST(ExpressionFunctionsTest, TextFunctions) {
    // BEGINS and ENDS take the affix first and ignore case. LEFT with one argument returns it
    // unchanged. Negative counts give empty text, and oversized counts or start positions are
    // clamped. MID is 1-based, and without a length returns the whole text. REPLACE matches case
    // by default, and FALSE makes it ignore case. UPPER leaves é as it is. POS is 1-based, and 0
    // means not found or an empty needle. CONTAINSWORDS matches whole words in any case. "\\\\" in
    // C++ is "\\" in the formula, which the scanner reads as one backslash.
    CheckTable({
        {"BEGINS('ab', 'ABC')", "Boolean\tTrue"},
        {"BEGINS('', 'x')", "Boolean\tTrue"},
        {"ENDS('a', 'aba')", "Boolean\tTrue"},
        {"ENDS('', 'x')", "Boolean\tFalse"},
        {"LEFT('abcdef', 3)", "String\tabc"},
        {"LEFT(5)", "Integer\t5"},
        {"LEFT('abc', -1)", "String\t"},
        {"LEFT('abc', 99)", "String\tabc"},
        {"RIGHT('abc', 10)", "String\tabc"},
        {"RIGHT('abc', 'x')", "String\tabc"},
        {"MID('abcdef', 2, 3)", "String\tbcd"},
        {"MID('abc', 0, 2)", "String\tab"},
        {"MID('abc', -2147483647, 2)", "String\tab"},
        {"MID('abc', 2, 2147483647)", "String\tbc"},
        {"MID('abc', 9, 1)", "String\t"},
        {"MID('abc', 2)", "String\tabc"},
        {"REPLACE('aAa', 'a', 'b')", "String\tbAb"},
        {"REPLACE('aAa', 'a', 'b', FALSE)", "String\tbbb"},
        {"REPLACE('abc', '', 'x')", "String\tabc"},
        {"TRIM('  a b  ')", "String\ta b"},
        {"UPPER('abé')", "String\tABé"},
        {"LCASE('ABC')", "String\tabc"},
        {"CAPITALIZE('the best of')", "String\tThe Best Of"},
        {"LEN('abc')", "Integer\t3"},
        {"TOSTRING(1.5)", "String\t1.5"},
        {"INQUOTES('it\\'s')", "String\t'it's'"},
        {"POS('b', 'ABC')", "Integer\t2"},
        {"POS('', 'ABC')", "Integer\t0"},
        {"FIND('x', 'abc')", "Boolean\tFalse"},
        {"CHARINSTRING('b', 'ABC')", "Boolean\tTrue"},
        {"CHARINSTRING('', 'ABC')", "Boolean\tFalse"},
        {"IN(2, 1, 2, 3)", "Boolean\tTrue"},
        {"IN('A', 'a')", "Boolean\tTrue"},
        {"IN(1)", "Boolean\tFalse"},
        {"CONTAINSWORDS('rock roll', 'Rock and Roll')", "Boolean\tTrue"},
        {"CONTAINSWORDS('ock', 'Rock')", "Boolean\tFalse"},
        {"CONTAINSWORDS('rocknroll', 'Rock\\'n\\'Roll')", "Boolean\tFalse"},
        {"CONTAINSWORDS('rocknroll', 'Rock\\'n\\'Roll', TRUE)", "Boolean\tTrue"},
        {"CONTAINSWORDS('x')", "Boolean\tFalse"},
        {"CONTAINSWORDS('', 'abc')", "Boolean\tTrue"},
        {"PATHPART('C:\\\\Music\\\\Rock\\\\x.mp3', 2)", "String\tMusic"},
        {"PATHPART('C:\\\\Music\\\\Rock\\\\x.mp3', 1, 'C:\\\\Music\\\\')", "String\tRock"},
        {"PATHPART('C:\\\\Music\\\\Rock\\\\x.mp3', 4)", "String\t"},
        {"PATHPART('/music/rock/x.mp3', 0)", "String\tmusic"},
        {"CHARISALPHA('a1')", "Boolean\tTrue"},
        {"CHARISNUM('1a')", "Boolean\tTrue"},
        {"CHARISALPHANUM('_')", "Boolean\tFalse"},
        {"CHARISCHAR('_')", "Boolean\tTrue"},
        {"CHARISCHAR('')", "Boolean\tFalse"},
    });
}

TEST(ExpressionFunctionsTest, ConversionAndFormatting) {
    // STRTOINT falls back to its second argument, but a non-numeric fallback fails. CHR wraps at
    // 256: 321 = 256 + 65 gives "A". ORD reads "\n" as 10 both as an escape inside the formula
    // text and after scanning. PADINT puts the sign before the zeros and never truncates.
    // PADINTTOMAX pads to the digit count of its maximum, three for 250. MINSEC(125) is 2:05, and
    // HRMINSEC(3725) is 1:02:05. FORMAT fails when arguments are missing. IF needs an integer
    // condition, so the text 'TRUE' and 1.0 choose the else part. A missing else part gives Byte
    // 0.
    CheckTable({
        {"STRTOINT('12')", "Integer\t12"},
        {"STRTOINT('x', 5)", "Integer\t5"},
        {"STRTOINT('x', 'y')", "Byte\t0"},
        {"STRTOFLOAT('1.5')", "Double\t1.5"},
        {"STRTOFLOAT('x')", "Double\t0"},
        {"CHR(65)", "String\tA"},
        {"CHR(321)", "String\tA"},
        {"CHR(128)", "String\t€"},
        {"CHR('x')", "String\t"},
        {"ORD('\\\\n')", "Byte\t10"},
        {"ORD('\\n')", "Byte\t10"},
        {"ORD('ab')", "Byte\t0"},
        {"ORD('€')", "Byte\t128"},
        {"PADINT(7, 3)", "String\t007"},
        {"PADINT(-7, 3)", "String\t-007"},
        {"PADINT(1234, 2)", "String\t1234"},
        {"PADINTTOMAX(7, 250)", "String\t007"},
        {"PADINT('x', 3)", "String\t"},
        {"PADINT(7, -3)", "Byte\t0"},
        {"PADINT(7, 2.5)", "Byte\t0"},
        {"MINSEC(125)", "String\t2:05"},
        {"HRMINSEC(3725)", "String\t1:02:05"},
        {"MINSEC('x')", "Byte\t0"},
        {"FORMAT('%d-%s', 3, 'x')", "String\t3-x"},
        {"FORMAT('%.1f %.1f', 1.5, 2.5)", "String\t1.5 2.5"},
        {"FORMAT('%d', 'x')", "String\t"},
        {"FORMAT('%d', 5000000000)", "String\t5000000000"},
        {"FORMAT('%d %d', 1)", "String\t"},
        {"FORMAT('%d', TRUE)", "String\t0"},
        {"FORMAT('%s%%', 'x')", "String\tx%"},
        {"PLURAL('song', 2)", "String\tsongs"},
        {"PLURAL('song', 1)", "String\tsong"},
        {"PLURAL('song', 'x')", "String\tsong"},
        {"FORMATDATE('yyyy-mm-dd', 2)", "String\t1900-01-01"},
        {"FORMATDATE('yyyy', 'x')", "String\t"},
        {"CONCATENATE('a', 'b')", "String\tab"},
        {"CONCATENATE('a', 1)", "Byte\t0"},
        {"JOIN(', ', 'a', 'b')", "String\ta, b"},
        {"CSVDELIMIT('a', 'b,c', ' d')", "String\ta,\"b,c\",\" d\""},
        {"CSVDELIMIT('say \"hi\"', 'x,\"y\"')", "String\tsay \"hi\",\"x,\"\"y\"\"\""},
        {"CHARDELIMIT('\\t', 1, 2)", "String\t1\t2"},
        {"CHARDELIMIT('\\\\t', 1, 2)", "String\t1\t2"},
        {"CHARDELIMIT(';', 1, 'a;b')", "String\t1;\"a;b\""},
        {"CHARDELIMIT('', 1, 2)", "String\t"},
        {"TABDELIMIT(1, 2)", "String\t1\t2"},
        {"IF(1, 'a', 'b')", "String\ta"},
        {"IF('TRUE', 'a', 'b')", "String\tb"},
        {"IF(1.0, 'a', 'b')", "String\tb"},
        {"IF(FALSE, 'a')", "Byte\t0"},
    });
}

// ROUND with one argument rounds half to even into an Int64, so 2.5 gives 2 and 3.5 gives 4. With
// digits it rounds half away from zero, and -2 keeps two decimals. 1e300 does not fit an Int64, so
// it fails. Math domain errors give Byte 0. IDIV needs integer operands, fails on division by zero
// and on the overflow of minimum divided by -1, and treats TRUE as -1. Date 0 is 1899-12-30, so
// date 2 is 1900-01-01 and its day is 1.
TEST(ExpressionFunctionsTest, NumbersAndDates) {
    CheckTable({
        {"ROUND(2.5)", "Int64\t2"},
        {"ROUND(3.5)", "Int64\t4"},
        {"ROUND('2.5')", "Int64\t2"},
        {"ROUND('x')", "Byte\t0"},
        {"ROUND(2.5, 0)", "Double\t3"},
        {"ROUND(-2.5, 0)", "Double\t-3"},
        {"ROUND(1.234, -2)", "Double\t1.23"},
        {"ROUND(STRTOFLOAT('1e300'), 37)", "Double\t1E300"},
        {"ROUND(STRTOFLOAT('1e300'))", "Byte\t0"},
        {"SIGN(-3)", "ShortInt\t-1"},
        {"SIGN(0)", "Byte\t0"},
        {"HEAVISIDE(0)", "Byte\t1"},
        {"HEAVISIDE(-1)", "Byte\t0"},
        {"SQRT(16)", "Double\t4"},
        {"SQRT('x')", "Byte\t0"},
        {"SQRT(-1)", "Byte\t0"},
        {"LN(0)", "Byte\t0"},
        {"EXP(1000)", "Byte\t0"},
        {"ABS(-2)", "Double\t2"},
        {"CTG(0)", "Byte\t0"},
        {"ARCCTG('x')", "Double\t1.5707963267949"},
        {"ARCCOS(2)", "Byte\t0"},
        {"SINH(0)", "Double\t0"},
        {"COTH(0)", "Byte\t0"},
        {"TANH(1000)", "Byte\t0"},
        {"IDIV(7, 2)", "Integer\t3"},
        {"IDIV(7, 0)", "Byte\t0"},
        {"IDIV(7.0, 2)", "Byte\t0"},
        {"IDIV(-2147483647 - 1, -1)", "Byte\t0"},
        {"IDIV(TRUE, 1)", "Integer\t-1"},
        {"GETYEAR(TODATE('2020-05-17'))", "Word\t2020"},
        {"GETMONTH(TODATE('2020-05-17 10:30:00'))", "Word\t5"},
        {"GETDAY(2)", "Word\t1"},
        {"GETDAY('x')", "Byte\t0"},
        {"TODATE('nonsense')", "Date\t1899-12-30"},
        {"NOW() > 0", "Boolean\tFalse"},  // a date is no number
        {"GETYEAR(NOW()) >= 2024", "Boolean\tTrue"},
    });
}

TEST(ExpressionFunctionsTest, FileNameFunctions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("song.mp3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Both identifiers are looked up through the table, so they resolve to the real file and its
    // directory.
    TableDetails d({{"F", Variant(dir.filePath("song.mp3"))}, {"D", Variant(dir.path())}});
    // FILEEXISTS is true only for a file, not a directory. GETFILEPATH keeps the trailing
    // separator. The extension comes from the file name alone, not from a dotted directory.
    // GETFILENAMEWOEXT strips only the last extension.
    CheckTable(
        {
            {"FILEEXISTS(F)", "Boolean\tTrue"},
            {"FILEEXISTS(D)", "Boolean\tFalse"},
            {"FILEEXISTS(F + 'x')", "Boolean\tFalse"},
            {"FILEEXISTS('')", "Boolean\tFalse"},
            {"GETFILENAME('/a/b/c.mp3')", "String\tc.mp3"},
            {"GETFILENAME('C:\\\\a\\\\c.mp3')", "String\tc.mp3"},
            {"GETFILEPATH('/a/b/c.mp3')", "String\t/a/b/"},
            {"GETFILEEXT('/a/b.d/c.mp3')", "String\tmp3"},
            {"GETFILEEXT('/a/b.d/c')", "String\t"},
            {"GETFILENAMEWOEXT('/a/b/c.x.mp3')", "String\tc.x"},
        },
        &d);
}

TEST(ExpressionFunctionsTest, ArgumentsAreEvaluatedOnlyWhenRead) {
    // Every call to a function that is not built in is counted and returns its own name.
    int calls = 0;
    TveEvaluateDetails d;
    d.SetOnFunction(MethodOf<TveToken*, TveEvaluateDetails*, Variant&>(
        &calls, "count", [&calls](TveToken* t, TveEvaluateDetails*, Variant& r) {
            ++calls;
            r = Variant(t->Text());
        }));
    // IF evaluates only the branch it chooses, so B() is never called.
    EXPECT_EQ(Shown(Eval("IF(1, A(), B())", &d)), "String\tA");
    EXPECT_EQ(calls, 1);
    calls = 0;
    // With no match, IN has to evaluate every candidate.
    EXPECT_EQ(Shown(Eval("IN(X(), Y(), Z())", &d)), "Boolean\tFalse");
    EXPECT_EQ(calls, 3);
}

TEST(ExpressionFunctionsTest, TextRoutines) {
    // The third argument makes the comparison ignore case.
    EXPECT_TRUE(BeginsWith("ab", "ABC", true));
    EXPECT_FALSE(BeginsWith("ab", "ABC", false));
    EXPECT_FALSE(BeginsWith("abcd", "abc", true));
    EXPECT_TRUE(ContainsWords("", "anything", false));
    // A UNC path's first part after the leading separators is the server name.
    EXPECT_EQ(PathPart("\\\\server\\share\\x", 1), "server");
    EXPECT_EQ(PathPart("a\\b", 2), "");
    EXPECT_EQ(CsvQuoteField("", ','), "");
    // A quote alone does not force quoting when the field holds no delimiter. A tab, as in the
    // next case, does.
    EXPECT_EQ(CsvQuoteField("a\"b", ','), "a\"b");
    EXPECT_EQ(CsvQuoteField("a\t", ','), "\"a\t\"");
    // The empty last field leaves a trailing delimiter.
    EXPECT_EQ(JoinDelimited({"a", "b;c", ""}, ';'), "a;\"b;c\";");
}

}  // namespace
