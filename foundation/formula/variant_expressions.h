#pragma once
// The formula language over Variant values: display and report formats,
// sort keys, row filters and queries. A text is scanned once into tokens;
// evaluation walks the tokens (no syntax tree) as often as needed, each time
// against another context (usually another table row).
//
// Grammar as evaluated:
//   Expr    := Term { ("+"|"-"|OR|XOR) Term } { relation Expr }
//   Term    := Unary { ("*"|"/"|AND|LIKE|"^") Unary }
//   Unary   := "+" Primary | "-" (number | Primary) | NOT (number | Primary) | Primary
//   Primary := "(" Expr [")"] | token
// Relations come last and take the whole rest of the expression as their
// right side, so A = 1 AND B = 2 means A = ((1 AND B) = 2). "<", "<=", ">"
// and ">=" are false unless both sides are numbers; "=" and "<>" compare
// texts ignoring case. Tokens after a complete expression are ignored.
//
// No evaluation raises: a failing function call gives the Byte 0 and the
// expression goes on; any other failure makes the whole value the empty
// text. An empty expression is the Byte 0. Expressions longer than
// kMaxExpressionLength characters or nested deeper than
// kMaxExpressionNesting levels (parentheses, relations, calls) fail.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/objects/event_lists.h"
#include "foundation/lists/qz_object_list.h"
#include "foundation/lists/qz_table_interface.h"
#include "foundation/runtime/variant.h"

constexpr int kMaxExpressionLength = 32768;
constexpr int kMaxExpressionNesting = 200;
// The longest text a formula may build (concatenation, REPLACE, padding...).
constexpr int kMaxExpressionTextLength = 1 << 20;

enum TveTokenKind : uint8_t {
    tkUnknown = 0,
    tkNumber = 1,
    tkString = 2,
    tkKeyword = 3,
    tkRelation = 4,
    tkMultiply = 5,
    tkAdd = 6,
    tkOpen = 7,
    tkClose = 8,
    tkVariable = 9,
    tkFunction = 10,
    tkConstant = 11,
};

// Positions of the operators in their sorted groups (the token's Index).
namespace veop {
enum Keyword : int32_t { kNot = 0 };
enum Relation : int32_t { kLess = 0, kLessEqual, kNotEqual, kEqual, kGreater, kGreaterEqual };
enum Multiply : int32_t { kMul = 0, kDiv, kAnd, kLike, kPower };
enum Add : int32_t { kPlus = 0, kMinus, kOr, kXor };
}  // namespace veop

class TveToken;
class TveTokenList;
class TveEvaluateDetails;
class TveEvaluatorList;
class TveFunctionReference;
class TveFunctionReferenceList;
class TmyMask;

using TveFunctionProc = void (*)(TveToken* Token, TveEvaluateDetails* Details, Variant& Result);
using TveFunctionMethod = TMethod<TveToken*, TveEvaluateDetails*, Variant&>;
// (Token, Details, var Result, var Handled)
using TveVariableMethod = TMethod<TveToken*, TveEvaluateDetails*, Variant&, bool&>;
// (Token, Details, var Handled, var Result)
using TveVariableProc = void (*)(TveToken* Token, TveEvaluateDetails* Details, bool& Handled, Variant& Result);

// The Byte 0 that stands for "nothing" in the language.
inline Variant VeByteZero() { return Variant(static_cast<unsigned char>(0)); }

// ------------------------------------------------------------------ tokens

class TveToken : public TObject {
public:
    ~TveToken() override = default;
    // Stores the text; subclasses derive their value from it.
    virtual void SetText(const QString& Text) { FText = Text; }
    // The token's value; Details may be nullptr. The base yields its text.
    virtual void Evaluate(TveEvaluateDetails* Details, Variant& Result);

    const QString& Text() const { return FText; }
    TveTokenKind Kind() const { return FKind; }
    TveTokenList* Scanner() const { return FScanner; }
    // Operator: position in its group. Function: registry position or -1.
    // Variable: cached field position of the row (-2 = not yet resolved).
    int32_t Index() const { return FIndex; }
    void SetIndex(int32_t Value) { FIndex = Value; }

protected:
    QString FText;

private:
    friend class TveTokenList;
    TveTokenKind FKind = tkUnknown;
    TveTokenList* FScanner = nullptr;
    int32_t FIndex = -2;
};

