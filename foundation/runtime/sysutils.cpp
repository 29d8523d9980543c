/*
 * Implements Delphi-style runtime helpers on Qt strings: ASCII-only case folding and comparison,
 * range-checked rounding, number-to-text and text-to-number conversion, and TDateTime encoding,
 * decoding and parsing. Number output follows one pipeline. A double or a currency amount becomes
 * a FloatRec of decimal digits, RoundDecimal trims it to the wanted precision and decimals, and a
 * per-format writer lays out the text. The formatting routines read separators and currency
 * placement from the single FormatSettings() object, which is built once on first use. Most
 * parsers come in pairs: a Try form that returns false, and a plain form that throws
 * EConvertError.
 */
#include "foundation/runtime/sysutils.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/runtime/delphi_format.h"
#include "foundation/runtime/exceptions.h"

// Built once on the first call. As a function-local static it is initialised exactly once, even
// with concurrent callers. Only the month and day name lists are filled here; every other field
// keeps its struct default. Callers get a const reference, so the settings cannot change at run
// time.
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
// Folds only ASCII letters by adding or subtracting 32. Every other code unit, including accented
// letters, passes unchanged, so results never depend on locale.
inline ushort FoldUpper(ushort c) { return (c >= 'a' && c <= 'z') ? ushort(c - 32) : c; }
inline ushort FoldLower(ushort c) { return (c >= 'A' && c <= 'Z') ? ushort(c + 32) : c; }
}  // namespace

// Compares code unit by code unit after upper-folding both sides, and the first difference gives
// the result. When one string is a prefix of the other, the length difference decides, so "ab"
// against "ABC" gives -1.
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

// The size test runs first, so strings of different length are rejected without scanning.
bool SameText(const QString& a, const QString& b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

// Works like CompareText but without folding, so 'a' (97) against 'B' (66) gives 31.
int CompareStr(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(a[i].unicode()) - int(b[i].unicode());
        if (d != 0) return d;
    }
    return int(a.size() - b.size());
}

// Copies the string and folds each code unit in place; non-ASCII letters stay as they are.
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

// std::nearbyint follows the current rounding mode, which by default is half to even: 2.5 gives 2
// and 3.5 gives 4. The result must lie in [-2^63, 2^63). The upper bound is exclusive because 2^63
// does not fit in int64_t, and the negated comparison also sends NaN to EInvalidOp.
int64_t Round(double value) {
    const double r = std::nearbyint(value);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw EInvalidOp("Invalid floating point operation");
    return int64_t(r);
}

// Truncates toward zero, so -2.7 gives -2, with the same range and NaN check as Round.
int64_t Trunc(double value) {
    const double r = std::trunc(value);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw EInvalidOp("Invalid floating point operation");
    return int64_t(r);
}

