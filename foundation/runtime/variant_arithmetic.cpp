/*
 * Implements Variant's operators on top of its conversions. Each operation returns Null when an
 * operand is Null, then reads the operands through ToNum into Num, a tagged number in one of four
 * domains. Arith chooses the result's domain in the order Date, Float, Currency, Int. It computes
 * integers in 128 bits, and FromInt picks the narrowest of Integer, Int64, UInt64 and Double that
 * holds the result. Floating results pass through CheckedFloat. The logic operators work logically
 * on Booleans and bitwise through IntBits. Comparisons go through CompareNums, which is exact
 * between integers and Currency.
 */
#include "foundation/runtime/variant_arithmetic.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/sysutils.h"

namespace {

using i128 = __int128;

constexpr i128 kInt32Min = std::numeric_limits<int32_t>::min();
constexpr i128 kInt32Max = std::numeric_limits<int32_t>::max();
constexpr i128 kInt64Min = std::numeric_limits<int64_t>::min();
constexpr i128 kInt64Max = std::numeric_limits<int64_t>::max();
constexpr i128 kUInt64Max = std::numeric_limits<uint64_t>::max();

// One operand read as a number.
struct Num {
    // Only the member that belongs to dom is meaningful.
    enum Domain { Int, Float, Curr, Date } dom = Int;
    i128 i = 0;         // Int
    double d = 0;       // Float, Date
    int64_t c = 0;      // Curr, scaled by 10,000
    // A wide operand keeps a small result in Int64: Int64 1 plus Integer 1 gives Int64 2.
    bool wide = false;  // Int from a 64-bit or unsigned 32-bit kind
    // Set only for Single operands, so a result stays Single only when both operands are Single.
    bool single = false;

