/*
 * Implements the formula language's built-in functions and the text helpers they share.
 * RegisterBuiltinExpressionFunctions adds each function under one or more names as a lambda that
 * receives the call token, the evaluation details and a result slot. Each lambda wraps its token
 * in Args, which evaluates an argument expression only when it is indexed, and evaluates it again
 * on every index. Text-building paths are length-checked against kMaxExpressionTextLength and
 * search paths are checked with CheckTextSearchWork before any work; both throw EConvertError.
 * Numeric results go through CheckedFloat.
 */
#include "foundation/formula/variant_expression_functions.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "foundation/runtime/clock.h"
#include "foundation/runtime/delphi_format.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/runtime/text_encoding.h"
#include "foundation/services/utils.h"
#include "foundation/runtime/variant_arithmetic.h"
#include "foundation/formula/variant_expressions.h"

namespace {

// The arguments of a call, evaluated on demand.
class Args {
public:
    // Only a TveFunctionToken carries arguments. For any other token the list is null, so Count is
    // 0 and every index yields the Byte 0.
    Args(TveToken* token, TveEvaluateDetails* details) : FDetails(details) {
        auto* f = dynamic_cast<TveFunctionToken*>(token);
        FList = f ? f->Arguments() : nullptr;
    }
    int Count() const { return FList ? FList->Count() : 0; }
    // Evaluates argument i afresh on each call with the same details. EvaluateItem also gives the
    // Byte 0 for an index past the end, so reading a missing argument never throws here.
    Variant operator[](int i) const { return FList ? FList->EvaluateItem(i, FDetails) : VeByteZero(); }
    // The text of argument i through Variant::ToString, so a missing argument reads as the text of
    // the Byte 0.
    QString Text(int i) const { return (*this)[i].ToString(); }

private:
    TveEvaluatorList* FList;
    TveEvaluateDetails* FDetails;
};

// Throws before appending, so s is unchanged on failure. A result of exactly
// kMaxExpressionTextLength characters is still allowed.
void CheckedAppend(QString& s, const QString& more) {
    if (s.size() + more.size() > kMaxExpressionTextLength) throw EConvertError("Text too long");
    s += more;
}

// A string-typed Variant with no characters, unlike the Byte 0 that non-text failures give.
Variant EmptyText() { return Variant(QString()); }

// ASCII only: accented and other Unicode letters count as non-letters, which affects CONTAINSWORDS
// skipping and the CHARIS functions.
bool IsAsciiLetter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
bool IsAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
// Subtracting 32 maps 'a'..'z' onto 'A'..'Z'. Every other character comes back unchanged.
QChar UpperAscii(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') ? QChar(ushort(u - 32)) : c;
}

// Both backslash and forward slash count as path separators.
bool IsSeparator(QChar c) { return c == '\\' || c == '/'; }

QChar AnsiChar(int code) {
    // Only the low byte of code is kept and decoded as Windows-1252, so 65 and 321 both give 'A'.
    const char byte = char(code & 0xFF);
    return DecodeWindows1252(&byte, 1)[0];
}

// "%w.wd" of a value: zero-padded to w digits, with the sign in front.
QString PadInt(int64_t value, int width) {
    // Width is clamped to 0..kMaxPadWidth. The magnitude is taken in unsigned arithmetic so that
    // INT64_MIN also has one. For example, value -42 with width 5 gives digits "00042" and the
    // result "-00042", because the sign does not count toward the width.
    width = std::clamp(width, 0, kMaxPadWidth);
    const uint64_t mag = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    QString digits = QString::number(mag);
    if (digits.size() < width) digits = digits.rightJustified(width, '0');
    return value < 0 ? "-" + digits : digits;
}

// A numeric function of X: Byte 0 when X is not numeric.
template <class F>
void Numeric(TveToken* t, TveEvaluateDetails* d, Variant& r, F f) {
    // Reads only the first argument, and booleans pass VeIsNumeric. An exception from f or from
    // CheckedFloat escapes to the function token, which turns it into the Byte 0.
    const Variant x = Args(t, d)[0];
    r = VeIsNumeric(x) ? Variant(CheckedFloat(f(x.ToDouble()))) : VeByteZero();
}

// X rounded to D decimals, halves away from zero.
double RoundDecimals(double x, int digits) {
    // A non-finite input is rejected first. For example, x 1.25 with 1 digit gives scaled 12.5,
    // which std::round takes away from zero to 13, so the result is 1.3. Likewise -1.25 gives
    // -1.3.
    CheckedFloat(x);
    const double scale = std::pow(10.0, digits);
    const double scaled = x * scale;
    // From 2^52 on, a double has no fractional bits, so x already has no more decimals than scale
    // could show. An infinite product from a large digit count also returns x unchanged.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return x;  // no fraction left
    return CheckedFloat(std::round(scaled) / scale);
}

void DateField(TveToken* t, TveEvaluateDetails* d, Variant& r, int which) {
    const Variant x = Args(t, d)[0];
    if (!VeIsNumeric(x) && !x.IsDate()) {
        r = VeByteZero();
        return;
    }
    int y, m, day;
    DecodeDate(x.ToDouble(), y, m, day);
    const int v = which == 0 ? y : (which == 1 ? m : day);
    r = Variant(static_cast<unsigned short>(v));
}

QString FileNameOf(const QString& path) {
    // Scans back to the last separator. A path with no separator comes back whole, and one ending
    // in a separator gives empty text.
    qsizetype i = path.size();
    while (i > 0 && !IsSeparator(path[i - 1])) --i;
    return path.mid(i);
}

QString FilePathOf(const QString& path) {
    // Keeps the trailing separator, so "a/b/c.txt" gives "a/b/". A path without any separator
    // gives empty text.
    qsizetype i = path.size();
    while (i > 0 && !IsSeparator(path[i - 1])) --i;
    return path.left(i);
}

QString JoinWith(const Args& a, int first, QChar delimiter) {
    // The running total adds one per item for the delimiter, so overlong input fails before
    // joining. Quoting in JoinDelimited can still lengthen the text, and VeCheckedText checks that
    // afterwards.
    QStringList items;
    qsizetype total = 0;
    for (int i = first; i < a.Count(); ++i) {
        items << a.Text(i);
        total += items.last().size() + 1;
        if (total > kMaxExpressionTextLength) throw EConvertError("Text too long");
    }
    return VeCheckedText(JoinDelimited(items, delimiter));
}

// The FORMAT argument list: integers of every width as integers, floats
// (single, double, currency) as floats, texts as texts, anything else as the
// integer 0.
TVarRec FormatArgOf(const Variant& v) {
    // varLongWord goes through Int64 because the upper half of its unsigned 32-bit range does not
    // fit an int.
    switch (v.VarType()) {
        case varShortInt: case varByte: case varSmallint: case varWord: case varInteger:
            return TVarRec(int(v.ToInt32()));
        case varLongWord: case varInt64: return TVarRec(static_cast<long long>(v.ToInt64()));
        case varUInt64: return TVarRec(static_cast<unsigned long long>(v.ToUInt64()));
        case varSingle: case varDouble: case varCurrency: return TVarRec(v.ToDouble());
        case varString: return TVarRec(v.TextRef());
        default: return TVarRec(0);
    }
}

QString Replace(const QString& s, const QString& oldText, const QString& newText, Qt::CaseSensitivity cs) {
    // An empty oldText returns s unchanged instead of matching at every position. Matches do not
    // overlap and are searched from just after the previous one, so replacing "aa" by "b" in "aaa"
    // gives "ba". Each append is length-checked, so a growing result throws before it passes the
    // limit.
    if (oldText.isEmpty()) return s;
    CheckTextSearchWork(s.size(), oldText.size());
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(oldText, from, cs);
        if (at < 0) break;
        CheckedAppend(out, QStringView(s).mid(from, at - from).toString());
        CheckedAppend(out, newText);
        from = at + oldText.size();
    }
    CheckedAppend(out, s.mid(from));
    return out;
}

