/*
 * Delphi-style runtime helpers: ASCII-only case folding and comparison, text conversion of floats,
 * scaled currency and integers, and date-time encoding, where a TDateTime is a double counting
 * days from 1899-12-30 with the time of day as the fraction. Each parser comes as a Try form that
 * returns false, and a throwing form that calls it and raises EConvertError on false. The float
 * and date-time parsers read their separators from the one shared FormatSettings object. Every
 * date and time decoder goes through SplitDateTime, so a non-finite or huge value decodes to zeros
 * instead of failing.
 */
#include "foundation/sysutils.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/exceptions.h"

// Built once, on first call, by a static initializer and then shared. Only the month and day names
// are set here; every other field keeps what TFormatSettings gives by default.
const TFormatSettings& FormatSettings() {
    static const TFormatSettings settings = [] {
        TFormatSettings s;
        s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
        s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        return s;
    }();
    return settings;
}

namespace {
// Only ASCII letters are folded; accented and other non-ASCII letters stay as they are, so such
// pairs never compare equal across case.
inline ushort FoldUpper(ushort c) { return (c >= 'a' && c <= 'z') ? ushort(c - 32) : c; }
inline ushort FoldLower(ushort c) { return (c >= 'A' && c <= 'Z') ? ushort(c + 32) : c; }
}  // namespace

// Both strings are folded to upper case character by character, and the first difference decides
// the result. When one string is a prefix of the other, the shorter one is less. Example: "abc"
// against "ABD" gives 'C' - 'D' = -1.
int CompareText(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const int ca = FoldUpper(pa[i].unicode());
        const int cb = FoldUpper(pb[i].unicode());
        if (ca != cb) return ca - cb;
    }
    return int(a.size() - b.size());
}

bool SameText(const QString& a, const QString& b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

// Case-sensitive and not locale-aware: it compares raw UTF-16 code units, and on a common prefix
// the length difference decides.
int CompareStr(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(a[i].unicode()) - int(b[i].unicode());
        if (d != 0) return d;
    }
    return int(a.size() - b.size());
}

QString UpperCase(const QString& s) {
    QString r = s;
    for (QChar& c : r) c = QChar(FoldUpper(c.unicode()));
    return r;
}

QString LowerCase(const QString& s) {
    QString r = s;
    for (QChar& c : r) c = QChar(FoldLower(c.unicode()));
    return r;
}

// nearbyint uses the current rounding mode, which by default rounds ties to even, so 2.5 gives 2
// and 3.5 gives 4. The bounds are -2^63 and 2^63. NaN fails both comparisons and also throws.
int64_t Round(double value) {
    const double r = std::nearbyint(value);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw EInvalidOp("Invalid floating point operation");
    return int64_t(r);
}

int64_t Trunc(double value) {
    const double r = std::trunc(value);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw EInvalidOp("Invalid floating point operation");
    return int64_t(r);
}

// to_chars in scientific form with precision - 1 fraction digits rounds to precision significant
// digits. The digits and the exponent are then pulled back out, and trailing zeros are dropped.
// Example at precision 15: 1234.5 gives digits "12345" and exp10 3, so pointPos is 4 and the
// result is "1234.5".
QString FloatToStrGeneral(double value, int precision) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0) return "0";
    precision = std::clamp(precision, 1, 18);
    // Significant digits and decimal exponent, locale-independent.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                             precision - 1);
    *res.ptr = 0;
    QByteArray digits;
    int exp10 = 0;
    for (char* p = buf; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits.append(*p);
        } else if (*p == 'e') {
            exp10 = std::atoi(p + 1);
            break;
        }
    }
    while (digits.size() > 1 && digits.endsWith('0')) digits.chop(1);
    const int pointPos = exp10 + 1;  // digits before the decimal point
    QString out;
    if (value < 0) out += '-';
    // Exponent form is used when the integer part needs more digits than precision, or when the
    // magnitude is below 0.0001. So 1e15 at precision 15 gives "1E15", and 0.000012 (pointPos -4)
    // gives "1.2E-5", while 0.00012 gives "0.00012".
    if (pointPos > precision || pointPos < -3) {
        out += QChar(digits[0]);
        if (digits.size() > 1) {
            out += '.';
            out += QString::fromLatin1(digits.mid(1));
        }
        out += 'E';
        out += QString::number(exp10);
    } else if (pointPos <= 0) {
        out += "0.";
        out += QString(-pointPos, '0');
        out += QString::fromLatin1(digits);
    } else {
        // Digits that end before the point are padded with zeros: digits "12" with pointPos 4 give
        // "1200".
        if (digits.size() <= pointPos) {
            out += QString::fromLatin1(digits);
            out += QString(pointPos - digits.size(), '0');
        } else {
            out += QString::fromLatin1(digits.left(pointPos));
            out += '.';
            out += QString::fromLatin1(digits.mid(pointPos));
        }
    }
    return out;
}

