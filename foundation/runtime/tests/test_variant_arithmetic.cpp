// Variant operators: Delphi's conversions, with integer results that promote
// instead of wrapping and failures that raise instead of trapping.
#include <gtest/gtest.h>

#include <limits>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/variant_arithmetic.h"

namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr long long kInt64Min = std::numeric_limits<long long>::min();
constexpr long long kInt64Max = std::numeric_limits<long long>::max();

// Holds the expected kind and the text that VarToStr gives for a result.
struct Expect {
    TVarType type;
    const char* text;
};

// Kinds are compared by name, so a mismatch shows both kind names rather than raw numbers.
void Check(const Variant& v, Expect e, const char* what) {
    EXPECT_EQ(VarTypeAsText(v.VarType()), VarTypeAsText(e.type)) << what;
    EXPECT_EQ(VarToStr(v), QString::fromUtf8(e.text)) << what;
}

// Integer results outside Integer range move to Int64. Past Int64 they become UInt64 when the
// value fits, as with int64 max + 1, and Double otherwise, as with int64 min - 1 and int64 max *
// 3. The / operator gives Double even for two integers. div truncates toward zero and rounds a
// float operand first, so 7.6 div 2 is 8 div 2, which is 4. True counts as -1, so True + 1 is 0.
TEST(VariantArithmeticTest, ResultsAndTheirKinds) {
    struct Case {
        const char* what;
        Variant v;
        Expect e;
    } cases[] = {
        {"1 + 2", VarAdd(1, 2), {varInteger, "3"}},
        {"byte + byte widens", VarAdd(static_cast<unsigned char>(200), static_cast<unsigned char>(100)), {varInteger, "300"}},
        {"int max + 1 promotes", VarAdd(kIntMax, 1), {varInt64, "2147483648"}},
        {"int min - 1 promotes", VarSub(kIntMin, 1), {varInt64, "-2147483649"}},
        {"int max * int max", VarMul(kIntMax, kIntMax), {varInt64, "4611686014132420609"}},
        {"int64 max + 1 becomes double", VarAdd(kInt64Max, 1), {varUInt64, "9223372036854775808"}},
        {"int64 min - 1 becomes double", VarSub(kInt64Min, 1), {varDouble, "-9.22337203685478E18"}},
        {"int64 max * 3", VarMul(kInt64Max, 3), {varDouble, "2.76701161105643E19"}},
        {"int64 min * int64 min", VarMul(kInt64Min, kInt64Min), {varDouble, "8.50705917302346E37"}},
        {"-int min", VarNeg(kIntMin), {varInt64, "2147483648"}},
        {"-int64 min", VarNeg(kInt64Min), {varUInt64, "9223372036854775808"}},
        {"7 / 2", VarDiv(7, 2), {varDouble, "3.5"}},
        {"int min / -1 (float division)", VarDiv(kIntMin, -1), {varDouble, "2147483648"}},
        {"7 div 2", VarIntDiv(7, 2), {varInteger, "3"}},
        {"-7 div 2 truncates", VarIntDiv(-7, 2), {varInteger, "-3"}},
        {"7.6 div 2 rounds first", VarIntDiv(7.6, 2), {varInteger, "4"}},
        {"int64 div", VarIntDiv(kInt64Max, 2), {varInt64, "4611686018427387903"}},
        {"1.5 + 1", VarAdd(1.5, 1), {varDouble, "2.5"}},
        {"single + single", VarAdd(1.5f, 1.0f), {varSingle, "2.5"}},
        {"currency + int", VarAdd(Currency{15000}, 2), {varCurrency, "3.5"}},
        {"currency * int", VarMul(Currency{15000}, 3), {varCurrency, "4.5"}},
        {"text + text", VarAdd("a", "b"), {varString, "ab"}},
        {"empty + text", VarAdd(Variant(), "b"), {varString, "b"}},
        {"number text + int", VarAdd("2", 3), {varInteger, "5"}},
        {"float text * int", VarMul("1.5", 2), {varDouble, "3"}},
        {"True + 1", VarAdd(true, 1), {varInteger, "0"}},
        {"empty + 5", VarAdd(Variant(), 5), {varInteger, "5"}},
        {"null + 5", VarAdd(Variant::Null(), 5), {varNull, ""}},
        {"date + 1", VarAdd(Variant::FromDate(1.0), 1), {varDate, "1900-01-01"}},
        {"date - date", VarSub(Variant::FromDate(3.0), Variant::FromDate(1.0)), {varDouble, "2"}},
        {"not true", VarNot(true), {varBoolean, "False"}},
        {"not 0", VarNot(0), {varInteger, "-1"}},
        {"not 'False'", VarNot("False"), {varBoolean, "True"}},
        {"true and false", VarAnd(true, false), {varBoolean, "False"}},
        {"6 and 3", VarAnd(6, 3), {varInteger, "2"}},
        {"6 or 3", VarOr(6, 3), {varInteger, "7"}},
        {"6 xor 3", VarXor(6, 3), {varInteger, "5"}},
        {"true or 'false'", VarOr(true, "false"), {varBoolean, "True"}},
        {"true and 3 bitwise", VarAnd(true, 3), {varInteger, "3"}},
    };
    // Text that reads as a number takes part as that number. Empty acts as 0 or as empty text.
    // Null makes the result Null. A date plus a number stays a date, while one date minus another
    // gives a plain Double.
    for (const auto& c : cases) Check(c.v, c.e, c.what);
}