namespace {
// A number as decimal digits (Delphi's TFloatRec): the value is
// 0.Digits x 10^Exponent; Digits has no trailing zeros and is empty for zero.
struct FloatRec {
    // Kind lets NaN and infinities travel through the pipeline; for those values Digits and
    // Exponent are unused.
    enum Kind { Finite, NaN, PosInf, NegInf } kind = Finite;
    bool Negative = false;
    int Exponent = 0;
    std::string Digits;
};

// kMaxFloatDigits caps significant digits for doubles, and kMaxCurrDigits allows the 19 digits an
// int64_t currency magnitude can have. kNoDecimalLimit is a decimals count so large that only the
// precision limits rounding.
constexpr int kMaxFloatDigits = 18;
constexpr int kMaxCurrDigits = 19;
constexpr int kNoDecimalLimit = 100000;

// Keeps zero in one canonical form: empty Digits, Exponent 0 and not negative. A value that rounds
// to zero therefore also loses its minus sign.
void StripTrailingZeros(FloatRec& r) {
    while (!r.Digits.empty() && r.Digits.back() == '0') r.Digits.pop_back();
    if (r.Digits.empty()) {
        r.Exponent = 0;
        r.Negative = false;
    }
}

// The first 18 significant digits of a double, correctly rounded.
FloatRec DecimalOf(double value) {
    FloatRec r;
    if (std::isnan(value)) { r.kind = FloatRec::NaN; return r; }
    if (std::isinf(value)) { r.kind = value > 0 ? FloatRec::PosInf : FloatRec::NegInf; return r; }
    if (value == 0) return r;
    r.Negative = value < 0;
    char buf[64];
    // Scientific form with 17 digits after the point yields 18 significant digits, already
    // correctly rounded; for example, 1234.5 gives "1.23450000000000000e+03".
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   kMaxFloatDigits - 1);
    int exp10 = 0;
    // Collects every digit before 'e', skipping the point, then reads the exponent. A leading '+'
    // is skipped because from_chars does not accept it.
    for (const char* p = buf; p < res.ptr; ++p) {
        if (*p >= '0' && *p <= '9') {
            r.Digits.push_back(*p);
        } else if (*p == 'e') {
            std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, exp10);
            break;
        }
    }
    // d.ddd x 10^e equals 0.dddd x 10^(e+1). For 1234.5, exp10 3 becomes Exponent 4, and the
    // stripped Digits are "12345".
    r.Exponent = exp10 + 1;
    StripTrailingZeros(r);
    return r;
}

// Turns a currency amount stored as an integer times 10000 into a FloatRec. For example, 12345
// (1.2345) gives Digits "12345" and Exponent 5-4 = 1.
FloatRec DecimalOfCurrency(int64_t scaled) {
    FloatRec r;
    if (scaled == 0) return r;
    r.Negative = scaled < 0;
    // The magnitude is negated in unsigned arithmetic, so INT64_MIN does not overflow.
    const uint64_t mag = r.Negative ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    r.Digits = std::to_string(mag);
    r.Exponent = int(r.Digits.size()) - 4;
    StripTrailingZeros(r);
    return r;
}

// Keeps at most Precision significant digits and Decimals digits after the
// point, rounding half away from zero.
void RoundDecimal(FloatRec& r, int precision, int decimals) {
    if (r.kind != FloatRec::Finite || r.Digits.empty()) return;
    // keep is the number of leading digits that survive: the smaller of the significant-digit
    // limit and the digits up to decimals places after the point. For Digits "12345" with Exponent
    // 1 (1.2345) and decimals 2, keep = min(precision, 3) = 3.
    const long keep = std::min<long>(precision, long(r.Exponent) + decimals);
    if (keep >= long(r.Digits.size())) return;
    // A negative keep means every stored digit lies two or more places past the cut, so the value
    // becomes zero.
    if (keep < 0) {
        r.Digits.clear();
        StripTrailingZeros(r);
        return;
    }
    // Rounds half away from zero by looking only at the first dropped digit. The sign is handled
    // separately, so -0.125 at two decimals becomes -0.13.
    const bool up = r.Digits[size_t(keep)] >= '5';
    r.Digits.resize(size_t(keep));
    if (up) {
        while (!r.Digits.empty() && r.Digits.back() == '9') r.Digits.pop_back();
        if (r.Digits.empty()) {
            r.Digits.push_back('1');
            ++r.Exponent;
        } else {
            ++r.Digits.back();
        }
    }
    StripTrailingZeros(r);
}

// Writes "E", then a sign ('-' for negatives, '+' only when plusSign is set), then the exponent
// zero-padded to minDigits clamped to 0..4. Exponent -5 with minDigits 2 gives "E-05".
QString ExponentText(int exponent, int minDigits, bool plusSign) {
    QString out = "E";
    if (exponent < 0) out += '-';
    else if (plusSign) out += '+';
    out += QString::number(std::abs(exponent)).rightJustified(std::clamp(minDigits, 0, 4), '0');
    return out;
}