QString FloatToStr(double value) { return FloatToStrGeneral(value, 15); }
QString SingleToStr(float value) { return FloatToStrGeneral(double(value), 7); }

// Scaled holds the value times 10000. The magnitude is taken as unsigned so that INT64_MIN negates
// without overflow. Trailing fraction zeros are removed: -12345 gives "-1.2345", 15000 gives
// "1.5", and 20000 gives "2".
QString CurrToStr(int64_t scaled) {
    const bool neg = scaled < 0;
    const uint64_t mag = neg ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    QString out = neg ? "-" : "";
    out += QString::number(mag / 10000);
    QString frac = QString::number(mag % 10000).rightJustified(4, '0');
    while (frac.endsWith('0')) frac.chop(1);
    if (!frac.isEmpty()) out += '.' + frac;
    return out;
}

// Accepts an optional sign, ASCII digits, one FormatSettings decimal separator and an optional
// exponent; surrounding white space is trimmed. It builds an ASCII copy with '.' because
// from_chars reads only '.' and no '+'. At least one mantissa digit is required, so ".5" passes
// and "." fails. Texts longer than 400 characters are rejected.
bool TryStrToFloat(const QString& text, double& value) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 400) return false;
    QByteArray a;
    a.reserve(t.size());
    qsizetype i = 0;
    if (t[i] == '+' || t[i] == '-') {
        if (t[i] == '-') a.append('-');
        ++i;
    }
    bool mantDigits = false;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) { a.append(char(t[i].unicode())); ++i; mantDigits = true; }
    if (i < t.size() && t[i] == FormatSettings().DecimalSeparator) {
        a.append('.');
        ++i;
        while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9') { a.append(char(t[i].unicode())); ++i; mantDigits = true; }
    }
    if (!mantDigits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        a.append('e');
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) { a.append(char(t[i].unicode())); ++i; }
        bool expDigits = false;
        while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9') { a.append(char(t[i].unicode())); ++i; expDigits = true; }
        if (!expDigits) return false;
    }
    // Any character left over after the number rejects the whole text.
    if (i != t.size()) return false;
    double v = 0;
    auto res = std::from_chars(a.constData(), a.constData() + a.size(), v);
    if (res.ec != std::errc() || res.ptr != a.constData() + a.size()) {
        // Underflow reads as 0 like Delphi; overflow is an error.
        if (res.ec == std::errc::result_out_of_range && std::fabs(v) < 1) { value = 0; return true; }
        return false;
    }
    value = v;
    return true;
}

double StrToFloat(const QString& text) {
    double v;
    if (!TryStrToFloat(text, v)) throw EConvertError(QString("'%1' is not a valid floating point value").arg(text));
    return v;
}

// Only leading spaces are skipped; trailing ones fail. "$" or "0x" selects hex. The limit is 2^63
// for negative numbers, so "-9223372036854775808" parses. Each digit is checked against the limit
// before the multiply so that mag never overflows.
bool TryStrToInt64(const QString& text, int64_t& value) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool neg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) { neg = text[i] == '-'; ++i; }
    int base = 10;
    if (i < n && text[i] == '$') { base = 16; ++i; }
    else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) { base = 16; i += 2; }
    if (i >= n) return false;
    uint64_t mag = 0;
    const uint64_t limit = neg ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    for (; i < n; ++i) {
        const ushort c = text[i].unicode();
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        if (mag > (limit - uint64_t(d)) / uint64_t(base)) {
            // Hex literals may fill all 64 bits (Delphi reads $FFFFFFFFFFFFFFFF as -1).
            if (base == 16 && !neg && mag <= (UINT64_MAX - uint64_t(d)) / 16) {
                mag = mag * 16 + uint64_t(d);
                continue;
            }
            return false;
        }
        mag = mag * uint64_t(base) + uint64_t(d);
    }
    // The negation is done in unsigned arithmetic, so a magnitude of 2^63 gives INT64_MIN without
    // signed overflow.
    value = neg ? int64_t(uint64_t(0) - mag) : int64_t(mag);
    return true;
}