// A digit run. Values beyond 32 bits are Int64, beyond 64 bits Double.
class TintegerToken : public TveToken {
public:
    void SetText(const QString& Text) override;
    void Evaluate(TveEvaluateDetails* Details, Variant& Result) override;
    const Variant& Value() const { return FValue; }

private:
    Variant FValue{0};
};

// Digits "." digits, always read with "." whatever the locale.
class TveFloatToken : public TveToken {
public:
    void SetText(const QString& Text) override;
    void Evaluate(TveEvaluateDetails* Details, Variant& Result) override;
    double Value() const { return FValue; }

private:
    double FValue = 0;
};

// NAME(arguments): the text is the name; the arguments are evaluators.
class TveFunctionToken : public TveToken {
public:
    TveFunctionToken();
    ~TveFunctionToken() override;
    void SetText(const QString& Text) override;
    void Evaluate(TveEvaluateDetails* Details, Variant& Result) override;
    TveEvaluatorList* Arguments() const { return FArguments.get(); }
    // The registered function, nullptr when the name is not registered.
    TveFunctionReference* Reference() const { return FReference; }

private:
    std::unique_ptr<TveEvaluatorList> FArguments;
    TveFunctionReference* FReference = nullptr;
};

class TveVariableToken : public TveToken {
public:
    // Byte 0 without a context, else the context's ResolveVariable.
    void Evaluate(TveEvaluateDetails* Details, Variant& Result) override;
};

// A registered constant, copied when the text is scanned.
class TveConstantToken : public TveToken {
public:
    void SetText(const QString& Text) override;
    void Evaluate(TveEvaluateDetails* Details, Variant& Result) override;
    const Variant& Value() const { return FValue; }

private:
    Variant FValue;
};

class TveTokenList : public TObject {
public:
    TveTokenList() = default;
    ~TveTokenList() override;

    bool OwnsTokens() const { return FOwnsTokens; }
    void SetOwnsTokens(bool Value) { FOwnsTokens = Value; }
    int Count() const { return int(FTokens.size()); }
    const std::vector<TveToken*>& Tokens() const { return FTokens; }
    // nullptr outside 0..Count-1.
    TveToken* GetToken(int I) const;
    void Clear();

    // Creates a token of class T, binds it to this list, sets its kind and
    // index, then its text; appends and returns it.
    template <class T>
    T* AddToken(const QString& Text, TveTokenKind Kind, int32_t Index) {
        auto token = std::make_unique<T>();
        token->FScanner = this;
        token->FKind = Kind;
        token->FIndex = Index;
        token->SetText(Text);
        T* raw = token.release();
        FTokens.push_back(raw);
        return raw;
    }

private:
    bool FOwnsTokens = true;
    std::vector<TveToken*> FTokens;
};

class Tscanner : public TveTokenList {
public:
    // Replaces the tokens by those of Text. Never raises.
    void Scan(const QString& Text);
    // The next token, nullptr at the end of the text.
    TveToken* NextToken();

    const QString& Source() const { return FSource; }
    int Position() const { return FPosition; }
    int SourceLength() const { return FSourceLength; }
    // Set when the text was too long or nested too deeply: such an
    // expression evaluates to the empty text.
    bool Failed() const { return FFailed; }

private:
    QChar Current() const;
    bool Advance();
    void SkipBlanks();
    QString ReadRawLiteral();
    QString ReadArgumentText();

    QString FSource;
    int FPosition = 0;
    int FSourceLength = 0;
    bool FFailed = false;
};

// Kind and group position of an operator word, "(" and ")", or a
// registered constant (kind 11). Index is left alone unless a group matched.
void ClassifyWord(const QString& Text, TveTokenKind& Kind, int32_t& Index);

// ---------------------------------------------------------- evaluation

