// Runtime routines: number text both ways, half-to-even Round, TDateTime
// encoding and parsing, and the replaceable clock.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <ctime>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "foundation/runtime/clock.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/sysutils.h"
#include "testsupport/test_support.h"

namespace {

// FloatToStr keeps 15 significant digits and drops trailing zeros. It uses an exponent when the
// decimal exponent is below -4 or at least 15, so 0.0001 stays fixed while 1e-5 gives "1E-5", and
// 15-digit integers stay fixed. Positive exponents have no sign or padding. SingleToStr keeps 7
// digits: 16777216 becomes 1.677722E7. CurrToStr divides by 10000 exactly, so int64 min keeps all
// four decimals.
TEST(SysUtils, FloatToStr) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, const char*>> cases = {
        {0.0, "0"},
        {1.0, "1"},
        {-1.5, "-1.5"},
        {100.0, "100"},
        {0.0001, "0.0001"},
        {0.00015, "0.00015"},
        {1e-5, "1E-5"},
        {-0.00001234, "-1.234E-5"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {-123456789012345.0, "-123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {999999999999999.5, "1E15"},  // rounding carries into a new digit
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {1e100, "1E100"},
        {-1e-100, "-1E-100"},
        {5e-324, "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::ldexp(1.0, -22), "2.38418579101563E-7"},  // exactly ...5625: the half goes up
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {inf, "INF"},
        {-inf, "-INF"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(FloatToStr(value), expected) << expected;
    EXPECT_EQ(SingleToStr(0.1f), "0.1");
    EXPECT_EQ(SingleToStr(1234567.0f), "1234567");
    EXPECT_EQ(SingleToStr(16777216.0f), "1.677722E7");
    EXPECT_EQ(CurrToStr(12345), "1.2345");
    EXPECT_EQ(CurrToStr(-10000), "-1");
    EXPECT_EQ(CurrToStr(std::numeric_limits<int64_t>::min()), "-922337203685477.5808");
}

// The third argument is the precision in significant digits and the fourth the digit count. For
// ffExponent, the digit count is the minimum width of the exponent ("+03"); for the fixed-style
// formats, it is the number of decimals. ffFixed falls back to the general form when the integer
// part has more digits than the precision. ffNumber rounds half away from zero, so 1234.5 becomes
// "1,235". CurrToStrF turns -5 into -0.0005, which rounds to "-0.001" at three decimals.
TEST(SysUtils, FloatToStrF) {
    EXPECT_EQ(FloatToStrF(1234.5, ffGeneral, 15, 0), "1234.5");
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1.235E+03");
    EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 15, 1), "1234.5");
    EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 0), "1,235");
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2), "($1,234.50)");
    EXPECT_EQ(FloatToStrF(1e25, ffFixed, 15, 2), "1E25");  // more integer digits than precision
    EXPECT_EQ(FloatToStrF(0.5, ffGeneral, 0, 0), "0.5");   // precision below 1 counts as 1
    EXPECT_EQ(CurrToStrF(-5, ffFixed, 3), "-0.001");
    EXPECT_EQ(CurrToStrF(1234567890000, ffCurrency, 2), "$123,456,789.00");
}

