/*
 * Evaluates expression trees of TevaluatorNode. A process-wide table, indexed by node kind, gives
 * each kind its names, a class and a procedure. EvaluateNode looks up the slot of a node and runs
 * its procedure, which reaches operands and arguments again through EvaluateNode and
 * EvaluateArgument. A missing node or slot, a thrown exception or too deep a recursion yields
 * empty text. Custom functions and post-lookups are resolved by the event passed to the call, then
 * by the expression's own handler, then by global hook lists. CompareVariantValues gives the
 * ordering behind "=", "<>" and "in".
 */
#include "foundation/formula/expression_evaluator.h"

#include <array>
#include <cmath>

#include "foundation/runtime/clock.h"
#include "foundation/runtime/delphi_format.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/formats/my_csv.h"
#include "foundation/formula/my_masks.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/services/utils.h"
#include "foundation/runtime/variant_arithmetic.h"
#include "foundation/formula/variant_expression_functions.h"
#include "foundation/formula/variant_expressions.h"

namespace {

// Nesting depth of EvaluateNode on this thread, checked against kMaxNodeDepth.
thread_local int gNodeDepth = 0;

using Node = TevaluatorNode;
using Expr = TevaluatorExpression;
using Event = TevaluateNodeEvent;

// Each helper evaluates into a fresh Variant, so an absent operand gives the empty text that
// EvaluateNode sets first.
Variant Left(Expr* e, Node* n, const Event& ev) {
    Variant v;
    EvaluateNode(e, n->Left.get(), v, ev);
    return v;
}

Variant Right(Expr* e, Node* n, const Event& ev) {
    Variant v;
    EvaluateNode(e, n->Right.get(), v, ev);
    return v;
}

Variant Arg(Node* n, int i, const Event& ev) {
    Variant v;
    EvaluateArgument(n, i, v, ev);
    return v;
}

int ArgCount(Node* n) { return int(n->Arguments.size()); }

bool IsAsciiLetter(QChar c) {
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Anything but a space, a digit, an ASCII letter or a code of 128 or more.
bool IsPunctuation(QChar c) {
    const ushort u = c.unicode();
    return u < 128 && u != ' ' && !(u >= '0' && u <= '9') && !IsAsciiLetter(c);
}

bool SameLetter(QChar a, QChar b) {
    // Only a to z are folded to upper case; other characters must match exactly.
    auto up = [](QChar c) { return (c.unicode() >= 'a' && c.unicode() <= 'z') ? c.unicode() - 32 : c.unicode(); };
    return up(a) == up(b);
}

// The loose search of "instring2": punctuation in the text is passed over
// and may stand for the needle's first character.
bool LooseFind(const QString& text, const QString& needle) {
    // An empty needle never matches.
    if (needle.isEmpty()) return false;
    CheckTextSearchWork(text.size(), needle.size());
    // Starting positions stop where the needle could no longer fit even without any skipped
    // punctuation.
    for (qsizetype p = 0; p + needle.size() <= text.size(); ++p) {
        // Example: needle "rock" in "-ock" matches, since '-' stands for 'r'. Needle "acdc" in
        // "AC/DC" matches, since '/' is passed over.
        if (!SameLetter(text[p], needle[0]) && !IsPunctuation(text[p])) continue;
        qsizetype j = p + 1, k = 1;
        while (k < needle.size() && j < text.size()) {
            if (SameLetter(text[j], needle[k])) {
                ++j;
                ++k;
            } else if (IsPunctuation(text[j])) {
                ++j;
            } else {
                break;
            }
        }
        if (k == needle.size()) return true;
    }
    return false;
}

QString Capitalize(const QString& text) {
    TStringList words;
    // Words are split at spaces with '"' as the quote character, so a quoted phrase counts as one
    // word.
    SplitDelimitedText(' ', text, words, '"', '"');
    QString out;
    for (int i = 0; i < words.Count(); ++i) {
        QString w = words[i];
        // Empty words are dropped together with the space that would follow them.
        if (w.isEmpty()) continue;
        const ushort u = w[0].unicode();
        // Only an ASCII a to z first letter is raised; "élan" stays as it is.
        if (u >= 'a' && u <= 'z') w[0] = QChar(ushort(u - 32));
        out += w;
        if (i < words.Count() - 1) out += ' ';
    }
    return out;
}

using Relation = bool (*)(TVariantRelationship);
bool Greater(TVariantRelationship v) { return v == vrGreaterThan; }
bool Less(TVariantRelationship v) { return v == vrLessThan; }
bool GreaterEqual(TVariantRelationship v) { return v == vrGreaterThan || v == vrEqual; }
bool LessEqual(TVariantRelationship v) { return v == vrLessThan || v == vrEqual; }

// Both sides are evaluated, and the relation of VarCompareValue is mapped to a bool by R.
template <Relation R>
void CompareSlot(Expr* e, Node* n, Variant& r, const Event& ev) {
    const Variant a = Left(e, n, ev), b = Right(e, n, ev);
    r = Variant(R(VarCompareValue(a, b)));
}

template <double (*F)(double)>
void MathSlot(Expr*, Node* n, Variant& r, const Event& ev) {
    // Evaluates argument 0 as a double, applies F and passes the result through CheckedFloat.
    r = Variant(CheckedFloat(F(Arg(n, 0, ev).ToDouble())));
}

// pi/2 minus atan(x).
double ArcCtg(double x) { return 1.5707963267948966193 - std::atan(x); }
double Cos(double x) { return std::cos(x); }
double Sin(double x) { return std::sin(x); }
double Tan(double x) { return std::tan(x); }
double Abs(double x) { return std::fabs(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Ln(double x) { return std::log(x); }
double Exp(double x) { return std::exp(x); }
double ArcSin(double x) { return std::asin(x); }
double ArcCos(double x) { return std::acos(x); }
double ArcTan(double x) { return std::atan(x); }

void AddSlot(Expr* e, Node* n, Variant& r, const Event& ev) {
    const Variant a = Left(e, n, ev), b = Right(e, n, ev);
    // Text on either side joins the two as text; otherwise both sides are added as doubles. For
    // example, 2 + 3 gives 5.0, while "Rock" + 1 joins the texts.
    if (a.IsText() || b.IsText()) {
        r = Variant(VeCheckedText(a.ToString() + b.ToString()));
    } else {
        r = Variant(CheckedFloat(a.ToDouble() + b.ToDouble()));
    }
}

void PadSlot(Expr*, Node* n, Variant& r, const Event& ev) {
    const Variant v = Arg(n, 0, ev), w = Arg(n, 1, ev);
    // The first argument is taken as an integer; the second is passed to PadIntText as it is.
    r = Variant(PadIntText(v.ToInt64(), w));
}

struct SlotTable {
    // One entry per node kind; an empty entry means that kind evaluates to empty text.
    std::array<std::unique_ptr<Tevaluator>, kEvaluatorSlotCount> entries;
    TevaluateNodeEventList postLookup;
    TevaluateNodeEventList customFunction;

    void Set(int index, const QStringList& names, TevaluatorProc proc, uint8_t slotClass) {
        // A later Set or RegisterEvaluatorSlot on the same index replaces the earlier slot.
        entries[size_t(index)] = std::make_unique<Tevaluator>(index, names, proc, slotClass);
    }

    SlotTable();
};

SlotTable& Table() {
    // Built on first use, so the built-in slots exist before any lookup.
    static SlotTable table;
    return table;
}

SlotTable::SlotTable() {
    // Grouping slots have no procedure and evaluate to empty text.
    Set(1, {"("}, nullptr, scGrouping);
    Set(2, {")"}, nullptr, scGrouping);
    // Leaf kinds 3 and 4 both return the value stored in the node.
    const TevaluatorProc leaf = [](Expr*, Node* n, Variant& r, const Event&) { r = n->Value; };
    Set(3, {}, leaf, scLeaf);
    Set(4, {}, leaf, scLeaf);
    Set(5, {"+"}, AddSlot, scInfix);
    Set(6, {"-"}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        const Variant a = Left(e, n, ev), b = Right(e, n, ev);
        r = VarSub(a, b);
    }, scInfix);
    Set(7, {"*"}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        const Variant a = Left(e, n, ev), b = Right(e, n, ev);
        r = VarMul(a, b);
    }, scInfix);
    Set(8, {"/"}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        const Variant a = Left(e, n, ev), b = Right(e, n, ev);
        r = VarDiv(a, b);
    }, scInfix);
    Set(9, {""}, AddSlot, scPrefix);
    // The right side is evaluated only when the left is true, and its value is returned as it is,
    // not turned into a bool.
    Set(10, {"and"}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        r = Left(e, n, ev).ToBool() ? Right(e, n, ev) : Variant(false);
    }, scInfix);
    // Short-circuits: a true left gives true without evaluating the right; otherwise the right's
    // value is returned.
    Set(11, {"or"}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        r = Left(e, n, ev).ToBool() ? Variant(true) : Right(e, n, ev);
    }, scInfix);
    Set(12, {"="}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        const Variant a = Left(e, n, ev), b = Right(e, n, ev);
        r = Variant(VariantValuesEqual(a, b, false));
    }, scInfix);
    Set(13, {"true"}, [](Expr*, Node*, Variant& r, const Event&) { r = Variant(true); }, scLeaf);
    Set(14, {"false"}, [](Expr*, Node*, Variant& r, const Event&) { r = Variant(false); }, scLeaf);
    Set(16, {"not"}, [](Expr* e, Node* n, Variant& r, const Event& ev) { r = VarNot(Left(e, n, ev)); }, scPrefix);
    Set(17, {">"}, CompareSlot<Greater>, scInfix);
    Set(18, {"<"}, CompareSlot<Less>, scInfix);
    Set(19, {"=>"}, CompareSlot<GreaterEqual>, scInfix);
    Set(20, {"<="}, CompareSlot<LessEqual>, scInfix);
    Set(21, {"<>"}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        const Variant a = Left(e, n, ev), b = Right(e, n, ev);
        r = Variant(!VariantValuesEqual(a, b, false));
    }, scInfix);
    Set(22, {"like"}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        const Variant a = Left(e, n, ev), b = Right(e, n, ev);
        // Two non-text values never match.
        if (!a.IsText() && !b.IsText()) {
            r = Variant(false);
            return;
        }
        // The mask is built from the right side on the first evaluation and then reused on later
        // evaluations of this node.
        if (!n->MaskCache) n->MaskCache = std::make_unique<TmyMask>(b.ToString());
        const QString text = a.ToString();
        CheckTextSearchWork(text.size(), n->MaskCache->StateCount());
        r = Variant(n->MaskCache->Matches(text));
    }, scInfix);
    Set(23, {"^"}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        const Variant a = Left(e, n, ev), b = Right(e, n, ev);
        r = VarPowerSingle(a, b);
    }, scInfix);
    Set(30, {"cos"}, MathSlot<Cos>, scFunction);
    Set(31, {"sin"}, MathSlot<Sin>, scFunction);
    Set(32, {"tan"}, MathSlot<Tan>, scFunction);
    Set(33, {"ctg"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        r = VarDiv(Variant(1), Variant(CheckedFloat(std::tan(Arg(n, 0, ev).ToDouble()))));
    }, scFunction);
    Set(34, {"abs"}, MathSlot<Abs>, scFunction);
    Set(35, {"sign"}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        const TVariantRelationship c = VarCompareValue(Left(e, n, ev), Variant(0));
        // Gives -1 or 1 as a signed char, and VeByteZero for equal or unordered values.
        r = c == vrLessThan ? Variant(static_cast<signed char>(-1))
                            : (c == vrGreaterThan ? Variant(static_cast<signed char>(1)) : VeByteZero());
    }, scFunction);
    Set(36, {"sqrt"}, MathSlot<Sqrt>, scFunction);
    Set(37, {"ln"}, MathSlot<Ln>, scFunction);
    Set(38, {"exp"}, MathSlot<Exp>, scFunction);
    Set(39, {"arcsin"}, MathSlot<ArcSin>, scFunction);
    Set(40, {"arccos"}, MathSlot<ArcCos>, scFunction);
    Set(41, {"arctan"}, MathSlot<ArcTan>, scFunction);
    Set(42, {"arcctg"}, MathSlot<ArcCtg>, scFunction);
    Set(43, {"sinh"}, MathSlot<VeSinh>, scFunction);
    Set(44, {"cosh"}, MathSlot<VeCosh>, scFunction);
    Set(45, {"tanh"}, MathSlot<VeTanh>, scFunction);
    Set(46, {"coth"}, MathSlot<VeCoth>, scFunction);
    Set(47, {"heaviside"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        const TVariantRelationship c = VarCompareValue(Arg(n, 0, ev), Variant(0));
        // 1 for values of 0 and above, 0 for the rest.
        r = Variant(static_cast<unsigned char>(c == vrGreaterThan || c == vrEqual ? 1 : 0));
    }, scFunction);
    Set(60, {"left"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        // A wrong argument count leaves the empty text that EvaluateNode set.
        if (ArgCount(n) != 2) return;
        const QString s = Arg(n, 0, ev).ToString();
        r = Variant(CopyText(s, 1, Arg(n, 1, ev).ToInt64()));
    }, scFunction);
    Set(61, {"right"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        if (ArgCount(n) != 2) return;
        const QString s = Arg(n, 0, ev).ToString();
        const int64_t count = Arg(n, 1, ev).ToInt64();
        // A count of zero or below gives empty text; a larger count is cut to the length, so
        // right("abc", 5) gives "abc".
        r = Variant(count <= 0 ? QString() : s.right(qsizetype(std::min<int64_t>(count, s.size()))));
    }, scFunction);
    Set(62, {"mid"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        if (ArgCount(n) != 3) return;
        const QString s = Arg(n, 0, ev).ToString();
        const int64_t start = Arg(n, 1, ev).ToInt64();
        r = Variant(CopyText(s, start, Arg(n, 2, ev).ToInt64()));
    }, scFunction);
    Set(63, {"format"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        const QString format = Arg(n, 0, ev).ToString();
        std::vector<Variant> args;
        // Every argument after the format string is evaluated in order and handed to
        // FormatVariants.
        for (int i = 1; i < ArgCount(n); ++i) args.push_back(Arg(n, i, ev));
        r = Variant(FormatVariants(format, args));
    }, scFunction);
    Set(64, {"plural"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        const Variant word = Arg(n, 0, ev);
        // Only a count of exactly 1 keeps the word; 0 or 2 give word + "s".
        r = Arg(n, 1, ev).ToInt32() == 1 ? word : VarAdd(word, Variant(QStringLiteral("s")));
    }, scFunction);
    Set(65, {"minsec"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        r = Variant(SecondsToMinSec(Arg(n, 0, ev).ToInt32()));
    }, scFunction);
    Set(66, {"hrminsec"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        r = Variant(SecondsToHrMinSec(Arg(n, 0, ev).ToInt32()));
    }, scFunction);
    Set(67, {"formatdate"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        const QString format = Arg(n, 0, ev).ToString();
        r = Variant(VeCheckedText(FormatDateTime(format, Arg(n, 1, ev).ToDouble())));
    }, scFunction);
    Set(68, {"ucase"}, [](Expr*, Node* n, Variant& r, const Event& ev) { r = Variant(UpperCase(Arg(n, 0, ev).ToString())); }, scFunction);
    Set(69, {"lcase"}, [](Expr*, Node* n, Variant& r, const Event& ev) { r = Variant(LowerCase(Arg(n, 0, ev).ToString())); }, scFunction);
    Set(70, {"capitalize"}, [](Expr*, Node* n, Variant& r, const Event& ev) { r = Variant(Capitalize(Arg(n, 0, ev).ToString())); }, scFunction);
    Set(71, {"inquotes"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        r = Variant(VeQuotedText(Arg(n, 0, ev).ToString(), u'\''));
    }, scFunction);
    Set(72, {"pad"}, PadSlot, scFunction);
    Set(74, {"instring2"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        const Variant text = Arg(n, 0, ev), needle = Arg(n, 1, ev);
        r = Variant((text.IsText() || needle.IsText()) && LooseFind(text.ToString(), needle.ToString()));
    }, scFunction);
    Set(75, {"isenglish"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        const Variant v = Arg(n, 0, ev);
        bool english = v.IsText();
        if (english) {
            for (QChar c : v.TextRef()) {
                // A character above 0xFF that AnsiCharCode maps to '?' counts as 256, so it always
                // fails the range below.
                const int code = c.unicode() > 0xFF && AnsiCharCode(c) == '?' ? 256 : AnsiCharCode(c);
                // Any code below 32 or above 170 marks the text as not English; a tab (9) is
                // enough.
                if (code < 32 || code > 170) {
                    english = false;
                    break;
                }
            }
        }
        r = Variant(english);
    }, scFunction);
    Set(76, {"strtoint"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        const Variant v = Arg(n, 0, ev);
        int32_t i;
        // Only text that parses as an int32 is converted; anything else falls back to the second
        // argument.
        if (v.IsText() && TryStrToInt(v.TextRef(), i)) {
            r = Variant(int(i));
            return;
        }
        const Variant def = Arg(n, 1, ev);
        // The fallback is used only when it is an integer; otherwise the result is VeByteZero.
        r = def.VarType() == varInteger ? def : VeByteZero();
    }, scFunction);
    Set(90, {"now"}, [](Expr*, Node*, Variant& r, const Event&) { r = Variant::FromDate(Now()); }, scFunction);
    Set(91, {"date"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        TDateTime d;
        // Text that does not parse gives the date value 0.0.
        r = Variant::FromDate(TryStrToDateTime(Arg(n, 0, ev).ToString(), d) ? d : 0.0);
    }, scFunction);
    Set(100, {"if"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        // Only the chosen branch is evaluated; a missing branch gives VeByteZero through
        // EvaluateArgument.
        r = Arg(n, Arg(n, 0, ev).ToBool() ? 1 : 2, ev);
    }, scFunction);
    Set(101, {"in"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        const Variant x = Arg(n, 0, ev);
        bool found = false;
        // The search stops at the first argument equal to the first one, so later arguments are
        // not evaluated.
        for (int i = 1; i < ArgCount(n) && !found; ++i) found = VariantValuesEqual(x, Arg(n, i, ev), false);
        r = Variant(found);
    }, scFunction);
    Set(102, {"fileexists"}, [](Expr*, Node* n, Variant& r, const Event& ev) {
        r = Variant(SafeFileExists(SlashesToBackslashes(Arg(n, 0, ev).ToString())));
    }, scFunction);
    Set(190, {"customfunc"}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        bool handled = false;
        // The call's event goes first, then the expression's OnCustomFunction, then the global
        // hooks, until one sets handled.
        if (ev) ev(e, n, r, handled);
        if (!handled && e && e->OnCustomFunction()) {
            Variant fresh;
            e->OnCustomFunction()(e, n, handled, fresh);
            // The value that OnCustomFunction left in fresh replaces r even when the call was not
            // handled.
            r = fresh;
        }
        if (!handled) Table().customFunction.Notify(e, n, r, handled);
    }, scFunction);
    Set(199, {"postlookup"}, [](Expr* e, Node* n, Variant& r, const Event& ev) {
        bool handled = false;
        if (ev) ev(e, n, r, handled);
        // Post-lookups try only the call's event and then the global hooks.
        if (!handled) Table().postLookup.Notify(e, n, r, handled);
    }, scLeaf);
}

