/*
 * Scans formula text into tokens, evaluates them by recursive descent, and holds the process-wide
 * registries of named constants and functions. Tscanner::Scan builds the token list; a call token
 * keeps its raw argument text, which TveFunctionToken::SetText splits into a TveEvaluatorList
 * whose items each scan their own sub-expression. TvariantExpression::Evaluate walks the tokens
 * through Expr, Term, Unary and Primary, while variables and unregistered functions are resolved
 * through TveEvaluateDetails. One thread-local counter bounds the recursion of both scanning and
 * evaluation. Failures give empty text at the top level and the Byte 0 inside a call.
 */
#include "foundation/formula/variant_expressions.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <shared_mutex>

#include "foundation/runtime/exceptions.h"
#include "foundation/formula/my_masks.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/runtime/variant_arithmetic.h"
#include "foundation/formula/variant_expression_functions.h"

namespace {

// ------------------------------------------------------------ nesting guard

// Scanning and evaluation recurse through nested calls, parentheses and
// relations; one counter per thread bounds all of it. Once an evaluation is
// too deep, every level up to the outermost evaluation fails.
thread_local int gNesting = 0;
// Set when evaluation reaches the nesting limit. While it is set, every Expr and Evaluate on this
// thread fails at once, until the outermost TvariantExpression::Evaluate clears it.
thread_local bool gEvalTooDeep = false;
// Set when scanning, including nested argument scans, reaches the limit. Scan saves and re-merges
// it, so a deep failure reaches every enclosing scan.
thread_local bool gScanTooDeep = false;

class EExpressionTooDeep : public Exception {
public:
    EExpressionTooDeep() : Exception("Expression nested too deeply") {}
};

class NestingGuard {
public:
    // Checks before incrementing, so a throwing constructor never increments and its destructor
    // never runs. The flag passed in keeps scan and evaluation overflows apart.
    explicit NestingGuard(bool& overflowFlag) {
        if (gNesting >= kMaxExpressionNesting) {
            overflowFlag = true;
            throw EExpressionTooDeep();
        }
        ++gNesting;
    }
    ~NestingGuard() { --gNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

// --------------------------------------------------------------- operators

const char* const kKeywords[] = {"NOT"};
// An operator's Index is its position in its array, as found by FindOperator. Term, Expr and the
// op functions compare that Index against veop constants.
const char* const kRelations[] = {"<", "<=", "<>", "=", ">", ">="};
const char* const kMultiplies[] = {"*", "/", "AND", "LIKE", "^"};
const char* const kAdds[] = {"+", "-", "OR", "XOR"};

template <size_t N>
bool FindOperator(const char* const (&group)[N], const QString& text, int32_t& index) {
    for (size_t i = 0; i < N; ++i) {
        if (text == QLatin1String(group[i])) {
            index = int32_t(i);
            return true;
        }
    }
    return false;
}

// ASCII letters only, so identifiers cannot contain other letters.
inline bool IsLetter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
inline bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
inline bool IsBlank(QChar c) { return c == ' ' || c == '\t'; }
// '^', parentheses and other characters are not listed here; they take the single-character branch
// of NextToken.
inline bool IsOperatorChar(QChar c) {
    switch (c.unicode()) {
        case '*': case '+': case '-': case '/': case '<': case '=': case '>': return true;
        default: return false;
    }
}
inline bool IsComparisonChar(QChar c) { return c == '<' || c == '=' || c == '>'; }
constexpr QChar kQuote = QLatin1Char('\'');

// ---------------------------------------------------------------- registry

struct Registry {
    // Lookups take it shared and registrations take it exclusive.
    std::shared_mutex lock;
    TveExpressionConstantList constants;
    TveFunctionReferenceList functions;

    // The built-ins are added here, before any caller can reach the lists. NumberFunctions then
    // sets each reference's index to its list position.
    Registry() {
        constants.AddConstant("TRUE", Variant(true));
        constants.AddConstant("FALSE", Variant(false));
        constants.AddConstant("PI", Variant(3.1415926535897932385));
        constants.AddConstant("CRLF", Variant(QStringLiteral("\r\n")));
        constants.AddConstant("CR", Variant(QString(QChar(13))));
        constants.AddConstant("LF", Variant(QString(QChar(10))));
        RegisterBuiltinExpressionFunctions(functions);
        functions.NumberFunctions();
    }
};

Registry& Globals() {
    // A function-local static, so the registry is built once on first use and C++ makes that
    // initialisation thread-safe.
    static Registry registry;
    return registry;
}

// -------------------------------------------------------------- evaluation

struct EvalState {
    const std::vector<TveToken*>* tokens;
    size_t index;
    // cur is null past the last token, and every parsing step treats null as the end of input.
    TveToken* cur;
    TveEvaluateDetails* details;
    TvariantExpression* self;

    void Next() {
        ++index;
        cur = index < tokens->size() ? (*tokens)[index] : nullptr;
    }
};

Variant Expr(EvalState& s);

Variant EmptyText() { return Variant(QString()); }

QString CheckedConcat(const QString& a, const QString& b) {
    if (a.size() + b.size() > kMaxExpressionTextLength) throw EConvertError("Text too long");
    return a + b;
}

// + concatenates when either side is text, adds when both are numeric (booleans included), and
// otherwise gives empty text. For example, 1 + 'a' concatenates.
Variant AddOp(int32_t op, const Variant& L, const Variant& R) {
    switch (op) {
        case veop::kPlus:
            if (L.IsText() || R.IsText()) return Variant(CheckedConcat(L.ToString(), R.ToString()));
            if (VeIsNumeric(L) && VeIsNumeric(R)) return VarAdd(L, R);
            return EmptyText();
        case veop::kMinus: return VarSub(L, R);
        case veop::kOr: return VarOr(L, R);
        case veop::kXor: return VarXor(L, R);
    }
    throw EVariantInvalidOpError("Invalid variant operation");
}

Variant MulOp(EvalState& s, int32_t op, const Variant& L, const Variant& R) {
    switch (op) {
        case veop::kMul: return VarMul(L, R);
        case veop::kDiv: return VarDiv(L, R);
        case veop::kAnd: return VarAnd(L, R);
        // Matching goes through the expression's Like, which caches the compiled mask.
        case veop::kLike: return Variant(s.self->Like(L.ToString(), R.ToString()));
        case veop::kPower: return VarPowerSingle(L, R);
    }
    throw EVariantInvalidOpError("Invalid variant operation");
}

// = and <> use VariantsEqual. The ordering relations are false unless both sides are numeric, so
// 'a' < 'b' is false.
Variant RelOp(int32_t op, const Variant& L, const Variant& R) {
    switch (op) {
        case veop::kEqual: return Variant(VariantsEqual(L, R));
        case veop::kNotEqual: return Variant(!VariantsEqual(L, R));
        default: break;
    }
    if (!VeIsNumeric(L) || !VeIsNumeric(R)) return Variant(false);
    const TVariantRelationship r = VarCompareValue(L, R);
    switch (op) {
        case veop::kLess: return Variant(r == vrLessThan);
        case veop::kLessEqual: return Variant(r == vrLessThan || r == vrEqual);
        case veop::kGreater: return Variant(r == vrGreaterThan);
        case veop::kGreaterEqual: return Variant(r == vrGreaterThan || r == vrEqual);
    }
    return Variant(false);
}

// For an opening parenthesis, an inner Expr is evaluated and then one token is skipped without
// checking it is ')'. Any other token, including an operator standing as an operand, is evaluated
// through its own Evaluate, so a base token gives its text.
Variant Primary(EvalState& s) {
    if (!s.cur) return VeByteZero();
    if (s.cur->Kind() == tkOpen) {
        s.Next();
        Variant v = Expr(s);
        s.Next();  // the closing parenthesis, whatever stands there
        return v;
    }
    Variant v;
    s.cur->Evaluate(s.details, v);
    s.Next();
    return v;
}

// Unary plus, minus and NOT bind to a single Primary, not to a Term, so -2*3 is (-2)*3 and NOT a
// AND b is (NOT a) AND b.
Variant Unary(EvalState& s) {
    if (!s.cur) return VeByteZero();
    const TveTokenKind kind = s.cur->Kind();
    if (kind == tkAdd && s.cur->Index() == veop::kPlus) {
        s.Next();
        return Primary(s);
    }
    const bool minus = kind == tkAdd && s.cur->Index() == veop::kMinus;
    const bool negate = kind == tkKeyword && s.cur->Index() == veop::kNot;
    if (minus || negate) {
        s.Next();
        Variant v;
        if (s.cur && s.cur->Kind() == tkNumber) {
            s.cur->Evaluate(s.details, v);
            s.Next();
        } else {
            v = Primary(s);
        }
        return minus ? VarNeg(v) : VarNot(v);
    }
    return Primary(s);
}

Variant Term(EvalState& s) {
    Variant v = Unary(s);
    // Multiplicative operators, including AND and LIKE, fold left to right.
    while (s.cur && s.cur->Kind() == tkMultiply) {
        const int32_t op = s.cur->Index();
        s.Next();
        const Variant r = Unary(s);
        v = MulOp(s, op, v, r);
    }
    return v;
}

// Additive operators, including OR, fold left to right. A relation then takes the whole rest of
// the expression as its right side through a recursive Expr. So a = b + c compares a with b + c, a
// < b = c is a < (b = c), and a = 1 AND b = 2 is a = ((1 AND b) = 2).
Variant Expr(EvalState& s) {
    // Checked before the guard, so once the flag is set no deeper call does any work.
    if (gEvalTooDeep) throw EExpressionTooDeep();
    NestingGuard guard(gEvalTooDeep);
    if (!s.cur) return VeByteZero();
    Variant v = Term(s);
    while (s.cur && s.cur->Kind() == tkAdd) {
        const int32_t op = s.cur->Index();
        s.Next();
        const Variant r = Term(s);
        v = AddOp(op, v, r);
    }
    while (s.cur && s.cur->Kind() == tkRelation) {
        const int32_t op = s.cur->Index();
        s.Next();
        const Variant r = Expr(s);
        v = RelOp(op, v, r);
    }
    return v;
}

// Digits of a run as an integer value: Integer, Int64, else Double.
Variant IntegerLiteral(const QString& text) {
    uint64_t v = 0;
    bool overflow = false;
    for (QChar c : text) {
        const unsigned d = c.unicode() - '0';
        if (d > 9) return Variant(0);
        if (__builtin_mul_overflow(v, uint64_t(10), &v) || __builtin_add_overflow(v, uint64_t(d), &v)) {
            overflow = true;
            break;
        }
    }
    if (!overflow && v <= uint64_t(INT32_MAX)) return Variant(int(v));
    if (!overflow && v <= uint64_t(INT64_MAX)) return Variant(static_cast<long long>(v));
    double d = 0;
    const QByteArray latin = text.toLatin1();
    const auto res = std::from_chars(latin.constData(), latin.constData() + latin.size(), d);
    if (res.ec != std::errc() || !std::isfinite(d)) return Variant(0);
    return Variant(d);
}

}  // namespace

// ------------------------------------------------------------------ tokens

void TveToken::Evaluate(TveEvaluateDetails*, Variant& Result) { Result = Variant(FText); }

// The value is computed once here, so Evaluate just copies it.
void TintegerToken::SetText(const QString& Text) {
    TveToken::SetText(Text);
    FValue = IntegerLiteral(Text);
}

void TintegerToken::Evaluate(TveEvaluateDetails*, Variant& Result) { Result = FValue; }

void TveFloatToken::SetText(const QString& Text) {
    // "12." becomes "12.0" before parsing. Text that is not fully consumed, is out of range or is
    // infinite gives 0.0.
    TveToken::SetText(Text);
    QByteArray latin = Text.toLatin1();
    if (latin.endsWith('.')) latin.append('0');
    double d = 0;
    const auto res = std::from_chars(latin.constData(), latin.constData() + latin.size(), d);
    FValue = (res.ec == std::errc() && res.ptr == latin.constData() + latin.size() && std::isfinite(d)) ? d : 0.0;
}

void TveFloatToken::Evaluate(TveEvaluateDetails*, Variant& Result) { Result = Variant(FValue); }

TveFunctionToken::TveFunctionToken() : FArguments(std::make_unique<TveEvaluatorList>()) {}

TveFunctionToken::~TveFunctionToken() = default;

// NextToken builds the text as NAME(args); the last character is dropped as the closing
// parenthesis. The function is looked up in the global registry now, so one registered after this
// scan stays unresolved for this token and goes through the details instead.
void TveFunctionToken::SetText(const QString& Text) {
    const qsizetype open = Text.indexOf('(');
    if (open < 0) {
        TveToken::SetText(Text);
        return;
    }
    TveToken::SetText(Text.left(open));
    FArguments->ParseArguments(Text.mid(open + 1, Text.size() - open - 2));
    const int index = IndexOfExpressionFunction(FText);
    SetIndex(index);
    FReference = index >= 0 ? GetExpressionFunction(index) : nullptr;
}

// Any exception from the function becomes the Byte 0. A too-deep evaluation is rethrown so that
// every level above fails too.
void TveFunctionToken::Evaluate(TveEvaluateDetails* Details, Variant& Result) {
    try {
        if (Index() >= 0 && FReference) {
            CallFunction(FReference, this, Details, Result);
        } else if (Details) {
            Details->ResolveFunction(this, Result);
        } else {
            Result = VeByteZero();
        }
    } catch (...) {
        if (gEvalTooDeep) throw;
        Result = VeByteZero();
    }
}

// Without details there is nothing to resolve, so the result is the Byte 0.
void TveVariableToken::Evaluate(TveEvaluateDetails* Details, Variant& Result) {
    if (!Details) {
        Result = VeByteZero();
        return;
    }
    Details->ResolveVariable(this, Result);
}

// The constant is looked up at scan time. A later change to the registry does not affect this
// token.
void TveConstantToken::SetText(const QString& Text) {
    TveToken::SetText(Text);
    if (!FindExpressionConstant(Text, FValue)) FValue = VeByteZero();
}

void TveConstantToken::Evaluate(TveEvaluateDetails*, Variant& Result) { Result = FValue; }

TveTokenList::~TveTokenList() { Clear(); }

TveToken* TveTokenList::GetToken(int I) const {
    // An index out of range gives null instead of throwing.
    if (I < 0 || I >= Count()) return nullptr;
    return FTokens[size_t(I)];
}

// The vector is swapped out first, so FTokens is already empty while tokens are deleted. Tokens
// are deleted only when the list owns them.
void TveTokenList::Clear() {
    std::vector<TveToken*> tokens;
    tokens.swap(FTokens);
    if (FOwnsTokens) {
        for (TveToken* t : tokens) delete t;
    }
}

// ----------------------------------------------------------------- scanner

QChar Tscanner::Current() const {
    // FPosition is 1-based. Position 0 or a position past the end gives the null character, which
    // NextToken treats as end of input.
    if (FPosition >= 1 && FPosition <= FSourceLength) return FSource[FPosition - 1];
    return QChar(0);
}

// Stops one past the end, so further calls there change nothing. Returns whether a character
// remains.
bool Tscanner::Advance() {
    if (FPosition <= FSourceLength) ++FPosition;
    return FPosition <= FSourceLength;
}

void Tscanner::SkipBlanks() {
    while (IsBlank(Current())) Advance();
}

// Text longer than kMaxExpressionLength fails with no tokens. Each Scan clears the shared flag for
// its own nested scans and afterwards ORs the saved value back in. A failure deep in argument
// parsing therefore marks every enclosing scan as failed, while tokens made before the failure
// stay.
void Tscanner::Scan(const QString& Text) {
    Clear();
    FSource = Text;
    FSourceLength = int(std::min<qsizetype>(Text.size(), kMaxExpressionLength + 1));
    FPosition = 0;
    FFailed = false;
    if (Text.size() > kMaxExpressionLength) {
        FFailed = true;
        return;
    }
    const bool saved = gScanTooDeep;
    gScanTooDeep = false;
    try {
        NestingGuard guard(gScanTooDeep);
        Advance();
        SkipBlanks();
        // NextToken returns null at the end of the source, which ends the loop.
        while (NextToken()) {
        }
    } catch (...) {
        // Scanning never fails; the tokens made so far stay.
    }
    FFailed = gScanTooDeep;
    gScanTooDeep = saved || FFailed;
}

// Copies a quoted literal without decoding escapes, keeping each backslash and the character after
// it, so the argument text scans the same way later. A quote after a backslash does not end the
// literal.
QString Tscanner::ReadRawLiteral() {
    QString text;
    Advance();  // the opening quote
    while (FPosition <= FSourceLength) {
        const QChar c = Current();
        if (c == '\\') {
            text += c;
            if (!Advance()) break;
            text += Current();
            Advance();
        } else if (c == kQuote) {
            break;
        } else {
            text += c;
            Advance();
        }
    }
    Advance();  // the closing quote
    return text;
}

// Collects text up to the matching ')' by depth. Quoted literals are copied whole, so parentheses
// inside strings do not count. The final ')' is consumed but not included; if there is no match,
// the rest of the source is taken.
QString Tscanner::ReadArgumentText() {
    QString text;
    Advance();  // "("
    int depth = 0;
    while (FPosition <= FSourceLength) {
        const QChar c = Current();
        if (c == kQuote) {
            text += kQuote;
            text += ReadRawLiteral();
            text += kQuote;
        } else if (c == '(') {
            text += c;
            Advance();
            ++depth;
        } else if (c == ')') {
            Advance();
            if (--depth < 0) break;
            text += c;
        } else {
            text += c;
            Advance();
        }
    }
    return text;
}

// Words are upper-cased as they are read, so names and keywords ignore case. A word is first tried
// as an operator, keyword or constant. Otherwise it is a call only when '(' follows with no blank
// between, and a variable in any other case.
TveToken* Tscanner::NextToken() {
    enum class Cls { Base, Integer, Float, Function, Variable, Constant } cls = Cls::Base;
    const QChar c = Current();
    QString text;
    TveTokenKind kind = tkUnknown;
    int32_t index = -2;
    if (IsLetter(c)) {
        while (IsLetter(Current()) || IsDigit(Current())) {
            const ushort u = Current().unicode();
            text += QChar((u >= 'a' && u <= 'z') ? ushort(u - 32) : u);
            Advance();
        }
        ClassifyWord(text, kind, index);
        if (kind != tkUnknown) {
            cls = kind == tkConstant ? Cls::Constant : Cls::Base;
        } else if (Current() == '(') {
            text = text + '(' + ReadArgumentText() + ')';
            kind = tkFunction;
            cls = Cls::Function;
        } else {
            kind = tkVariable;
            cls = Cls::Variable;
        }
    } else if (IsDigit(c)) {
        while (IsDigit(Current())) {
            text += Current();
            Advance();
        }
        cls = Cls::Integer;
        // A digit run followed by a dot is a float even with no digits after the dot;
        // TveFloatToken handles that form.
        if (Current() == '.') {
            Advance();
            text += '.';
            while (IsDigit(Current())) {
                text += Current();
                Advance();
            }
            cls = Cls::Float;
        }
        kind = tkNumber;
    } else if (IsOperatorChar(c)) {
        text = c;
        Advance();
        // Two comparison characters form one operator. Pairs not in kRelations, such as "==",
        // become unknown base tokens.
        if (IsComparisonChar(c) && IsComparisonChar(Current())) {
            text += Current();
            Advance();
        }
        ClassifyWord(text, kind, index);
        if (kind == tkConstant) cls = Cls::Constant;
    } else if (c == kQuote) {
        // Escapes are decoded here through VeEscapeChar. An unterminated string runs to the end of
        // the source.
        Advance();
        while (FPosition <= FSourceLength) {
            const QChar ch = Current();
            if (ch == '\\') {
                if (!Advance()) break;
                text += VeEscapeChar(Current());
                Advance();
            } else if (ch == kQuote) {
                break;
            } else {
                text += ch;
                Advance();
            }
        }
        Advance();
        kind = tkString;
    } else {
        text = c;
        ClassifyWord(text, kind, index);
        if (kind == tkConstant) cls = Cls::Constant;
        Advance();
    }
    SkipBlanks();
    // A lone null character means the end of input, so no token is added and scanning stops.
    if (text.size() == 1 && text[0] == QChar(0)) return nullptr;
    switch (cls) {
        case Cls::Integer: return AddToken<TintegerToken>(text, kind, index);
        case Cls::Float: return AddToken<TveFloatToken>(text, kind, index);
        case Cls::Function: return AddToken<TveFunctionToken>(text, kind, index);
        case Cls::Variable: return AddToken<TveVariableToken>(text, kind, index);
        case Cls::Constant: return AddToken<TveConstantToken>(text, kind, index);
        case Cls::Base: break;
    }
    return AddToken<TveToken>(text, kind, index);
}

// Operator groups are checked before constants, so an operator's text can never classify as a
// constant.
void ClassifyWord(const QString& Text, TveTokenKind& Kind, int32_t& Index) {
    if (FindOperator(kKeywords, Text, Index)) { Kind = tkKeyword; return; }
    if (FindOperator(kRelations, Text, Index)) { Kind = tkRelation; return; }
    if (FindOperator(kMultiplies, Text, Index)) { Kind = tkMultiply; return; }
    if (FindOperator(kAdds, Text, Index)) { Kind = tkAdd; return; }
    if (Text == QLatin1String("(")) { Kind = tkOpen; return; }
    if (Text == QLatin1String(")")) { Kind = tkClose; return; }
    Variant unused;
    Kind = FindExpressionConstant(Text, unused) ? tkConstant : tkUnknown;
}

// -------------------------------------------------------------- evaluation

TvariantExpression::TvariantExpression() = default;
TvariantExpression::~TvariantExpression() = default;

// A scanner failure, or any exception, gives empty text. When gEvalTooDeep is set, every level
// gives empty text. Only the call that began at nesting 0 clears the flag, so the next top-level
// evaluation starts clean.
void TvariantExpression::Evaluate(Tscanner* Tokens, TveEvaluateDetails* Details, Variant& Result) {
    const bool outermost = gNesting == 0;
    try {
        if (gEvalTooDeep) throw EExpressionTooDeep();
        if (!Tokens || Tokens->Failed()) {
            Result = EmptyText();
        } else {
            EvalState s{&Tokens->Tokens(), 0, Tokens->GetToken(0), Details, this};
            Result = Expr(s);
        }
    } catch (...) {
        Result = EmptyText();
    }
    if (gEvalTooDeep) {
        Result = EmptyText();
        if (outermost) gEvalTooDeep = false;
    }
}

bool TvariantExpression::Like(const QString& Text, const QString& Pattern) {
    // The +1 makes an empty pattern count as length 1. The compiled mask is cached and rebuilt
    // only when the pattern text changes.
    CheckTextSearchWork(Text.size(), Pattern.size() + 1);
    if (!FMask || Pattern != FMaskPattern) {
        FMask.reset();
        FMask = std::make_unique<TmyMask>(Pattern);
        FMaskPattern = Pattern;
    }
    return FMask->Matches(Text);
}

TveEvaluator::TveEvaluator()
    : FScanner(std::make_unique<Tscanner>()), FExpression(std::make_unique<TvariantExpression>()) {}

TveEvaluator::~TveEvaluator() = default;

void TveEvaluator::SetExpression(const QString& Text) { FScanner->Scan(Text); }

void TveEvaluator::Evaluate(TveEvaluateDetails* Details, Variant& Result) {
    FExpression->Evaluate(FScanner.get(), Details, Result);
}

Variant TveEvaluator::Evaluate(TveEvaluateDetails* Details) {
    Variant v;
    Evaluate(Details, v);
    return v;
}

TveEvaluator* TveEvaluatorList::AddExpression(const QString& Text, const QString& Name) {
    // The expression is scanned at once, which may recurse into nested argument lists. The list
    // takes the evaluator through Add.
    auto* e = new TveEvaluator;
    e->SetExpression(Text);
    e->SetName(Name);
    Add(e);
    return e;
}

// "A=1+2" gives an expression named A. "A=" gives an unnamed expression "A", and "=5" gives an
// unnamed empty expression.
void TveEvaluatorList::AddExpressions(const QStringList& Strings) {
    for (const QString& line : Strings) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && eq + 1 < line.size())
            AddExpression(line.mid(eq + 1), line.left(eq));
        else
            AddExpression(eq < 0 ? line : line.left(eq), QString());
    }
}

