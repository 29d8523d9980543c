#pragma once
// TpaintRegionGrid: the rules of the cover-art grid without a window: the
// cells of an XCount x YCount matrix, the data handle of each cell, the
// focus mark and how it moves and pages, and taps (press and release on the
// same cell). The cells hold weak handles to their data: a cell whose object
// is gone reads as empty. TpaintRegionContainer (ui/pictures) is the widget
// around it.
#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

using TregionData = std::weak_ptr<void>;

struct TpaintRegionContainerSettings {
    int XCount = 3;
    int YCount = 3;
};

class TpaintRegionGrid {
public:
    using Tnotify = std::function<void()>;
    using TcellEvent = std::function<void(int Index)>;

    TpaintRegionGrid() { SetMatrix(3, 3); }

    int XCount() const { return FXCount; }
    int YCount() const { return FYCount; }
    // Values below 1 are ignored.
    void SetXCount(int Value) { SetMatrix(Value, FYCount); }
    void SetYCount(int Value) { SetMatrix(FXCount, Value); }
    // New cells (data, focus and press cleared); nothing when X or Y < 1.
    void SetMatrix(int X, int Y);
    // The client size; the cells are laid out again.
    void SetSize(int Width, int Height);
    QSize Size() const { return QSize(FWidth, FHeight); }
    // Cell i: Width div XCount by Height div YCount, row by row.
    QRect GetCellRect(int Index) const;
    void UpdateMatrix();

    int RegionCount() const { return int(FCells.size()); }
    QRect RegionBounds(int Index) const;
    // The first cell whose bounds hold the point (right and bottom edges
    // excluded); -1 for none.
    int RegionAtPos(QPoint Point) const;

    std::shared_ptr<void> Data(int Index) const;
    template <class T>
    std::shared_ptr<T> DataAs(int Index) const {
        return std::static_pointer_cast<T>(Data(Index));
    }
    bool HasData(int Index) const { return Data(Index) != nullptr; }
    void SetData(int Index, TregionData Value);
    void ClearRegionData();

    bool RegionOnlyFocusOnData() const { return FRegionOnlyFocusOnData; }
    void SetRegionOnlyFocusOnData(bool Value) { FRegionOnlyFocusOnData = Value; }
    bool WantPageEvents() const { return FWantPageEvents; }
    void SetWantPageEvents(bool Value) { FWantPageEvents = Value; }
    bool UseClickRegions() const { return FUseClickRegions; }
    void SetUseClickRegions(bool Value) { FUseClickRegions = Value; }

    int FocusedIndex() const { return FFocused; }
    // -1 removes the mark.
    void SetFocusedIndex(int Index);
    // Focuses the first cell holding Data; none when there is none.
    void FocusRegionByData(const std::shared_ptr<void>& Data);
    int PressedIndex() const { return FPressed; }
    // The tap position of the cell during OnRegionClick; (-1, -1) otherwise.
    QPoint ClickPoint(int Index) const;

    // Moves the focus to cell N, paging past either end; with Click the
    // focused cell is clicked.
    void MoveFocus(int N, bool Click);
    void FocusIndex(int N) { MoveFocus(N, true); }
    // Windows virtual-key codes: PageUp, PageDown and the arrows; true when
    // the key was one of them.
    bool KeyDown(int Key);
    void MouseWheel(int Delta);
    void MouseDown(QPoint Point);
    void MouseUp(QPoint Point);

    Tnotify OnPageUp, OnPageDown;
    TcellEvent OnRegionClick;
    // A cell must be repainted (its focus or press state changed).
    TcellEvent OnRegionChanged;

private:
    struct Tcell {
        QRect Bounds;
        TregionData Data;
        QPoint ClickPoint{-1, -1};
    };
    void DoPageUp();
    void DoPageDown();
    void Changed(int Index);
    int FirstWithData(int From, int Step) const;

    std::vector<Tcell> FCells;
    int FXCount = 3, FYCount = 3;
    int FWidth = 0, FHeight = 0;
    int FFocused = -1, FPressed = -1;
    bool FRegionOnlyFocusOnData = false;
    bool FWantPageEvents = false;
    bool FUseClickRegions = false;
};