// The parser-evaluator: walks a scanner's tokens.
class TvariantExpression : public TObject {
public:
    TvariantExpression();
    ~TvariantExpression() override;
    // Never raises; see the top of this file.
    void Evaluate(Tscanner* Tokens, TveEvaluateDetails* Details, Variant& Result);
    // L LIKE R as the operator does it (the last pattern's mask is kept).
    bool Like(const QString& Text, const QString& Pattern);

private:
    QString FMaskPattern;
    std::unique_ptr<TmyMask> FMask;
};

class TveEvaluator : public TObject {
public:
    TveEvaluator();
    ~TveEvaluator() override;

    void SetExpression(const QString& Text);
    void GetExpression(QString& Text) const { Text = FScanner->Source(); }
    const QString& GetExpression() const { return FScanner->Source(); }
    void Evaluate(TveEvaluateDetails* Details, Variant& Result);
    Variant Evaluate(TveEvaluateDetails* Details = nullptr);

    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    Tscanner* Scanner() const { return FScanner.get(); }

private:
    std::unique_ptr<Tscanner> FScanner;
    std::unique_ptr<TvariantExpression> FExpression;
    QString FName;
};

class TveEvaluatorList : public TqzObjectList {
public:
    TveEvaluatorList() : TqzObjectList(true) {}

    TveEvaluator* AddExpression(const QString& Text, const QString& Name = QString());
    // "name=expression" lines with a non-empty expression get that name;
    // any other line is an unnamed evaluator of the part before "=".
    void AddExpressions(const QStringList& Strings);
    // "name=expression" lines; the name itself is the expression when the
    // part after "=" is empty or missing.
    void AddColumns(const QStringList& Lines);
    // One unnamed evaluator per top-level, comma-separated argument.
    void ParseArguments(const QString& Text);
    // nullptr outside 0..Count-1.
    TveEvaluator* GetEvaluator(int I) const;
    // Byte 0 outside 0..Count-1.
    void EvaluateItem(int I, TveEvaluateDetails* Details, Variant& Result) const;
    Variant EvaluateItem(int I, TveEvaluateDetails* Details) const;
};

// The context of an evaluation: the row identifiers resolve against and the
// hooks for identifiers and unregistered functions.
class TveEvaluateDetails : public TObject {
public:
    TveEvaluateDetails() : FDefaultValue(QString()) {}

    virtual void ResolveFunction(TveToken* Token, Variant& Result);
    virtual void ResolveVariable(TveToken* Token, Variant& Result);

    IobjectTableRow* Row() const { return FRow; }
    // Binds (or with nullptr unbinds) the row.
    void SetRow(IobjectTableRow* Row) { FRow = Row; }
    TObject* RowObject() const { return FRowObject; }
    void SetRowObject(TObject* Value) { FRowObject = Value; }
    TveFunctionReferenceList* Functions() const { return FFunctions; }
    void SetFunctions(TveFunctionReferenceList* Value) { FFunctions = Value; }
    const TveFunctionMethod& OnFunction() const { return FOnFunction; }
    void SetOnFunction(TveFunctionMethod Value) { FOnFunction = std::move(Value); }
    const TveVariableMethod& OnVariable() const { return FOnVariable; }
    void SetOnVariable(TveVariableMethod Value) { FOnVariable = std::move(Value); }
    TveFunctionProc FunctionProc() const { return FFunctionProc; }
    void SetFunctionProc(TveFunctionProc Value) { FFunctionProc = Value; }
    TveVariableProc VariableProc() const { return FVariableProc; }
    void SetVariableProc(TveVariableProc Value) { FVariableProc = Value; }
    const Variant& DefaultValue() const { return FDefaultValue; }
    void SetDefaultValue(const Variant& Value) { FDefaultValue = Value; }

private:
    TveFunctionMethod FOnFunction;
    TveVariableMethod FOnVariable;
    IobjectTableRow* FRow = nullptr;
    TObject* FRowObject = nullptr;
    TveFunctionReferenceList* FFunctions = nullptr;
    TveFunctionProc FFunctionProc = nullptr;
    TveVariableProc FVariableProc = nullptr;
    Variant FDefaultValue;
};

