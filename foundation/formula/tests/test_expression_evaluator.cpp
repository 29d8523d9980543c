// The node evaluator: slot routines, the lookup chains and the value
// comparison of the media-item comparer.
#include <gtest/gtest.h>

#include <limits>

#include "foundation/formula/expression_evaluator.h"
#include "foundation/formula/variant_expressions.h"

namespace {

using NodePtr = std::unique_ptr<TevaluatorNode>;

// Leaf makes a node of kind 3 carrying a constant; Op and Call wrap such leaves into operator and
// function nodes.
NodePtr Leaf(const Variant& v) { return std::make_unique<TevaluatorNode>(3, v); }

// Fills Left and Right; Right defaults to null for slots that take one operand, such as 16 or 35.
NodePtr Op(int kind, NodePtr left, NodePtr right = nullptr) {
    auto n = std::make_unique<TevaluatorNode>(kind);
    n->Left = std::move(left);
    n->Right = std::move(right);
    return n;
}

// Each node gets its own TevaluatorExpression in Arguments, in the order given, so argument 0 is
// the first node passed.
template <class... N>
NodePtr Call(int kind, N... args) {
    auto n = std::make_unique<TevaluatorNode>(kind);
    NodePtr list[] = {std::move(args)...};
    for (auto& a : list) n->Arguments.push_back(std::make_unique<TevaluatorExpression>(std::move(a)));
    return n;
}
// The zero-argument overload is needed because the template's array cannot be declared with no
// elements.
NodePtr Call(int kind) { return std::make_unique<TevaluatorNode>(kind); }

// Joins the type name and the text with a tab so each check covers both kind and value, e.g.
// "Integer\t5".
QString Shown(const Variant& v) { return VarTypeAsText(v.VarType()) + '\t' + VarToStr(v); }

// The temporary expression takes ownership of the tree, and the tree is evaluated once with the
// optional event for custom lookups.
QString Eval(NodePtr root, const TevaluateNodeEvent& event = {}) {
    TevaluatorExpression e(std::move(root));
    Variant v;
    EvaluateExpressionRoot(&e, v, event);
    return Shown(v);
}

TEST(NodeEvaluatorTest, SlotRoutines) {
    struct Case {
        const char* what;
        NodePtr node;
        const char* shown;
    };
    // Failing cases show up as "String\t", the empty text; for example "1 / 0", "sqrt('x')" and a
    // third argument to left all end there rather than raising an error.
    Case cases[] = {
        {"1 + 2 (as doubles)", Op(5, Leaf(1), Leaf(2)), "Double\t3"},
        {"'a' + 1", Op(5, Leaf("a"), Leaf(1)), "String\ta1"},
        {"7 - 2", Op(6, Leaf(7), Leaf(2)), "Integer\t5"},
        {"3 * 4", Op(7, Leaf(3), Leaf(4)), "Integer\t12"},
        {"1 / 0", Op(8, Leaf(1), Leaf(0)), "String\t"},
        {"prefix 9", Op(9, Leaf(5)), "String\t5"},
        {"'x' - 1", Op(6, Leaf("x"), Leaf(1)), "String\t"},
        {"true", Call(13), "Boolean\tTrue"},
        {"not false", Op(16, Call(14)), "Boolean\tTrue"},
        {"'ab' = 'AB'", Op(12, Leaf("ab"), Leaf("AB")), "Boolean\tTrue"},
        {"3 = 3.4", Op(12, Leaf(3), Leaf(3.4)), "Boolean\tTrue"},
        {"3 <> 3.6", Op(21, Leaf(3), Leaf(3.6)), "Boolean\tTrue"},
        {"2 > 1", Op(17, Leaf(2), Leaf(1)), "Boolean\tTrue"},
        {"'b' < 'a'", Op(18, Leaf("b"), Leaf("a")), "Boolean\tFalse"},
        {"2 => 2", Op(19, Leaf(2), Leaf(2)), "Boolean\tTrue"},
        {"'10' <= 9 (text read as number)", Op(20, Leaf("10"), Leaf(9)), "Boolean\tFalse"},
        {"'x' > 1", Op(17, Leaf("x"), Leaf(1)), "String\t"},
        {"2 ^ 10", Op(23, Leaf(2), Leaf(10)), "Double\t1024"},
        {"'Love Me' like '%me'", Op(22, Leaf("Love Me"), Leaf("%me")), "Boolean\tTrue"},
        {"1 like 1", Op(22, Leaf(1), Leaf(1)), "Boolean\tFalse"},
        {"false and x", Op(10, Call(14), Leaf("x")), "Boolean\tFalse"},
        {"true and 5", Op(10, Call(13), Leaf(5)), "Integer\t5"},
        {"false or 5", Op(11, Call(14), Leaf(5)), "Integer\t5"},
        {"'x' or 5", Op(11, Leaf("x"), Leaf(5)), "String\t"},
        {"sign of left child", Op(35, Leaf(-4)), "ShortInt\t-1"},
        {"sign 0", Op(35, Leaf(0)), "Byte\t0"},
        {"sqrt(9)", Call(36, Leaf(9)), "Double\t3"},
        {"sqrt('x')", Call(36, Leaf("x")), "String\t"},
        {"ln(0)", Call(37, Leaf(0)), "String\t"},
        {"ctg(0)", Call(33, Leaf(0)), "String\t"},
        {"arcctg(0)", Call(42, Leaf(0)), "Double\t1.5707963267949"},
        {"heaviside(0)", Call(47, Leaf(0)), "Byte\t1"},
        {"left('abcdef', 2)", Call(60, Leaf("abcdef"), Leaf(2)), "String\tab"},
        {"left with three arguments", Call(60, Leaf("abcdef"), Leaf(2), Leaf(1)), "String\t"},
        {"right('abc', 2)", Call(61, Leaf("abc"), Leaf(2)), "String\tbc"},
        {"mid('abcdef', 2, 3)", Call(62, Leaf("abcdef"), Leaf(2), Leaf(3)), "String\tbcd"},
        {"mid with two arguments", Call(62, Leaf("abcdef"), Leaf(2)), "String\t"},
        {"format('%d:%s', 5, 'x')", Call(63, Leaf("%d:%s"), Leaf(5), Leaf("x")), "String\t5:x"},
        {"format('%d', 'x')", Call(63, Leaf("%d"), Leaf("x")), "String\t"},
        {"plural('song', 2)", Call(64, Leaf("song"), Leaf(2)), "String\tsongs"},
        {"plural('song', 1)", Call(64, Leaf("song"), Leaf(1)), "String\tsong"},
        {"minsec('125')", Call(65, Leaf("125")), "String\t2:05"},
        {"hrminsec(3725)", Call(66, Leaf(3725)), "String\t1:02:05"},
        {"formatdate('yyyy', 2)", Call(67, Leaf("yyyy"), Leaf(2)), "String\t1900"},
        {"ucase('abé')", Call(68, Leaf("abé")), "String\tABé"},
        {"capitalize", Call(70, Leaf("the  \"best of\" x")), "String\tThe Best of X"},
        {"inquotes", Call(71, Leaf("it's")), "String\t'it''s'"},
        {"pad('7', 3)", Call(72, Leaf("7"), Leaf(3)), "String\t007"},
        {"pad(7, -1)", Call(72, Leaf(7), Leaf(-1)), "String\t"},
        {"instring2 skips punctuation", Call(74, Leaf("Rock'n'Roll"), Leaf("rocknroll")), "Boolean\tTrue"},
        {"instring2 punctuation for the first letter", Call(74, Leaf("x-y"), Leaf("zy")), "Boolean\tTrue"},
        {"instring2 empty needle", Call(74, Leaf("abc"), Leaf("")), "Boolean\tFalse"},
        {"instring2 numbers", Call(74, Leaf(12), Leaf(2)), "Boolean\tFalse"},
        {"isenglish('abc')", Call(75, Leaf("abc")), "Boolean\tTrue"},
        {"isenglish('')", Call(75, Leaf("")), "Boolean\tTrue"},
        {"isenglish('日本')", Call(75, Leaf("日本")), "Boolean\tFalse"},
        {"isenglish(5)", Call(75, Leaf(5)), "Boolean\tFalse"},
        {"strtoint('12')", Call(76, Leaf("12")), "Integer\t12"},
        {"strtoint('x', 5)", Call(76, Leaf("x"), Leaf(5)), "Integer\t5"},
        {"strtoint(3, 5)", Call(76, Leaf(3), Leaf(5)), "Integer\t5"},
        {"strtoint('x', 'y')", Call(76, Leaf("x"), Leaf("y")), "Byte\t0"},
        {"date('2020-05-17')", Call(91, Leaf("2020-05-17")), "Date\t2020-05-17"},
        {"date('x')", Call(91, Leaf("x")), "Date\t1899-12-30"},
        {"if('TRUE', 'a', 'b')", Call(100, Leaf("TRUE"), Leaf("a"), Leaf("b")), "String\ta"},
        {"if('x', 'a', 'b')", Call(100, Leaf("x"), Leaf("a"), Leaf("b")), "String\t"},
        {"in(2, 1, 2)", Call(101, Leaf(2), Leaf(1), Leaf(2)), "Boolean\tTrue"},
        {"in('A', 'a')", Call(101, Leaf("A"), Leaf("a")), "Boolean\tTrue"},
        {"fileexists('')", Call(102, Leaf("")), "Boolean\tFalse"},
        {"no slot 15", Op(15, Leaf(1)), "String\t"},
        {"no slot 500", Op(500, Leaf(1)), "String\t"},
        {"grouping slot", Op(1, Leaf(1)), "String\t"},
        {"missing argument", Call(36), "Double\t0"},
    };
    // Each node is moved into Eval, so the table can be run only once.
    for (auto& c : cases) EXPECT_EQ(Eval(std::move(c.node)), c.shown) << c.what;
}

TEST(NodeEvaluatorTest, RootsArgumentsAndDepth) {
    TevaluatorExpression empty;
    Variant v;
    // An expression without a root yields the empty text, and Byte 0 once SetNumericDefault(true)
    // is set.
    EvaluateExpressionRoot(&empty, v);
    EXPECT_EQ(Shown(v), "String\t");
    empty.SetNumericDefault(true);
    EvaluateExpressionRoot(&empty, v);
    EXPECT_EQ(Shown(v), "Byte\t0");
    // Null expressions and null nodes also give the empty text.
    EvaluateExpressionRoot(nullptr, v);
    EXPECT_EQ(Shown(v), "String\t");
    EvaluateNode(nullptr, nullptr, v);
    EXPECT_EQ(Shown(v), "String\t");
    NodePtr call = Call(36, Leaf(4));
    // Index 1 is past the single argument and yields Byte 0; index 0 evaluates Leaf(4) to Integer
    // 4.
    EvaluateArgument(call.get(), 1, v);
    EXPECT_EQ(Shown(v), "Byte\t0");
    EvaluateArgument(call.get(), 0, v);
    EXPECT_EQ(Shown(v), "Integer\t4");

    NodePtr deep = Leaf(1);
    // The evaluator is expected to give up on 5000 nested slot-16 nodes with the empty text
    // instead of recursing that deep, while 100 levels are evaluated; with an even count of them,
    // Integer 1 comes back unchanged.
    for (int i = 0; i < 5000; ++i) deep = Op(16, std::move(deep));
    EXPECT_EQ(Eval(std::move(deep)), "String\t");
    NodePtr shallow = Leaf(1);
    for (int i = 0; i < 100; ++i) shallow = Op(16, std::move(shallow));
    EXPECT_EQ(Eval(std::move(shallow)), "Integer\t1");
}

// Found by fuzzing: nested "inquotes" grew the text to the limit again and
// again, doubling quotes through a replace that moved the whole text per
// batch of quotes, before the length was checked.
TEST(NodeEvaluatorTest, InquotesChecksTheLengthFirst) {
    // Each level doubles the inner quotes and wraps the text: "a" becomes "'a'", which becomes
    // "'''a'''".
    EXPECT_EQ(Eval(Call(71, Call(71, Leaf("a")))), "String\t'''a'''");
    // With n = kMaxExpressionTextLength / 2 - 1 quotes, doubling gives 2n and wrapping adds 2, so
    // the result is exactly the limit; one more quote goes 2 past it and yields the empty text.
    const QString fits(kMaxExpressionTextLength / 2 - 1, u'\'');  // 2n + 2 characters
    TevaluatorExpression e(Call(71, Leaf(fits)));
    Variant v;
    EvaluateExpressionRoot(&e, v);
    EXPECT_EQ(v.ToString().size(), kMaxExpressionTextLength);
    EXPECT_EQ(Eval(Call(71, Leaf(fits + "'"))), "String\t");
    NodePtr nested = Leaf("'");
    // The text would double at each of 200 levels, so the length check has to cut in; the run must
    // still finish and give quoted text.
    for (int i = 0; i < 200; ++i) nested = Call(71, std::move(nested));
    EXPECT_TRUE(Eval(std::move(nested)).startsWith("String\t'"));
}

TEST(NodeEvaluatorTest, ShortCircuitAndLikeMaskKeptWithTheNode) {
    int calls = 0;
    // The event counts its calls and answers Integer 7 for any node it is asked about; slot 190
    // reaches it through the custom-function chain.
    const TevaluateNodeEvent event = MethodOf<TevaluatorExpression*, TevaluatorNode*, Variant&, bool&>(
        &calls, "count", [&calls](TevaluatorExpression*, TevaluatorNode*, Variant& r, bool& handled) {
            ++calls;
            r = Variant(7);
            handled = true;
        });
    // With a false left side, slot 10 returns False without evaluating the right side, so the
    // count stays 0; slot 11 does evaluate it and gets 7.
    EXPECT_EQ(Eval(Op(10, Call(14), Call(190)), event), "Boolean\tFalse");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Eval(Op(11, Call(14), Call(190)), event), "Integer\t7");
    EXPECT_EQ(calls, 1);

