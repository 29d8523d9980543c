/*
 * Models a list without a widget. It keeps the item count, the item height, the area size, the top
 * and focused indexes and one selection flag per item, and it turns pointer, wheel and key events
 * into changes of them. Repaints, scrolls and index changes go out through callbacks, and each is
 * held back by a nesting counter so that a batch of changes sends only one. VisibleRows gives the
 * painter the rows in view with their states.
 */
#include "touch/jaxo_list_model.h"

#include <algorithm>
#include <chrono>

#include "platform/virtual_keys.h"

TjaxoListModel::TjaxoListModel() = default;

// A supplied FTicks replaces the steady clock. The count is cut to 32 bits, and MouseUp's unsigned
// subtraction still gives the right duration across a wrap.
uint32_t TjaxoListModel::Ticks() const {
    if (FTicks) return FTicks();
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TjaxoListModel::SetSize(int Width, int Height) {
    FWidth = std::max(0, Width);
    FHeight = std::max(0, Height);
    Invalidate();
}

// ---- Geometry

int TjaxoListModel::GetVisibleRowCount() const {
    // A height of 200 with 48-pixel items gives 4 rows; items as tall as the area or taller give
    // 1.
    return FItemHeight < Height() ? Height() / FItemHeight : 1;
}

// 10 items with 4 visible rows allow top indexes 0..6.
int TjaxoListModel::GetMaxTopIndex() const {
    return std::max(0, FItemCount - GetVisibleRowCount());
}

int TjaxoListModel::GetLastVisibleIndex() const {
    // A top of 6 with 4 visible rows gives 9, which can pass the last item near the end of the
    // list.
    return FItemHeight < Height() ? Height() / FItemHeight + FTopIndex - 1 : FTopIndex;
}

int TjaxoListModel::ItemAtPos(int, int Y, bool NoClamp) const {
    // X is ignored. Without NoClamp a row past the end becomes the last item, so an empty list
    // gives -1.
    if (FTopIndex < 0) return -1;
    int row = FTopIndex + Y / FItemHeight;
    if (!NoClamp && row >= FItemCount) row = FItemCount - 1;
    return row;
}

bool TjaxoListModel::GetSelected(int Index) const {
    return Index >= 0 && Index < int(FSelection.size()) && FSelection[size_t(Index)];
}

int TjaxoListModel::SelectedCount() const {
    return int(std::count(FSelection.begin(), FSelection.end(), true));
}

// ---- Mutators

void TjaxoListModel::SetItemCount(int Count) {
    Count = std::max(0, Count);
    BeginUpdate();
    FItemCount = Count;
    ClearSelection();
    UpdateItemCount(Count);
    FItemIndex = -1;
    EndUpdate();
}

void TjaxoListModel::UpdateItemCount(int Count) {
    // The flags are resized first; DoSetItemIndex(-1) then drops the focus, scrolls to the top,
    // clears the flags and sends an index change.
    FItemCount = std::max(0, Count);
    SyncSelectionSize();
    DoSetItemIndex(-1);
    if (FItemCount > 0) DoSetTopIndex(0);
    Invalidate();
}

void TjaxoListModel::SetItemIndex(int Index) {
    if (!(ShiftHeld && ShiftHeld())) SyncSelectionSize();
    DoSetItemIndex(Index);
    Invalidate();
}

void TjaxoListModel::DoSetItemIndex(int Index) {
    // An empty list or a negative index clears the focus, the top row and the selection. Otherwise
    // the index is clamped to the last item, scrolled into view and marked, without clearing the
    // other flags.
    if (FItemCount <= 0 || Index < 0) {
        FItemIndex = -1;
        DoSetTopIndex(0);
        ClearSelection();
        DoItemIndexChange();
        return;
    }
    FItemIndex = std::min(Index, FItemCount - 1);
    if (FItemIndex < FTopIndex)
        DoSetTopIndex(FItemIndex);
    else if (FItemIndex > GetLastVisibleIndex())
        ScrollIntoViewBottom(FItemIndex);
    if (size_t(FItemIndex) < FSelection.size()) FSelection[size_t(FItemIndex)] = true;
    DoItemIndexChange();
}

void TjaxoListModel::ScrollIntoViewBottom(int Index) {
    BeginUpdate();
    Index = std::min(Index, FItemCount - 1);
    // Puts Index on the last visible row: a height of 200, 48-pixel items and index 9 give a top
    // of 9 + 1 - 4 = 6.
    if (FItemHeight < Height())
        DoSetTopIndex(Index + 1 - Height() / FItemHeight);
    else
        DoSetTopIndex(Index);
    DoItemIndexChange();
    EndUpdate();
}

void TjaxoListModel::SetTopIndex(int Index) {
    BeginUpdate();
    DoSetTopIndex(Index);
    EndUpdate();
}

void TjaxoListModel::DoSetTopIndex(int Index) {
    FTopIndex = std::min(std::max(Index, 0), GetMaxTopIndex());
    Invalidate();
    DoScroll();
}

void TjaxoListModel::SetSelected(int Index, bool Value) {
    if (Index >= 0 && Index < FItemCount && size_t(Index) < FSelection.size())
        FSelection[size_t(Index)] = Value || Index == FItemIndex;
    Invalidate();
}

void TjaxoListModel::ClearSelection() {
    FSelection.assign(size_t(FItemCount), false);
}

void TjaxoListModel::SyncSelectionSize() {
    if (int(FSelection.size()) != FItemCount) ClearSelection();
}

void TjaxoListModel::SetItemHeight(int Value) {
    // Zero or negative heights become 1, which keeps every division by FItemHeight defined.
    FItemHeight = Value <= 0 ? 1 : Value;
    if (OnItemHeightChanged) OnItemHeightChanged();
    Invalidate();
}

// ---- Locks

void TjaxoListModel::EndUpdate() {
    // Only the outermost EndUpdate repaints; an unmatched call clamps the counter to 0 and
    // repaints.
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        if (OnRepaint) OnRepaint();
    }
}

