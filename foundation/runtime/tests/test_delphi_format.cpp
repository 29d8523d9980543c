// Format and FormatDateTime: every directive against its argument, the
// errors for mismatched and missing arguments, and the bounds on user text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/runtime/delphi_format.h"
#include "foundation/runtime/exceptions.h"

namespace {

// One table row: a format text, its arguments and the expected output. In
// MismatchedDirectivesRaise, expected is only tested for null, which marks the one row that must
// not throw.
struct FormatCase {
    const char* fmt;
    std::vector<TVarRec> args;
    const char* expected;
};

// Converts fmt from UTF-8 and hands the arguments over as a span, which is the overload the table
// tests use rather than the braced list. Each table loop streams c.fmt with its check, so a
// failure names its row.
QString FormatCaseText(const FormatCase& c) {
    return Format(QString::fromUtf8(c.fmt), std::span<const TVarRec>(c.args));
}

// Trace of the first call: "%5.2f" rounds 3.14159 to "3.14" and pads it on the left to width 5,
// giving " 3.14"; "%-4d" pads 42 on the right to "42  ". A string argument given to %d raises
// EConvertError rather than being converted.
TEST(Format, CallsWithBracedArguments) {
    EXPECT_EQ(Format("%5.2f|%-4d|%s", {3.14159, 42, "abc"}), " 3.14|42  |abc");
    EXPECT_EQ(Format("%d items", {3}), "3 items");
    EXPECT_EQ(Format("100%%", {}), "100%");
    EXPECT_THROW(Format("%d", {"x"}), EConvertError);
}

// Width pads with spaces, on the left unless '-' is given. Precision pads the digits with zeros
// after the sign, so "%.4d" of -42 gives "-0042" and the sign does not count toward the four. %u
// and %x read the bit pattern at the argument's own size: -1 as int32 gives 4294967295 or eight
// F's, and as int64 it gives the 64-bit forms. Hex is upper case for both x and X.
TEST(Format, Integers) {
    const std::vector<FormatCase> cases = {
        {"%d", {-42}, "-42"},
        {"%5d", {-42}, "  -42"},
        {"%-5d|", {-42}, "-42  |"},
        {"%.4d", {-42}, "-0042"},
        {"%5.3d", {7}, "  007"},
        {"%.0d", {0}, "0"},
        {"%2d:%2.2d", {3, 7}, " 3:07"},
        {"%4.4d_History.%s", {1, "csv"}, "0001_History.csv"},
        {"%d", {std::numeric_limits<int32_t>::min()}, "-2147483648"},
        {"%d", {std::numeric_limits<int64_t>::max()}, "9223372036854775807"},
        {"%d", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"%d", {3000000000u}, "3000000000"},
        {"%d", {short(-7)}, "-7"},
        {"%d", {uint8_t(200)}, "200"},
        {"%u", {-1}, "4294967295"},
        {"%u", {int64_t(-1)}, "18446744073709551615"},
        {"%u", {size_t(12)}, "12"},
        {"%x", {255}, "FF"},
        {"%X", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"0x%.6x", {0x8000}, "0x008000"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%x", {int64_t(-1)}, "FFFFFFFFFFFFFFFF"},
        {"#%2.2X%2.2X%2.2X", {255, 0, 10}, "#FF000A"},
        {"(%d,%d,%d)", {1, 22, 333}, "(1,22,333)"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatCaseText(c), QString::fromUtf8(c.expected)) << c.fmt;
}

// Precision truncates strings but never splits a surrogate pair. An emoji followed by x under
// "%.1s" gives nothing, and under "%.2s" gives the emoji alone. Variants are written through their
// text form, so an empty Variant gives "". %p prints 16 upper-case hex digits, even for nullptr.
TEST(Format, StringsCharsVariantsPointers) {
    // Provides a real address for the length check below.
    int local = 0;
    const std::vector<FormatCase> cases = {
        {"%s", {QString("abc")}, "abc"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%.9s", {"abc"}, "abc"},
        {"%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"},
        {"%s%s", {'x', QChar(0x00E9)}, "x\u00E9"},
        {"\u00E4%s\u00FC", {"\u00F6"}, "\u00E4\u00F6\u00FC"},
        {"%.1s|%.2s",
         {"\U0001F3B5x", "\U0001F3B5x"},
         "|\U0001F3B5"},  // no half of a surrogate pair
        {"%s%s", {QStringView(u"ab"), QLatin1StringView("cd")}, "abcd"},
        {"%s", {Variant(3.5)}, "3.5"},
        {"%s", {Variant(true)}, "True"},
        {"%s", {Variant()}, ""},
        {"%s%d%d", {"ABCDEF", 180, 240}, "ABCDEF180240"},
        {"%s:%d,%s", {"#EXTINF", 0, "Dummy Entry"}, "#EXTINF:0,Dummy Entry"},
        {"%-10s: ", {"Play"}, "Play      : "},
        {"%p", {reinterpret_cast<const void*>(uintptr_t(0x1234abcd))}, "000000001234ABCD"},
        {"%p", {nullptr}, "0000000000000000"},
        {"%s", {""}, ""},
        {"", {}, ""},
        {"no directives", {}, "no directives"},
        {"%%%s%%", {"x"}, "%x%"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatCaseText(c), QString::fromUtf8(c.expected)) << c.fmt;
    // The address differs from run to run, so only its 16-digit length is checked.
    EXPECT_EQ(Format("%p", {&local}).size(), 16);
}

// "%n:" picks argument n, and later unindexed directives carry on from the one after it. In "%1:s
// %0:s %s", the last %s takes index 1, which gives "b a b". Each '*' takes an integer argument as
// width, precision or index. A negative width or precision from '*' is ignored, so "%*d" with -3
// gives plain "7". Arguments left over are ignored.
TEST(Format, IndexStarAndExtraArguments) {
    const std::vector<FormatCase> cases = {
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%0:s-%0:s", {"x"}, "x-x"},
        {"%1:-4d|", {0, 5}, "5   |"},
        {"%*d|", {5, 42}, "   42|"},
        {"%-*.*f|", {8, 3, 3.14159}, "3.142   |"},
        {"%.*s", {2, "abc"}, "ab"},
        {"%*:s", {2, "a", "b"}, "b"},
        {"%*d", {-3, 7}, "7"},
        {"%.*d", {-1, 7}, "7"},
        {"%d", {1, 2}, "1"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatCaseText(c), QString::fromUtf8(c.expected)) << c.fmt;
}

// %f rounds the exact binary value half away from zero: 2.675 is stored just below, so it gives
// 2.67. A result that rounds to zero loses its minus sign (-0.001 gives "0.00"). Decimals stop at
// 18: "%.20f" prints eighteen. In %e and %g, precision counts significant digits. "%.2e" rounds
// 9.96 to 10, giving "1.0E+001". %g switches to exponent form once the digits exceed precision, as
// for 100 at "%.2g". For NaN and infinity, width still applies but precision does not.
TEST(Format, Floats) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<FormatCase> cases = {
        // f: fixed, 2 decimals by default, halves rounded away from zero
        {"%f", {1234.5}, "1234.50"},
        {"%0.2f", {12.5}, "12.50"},
        {"%.0f", {2.5}, "3"},
        {"%.0f", {-2.5}, "-3"},
        {"%.0f", {0.5}, "1"},
        {"%.2f", {0.125}, "0.13"},
        {"%.2f", {2.675}, "2.67"},  // 2.67499999... in binary
        {"%.1f", {0.05}, "0.1"},
        {"%.2f", {-0.001}, "0.00"},
        {"%.1f %.1f", {1.5, 2.5}, "1.5 2.5"},
        {"%.3f", {1e-10}, "0.000"},
        {"%f", {1e15}, "1000000000000000.00"},
        {"%.20f", {0.5}, "0.500000000000000000"},
        {"%8.3f|", {-1.0}, "  -1.000|"},
        // e: 15 significant digits by default, exponent sign and 3 digits
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.000123456}, "-1.23E-004"},
        {"%e", {0.0}, "0.00000000000000E+000"},
        {"%.2e", {9.96}, "1.0E+001"},
        {"%.1e", {9.96}, "1E+001"},
        {"%10.2e|", {1.0}, "  1.0E+000|"},
        {"%e", {1e-300}, "1.00000000000000E-300"},
        // g: shortest of fixed and scientific, 15 significant digits
        {"%g", {1234.5}, "1234.5"},
        {"%g", {0.0001}, "0.0001"},
        {"%g", {0.00001}, "1E-005"},
        {"%g", {1e20}, "1E020"},
        {"%.3g", {1234.5}, "1.23E003"},
        {"%g", {0.1 + 0.2}, "0.3"},
        {"%g", {-1.5}, "-1.5"},
        {"%g", {0.0}, "0"},
        {"%.3g", {100.0}, "100"},
        {"%.2g", {100.0}, "1E002"},
        // n: fixed with thousands separators
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%n", {-1234.5}, "-1,234.50"},
        {"%.0n", {999.5}, "1,000"},
        {"%n", {0.5}, "0.50"},
        {"%.1n", {123.45}, "123.5"},
        // m: currency string before, negatives in parentheses
        {"%m", {1234.5}, "$1,234.50"},
        {"%m", {-1234.5}, "($1,234.50)"},
        {"%.0m", {2.5}, "$3"},
        {"%m", {0.0}, "$0.00"},
        {"%m", {-0.001}, "$0.00"},
        // Not a number and infinities in every directive
        {"%f", {nan}, "NAN"},
        {"%6.2e|", {inf}, "   INF|"},
        {"%g", {-inf}, "-INF"},
        {"%n|%m", {nan, -inf}, "NAN|-INF"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatCaseText(c), QString::fromUtf8(c.expected)) << c.fmt;
}

// A Currency holds the value times 10000: 12345678 is 1234.5678, which %m rounds to "$1,234.57".
// Both int64 extremes come out with their last decimals exact, which a double of that size
// (spacing 0.125) could not hold. Currency{-5} is -0.0005: with two decimals it drops to an
// unsigned "0.00", while four keep "-0.0005".
TEST(Format, CurrencyArguments) {
    const std::vector<FormatCase> cases = {
        {"%m", {Currency{12345678}}, "$1,234.57"},
        {"%f", {Currency{-5}}, "0.00"},
        {"%.4f", {Currency{-5}}, "-0.0005"},
        {"%n", {Currency{std::numeric_limits<int64_t>::max()}}, "922,337,203,685,477.58"},
        {"%.4f", {Currency{std::numeric_limits<int64_t>::min()}}, "-922337203685477.5808"},
        {"%g", {Currency{15000}}, "1.5"},
        {"%e", {Currency{15000}}, "1.50000000000000E+000"},
        {"%m", {Currency{-250000}}, "($25.00)"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatCaseText(c), QString::fromUtf8(c.expected)) << c.fmt;
}

// Each row is either a directive given an argument of a type it does not take (bool and Variant
// are refused by %d, a char by %m, nullptr by %s), or a malformed directive: an unknown letter, a
// trailing '%', or a width, '-', '.' or index with no type after it. All of these raise the same
// message.
TEST(Format, MismatchedDirectivesRaise) {
    // Gives the control row below a valid pointer to format.
    int local = 0;
    const std::vector<FormatCase> cases = {
        {"%d", {"x"}, ""},         {"%d", {1.5}, ""},
        {"%d", {Currency{1}}, ""}, {"%d", {true}, ""},
        {"%d", {Variant(1)}, ""},  {"%u", {"1"}, ""},
        {"%x", {1.5}, ""},         {"%f", {3}, ""},
        {"%e", {int64_t(3)}, ""},  {"%g", {Variant(1.5)}, ""},
        {"%n", {"1"}, ""},         {"%m", {'c'}, ""},
        {"%s", {3}, ""},           {"%s", {1.5}, ""},
        {"%s", {true}, ""},        {"%s", {nullptr}, ""},
        {"%p", {3}, ""},           {"%p", {"x"}, ""},
        {"%p", {&local}, nullptr},  // the one valid case, as a control
        {"%y", {1}, ""},           {"%", {1}, ""},
        {"abc%", {1}, ""},         {"%5", {1}, ""},
        {"%-", {1}, ""},           {"%.", {1}, ""},
        {"%1:", {1, 2}, ""},       {"%:d", {1}, ""},
        {"%5-d", {1}, ""},         {"%d%", {1, 2}, ""},
        {"%*d", {1.5, 3}, ""},     {"%.*d", {"2", 3}, ""},
        {"%d %d", {1, "x"}, ""},
    };
    for (const FormatCase& c : cases) {
        // The control row shows that %p itself works, so the other %p rows fail because of their
        // argument type.
        if (c.expected == nullptr) {
            EXPECT_NO_THROW(FormatCaseText(c)) << c.fmt;
            continue;
        }
        // Only EConvertError is caught, so any other exception type escapes the loop and fails the
        // test.
        try {
            FormatCaseText(c);
            ADD_FAILURE() << "no error for " << c.fmt;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(),
                      QString("Format '%1' invalid or incompatible with argument").arg(c.fmt))
                << c.fmt;
        }
    }
}

// These raise a separate message when the argument list runs out. In "%*d" with {5}, the 5 is used
// as the width and leaves no value. "%*:d" with -1 asks for a negative index. In "%1:d %d" with
// two arguments, the plain %d moves on to index 2, which is not there.
TEST(Format, MissingArgumentsRaise) {
    const std::vector<FormatCase> cases = {
        {"%d %d", {1}, ""}, {"%s", {}, ""},     {"%2:d", {1, 2}, ""},
        {"%*d", {5}, ""},   {"%*:d", {-1}, ""}, {"%1:d %d", {1, 2}, ""},
    };
    for (const FormatCase& c : cases) {
        try {
            FormatCaseText(c);
            ADD_FAILURE() << "no error for " << c.fmt;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString("No argument for format '%1'").arg(c.fmt)) << c.fmt;
        }
    }
}

// The message quotes only the first 31 characters of the format: "%d and then a long tail of text"
// is exactly 31, and " that goes on" is cut off.
TEST(Format, ErrorShowsAtMost31CharactersOfTheFormat) {
    try {
        Format("%d and then a long tail of text that goes on", {"x"});
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(),
                  "Format '%d and then a long tail of text' invalid or incompatible with argument");
    }
}

// A Null variant's own conversion error reaches the caller as EVariantTypeCastError and is not
// turned into EConvertError.
TEST(Format, VariantConversionErrorsPassThrough) {
    EXPECT_THROW(Format("%s", {Variant::Null()}), EVariantTypeCastError);
}

// Widths and precisions are capped at 4096, whether written out or taken through '*'. Numbers too
// large for an int are refused rather than wrapped. The last call repeats a valid "%0:4096s" 5000
// times; every directive reuses argument 0, so it fails only because the total of about 20 million
// characters would exceed the bound on the result.
TEST(Format, WidthsAndPrecisionsAreBounded) {
    EXPECT_EQ(Format("%4096d", {1}).size(), 4096);
    EXPECT_EQ(Format("%.4096d", {1}).size(), 4096);
    for (const char* fmt : {"%4097d", "%.4097d", "%99999999999999999999999d",
                            "%.99999999999999999999s", "%2147483648d"})
        EXPECT_THROW(Format(fmt, {1}), EConvertError) << fmt;
    EXPECT_THROW(Format("%*d", {100000, 1}), EConvertError);
    EXPECT_THROW(Format("%.*s", {5000, "x"}), EConvertError);
    // Many wide directives together may not build an unbounded result.
    EXPECT_THROW(Format(QString("%0:4096s").repeated(5000), {"x"}), EConvertError);
}

// --- FormatDateTime ---

struct DateCase {
    const char* fmt;
    const char* expected;
};

// EncodeDate gives the whole day number and EncodeTime the fraction of a day, so their sum is one
// TDateTime.
TDateTime At(int y, int m, int d, int h, int n, int s, int z) {
    return EncodeDate(y, m, d) + EncodeTime(h, n, s, z);
}

// Letters match in either case ("MMMMM"), and runs longer than the longest form print that form. A
// run only continues over the same character in the same case, so "DdD" is three single d
// directives. "y" and "yy" print two digits and "yyy" prints four. "z" and "zz" are unpadded,
// while "zzz" pads to three. An am/pm marker switches h to the 12-hour clock and copies the
// marker's letter case, except "ampm", which prints upper case. Text in quotes is literal, and an
// unclosed quote runs to the end.
TEST(FormatDateTime, EveryDirectiveOnAnAfternoon) {
    // 45 ms past 14:03:09, so the z forms differ from the s forms.
    const TDateTime t = At(2009, 7, 5, 14, 3, 9, 45);  // a Sunday
    const std::vector<DateCase> cases = {
        {"c", "2009-07-05 14:03:09"},
        {"", "2009-07-05 14:03:09"},
        {"d", "5"},
        {"dd", "05"},
        {"ddd", "Sun"},
        {"dddd", "Sunday"},
        {"ddddd", "2009-07-05"},
        {"dddddd", "Sunday, July 5, 2009"},
        {"m", "7"},
        {"mm", "07"},
        {"mmm", "Jul"},
        {"mmmm", "July"},
        {"MMMMM", "July"},
        {"y", "09"},
        {"yy", "09"},
        {"yyy", "2009"},
        {"yyyy", "2009"},
        {"h", "14"},
        {"hh", "14"},
        {"n", "3"},
        {"nn", "03"},
        {"s", "9"},
        {"ss", "09"},
        {"z", "45"},
        {"zz", "45"},
        {"zzz", "045"},
        {"t", "14:03"},
        {"tt", "14:03:09"},
        {"aaa", "Sun"},
        {"aaaa", "Sunday"},
        {"h:m", "14:3"},
        {"hh:mm", "14:03"},
        {"hh nn mm", "14 03 07"},  // only m right after h means minutes
        {"hh dd mm", "14 05 07"},
        {"hhmmsszzz", "140309045"},
        {"yyyymmddhhnnsszzz", "20090705140309045"},
        {"hh:nn:ss.zzz", "14:03:09.045"},
        {"h am/pm", "2 pm"},
        {"hh AM/PM", "02 PM"},
        {"h Am/pM", "2 pM"},
        {"h a/p", "2 p"},
        {"h A/P", "2 P"},
        {"h ampm", "2 PM"},
        {"am/pm h", "pm 2"},           // an am/pm before the hour counts too
        {"h 'am/pm'", "14 am/pm"},     // quoted: no am/pm directive
        {"h aaa am/pm", "14 Sun pm"},  // only the first "a" after h is looked at
        {"yyyy/mm/dd", "2009-07-05"},  // "/" is the date separator
        {"'yyyy' \"mm\" x", "yyyy mm x"},
        {"'open", "open"},
        {"Q=#!", "Q=#!"},
        {"DdD", "555"},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(FormatDateTime(c.fmt, t), QString::fromUtf8(c.expected)) << c.fmt;
}

// The 12-hour clock maps hour 0 to 12 am and hour 12 to 12 pm. "ampm" prints upper case whatever
// the case of the format.
TEST(FormatDateTime, TwelveHourClock) {
    const std::vector<std::pair<TDateTime, const char*>> cases = {
        {At(2009, 7, 5, 0, 5, 0, 0), "12:05 am|12:05 a|AM"},
        {At(2009, 7, 5, 9, 30, 0, 0), "9:30 am|9:30 a|AM"},
        {At(2009, 7, 5, 12, 0, 0, 0), "12:00 pm|12:00 p|PM"},
        {At(2009, 7, 5, 23, 59, 0, 0), "11:59 pm|11:59 p|PM"},
    };
    for (const auto& [t, expected] : cases)
        EXPECT_EQ(FormatDateTime("h:nn am/pm|h:nn a/p|ampm", t), expected) << expected;
}

// "c" leaves the time out only when it is exactly midnight; one millisecond later it prints
// 00:00:00, because the time goes only to whole seconds. For a negative value, the fraction is the
// time: -1.25 is day -1 at 06:00. Values before year 1, after 9999, NaN or infinite decode to all
// zeros. The date then prints as zeros, names print as empty, and the time is left out.
TEST(FormatDateTime, MidnightNegativeAndOutOfRangeValues) {
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2009, 7, 5)), "2009-07-05");
    EXPECT_EQ(FormatDateTime("c", At(2009, 7, 5, 0, 0, 0, 1)), "2009-07-05 00:00:00");
    EXPECT_EQ(FormatDateTime("c", -1.25), "1899-12-29 06:00:00");
    EXPECT_EQ(FormatDateTime("c", 0), "1899-12-30");
    EXPECT_EQ(FormatDateTime("dddd d mmmm yyyy", EncodeDate(1, 1, 1)), "Monday 1 January 0001");
    // The last millisecond of 9999 is cut to whole seconds and does not roll over into a year that
    // cannot be shown.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999)),
              "9999-12-31 23:59:59");
    for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), -700000.0, 3.0e6, 1e300}) {
        EXPECT_EQ(FormatDateTime("c", bad), "0000-00-00") << bad;
        EXPECT_EQ(FormatDateTime("[mmmm dddd]", bad), "[ ]") << bad;
    }
}

