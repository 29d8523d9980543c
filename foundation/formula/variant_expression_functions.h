#pragma once
// The built-in functions of the formula language (registered once with the
// expression registries) and the text routines behind them.
//
// A function reads its arguments only when and as often as it needs them;
// a missing argument reads as the Byte 0. Any failure inside a function
// makes its value the Byte 0. Functions that build text refuse results
// longer than kMaxExpressionTextLength; padding widths are capped at
// kMaxPadWidth.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "foundation/runtime/variant.h"

class TveFunctionReferenceList;

constexpr int kMaxPadWidth = 255;
// The most character steps one text search (LIKE, POS, REPLACE, ...) may
// need: text length times pattern length. A search that could need more
// fails instead of stalling its caller.
constexpr int64_t kMaxTextSearchWork = int64_t(1) << 24;

// EConvertError when searching a pattern of PatternLength in a text of
// TextLength could exceed kMaxTextSearchWork.
void CheckTextSearchWork(int64_t TextLength, int64_t PatternLength);

// Adds every built-in function to List (called once by the registry).
void RegisterBuiltinExpressionFunctions(TveFunctionReferenceList& List);

// Delphi Copy: an Index below 1 counts as 1; Count is clamped to the text.
QString CopyText(const QString& S, int64_t Index, int64_t Count);
// The code of a character in the Windows-1252 code page; 63 ("?") for a
// character it cannot show.
int AnsiCharCode(QChar C);
// Value in "%w.wd" with w the text of Width, which must be a plain decimal
// number (EConvertError otherwise); w is capped at kMaxPadWidth.
QString PadIntText(int64_t Value, const Variant& Width);
// The checked Format with the arguments passed by kind: integers of every
// width as integers, single, double and currency as floats, texts as texts,
// anything else as the integer 0. Empty when the format does not fit them.
QString FormatVariants(const QString& Format, const std::vector<Variant>& Args);

// The hyperbolic functions from exp; EOverflow when an exponential is
// infinite, EZeroDivide for COTH(0).
double VeSinh(double X);
double VeCosh(double X);
double VeTanh(double X);
double VeCoth(double X);

// True when Text begins with Prefix (ASCII case folded when IgnoreCase);
// true for an empty Prefix, false when Prefix is longer than Text.
bool BeginsWith(const QString& Prefix, const QString& Text, bool IgnoreCase);
// True when every space-separated word of Words begins a word of Text
// (ignoring ASCII case); with SkipNonLetters, characters other than letters
// inside a word of Text are passed over (ROCKNROLL is found in ROCK'N'ROLL).
// EConvertError when the search could exceed kMaxTextSearchWork.
bool ContainsWords(const QString& Words, const QString& Text, bool SkipNonLetters);
// Folder N (from 1) of a path, without separators ("\" or "/"); a leading
// separator (or two) is skipped; the file name is never returned.
QString PathPart(const QString& Path, int N);
// The items separated by Delimiter, each through CsvQuoteField.
QString JoinDelimited(const QStringList& Strings, QChar Delimiter);
// An item holding the delimiter, or beginning or ending with a space or TAB,
// is enclosed in double quotes with its double quotes doubled; any other
// item (also one with a lone double quote) is unchanged.
QString CsvQuoteField(const QString& Field, QChar Delimiter);