void TjaxoListModel::ForceEndUpdate() {
    FUpdateCount = 0;
    EndUpdate();
}

void TjaxoListModel::Invalidate() {
    if (FUpdateCount <= 0 && OnRepaint) OnRepaint();
}

void TjaxoListModel::EndItemIndexChange() {
    // The outermost release sends one index change for the whole locked stretch, even if nothing
    // changed, unless an ignore lock still holds.
    if (--FIndexChangeLock <= 0) {
        FIndexChangeLock = 0;
        DoItemIndexChange();
    }
}

void TjaxoListModel::EndIgnoreItemIndexChange() {
    if (FIgnoreIndexChangeLock > 0) --FIgnoreIndexChangeLock;
}

void TjaxoListModel::DoItemIndexChange() {
    if (FIndexChangeLock > 0 || FIgnoreIndexChangeLock > 0) return;
    if (IndexChangeUseMessageEvent && PostCall) {
        // The handler runs later from the posted call, which captures this, so the model must
        // outlive that call.
        PostCall([this] {
            if (OnItemIndexChange) OnItemIndexChange();
        });
        return;
    }
    if (OnItemIndexChange) OnItemIndexChange();
}

void TjaxoListModel::EndScrollNotify() {
    if (--FScrollLock <= 0) {
        FScrollLock = 0;
        DoScroll();
    }
}

void TjaxoListModel::DoScroll() {
    if (FScrollLock > 0) return;
    if (OnScroll) OnScroll();
}

// ---- Row buttons

int TjaxoListModel::GetButtonCount() {
    // Without a handler there are no buttons; MouseDown treats a negative count as a drop-down.
    int count = 0;
    if (OnGetButtonCount) OnGetButtonCount(count);
    return count;
}

int TjaxoListModel::GetButtonRow() const {
    // The buttons sit in the row below the focused item, or in the row above it when the focused
    // item is the last visible row.
    return FItemIndex == GetLastVisibleIndex() ? FItemIndex - 1 : FItemIndex + 1;
}

int TjaxoListModel::ButtonAtPos(int X, int Y) {
    if (!FButtonsShown || ItemAtPos(X, Y, true) != GetButtonRow()) return -1;
    if (X > Width()) return -1;
    // The buttons are squares FItemHeight wide, counted from the right edge: with a width of 300,
    // 48-pixel items and X at 260, (300 - 260) / 48 = 0, the rightmost button.
    const int button = (Width() - X) / FItemHeight;
    return button < GetButtonCount() ? button : -1;
}

std::vector<QRect> TjaxoListModel::ButtonRects() {
    std::vector<QRect> rects;
    if (!FButtonsShown || FItemIndex < FTopIndex || FItemIndex > GetLastVisibleIndex())
        return rects;
    const int y = (GetButtonRow() - FTopIndex) * FItemHeight;
    const int count = std::min(GetButtonCount(), 64);
    for (int i = 0; i < count; ++i) {
        const int x = Width() - FItemHeight * (i + 1);
        rects.emplace_back(x, y, FItemHeight, FItemHeight);
    }
    return rects;
}

// ---- Pointer