// Rounds to precision significant digits, then picks a layout from Exponent. Scientific is used
// when the integer part needs more than precision digits or the value is below 0.0001 (Exponent <
// -3). Digits "15" with Exponent -4 gives "1.5E-5", with Exponent -2 it gives "0.0015", and "12"
// with Exponent 4 pads to "1200". r is taken by value, so the caller's record is untouched.
QString GeneralText(FloatRec r, int precision, int digits) {
    precision = std::clamp(precision, 1, kMaxFloatDigits);
    RoundDecimal(r, precision, kNoDecimalLimit);
    if (r.Digits.empty()) return "0";
    const QString all = QString::fromLatin1(r.Digits.data(), qsizetype(r.Digits.size()));
    QString out = r.Negative ? "-" : "";
    if (r.Exponent > precision || r.Exponent < -3) {
        out += all[0];
        if (all.size() > 1) {
            out += FormatSettings().DecimalSeparator;
            out += all.mid(1);
        }
        out += ExponentText(r.Exponent - 1, digits, false);
    } else if (r.Exponent <= 0) {
        out += '0';
        out += FormatSettings().DecimalSeparator;
        out += QString(-r.Exponent, '0');
        out += all;
    } else if (all.size() <= r.Exponent) {
        out += all;
        out += QString(r.Exponent - all.size(), '0');
    } else {
        out += all.left(r.Exponent);
        out += FormatSettings().DecimalSeparator;
        out += all.mid(r.Exponent);
    }
    return out;
}

// Writes one digit, then the point, then exactly precision-1 more digits padded with zeros, then a
// signed exponent. For example, 1234.5 at precision 4 rounds to "1235" with Exponent 4 and gives
// "1.235E+03" when digits is 2. Zero gets exponent 0.
QString ExponentFormText(FloatRec r, int precision, int digits) {
    precision = std::clamp(precision, 1, kMaxFloatDigits);
    RoundDecimal(r, precision, kNoDecimalLimit);
    QString out = r.Negative ? "-" : "";
    out += r.Digits.empty() ? QChar('0') : QChar(r.Digits[0]);
    if (precision > 1) {
        out += FormatSettings().DecimalSeparator;
        for (int i = 1; i < precision; ++i) out += i < int(r.Digits.size()) ? QChar(r.Digits[size_t(i)]) : QChar('0');
    }
    out += ExponentText(r.Digits.empty() ? 0 : r.Exponent - 1, digits, true);
    return out;
}

// The currency string placed around an amount (CurrencyFormat and
// NegCurrFormat as Delphi numbers them).
QString PlaceCurrency(const QString& amount, bool negative) {
    // CurrencyFormat picks one of four positive layouts and NegCurrFormat one of sixteen negative
    // ones. Any value not listed, including 0, falls to the default case, so the default settings
    // give "$1.00" and "($1.00)".
    const TFormatSettings& fs = FormatSettings();
    const QString& c = fs.CurrencyString;
    if (!negative) {
        switch (fs.CurrencyFormat) {
            case 1: return amount + c;
            case 2: return c + ' ' + amount;
            case 3: return amount + ' ' + c;
            default: return c + amount;
        }
    }
    switch (fs.NegCurrFormat) {
        case 1: return '-' + c + amount;
        case 2: return c + '-' + amount;
        case 3: return c + amount + '-';
        case 4: return '(' + amount + c + ')';
        case 5: return '-' + amount + c;
        case 6: return amount + '-' + c;
        case 7: return amount + c + '-';
        case 8: return '-' + amount + ' ' + c;
        case 9: return '-' + c + ' ' + amount;
        case 10: return amount + ' ' + c + '-';
        case 11: return c + ' ' + amount + '-';
        case 12: return c + ' ' + '-' + amount;
        case 13: return amount + '-' + ' ' + c;
        case 14: return '(' + c + ' ' + amount + ')';
        case 15: return '(' + amount + ' ' + c + ')';
        default: return '(' + c + amount + ')';
    }
}