// A text counts as hex when it contains '$', 'x' or 'X' anywhere. A hex value up to 0xFFFFFFFF
// wraps into int32, so "$FFFFFFFF" gives -1. A decimal value must fit in int32.
bool TryStrToInt(const QString& text, int32_t& value) {
    int64_t v;
    if (!TryStrToInt64(text, v)) return false;
    const bool hex = text.contains('$') || text.contains('x') || text.contains('X');
    if (hex && v >= 0 && v <= int64_t(UINT32_MAX)) { value = int32_t(uint32_t(v)); return true; }
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = int32_t(v);
    return true;
}

int32_t StrToInt(const QString& text) {
    int32_t v;
    if (!TryStrToInt(text, v)) throw EConvertError(QString("'%1' is not a valid integer value").arg(text));
    return v;
}

int64_t StrToInt64(const QString& text) {
    int64_t v;
    if (!TryStrToInt64(text, v)) throw EConvertError(QString("'%1' is not a valid integer value").arg(text));
    return v;
}

// Def is returned on any failure, the empty text included.
int32_t StrToIntDef(const QString& text, int32_t def) {
    int32_t v;
    return TryStrToInt(text, v) ? v : def;
}

namespace {
// TDateTime day 0; for example, 1899-12-31 is 1.0.
const QDate kEpoch(1899, 12, 30);
constexpr int64_t kMsPerDay = 86400000;
}  // namespace

// Years are limited to 1..9999. QDate rejects impossible days, including February 29 in non-leap
// years.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999) return false;
    const QDate d(year, month, day);
    if (!d.isValid()) return false;
    result = double(kEpoch.daysTo(d));
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
    return r;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    // This gives the fraction of a day: 12:00:00.000 becomes 43200000 / 86400000 = 0.5. The
    // largest product, 86399999, fits in int.
    result = double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / double(kMsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
    return r;
}

namespace {
// Splits a TDateTime into whole days and milliseconds of the day.
bool SplitDateTime(TDateTime value, int64_t& days, int64_t& ms) {
    // The day part is truncated toward zero, and the time is read from the absolute fraction. So
    // -1.25 splits into day -1 at 06:00. A fraction that rounds up to a full day, such as
    // 0.9999999999, carries into the next day at 00:00.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return false;
    days = int64_t(std::trunc(value));
    ms = int64_t(std::llround(std::fabs(value - std::trunc(value)) * double(kMsPerDay)));
    if (ms >= kMsPerDay) {  // rounding carried into the next day
        ms -= kMsPerDay;
        days += value < 0 ? -1 : 1;
    }
    return true;
}
}  // namespace

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    int64_t days, ms;
    if (!SplitDateTime(value, days, ms)) { year = month = day = 0; return; }
    const QDate d = kEpoch.addDays(days);
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
    int64_t days, ms;
    if (!SplitDateTime(value, days, ms)) { hour = min = sec = msec = 0; return; }
    hour = int(ms / 3600000);
    min = int(ms / 60000 % 60);
    sec = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

// Days % 7 can be negative in C++, hence the + 7. Day 0 maps to 7 and day 1 maps to 1, so Sunday
// is 1 and Saturday is 7. A value that cannot be split returns 1.
int DayOfWeek(TDateTime value) {
    int64_t days, ms;
    if (!SplitDateTime(value, days, ms)) return 1;
    // 1899-12-30 was a Saturday.
    return int(((days % 7) + 7 + 6) % 7) + 1;
}