// Spaces around the number, a sign and a bare leading or trailing dot are allowed. A comma, hex,
// INF, NAN, inner spaces and non-ASCII digits are refused. Underflow turns into 0 and is accepted,
// while overflow is refused. The mantissa and exponent are combined before the range test:
// "-0.001e312" is -1e309 and fails, but "100000e-330" is 1e-325 and gives 0.
TEST(SysUtils, StrToFloat) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const std::vector<Case> cases = {
        {"1.5", true, 1.5},        {" 1.5 ", true, 1.5},     {"-1.5e3", true, -1500},
        {"1E-3", true, 0.001},     {".5", true, 0.5},        {"5.", true, 5},
        {"-.5", true, -0.5},       {"+2", true, 2},          {"1e-400", true, 0},
        {"-0.0001e-320", true, 0}, {"100000e-330", true, 0}, {"", false, 0},
        {"  ", false, 0},          {"1,5", false, 0},        {"1e", false, 0},
        {"1e+", false, 0},         {"+", false, 0},          {"-", false, 0},
        {".", false, 0},           {"abc", false, 0},        {"1.5x", false, 0},
        {"1e400", false, 0},       {"-0.001e312", false, 0}, {"0.00000000000000001e326", false, 0},
        {"INF", false, 0},         {"NAN", false, 0},        {"0x10", false, 0},
        {"1 000", false, 0},       {"\u0661", false, 0},  // a non-ASCII digit
    };
    for (const Case& c : cases) {
        // The preset value is compared only when the parse reports success.
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    double big = 0;
    // Text this long is refused outright, whatever its digits.
    EXPECT_FALSE(TryStrToFloat(QString(100000, '1'), big));  // overlong text is refused, not parsed
    try {
        StrToFloat("x");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x' is not a valid floating point value");
    }
}

