#pragma once
// TjaxoListModel: the state and the touch rules of the owner-drawn touch
// list, without a window: row count and height, scroll position, focused
// row, one selection flag per row, the paint, index-change and scroll
// locks, the row-button strip, tap, long-press multi-select, drag-scroll,
// auto-scroll steps, keys and drop-target feedback. The list widget
// (ui/touch_lists) is a thin shell that feeds it pointer and key events and
// paints the rows it names.
//
// Press times come from a replaceable tick source (milliseconds), so a long
// press is tested without waiting.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <vector>

// Item states handed to the row painter (a set of these bits).
enum TjaxoListItemStates : uint8_t {
    lisSelected = 1,
    lisFocused = 2,
    lisGreyed = 4,
    lisDropTarget = 8,
};
using TjaxoListItemState = uint8_t;

// Modifier keys held during a pointer or key event.
struct TlistModifiers {
    bool Shift = false;
    bool Ctrl = false;
};

// One row of a paint pass.
struct TlistRowPaint {
    int Index;
    QRect Rect;
    TjaxoListItemState State;
};

// No drag over the list.
constexpr int kNoDropPoint = -5000;

class TjaxoListModel {
public:
    using TtickSource = std::function<uint32_t()>;

    TjaxoListModel();
    virtual ~TjaxoListModel() = default;
    TjaxoListModel(const TjaxoListModel&) = delete;
    TjaxoListModel& operator=(const TjaxoListModel&) = delete;

    // ---- Size of the control
    int Width() const { return SizeSource ? SizeSource().width() : FWidth; }
    int Height() const { return SizeSource ? SizeSource().height() : FHeight; }
    void SetSize(int Width, int Height);
    // Where the size comes from when set (a widget's own size, which it
    // knows before its resize event arrives); else SetSize's values.
    std::function<QSize()> SizeSource;

    // ---- Geometry and queries
    int ItemCount() const { return FItemCount; }
    int TopIndex() const { return FTopIndex; }
    int ItemIndex() const { return FItemIndex; }
    int ItemHeight() const { return FItemHeight; }
    // Full rows only; 1 when a row is not lower than the control.
    int GetVisibleRowCount() const;
    int GetMaxTopIndex() const;
    int GetLastVisibleIndex() const;
    // The row under Y (X is not used); unless NoClamp, at most ItemCount - 1.
    int ItemAtPos(int X, int Y, bool NoClamp = false) const;
    bool GetSelected(int Index) const;
    int SelectedCount() const;

    // ---- Mutators
    // Clears the selection, ItemIndex -1, TopIndex 0, one index report.
    void SetItemCount(int Count);
    void UpdateItemCount(int Count);
    // Keeps the other rows' flags.
    void SetItemIndex(int Index);
    void DoSetItemIndex(int Index);
    // Scrolls Index in as the last full row and reports an index change.
    void ScrollIntoViewBottom(int Index);
    void SetTopIndex(int Index);
    void DoSetTopIndex(int Index);
    // The focused row's flag cannot be cleared this way.
    void SetSelected(int Index, bool Value);
    void ClearSelection();
    void SyncSelectionSize();
    virtual void SetItemHeight(int Value);

    // ---- Locks and notifications
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    void ForceEndUpdate();
    bool Updating() const { return FUpdateCount > 0; }
    // Asks for a repaint unless the paint lock is held.
    void Invalidate();
    void BeginItemIndexChange() { ++FIndexChangeLock; }
    void EndItemIndexChange();
    void BeginIgnoreItemIndexChange() { ++FIgnoreIndexChangeLock; }
    void EndIgnoreItemIndexChange();
    void DoItemIndexChange();
    void BeginScrollNotify() { ++FScrollLock; }
    void EndScrollNotify();
    void DoScroll();

    // ---- Row buttons
    // Negative: one drop-down button.
    int GetButtonCount();
    int GetButtonRow() const;
    int ButtonAtPos(int X, int Y);
    void ShowButtons() { FButtonsShown = true; }
    void HideButtons() { FButtonsShown = false; }
    bool ButtonsShown() const { return FButtonsShown; }
    int PressedButton() const { return FPressedButton; }
    // Where the row buttons are painted, rightmost first; empty while the
    // strip is closed or the focused row is off screen.
    std::vector<QRect> ButtonRects();

    // ---- Pointer, wheel and keys (virtual-key codes)
    virtual void MouseDown(int X, int Y, TlistModifiers Mods);
    virtual void MouseUp(int X, int Y, TlistModifiers Mods);
    // LeftDown: the left button is held.
    void MouseMove(int X, int Y, bool LeftDown);
    // Whether the click that follows a release reaches the owner.
    bool Click();
    bool DblClickAllowed();
    void MouseWheel(int Delta);
    virtual void KeyDown(int Key, TlistModifiers Mods);

    // Auto-scroll: 0 while the held pointer is above the list, 1 below, -1
    // when no auto-scroll is due. One step moves one row and says whether
    // to go on.
    int AutoScrollDirection() const;
    bool AutoScrollStep(int Direction);
    static constexpr int kAutoScrollDelayMs = 50;

    // ---- Drop-target feedback
    void DragOver(int X, int Y);
    void EndDrag();
    QPoint DropPoint() const { return FDropPoint; }

    // ---- Paint plan: the rows from TopIndex that fit, with their states.
    std::vector<TlistRowPaint> VisibleRows(int Inset) const;

    virtual void* GetItemData(int Index);

    // ---- Flags
    bool MultiSelect = false;
    bool SingleClickMultiSelect = false;
    uint32_t SingleClickMultiSelectDelay = 0;
    bool ListScroll = false;
    bool ButtonSelectMode = false;
    bool IndexChangeUseMessageEvent = false;
    bool PointerHeld() const { return FPointerHeld; }

    // ---- Events
    std::function<void()> OnItemIndexChange;
    std::function<void()> OnScroll;
    // A repaint is due.
    std::function<void()> OnRepaint;
    std::function<void(int&)> OnGetButtonCount;
    std::function<void(int)> OnClickButton;
    std::function<void()> OnButtonDropDown;
    std::function<void(int, void*&)> OnGetData;
    // Called after every ItemHeight assignment.
    std::function<void()> OnItemHeightChanged;
    // Runs a call later, once the event loop is served; used with
    // IndexChangeUseMessageEvent. Without it the call runs at once.
    std::function<void(std::function<void()>)> PostCall;
    // Whether Shift is held now (SetItemIndex asks); false without it.
    std::function<bool()> ShiftHeld;
    void SetTickSource(TtickSource Source) { FTicks = std::move(Source); }

protected:
    uint32_t Ticks() const;

    int FWidth = 0;
    int FHeight = 0;
    int FItemCount = 0;
    int FTopIndex = 0;
    int FItemIndex = -1;
    int FItemHeight = 16;
    std::vector<bool> FSelection;
    int FUpdateCount = 0;
    int FIndexChangeLock = 0;
    int FIgnoreIndexChangeLock = 0;
    int FScrollLock = 0;
    uint32_t FPressTick = 0;
    bool FWasSelected = false;
    QPoint FDropPoint{kNoDropPoint, kNoDropPoint};
    bool FDropDownFired = false;
    bool FButtonsShown = false;
    int FPressedButton = -1;
    QPoint FPressPoint;
    int FPressTopIndex = 0;
    bool FDragScrolled = false;
    bool FPointerHeld = false;
    QPoint FLastMove;
    TtickSource FTicks;
};