// ContainsWords has already upper-cased word and text. A word start is position 0 or any character
// after a space. At each start the word is matched character by character, passing over
// non-letters of text when skipNonLetters is set. After a failed attempt, no position is a word
// start until the next space. For example, ROCKNROLL against ROCK'N'ROLL with skipping passes over
// both apostrophes, so k reaches 9.
bool FindWord(const QString& word, const QString& text, bool skipNonLetters) {
    bool wordStart = true;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == ' ') {
            wordStart = true;
            ++i;
            continue;
        }
        if (!wordStart) {
            ++i;
            continue;
        }
        qsizetype j = i, k = 0;
        while (k < word.size() && j < n) {
            if (text[j] == word[k]) {
                ++j;
                ++k;
            } else if (skipNonLetters && !IsAsciiLetter(text[j])) {
                ++j;
            } else {
                break;
            }
        }
        if (k == word.size()) return true;
        wordStart = false;
        // Resumes at the first mismatch, or one character further when nothing was consumed, so
        // the scan always advances.
        i = j == i ? i + 1 : j;
    }
    return false;
}

using Proc = TveFunctionProc;

// Registers the same proc under each alias in list order. Each alias therefore gets its own index.
void Add(TveFunctionReferenceList& list, std::initializer_list<const char*> names, Proc proc) {
    for (const char* n : names) list.AddFunction(QString::fromLatin1(n), proc);
}

}  // namespace

