// Variant kinds and Delphi's conversions between them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/variant.h"

namespace {

// Each constructor overload takes its kind from the C++ argument type, so the casts select
// ShortInt, Byte, Smallint or Word; the second check ties each kind to its printed name.
TEST(VariantTest, KindsOfConstructedValues) {
    struct Case {
        Variant v;
        TVarType type;
        const char* name;
    } cases[] = {
        {Variant(), varEmpty, "Empty"},
        {Variant::Null(), varNull, "Null"},
        {Variant(true), varBoolean, "Boolean"},
        {Variant(static_cast<signed char>(-5)), varShortInt, "ShortInt"},
        {Variant(static_cast<unsigned char>(5)), varByte, "Byte"},
        {Variant(static_cast<short>(-5)), varSmallint, "Smallint"},
        {Variant(static_cast<unsigned short>(5)), varWord, "Word"},
        {Variant(5), varInteger, "Integer"},
        {Variant(5u), varLongWord, "LongWord"},
        {Variant(5LL), varInt64, "Int64"},
        {Variant(5ULL), varUInt64, "UInt64"},
        {Variant(1.5f), varSingle, "Single"},
        {Variant(1.5), varDouble, "Double"},
        {Variant(Currency{15000}), varCurrency, "Currency"},
        {Variant::FromDate(1.0), varDate, "Date"},
        {Variant("x"), varString, "String"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.VarType(), c.type) << c.name;
        EXPECT_EQ(VarTypeAsText(c.v.VarType()), c.name);
    }
}

// Doubles print with at most 15 significant digits and use E notation without a plus sign at large
// or small magnitudes: 123456789012345 has 15 digits and stays plain, while 1e15 needs 16 and
// prints as 1E15. Currency holds ten-thousandths, so 12345 prints as 1.2345.
TEST(VariantTest, ToStringAsDelphiPrintsValues) {
    struct Case {
        Variant v;
        const char* text;
    } cases[] = {
        {Variant(), ""},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(-42), "-42"},
        {Variant(std::numeric_limits<unsigned long long>::max()), "18446744073709551615"},
        {Variant(1.5), "1.5"},
        {Variant(0.1f), "0.1"},
        {Variant(1.0 / 3.0), "0.333333333333333"},
        {Variant(1e20), "1E20"},
        {Variant(-1.5e-7), "-1.5E-7"},
        {Variant(0.0001), "0.0001"},
        {Variant(123456789012345.0), "123456789012345"},
        {Variant(1e15), "1E15"},
        {Variant(Currency{12345}), "1.2345"},
        {Variant(Currency{-20000}), "-2"},
        {Variant::FromDate(36526.0), "2000-01-01"},
        {Variant::FromDate(36526.75), "2000-01-01 18:00:00"},
        {Variant(std::nan("")), "NAN"},
        {Variant(-std::numeric_limits<double>::infinity()), "-INF"},
    };
    // A date's whole part is the day and its fraction the time of day: .75 is three quarters of a
    // day, 18:00:00, and a zero fraction leaves the time out.
    for (const auto& c : cases) EXPECT_EQ(c.v.ToString(), QString(c.text));
}

// Text is parsed with a point as the decimal separator, so a comma fails; surrounding spaces and a
// $ hexadecimal prefix are accepted, so $1F gives 31.
TEST(VariantTest, NumbersFromTextUseThePointWhateverTheLocale) {
    EXPECT_DOUBLE_EQ(Variant("1.5").ToDouble(), 1.5);
    EXPECT_DOUBLE_EQ(Variant(" -2.5e3 ").ToDouble(), -2500);
    EXPECT_EQ(Variant("42").ToInt32(), 42);
    EXPECT_EQ(Variant("$1F").ToInt32(), 31);
    EXPECT_EQ(Variant("2.5").ToInt32(), 2);  // rounds half to even
    EXPECT_EQ(Variant("3.5").ToInt32(), 4);
    EXPECT_EQ(Variant("True").ToInt32(), -1);
    EXPECT_THROW(Variant("1,5").ToDouble(), EVariantTypeCastError);
    EXPECT_THROW(Variant("abc").ToInt32(), EVariantTypeCastError);
    EXPECT_THROW(Variant("").ToDouble(), EVariantTypeCastError);
}