// Each line is named by its part before '=', or by the whole line. An empty or missing expression
// falls back to the name, so "Price" and "Price=" both evaluate Price.
void TveEvaluatorList::AddColumns(const QStringList& Lines) {
    for (const QString& line : Lines) {
        const qsizetype eq = line.indexOf('=');
        const QString name = eq < 0 ? line : line.left(eq);
        const QString expression = eq < 0 ? QString() : line.mid(eq + 1);
        AddExpression(expression.isEmpty() ? name : expression, name);
    }
}

// Splits at commas outside quotes and parentheses. A backslash skips the next character, so an
// escaped quote does not toggle quoting. Arguments are trimmed and empty ones dropped, so F(a,,b)
// has two arguments and b becomes the second.
void TveEvaluatorList::ParseArguments(const QString& Text) {
    Clear();
    auto addArgument = [this](const QString& text) {
        const QString t = VeTrim(text);
        if (!t.isEmpty()) AddExpression(t, QString());
    };
    bool quoted = false;
    int depth = 0;
    qsizetype start = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c == '\\') {
            ++i;
        } else if (c == kQuote) {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                --depth;
            } else if (c == ',' && depth == 0) {
                addArgument(Text.mid(start, i - start));
                start = i + 1;
            }
        }
    }
    if (start < n) addArgument(Text.mid(start));
}