// The context of a list walk: ItemIndex is the current row's position.
class TlistEvaluateDetails : public TveEvaluateDetails {
public:
    int32_t ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int32_t Value) { FItemIndex = Value; }

private:
    int32_t FItemIndex = 0;
};

// ------------------------------------------------------------- registries

class TexpressionConstant : public TObject {
public:
    TexpressionConstant(const QString& Name, const Variant& Value);
    const QString& Name() const { return FName; }
    const Variant& Value() const { return FValue; }

private:
    QString FName;  // upper-case
    Variant FValue;
};

class TveExpressionConstantList : public TqzObjectList {
public:
    TveExpressionConstantList() : TqzObjectList(true) {}
    TexpressionConstant* AddConstant(const QString& Name, const Variant& Value);
    // Linear, ignoring case; -1 when absent.
    int IndexOfConstant(const QString& Name) const;
    bool FindConstant(const QString& Name, TexpressionConstant*& Constant) const;
};

class TveFunctionReference : public TObject {
public:
    TveFunctionReference(const QString& Name, TveFunctionProc Proc, TveFunctionMethod Method);
    const QString& Name() const { return FName; }
    TveFunctionProc Proc() const { return FProc; }
    const TveFunctionMethod& Method() const { return FMethod; }
    int32_t Index() const { return FIndex; }
    void SetIndex(int32_t Value) { FIndex = Value; }

private:
    QString FName;  // upper-case
    TveFunctionProc FProc;
    TveFunctionMethod FMethod;
    int32_t FIndex = -1;
};

class TveFunctionReferenceList : public TqzObjectList {
public:
    TveFunctionReferenceList() : TqzObjectList(true) {}
    TveFunctionReference* AddFunction(const QString& Name, TveFunctionProc Proc);
    TveFunctionReference* AddFunctionMethod(const QString& Name, TveFunctionProc Proc, TveFunctionMethod Method);
    // Linear, ignoring case; -1 when absent.
    int IndexOfFunction(const QString& Name) const;
    // nullptr outside 0..Count-1.
    TveFunctionReference* GetFunction(int I) const;
    // Sets every entry's index to its position.
    void NumberFunctions();
};

// Calls the method when set, else the procedure, else gives the Byte 0.
void CallFunction(TveFunctionReference* Reference, TveToken* Token, TveEvaluateDetails* Details, Variant& Result);

// The process-wide registries, filled once with TRUE, FALSE, PI, CRLF, CR,
// LF and the built-in functions. Adding is safe from any thread; a name
// that exists (ignoring case) is refused. Expressions scanned before a
// registration do not see it.
bool RegisterExpressionConstant(const QString& Name, const Variant& Value);
inline bool AddExpressionConstant(const QString& Name, const Variant& Value) {
    return RegisterExpressionConstant(Name, Value);
}
bool RegisterExpressionFunction(const QString& Name, TveFunctionProc Proc);
// Copy of a registered constant's value; false when there is none.
bool FindExpressionConstant(const QString& Name, Variant& Value);
// The registry position of a function (ignoring case), -1 when absent.
int IndexOfExpressionFunction(const QString& Name);
TveFunctionReference* GetExpressionFunction(int Index);

// Texts (a text beside a non-text by its text form) compare ignoring ASCII
// case; other values by the sign of their difference; -1, 0 or 1.
int CompareVariants(const Variant& A, const Variant& B);
bool VariantsEqual(const Variant& A, const Variant& B);
// Boolean, integer, single, double or currency (not a date, not a text).
bool VeIsNumeric(const Variant& V);

// Text itself; EConvertError when it is longer than kMaxExpressionTextLength.
QString VeCheckedText(QString Text);
// Quote, Text with every Quote doubled, Quote: built in one pass after its
// length is checked (EConvertError beyond kMaxExpressionTextLength).
QString VeQuotedText(const QString& Text, QChar Quote);
// Delphi Trim: drops leading and trailing characters up to the space.
QString VeTrim(const QString& S);
// The escape translation of literals: n, r, t to LF, CR, TAB; else itself.
QChar VeEscapeChar(QChar C);