void TjaxoListModel::MouseDown(int X, int Y, TlistModifiers Mods) {
    // A press on the rightmost square of the focused, selected row toggles the button row or, for
    // a negative count, fires the drop-down. Other presses that miss a button hide the buttons and
    // move the focus. Shift then marks the rows from the old focus, Ctrl deselects a row that was
    // already selected, and a plain press keeps only the focused row unless single-click mode
    // leaves that to MouseUp.
    FPointerHeld = true;
    BeginUpdate();
    FPressTick = Ticks();
    int row = ItemAtPos(X, Y, true);
    FPressedButton = ButtonAtPos(X, Y);
    const int buttons = GetButtonCount();
    if (buttons != 0 && row == FItemIndex && GetSelected(row) && X > Width() - FItemHeight) {
        if (buttons > 0) {
            FButtonsShown = !FButtonsShown;
        } else if (OnButtonDropDown) {
            FDropDownFired = true;
            OnButtonDropDown();
        }
    } else if (FPressedButton < 0) {
        HideButtons();
        FPressedButton = -1;
        const int old = FItemIndex;
        // Unclamped, so a press below the last item leaves the focus unchanged.
        row = Y / FItemHeight + FTopIndex;
        FWasSelected = GetSelected(row);
        if (row < FItemCount && row != old) DoSetItemIndex(row);
        if (MultiSelect && (Mods.Shift || Mods.Ctrl)) {
            if (Mods.Shift && old >= 0 && FItemIndex >= 0) {
                const int step = FItemIndex >= old ? 1 : -1;
                for (int i = old; i != FItemIndex; i += step)
                    if (size_t(i) < FSelection.size()) FSelection[size_t(i)] = true;
            }
            if (Mods.Ctrl && FWasSelected && row == FItemIndex &&
                size_t(FItemIndex) < FSelection.size())
                FSelection[size_t(FItemIndex)] = false;
        } else if (!(MultiSelect && SingleClickMultiSelect)) {
            ClearSelection();
            if (FItemIndex >= 0 && FItemCount > 0) FSelection[size_t(FItemIndex)] = true;
        }
    }
    FPressPoint = QPoint(X, Y);
    FPressTopIndex = FTopIndex;
    EndUpdate();
}

void TjaxoListModel::MouseUp(int X, int Y, TlistModifiers Mods) {
    FPointerHeld = false;
    if (FPressedButton >= 0 && ButtonAtPos(X, Y) == FPressedButton) {
        const int button = FPressedButton;
        FPressedButton = -1;
        if (OnClickButton) OnClickButton(button);
        Invalidate();
    } else if (MultiSelect && SingleClickMultiSelect) {
        // The press length decides. With a delay of 500, a 300-tick tap without modifiers keeps
        // only the focused row, while a 700-tick hold or a modified press toggles the row against
        // its state before the press.
        const uint32_t duration = Ticks() - FPressTick;
        if (duration < SingleClickMultiSelectDelay && !Mods.Ctrl && !Mods.Shift) {
            ClearSelection();
            if (FItemIndex >= 0 && size_t(FItemIndex) < FSelection.size())
                FSelection[size_t(FItemIndex)] = true;
            Invalidate();
        } else {
            SetSelected(FItemIndex, !FWasSelected);
        }
    }
    Invalidate();
    FPressPoint = QPoint(X, Y);
    if (ButtonSelectMode) SetItemIndex(-1);
}

bool TjaxoListModel::Click() {
    // Reports whether the last press counts as an item click, then resets the drag and drop-down
    // flags for the next press.
    const int row = ItemAtPos(FPressPoint.x(), FPressPoint.y(), true);
    const bool pass = row >= 0 && row < FItemCount && !FDragScrolled && !FDropDownFired;
    FDragScrolled = false;
    FDropDownFired = false;
    return pass;
}

bool TjaxoListModel::DblClickAllowed() {
    if (GetButtonCount() == 0) return true;
    return FPressPoint.x() < Width() - FItemHeight &&
           ButtonAtPos(FPressPoint.x(), FPressPoint.y()) < 0;
}

void TjaxoListModel::MouseMove(int X, int Y, bool LeftDown) {
    FLastMove = QPoint(X, Y);
    if (ListScroll && LeftDown && Y >= 0 && Y < Height()) {
        // Pressed at Y 300 and moved to 200 with 48-pixel items, rows is -2, so the top becomes
        // two rows past the top at press time. Targets more than a page away are ignored.
        const int rows = (Y - FPressPoint.y()) / FItemHeight;
        if (rows != 0) {
            FDragScrolled = true;
            const int target = FPressTopIndex - rows;
            const int page = GetVisibleRowCount();
            if (target >= FPressTopIndex - page && target <= FPressTopIndex + page)
                SetTopIndex(target);
        }
    }
}

