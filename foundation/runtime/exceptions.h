/*
 * Declares Exception, which keeps its message both as a QString and as a UTF-8 copy made once at
 * construction, so what() can return a pointer valid for the exception's lifetime. The macro then
 * stamps out the named descendants. Each one adds nothing but a type, so handlers can catch either
 * one kind or a whole branch, such as EStreamError for read, write, create and open failures.
 */
#pragma once
// The exception hierarchy: one Exception base with a message and the named
// descendants the system raises and catches.
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// Inherits the base constructors, so every descendant is built from a message alone.
#define HM_DECLARE_EXCEPTION(Name, Base)       \
    class Name : public Base {                 \
    public:                                    \
        using Base::Base;                      \
    };

HM_DECLARE_EXCEPTION(EConvertError, Exception)
HM_DECLARE_EXCEPTION(EListError, Exception)
HM_DECLARE_EXCEPTION(EStringListError, Exception)
HM_DECLARE_EXCEPTION(EStreamError, Exception)
HM_DECLARE_EXCEPTION(EReadError, EStreamError)
HM_DECLARE_EXCEPTION(EWriteError, EStreamError)
HM_DECLARE_EXCEPTION(EFCreateError, EStreamError)
HM_DECLARE_EXCEPTION(EFOpenError, EStreamError)
HM_DECLARE_EXCEPTION(EInOutError, Exception)
HM_DECLARE_EXCEPTION(EVariantError, Exception)
HM_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
HM_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)
HM_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError)
HM_DECLARE_EXCEPTION(EIntError, Exception)
HM_DECLARE_EXCEPTION(EDivByZero, EIntError)
HM_DECLARE_EXCEPTION(EIntOverflow, EIntError)
HM_DECLARE_EXCEPTION(EMathError, Exception)
HM_DECLARE_EXCEPTION(EZeroDivide, EMathError)
HM_DECLARE_EXCEPTION(EOverflow, EMathError)
HM_DECLARE_EXCEPTION(EInvalidOp, EMathError)
HM_DECLARE_EXCEPTION(EAbort, Exception)
HM_DECLARE_EXCEPTION(EInvalidOperation, Exception)
HM_DECLARE_EXCEPTION(EOSError, Exception)
HM_DECLARE_EXCEPTION(EPropertyError, Exception)

// The message of any exception, for logs ("" when it carries none).
QString ExceptionMessage(const std::exception& e);
