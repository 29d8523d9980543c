#include "foundation/runtime/variant.h"

#include <cmath>
#include <limits>

#include "foundation/runtime/exceptions.h"

Currency Currency::FromDouble(double value) {
    // std::nearbyint rounds half to even under the default rounding mode, so a scaled value of
    // 12342.5 becomes 12342.
    const double scaled = std::nearbyint(value * 10000.0);
    // The negated test also rejects NaN, because every comparison with NaN is false. The upper
    // bound 2^63 is exclusive because converting it to int64_t would not fit.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        throw EVariantOverflowError("Overflow while converting variant of type (Double) into type (Currency)");
    return Currency{int64_t(scaled)};
}

Variant Variant::Null() {
    Variant v;
    // Null can only be built here, because the nullptr constructor is deleted.
    v.FType = varNull;
    return v;
}

Variant Variant::FromDate(TDateTime value) {
    Variant v(value);
    v.FType = varDate;
    return v;
}

// Boolean and Currency are not ordinal here. ToCurrency depends on this to scale only integers and
// Booleans exactly by 10,000.
bool Variant::IsOrdinal() const {
    switch (FType) {
        case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
        case varLongWord: case varInt64: case varUInt64:
            return true;
        default:
            return false;
    }
}

bool Variant::IsFloat() const {
    // Currency is counted here so that IsNumeric covers it.
    return FType == varSingle || FType == varDouble || FType == varCurrency;
}

QString VarTypeAsText(TVarType type) {
    switch (type) {
        case varEmpty: return "Empty";
        case varNull: return "Null";
        case varSmallint: return "Smallint";
        case varInteger: return "Integer";
        case varSingle: return "Single";
        case varDouble: return "Double";
        case varCurrency: return "Currency";
        case varDate: return "Date";
        case varBoolean: return "Boolean";
        case varShortInt: return "ShortInt";
        case varByte: return "Byte";
        case varWord: return "Word";
        case varLongWord: return "LongWord";
        case varInt64: return "Int64";
        case varUInt64: return "UInt64";
        case varString: return "String";
    }
    // Codes outside the enumeration print as "$" and four upper-case hex digits, for example
    // 0x0102 gives "$0102".
    return QString("$%1").arg(int(type), 4, 16, QChar('0')).toUpper();
}

void Variant::CastError(TVarType target) const {
    throw EVariantTypeCastError(QString("Could not convert variant of type (%1) into type (%2)")
                                    .arg(VarTypeAsText(FType), VarTypeAsText(target)));
}

void Variant::OverflowError(TVarType target) const {
    throw EVariantOverflowError(QString("Overflow while converting variant of type (%1) into type (%2)")
                                    .arg(VarTypeAsText(FType), VarTypeAsText(target)));
}

bool TryTextToBoolean(const QString& text, bool& value) {
    // Keywords and numbers are read from the trimmed text. Any number counts, and a nonzero one is
    // true: "0.0" gives false and " 2 " gives true.
    const QString t = text.trimmed();
    if (SameText(t, "True")) { value = true; return true; }
    if (SameText(t, "False")) { value = false; return true; }
    double d;
    if (TryStrToFloat(t, d)) { value = d != 0; return true; }
    return false;
}

bool Variant::TextToNumber(double& value) const {
    int64_t i;
    if (TryStrToInt64(FText, i)) { value = double(i); return true; }
    return TryStrToFloat(FText, value);
}

QString Variant::ToString() const {
    switch (FType) {
        case varEmpty: return QString();
        // CastError never returns, so this and the other raising cases cannot fall through into
        // the next case.
        case varNull: CastError(varString);
        case varBoolean: return FData.b ? "True" : "False";
        case varSmallint: case varInteger: case varShortInt: case varInt64:
            return QString::number(FData.i);
        case varByte: case varWord: case varLongWord: case varUInt64:
            return QString::number(FData.u);
        case varSingle: return SingleToStr(FData.f);
        case varDouble: return FloatToStr(FData.d);
        // The text is formatted from the scaled integer stored in FData.i.
        case varCurrency: return CurrToStr(FData.i);
        case varDate: return DateTimeToStr(FData.d);
        case varString: return FText;
    }
    // Reached only for a kind code outside the enumeration.
    CastError(varString);
}