// Text is read as a Boolean word in any letter case, or else as a number where nonzero is true;
// Empty converts to 0, empty text and false.
TEST(VariantTest, BooleansAndEmpty) {
    EXPECT_EQ(Variant(true).ToInt32(), -1);
    EXPECT_DOUBLE_EQ(Variant(true).ToDouble(), -1.0);
    EXPECT_TRUE(Variant("true").ToBool());
    EXPECT_FALSE(Variant("FALSE").ToBool());
    EXPECT_TRUE(Variant("2").ToBool());
    EXPECT_FALSE(Variant(0.0).ToBool());
    EXPECT_THROW(Variant("yes").ToBool(), EVariantTypeCastError);
    EXPECT_EQ(Variant().ToInt32(), 0);
    EXPECT_EQ(Variant().ToString(), "");
    EXPECT_FALSE(Variant().ToBool());
}

// Null raises on every conversion except VarToStr, which maps it to empty text. The error message
// names the source and target kinds in parentheses.
TEST(VariantTest, NullRaisesEverywhereButVarToStr) {
    const Variant n = Variant::Null();
    EXPECT_THROW(n.ToString(), EVariantTypeCastError);
    EXPECT_THROW(n.ToInt32(), EVariantTypeCastError);
    EXPECT_THROW(n.ToDouble(), EVariantTypeCastError);
    EXPECT_THROW(n.ToBool(), EVariantTypeCastError);
    EXPECT_THROW(n.ToDateTime(), EVariantTypeCastError);
    EXPECT_EQ(VarToStr(n), "");
    try {
        n.ToInt32();
    } catch (const EVariantTypeCastError& e) {
        EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (Integer)");
    }
}

// Converting to a narrower kind raises EVariantOverflowError when the value does not fit, NaN
// included; values that fit round half to even, so 2.5 gives 2 and -2.5 gives -2.
TEST(VariantTest, RangeChecksRaiseOverflow) {
    EXPECT_THROW(Variant(3000000000LL).ToInt32(), EVariantOverflowError);
    EXPECT_THROW(Variant(1e300).ToInt64(), EVariantOverflowError);
    EXPECT_THROW(Variant(-1).ToUInt32(), EVariantOverflowError);
    EXPECT_THROW(Variant(300).AsType(varByte), EVariantOverflowError);
    EXPECT_THROW(Variant(std::nan("")).ToInt32(), EVariantOverflowError);
    EXPECT_EQ(Variant(2.5).ToInt64(), 2);
    EXPECT_EQ(Variant(-2.5).ToInt64(), -2);
    EXPECT_EQ(Variant(Currency{25000}).ToInt64(), 2);   // 2.5
    EXPECT_EQ(Variant(Currency{35000}).ToInt64(), 4);   // 3.5
    // -25001 is -2.5001, past the half, so it rounds to -3.
    EXPECT_EQ(Variant(Currency{-25001}).ToInt64(), -3);
}

TEST(VariantTest, AsTypeConvertsBetweenKinds) {
    EXPECT_EQ(Variant("12").AsType(varSmallint).VarType(), varSmallint);
    EXPECT_EQ(Variant(1.25).AsType(varCurrency).ToCurrency().Scaled, 12500);
    EXPECT_EQ(Variant(7).AsType(varString).ToString(), "7");
    EXPECT_EQ(Variant("2000-01-01 06:00:00").AsType(varDate).ToDouble(), 36526.25);
    EXPECT_TRUE(Variant(5).AsType(varBoolean).ToBool());
    // Identical requires the same kind as well as the same value, so Integer 5 and Int64 5 differ.
    EXPECT_TRUE(Variant(5).Identical(Variant(5)));
    EXPECT_FALSE(Variant(5).Identical(Variant(5LL)));
}

}  // namespace