    TevaluatorExpression like(Op(22, Leaf("ABC"), Leaf("a%")));
    Variant v;
    EvaluateExpressionRoot(&like, v);
    EXPECT_EQ(Shown(v), "Boolean\tTrue");
    // The mask built on the first evaluation stays with the node, so changing Right's value to
    // "x%" does not change the result.
    like.Root()->Right->Value = Variant("x%");
    EvaluateExpressionRoot(&like, v);
    EXPECT_EQ(Shown(v), "Boolean\tTrue");  // the first mask stays
}

TEST(NodeEvaluatorTest, LookupChains) {
    // Custom functions: the event, then the expression's handler, then the hooks.
    TevaluatorExpression e(Call(190));
    Variant v;
    EvaluateExpressionRoot(&e, v);
    // With no event, handler or hook, slot 190 yields the empty text.
    EXPECT_EQ(Shown(v), "String\t");

    e.SetOnCustomFunction(MethodOf<TevaluatorExpression*, TevaluatorNode*, bool&, Variant&>(
        &e, "own", [](TevaluatorExpression*, TevaluatorNode*, bool& handled, Variant& r) {
            r = Variant("own");
            // Sets "own" but leaves handled false, so the lookup goes on to the hooks, which see
            // the result already holding "own".
            handled = false;
        }));
    int hookCalls = 0;
    auto hook = MethodOf<TevaluatorExpression*, TevaluatorNode*, Variant&, bool&>(
        &hookCalls, "hook", [&hookCalls](TevaluatorExpression*, TevaluatorNode*, Variant& r, bool& handled) {
            ++hookCalls;
            r = VarToStr(r) + "+hook";
            handled = true;
        });
    auto never = MethodOf<TevaluatorExpression*, TevaluatorNode*, Variant&, bool&>(
        &hookCalls, "never", [](TevaluatorExpression*, TevaluatorNode*, Variant&, bool&) { FAIL(); });
    // The hooks are global and asked in the order added; the first one sets handled, so "never"
    // must not run. Both are removed afterwards so that they do not reach other tests.
    CustomFunctionHooks()->Add(hook);
    CustomFunctionHooks()->Add(never);
    EvaluateExpressionRoot(&e, v);
    EXPECT_EQ(Shown(v), "String\town+hook");
    EXPECT_EQ(hookCalls, 1);
    CustomFunctionHooks()->Remove(hook);
    CustomFunctionHooks()->Remove(never);

    // Post-lookups: the event first; the hooks when it does not handle.
    TevaluatorExpression p(Call(199));
    const auto post = MethodOf<TevaluatorExpression*, TevaluatorNode*, Variant&, bool&>(
        &p, "post", [](TevaluatorExpression*, TevaluatorNode*, Variant& r, bool& handled) {
            r = Variant("posted");
            handled = true;
        });
    PostLookupHooks()->Add(post);
    EvaluateExpressionRoot(&p, v);
    EXPECT_EQ(Shown(v), "String\tposted");
    // An event that handles the node wins, and the post-lookup hook is not used.
    EvaluateExpressionRoot(&p, v, MethodOf<TevaluatorExpression*, TevaluatorNode*, Variant&, bool&>(
        &p, "event", [](TevaluatorExpression*, TevaluatorNode*, Variant& r, bool& handled) {
            r = Variant(1);
            handled = true;
        }));
    EXPECT_EQ(Shown(v), "Integer\t1");
    PostLookupHooks()->Remove(post);
    // The global list must be empty again after the removal.
    EXPECT_EQ(PostLookupHooks()->Count(), 0);
}