TveEvaluator* TveEvaluatorList::GetEvaluator(int I) const {
    if (I < 0 || I >= Count()) return nullptr;
    return dynamic_cast<TveEvaluator*>(ItemArray()[size_t(I)]);
}

// An index out of range gives the Byte 0, which Args relies on for missing arguments.
void TveEvaluatorList::EvaluateItem(int I, TveEvaluateDetails* Details, Variant& Result) const {
    TveEvaluator* e = GetEvaluator(I);
    if (!e) {
        Result = VeByteZero();
        return;
    }
    e->Evaluate(Details, Result);
}

Variant TveEvaluatorList::EvaluateItem(int I, TveEvaluateDetails* Details) const {
    Variant v;
    EvaluateItem(I, Details, v);
    return v;
}

// Starts from the default value and tries, in order, the details' own function list, FOnFunction
// and then FFunctionProc; only one of them runs. If none applies, the default stays.
void TveEvaluateDetails::ResolveFunction(TveToken* Token, Variant& Result) {
    Result = FDefaultValue;
    if (FFunctions) {
        const int i = FFunctions->IndexOfFunction(Token->Text());
        if (i >= 0) {
            CallFunction(FFunctions->GetFunction(i), Token, this, Result);
            return;
        }
    }
    if (FOnFunction) {
        FOnFunction(Token, this, Result);
    } else if (FFunctionProc) {
        FFunctionProc(Token, this, Result);
    }
}

