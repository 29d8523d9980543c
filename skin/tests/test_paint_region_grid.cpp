// The cover-art grid's rules: cells, focus moves and paging, taps.
#include <gtest/gtest.h>

#include "skin/paint_region_grid.h"

namespace {
// Windows virtual-key codes for page up, page down and the four arrows, as KeyDown takes them.
constexpr int VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
              VK_DOWN = 0x28;

// A 3 x 3 grid of 300 x 200 with page events on; each callback appends to Log, so a test can
// compare the whole sequence.
struct Tgrid {
    TpaintRegionGrid Grid;
    QStringList Log;
    // Data is the only owner of the cell objects; the grid does not keep them alive, as
    // DataHandles shows.
    std::vector<std::shared_ptr<int>> Data;
    Tgrid() {
        Grid.SetSize(300, 200);
        Grid.SetWantPageEvents(true);
        Grid.OnPageUp = [this] { Log << "up"; };
        Grid.OnPageDown = [this] { Log << "down"; };
        Grid.OnRegionClick = [this](int i) { Log << QString("click %1").arg(i); };
    }
    // Cells 0 to Count - 1 get objects whose value equals their index.
    void Fill(int Count) {
        Data.clear();
        for (int i = 0; i < Count; ++i) {
            Data.push_back(std::make_shared<int>(i));
            Grid.SetData(i, Data.back());
        }
    }
};
}  // namespace

TEST(PaintRegionGrid, Geometry) {
    TpaintRegionGrid grid;
    grid.SetSize(300, 200);
    ASSERT_EQ(grid.RegionCount(), 9);
    // 300 / 3 = 100 wide and 200 / 3 = 66 high (integer division), so the three rows cover only y
    // 0 to 197.
    EXPECT_EQ(grid.GetCellRect(0), QRect(0, 0, 100, 66));
    EXPECT_EQ(grid.RegionBounds(4), QRect(100, 66, 100, 66));
    EXPECT_EQ(grid.RegionBounds(8), QRect(200, 132, 100, 66));
    // The two bottom pixel rows and the far edges belong to no cell.
    EXPECT_EQ(grid.RegionAtPos(QPoint(299, 197)), 8);
    // y = 198 falls in the two leftover rows.
    EXPECT_EQ(grid.RegionAtPos(QPoint(150, 198)), -1);
    // Cells are half-open: x = 100 starts column 1.
    EXPECT_EQ(grid.RegionAtPos(QPoint(100, 0)), 1);
    EXPECT_EQ(grid.RegionAtPos(QPoint(99, 65)), 0);
    EXPECT_EQ(grid.RegionAtPos(QPoint(300, 10)), -1);
    // Index 9 is past the count, so it gives a null rectangle.
    EXPECT_TRUE(grid.RegionBounds(9).isNull());

    // A column count of 0 is rejected and the old 3 stays.
    grid.SetXCount(0);  // ignored
    EXPECT_EQ(grid.XCount(), 3);
    EXPECT_EQ(grid.RegionCount(), 9);
    grid.SetMatrix(4, 2);
    EXPECT_EQ(grid.RegionCount(), 8);
    // 4 x 2 gives cells of 300 / 4 = 75 by 200 / 2 = 100; index 5 is column 1 of row 1.
    EXPECT_EQ(grid.RegionBounds(5), QRect(75, 100, 75, 100));
}

TEST(PaintRegionGrid, FocusPagesAndWraps) {
    struct Tcase {
        int Filled;  // -1: every cell, no RegionOnlyFocusOnData
        int From;
        int Key;
        int To;
        const char* Log;
    } cases[] = {
        {-1, 8, VK_RIGHT, 0, "down,click 0"}, {-1, 0, VK_LEFT, 8, "up,click 8"},
        {-1, 4, VK_UP, 1, "click 1"},         {-1, 1, VK_UP, 8, "up,click 8"},
        {-1, 7, VK_DOWN, 0, "down,click 0"},  {-1, 4, VK_PRIOR, 8, "up,click 8"},
        {-1, 4, VK_NEXT, 0, "down,click 0"},  {5, 4, VK_RIGHT, 0, "down,click 0"},
        {5, 2, VK_DOWN, 0, "down,click 0"},   {5, 0, VK_LEFT, 4, "up,click 4"},
        {5, 3, VK_LEFT, 2, "click 2"},        {0, 0, VK_RIGHT, -1, "down"},
    };
    for (const Tcase& c : cases) {
        Tgrid g;
        g.Fill(c.Filled < 0 ? 9 : c.Filled);
        // With fewer cells filled, focus may land only on cells with data: e.g. from 2, moving
        // down reaches empty cell 5, so it pages down and wraps to 0.
        g.Grid.SetRegionOnlyFocusOnData(c.Filled >= 0);
        g.Grid.SetFocusedIndex(c.From);
        // KeyDown returns true for every key it handles, even when no cell can take focus, as in
        // the last case.
        EXPECT_TRUE(g.Grid.KeyDown(c.Key));
        // Leaving the page fires the page callback before the click on the new cell; moving within
        // the page gives only the click.
        EXPECT_EQ(g.Grid.FocusedIndex(), c.To) << c.From << " key " << c.Key;
        EXPECT_EQ(g.Log.join(","), c.Log) << c.From << " key " << c.Key;
    }
    // Page events only when wanted; other keys are not the grid's.
    Tgrid g;
    g.Grid.SetWantPageEvents(false);
    g.Grid.SetFocusedIndex(8);
    // The wrap to 0 still happens, just without the page-down event.
    g.Grid.KeyDown(VK_RIGHT);
    EXPECT_EQ(g.Log.join(","), "click 0");
    // 0x41 is the A key, not one the grid handles.
    EXPECT_FALSE(g.Grid.KeyDown(0x41));
}