void CheckTextSearchWork(int64_t TextLength, int64_t PatternLength) {
    // Dividing the limit avoids overflowing the product. With the limit 2^24 and a 1000-character
    // pattern, texts up to 16777 characters pass. A zero or negative length never throws.
    if (TextLength > 0 && PatternLength > 0 && TextLength > kMaxTextSearchWork / PatternLength)
        throw EConvertError("Text search too long");
}

// Each exponential is checked on its own, so SINH(800) throws because exp(800) is infinite, even
// though exp(-800) is finite.
double VeSinh(double X) { return (CheckedFloat(std::exp(X)) - CheckedFloat(std::exp(-X))) / 2; }
double VeCosh(double X) { return (CheckedFloat(std::exp(X)) + CheckedFloat(std::exp(-X))) / 2; }
// Both exponentials are checked, so TANH(1000) throws instead of giving 1.
double VeTanh(double X) {
    const double p = CheckedFloat(std::exp(X)), m = CheckedFloat(std::exp(-X));
    return (p - m) / (p + m);
}
double VeCoth(double X) {
    const double p = CheckedFloat(std::exp(X)), m = CheckedFloat(std::exp(-X));
    // p - m is zero for X = 0, and also for any X small enough that both exponentials round to the
    // same double.
    if (p - m == 0) throw EZeroDivide("Floating point division by zero");
    return (p + m) / (p - m);
}

QString CopyText(const QString& S, int64_t Index, int64_t Count) {
    // Index is 1-based. For "abcdef": Index 0 with Count 3 gives "abc", Index 5 with Count 10
    // gives "ef", and Index 7 gives empty text.
    if (Index < 1) Index = 1;
    if (Count <= 0 || Index > S.size()) return QString();
    return S.mid(qsizetype(Index - 1), qsizetype(std::min<int64_t>(Count, S.size() - (Index - 1))));
}

int AnsiCharCode(QChar C) {
    const ushort u = C.unicode();
    // ASCII and 0xA0..0xFF map to themselves because Windows-1252 matches Latin-1 there. Other
    // characters are looked up by decoding each byte in 0x80..0x9F and comparing.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int b = 0x80; b <= 0x9F; ++b) {
        const char byte = char(b);
        if (DecodeWindows1252(&byte, 1)[0] == C) return b;
    }
    return '?';
}

QString PadIntText(int64_t Value, const Variant& Width) {
    // The width is read from its text rather than its number, so a fractional or negative width
    // fails on its non-digit character. Each step caps the running value at kMaxPadWidth, which
    // also stops long digit runs from overflowing.
    const QString t = Width.ToString();
    if (t.isEmpty()) throw EConvertError("Format invalid");
    int64_t w = 0;
    for (QChar c : t) {
        if (!IsAsciiDigit(c)) throw EConvertError("Format invalid");
        w = std::min<int64_t>(w * 10 + (c.unicode() - '0'), kMaxPadWidth);
    }
    return PadInt(Value, int(w));
}

QString FormatVariants(const QString& Format, const std::vector<Variant>& Args) {
    std::vector<TVarRec> recs;
    recs.reserve(Args.size());
    for (const Variant& v : Args) recs.push_back(FormatArgOf(v));
    // Any Exception thrown by Format, and any result longer than the text limit, both give empty
    // text rather than an error.
    try {
        QString out = ::Format(Format, std::span<const TVarRec>(recs));
        return out.size() > kMaxExpressionTextLength ? QString() : out;
    } catch (const Exception&) {
        return QString();
    }
}

bool BeginsWith(const QString& Prefix, const QString& Text, bool IgnoreCase) {
    if (Prefix.isEmpty()) return true;
    if (Prefix.size() > Text.size()) return false;
    // Compares only the first Prefix.size() characters of Text.
    const QString head = Text.left(Prefix.size());
    return IgnoreCase ? SameText(head, Prefix) : head == Prefix;
}