// digits is clamped to 0..18 before rounding, while precision is used as given. If the rounded
// value still has more integer digits than precision allows, fixed notation is impossible, and the
// unrounded record goes to GeneralText instead.
QString FixedText(FloatRec r, TFloatFormat format, int precision, int digits) {
    digits = std::clamp(digits, 0, kMaxFloatDigits);
    const FloatRec original = r;
    RoundDecimal(r, precision, digits);
    if (r.Exponent > precision) return GeneralText(original, precision, digits);
    const TFormatSettings& fs = FormatSettings();
    QString amount;
    if (r.Exponent <= 0) {
        amount = "0";
    } else {
        for (int i = 0; i < r.Exponent; ++i) {
            // A thousands separator goes before each digit that leaves a multiple of three integer
            // digits. For example, 1234567.891 in ffNumber with 2 decimals gives "1,234,567.89".
            if (format != ffFixed && i > 0 && (r.Exponent - i) % 3 == 0) amount += fs.ThousandSeparator;
            // Integer places beyond the stored digits print as zeros, because trailing zeros were
            // stripped (1200 is stored as Digits "12").
            amount += i < int(r.Digits.size()) ? QChar(r.Digits[size_t(i)]) : QChar('0');
        }
    }
    if (digits > 0) {
        amount += fs.DecimalSeparator;
        for (int i = 0; i < digits; ++i) {
            // pos counts from the first stored digit. A negative pos (the leading zeros of values
            // below 0.1) or a pos past the end prints '0'.
            const int pos = r.Exponent + i;
            amount += pos >= 0 && pos < int(r.Digits.size()) ? QChar(r.Digits[size_t(pos)]) : QChar('0');
        }
    }
    if (format == ffCurrency) return PlaceCurrency(amount, r.Negative);
    // r.Negative is false once the value has rounded to zero, so -0.001 with 2 decimals prints
    // "0.00".
    return r.Negative ? '-' + amount : amount;
}

// NaN and infinities print the same way in every format; the final return covers values outside
// the enum.
QString FloatRecToText(const FloatRec& r, TFloatFormat format, int precision, int digits) {
    switch (r.kind) {
        case FloatRec::NaN: return "NAN";
        case FloatRec::PosInf: return "INF";
        case FloatRec::NegInf: return "-INF";
        case FloatRec::Finite: break;
    }
    switch (format) {
        case ffGeneral: return GeneralText(r, precision, digits);
        case ffExponent: return ExponentFormText(r, precision, digits);
        case ffFixed:
        case ffNumber:
        case ffCurrency: return FixedText(r, format, precision, digits);
    }
    return GeneralText(r, precision, digits);
}
}  // namespace

// Precision is clamped to 1..18 here, because DecimalOf holds only 18 significant digits and a
// larger precision could add nothing.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatRecToText(DecimalOf(value), format, std::clamp(precision, 1, kMaxFloatDigits), digits);
}

QString CurrToStrF(int64_t scaledBy10000, TFloatFormat format, int digits) {
    // General and exponent forms are limited to 18 digits like doubles. Fixed forms allow 19, so
    // the largest amount, 922337203685477.5807, keeps all its digits at four decimals.
    const int precision = format == ffGeneral || format == ffExponent ? kMaxFloatDigits : kMaxCurrDigits;
    return FloatRecToText(DecimalOfCurrency(scaledBy10000), format, precision, digits);
}

QString FloatToStrGeneral(double value, int precision) { return FloatToStrF(value, ffGeneral, precision, 0); }

// FloatToStr uses 15 significant digits and SingleToStr uses 7, so 0.1f shows "0.1" rather than
// the longer expansion of its double value.
QString FloatToStr(double value) { return FloatToStrGeneral(value, 15); }
QString SingleToStr(float value) { return FloatToStrGeneral(double(value), 7); }

// Produces exact output straight from the integer: the whole units, then up to four decimals with
// trailing zeros dropped, always separated by '.'. For example, -12500 gives "-1.25" and 30000
// gives "3".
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