// Leading spaces are skipped but trailing ones fail. '$', "0x" or "0X" marks hex, and a minus sign
// may come before '$'. Hex is read as a 32-bit pattern, so "$FFFFFFFF" gives -1 and nine hex
// digits fail. Decimal text is range-checked instead, so 2147483648 fails.
TEST(SysUtils, TryStrToInt) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    const std::vector<Case> cases = {
        {"123", true, 123},
        {" 12", true, 12},
        {"+5", true, 5},
        {"-2147483648", true, std::numeric_limits<int32_t>::min()},
        {"2147483647", true, std::numeric_limits<int32_t>::max()},
        {"$FF", true, 255},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"-$10", true, -16},
        {"$FFFFFFFF", true, -1},
        {"", false, 0},
        {" ", false, 0},
        {"12 ", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"$G", false, 0},
        {"--1", false, 0},
        {"$1FFFFFFFF", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        int32_t v = -99;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // The 64-bit parser follows the same rules at 64 bits: sixteen F's give -1, and a seventeenth
    // digit fails.
    int64_t v64 = 0;
    EXPECT_TRUE(TryStrToInt64("9223372036854775807", v64));
    EXPECT_EQ(v64, std::numeric_limits<int64_t>::max());
    EXPECT_TRUE(TryStrToInt64("-9223372036854775808", v64));
    EXPECT_EQ(v64, std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(TryStrToInt64("9223372036854775808", v64));
    EXPECT_TRUE(TryStrToInt64("$FFFFFFFFFFFFFFFF", v64));
    EXPECT_EQ(v64, -1);
    EXPECT_FALSE(TryStrToInt64("$1FFFFFFFFFFFFFFFF", v64));
    EXPECT_EQ(StrToIntDef("x", 7), 7);
    EXPECT_THROW(StrToInt("x"), EConvertError);
    EXPECT_THROW(StrToInt64("1.5"), EConvertError);
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2. Other values round
// to nearest. Trunc drops the fraction toward zero. Values outside int64 (1e19 is above about
// 9.22e18), NaN and infinity raise EInvalidOp from both.
TEST(SysUtils, RoundIsHalfToEven) {
    const std::vector<std::pair<double, int64_t>> cases = {
        {0.5, 0},   {1.5, 2},   {2.5, 2}, {3.5, 4},   {-0.5, 0},
        {-1.5, -2}, {-2.5, -2}, {2.6, 3}, {-2.6, -3}, {2.4999, 2},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(Round(value), expected) << value;
    EXPECT_EQ(Trunc(-2.7), -2);
    for (double bad : {1e19, -1e19, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(Round(bad), EInvalidOp) << bad;
        EXPECT_THROW(Trunc(bad), EInvalidOp) << bad;
    }
}

// Day 0 is 1899-12-30, so 1900-01-01 is day 2 and 1970-01-01 is day 25569. Years run from 1 to
// 9999. A day that does not exist, such as 29 February 2009, is refused: TryEncodeDate returns
// false and EncodeDate raises EConvertError.
TEST(SysUtils, EncodeAndDecodeDates) {
    struct Case {
        int y, m, d;
        double value;
    };
    const std::vector<Case> cases = {
        {1899, 12, 30, 0},   {1900, 1, 1, 2},    {1970, 1, 1, 25569}, {2000, 2, 29, 36585},
        {2009, 7, 5, 39999}, {1899, 12, 29, -1}, {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << '-' << c.m << '-' << c.d;
        int y, m, d;
        DecodeDate(c.value, y, m, d);
        // Packing into yyyymmdd makes one comparison cover all three fields, with one message
        // naming the serial.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.value;
    }
    const int bad[][3] = {{2009, 2, 29}, {0, 1, 1},    {10000, 1, 1}, {2009, 13, 1},
                          {2009, 0, 1},  {2009, 1, 0}, {2009, 1, 32}};
    for (const auto& b : bad) {
        TDateTime r;
        EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], r));
        EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError);
    }
    // Valid ranges are hour 0..23, minute and second 0..59, and milliseconds 0..999. Negative
    // fields are refused.
    TDateTime r;
    EXPECT_TRUE(TryEncodeTime(23, 59, 59, 999, r));
    for (const auto& t : {std::array{24, 0, 0, 0}, std::array{0, 60, 0, 0}, std::array{0, 0, 60, 0},
                          std::array{0, 0, 0, 1000}, std::array{-1, 0, 0, 0}})
        EXPECT_FALSE(TryEncodeTime(t[0], t[1], t[2], t[3], r));
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

// The integer part picks the day and the absolute fraction the time, so -0.5 is day 0 at 12:00 and
// -2.75 is 1899-12-28 at 18:00. The time is rounded to the millisecond and can carry into the
// date: 0.0000000001 days is about 0.009 ms, so 39999.9999999999 becomes midnight of the next day.
// Values out of range, NaN and huge values give all zeros.
TEST(SysUtils, DecodeNegativeAndEdgeValues) {
    struct Case {
        double value;
        int y, m, d, h, n, s, z;
    };
    const std::vector<Case> cases = {
        {39999.5, 2009, 7, 5, 12, 0, 0, 0},
        {-1.25, 1899, 12, 29, 6, 0, 0, 0},  // the fraction of a negative value is its time
        {-0.5, 1899, 12, 30, 12, 0, 0, 0},
        {-2.75, 1899, 12, 28, 18, 0, 0, 0},
        {39999.9999999999, 2009, 7, 6, 0, 0, 0, 0},  // rounds into the next day
        {-693593.0, 1, 1, 1, 0, 0, 0, 0},
        {-693594.0, 0, 0, 0, 0, 0, 0, 0},  // before year 1
        {2958466.0, 0, 0, 0, 0, 0, 0, 0},  // after year 9999
        {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0, 0, 0, 0},
        {1e300, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int y, m, d, h, n, s, z;
        DecodeDate(c.value, y, m, d);
        DecodeTime(c.value, h, n, s, z);
        EXPECT_EQ(std::vector<int>({y, m, d, h, n, s, z}),
                  std::vector<int>({c.y, c.m, c.d, c.h, c.n, c.s, c.z}))
            << c.value;
    }
    // DayOfWeek counts 1 for Sunday up to 7 for Saturday. -1.5 falls on day -1, 1899-12-29, a
    // Friday, which is 6.
    EXPECT_EQ(DayOfWeek(39999), 1);  // Sunday
    EXPECT_EQ(DayOfWeek(0), 7);      // Saturday
    EXPECT_EQ(DayOfWeek(-1.5), 6);
}

// Accepted text is a date as year-month-day with '-', a time as hh:mm with optional seconds and
// milliseconds, or both. AM/PM in any case is allowed, and surrounding spaces are trimmed. A time
// alone gives only the fraction, so "12:00 AM" is 0. A date before the epoch combines with its
// time by the sign rule: "1899-12-29 06:00" is -1.25, not -0.75.
TEST(SysUtils, TryStrToDateTime) {
    const TDateTime day = EncodeDate(2009, 7, 5);
    const std::vector<std::pair<const char*, TDateTime>> good = {
        {"2009-07-05", day},
        {"  2009-7-5  ", day},
        {"2009-07-05 14:03:09", day + EncodeTime(14, 3, 9, 0)},
        {"2009-07-05 14:03", day + EncodeTime(14, 3, 0, 0)},
        {"2009-07-05 14:03:09.045", day + EncodeTime(14, 3, 9, 45)},
        {"14:03", EncodeTime(14, 3, 0, 0)},
        {"2:03 PM", EncodeTime(14, 3, 0, 0)},
        {"12:00 AM", 0},
        {"12:30 pm", EncodeTime(12, 30, 0, 0)},
        {"1899-12-29 06:00", -1.25},
    };
    for (const auto& [text, expected] : good) {
        TDateTime v = -99;
        EXPECT_TRUE(TryStrToDateTime(text, v)) << text;
        EXPECT_DOUBLE_EQ(v, expected) << text;
    }
    for (const char* text : {"", "2009-02-30", "2009-07-05x", "2009/07/05", "13:00 PM", "24:00",
                             "14:60", "2009-07", "07-05-2009", "2009-07-05 25:00", "x"}) {
        TDateTime v;
        EXPECT_FALSE(TryStrToDateTime(text, v)) << text;
    }
    EXPECT_THROW(StrToDateTime("x"), EConvertError);
    // What DateTimeToStr writes reads back.
    for (TDateTime t : {day, day + EncodeTime(14, 3, 9, 0), -1.25, EncodeDate(1, 1, 1)}) {
        TDateTime back;
        ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(t), back)) << DateTimeToStr(t).toStdString();
        EXPECT_DOUBLE_EQ(back, t);
    }
}

// --- Clock ---

TDateTime At(int y, int m, int d, int h, int n, int s, int z) {
    return EncodeDate(y, m, d) + EncodeTime(h, n, s, z);
}

// The fake starts with a wall time and a 64-bit tick of 2^32+5, and GetTickCount keeps the low 32
// bits, giving 5. Advance moves both the wall time and the tick by milliseconds: 1500 ms carries
// 14:03:09.045 to 14:03:10.545. A negative step goes back, but the tick stops at zero: 3 minus 10
// gives 0.
TEST(Clock, FakeClockAnswersEveryQuestion) {
    auto fake = std::make_shared<TFakeClock>(At(2009, 7, 5, 14, 3, 9, 45), (uint64_t(1) << 32) + 5);
    TClockOverride scope(fake);
    EXPECT_DOUBLE_EQ(Now(), At(2009, 7, 5, 14, 3, 9, 45));
    EXPECT_EQ(Date(), EncodeDate(2009, 7, 5));
    EXPECT_NEAR(Time(), EncodeTime(14, 3, 9, 45), 1e-9);
    EXPECT_EQ(GetTickCount64(), (uint64_t(1) << 32) + 5);
    EXPECT_EQ(GetTickCount(), 5u);  // the 32-bit tick wraps
    fake->Advance(1500);
    EXPECT_EQ(DateTimeToStr(Now()), "2009-07-05 14:03:10");
    EXPECT_EQ(GetTickCount64(), (uint64_t(1) << 32) + 1505);
    fake->Advance(10 * 3600 * 1000);  // past midnight
    EXPECT_EQ(Date(), EncodeDate(2009, 7, 6));
    fake->Advance(-1000);
    EXPECT_EQ(GetTickCount64(), (uint64_t(1) << 32) + 1505 + 10 * 3600 * 1000 - 1000);
    fake->SetTickCount(3);
    fake->Advance(-10);
    EXPECT_EQ(GetTickCount64(), 0u);  // the tick never goes below zero
}

// Advance steps by calendar time, not by the signed serial: 06:00 on 1899-12-29 plus one day is
// 06:00 on 1899-12-30, which is 0.25, not -0.25. Twelve hours back from -1.25 lands on 1899-12-28
// at 18:00, which is -2.75, where Date() is -2 and Time() is 0.75. Advancing by int64 max from the
// last day stays on 9999-12-31.
TEST(Clock, FakeClockStepsAcrossTheEpoch) {
    auto fake = std::make_shared<TFakeClock>(-1.25);  // 1899-12-29 06:00
    TClockOverride scope(fake);
    fake->Advance(24 * 3600 * 1000);
    EXPECT_DOUBLE_EQ(Now(), 0.25);  // 1899-12-30 06:00
    fake->Advance(-24 * 3600 * 1000);
    EXPECT_DOUBLE_EQ(Now(), -1.25);
    fake->Advance(-12 * 3600 * 1000);
    EXPECT_DOUBLE_EQ(Now(), -2.75);  // 1899-12-28 18:00
    EXPECT_EQ(Date(), -2);
    EXPECT_DOUBLE_EQ(Time(), 0.75);
    EXPECT_THROW(fake->SetNow(std::numeric_limits<double>::quiet_NaN()), EConvertError);
    fake->SetNow(EncodeDate(9999, 12, 31));
    fake->Advance(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(DateToStr(Now()), "9999-12-31");
}

// Each TClockOverride puts its clock in place for its scope and brings back the one before it, so
// nested scopes unwind in reverse order. The machine clock is compared with Qt's local time within
// one minute.
TEST(Clock, OverridesNestAndRestore) {
    const auto real = ClockSource();
    auto a = std::make_shared<TFakeClock>(1.0);
    auto b = std::make_shared<TFakeClock>(2.0);
    {
        TClockOverride sa(a);
        {
            TClockOverride sb(b);
            EXPECT_EQ(Now(), 2.0);
        }
        EXPECT_EQ(Now(), 1.0);
    }
    EXPECT_EQ(ClockSource(), real);
    // The machine's clock: local wall time, a tick that does not go back.
    const TDateTime wall = QDateTimeToDateTime(QDateTime::currentDateTime());
    EXPECT_NEAR(Now(), wall, 60.0 / 86400);
    const uint64_t t1 = GetTickCount64();
    EXPECT_GE(GetTickCount64(), t1);
    SetClockSource(nullptr);  // nullptr installs the machine's clock
    EXPECT_NEAR(Now(), wall, 60.0 / 86400);
}

// Four readers call Now and GetTickCount64 while the main thread keeps installing and removing
// fake clocks. Each value read must come from one of the fakes (1.0 or 2.0) or from the real
// clock, whose values are far above 40000, so a torn or half-installed source shows up as a
// failure.
TEST(Clock, SwappingClocksWhileOtherThreadsRead) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    std::atomic<int> reads{0};
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                const TDateTime t = Now();
                if (!(t == 1.0 || t == 2.0 || t > 40000)) ADD_FAILURE() << t;
                GetTickCount64();
                ++reads;
            }
        });
    // Swap at least 2000 times and until the readers have run alongside (a
    // loaded machine may start them late); the deadline only catches a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < 2000 || (reads < 2000 && std::chrono::steady_clock::now() < deadline); ++i) {
        // i % 2 switches between the two fakes. Each pass installs one and restores the previous
        // clock when the scope ends.
        TClockOverride scope(std::make_shared<TFakeClock>(1.0 + i % 2));
    }
    stop = true;
    for (auto& t : readers) t.join();
    // Shows that the readers actually ran during the swaps.
    EXPECT_GT(reads.load(), 0);
}

