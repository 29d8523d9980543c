#pragma once
// The second expression engine: trees of nodes, each naming a slot of a
// process-wide table of 200 evaluator slots (operators, constants and
// functions with their routines), plus two hook lists for late lookups and
// custom functions. Its value comparison, CompareVariantValues, is what the
// media-item comparer uses.
//
// Nothing here raises: a node whose routine fails (a value that does not
// convert, a division by zero, a missing slot, a tree nested deeper than
// kMaxNodeDepth) is the empty text and its parent goes on with it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/objects/event_lists.h"
#include "foundation/runtime/variant.h"

class TmyMask;
class TevaluatorExpression;
struct TevaluatorNode;

constexpr int kEvaluatorSlotCount = 200;
constexpr int kMaxNodeDepth = 1000;

// (Expression, Node, var Result, var Handled): the lookup event of an
// evaluation and the entries of the hook lists.
using TevaluateNodeEvent = TMethod<TevaluatorExpression*, TevaluatorNode*, Variant&, bool&>;
// (Expression, Node, var Handled, var Result)
using TcustomFunctionEvent = TMethod<TevaluatorExpression*, TevaluatorNode*, bool&, Variant&>;
// A slot's routine: (Expression, Node, var Result, lookup event).
using TevaluatorProc = void (*)(TevaluatorExpression* Expression, TevaluatorNode* Node, Variant& Result,
                                const TevaluateNodeEvent& Event);

enum TevaluatorSlotClass : uint8_t {
    scGrouping = 0,  // no routine
    scLeaf = 1,
    scInfix = 2,
    scFunction = 3,
    scPrefix = 4,
};

// One slot of the table.
class Tevaluator : public TObject {
public:
    Tevaluator(int32_t Kind, const QStringList& Names, TevaluatorProc Proc, uint8_t SlotClass);
    int32_t Kind() const { return FKind; }
    uint8_t SlotClass() const { return FSlotClass; }
    TevaluatorProc Proc() const { return FProc; }
    const QStringList& Names() const { return FNames; }

private:
    int32_t FKind;
    uint8_t FSlotClass;
    TevaluatorProc FProc;
    QStringList FNames;
};

// A node of a tree; it owns its children and arguments.
struct TevaluatorNode {
    TevaluatorNode();
    explicit TevaluatorNode(int32_t Kind, Variant Value = Variant());
    ~TevaluatorNode();

    int32_t Kind = 0;
    Variant Value;  // the literal of a leaf
    std::unique_ptr<TevaluatorNode> Left;
    std::unique_ptr<TevaluatorNode> Right;  // a prefix operator uses Left only
    std::unique_ptr<TmyMask> MaskCache;     // of a "like" node, made on first use
    std::vector<std::unique_ptr<TevaluatorExpression>> Arguments;
};

class TevaluatorExpression : public TObject {
public:
    TevaluatorExpression();
    explicit TevaluatorExpression(std::unique_ptr<TevaluatorNode> Root);
    ~TevaluatorExpression() override;

    bool NumericDefault() const { return FNumericDefault; }
    void SetNumericDefault(bool Value) { FNumericDefault = Value; }
    TevaluatorNode* Root() const { return FRoot.get(); }
    void SetRoot(std::unique_ptr<TevaluatorNode> Value);
    const TcustomFunctionEvent& OnCustomFunction() const { return FOnCustomFunction; }
    void SetOnCustomFunction(TcustomFunctionEvent Value) { FOnCustomFunction = std::move(Value); }

private:
    bool FNumericDefault = false;
    std::unique_ptr<TevaluatorNode> FRoot;
    TcustomFunctionEvent FOnCustomFunction;
};

// A multicast list of lookup handlers.
class TevaluateNodeEventList : public TcustomEventList {
public:
    int Add(const TevaluateNodeEvent& Handler);
    // Calls the handlers first to last and stops after the first that sets
    // Handled.
    void Notify(TevaluatorExpression* Expression, TevaluatorNode* Node, Variant& Result, bool& Handled);

private:
    struct TypedEntry : Entry {
        std::function<void(TevaluatorExpression*, TevaluatorNode*, Variant&, bool&)> Fn;
    };
};

// The slot table (filled once with the system's slots) and the hook lists.
void RegisterEvaluatorSlot(int Index, const QStringList& Names, int LastNameIndex, TevaluatorProc Proc,
                           uint8_t SlotClass);
void FreeEvaluatorSlots();
// nullptr for an empty slot or an index outside 0..199.
Tevaluator* EvaluatorSlot(int Index);
TevaluateNodeEventList* PostLookupHooks();
TevaluateNodeEventList* CustomFunctionHooks();

// Result := the empty text, then the routine of the node's slot.
void EvaluateNode(TevaluatorExpression* Expression, TevaluatorNode* Node, Variant& Result,
                  const TevaluateNodeEvent& Event = {});
// The root's value; without a root the Byte 0 (numeric default) or the
// empty text.
void EvaluateExpressionRoot(TevaluatorExpression* Expression, Variant& Result, const TevaluateNodeEvent& Event = {});
// Argument I of a function node; the Byte 0 outside its arguments.
void EvaluateArgument(TevaluatorNode* FunctionNode, int I, Variant& Result, const TevaluateNodeEvent& Event = {});

// Values that are not texts: their difference rounded (halves to even) to
// an integer, so values less than one half apart are equal; when there is
// no difference, by kind, and beyond the 32-bit range by its sign. Texts
// (a non-text by its text form) ignoring ASCII case; PrefixOnly compares A
// with the start of B only. Never raises.
int CompareVariantValues(const Variant& A, const Variant& B, bool PrefixOnly);
bool VariantValuesEqual(const Variant& A, const Variant& B, bool PrefixOnly);