// The order of kinds when values cannot be subtracted.
int KindRank(const Variant& v) {
    // Empty ranks lowest and text highest; two values of one rank are then compared by
    // VarCompareNumbers.
    if (v.IsEmpty()) return 0;
    if (v.IsNull()) return 1;
    if (v.IsBoolean()) return 2;
    if (v.IsNumeric()) return 3;
    if (v.IsDate()) return 4;
    return 5;
}

}  // namespace

Tevaluator::Tevaluator(int32_t Kind, const QStringList& Names, TevaluatorProc Proc, uint8_t SlotClass)
    : FKind(Kind), FSlotClass(SlotClass), FProc(Proc), FNames(Names) {}

TevaluatorNode::TevaluatorNode() = default;
TevaluatorNode::TevaluatorNode(int32_t Kind, Variant Value) : Kind(Kind), Value(std::move(Value)) {}
TevaluatorNode::~TevaluatorNode() = default;

TevaluatorExpression::TevaluatorExpression() = default;
TevaluatorExpression::TevaluatorExpression(std::unique_ptr<TevaluatorNode> Root) : FRoot(std::move(Root)) {}
TevaluatorExpression::~TevaluatorExpression() = default;
void TevaluatorExpression::SetRoot(std::unique_ptr<TevaluatorNode> Value) { FRoot = std::move(Value); }