TEST(PaintRegionGrid, WheelPages) {
    Tgrid g;
    // A positive delta pages up, a negative one pages down and zero does nothing.
    g.Grid.MouseWheel(120);
    g.Grid.MouseWheel(-120);
    g.Grid.MouseWheel(0);
    EXPECT_EQ(g.Log.join(","), "up,down");
}

TEST(PaintRegionGrid, Taps) {
    Tgrid g;
    g.Fill(3);
    QPoint seen;
    g.Grid.OnRegionClick = [&](int i) {
        g.Log << QString("click %1").arg(i);
        // Read inside the callback, the point is still set.
        seen = g.Grid.ClickPoint(i);
    };
    // Press on one cell, release on another: no focus, no click.
    g.Grid.MouseDown(QPoint(10, 10));
    EXPECT_EQ(g.Grid.PressedIndex(), 0);
    // The release lands on cell 1, not the pressed cell 0, so the press is dropped.
    g.Grid.MouseUp(QPoint(150, 10));
    EXPECT_EQ(g.Grid.FocusedIndex(), -1);
    EXPECT_TRUE(g.Log.isEmpty());
    EXPECT_EQ(g.Grid.PressedIndex(), -1);
    // Press and release on one cell.
    g.Grid.MouseDown(QPoint(110, 20));
    // Press and release may differ in position as long as both lie in the same cell.
    g.Grid.MouseUp(QPoint(120, 30));
    EXPECT_EQ(g.Grid.FocusedIndex(), 1);
    EXPECT_EQ(g.Log.join(","), "click 1");
    EXPECT_EQ(seen, QPoint(120, 30));
    // After the callback the point is reset to (-1, -1).
    EXPECT_EQ(g.Grid.ClickPoint(1), QPoint(-1, -1));
    // An empty cell with RegionOnlyFocusOnData: no click, no focus.
    g.Grid.SetRegionOnlyFocusOnData(true);
    // (250, 150) lies in cell 8, which holds no data after Fill(3).
    g.Grid.MouseDown(QPoint(250, 150));
    g.Grid.MouseUp(QPoint(250, 150));
    // Focus goes from 1 to -1, so tapping an empty cell in this mode clears focus.
    EXPECT_EQ(g.Grid.FocusedIndex(), -1);
    EXPECT_EQ(g.Log.join(","), "click 1");
    // UseClickRegions: clicked, but the mark does not stay.
    g.Grid.SetUseClickRegions(true);
    g.Grid.MouseDown(QPoint(10, 10));
    g.Grid.MouseUp(QPoint(10, 10));
    EXPECT_EQ(g.Log.join(","), "click 1,click 0");
    EXPECT_EQ(g.Grid.FocusedIndex(), -1);
}

TEST(PaintRegionGrid, DataHandles) {
    Tgrid g;
    g.Fill(3);
    // Finds the cell whose object is the given one and focuses it.
    g.Grid.FocusRegionByData(g.Data[2]);
    EXPECT_EQ(g.Grid.FocusedIndex(), 2);
    EXPECT_EQ(*g.Grid.DataAs<int>(2), 2);
    // The owner frees an object: its cell reads as empty, never dangles.
    g.Data[1].reset();
    EXPECT_FALSE(g.Grid.HasData(1));
    // A null handle matches no cell, not even the now-empty cell 1.
    g.Grid.FocusRegionByData(nullptr);
    EXPECT_EQ(g.Grid.FocusedIndex(), -1);
    g.Grid.ClearRegionData();
    EXPECT_FALSE(g.Grid.HasData(0));
    // A count of 1 shows the grid holds no owning reference.
    EXPECT_EQ(g.Data[0].use_count(), 1);
}