// Conversions go through local time. A UTC QDateTime for the same moment therefore gives the same
// serial as its local form. NaN and days before year 1 give an invalid QDateTime. An invalid
// QDateTime or the year 10000 gives 0.
TEST(Clock, QtConversions) {
    const TDateTime t = At(2009, 7, 5, 14, 3, 9, 45);
    const QDateTime q(QDate(2009, 7, 5), QTime(14, 3, 9, 45));
    EXPECT_EQ(DateTimeToQDateTime(t), q);
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(q), t);
    EXPECT_EQ(DateTimeToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(q.toUTC()), t);  // always local time
    EXPECT_FALSE(DateTimeToQDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_FALSE(DateTimeToQDateTime(-700000).isValid());
    EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0);
    EXPECT_EQ(QDateTimeToDateTime(QDateTime(QDate(10000, 1, 1), QTime(0, 0))), 0);
}

TEST(Clock, FileDateToDateTime) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("queue.dat");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // Flushed before setFileTime, so that buffered data written at close cannot change the
    // modification time afterwards.
    f.flush();
    const QDateTime when(QDate(2009, 7, 5), QTime(14, 3, 9, 45));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_DOUBLE_EQ(FileDateToDateTime(QFileInfo(name)), At(2009, 7, 5, 14, 3, 9, 45));
    EXPECT_THROW(FileDateToDateTime(QFileInfo(dir.filePath("missing.dat"))), EConvertError);
    TDateTime time = -1;
    EXPECT_FALSE(FileModDate(dir.filePath("missing.dat"), time));
    EXPECT_EQ(time, -1);
}