TEST(NodeEvaluatorTest, SlotTable) {
    // EvaluatorSlot gives null for unregistered numbers such as 15, for negative numbers and for
    // 200; slot 1 is registered but has no routine, which is why the "grouping slot" case
    // evaluates to the empty text.
    ASSERT_NE(EvaluatorSlot(5), nullptr);
    EXPECT_EQ(EvaluatorSlot(5)->Names(), QStringList{"+"});
    EXPECT_EQ(EvaluatorSlot(5)->SlotClass(), scInfix);
    EXPECT_EQ(EvaluatorSlot(9)->Names(), QStringList{""});
    EXPECT_EQ(EvaluatorSlot(1)->Proc(), nullptr);
    EXPECT_EQ(EvaluatorSlot(15), nullptr);
    EXPECT_EQ(EvaluatorSlot(-1), nullptr);
    EXPECT_EQ(EvaluatorSlot(200), nullptr);

    // Only the first two of the three names are reported back. The routine passes ev on to
    // EvaluateArgument so that custom lookups also reach nested arguments.
    RegisterEvaluatorSlot(150, {"twice", "double", "unused"}, 1,
                          [](TevaluatorExpression*, TevaluatorNode* n, Variant& r, const TevaluateNodeEvent& ev) {
                              Variant a;
                              EvaluateArgument(n, 0, a, ev);
                              r = VarToStr(a) + VarToStr(a);
                          },
                          scFunction);
    EXPECT_EQ(EvaluatorSlot(150)->Names(), QStringList({"twice", "double"}));
    EXPECT_EQ(Eval(Call(150, Leaf("ab"))), "String\tabab");
}