    double AsDouble() const {
        switch (dom) {
            // Integers beyond 2^53 lose precision here.
            case Int: return double(i);
            case Curr: return double(c) / 10000.0;
            default: return d;
        }
    }
};

Num IntNum(i128 v, bool wide) {
    Num n;
    n.i = v;
    n.wide = wide;
    return n;
}

Num FloatNum(double d, bool single = false) {
    Num n;
    n.dom = Num::Float;
    n.d = d;
    n.single = single;
    return n;
}

// Reads a non-null operand as a number; texts that spell no number raise.
Num ToNum(const Variant& v) {
    switch (v.VarType()) {
        case varEmpty: return IntNum(0, false);
        // True reads as -1.
        case varBoolean: return IntNum(v.ToBool() ? -1 : 0, false);
        case varShortInt: case varByte: case varSmallint: case varWord: case varInteger:
            return IntNum(v.ToInt64(), false);
        // LongWord counts as wide because its values up to 4294967295 go past Integer's range.
        case varLongWord: case varInt64: return IntNum(v.ToInt64(), true);
        case varUInt64: return IntNum(i128(v.ToUInt64()), true);
        case varSingle: return FloatNum(v.ToDouble(), true);
        case varDouble: return FloatNum(v.ToDouble());
        case varCurrency: {
            Num n;
            n.dom = Num::Curr;
            n.c = v.ToCurrency().Scaled;
            return n;
        }
        case varDate: {
            Num n;
            n.dom = Num::Date;
            n.d = v.ToDouble();
            return n;
        }
        case varString: {
            int64_t i;
            // A text integer is wide only when it is outside Integer's range: "5" + 1 gives
            // Integer 6, while "3000000000" + 0 gives Int64.
            if (TryStrToInt64(v.TextRef(), i)) return IntNum(i, i < kInt32Min || i > kInt32Max);
            return FloatNum(v.ToDouble());  // EVariantTypeCastError when no number
        }
        default:
            return FloatNum(v.ToDouble());
    }
}

Variant FromInt(i128 r, bool wide) {
    // For example, Integer 2147483647 + 1 is not wide and becomes Int64 2147483648.
    if (!wide && r >= kInt32Min && r <= kInt32Max) return Variant(int(r));
    if (r >= kInt64Min && r <= kInt64Max) return Variant(static_cast<long long>(r));
    // Reached only for results above Int64's maximum.
    if (r >= 0 && r <= kUInt64Max) return Variant(static_cast<unsigned long long>(r));
    // For example, the sum of two UInt64 maximums becomes a Double.
    return Variant(double(r));
}

Variant FromFloat(double r, bool single) {
    CheckedFloat(r);
    // A Single result narrows to float only when its magnitude fits in float. Otherwise it stays a
    // Double.
    if (single && std::fabs(r) <= double(FLT_MAX)) return Variant(float(r));
    return Variant(r);
}

Variant FromDate(double r) {
    CheckedFloat(r);
    return Variant::FromDate(r);
}

// Called only with Int or Currency operands. It returns false when an integer scaled by 10,000
// leaves Int64, for example 922337203685478, and the caller then falls back to Double.
bool ToScaled(const Num& n, int64_t& scaled) {
    if (n.dom == Num::Curr) {
        scaled = n.c;
        return true;
    }
    // An integer operand is below 2^64, so multiplying by 10,000 cannot overflow 128 bits.
    const i128 s = n.i * 10000;
    if (s < kInt64Min || s > kInt64Max) return false;
    scaled = int64_t(s);
    return true;
}

enum class Op { Add, Sub, Mul };

double ApplyDouble(Op op, double a, double b) {
    switch (op) {
        case Op::Add: return a + b;
        case Op::Sub: return a - b;
        case Op::Mul: return a * b;
    }
    return 0;
}

Variant Arith(Op op, const Variant& L, const Variant& R) {
    // The Null test comes before concatenation, so Null + "x" is Null.
    if (L.IsNull() || R.IsNull()) return Variant::Null();
    if (op == Op::Add) {
        const bool lText = L.IsText() || L.IsEmpty();
        const bool rText = R.IsText() || R.IsEmpty();
        // Concatenation applies only when both operands are texts or Empty and at least one is a
        // text. Empty + Empty becomes Integer 0 below, and "a" + 1 raises when "a" is read as a
        // number.
        if (lText && rText && (L.IsText() || R.IsText())) return Variant(L.TextRef() + R.TextRef());
    }
    const Num a = ToNum(L), b = ToNum(R);
    if (a.dom == Num::Date || b.dom == Num::Date) {
        const double r = ApplyDouble(op, a.AsDouble(), b.AsDouble());
        // Multiplying involving a date, or combining two dates, gives a Double. A date plus or
        // minus a number stays a Date: date 45000.5 minus date 45000.0 gives Double 0.5.
        if (op == Op::Mul || (a.dom == Num::Date && b.dom == Num::Date)) return FromFloat(r, false);
        return FromDate(r);
    }
    if (a.dom == Num::Float || b.dom == Num::Float) {
        // Single + Integer and Single + Double both give a Double.
        const bool single = a.single && b.single;
        return FromFloat(ApplyDouble(op, a.AsDouble(), b.AsDouble()), single);
    }
    if (a.dom == Num::Curr || b.dom == Num::Curr) {
        int64_t ca, cb, r;
        if (op != Op::Mul) {
            // Addition and subtraction stay exact on scaled integers, falling back to Double when
            // a scaled value or the result leaves Int64.
            if (ToScaled(a, ca) && ToScaled(b, cb) &&
                !(op == Op::Add ? __builtin_add_overflow(ca, cb, &r) : __builtin_sub_overflow(ca, cb, &r)))
                return Variant(Currency{r});
        } else if (a.dom != b.dom) {
            // Currency times integer stays exact.
            const Num& cur = a.dom == Num::Curr ? a : b;
            const Num& in = a.dom == Num::Curr ? b : a;
            // Currency 1.5 (15000) times Integer 3 gives 45000, which is Currency 4.5.
            const i128 p = i128(cur.c) * in.i;
            if (p >= kInt64Min && p <= kInt64Max) return Variant(Currency{int64_t(p)});
        } else {
            // Currency times Currency is computed in floating point and rounded to four decimals
            // with half to even.
            const double p = a.AsDouble() * b.AsDouble();
            CheckedFloat(p);
            const double scaled = std::nearbyint(p * 10000.0);
            if (scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)
                return Variant(Currency{int64_t(scaled)});
        }
        // Reached when a Currency result would leave Int64's scaled range.
        return FromFloat(ApplyDouble(op, a.AsDouble(), b.AsDouble()), false);
    }
    const bool wide = a.wide || b.wide;
    i128 r = 0;
    switch (op) {
        case Op::Add: r = a.i + b.i; break;  // operands below 2^64: no overflow
        case Op::Sub: r = a.i - b.i; break;
        case Op::Mul:
            // Two 64-bit operands can multiply past 2^127, so an overflowing product is computed
            // as a Double instead.
            if (__builtin_mul_overflow(a.i, b.i, &r)) return FromFloat(double(a.i) * double(b.i), false);
            break;
    }
    return FromInt(r, wide);
}

// Boolean reading of an operand for the logical operators: Booleans and the
// texts "True"/"False".
bool BoolLike(const Variant& v, bool& b) {
    // Unlike TryTextToBoolean, numeric texts are not accepted here, so they go the bitwise way.
    if (v.IsBoolean()) {
        b = v.ToBool();
        return true;
    }
    if (v.IsText()) {
        const QString t = v.TextRef().trimmed();
        if (SameText(t, "True")) { b = true; return true; }
        if (SameText(t, "False")) { b = false; return true; }
    }
    return false;
}

// Integer reading for the bitwise operators: floats are rounded.
i128 IntBits(const Variant& v, bool& wide, bool& uns) {
    const Num n = ToNum(v);
    // Only a UInt64 operand makes the result unsigned. LongWord does not.
    uns = v.VarType() == varUInt64;
    if (n.dom == Num::Int) {
        wide = n.wide;
        return n.i;
    }
    // Floats and Currency are rounded half to even by ToInt64, so 2.5 gives 2.
    const int64_t i = Variant(n.AsDouble()).ToInt64();  // EVariantOverflowError when out of range
    // For rounded values, width depends only on the value.
    wide = i < kInt32Min || i > kInt32Max;
    return i;
}

enum class Logic { And, Or, Xor };

Variant LogicOp(Logic op, const Variant& L, const Variant& R) {
    if (L.IsNull() || R.IsNull()) return Variant::Null();
    bool lb, rb;
    // The logical path needs a Boolean operand, or two texts, and both operands must read as
    // True/False. Text "True" and Integer 1 go bitwise instead: "True" reads as -1, and -1 and 1
    // gives Integer 1.
    if ((L.IsBoolean() || R.IsBoolean() || (L.IsText() && R.IsText())) && BoolLike(L, lb) && BoolLike(R, rb)) {
        switch (op) {
            case Logic::And: return Variant(lb && rb);
            case Logic::Or: return Variant(lb || rb);
            case Logic::Xor: return Variant(lb != rb);
        }
    }
    bool lw, rw, lu, ru;
    // Casting to uint64_t keeps the two's-complement bits of negative operands.
    const uint64_t a = uint64_t(IntBits(L, lw, lu));
    const uint64_t b = uint64_t(IntBits(R, rw, ru));
    uint64_t r = 0;
    switch (op) {
        case Logic::And: r = a & b; break;
        case Logic::Or: r = a | b; break;
        case Logic::Xor: r = a ^ b; break;
    }
    if (lu || ru) return Variant(static_cast<unsigned long long>(r));
    // When neither operand is wide, the low 32 bits are read back as a signed Integer.
    if (!lw && !rw) return Variant(int(int32_t(uint32_t(r))));
    return Variant(static_cast<long long>(int64_t(r)));
}

int Sign128(i128 a, i128 b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareNums(const Num& a, const Num& b) {
    if (a.dom == Num::Int && b.dom == Num::Int) return Sign128(a.i, b.i);
    if ((a.dom == Num::Curr || a.dom == Num::Int) && (b.dom == Num::Curr || b.dom == Num::Int)) {
        // Integers and Currency are compared exactly as scaled 128-bit values: Integer 1 (10000)
        // is less than Currency 1.0001 (10001).
        const i128 x = a.dom == Num::Curr ? i128(a.c) : a.i * 10000;
        const i128 y = b.dom == Num::Curr ? i128(b.c) : b.i * 10000;
        return Sign128(x, y);
    }
    const long double x = a.dom == Num::Int ? static_cast<long double>(a.i) : static_cast<long double>(a.AsDouble());
    const long double y = b.dom == Num::Int ? static_cast<long double>(b.i) : static_cast<long double>(b.AsDouble());
    const bool xn = std::isnan(x), yn = std::isnan(y);
    // NaN orders below every number and equal to NaN, so comparisons stay consistent for any pair.
    if (xn || yn) return xn == yn ? 0 : (xn ? -1 : 1);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

double CheckedFloat(double Value) {
    // Checked in this order, NaN raises EInvalidOp and an infinity raises EOverflow.
    if (std::isnan(Value)) throw EInvalidOp("Invalid floating point operation");
    if (std::isinf(Value)) throw EOverflow("Floating point overflow");
    return Value;
}

Variant VarPowerSingle(const Variant& L, const Variant& R) {
    const double a = L.ToDouble(), b = R.ToDouble();
    // The negated tests also raise EOverflow for NaN operands, before they are narrowed to float.
    if (!(std::fabs(a) <= double(FLT_MAX)) || !(std::fabs(b) <= double(FLT_MAX)))
        throw EOverflow("Floating point overflow");
    // The power is computed in float and widened, so the result is a Double.
    return Variant(CheckedFloat(double(std::pow(float(a), float(b)))));
}

Variant VarAdd(const Variant& L, const Variant& R) { return Arith(Op::Add, L, R); }
Variant VarSub(const Variant& L, const Variant& R) { return Arith(Op::Sub, L, R); }
Variant VarMul(const Variant& L, const Variant& R) { return Arith(Op::Mul, L, R); }

Variant VarDiv(const Variant& L, const Variant& R) {
    if (L.IsNull() || R.IsNull()) return Variant::Null();
    // Integers also divide in floating point: Integer 7 / 2 gives Double 3.5.
    const double a = ToNum(L).AsDouble(), b = ToNum(R).AsDouble();
    if (b == 0) {
        // 0 / 0 and NaN / 0 raise EInvalidOp, while any other value over zero raises EZeroDivide.
        if (a == 0 || std::isnan(a)) throw EInvalidOp("Invalid floating point operation");
        throw EZeroDivide("Floating point division by zero");
    }
    return FromFloat(a / b, false);
}

Variant VarIntDiv(const Variant& L, const Variant& R) {
    if (L.IsNull() || R.IsNull()) return Variant::Null();
    bool lw, rw, lu, ru;
    const i128 a = IntBits(L, lw, lu);
    const i128 b = IntBits(R, rw, ru);
    // Division truncates toward zero, so -7 div 2 gives -3. Floats are rounded first, so 7.5 div 2
    // is 8 div 2, which gives 4.
    if (b == 0) throw EDivByZero("Division by zero");
    const bool wide = lw || rw;
    // The lowest value at the result's width divided by -1 would not fit that width.
    if (b == -1 && ((wide && a == kInt64Min) || (!wide && a == kInt32Min))) throw EIntOverflow("Integer overflow");
    return FromInt(a / b, wide);
}

Variant VarNeg(const Variant& V) {
    if (V.IsNull()) return Variant::Null();
    const Num n = ToNum(V);
    switch (n.dom) {
        // Negating Integer -2147483648 gives Int64 2147483648 through FromInt.
        case Num::Int: return FromInt(-n.i, n.wide);
        case Num::Float: return FromFloat(-n.d, n.single);
        case Num::Date: return FromDate(-n.d);
        case Num::Curr:
            // The lowest Currency has no negative, so the result becomes a Double.
            if (n.c == std::numeric_limits<int64_t>::min()) return Variant(-n.AsDouble());
            return Variant(Currency{-n.c});
    }
    // Not reached, since the switch covers all four domains.
    return Variant();
}

Variant VarNot(const Variant& V) {
    if (V.IsNull()) return Variant::Null();
    bool b;
    // A Boolean or "True"/"False" text is negated logically. Anything else is complemented bitwise
    // at its own width and signedness.
    if (BoolLike(V, b)) return Variant(!b);
    bool wide, uns;
    const i128 i = IntBits(V, wide, uns);
    if (uns) return Variant(static_cast<unsigned long long>(~uint64_t(i)));
    if (!wide) return Variant(int(~int32_t(i)));
    return Variant(static_cast<long long>(~int64_t(i)));
}

Variant VarAnd(const Variant& L, const Variant& R) { return LogicOp(Logic::And, L, R); }
Variant VarOr(const Variant& L, const Variant& R) { return LogicOp(Logic::Or, L, R); }
Variant VarXor(const Variant& L, const Variant& R) { return LogicOp(Logic::Xor, L, R); }

TVariantRelationship VarCompareValue(const Variant& A, const Variant& B) {
    // Null equals only Null and is vrNotEqual to anything else.
    if (A.IsNull() || B.IsNull()) return A.IsNull() && B.IsNull() ? vrEqual : vrNotEqual;
    // Texts compare by character code when both operands are texts or Empty and at least one is a
    // text, so Empty equals "". A text beside a number is parsed by ToNum.
    if ((A.IsText() || A.IsEmpty()) && (B.IsText() || B.IsEmpty()) && (A.IsText() || B.IsText())) {
        const int c = CompareStr(A.TextRef(), B.TextRef());
        return c < 0 ? vrLessThan : (c > 0 ? vrGreaterThan : vrEqual);
    }
    const int c = CompareNums(ToNum(A), ToNum(B));
    return c < 0 ? vrLessThan : (c > 0 ? vrGreaterThan : vrEqual);
}

bool VarIsArithmetic(const Variant& V) { return V.IsEmpty() || V.IsBoolean() || V.IsNumeric(); }

int VarCompareNumbers(const Variant& A, const Variant& B) {
    auto ok = [](const Variant& v) { return VarIsArithmetic(v) || v.IsDate(); };
    // Operands it does not accept, such as Null or texts, make the result 0.
    if (!ok(A) || !ok(B)) return 0;
    return CompareNums(ToNum(A), ToNum(B));
}