// FVariableProc runs only when FOnVariable is absent or did not set handled.
void TveEvaluateDetails::ResolveVariable(TveToken* Token, Variant& Result) {
    Result = FDefaultValue;
    bool handled = false;
    if (FOnVariable) FOnVariable(Token, this, Result, handled);
    if (!handled && FVariableProc) FVariableProc(Token, this, handled, Result);
}

// ------------------------------------------------------------- registries

TexpressionConstant::TexpressionConstant(const QString& Name, const Variant& Value)
    : FName(UpperCase(Name)), FValue(Value) {}

TexpressionConstant* TveExpressionConstantList::AddConstant(const QString& Name, const Variant& Value) {
    auto* c = new TexpressionConstant(Name, Value);
    Add(c);
    return c;
}

// A linear search with SameText; the first match wins.
int TveExpressionConstantList::IndexOfConstant(const QString& Name) const {
    const auto& items = ItemArray();
    for (size_t i = 0; i < items.size(); ++i) {
        auto* c = static_cast<TexpressionConstant*>(items[i]);
        if (SameText(c->Name(), Name)) return int(i);
    }
    return -1;
}

bool TveExpressionConstantList::FindConstant(const QString& Name, TexpressionConstant*& Constant) const {
    const int i = IndexOfConstant(Name);
    Constant = i >= 0 ? static_cast<TexpressionConstant*>(ItemArray()[size_t(i)]) : nullptr;
    return Constant != nullptr;
}