int TevaluateNodeEventList::Add(const TevaluateNodeEvent& Handler) {
    auto e = std::make_shared<TypedEntry>();
    e->Key = Handler.Key;
    e->Fn = Handler.Fn;
    return AddEntry(std::move(e));
}

void TevaluateNodeEventList::Notify(TevaluatorExpression* Expression, TevaluatorNode* Node, Variant& Result,
                                    bool& Handled) {
    // Runs over a snapshot of the entries, skips those no longer alive and stops at the first
    // handler that sets Handled.
    for (const auto& entry : Snapshot()) {
        if (!entry->Alive) continue;
        static_cast<TypedEntry*>(entry.get())->Fn(Expression, Node, Result, Handled);
        if (Handled) return;
    }
}

void RegisterEvaluatorSlot(int Index, const QStringList& Names, int LastNameIndex, TevaluatorProc Proc,
                           uint8_t SlotClass) {
    // Out-of-range indexes are ignored.
    if (Index < 0 || Index >= kEvaluatorSlotCount) return;
    // Keeps the first LastNameIndex + 1 names; for example, 0 keeps one name and -1 keeps none.
    Table().Set(Index, Names.mid(0, std::max(LastNameIndex + 1, 0)), Proc, SlotClass);
}

void FreeEvaluatorSlots() {
    // Empties every slot, so each kind then evaluates to empty text; the hook lists are not
    // touched.
    for (auto& slot : Table().entries) slot.reset();
}

