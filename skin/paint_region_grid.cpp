/*
 * Keeps the state of a cell grid without drawing: cell rectangles derived from the client size, a
 * weak data handle per cell, a focus index and a pressed index. KeyDown, MouseWheel, MouseDown and
 * MouseUp drive it; they move the focus through MoveFocus, raise the page callbacks at the grid's
 * ends and report taps through OnRegionClick. Each change to a cell's look goes out through
 * Changed, so the widget repaints only that cell.
 */
#include "skin/paint_region_grid.h"

#include "platform/virtual_keys.h"

void TpaintRegionGrid::SetMatrix(int X, int Y) {
    // Focus and press are cleared even when the new dimensions are rejected.
    FPressed = -1;
    FFocused = -1;
    if (X < 1 || Y < 1) return;
    FXCount = X;
    FYCount = Y;
    FCells.assign(size_t(X) * size_t(Y), Tcell{});
    UpdateMatrix();
}

void TpaintRegionGrid::SetSize(int Width, int Height) {
    FWidth = std::max(0, Width);
    FHeight = std::max(0, Height);
    UpdateMatrix();
}

QRect TpaintRegionGrid::GetCellRect(int Index) const {
    // Integer division drops remainders: width 100 over 3 columns gives 33-pixel cells at 0, 33
    // and 66, leaving the last pixel in no cell; index 4 of a 3 x 3 grid is column 1, row 1.
    const int w = FWidth / FXCount, h = FHeight / FYCount;
    return QRect(w * (Index % FXCount), h * (Index / FXCount), w, h);
}

void TpaintRegionGrid::UpdateMatrix() {
    FPressed = -1;
    for (int i = 0; i < RegionCount(); ++i) FCells[size_t(i)].Bounds = GetCellRect(i);
}

QRect TpaintRegionGrid::RegionBounds(int Index) const {
    return Index >= 0 && Index < RegionCount() ? FCells[size_t(Index)].Bounds : QRect();
}

int TpaintRegionGrid::RegionAtPos(QPoint Point) const {
    for (int i = 0; i < RegionCount(); ++i)
        if (FCells[size_t(i)].Bounds.contains(Point)) return i;  // QRect excludes the far edges too
    return -1;
}

std::shared_ptr<void> TpaintRegionGrid::Data(int Index) const {
    // lock yields null once the object is gone, so HasData turns false without the cell being
    // cleared.
    return Index >= 0 && Index < RegionCount() ? FCells[size_t(Index)].Data.lock() : nullptr;
}

void TpaintRegionGrid::SetData(int Index, TregionData Value) {
    if (Index < 0 || Index >= RegionCount()) return;
    FCells[size_t(Index)].Data = std::move(Value);
    Changed(Index);
}

void TpaintRegionGrid::ClearRegionData() {
    for (int i = 0; i < RegionCount(); ++i) {
        FCells[size_t(i)].Data.reset();
        Changed(i);
    }
}

void TpaintRegionGrid::SetFocusedIndex(int Index) {
    if (Index < -1 || Index >= RegionCount()) Index = -1;
    const int old = FFocused;
    FFocused = Index;
    if (old >= 0) Changed(old);
    // An unchanged index repaints its cell once; a move repaints both old and new cells.
    if (Index >= 0 && Index != old) Changed(Index);
}

void TpaintRegionGrid::FocusRegionByData(const std::shared_ptr<void>& Data) {
    int found = -1;
    if (Data)
        for (int i = 0; i < RegionCount() && found < 0; ++i)
            if (this->Data(i) == Data) found = i;
    SetFocusedIndex(found);
}

QPoint TpaintRegionGrid::ClickPoint(int Index) const {
    return Index >= 0 && Index < RegionCount() ? FCells[size_t(Index)].ClickPoint : QPoint(-1, -1);
}

void TpaintRegionGrid::DoPageUp() {
    if (FWantPageEvents && OnPageUp) OnPageUp();
}