TveFunctionReference::TveFunctionReference(const QString& Name, TveFunctionProc Proc, TveFunctionMethod Method)
    : FName(UpperCase(Name)), FProc(Proc), FMethod(std::move(Method)) {}

TveFunctionReference* TveFunctionReferenceList::AddFunction(const QString& Name, TveFunctionProc Proc) {
    return AddFunctionMethod(Name, Proc, TveFunctionMethod{});
}

TveFunctionReference* TveFunctionReferenceList::AddFunctionMethod(const QString& Name, TveFunctionProc Proc,
                                                                  TveFunctionMethod Method) {
    auto* f = new TveFunctionReference(Name, Proc, std::move(Method));
    f->SetIndex(Count());
    Add(f);
    return f;
}

int TveFunctionReferenceList::IndexOfFunction(const QString& Name) const {
    const auto& items = ItemArray();
    for (size_t i = 0; i < items.size(); ++i) {
        if (SameText(static_cast<TveFunctionReference*>(items[i])->Name(), Name)) return int(i);
    }
    return -1;
}

TveFunctionReference* TveFunctionReferenceList::GetFunction(int I) const {
    if (I < 0 || I >= Count()) return nullptr;
    return static_cast<TveFunctionReference*>(ItemArray()[size_t(I)]);
}