bool ContainsWords(const QString& Words, const QString& Text, bool SkipNonLetters) {
    // The work check weighs the whole Words text against Text once, not each word. Both are
    // upper-cased up front so FindWord can compare exactly. If Words has no non-space characters,
    // the list is empty and the result is true.
    CheckTextSearchWork(Text.size(), Words.size());
    const QStringList words = UpperCase(Words).split(' ', Qt::SkipEmptyParts);
    const QString text = UpperCase(Text);
    for (const QString& w : words) {
        if (!FindWord(w, text, SkipNonLetters)) return false;
    }
    return true;
}

QString PathPart(const QString& Path, int N) {
    // Counts only segments closed by a separator, so the text after the last separator is never
    // returned. For example, "//srv/share/f.txt" skips the leading pair; N 1 gives "srv", N 2
    // gives "share" and N 3 gives empty text. An N below 1 is treated as 1.
    if (Path.isEmpty()) return QString();
    qsizetype i = 0;
    if (Path.size() >= 2 && IsSeparator(Path[0]) && IsSeparator(Path[1])) i = 2;
    else if (IsSeparator(Path[0])) i = 1;
    if (N < 1) N = 1;
    int segment = 1;
    qsizetype start = i;
    for (; i < Path.size(); ++i) {
        if (!IsSeparator(Path[i])) continue;
        if (segment == N) return Path.mid(start, i - start);
        ++segment;
        start = i + 1;
    }
    return QString();
}

QString CsvQuoteField(const QString& Field, QChar Delimiter) {
    // An empty field stays empty, so nothing appears between its delimiters.
    if (Field.isEmpty()) return Field;
    const QChar first = Field.front(), last = Field.back();
    const bool quote = Field.contains(Delimiter) || first == ' ' || first == '\t' || last == ' ' || last == '\t';
    return quote ? VeQuotedText(Field, u'"') : Field;
}

QString JoinDelimited(const QStringList& Strings, QChar Delimiter) {
    QString out;
    for (qsizetype i = 0; i < Strings.size(); ++i) {
        if (i > 0) out += Delimiter;
        out += CsvQuoteField(Strings[i], Delimiter);
    }
    return out;
}