TEST(NodeEvaluatorTest, CompareVariantValues) {
    struct Case {
        Variant a, b;
        bool prefix;
        int sign;
    } cases[] = {
        {3, 3.4, false, 0},
        {3, 3.6, false, -1},
        {2, 2.5, false, 0},
        {3, 2.5, false, 0},
        {10, 3, false, 1},
        {"ab", "ABC", true, 0},
        {"ab", "ABC", false, -1},
        {"10", 9, false, -1},
        {Variant::Null(), 1, false, -1},       // no difference: by kind
        {Variant::Null(), Variant::Null(), false, 0},
        {true, 5, false, -1},
        {1e300, -1e300, false, 1},             // beyond 32 bits: by sign
        {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), false, 1},
        {Variant::FromDate(2.0), 1, false, 1},
        {Variant(), 0, false, 0},
    };
    for (const auto& c : cases) {
        const int r = CompareVariantValues(c.a, c.b, c.prefix);
        // Only the sign is checked, reduced to -1, 0 or 1, because most cases fix no magnitude.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << VarToStr(c.a).toStdString() << " vs " << VarToStr(c.b).toStdString();
    }
    // Within 32 bits the raw difference comes back: 10 - 3 = 7.
    EXPECT_EQ(CompareVariantValues(10, 3, false), 7);
    // With prefix set, "Rock" equals the start of "ROCK and roll", ignoring case; without it the
    // texts differ.
    EXPECT_TRUE(VariantValuesEqual("Rock", "ROCK and roll", true));
    EXPECT_FALSE(VariantValuesEqual("Rock", "ROCK and roll", false));
}

}  // namespace