bool Variant::ToBool() const {
    switch (FType) {
        case varEmpty: return false;
        case varNull: CastError(varBoolean);
        case varBoolean: return FData.b;
        case varSmallint: case varInteger: case varShortInt: case varInt64: case varCurrency:
            // For Currency this tests the scaled value, which is zero exactly when the amount is
            // zero.
            return FData.i != 0;
        case varByte: case varWord: case varLongWord: case varUInt64: return FData.u != 0;
        case varSingle: return FData.f != 0;
        case varDouble: case varDate: return FData.d != 0;
        case varString: {
            bool b;
            if (TryTextToBoolean(FText, b)) return b;
            CastError(varBoolean);
        }
    }
    CastError(varBoolean);
}

int64_t Variant::ToInt64() const {
    auto fromDouble = [this](double d) -> int64_t {
        const double r = std::nearbyint(d);
        // The same bounds as Currency::FromDouble apply, and NaN raises here too.
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) OverflowError(varInt64);
        return int64_t(r);
    };
    switch (FType) {
        case varEmpty: return 0;
        case varNull: CastError(varInt64);
        case varBoolean: return FData.b ? -1 : 0;
        case varSmallint: case varInteger: case varShortInt: case varInt64: return FData.i;
        case varByte: case varWord: case varLongWord: return int64_t(FData.u);
        case varUInt64:
            // A UInt64 above 2^63-1 has no Int64 form.
            if (FData.u > uint64_t(std::numeric_limits<int64_t>::max())) OverflowError(varInt64);
            return int64_t(FData.u);
        case varSingle: return fromDouble(FData.f);
        case varDouble: case varDate: return fromDouble(FData.d);
        case varCurrency: {
            // Half to even on the four decimals.
            const int64_t q = FData.i / 10000, r = FData.i % 10000;
            if (r > 5000 || (r == 5000 && (q & 1))) return q + 1;
            if (r < -5000 || (r == -5000 && (q & 1))) return q - 1;
            return q;
        }
        case varString: {
            int64_t i;
            // Texts are tried as an integer, then as a float (rounded), then as True/False.
            if (TryStrToInt64(FText, i)) return i;
            double d;
            if (TryStrToFloat(FText, d)) return fromDouble(d);
            bool b;
            if (TryTextToBoolean(FText, b)) return b ? -1 : 0;
            CastError(varInt64);
        }
    }
    CastError(varInt64);
}

int32_t Variant::ToInt32() const {
    // A text that parses as a 32-bit integer returns directly. Other texts go through ToInt64's
    // parse chain and the range check below.
    if (FType == varString) {
        int32_t i;
        if (TryStrToInt(FText, i)) return i;
    }
    int64_t v;
    // The handlers re-raise under Integer so that messages name the requested kind rather than
    // Int64. They never return, so v is always set after the try.
    try {
        v = ToInt64();
    } catch (const EVariantOverflowError&) {
        OverflowError(varInteger);
    } catch (const EVariantTypeCastError&) {
        CastError(varInteger);
    }
    // For example, Int64 3000000000 raises here.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        OverflowError(varInteger);
    return int32_t(v);
}

uint32_t Variant::ToUInt32() const {
    // A UInt64 is mapped before ToInt64, which would raise under Int64 above 2^63-1. Values above
    // UINT32_MAX become -1, so the check below raises under LongWord.
    const int64_t v = FType == varUInt64 ? (FData.u > UINT32_MAX ? -1 : int64_t(FData.u)) : ToInt64();
    // ToInt64 has already run for a Boolean, but its -1 is discarded: True gives UINT32_MAX
    // instead of an overflow.
    if (FType == varBoolean) return FData.b ? UINT32_MAX : 0;
    if (v < 0 || v > int64_t(UINT32_MAX)) OverflowError(varLongWord);
    return uint32_t(v);
}

uint64_t Variant::ToUInt64() const {
    if (FType == varUInt64) return FData.u;
    // True gives all bits set, matching -1 in the signed conversions. A negative result of ToInt64
    // raises below.
    if (FType == varBoolean) return FData.b ? UINT64_MAX : 0;
    const int64_t v = ToInt64();
    if (v < 0) OverflowError(varUInt64);
    return uint64_t(v);
}

