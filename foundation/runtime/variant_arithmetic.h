#pragma once
// Arithmetic, logic and comparison on Variant with the conversions of
// Delphi's variant operators, made safe: an integer result never wraps and
// never traps. A 32-bit result that does not fit becomes Int64, an Int64
// result that does not fit becomes Double. Failures raise:
//   EVariantTypeCastError  an operand that does not convert (text "x" - 1)
//   EZeroDivide            x / 0 (EInvalidOp for 0 / 0)
//   EDivByZero             integer division by zero
//   EIntOverflow           the lowest integer divided by -1
//   EOverflow, EInvalidOp  a floating-point result that is infinite or NaN
// Null in any operation gives Null; Empty counts as 0 (as "" beside a text).
#include <cstdint>

#include "foundation/runtime/variant.h"

// Texts concatenate (Empty as ""); a text beside a number is read as a
// number; a date plus or minus a number stays a date.
Variant VarAdd(const Variant& L, const Variant& R);
// A date minus a date is a Double; a date minus a number is a date.
Variant VarSub(const Variant& L, const Variant& R);
Variant VarMul(const Variant& L, const Variant& R);
// Always floating point.
Variant VarDiv(const Variant& L, const Variant& R);
// Integer division; floating values are rounded to integers first.
Variant VarIntDiv(const Variant& L, const Variant& R);
Variant VarNeg(const Variant& V);
// Logical on Booleans (and the texts "True"/"False"), bitwise on integers.
Variant VarNot(const Variant& V);
Variant VarAnd(const Variant& L, const Variant& R);
Variant VarOr(const Variant& L, const Variant& R);
Variant VarXor(const Variant& L, const Variant& R);

// L to the power R, both taken as single-precision floats; the result is a
// Double. EOverflow / EInvalidOp as above.
Variant VarPowerSingle(const Variant& L, const Variant& R);
// Value itself; EInvalidOp for NaN, EOverflow for an infinity.
double CheckedFloat(double Value);

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

// Delphi's variant comparison: texts by character code (case-sensitive); a
// text beside a number is read as a number (EVariantTypeCastError when it is
// none); Null equals only Null and orders with nothing (vrNotEqual).
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B);

// True for Boolean, every integer kind, Empty, Single, Double and Currency.
bool VarIsArithmetic(const Variant& V);
// Exact sign of A - B for two values that VarIsArithmetic accepts or that
// are dates (-1, 0 or 1); never raises.
int VarCompareNumbers(const Variant& A, const Variant& B);

inline Variant operator+(const Variant& L, const Variant& R) { return VarAdd(L, R); }
inline Variant operator-(const Variant& L, const Variant& R) { return VarSub(L, R); }
inline Variant operator*(const Variant& L, const Variant& R) { return VarMul(L, R); }
inline Variant operator/(const Variant& L, const Variant& R) { return VarDiv(L, R); }
inline Variant operator-(const Variant& V) { return VarNeg(V); }