// Resets each index to its position, so indexes from IndexOfFunction and those stored on
// references agree.
void TveFunctionReferenceList::NumberFunctions() {
    for (int i = 0; i < Count(); ++i) GetFunction(i)->SetIndex(i);
}

void CallFunction(TveFunctionReference* Reference, TveToken* Token, TveEvaluateDetails* Details, Variant& Result) {
    // The method takes precedence when both it and the proc are set. With neither, the result is
    // the Byte 0.
    if (Reference && Reference->Method()) {
        Reference->Method()(Token, Details, Result);
    } else if (Reference && Reference->Proc()) {
        Reference->Proc()(Token, Details, Result);
    } else {
        Result = VeByteZero();
    }
}

// A name that is already present, compared with SameText, returns false and keeps the old value.
// Tokens already scanned keep the value they looked up.
bool RegisterExpressionConstant(const QString& Name, const Variant& Value) {
    Registry& r = Globals();
    std::unique_lock lock(r.lock);
    if (r.constants.IndexOfConstant(Name) >= 0) return false;
    r.constants.AddConstant(Name, Value);
    return true;
}

// A duplicate name returns false, so a built-in cannot be replaced this way.
bool RegisterExpressionFunction(const QString& Name, TveFunctionProc Proc) {
    Registry& r = Globals();
    std::unique_lock lock(r.lock);
    if (r.functions.IndexOfFunction(Name) >= 0) return false;
    r.functions.AddFunction(Name, Proc);
    return true;
}