int TjaxoListModel::AutoScrollDirection() const {
    // 0 while the last move is above the area, 1 while it is below, and -1 otherwise.
    if (!ListScroll || !FPointerHeld) return -1;
    if (FLastMove.y() < 0) return 0;
    if (FLastMove.y() > Height()) return 1;
    return -1;
}

bool TjaxoListModel::AutoScrollStep(int Direction) {
    // False once the press ends or the pointer is back in range, which tells a repeating caller to
    // stop.
    if (!FPointerHeld) return false;
    if (Direction == 0 && FLastMove.y() < 0) {
        SetTopIndex(FTopIndex + 1);
        return true;
    }
    if (Direction == 1 && FLastMove.y() > Height()) {
        SetTopIndex(FTopIndex - 1);
        return true;
    }
    return false;
}

void TjaxoListModel::MouseWheel(int Delta) {
    if (Delta > 0)
        DoSetTopIndex(FTopIndex - 1);
    else if (Delta < 0)
        DoSetTopIndex(FTopIndex + 1);
}

// ---- Keys

void TjaxoListModel::KeyDown(int Key, TlistModifiers Mods) {
    // Navigation keys batch their changes into one repaint and clear the selection unless Shift
    // extends it in MultiSelect mode.
    const bool navigation = Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT ||
                            Key == VK_HOME || Key == VK_END;
    const int old = FItemIndex;
    if (navigation) {
        BeginUpdate();
        if (!(MultiSelect && Mods.Shift)) ClearSelection();
    }
    // One row less than a full view, so consecutive pages share a row: a height of 200 with
    // 48-pixel items gives 3.
    const int page = Height() > FItemHeight ? Height() / FItemHeight - 1 : 0;
    switch (Key) {
        case VK_UP:
        case VK_DOWN: {
            const int target = Key == VK_UP ? std::max(FItemIndex - 1, 0)
                                            : std::min(FItemIndex + 1, FItemCount - 1);
            if (target == old)
                SetSelected(target, true);
            else
                DoSetItemIndex(target);
            break;
        }
        case VK_NEXT:
            DoSetItemIndex(page > 0 ? FItemIndex + page : FItemIndex + 1);
            break;
        case VK_PRIOR:
            DoSetItemIndex(page > 0 ? std::max(FItemIndex - page, 0) : 0);
            break;
        case VK_END:
            DoSetItemIndex(FItemCount - 1);
            break;
        case VK_HOME:
            DoSetItemIndex(0);
            break;
        default:
            break;
    }
    // Up and Down extend a Shift selection only by not clearing it; the page keys, Home and End
    // mark the whole span.
    if ((Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END) && MultiSelect &&
        Mods.Shift && old >= 0 && FItemIndex >= 0) {
        const int from = std::min(old, FItemIndex), to = std::max(old, FItemIndex);
        for (int i = from; i <= to && size_t(i) < FSelection.size(); ++i)
            FSelection[size_t(i)] = true;
    }
    // Ctrl with key code 65 or 97 marks every flag in MultiSelect mode.
    if ((Key == 65 || Key == 97) && Mods.Ctrl && MultiSelect) {
        std::fill(FSelection.begin(), FSelection.end(), true);
        Invalidate();
    }
    if (navigation) EndUpdate();
}

// ---- Drop-target feedback

void TjaxoListModel::DragOver(int X, int Y) {
    FDropPoint = QPoint(X, Y);
    Invalidate();
}

void TjaxoListModel::EndDrag() {
    FDropPoint = QPoint(kNoDropPoint, kNoDropPoint);
    FPressedButton = -1;
    Invalidate();
}

// ---- Painting

std::vector<TlistRowPaint> TjaxoListModel::VisibleRows(int Inset) const {
    // Rows run from the top index until the height is covered, so the last row may be cut off;
    // each rectangle is inset by Inset on both sides.
    std::vector<TlistRowPaint> rows;
    if (FItemCount <= 0) return rows;
    // -2 matches no row when no drag is active; a drop point below the last item targets the last
    // item.
    const int drop = FDropPoint.x() > kNoDropPoint ? ItemAtPos(FDropPoint.x(), FDropPoint.y()) : -2;
    for (int i = std::max(FTopIndex, 0), y = 0; i < FItemCount && y < Height();
         ++i, y += FItemHeight) {
        TjaxoListItemState state = GetSelected(i) ? lisSelected : 0;
        if (i == FItemIndex) state |= lisFocused;
        if (i == drop) state |= lisDropTarget;
        rows.push_back(
            {i, QRect(QPoint(Inset, y), QPoint(Width() - Inset - 1, y + FItemHeight - 1)), state});
    }
    return rows;
}

void* TjaxoListModel::GetItemData(int Index) {
    void* data = nullptr;
    if (OnGetData) OnGetData(Index, data);
    return data;
}