// Each registry calls this once. The order of the Add calls fixes each function's index in L. An
// exception escaping a lambda is caught in TveFunctionToken::Evaluate.
void RegisterBuiltinExpressionFunctions(TveFunctionReferenceList& L) {
    // Text and search.
    Add(L, {"TRIM"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { r = Variant(VeTrim(Args(t, d).Text(0))); });
    Add(L, {"UPPERCASE", "UPPER", "UCASE"},
        [](TveToken* t, TveEvaluateDetails* d, Variant& r) { r = Variant(UpperCase(Args(t, d).Text(0))); });
    Add(L, {"LOWERCASE", "LCASE", "LOWER"},
        [](TveToken* t, TveEvaluateDetails* d, Variant& r) { r = Variant(LowerCase(Args(t, d).Text(0))); });
    Add(L, {"CAPITALIZE"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        QString s = Args(t, d).Text(0);
        // Upper-cases only the first character and each character after a space, leaving the rest
        // as typed. Only ASCII letters change.
        for (qsizetype i = 0; i < s.size(); ++i)
            if (i == 0 || s[i - 1] == ' ') s[i] = UpperAscii(s[i]);
        r = Variant(s);
    });
    Add(L, {"TOSTRING"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { r = Variant(Args(t, d).Text(0)); });
    // Counts QString code units, so a character outside the Basic Multilingual Plane counts as 2.
    Add(L, {"LEN"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { r = Variant(int(Args(t, d).Text(0).size())); });
    Add(L, {"INQUOTES"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        // Quotes inside the text are not doubled, unlike VeQuotedText. The length check covers the
        // two added characters.
        r = Variant(VeCheckedText('\'' + Args(t, d).Text(0) + '\''));
    });
    Add(L, {"POS"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const QString needle = a.Text(0), text = a.Text(1);
        CheckTextSearchWork(text.size(), needle.size());
        // The needle comes first, then the text. The result is a case-insensitive 1-based
        // position, so POS('b','ABC') gives 2. Not found gives indexOf's -1 plus 1, which is 0,
        // and an empty needle also gives 0.
        r = Variant(needle.isEmpty() ? 0 : int(UpperCase(text).indexOf(UpperCase(needle)) + 1));
    });
    Add(L, {"FIND"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const QString needle = a.Text(0), text = a.Text(1);
        CheckTextSearchWork(text.size(), needle.size());
        // Like POS but returns a boolean. An empty needle gives false.
        r = Variant(!needle.isEmpty() && UpperCase(text).contains(UpperCase(needle)));
    });
    Add(L, {"BEGINS"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const QString prefix = a.Text(0);
        // The prefix comes first. An empty prefix gives true through BeginsWith.
        r = Variant(BeginsWith(prefix, a.Text(1), true));
    });
    Add(L, {"ENDS"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const QString suffix = a.Text(0), text = a.Text(1);
        // Unlike BEGINS, an empty suffix gives false.
        r = Variant(!suffix.isEmpty() && suffix.size() <= text.size() && SameText(text.right(suffix.size()), suffix));
    });
    Add(L, {"CONTAINSWORDS"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        // With fewer than two arguments the result is false and no argument is evaluated. A third
        // argument, when present, turns on skipping of non-letters.
        if (a.Count() < 2) {
            r = Variant(false);
            return;
        }
        const QString words = a.Text(0), text = a.Text(1);
        const bool skip = a.Count() > 2 && a[2].ToBool();
        r = Variant(ContainsWords(words, text, skip));
    });
    Add(L, {"CHARINSTRING"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const QString chars = a.Text(0), text = a.Text(1);
        // Only the first character of the first argument is used. It is upper-cased for ASCII and
        // searched in the upper-cased text.
        r = Variant(!chars.isEmpty() && UpperCase(text).contains(UpperAscii(chars[0])));
    });
    Add(L, {"IN"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const Variant x = a[0];
        bool found = false;
        // VariantsEqual runs before found is read, so every candidate argument is evaluated even
        // after a match. Texts compare against numbers by their text through CompareVariants.
        for (int i = 1; i < a.Count(); ++i) found = VariantsEqual(x, a[i]) || found;
        r = Variant(found);
    });
    Add(L, {"LEFT"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        // With any argument count other than two, the first argument is returned as is, keeping
        // its own type.
        if (a.Count() != 2) {
            r = a[0];
            return;
        }
        const QString s = a.Text(0);
        // The count goes through ToInt32. Zero or a negative count gives empty text.
        r = Variant(CopyText(s, 1, a[1].ToInt32()));
    });
    Add(L, {"RIGHT"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const Variant v = a[0];
        const Variant n = a.Count() == 2 ? a[1] : Variant();
        // A missing or non-numeric count also returns the first argument unchanged.
        if (a.Count() != 2 || !VeIsNumeric(n)) {
            r = v;
            return;
        }
        const QString s = v.ToString();
        const int64_t count = n.ToInt64();
        // RIGHT('abcdef', 2) gives "ef". A count of 10 is clamped to 6 and gives the whole text.
        r = Variant(count <= 0 ? QString() : s.right(qsizetype(std::min<int64_t>(count, s.size()))));
    });
    Add(L, {"MID"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const Variant v = a[0];
        // Needs exactly three arguments, with a numeric start and count; otherwise the first
        // argument is returned unchanged. Start and count follow CopyText, so MID('abc', 0, 2)
        // gives "ab".
        if (a.Count() != 3) {
            r = v;
            return;
        }
        const Variant start = a[1], count = a[2];
        if (!VeIsNumeric(start) || !VeIsNumeric(count)) {
            r = v;
            return;
        }
        r = Variant(CopyText(v.ToString(), start.ToInt64(), count.ToInt64()));
    });
    Add(L, {"REPLACE"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const QString s = a.Text(0), oldText = a.Text(1), newText = a.Text(2);
        // The search is case-sensitive unless a fourth argument is present and false.
        const bool matchCase = a.Count() < 4 || a[3].ToBool();
        r = Variant(Replace(s, oldText, newText, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive));
    });
    Add(L, {"PATHPART"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        QString path = a.Text(0);
        const int n = a[1].ToInt32();
        // Each argument from the third on is a prefix. When the path begins with it (ignoring
        // case), it is stripped. Stripping is cumulative and follows argument order, and happens
        // before the segment is picked.
        for (int i = 2; i < a.Count(); ++i) {
            const QString prefix = a.Text(i);
            if (!prefix.isEmpty() && BeginsWith(prefix, path, true)) path = path.mid(prefix.size());
        }
        r = Variant(PathPart(path, n));
    });

    // Conversion and formatting.
    Add(L, {"STRTOINT"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        int32_t i;
        // On a parse failure, the second argument is returned only when it is numeric, keeping its
        // own type. Otherwise the result is the Byte 0.
        if (TryStrToInt(a.Text(0), i)) {
            r = Variant(int(i));
            return;
        }
        const Variant def = a.Count() > 1 ? a[1] : Variant();
        r = VeIsNumeric(def) ? def : VeByteZero();
    });
    Add(L, {"STRTOFLOAT"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        double v;
        if (TryStrToFloat(a.Text(0), v)) {
            r = Variant(v);
            return;
        }
        const Variant def = a.Count() > 1 ? a[1] : Variant();
        // Unlike STRTOINT, the fallback without a numeric default is the double 0.0.
        r = VeIsNumeric(def) ? def : Variant(0.0);
    });
    Add(L, {"CHR"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Variant n = Args(t, d)[0];
        // Only the low 8 bits are used, so CHR(321) equals CHR(65). Non-numeric input gives empty
        // text.
        r = VeIsNumeric(n) ? Variant(QString(AnsiChar(int(n.ToInt64() & 0xFF)))) : EmptyText();
    });
    Add(L, {"ORD"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const QString s = Args(t, d).Text(0);
        int code = 0;
        // A single character, or a backslash escape such as \t decoded by VeEscapeChar, gives a
        // code. Any other length gives 0. AnsiCharCode only returns values that fit a byte.
        if (s.size() == 1) code = AnsiCharCode(s[0]);
        else if (s.size() == 2 && s[0] == '\\') code = AnsiCharCode(VeEscapeChar(s[1]));
        r = Variant(static_cast<unsigned char>(code));
    });
    Add(L, {"PADINT"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const Variant v = a[0], w = a[1];
        // Both the value and the width must be numeric, or the result is empty text. A malformed
        // width throws through PadIntText and becomes the Byte 0.
        r = VeIsNumeric(v) && VeIsNumeric(w) ? Variant(PadIntText(v.ToInt64(), w)) : EmptyText();
    });
    Add(L, {"PADINTTOMAX"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const Variant v = a[0], m = a[1];
        if (!VeIsNumeric(v) || !VeIsNumeric(m)) {
            r = EmptyText();
            return;
        }
        // The width is the length of the truncated maximum's text. For example, PADINTTOMAX(7,
        // 250) uses width 3 and gives "007".
        const int width = int(QString::number(Trunc(m.ToDouble())).size());
        r = Variant(PadInt(v.ToInt64(), width));
    });
    Add(L, {"FORMAT"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const QString format = a.Text(0);
        std::vector<Variant> args;
        // Every argument after the format is evaluated once, in order, and then passed by kind.
        for (int i = 1; i < a.Count(); ++i) args.push_back(a[i]);
        r = Variant(FormatVariants(format, args));
    });
    Add(L, {"PLURAL"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const Variant word = a[0], n = a[1];
        // Adds "s" with VarAdd unless the count is non-numeric or is 1 after ToInt32. So
        // PLURAL('file', 0) adds the suffix.
        r = (!VeIsNumeric(n) || n.ToInt32() == 1) ? word : VarAdd(word, Variant(QStringLiteral("s")));
    });
    Add(L, {"MINSEC"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Variant s = Args(t, d)[0];
        // Seconds go through ToInt32 before formatting. Non-numeric input gives the Byte 0.
        r = VeIsNumeric(s) ? Variant(SecondsToMinSec(s.ToInt32())) : VeByteZero();
    });
    Add(L, {"HRMINSEC"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Variant s = Args(t, d)[0];
        r = VeIsNumeric(s) ? Variant(SecondsToHrMinSec(s.ToInt32())) : VeByteZero();
    });
    Add(L, {"FORMATDATE"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const QString format = a.Text(0);
        const Variant date = a[1];
        // The format comes first and the date second. A plain number is taken as a date serial.
        r = (VeIsNumeric(date) || date.IsDate())
                ? Variant(VeCheckedText(FormatDateTime(format, date.ToDouble())))
                : EmptyText();
    });

    // Joining.
    Add(L, {"CONCATENATE"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        Variant acc = EmptyText();
        // Each step adds the next argument to the running value with VarAdd, converts the sum to
        // text and length-checks it. With no arguments the result is empty text.
        for (int i = 0; i < a.Count(); ++i) acc = Variant(VeCheckedText(VarAdd(acc, a[i]).ToString()));
        r = acc;
    });
    Add(L, {"JOIN"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const QString separator = a.Text(0);
        Variant acc = EmptyText();
        // The separator goes after every item except the last. JOIN with only a separator gives
        // empty text.
        for (int i = 1; i < a.Count(); ++i) {
            QString s = VeCheckedText(VarAdd(acc, a[i]).ToString());
            if (i < a.Count() - 1) CheckedAppend(s, separator);
            acc = Variant(s);
        }
        r = acc;
    });
    Add(L, {"CSVDELIMIT"},
        [](TveToken* t, TveEvaluateDetails* d, Variant& r) { r = Variant(JoinWith(Args(t, d), 0, ',')); });
    Add(L, {"TABDELIMIT"},
        [](TveToken* t, TveEvaluateDetails* d, Variant& r) { r = Variant(JoinWith(Args(t, d), 0, '\t')); });
    Add(L, {"CHARDELIMIT"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const QString delimiter = a.Text(0);
        if (delimiter.isEmpty()) {
            r = EmptyText();
            return;
        }
        // A two-character delimiter starting with a backslash is an escape, so \t gives TAB.
        // Otherwise only the first character is used.
        const QChar c = (delimiter.size() == 2 && delimiter[0] == '\\') ? VeEscapeChar(delimiter[1]) : delimiter[0];
        r = Variant(JoinWith(a, 1, c));
    });

    // Character classes of the first character.
    Add(L, {"CHARISALPHA"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const QString s = Args(t, d).Text(0);
        // Tests only the first character, and only for ASCII letters. Empty text gives false.
        r = Variant(!s.isEmpty() && IsAsciiLetter(s[0]));
    });
    Add(L, {"CHARISNUM"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const QString s = Args(t, d).Text(0);
        r = Variant(!s.isEmpty() && IsAsciiDigit(s[0]));
    });
    Add(L, {"CHARISALPHANUM"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const QString s = Args(t, d).Text(0);
        r = Variant(!s.isEmpty() && (IsAsciiLetter(s[0]) || IsAsciiDigit(s[0])));
    });
    Add(L, {"CHARISCHAR"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const QString s = Args(t, d).Text(0);
        // True for any first character that is neither an ASCII letter nor a digit, including
        // spaces and non-ASCII letters. Empty text gives false.
        r = Variant(!s.isEmpty() && !IsAsciiLetter(s[0]) && !IsAsciiDigit(s[0]));
    });

    // Dates.
    Add(L, {"NOW"}, [](TveToken*, TveEvaluateDetails*, Variant& r) { r = Variant::FromDate(Now()); });
    Add(L, {"TODATE"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        TDateTime v;
        // Text that cannot be parsed gives the date serial 0 as a date, not the Byte 0.
        r = Variant::FromDate(TryStrToDateTime(Args(t, d).Text(0), v) ? v : 0.0);
    });
    Add(L, {"GETYEAR"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { DateField(t, d, r, 0); });
    Add(L, {"GETMONTH"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { DateField(t, d, r, 1); });
    Add(L, {"GETDAY"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { DateField(t, d, r, 2); });

    // Numbers.
    Add(L, {"COS"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, [](double x) { return std::cos(x); }); });
    Add(L, {"SIN"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, [](double x) { return std::sin(x); }); });
    Add(L, {"TAN"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, [](double x) { return std::tan(x); }); });
    Add(L, {"ABS"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, [](double x) { return std::fabs(x); }); });
    Add(L, {"SQRT"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, [](double x) { return std::sqrt(x); }); });
    Add(L, {"LN"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, [](double x) { return std::log(x); }); });
    Add(L, {"EXP"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, [](double x) { return std::exp(x); }); });
    Add(L, {"ARCSIN"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, [](double x) { return std::asin(x); }); });
    Add(L, {"ARCTAN"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, [](double x) { return std::atan(x); }); });
    Add(L, {"ARCCOS"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        Numeric(t, d, r, [](double x) {
            // The negated comparison also catches NaN, so inputs outside -1..1 and NaN throw
            // EInvalidOp. acos is taken on the value cast to float, so the result has single
            // precision.
            if (!(std::fabs(x) <= 1.0)) throw EInvalidOp("Invalid floating point operation");
            return double(std::acos(float(x)));
        });
    });
    Add(L, {"CTG"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Variant x = Args(t, d)[0];
        const double tangent = VeIsNumeric(x) ? CheckedFloat(std::tan(x.ToDouble())) : 0.0;
        // Computes 1/tan through VarDiv. A zero tangent, including the one used for non-numeric
        // input, gives the Byte 0.
        r = tangent != 0 ? VarDiv(Variant(1), Variant(tangent)) : VeByteZero();
    });
    Add(L, {"ARCCTG"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Variant x = Args(t, d)[0];
        const Variant arctan = VeIsNumeric(x) ? Variant(std::atan(CheckedFloat(x.ToDouble()))) : VeByteZero();
        // Computes pi/2 minus atan(x). For non-numeric input the Byte 0 is subtracted, so the
        // result is pi/2.
        r = VarSub(Variant(1.5707963267948966193), arctan);
    });
    Add(L, {"SINH"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, VeSinh); });
    Add(L, {"COSH"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, VeCosh); });
    Add(L, {"TANH"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, VeTanh); });
    Add(L, {"COTH"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) { Numeric(t, d, r, VeCoth); });
    Add(L, {"SIGN"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Variant x = Args(t, d)[0];
        // VarCompareNumbers against 0 gives -1, 0 or 1. Zero and non-numeric input both give the
        // Byte 0; the others give a signed byte.
        const int s = VeIsNumeric(x) ? VarCompareNumbers(x, Variant(0)) : 0;
        r = s == 0 ? VeByteZero() : Variant(static_cast<signed char>(s));
    });
    Add(L, {"HEAVISIDE"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Variant x = Args(t, d)[0];
        // x >= 0 counts, so HEAVISIDE(0) is 1. Non-numeric input gives 0, and the result is always
        // an unsigned byte.
        const bool one = VeIsNumeric(x) && VarCompareNumbers(x, Variant(0)) >= 0;
        r = Variant(static_cast<unsigned char>(one ? 1 : 0));
    });
    Add(L, {"ROUND"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const double x = a[0].ToDouble();
        if (a.Count() < 2) {
            // Without a digit count, the value goes through Round and comes back as an Int64.
            r = Variant(static_cast<long long>(Round(x)));
            return;
        }
        const int64_t digits = a[1].ToInt64();
        // The magnitude of the digit count is used, capped at 37. So ROUND(1.25, -1) rounds like
        // ROUND(1.25, 1) and gives 1.3. The unsigned negation also handles INT64_MIN.
        const int places = int(std::min<uint64_t>(digits < 0 ? uint64_t(0) - uint64_t(digits) : uint64_t(digits), 37));
        r = Variant(RoundDecimals(x, places));
    });
    Add(L, {"IDIV"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        if (a.Count() < 2) {
            r = VeByteZero();
            return;
        }
        const Variant x = a[0], y = a[1];
        auto ordinal = [](const Variant& v) { return v.IsOrdinal() || v.IsBoolean(); };
        // Both operands must be ordinal or boolean. A float or text operand gives the Byte 0, as
        // do fewer than two arguments.
        r = ordinal(x) && ordinal(y) ? VarIntDiv(x, y) : VeByteZero();
    });

    // Files and control.
    Add(L, {"FILEEXISTS"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        // Forward slashes are turned into backslashes before the check.
        r = Variant(SafeFileExists(SlashesToBackslashes(Args(t, d).Text(0))));
    });
    Add(L, {"GETFILENAME"},
        [](TveToken* t, TveEvaluateDetails* d, Variant& r) { r = Variant(FileNameOf(Args(t, d).Text(0))); });
    Add(L, {"GETFILEPATH"},
        [](TveToken* t, TveEvaluateDetails* d, Variant& r) { r = Variant(FilePathOf(Args(t, d).Text(0))); });
    Add(L, {"GETFILEEXT"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const QString name = FileNameOf(Args(t, d).Text(0));
        const qsizetype dot = name.lastIndexOf('.');
        // The extension is taken after the last dot of the file-name part only, so dots in folder
        // names are ignored. It excludes the dot and is capped at 255 characters.
        r = Variant(dot < 0 ? QString() : name.mid(dot + 1).left(255));
    });
    Add(L, {"GETFILENAMEWOEXT"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        r = Variant(ExtractFileNameWithoutExt(Args(t, d).Text(0)));
    });
    Add(L, {"IF"}, [](TveToken* t, TveEvaluateDetails* d, Variant& r) {
        const Args a(t, d);
        const Variant cond = a[0];
        // Only the chosen branch is evaluated. A text or float condition selects the third
        // argument, and a missing third argument reads as the Byte 0.
        const bool yes = (cond.IsOrdinal() || cond.IsBoolean()) && cond.ToBool();
        r = a[yes ? 1 : 2];
    });
}