namespace {
// The decimal exponent of the leading digit of a number text ("-0.012e5" ->
// 3), to tell a number too small for a double from one too large.
long LeadingExponent(const QByteArray& a) {
    // lead is the exponent of the first nonzero digit before any explicit exponent. Digits before
    // the point make it intDigits-1; otherwise it is minus the digit's position after the point.
    long lead = 0;
    bool found = false, fraction = false;
    long intDigits = 0, fracPos = 0;
    qsizetype i = 0;
    for (; i < a.size() && a[i] != 'e'; ++i) {
        const char c = a[i];
        if (c == '.') { fraction = true; continue; }
        if (c < '0' || c > '9') continue;
        if (fraction) ++fracPos;
        if (!found && c != '0') {
            found = true;
            lead = fraction ? -fracPos : 0;
        }
        if (found && !fraction) ++intDigits;
    }
    if (found && intDigits > 0) lead = intDigits - 1;
    long exp = 0;
    bool negExp = false;
    // Starts after the 'e', or past the end when there is none. The exponent stops growing at a
    // million, so long exponent strings cannot overflow.
    for (++i; i < a.size(); ++i) {
        if (a[i] == '-') negExp = true;
        else if (a[i] >= '0' && a[i] <= '9' && exp < 1000000) exp = exp * 10 + (a[i] - '0');
    }
    return lead + (negExp ? -exp : exp);
}
}  // namespace