// The format is always year-month-day with "-" and a four-digit zero-padded year, whatever the
// FormatSettings say. A value that cannot be split gives "0000-00-00".
QString DateToStr(TDateTime value) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    return QString("%1-%2-%3").arg(y, 4, 10, QChar('0')).arg(m, 2, 10, QChar('0')).arg(d, 2, 10, QChar('0'));
}

QString TimeToStr(TDateTime value) {
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    return QString("%1:%2:%3").arg(h, 2, 10, QChar('0')).arg(n, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
}

// The time part is left out only when it is exactly midnight.
QString DateTimeToStr(TDateTime value) {
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    if (h == 0 && n == 0 && s == 0 && z == 0) return DateToStr(value);
    return DateToStr(value) + ' ' + TimeToStr(value);
}

namespace {
// Reads at most maxDigits ASCII digits and leaves i just after them. For example, "12345" with
// maxDigits 4 yields 1234 and leaves i on '5'. Returns false when no digit was read.
bool ReadNumber(const QString& t, qsizetype& i, int maxDigits, int& out) {
    int n = 0, v = 0;
    while (i < t.size() && n < maxDigits && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
        v = v * 10 + (t[i].unicode() - '0');
        ++i;
        ++n;
    }
    out = v;
    return n > 0;
}

// Accepts h:mm, h:mm:ss or h:mm:ss.zzz, then optional spaces and AM/PM, and advances i past what
// it used. With AM/PM the hour must be 1..12: 12 AM gives 0, 12 PM gives 12, and 1 PM gives 13.
// Any other trailing text is left for the caller to reject.
bool ParseTime(const QString& t, qsizetype& i, TDateTime& out) {
    int h = 0, m = 0, s = 0, z = 0;
    if (!ReadNumber(t, i, 2, h)) return false;
    if (i >= t.size() || t[i] != ':') return false;
    ++i;
    if (!ReadNumber(t, i, 2, m)) return false;
    if (i < t.size() && t[i] == ':') {
        ++i;
        if (!ReadNumber(t, i, 2, s)) return false;
        if (i < t.size() && t[i] == '.') {
            ++i;
            if (!ReadNumber(t, i, 3, z)) return false;
        }
    }
    while (i < t.size() && t[i] == ' ') ++i;
    const QString rest = t.mid(i);
    if (SameText(rest.left(2), "AM") || SameText(rest.left(2), "PM")) {
        if (h < 1 || h > 12) return false;
        const bool pm = SameText(rest.left(2), "PM");
        if (h == 12) h = 0;
        if (pm) h += 12;
        i += 2;
    }
    return TryEncodeTime(h, m, s, z, out);
}
}  // namespace

bool TryStrToDateTime(const QString& text, TDateTime& value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    qsizetype i = 0;
    TDateTime date = 0, time = 0;
    // Time only?
    {
        qsizetype j = 0;
        TDateTime tm;
        // A time-only text must be consumed to the end. Otherwise parsing restarts from 0 as a
        // date, since a date's first number is not followed by ':'.
        if (ParseTime(t, j, tm) && j == t.size()) { value = tm; return true; }
    }
    int y, m, d;
    if (!ReadNumber(t, i, 4, y)) return false;
    if (i >= t.size() || t[i] != FormatSettings().DateSeparator) return false;
    ++i;
    if (!ReadNumber(t, i, 2, m)) return false;
    if (i >= t.size() || t[i] != FormatSettings().DateSeparator) return false;
    ++i;
    if (!ReadNumber(t, i, 2, d)) return false;
    if (!TryEncodeDate(y, m, d, date)) return false;
    if (i < t.size()) {
        if (t[i] != ' ') return false;
        while (i < t.size() && t[i] == ' ') ++i;
        if (!ParseTime(t, i, time)) return false;
        if (i != t.size()) return false;
    }
    // For a date before the epoch, the time is subtracted so that the fraction's magnitude is the
    // time, as SplitDateTime reads it: day -1 at 06:00 gives -1.25.
    value = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime StrToDateTime(const QString& text) {
    TDateTime v;
    if (!TryStrToDateTime(text, v)) throw EConvertError(QString("'%1' is not a valid date and time").arg(text));
    return v;
}