// Integer division by zero and the one overflowing quotient, min div -1, raise integer exceptions.
// Float division raises EZeroDivide for x/0 and EInvalidOp for 0/0. A result past Double range
// raises EOverflow, and a float too large for div raises EVariantOverflowError.
TEST(VariantArithmeticTest, FailuresRaiseInsteadOfTrapping) {
    EXPECT_THROW(VarIntDiv(1, 0), EDivByZero);
    EXPECT_THROW(VarIntDiv(kIntMin, -1), EIntOverflow);
    EXPECT_THROW(VarIntDiv(kInt64Min, -1), EIntOverflow);
    EXPECT_THROW(VarDiv(1, 0), EZeroDivide);
    EXPECT_THROW(VarDiv(0, 0), EInvalidOp);
    EXPECT_THROW(VarDiv(1.5, 0.0), EZeroDivide);
    EXPECT_THROW(VarMul(1e308, 10.0), EOverflow);
    // + joins text only when no operand is a number, so VarAdd("x", 1) raises instead of
    // concatenating.
    EXPECT_THROW(VarSub("a", 1), EVariantTypeCastError);
    EXPECT_THROW(VarAdd("x", 1), EVariantTypeCastError);
    EXPECT_THROW(VarAnd("x", 1), EVariantTypeCastError);
    EXPECT_THROW(VarIntDiv(1e300, 1), EVariantOverflowError);
}

// Numbers of different kinds compare by value: Int64 max is below Int64 max + 1 held as UInt64,
// and Currency 10000 equals 1. Text compares by character code. Null equals only Null and
// otherwise answers vrNotEqual.
TEST(VariantArithmeticTest, Comparisons) {
    EXPECT_EQ(VarCompareValue(1, 2), vrLessThan);
    EXPECT_EQ(VarCompareValue(2.5, 2), vrGreaterThan);
    EXPECT_EQ(VarCompareValue(kInt64Max, static_cast<unsigned long long>(kInt64Max) + 1), vrLessThan);
    EXPECT_EQ(VarCompareValue("a", "B"), vrGreaterThan);  // case-sensitive by code
    EXPECT_EQ(VarCompareValue("10", 9), vrGreaterThan);    // text read as a number
    EXPECT_EQ(VarCompareValue(Variant::Null(), 1), vrNotEqual);
    EXPECT_EQ(VarCompareValue(Variant::Null(), Variant::Null()), vrEqual);
    EXPECT_EQ(VarCompareValue(Currency{10000}, 1), vrEqual);
    EXPECT_THROW(VarCompareValue("x", 1), EVariantTypeCastError);

    // The result is a sign, -1, 0 or 1, found by numeric value across kinds: Integer 3 equals
    // Double 3.0, and date 2.0 is above 1.
    EXPECT_EQ(VarCompareNumbers(3, 3.0), 0);
    EXPECT_EQ(VarCompareNumbers(true, false), -1);  // True is -1
    EXPECT_EQ(VarCompareNumbers(Variant::FromDate(2.0), 1), 1);
    EXPECT_EQ(VarCompareNumbers("x", 1), 0);        // not numbers: never raises
}

}  // namespace