// Builds an ASCII copy for std::from_chars from a '-' sign ('+' is dropped), the digits, the
// process decimal separator rewritten as '.', and an optional exponent. After trimming, the text
// must be consumed completely and hold at least one mantissa digit. So "1.", ".5" and "1e5" pass,
// while ".", "1e" and "1 2" do not.
bool TryStrToFloat(const QString& text, double& value) {
    const QString t = text.trimmed();
    // Text over 400 characters is rejected outright, which also bounds the buffer.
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
    if (i != t.size()) return false;
    double v = 0;
    auto res = std::from_chars(a.constData(), a.constData() + a.size(), v);
    if (res.ec != std::errc() || res.ptr != a.constData() + a.size()) {
        // Underflow reads as 0 like Delphi; overflow is an error.
        if (res.ec == std::errc::result_out_of_range && LeadingExponent(a) < 0) { value = 0; return true; }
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
    // limit is 2^63 for negatives, so "-9223372036854775808" fits; otherwise it is 2^63-1.
    const uint64_t limit = neg ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    for (; i < n; ++i) {
        const ushort c = text[i].unicode();
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        // Rejects the digit when mag*base+d would pass limit. The test uses division, so nothing
        // overflows.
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
    // Negation and the final cast are done on uint64_t. So 2^63 becomes INT64_MIN, and a full
    // 64-bit hex value wraps to a negative number.
    value = neg ? int64_t(uint64_t(0) - mag) : int64_t(mag);
    return true;
}

bool TryStrToInt(const QString& text, int32_t& value) {
    int64_t v;
    if (!TryStrToInt64(text, v)) return false;
    // TryStrToInt64 already accepted the text, so '$', 'x' or 'X' can only come from a hex prefix.
    // Hex values up to 0xFFFFFFFF keep their bit pattern: "$FFFFFFFF" gives -1, while decimal
    // "4294967295" is out of range.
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

int32_t StrToIntDef(const QString& text, int32_t def) {
    int32_t v;
    return TryStrToInt(text, v) ? v : def;
}

namespace {
// TDateTime 0 is this date; kMinDays and kMaxDays are the day offsets of the first and last
// supported dates.
const QDate kEpoch(1899, 12, 30);
constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kMinDays = -693593;  // 0001-01-01
constexpr int64_t kMaxDays = 2958465;  // 9999-12-31
}  // namespace

// QDate rejects impossible days such as February 30. The result is the whole-day offset from the
// epoch: 1900-01-01 gives 2, and dates before the epoch are negative.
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
    // Divides milliseconds since midnight by milliseconds per day, so 12:00 gives 0.5. The largest
    // count, 86399999, fits in int.
    result = double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / double(kMsPerDay);
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
    return r;
}

namespace {
// Splits a TDateTime into whole days and milliseconds of the day; false
// outside 0001-01-01 .. 9999-12-31.
bool SplitDateTime(TDateTime value, int64_t& days, int64_t& ms) {
    // Rejects NaN, infinities and magnitudes far past the supported range before any conversion to
    // int64_t; the exact day range is checked at the end.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return false;
    // days truncates toward zero, and ms comes from the fraction's absolute value, so -1.25 gives
    // day -1 at 06:00.
    days = int64_t(std::trunc(value));
    ms = int64_t(std::llround(std::fabs(value - std::trunc(value)) * double(kMsPerDay)));
    if (ms >= kMsPerDay) {  // rounding carried into the next day
        // For example, 0.9999999999 rounds to 86400000 ms and becomes day 1 at 00:00:00.000.
        ms -= kMsPerDay;
        days += value < 0 ? -1 : 1;
    }
    return days >= kMinDays && days <= kMaxDays;
}
}  // namespace

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    int64_t days, ms;
    // Out-of-range or non-finite values give all zeros rather than an exception.
    if (!SplitDateTime(value, days, ms)) { year = month = day = 0; return; }
    const QDate d = kEpoch.addDays(days);
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
    int64_t days, ms;
    if (!SplitDateTime(value, days, ms)) { hour = min = sec = msec = 0; return; }
    // Splits the milliseconds of the day: 45296789 ms gives 12:34:56.789.
    hour = int(ms / 3600000);
    min = int(ms / 60000 % 60);
    sec = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

int DayOfWeek(TDateTime value) {
    int64_t days, ms;
    // C++ % keeps the dividend's sign, so 7 is added to keep the result non-negative, and the
    // extra 6 maps day 0 to 7. Day 1 gives 1 (Sunday) and day -1 gives 6 (Friday). Out-of-range
    // values return 1.
    if (!SplitDateTime(value, days, ms)) return 1;
    // 1899-12-30 was a Saturday.
    return int(((days % 7) + 7 + 6) % 7) + 1;
}

QString DateToStr(TDateTime value) { return FormatDateTime(FormatSettings().ShortDateFormat, value); }

QString TimeToStr(TDateTime value) { return FormatDateTime(FormatSettings().LongTimeFormat, value); }

QString DateTimeToStr(TDateTime value) { return FormatDateTime(QString(), value); }

namespace {
// Reads at most maxDigits ASCII digits starting at i and advances i past them. It returns false
// when there is no digit but still sets out; with at most four digits the value cannot overflow.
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

// Accepts h:mm, h:mm:ss or h:mm:ss.zzz with one or two hour digits, then optional spaces and a
// case-insensitive AM or PM. The separators here are the literal ':' and '.', and range checks are
// left to TryEncodeTime.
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
    // Spaces are consumed even without a suffix, so callers count trailing spaces as part of the
    // time.
    const QString rest = t.mid(i);
    // 12 AM becomes hour 0, 12 PM stays hour 12, and 1 PM becomes 13. Hours 0 and 13..23 with a
    // suffix are rejected.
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

// A time alone is tried first with its own index, so a failed attempt leaves i at 0 for the date.
// A date is y-m-d with up to four year digits and the process DateSeparator. It may be followed by
// spaces and a time, and anything left over fails.
bool TryStrToDateTime(const QString& text, TDateTime& value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    qsizetype i = 0;
    TDateTime date = 0, time = 0;
    // Time only?
    {
        qsizetype j = 0;
        TDateTime tm;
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
    // For dates before the epoch the time is subtracted, because the fraction holds the time as an
    // absolute value: 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
    value = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime StrToDateTime(const QString& text) {
    TDateTime v;
    if (!TryStrToDateTime(text, v)) throw EConvertError(QString("'%1' is not a valid date and time").arg(text));
    return v;
}
