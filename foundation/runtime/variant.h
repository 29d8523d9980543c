#pragma once
// Variant: the value type shared by table rows, property lists and the
// expression language, with Delphi's kinds and conversions.
#include <QString>
#include <cstdint>

#include "foundation/runtime/sysutils.h"

// Kind codes as Delphi numbers them (VarType).
enum TVarType : uint16_t {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varBoolean = 0x000B,
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varUInt64 = 0x0015,
    varString = 0x0100,
};

// Currency: a fixed-point amount with four decimals, stored scaled by 10,000.
struct Currency {
    int64_t Scaled = 0;
    static Currency FromDouble(double value);  // rounds half to even; EVariantOverflowError
    double ToDouble() const { return double(Scaled) / 10000.0; }
    bool operator==(const Currency&) const = default;
};

class Variant {
public:
    Variant() = default;  // Empty
    Variant(bool v) : FType(varBoolean) { FData.b = v; }
    Variant(signed char v) : FType(varShortInt) { FData.i = v; }
    Variant(unsigned char v) : FType(varByte) { FData.u = v; }
    Variant(short v) : FType(varSmallint) { FData.i = v; }
    Variant(unsigned short v) : FType(varWord) { FData.u = v; }
    Variant(int v) : FType(varInteger) { FData.i = v; }
    Variant(unsigned int v) : FType(varLongWord) { FData.u = v; }
    Variant(long v) : FType(varInt64) { FData.i = v; }
    Variant(long long v) : FType(varInt64) { FData.i = v; }
    Variant(unsigned long v) : FType(varUInt64) { FData.u = v; }
    Variant(unsigned long long v) : FType(varUInt64) { FData.u = v; }
    Variant(float v) : FType(varSingle) { FData.f = v; }
    Variant(double v) : FType(varDouble) { FData.d = v; }
    Variant(Currency v) : FType(varCurrency) { FData.i = v.Scaled; }
    Variant(const QString& v) : FType(varString), FText(v) {}
    Variant(QString&& v) : FType(varString), FText(std::move(v)) {}
    Variant(const char* v) : FType(varString), FText(QString::fromUtf8(v)) {}
    Variant(const char16_t* v) : FType(varString), FText(QString::fromUtf16(v)) {}
    Variant(std::nullptr_t) = delete;

    static Variant Null();
    static Variant FromDate(TDateTime value);

    TVarType VarType() const { return FType; }
    bool IsEmpty() const { return FType == varEmpty; }
    bool IsNull() const { return FType == varNull; }
    bool IsEmptyOrNull() const { return FType == varEmpty || FType == varNull; }
    bool IsText() const { return FType == varString; }
    bool IsBoolean() const { return FType == varBoolean; }
    bool IsOrdinal() const;  // any integer kind (not Boolean)
    bool IsFloat() const;    // single, double, currency
    bool IsNumeric() const { return IsOrdinal() || IsFloat(); }
    bool IsDate() const { return FType == varDate; }

    // Conversions as Delphi's implicit casts do them. Null raises
    // EVariantTypeCastError, a text that is no number EVariantTypeCastError,
    // a value out of the target's range EVariantOverflowError.
    QString ToString() const;
    bool ToBool() const;
    int32_t ToInt32() const;
    int64_t ToInt64() const;
    uint32_t ToUInt32() const;
    uint64_t ToUInt64() const;
    double ToDouble() const;
    Currency ToCurrency() const;
    TDateTime ToDateTime() const;

    // Converts to another kind (VarAsType).
    Variant AsType(TVarType type) const;

    // The raw value of a text variant without conversion.
    const QString& TextRef() const { return FText; }

    // Same kind and same value (texts compared exactly).
    bool Identical(const Variant& other) const;

private:
    [[noreturn]] void CastError(TVarType target) const;
    [[noreturn]] void OverflowError(TVarType target) const;
    bool TextToNumber(double& value) const;

    TVarType FType = varEmpty;
    union {
        bool b;
        int64_t i;
        uint64_t u;
        float f;
        double d;
    } FData{.i = 0};
    QString FText;
};

// The Delphi name of a kind ("Integer", "String", "Null", ...).
QString VarTypeAsText(TVarType type);
// VarToStr: Null gives "" instead of raising.
QString VarToStr(const Variant& v);
// Text "True"/"False" (any case) or a number; false when it is neither.
bool TryTextToBoolean(const QString& text, bool& value);
