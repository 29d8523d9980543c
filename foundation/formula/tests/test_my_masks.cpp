/*
 * Tests the LIKE matcher: a table of patterns against texts through MatchesPattern, a look at the
 * states that TmyMask compiles a pattern into, and a random comparison with a backtracking
 * reference that reads the same compiled states. A last test checks that many wildcards on a long
 * text still finish, in both the matching and the failing case.
 */
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

#include "foundation/formula/my_masks.h"

namespace {

struct LikeCase {
    const char* Pattern;
    const char* Text;
    bool Match;
};

TEST(MyMasks, LikeTable) {
    // "%" matches any run, "_" one character, "[...]" a set with ranges and "!" negation, and "\"
    // escapes the next wildcard. Matching ignores case, beyond ASCII too. A backslash before an
    // ordinary character stays literal, an unclosed "[abc" still acts as a set, "[]" matches
    // nothing, "[!]" matches any one character, and "_" takes one code point even for an emoji.
    const LikeCase cases[] = {
        {"a%c", "ABC", true},
        {"a%c", "AC", true},
        {"a%c", "AXYZC", true},
        {"a%c", "ACB", false},
        {"a_c", "ABC", true},
        {"a_c", "AC", false},
        {"[!0-9]%", "X1", true},
        {"[!0-9]%", "1X", false},
        {"100\\%", "100%", true},
        {"100\\%", "1000", false},
        {"100\\%", "100", false},
        {"%", "", true},
        {"%", "anything", true},
        {"%%%", "", true},
        {"", "", true},
        {"", "a", false},
        {"_", "", false},
        {"_", "a", true},
        {"_", "ab", false},
        {"%_", "", true},
        {"%_", "abc", true},  // "%" absorbs "_"
        {"%__", "", false},
        {"%__", "a", true},
        {"a_%", "a", false},
        {"a_%", "ab", true},
        {"a\\_c", "a_c", true},
        {"a\\_c", "abc", false},
        {"a\\b", "A\\B", true},
        {"a\\", "a\\", true},
        {"\\[a", "\\A", true},
        {"[a-c]x", "bx", true},
        {"[a-c]x", "dx", false},
        {"[c-a]", "b", false},
        {"[]", "a", false},
        {"[]", "", false},
        {"[!]", "a", true},
        {"[!]", "", false},
        {"[abc", "b", true},
        {"[abc", "d", false},
        {"[a-]", "-", true},
        {"[a-]", "a", true},
        {"[a-]", "b", false},
        {"[-a]", "-", true},
        {"[0-9][0-9]", "42", true},
        {"[0-9][0-9]", "4x", false},
        {"%[xyz]", "abcz", true},
        {"%[xyz]", "abc", false},
        {"%ab", "aab", true},
        {"%ab", "abab", true},
        {"%ab", "abac", false},
        {"%a%b%c", "xaybzc", true},
        {"%a%b%c", "xaybz", false},
        {"%a_b", "aaxb", true},
        {"a%a%a", "aa", false},
        {"aBc", "AbC", true},
        {"[a-z]", "Q", true},
        {"é%", "École", true},
        {"_", "ß", true},
        {"straße", "STRAßE", true},
        {"привет%", "ПРИВЕТ мир", true},
        {"_", "😀", true},
        {"%😀", "ab😀", true},
        {"a%", "b", false},
    };
    for (const LikeCase& c : cases)
        EXPECT_EQ(MatchesPattern(QString::fromUtf8(c.Text), QString::fromUtf8(c.Pattern)), c.Match)
            << "'" << c.Pattern << "' against '" << c.Text << "'";
}

TEST(MyMasks, CompiledStates) {
    using K = TmyMask::TstateKind;
    // Consecutive "%" collapse into an AfterStar flag on the next state, literals are stored
    // upper-cased, and a final state with Literal 0 marks the end of the text.
    const TmyMask runs("%%a");
    ASSERT_EQ(runs.StateCount(), 2);  // one "a" after a star, then the end
    EXPECT_TRUE(runs.States()[0].AfterStar);
    EXPECT_EQ(runs.States()[0].Literal, U'A');
    EXPECT_EQ(runs.States()[1].Literal, 0u);

    // "%_" compiles to one star state with no end state, which matches the table's case where "%_"
    // accepts even the empty text.
    const TmyMask absorbed("%_");
    ASSERT_EQ(absorbed.StateCount(), 1);
    EXPECT_TRUE(absorbed.States()[0].AfterStar);

    const TmyMask set("[!0-9x]");
    ASSERT_EQ(set.StateCount(), 2);
    EXPECT_EQ(set.States()[0].Kind, K::CharSet);
    EXPECT_TRUE(set.States()[0].Negate);
    // Ranges are kept as pairs and a single character as an equal pair, both upper-cased like the
    // literals.
    EXPECT_EQ(set.States()[0].CharSet,
              (std::vector<std::pair<char32_t, char32_t>>{{U'0', U'9'}, {U'X', U'X'}}));
}

// The exhaustive backtracking match (a retry point per "%" state on a
// stack), run on the same compiled states: the reference the single-retry
// matcher must agree with.
bool BacktrackingMatch(const TmyMask& mask, const QString& text) {
    std::u32string t = text.toStdU32String();
    // The text is upper-cased per character so that Accepts compares it with the upper-cased
    // literals and sets.
    for (char32_t& c : t) c = QChar::toUpper(c);
    const auto& states = mask.States();
    const size_t n = t.size();
    auto matchesAt = [&](const TmyMask::Tstate& st, size_t pos) {
        // The end state matches only at the end of the text; every other state needs a character
        // it accepts.
        if (st.Kind == TmyMask::TstateKind::Literal && st.Literal == 0) return pos == n;
        return pos < n && st.Accepts(t[pos]);
    };
    std::vector<std::pair<size_t, size_t>> stack;
    size_t pos = 0, s = 0;
    for (;;) {
        const auto& st = states[s];
        // A star state first skips to the first position it accepts (AnyChar needs no skip), then
        // pushes a retry one past that position so that a later failure resumes with the star
        // taking one more character.
        if (st.AfterStar) {
            if (st.Kind != TmyMask::TstateKind::AnyChar)
                while (pos < n && !matchesAt(st, pos)) ++pos;
            if (pos < n) stack.emplace_back(pos + 1, s);
        }
        if (matchesAt(st, pos)) {
            ++pos;
            if (++s == states.size()) return true;
            continue;
        }
        // With no retry points left the match fails.
        if (stack.empty()) return false;
        std::tie(pos, s) = stack.back();
        stack.pop_back();
    }
}

TEST(MyMasks, AgreesWithExhaustiveBacktracking) {
    // "%" appears twice so patterns get more stars; "%" and "B" among the text characters exercise
    // escapes and case folding, and the fixed seed makes failures reproducible.
    const char* tokens[] = {"a", "b", "%", "%", "_", "[ab]", "[!a]", "\\%", "[a-b]"};
    const char textChars[] = {'a', 'b', '%', 'B'};
    std::mt19937 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        QString pattern, text;
        for (int k = int(rng() % 7); k > 0; --k) pattern += tokens[rng() % std::size(tokens)];
        for (int k = int(rng() % 8); k > 0; --k)
            text += QChar(textChars[rng() % std::size(textChars)]);
        const TmyMask mask(pattern);
        ASSERT_EQ(mask.Matches(text), BacktrackingMatch(mask, text))
            << "'" << pattern.toStdString() << "' against '" << text.toStdString() << "'";
    }
}

TEST(MyMasks, ManyWildcardsOnLongTextFinish) {
    // Exponential for a stack of retry points; bounded here.
    QString pattern;
    // 60 star states over 10000 characters would need a huge number of retries with a stack; the
    // matcher must answer both true and false within the test's run.
    for (int i = 0; i < 60; ++i) pattern += "%a";
    const QString text(10000, 'a');
    EXPECT_TRUE(MatchesPattern(text, pattern));
    EXPECT_FALSE(MatchesPattern(text, pattern + "b"));
    EXPECT_FALSE(MatchesPattern(text, pattern + "%b"));
}

}  // namespace
