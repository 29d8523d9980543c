#pragma once
// Format and FormatDateTime: interpreters of Delphi's format directives. Each
// directive is checked against its argument; a mismatch raises EConvertError,
// so a format that comes from user text can never misread an argument.
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "foundation/runtime/sysutils.h"
#include "foundation/runtime/variant.h"

// The kinds of a Format argument (Delphi's TVarRec.VType). vtString stands
// for every string type, vtChar for both character types.
enum TVarRecType : uint8_t {
    vtInteger = 0,
    vtBoolean = 1,
    vtChar = 2,
    vtExtended = 3,
    vtString = 4,
    vtPointer = 5,
    vtCurrency = 12,
    vtVariant = 13,
    vtInt64 = 16,
};

// One argument of Format, built implicitly from the natural C++ value:
// Format("%d of %s", {3, name}). Integers of up to 32 bits are vtInteger,
// unsigned 32-bit and 64-bit integers vtInt64 (unsigned 64-bit values keep
// their bit pattern, as in Delphi), floats vtExtended.
class TVarRec {
public:
    TVarRec(bool v) : FType(vtBoolean) { FData.i = v; }
    TVarRec(char v) : FType(vtChar), FText(QChar::fromLatin1(v)) {}
    TVarRec(QChar v) : FType(vtChar), FText(v) {}
    TVarRec(char16_t v) : FType(vtChar), FText(QChar(v)) {}
    TVarRec(signed char v) : FType(vtInteger) { FData.i = v; }
    TVarRec(unsigned char v) : FType(vtInteger) { FData.i = v; }
    TVarRec(short v) : FType(vtInteger) { FData.i = v; }
    TVarRec(unsigned short v) : FType(vtInteger) { FData.i = v; }
    TVarRec(int v) : FType(vtInteger) { FData.i = v; }
    TVarRec(unsigned int v) : FType(vtInt64) { FData.i = v; }
    TVarRec(long v) : FType(vtInt64) { FData.i = v; }
    TVarRec(long long v) : FType(vtInt64) { FData.i = v; }
    TVarRec(unsigned long v) : FType(vtInt64) { FData.i = int64_t(v); }
    TVarRec(unsigned long long v) : FType(vtInt64) { FData.i = int64_t(v); }
    TVarRec(float v) : FType(vtExtended) { FData.d = v; }
    TVarRec(double v) : FType(vtExtended) { FData.d = v; }
    TVarRec(Currency v) : FType(vtCurrency) { FData.i = v.Scaled; }
    TVarRec(const QString& v) : FType(vtString), FText(v) {}
    TVarRec(const char* v) : FType(vtString), FText(QString::fromUtf8(v)) {}
    TVarRec(const char16_t* v) : FType(vtString), FText(QString::fromUtf16(v)) {}
    TVarRec(QStringView v) : FType(vtString), FText(v.toString()) {}
    TVarRec(QLatin1StringView v) : FType(vtString), FText(v) {}
    TVarRec(const void* v) : FType(vtPointer) { FData.p = v; }
    TVarRec(std::nullptr_t) : FType(vtPointer) { FData.p = nullptr; }
    TVarRec(const Variant& v) : FType(vtVariant), FVariant(v) {}

    TVarRecType VType() const { return FType; }
    int32_t VInteger() const { return int32_t(FData.i); }
    int64_t VInt64() const { return FData.i; }
    bool VBoolean() const { return FData.i != 0; }
    double VExtended() const { return FData.d; }
    Currency VCurrency() const { return Currency{FData.i}; }
    const void* VPointer() const { return FData.p; }
    const QString& VText() const { return FText; }  // vtString and vtChar
    const Variant& VVariant() const { return FVariant; }

private:
    TVarRecType FType;
    union {
        int64_t i;
        double d;
        const void* p;
    } FData{.i = 0};
    QString FText;
    Variant FVariant;
};

// Delphi's Format: "%" [index ":"] ["-"] [width] ["." precision] type, where
// index, width and precision may be "*" (taken from the next argument, which
// must be an integer) and "%%" is a percent sign. Types (either case):
//   d u x   integers (precision: least number of digits; x is upper-case hex)
//   e f g n m  floats and currency (f, n, m: decimals, default 2 and the
//           currency decimals; e, g: significant digits, default 15)
//   s       strings, characters and variants (precision: most characters)
//   p       pointers
// A directive whose argument has another kind, or an unknown directive,
// raises EConvertError "Format '...' invalid or incompatible with argument";
// a missing argument raises "No argument for format '...'". Widths and
// precisions above 4096 are refused the same way. Extra arguments are ignored.
QString Format(const QString& Fmt, std::initializer_list<TVarRec> Args);
QString Format(const QString& Fmt, std::span<const TVarRec> Args);

// Delphi's FormatDateTime with the process format settings. Directives (case
// does not matter unless said): c; d, dd, ddd, dddd, ddddd (short date),
// dddddd (long date); m, mm, mmm, mmmm (minutes when right after an hour
// directive); yy, yyyy; h, hh (12-hour when an am/pm directive follows or
// came before); n, nn; s, ss; z, zzz; t (short time), tt (long time);
// am/pm and a/p (shown in the case written), ampm (the AM and PM strings);
// aaa, aaaa (day names); "/" and ":" (the date and time separators); text
// in '...' or "..." as is; any other character as is. An empty format
// means "c". Values outside 0001-01-01 .. 9999-12-31 show zeros and no names.
QString FormatDateTime(const QString& Fmt, TDateTime DateTime);
