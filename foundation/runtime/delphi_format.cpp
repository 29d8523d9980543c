/*
 * Interprets Delphi-style format strings with two single-use classes. Format builds a Formatter
 * over the format and the argument span. Its Run copies literal text, turns "%%" into a percent
 * sign and hands each directive to Directive, which reads index, alignment, width and precision.
 * Convert then checks the argument's kind and renders it; a mismatch or a missing argument ends in
 * EConvertError through RaiseFormatError. FormatDateTime builds a DateTimeFormatter that decodes
 * the value once in its constructor; Append then walks the format token by token and may call
 * itself for formats taken from FormatSettings.
 */
#include "foundation/runtime/delphi_format.h"

#include <algorithm>
#include <cstdint>

#include "foundation/runtime/exceptions.h"

namespace {

// Parsed numbers are clamped to one above this, so any larger width or precision fails the check
// in Directive.
constexpr int kMaxWidth = 4096;              // widths and precisions
constexpr qsizetype kMaxResult = 16 << 20;   // characters of one Format result
constexpr qsizetype kErrorFormatChars = 31;  // as much of the format as an error shows

enum class FormatError { Invalid, Missing };

// Shows at most the first 31 UTF-16 units of the format, stepping back one unit when the cut would
// split a surrogate pair.
[[noreturn]] void RaiseFormatError(FormatError kind, const QString& fmt) {
    qsizetype n = std::min(fmt.size(), kErrorFormatChars);
    if (n > 0 && n < fmt.size() && fmt[n - 1].isHighSurrogate()) --n;
    const QString shown = fmt.left(n);
    if (kind == FormatError::Missing) throw EConvertError("No argument for format '" + shown + "'");
    throw EConvertError("Format '" + shown + "' invalid or incompatible with argument");
}

QString UnsignedDigits(uint64_t value, int base) {
    static const char kDigits[] = "0123456789ABCDEF";
    char buf[32];
    int n = 0;
    do {
        // Builds the digits least significant first, then reverses them; 32 slots hold the 20
        // decimal or 16 hex digits of any uint64_t.
        buf[n++] = kDigits[value % unsigned(base)];
        value /= unsigned(base);
    } while (value != 0);
    QString out(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) out[i] = QChar(buf[n - 1 - i]);
    return out;
}

// Digits left-padded with zeros to Precision, the sign in front.
QString IntegerText(bool negative, uint64_t magnitude, int base, int precision) {
    QString digits = UnsignedDigits(magnitude, base);
    if (precision > digits.size()) digits.prepend(QString(precision - digits.size(), '0'));
    return negative ? '-' + digits : digits;
}

class Formatter {
public:
    Formatter(const QString& fmt, std::span<const TVarRec> args) : FFmt(fmt), FArgs(args) {}

    QString Run() {
        const QChar* p = FFmt.constData();
        const qsizetype n = FFmt.size();
        // Spare room beyond the format's length, since directives usually add a few characters.
        FOut.reserve(n + 16);
        while (FPos < n) {
            qsizetype j = FPos;
            while (j < n && p[j] != '%') ++j;
            FOut.append(p + FPos, j - FPos);
            FPos = j;
            if (FPos >= n) break;
            ++FPos;
            // A doubled percent is a literal percent and uses no argument.
            if (FPos < n && p[FPos] == '%') {
                FOut += '%';
                ++FPos;
                continue;
            }
            Directive();
            // Checked only after each directive, so one directive's text may push the result past
            // the limit before it fails.
            if (FOut.size() > kMaxResult) Fail(FormatError::Invalid);
        }
        return FOut;
    }

private:
    [[noreturn]] void Fail(FormatError kind) const { RaiseFormatError(kind, FFmt); }

    const TVarRec& NextArg() {
        // A negative or too-large index from an explicit "n:" lands here as a missing argument
        // rather than an invalid format.
        if (FArgIndex < 0 || FArgIndex >= qsizetype(FArgs.size())) Fail(FormatError::Missing);
        return FArgs[size_t(FArgIndex++)];
    }

    // A number in digits or "*"; false when there is neither.
    bool ReadNumber(int& value) {
        const qsizetype n = FFmt.size();
        if (FPos < n && FFmt[FPos] == '*') {
            ++FPos;
            const TVarRec& a = NextArg();
            // A "*" needs an integer argument; that argument is used up even when the number is
            // then used as an index.
            if (a.VType() != vtInteger) Fail(FormatError::Invalid);
            value = a.VInteger();
            return true;
        }
        if (FPos >= n || !IsDigit(FFmt[FPos])) return false;
        int64_t v = 0;
        while (FPos < n && IsDigit(FFmt[FPos])) {
            // Accumulation stops once past 4096, which keeps long digit runs from overflowing;
            // "%99999d" gives 9999 and clamps to 4097, so it fails.
            if (v <= kMaxWidth) v = v * 10 + (FFmt[FPos].unicode() - '0');
            ++FPos;
        }
        value = int(std::min<int64_t>(v, kMaxWidth + 1));
        return true;
    }