Tevaluator* EvaluatorSlot(int Index) {
    if (Index < 0 || Index >= kEvaluatorSlotCount) return nullptr;
    return Table().entries[size_t(Index)].get();
}

TevaluateNodeEventList* PostLookupHooks() { return &Table().postLookup; }
TevaluateNodeEventList* CustomFunctionHooks() { return &Table().customFunction; }

void EvaluateNode(TevaluatorExpression* Expression, TevaluatorNode* Node, Variant& Result,
                  const TevaluateNodeEvent& Event) {
    // Set before any check, so every early return and every failed procedure yields empty text.
    Result = Variant(QString());
    // Stops at kMaxNodeDepth nested calls on this thread.
    if (!Node || gNodeDepth >= kMaxNodeDepth) return;
    Tevaluator* slot = EvaluatorSlot(Node->Kind);
    if (!slot || !slot->Proc()) return;
    ++gNodeDepth;
    try {
        slot->Proc()(Expression, Node, Result, Event);
    } catch (...) {
        Result = Variant(QString());
    }
    --gNodeDepth;
}

void EvaluateExpressionRoot(TevaluatorExpression* Expression, Variant& Result, const TevaluateNodeEvent& Event) {
    if (!Expression || !Expression->Root()) {
        // With no root, an expression marked NumericDefault gives VeByteZero and any other gives
        // empty text.
        Result = Expression && Expression->NumericDefault() ? VeByteZero() : Variant(QString());
        return;
    }
    EvaluateNode(Expression, Expression->Root(), Result, Event);
}