// The scan's one-call file time equals FileDateToDateTime in zones with
// summer time and odd offsets, on both sides of their changes.
TEST(Clock, FileModDateIsFileDateToDateTime) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("a.mp3");
    ASSERT_TRUE(testsupport::WriteFileBytes(name, "x"));
    // The caller's TZ is saved so that it can be put back, or unset if it was absent, after the
    // loop.
    const QByteArray oldTz = qgetenv("TZ");
    for (const char* zone : {"UTC", "Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe"}) {
        qputenv("TZ", zone);
        tzset();
        QThread::msleep(1100);  // the zone is read again after a second
        for (const qint64 utcMs : {qint64(1700000000123), qint64(1688000000999), qint64(0),
                                   qint64(-86400000LL * 365 * 30 + 7), qint64(1711846800000)}) {
            // Floors toward minus infinity so that the leftover milliseconds stay between 0 and
            // 999, as timespec nanoseconds must be non-negative. For -946079999993 ms, this gives
            // -946080000 seconds and 7 ms.
            const qint64 seconds = utcMs >= 0 ? utcMs / 1000 : -((-utcMs + 999) / 1000);
            const timespec times[2] = {{time_t(seconds), long(utcMs - seconds * 1000) * 1000000},
                                       {time_t(seconds), long(utcMs - seconds * 1000) * 1000000}};
            // Sets both the access and modification times to the same instant.
            ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, 0), 0);
            TDateTime time = -1;
            if (utcMs == 0) {  // no time at all
                EXPECT_FALSE(FileModDate(name, time)) << zone;
                EXPECT_THROW(FileDateToDateTime(QFileInfo(name)), EConvertError);
                continue;
            }
            ASSERT_TRUE(FileModDate(name, time)) << zone;
            EXPECT_DOUBLE_EQ(time, FileDateToDateTime(QFileInfo(name))) << zone << " " << utcMs;
        }
    }
    // Restores the caller's zone, then calls tzset so the C library reads it again.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

}  // namespace

// TSystemClock keeps its local offset for up to a second, so each zone change is followed by a
// sleep past that before reading. Asia/Kolkata (+5:30) and America/St_Johns (-3:30) have offsets
// that are not whole hours. The second Now() checks the value served from the kept offset against
// the same local time, within two seconds.
TEST(Clock, SystemClockIsLocalTime) {
    // The local offset is kept for up to a second; after that it must follow
    // the zone, also one whose offset is not whole hours.
    const QByteArray oldTz = qgetenv("TZ");
    TSystemClock clock;
    for (const char* zone : {"UTC", "Asia/Kolkata", "America/St_Johns"}) {
        qputenv("TZ", zone);
        tzset();
        QThread::msleep(1100);
        const TDateTime now = clock.Now();
        const TDateTime local = QDateTimeToDateTime(QDateTime::currentDateTime());
        EXPECT_NEAR(now, local, 2.0 / 86400) << zone;
        EXPECT_NEAR(clock.Now(), local, 2.0 / 86400) << zone;
    }
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}