    static bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

    void Directive() {
        const qsizetype n = FFmt.size();
        int first = 0;
        bool haveFirst = ReadNumber(first);
        // An "n:" prefix moves the argument cursor; later directives continue from n+1, so "%1:s
        // %s" uses arguments 1 and 2.
        if (FPos < n && FFmt[FPos] == ':') {
            if (!haveFirst) Fail(FormatError::Invalid);
            ++FPos;
            FArgIndex = first;
            haveFirst = false;
        }
        bool left = false;
        int width = 0;
        if (haveFirst) {
            // A number read before any "-" is the width, so "%5d" needs no second read.
            width = first;
        } else {
            if (FPos < n && FFmt[FPos] == '-') {
                left = true;
                ++FPos;
            }
            // A "*" width can be negative; it then never exceeds the text length and adds no
            // padding.
            ReadNumber(width);
        }
        int prec = -1;
        if (FPos < n && FFmt[FPos] == '.') {
            ++FPos;
            prec = 0;
            ReadNumber(prec);
            // "%.d" with no digits keeps precision 0.
            if (prec < 0) prec = -1;  // a negative "*" means none
        }
        if (width > kMaxWidth || prec > kMaxWidth) Fail(FormatError::Invalid);
        if (FPos >= n) Fail(FormatError::Invalid);
        // Clearing bit 0x20 folds an ASCII lower-case type letter to upper case, so "%x" and "%X"
        // are the same directive.
        const ushort type = ushort(FFmt[FPos].unicode() & ~0x20);
        ++FPos;
        if (type != 'D' && type != 'U' && type != 'X' && type != 'E' && type != 'F' &&
            type != 'G' && type != 'N' && type != 'M' && type != 'S' && type != 'P')
            Fail(FormatError::Invalid);
        const QString text = Convert(type, NextArg(), prec);
        // Padding uses spaces; "-" puts them after the text. Example: "%-4d" with 7 gives "7   ".
        if (width > text.size()) {
            const QString pad(width - text.size(), ' ');
            FOut += left ? text + pad : pad + text;
        } else {
            FOut += text;
        }
    }

    QString Convert(ushort type, const TVarRec& a, int prec) const {
        switch (type) {
            case 'D':
                if (a.VType() == vtInteger) {
                    const int64_t v = a.VInteger();
                    // An int32 value always fits in int64, so negating it cannot overflow.
                    return IntegerText(v < 0, uint64_t(v < 0 ? -v : v), 10, prec);
                }
                if (a.VType() == vtInt64) {
                    const int64_t v = a.VInt64();
                    // Subtracting in unsigned arithmetic gives the magnitude of INT64_MIN (2^63)
                    // without overflow.
                    return IntegerText(v < 0, v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v), 10,
                                       prec);
                }
                break;
            case 'U':
            case 'X': {
                const int base = type == 'U' ? 10 : 16;
                if (a.VType() == vtInteger)
                    return IntegerText(false, uint32_t(a.VInteger()), base, prec);
                if (a.VType() == vtInt64)
                    return IntegerText(false, uint64_t(a.VInt64()), base, prec);
                break;
            }
            case 'E':
            case 'F':
            case 'G':
            case 'N':
            case 'M':
                if (a.VType() == vtExtended || a.VType() == vtCurrency)
                    return FloatText(type, a, prec);
                break;
            case 'S':
                if (a.VType() == vtString || a.VType() == vtChar) return Truncated(a.VText(), prec);
                if (a.VType() == vtVariant) return Truncated(a.VVariant().ToString(), prec);
                break;
            case 'P':
                if (a.VType() == vtPointer)
                    return IntegerText(false, uint64_t(reinterpret_cast<uintptr_t>(a.VPointer())),
                                       16, int(sizeof(void*) * 2));
                break;
        }
        // Every kind mismatch breaks out of the switch and ends here.
        Fail(FormatError::Invalid);
    }

    // At most Prec UTF-16 units, never half of a surrogate pair.
    static QString Truncated(const QString& s, int prec) {
        // A negative precision means no limit.
        if (prec < 0 || prec >= s.size()) return s;
        qsizetype n = prec;
        // Example: prec 3 on a string whose third unit opens a surrogate pair returns two units.
        if (n > 0 && s[n - 1].isHighSurrogate()) --n;
        return s.left(n);
    }