// A long run of one letter prints its longest form once: 100000 d's act as "dddddd", and "ccc"
// acts as "c". Each "c|" gives 19 characters plus the bar, 20 in all, so 1000 copies make 20000.
TEST(FormatDateTime, LongFormatsStayBounded) {
    const TDateTime t = At(2009, 7, 5, 14, 3, 9, 45);
    EXPECT_EQ(FormatDateTime(QString(100000, 'd'), t), "Sunday, July 5, 2009");
    EXPECT_EQ(FormatDateTime("ccc", t), "2009-07-05 14:03:09");
    EXPECT_EQ(FormatDateTime(QString("c|").repeated(1000), t).size(), 20 * 1000);
}

// DateTimeToStr, DateToStr and TimeToStr give the same text as the "c", "ddddd" and "tt"
// directives, including the midnight case where only the date is printed.
TEST(FormatDateTime, SysUtilsRoutinesGoThroughIt) {
    const TDateTime t = At(2009, 7, 5, 14, 3, 9, 45);
    EXPECT_EQ(DateTimeToStr(t), "2009-07-05 14:03:09");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2009, 7, 5)), "2009-07-05");
    EXPECT_EQ(DateToStr(t), "2009-07-05");
    EXPECT_EQ(TimeToStr(t), "14:03:09");
    EXPECT_EQ(TimeToStr(EncodeTime(7, 8, 9, 0)), "07:08:09");
    EXPECT_EQ(Variant::FromDate(t).ToString(), "2009-07-05 14:03:09");
}

}  // namespace
