#pragma once
// Runtime routines with the semantics of the Delphi RTL that stored files and
// formulas depend on: text comparison with ASCII case folding, number <-> text
// with the process-wide format settings (never the C locale), TDateTime as
// days since 1899-12-30, and Round as half to even.
#include <QString>
#include <QStringList>
#include <cstdint>

using TDateTime = double;

// The one process-wide format setting. Fixed; never taken from setlocale.
struct TFormatSettings {
    QChar DecimalSeparator = '.';
    QChar ThousandSeparator = ',';
    QChar DateSeparator = '-';
    QChar TimeSeparator = ':';
    QString CurrencyString = "$";
    int CurrencyFormat = 0;  // "$1"
    int NegCurrFormat = 0;   // "($1)"
    int CurrencyDecimals = 2;
    QString ShortDateFormat = "yyyy-mm-dd";
    QString LongDateFormat = "dddd, mmmm d, yyyy";
    QString ShortTimeFormat = "hh:nn";
    QString LongTimeFormat = "hh:nn:ss";
    QString TimeAMString = "AM";
    QString TimePMString = "PM";
    QStringList ShortMonthNames;
    QStringList LongMonthNames;
    QStringList ShortDayNames;  // Sunday first
    QStringList LongDayNames;
};
const TFormatSettings& FormatSettings();

// Text comparison folding only a-z to A-Z (Delphi CompareText/SameText).
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
// Ordinal comparison (Delphi CompareStr).
int CompareStr(const QString& a, const QString& b);
QString UpperCase(const QString& s);  // ASCII letters only
QString LowerCase(const QString& s);  // ASCII letters only

// Delphi Round: half to even. Raises EInvalidOp when the value does not fit.
int64_t Round(double value);
// Truncation toward zero with the same range check.
int64_t Trunc(double value);

// Number to text in Delphi's general format: 15 significant digits
// (FloatToStr), 7 for singles, up to 4 decimals for currency.
// Decimal digits are taken to 18 significant places and then rounded half
// away from zero, as Delphi's FloatToDecimal does.
QString FloatToStr(double value);
QString FloatToStrGeneral(double value, int precision);
QString SingleToStr(float value);
QString CurrToStr(int64_t scaledBy10000);

// FloatToStrF. ffGeneral: at most Precision significant digits, fixed
// notation unless the value needs scientific ("1.5E-5", exponent at least
// Digits digits). ffExponent: "d.dddE+ddd" with Precision digits in all and
// at least Digits exponent digits. ffFixed: Digits decimals; ffNumber adds
// thousands separators; ffCurrency also places the currency string as the
// process format says. Precision is limited to 18 and Digits to 18
// (exponent digits to 4); NaN and infinities give "NAN", "INF", "-INF".
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// The same for a currency amount, exact to its four decimals.
QString CurrToStrF(int64_t scaledBy10000, TFloatFormat format, int digits);

// Text to number with "." as decimal separator. Leading and trailing blanks
// are allowed for floats; integers accept a leading "$" or "0x" for hex.
bool TryStrToFloat(const QString& text, double& value);
double StrToFloat(const QString& text);  // EConvertError
bool TryStrToInt(const QString& text, int32_t& value);
int32_t StrToInt(const QString& text);  // EConvertError
bool TryStrToInt64(const QString& text, int64_t& value);
int64_t StrToInt64(const QString& text);  // EConvertError
int32_t StrToIntDef(const QString& text, int32_t def);

// TDateTime: days since 1899-12-30; the fraction is the time of day
// (for negative values the fraction's absolute value).
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);  // EConvertError
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
TDateTime EncodeTime(int hour, int min, int sec, int msec);  // EConvertError
// Values that fall outside 0001-01-01 .. 9999-12-31 (and NaN) decode to
// zeros; the time is rounded to the millisecond.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
int DayOfWeek(TDateTime value);  // 1 = Sunday
// Through FormatDateTime: "c" (short date, then the long time unless the
// time is midnight), the short date, the long time.
QString DateTimeToStr(TDateTime value);
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
// Reads a date, a time, or a date followed by a time in the process formats.
bool TryStrToDateTime(const QString& text, TDateTime& value);
TDateTime StrToDateTime(const QString& text);  // EConvertError