    static QString FloatText(ushort type, const TVarRec& a, int prec) {
        const bool currency = a.VType() == vtCurrency;
        const double value = currency ? a.VCurrency().ToDouble() : a.VExtended();
        switch (type) {
            case 'E':
                // "e" and "g" take precision as significant digits, 15 when none is given.
                return FloatToStrF(value, ffExponent, prec < 0 ? 15 : prec, 3);
            case 'G':
                return FloatToStrF(value, ffGeneral, prec < 0 ? 15 : prec, 3);
            default:
                break;
        }
        const TFloatFormat format = type == 'F' ? ffFixed : type == 'N' ? ffNumber : ffCurrency;
        // "f" and "n" default to 2 decimals and "m" to the settings' currency decimals.
        const int digits = prec >= 0 ? prec : type == 'M' ? FormatSettings().CurrencyDecimals : 2;
        // Currency is rendered from its scaled integer rather than the double made above, which
        // only the "e" and "g" paths use.
        if (currency) return CurrToStrF(a.VCurrency().Scaled, format, digits);
        return FloatToStrF(value, format, 18, digits);
    }

    const QString& FFmt;
    std::span<const TVarRec> FArgs;
    qsizetype FPos = 0;
    qsizetype FArgIndex = 0;
    QString FOut;
};

// --- FormatDateTime ---

class DateTimeFormatter {
public:
    // Decodes once, so every directive reads the same fields.
    explicit DateTimeFormatter(TDateTime value) : FValue(value) {
        DecodeDate(value, FYear, FMonth, FDay);
        DecodeTime(value, FHour, FMin, FSec, FMSec);
        // A decoded year of 0 marks a value the decoders could not place; DayName then yields
        // nothing and MonthName fails its range check.
        FValid = FYear != 0;
    }

    QString Run(const QString& fmt) {
        // An empty format is treated as "C": short date, then long time unless the time is exactly
        // midnight.
        Append(fmt.isEmpty() ? QStringLiteral("C") : fmt);
        return FOut;
    }

private:
    void Number(int value, int minDigits) {
        FOut += QString::number(value).rightJustified(minDigits, '0');
    }

    QString MonthName(const QStringList& names) const {
        return FMonth >= 1 && FMonth <= names.size() ? names[FMonth - 1] : QString();
    }
    QString DayName(const QStringList& names) const {
        const int d = DayOfWeek(FValue);
        return FValid && d >= 1 && d <= names.size() ? names[d - 1] : QString();
    }

    static bool StartsWith(QStringView s, qsizetype at, QLatin1StringView word) {
        return s.size() - at >= word.size() &&
               s.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
    }

    // Looks ahead of an hour directive for an am/pm directive (before the
    // next "a" or "h" outside quotes).
    static bool AmPmFollows(QStringView fmt, qsizetype i) {
        bool quoted = false;
        for (; i < fmt.size(); ++i) {
            const QChar c = fmt[i];
            if ((c == 'a' || c == 'A') && !quoted)
                return StartsWith(fmt, i, QLatin1StringView("AM/PM")) ||
                       StartsWith(fmt, i, QLatin1StringView("A/P")) ||
                       StartsWith(fmt, i, QLatin1StringView("AMPM"));
            if (c == 'h' || c == 'H') return false;
            if (c == '\'' || c == '"') quoted = !quoted;
        }
        return false;
    }