void TpaintRegionGrid::DoPageDown() {
    if (FWantPageEvents && OnPageDown) OnPageDown();
}

void TpaintRegionGrid::Changed(int Index) {
    if (OnRegionChanged) OnRegionChanged(Index);
}

int TpaintRegionGrid::FirstWithData(int From, int Step) const {
    // Step is 1 or -1 at every call here; the walk stops at either end of the grid.
    for (int i = From; i >= 0 && i < RegionCount(); i += Step)
        if (HasData(i)) return i;
    return -1;
}

void TpaintRegionGrid::MoveFocus(int N, bool Click) {
    const int count = RegionCount();
    if (N >= count) {
        DoPageDown();
        // The page event runs before the search so the search sees the cells the new page filled.
        N = FRegionOnlyFocusOnData ? FirstWithData(0, 1) : 0;
    } else if (N < 0) {
        N = count - 1;
        DoPageUp();
        if (FRegionOnlyFocusOnData) N = FirstWithData(count - 1, -1);
    } else if (FRegionOnlyFocusOnData && !HasData(N)) {
        // Skipping empty cells follows the direction of travel: moving left from 5 to an empty 4
        // searches 4, 3, 2 and so on; with no data that way on this page, the grid pages and
        // searches from the far end.
        if (N < FFocused) {
            const int found = FirstWithData(N, -1);
            if (found >= 0)
                N = found;
            else {
                DoPageUp();
                N = FirstWithData(count - 1, -1);
            }
        } else {
            const int found = FirstWithData(N, 1);
            if (found >= 0)
                N = found;
            else {
                DoPageDown();
                N = FirstWithData(0, 1);
            }
        }
    }
    SetFocusedIndex(N);
    if (Click && FFocused >= 0 && OnRegionClick) OnRegionClick(FFocused);
}

bool TpaintRegionGrid::KeyDown(int Key) {
    switch (Key) {
        case VK_PRIOR:
            FocusIndex(-1);
            return true;
        case VK_NEXT:
            FocusIndex(RegionCount() + 1);
            return true;
        case VK_LEFT:
            FocusIndex(FFocused - 1);
            return true;
        case VK_RIGHT:
            FocusIndex(FFocused + 1);
            return true;
        case VK_UP:
            FocusIndex(FFocused - FXCount);
            return true;
        case VK_DOWN:
            // In a 3 x 3 grid, Down from cell 7 asks for 10, which pages down and lands on cell 0.
            FocusIndex(FFocused + FXCount);
            return true;
        default:
            return false;
    }
}

void TpaintRegionGrid::MouseWheel(int Delta) {
    if (Delta > 0)
        DoPageUp();
    else if (Delta < 0)
        DoPageDown();
}

void TpaintRegionGrid::MouseDown(QPoint Point) {
    if (FPressed >= 0) Changed(FPressed);
    FPressed = RegionAtPos(Point);
    if (FPressed >= 0) Changed(FPressed);
}

void TpaintRegionGrid::MouseUp(QPoint Point) {
    const int pressed = FPressed;
    FPressed = -1;
    if (pressed < 0) return;
    if (RegionAtPos(Point) != pressed) {
        Changed(pressed);
        return;
    }
    const bool empty = !HasData(pressed);
    // ClickPoint is set only around the click callback and reset to (-1, -1) afterwards.
    FCells[size_t(pressed)].ClickPoint = Point;
    if (!(empty && FRegionOnlyFocusOnData)) {
        SetFocusedIndex(pressed);
        if (OnRegionClick) OnRegionClick(pressed);
    }
    // An empty cell in data-only mode is neither focused nor clicked; with click regions the focus
    // mark is dropped right after the click.
    if ((empty && FRegionOnlyFocusOnData) || FUseClickRegions) SetFocusedIndex(-1);
    // OnRegionClick may have rebuilt the cells, so the index is checked before it is used again.
    if (pressed < RegionCount()) {
        FCells[size_t(pressed)].ClickPoint = QPoint(-1, -1);
        Changed(pressed);
    }
}