void EvaluateArgument(TevaluatorNode* FunctionNode, int I, Variant& Result, const TevaluateNodeEvent& Event) {
    // A missing node or an index out of range gives VeByteZero.
    if (!FunctionNode || I < 0 || I >= int(FunctionNode->Arguments.size())) {
        Result = VeByteZero();
        return;
    }
    EvaluateExpressionRoot(FunctionNode->Arguments[size_t(I)].get(), Result, Event);
}

int CompareVariantValues(const Variant& A, const Variant& B, bool PrefixOnly) {
    // Only when neither side is text are the values subtracted, and the difference is rounded to
    // the nearest integer. For example, 5.6 - 2 = 3.6 gives 4. Under the default rounding mode
    // halves go to even, so 2.5 gives 2.
    if (!A.IsText() && !B.IsText()) {
        try {
            const double d = VarSub(A, B).ToDouble();
            if (!std::isnan(d)) {
                const double r = std::nearbyint(d);
                // A difference outside the int32 range is reduced to its sign, so 3e10 gives 1.
                if (r < -2147483648.0 || r > 2147483647.0) return d < 0 ? -1 : 1;
                return int(r);
            }
        } catch (const std::exception&) {
        }
        // Reached when the difference is NaN or the subtraction threw an exception.
        const int ra = KindRank(A), rb = KindRank(B);
        if (ra != rb) return ra < rb ? -1 : 1;
        return VarCompareNumbers(A, B);
    }
    const QString a = VarToStr(A), b = VarToStr(B);
    // With PrefixOnly, A is compared with the first A.size() characters of B: "Ro" against "Rock"
    // gives 0.
    return PrefixOnly ? CompareText(a, b.left(a.size())) : CompareText(a, b);
}

bool VariantValuesEqual(const Variant& A, const Variant& B, bool PrefixOnly) {
    return CompareVariantValues(A, B, PrefixOnly) == 0;
}