    void Append(QStringView fmt) {
        // The caller's format runs at level 1 and a settings format it pulls in at level 2; a
        // directive inside that one which would expand yet another format adds nothing.
        if (FLevel >= 2) return;  // formats in the settings may not nest further
        ++FLevel;
        const TFormatSettings& fs = FormatSettings();
        ushort lastToken = ' ';
        bool use12Hour = false;
        qsizetype i = 0;
        const qsizetype n = fmt.size();
        while (i < n) {
            const QChar starter = fmt[i++];
            ushort token = starter.unicode();
            // Folds ASCII letters only; any other character keeps its code and reaches the default
            // case.
            if (token >= 'a' && token <= 'z') token -= 32;
            if (token >= 'A' && token <= 'Z') {
                // lastToken changes only on letters, so in "hh:mm" the colon leaves it at H and
                // "mm" means minutes. Any other letter in between, even one copied as is, resets
                // this.
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            auto count = [&] {
                int c = 1;
                // Counts repeats of the exact character, case included, so "Dd" is two one-letter
                // day directives.
                while (i < n && fmt[i] == starter) {
                    ++i;
                    ++c;
                }
                return c;
            };
            switch (token) {
                case 'Y':
                    // "y" and "yy" both give two digits; three or more give four.
                    if (count() <= 2)
                        Number(FYear % 100, 2);
                    else
                        Number(FYear, 4);
                    break;
                case 'M': {
                    const int c = count();
                    if (c <= 2)
                        Number(FMonth, c);
                    else
                        FOut += MonthName(c == 3 ? fs.ShortMonthNames : fs.LongMonthNames);
                    break;
                }
                case 'D': {
                    const int c = count();
                    if (c <= 2)
                        Number(FDay, c);
                    else if (c == 3)
                        FOut += DayName(fs.ShortDayNames);
                    else if (c == 4)
                        FOut += DayName(fs.LongDayNames);
                    else if (c == 5)
                        Append(fs.ShortDateFormat);
                    else
                        Append(fs.LongDateFormat);
                    break;
                }
                case 'H': {
                    const int c = std::min(count(), 2);
                    // Once set, by a later am/pm found ahead or an earlier one, 12-hour display
                    // holds for the rest of this Append call. Example: 13 becomes 1 and 0 becomes
                    // 12.
                    if (AmPmFollows(fmt, i)) use12Hour = true;
                    int h = FHour;
                    if (use12Hour) {
                        if (h == 0)
                            h = 12;
                        else if (h > 12)
                            h -= 12;
                    }
                    Number(h, c);
                    break;
                }
                case 'N':
                    Number(FMin, std::min(count(), 2));
                    break;
                case 'S':
                    Number(FSec, std::min(count(), 2));
                    break;
                case 'Z':
                    // "z" and "zz" give at least one digit; three or more give three.
                    Number(FMSec, count() <= 2 ? 1 : 3);
                    break;
                case 'T':
                    if (count() == 1)
                        Append(fs.ShortTimeFormat);
                    else
                        Append(fs.LongTimeFormat);
                    break;
                case 'A': {
                    const qsizetype at = i - 1;
                    if (StartsWith(fmt, at, QLatin1StringView("AM/PM"))) {
                        // Copies "AM" or "PM" from the format itself, so the written case is kept:
                        // "am/pm" at 15:00 gives "pm". Then skips the four characters after the
                        // first.
                        FOut += fmt.mid(FHour >= 12 ? at + 3 : at, 2);
                        i += 4;
                        use12Hour = true;
                    } else if (StartsWith(fmt, at, QLatin1StringView("A/P"))) {
                        FOut += fmt.mid(FHour >= 12 ? at + 2 : at, 1);
                        i += 2;
                        use12Hour = true;
                    } else if (StartsWith(fmt, at, QLatin1StringView("AMPM"))) {
                        FOut += FHour < 12 ? fs.TimeAMString : fs.TimePMString;
                        i += 3;
                        use12Hour = true;
                    } else if (StartsWith(fmt, at, QLatin1StringView("AAAA"))) {
                        FOut += DayName(fs.LongDayNames);
                        i += 3;
                    } else if (StartsWith(fmt, at, QLatin1StringView("AAA"))) {
                        FOut += DayName(fs.ShortDayNames);
                        i += 2;
                    } else {
                        FOut += starter;
                    }
                    break;
                }
                case 'C':
                    // Consumes any repeated C so "cc" expands once.
                    count();
                    Append(fs.ShortDateFormat);
                    // The time part is added only when some time field is non-zero.
                    if (FHour != 0 || FMin != 0 || FSec != 0 || FMSec != 0) {
                        FOut += ' ';
                        Append(fs.LongTimeFormat);
                    }
                    break;
                case '/':
                    FOut += fs.DateSeparator;
                    break;
                case ':':
                    FOut += fs.TimeSeparator;
                    break;
                case '\'':
                case '"': {
                    const qsizetype from = i;
                    while (i < n && fmt[i] != starter) ++i;
                    FOut += fmt.mid(from, i - from);
                    if (i < n) ++i;
                    break;
                }
                default:
                    FOut += starter;
                    break;
            }
        }
        // Restores the level so a sibling directive can expand its own settings format.
        --FLevel;
    }

    TDateTime FValue;
    int FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
    bool FValid = false;
    int FLevel = 0;
    QString FOut;
};

}  // namespace

QString Format(const QString& Fmt, std::span<const TVarRec> Args) {
    return Formatter(Fmt, Args).Run();
}

// The span views the initializer list's own storage, which lasts for the whole call.
QString Format(const QString& Fmt, std::initializer_list<TVarRec> Args) {
    return Format(Fmt, std::span<const TVarRec>(Args.begin(), Args.size()));
}

QString FormatDateTime(const QString& Fmt, TDateTime DateTime) {
    return DateTimeFormatter(DateTime).Run(Fmt);
}