bool FindExpressionConstant(const QString& Name, Variant& Value) {
    Registry& r = Globals();
    std::shared_lock lock(r.lock);
    TexpressionConstant* c;
    if (!r.constants.FindConstant(Name, c)) return false;
    Value = c->Value();
    return true;
}

int IndexOfExpressionFunction(const QString& Name) {
    Registry& r = Globals();
    std::shared_lock lock(r.lock);
    return r.functions.IndexOfFunction(Name);
}

TveFunctionReference* GetExpressionFunction(int Index) {
    Registry& r = Globals();
    std::shared_lock lock(r.lock);
    return r.functions.GetFunction(Index);
}

// -------------------------------------------------------------- comparison

bool VeIsNumeric(const Variant& V) { return V.IsBoolean() || V.IsNumeric(); }

// Text on either side compares as text, so 10 against '9' compares "10" with "9" and is less. Null
// sorts before any non-null value; otherwise numbers compare by value.
int CompareVariants(const Variant& A, const Variant& B) {
    if (A.IsText() || B.IsText()) {
        const int c = (A.IsText() && B.IsText()) ? CompareText(A.TextRef(), B.TextRef())
                                                 : CompareText(VarToStr(A), VarToStr(B));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (A.IsNull() || B.IsNull()) return A.IsNull() == B.IsNull() ? 0 : (A.IsNull() ? -1 : 1);
    return VarCompareNumbers(A, B);
}

bool VariantsEqual(const Variant& A, const Variant& B) { return CompareVariants(A, B) == 0; }

QString VeCheckedText(QString Text) {
    if (Text.size() > kMaxExpressionTextLength) throw EConvertError("Text too long");
    return Text;
}

QString VeQuotedText(const QString& Text, QChar Quote) {
    // The size counts each doubled quote plus the two enclosing ones before allocating. For
    // example, the text a"b with quote '"' gives "a""b", six characters.
    const qsizetype size = Text.size() + Text.count(Quote) + 2;
    if (size > kMaxExpressionTextLength) throw EConvertError("Text too long");
    QString r;
    r.reserve(size);
    r += Quote;
    for (QChar c : Text) {
        r += c;
        if (c == Quote) r += Quote;
    }
    r += Quote;
    return r;
}

// Strips every character at or below space, so TAB, CR, LF and other control characters go too.
// When nothing is trimmed, the same string is returned.
QString VeTrim(const QString& S) {
    qsizetype b = 0, e = S.size();
    while (b < e && S[b].unicode() <= ' ') ++b;
    while (e > b && S[e - 1].unicode() <= ' ') --e;
    return (b == 0 && e == S.size()) ? S : S.mid(b, e - b);
}

// Any other character comes back as itself, so an escaped quote gives a quote and an escaped
// backslash a backslash.
QChar VeEscapeChar(QChar C) {
    switch (C.unicode()) {
        case 'n': return QChar(10);
        case 'r': return QChar(13);
        case 't': return QChar(9);
        default: return C;
    }
}