double Variant::ToDouble() const {
    switch (FType) {
        case varEmpty: return 0;
        case varNull: CastError(varDouble);
        case varBoolean: return FData.b ? -1 : 0;
        case varSmallint: case varInteger: case varShortInt: case varInt64: return double(FData.i);
        case varByte: case varWord: case varLongWord: case varUInt64: return double(FData.u);
        case varSingle: return FData.f;
        case varDouble: case varDate: return FData.d;
        // The scaled value is divided back: 12345 gives 1.2345.
        case varCurrency: return double(FData.i) / 10000.0;
        case varString: {
            double d;
            // A text is tried as a number, then as True/False (-1 or 0).
            if (TextToNumber(d)) return d;
            bool b;
            if (TryTextToBoolean(FText, b)) return b ? -1 : 0;
            CastError(varDouble);
        }
    }
    CastError(varDouble);
}

Currency Variant::ToCurrency() const {
    if (FType == varCurrency) return Currency{FData.i};
    if (FType == varNull) CastError(varCurrency);
    if (IsOrdinal() || FType == varBoolean) {
        const int64_t v = ToInt64();
        // The limit is INT64_MAX / 10000 = 922337203685477, so 922337203685478 overflows. True
        // becomes -10000 (-1.0).
        if (v > INT64_MAX / 10000 || v < INT64_MIN / 10000) OverflowError(varCurrency);
        return Currency{v * 10000};
    }
    try {
        return Currency::FromDouble(ToDouble());
    } catch (const EVariantOverflowError&) {
        OverflowError(varCurrency);
    }
}

TDateTime Variant::ToDateTime() const {
    switch (FType) {
        case varNull: CastError(varDate);
        case varString: {
            TDateTime t;
            // A text is tried as a date and time, then as a plain number of days.
            if (TryStrToDateTime(FText, t)) return t;
            double d;
            if (TryStrToFloat(FText, d)) return d;
            CastError(varDate);
        }
        default:
            return ToDouble();
    }
}

Variant Variant::AsType(TVarType type) const {
    // Converting to the same kind returns a copy with no checks.
    if (type == FType) return *this;
    switch (type) {
        case varEmpty: return Variant();
        case varNull: return Null();
        case varBoolean: return Variant(ToBool());
        case varShortInt: {
            const int64_t v = ToInt64();
            // Each narrow target takes ToInt64's result and checks its own range: 200 fits Byte
            // but overflows ShortInt.
            if (v < INT8_MIN || v > INT8_MAX) OverflowError(type);
            return Variant(static_cast<signed char>(v));
        }
        case varByte: {
            const int64_t v = ToInt64();
            if (v < 0 || v > UINT8_MAX) OverflowError(type);
            return Variant(static_cast<unsigned char>(v));
        }
        case varSmallint: {
            const int64_t v = ToInt64();
            if (v < INT16_MIN || v > INT16_MAX) OverflowError(type);
            return Variant(static_cast<short>(v));
        }
        case varWord: {
            const int64_t v = ToInt64();
            if (v < 0 || v > UINT16_MAX) OverflowError(type);
            return Variant(static_cast<unsigned short>(v));
        }
        case varInteger: return Variant(int(ToInt32()));
        case varLongWord: return Variant(static_cast<unsigned int>(ToUInt32()));
        case varInt64: return Variant(static_cast<long long>(ToInt64()));
        case varUInt64: return Variant(static_cast<unsigned long long>(ToUInt64()));
        case varSingle: {
            const double d = ToDouble();
            // Only finite values are range-checked. Infinities and NaN pass to float unchanged.
            if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) OverflowError(type);
            return Variant(float(d));
        }
        case varDouble: return Variant(ToDouble());
        case varCurrency: return Variant(ToCurrency());
        // FromDate keeps the result tagged as a Date instead of a Double.
        case varDate: return FromDate(ToDateTime());
        case varString: return Variant(ToString());
    }
    // Reached only for a target code outside the enumeration.
    CastError(type);
}

bool Variant::Identical(const Variant& other) const {
    // Kinds must match, so Integer 1 and Int64 1 are not identical.
    if (FType != other.FType) return false;
    switch (FType) {
        case varEmpty: case varNull: return true;
        case varBoolean: return FData.b == other.FData.b;
        case varSingle: return FData.f == other.FData.f;
        // Comparison uses ==, so NaN is not identical to itself, while 0.0 and -0.0 are identical.
        case varDouble: case varDate: return FData.d == other.FData.d;
        case varString: return FText == other.FText;
        // Signed, unsigned and Currency kinds share the same 64 bits in the union, so comparing i
        // compares their stored values.
        default: return FData.i == other.FData.i;
    }
}

// Empty still reaches ToString, which gives an empty string.
QString VarToStr(const Variant& v) { return v.IsNull() ? QString() : v.ToString(); }
