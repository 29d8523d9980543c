#include <gtest/gtest.h>

#include <vector>

#include "platform/virtual_keys.h"
#include "touch/jaxo_list_model.h"

namespace {

// A list of H pixels with rows of 16, counting its reports, on a fake clock.
struct Tlist : TjaxoListModel {
    explicit Tlist(int Height = 100, int Count = 50, int Width = 200) {
        SetSize(Width, Height);
        OnItemIndexChange = [this] { ++IndexChanges; };
        OnScroll = [this] { ++Scrolls; };
        OnRepaint = [this] { ++Repaints; };
        SetTickSource([this] { return Now; });
        SetItemCount(Count);
        IndexChanges = Scrolls = Repaints = 0;
    }
    std::vector<int> Flagged() const {
        std::vector<int> rows;
        for (int i = 0; i < ItemCount(); ++i)
            if (GetSelected(i)) rows.push_back(i);
        return rows;
    }
    void Tap(int Row, uint32_t HoldMs, TlistModifiers Mods = {}) {
        const int y = (Row - TopIndex()) * ItemHeight() + 2;
        MouseDown(10, y, Mods);
        Now += HoldMs;
        MouseUp(10, y, Mods);
    }
    int IndexChanges = 0, Scrolls = 0, Repaints = 0;
    uint32_t Now = 1000;
};

TEST(JaxoListGeometry, RowsAndLimits) {
    struct Tcase {
        int Height, ItemHeight, Count;
        int Visible, MaxTop, LastVisibleAtTop0;
    } cases[] = {
        {100, 16, 50, 6, 44, 5},  // partial seventh row is not counted
        {96, 16, 50, 6, 44, 5},   // exactly six rows
        {10, 16, 50, 1, 49, 0},   // lower than one row
        {100, 16, 3, 6, 0, 5},    // fewer rows than fit
        {100, 16, 0, 6, 0, 5},
    };
    for (const Tcase& c : cases) {
        Tlist list(c.Height, c.Count);
        list.SetItemHeight(c.ItemHeight);
        EXPECT_EQ(list.GetVisibleRowCount(), c.Visible) << c.Height << "/" << c.Count;
        EXPECT_EQ(list.GetMaxTopIndex(), c.MaxTop) << c.Height << "/" << c.Count;
        EXPECT_EQ(list.GetLastVisibleIndex(), c.LastVisibleAtTop0) << c.Height << "/" << c.Count;
    }
    Tlist list;
    list.SetTopIndex(1000);
    EXPECT_EQ(list.TopIndex(), 44);
    list.SetTopIndex(-3);
    EXPECT_EQ(list.TopIndex(), 0);
    list.SetTopIndex(10);
    EXPECT_EQ(list.ItemAtPos(0, 33), 12);
    EXPECT_EQ(list.ItemAtPos(0, 99), 16);
    list.SetItemHeight(0);
    EXPECT_EQ(list.ItemHeight(), 1);
    Tlist empty(100, 0);
    EXPECT_EQ(empty.ItemAtPos(0, 5), -1);
    EXPECT_EQ(empty.ItemAtPos(0, 5, true), 0);
    EXPECT_TRUE(empty.VisibleRows(0).empty());
}

TEST(JaxoListItemCount, ResetsWithOneIndexEvent) {
    Tlist list;
    list.SetItemIndex(20);
    list.SetSelected(3, true);
    ASSERT_GT(list.TopIndex(), 0);
    list.IndexChanges = list.Repaints = 0;
    list.SetItemCount(30);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.TopIndex(), 0);
    EXPECT_TRUE(list.Flagged().empty());
    EXPECT_EQ(list.IndexChanges, 1);
    EXPECT_EQ(list.Repaints, 1);
    // Held back while the index-change lock is held, released once.
    list.BeginItemIndexChange();
    list.SetItemCount(5);
    EXPECT_EQ(list.IndexChanges, 1);
    list.EndItemIndexChange();
    EXPECT_EQ(list.IndexChanges, 2);
    list.SetItemCount(-4);
    EXPECT_EQ(list.ItemCount(), 0);
}

TEST(JaxoListItemIndex, ScrollsAndReportsDownwardChangeTwice) {
    Tlist list;
    list.SetItemIndex(3);
    EXPECT_EQ(list.IndexChanges, 1);
    EXPECT_EQ(list.TopIndex(), 0);
    // Row 6 is the partly visible row under the last full row.
    list.IndexChanges = 0;
    std::vector<bool> flaggedAtReport;
    list.OnItemIndexChange = [&] {
        ++list.IndexChanges;
        flaggedAtReport.push_back(list.GetSelected(6));
    };
    list.SetItemIndex(6);
    EXPECT_EQ(list.TopIndex(), 1);
    EXPECT_EQ(list.GetLastVisibleIndex(), 6);
    EXPECT_EQ(list.IndexChanges, 2);
    EXPECT_EQ(flaggedAtReport, (std::vector<bool>{false, true}));
    // Upward: one report, the row becomes the top.
    list.IndexChanges = 0;
    list.SetItemIndex(0);
    EXPECT_EQ(list.TopIndex(), 0);
    EXPECT_EQ(list.IndexChanges, 1);
    list.SetItemIndex(500);
    EXPECT_EQ(list.ItemIndex(), 49);
    EXPECT_EQ(list.TopIndex(), 44);
    // The focused row's flag cannot be cleared; other rows keep theirs.
    list.SetSelected(49, false);
    list.SetSelected(10, true);
    list.SetSelected(99, true);
    EXPECT_EQ(list.Flagged(), (std::vector<int>{0, 3, 6, 10, 49}));
}

TEST(JaxoListLocks, IgnoreLockSwallowsAndNotifyLocksFireOnRelease) {
    Tlist list;
    list.BeginItemIndexChange();
    list.BeginIgnoreItemIndexChange();
    list.SetItemIndex(4);
    list.EndItemIndexChange();
    list.EndIgnoreItemIndexChange();
    list.EndIgnoreItemIndexChange();
    EXPECT_EQ(list.IndexChanges, 0);
    list.BeginScrollNotify();
    list.SetTopIndex(5);
    list.SetTopIndex(6);
    EXPECT_EQ(list.Scrolls, 0);
    list.EndScrollNotify();
    EXPECT_EQ(list.Scrolls, 1);
    list.Repaints = 0;
    list.BeginUpdate();
    list.SetTopIndex(2);
    list.Invalidate();
    EXPECT_EQ(list.Repaints, 0);
    list.EndUpdate();
    list.EndUpdate();  // unmatched: still repaints, the lock stays at 0
    EXPECT_EQ(list.Repaints, 2);
    EXPECT_FALSE(list.Updating());
    // Posted index reports run when the poster runs them.
    std::vector<std::function<void()>> posted;
    list.IndexChangeUseMessageEvent = true;
    list.PostCall = [&](std::function<void()> f) { posted.push_back(std::move(f)); };
    list.IndexChanges = 0;
    list.SetItemIndex(2);
    EXPECT_EQ(list.IndexChanges, 0);
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(list.IndexChanges, 1);
}

TEST(JaxoListPointer, LongPressMultiSelectOnFakeClock) {
    Tlist list;
    list.MultiSelect = true;
    list.SingleClickMultiSelect = true;
    list.SingleClickMultiSelectDelay = 500;
    list.Tap(1, 100);
    EXPECT_EQ(list.Flagged(), (std::vector<int>{1}));
    list.Tap(3, 499);  // a quick tap leaves one flagged row
    EXPECT_EQ(list.Flagged(), (std::vector<int>{3}));
    list.Tap(4, 500);  // long press adds
    list.Tap(2, 900);
    EXPECT_EQ(list.Flagged(), (std::vector<int>{2, 3, 4}));
    list.Tap(3, 600);  // long press on a flagged row keeps it
    EXPECT_EQ(list.Flagged(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(list.ItemIndex(), 3);
    list.Tap(0, 10, {false, true});  // Ctrl: added without a long press
    EXPECT_EQ(list.Flagged(), (std::vector<int>{0, 2, 3, 4}));
    list.Tap(5, 10);
    EXPECT_EQ(list.Flagged(), (std::vector<int>{5}));

    // Without single-click multi-select a tap selects one row, Shift a range.
    Tlist plain;
    plain.MultiSelect = true;
    plain.Tap(1, 900);
    plain.Tap(4, 10, {true, false});
    EXPECT_EQ(plain.Flagged(), (std::vector<int>{1, 2, 3, 4}));
    plain.Tap(2, 900);
    EXPECT_EQ(plain.Flagged(), (std::vector<int>{2}));
}

TEST(JaxoListPointer, TapClickAndButtonSelectMode) {
    Tlist list;
    list.Tap(6, 10);  // the partly visible row scrolls in
    EXPECT_EQ(list.ItemIndex(), 6);
    EXPECT_EQ(list.TopIndex(), 1);
    EXPECT_EQ(list.IndexChanges, 2);
    EXPECT_TRUE(list.Click());
    Tlist menu(100, 50);
    menu.ButtonSelectMode = true;
    menu.SetTopIndex(3);
    menu.Tap(5, 10);
    EXPECT_EQ(menu.ItemIndex(), -1);
    EXPECT_EQ(menu.TopIndex(), 0);
    // A tap below the last row of a short list clicks nothing.
    Tlist shortList(100, 2);
    shortList.MouseDown(10, 80, {});
    shortList.MouseUp(10, 80, {});
    EXPECT_EQ(shortList.ItemIndex(), -1);
    EXPECT_FALSE(shortList.Click());
}

TEST(JaxoListPointer, DragScrollFollowsFingerWithinOnePage) {
    Tlist list;
    list.ListScroll = true;
    list.SetTopIndex(20);
    list.MouseDown(10, 90, {});
    list.MouseMove(10, 58, true);  // two rows up: later rows show
    EXPECT_EQ(list.TopIndex(), 22);
    list.MouseMove(10, 0, true);  // five rows
    EXPECT_EQ(list.TopIndex(), 25);
    list.MouseUp(10, 0, {});
    EXPECT_FALSE(list.Click());  // a drag is no click
    // Rows of 10: a page of ten, a nine-row drag is followed.
    Tlist tall(100, 50);
    tall.ListScroll = true;
    tall.SetItemHeight(10);
    tall.SetTopIndex(20);
    tall.MouseDown(10, 95, {});
    tall.MouseMove(10, 5, true);
    EXPECT_EQ(tall.TopIndex(), 29);
    tall.MouseMove(10, 95, true);  // back to where the press was
    EXPECT_EQ(tall.TopIndex(), 29);
}

TEST(JaxoListPointer, AutoScrollStepsWhileHeldOutside) {
    Tlist list;
    list.ListScroll = true;
    list.MouseDown(10, 50, {});
    list.MouseMove(10, -20, true);
    ASSERT_EQ(list.AutoScrollDirection(), 0);
    EXPECT_TRUE(list.AutoScrollStep(0));
    EXPECT_TRUE(list.AutoScrollStep(0));
    EXPECT_EQ(list.TopIndex(), 2);
    list.MouseMove(10, 150, true);
    EXPECT_EQ(list.AutoScrollDirection(), 1);
    EXPECT_FALSE(list.AutoScrollStep(0));
    EXPECT_TRUE(list.AutoScrollStep(1));
    EXPECT_EQ(list.TopIndex(), 1);
    list.MouseUp(10, 150, {});
    EXPECT_EQ(list.AutoScrollDirection(), -1);
    EXPECT_FALSE(list.AutoScrollStep(1));
}

TEST(JaxoListButtons, StripOpensUnderSelectedRowAndClicks) {
    Tlist list;
    int clicked = -1, dropDowns = 0;
    int count = 2;
    list.OnGetButtonCount = [&](int& n) { n = count; };
    list.OnClickButton = [&](int i) { clicked = i; };
    list.OnButtonDropDown = [&] { ++dropDowns; };
    list.Tap(1, 10);
    // The square at the right end of the selected row opens the strip.
    list.MouseDown(195, 20, {});
    list.MouseUp(195, 20, {});
    ASSERT_TRUE(list.ButtonsShown());
    EXPECT_EQ(list.GetButtonRow(), 2);
    const auto rects = list.ButtonRects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], QRect(184, 32, 16, 16));
    EXPECT_EQ(rects[1], QRect(168, 32, 16, 16));
    EXPECT_EQ(list.ButtonAtPos(170, 40), 1);
    // Released off the pressed button: no click.
    list.MouseDown(170, 40, {});
    EXPECT_EQ(list.PressedButton(), 1);
    list.MouseUp(100, 40, {});
    EXPECT_EQ(clicked, -1);
    list.MouseDown(170, 40, {});
    list.MouseUp(172, 44, {});
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(list.ItemIndex(), 1);
    // On the last visible row the strip opens above it.
    list.SetItemIndex(5);
    EXPECT_EQ(list.GetButtonRow(), 4);
    // A negative count is one drop-down button; its tap is no click.
    count = -1;
    list.Tap(5, 10);
    list.MouseDown(195, 5 * 16 + 2, {});
    list.MouseUp(195, 5 * 16 + 2, {});
    EXPECT_EQ(dropDowns, 1);
    EXPECT_FALSE(list.Click());
}

TEST(JaxoListKeys, NavigationAndRanges) {
    Tlist list;
    list.MultiSelect = true;
    list.KeyDown(VK_DOWN, {});
    EXPECT_EQ(list.ItemIndex(), 0);
    list.KeyDown(VK_NEXT, {});  // five rows: a page less one
    EXPECT_EQ(list.ItemIndex(), 5);
    list.KeyDown(VK_NEXT, {true, false});
    EXPECT_EQ(list.ItemIndex(), 10);
    EXPECT_EQ(list.Flagged(), (std::vector<int>{5, 6, 7, 8, 9, 10}));
    list.KeyDown(VK_UP, {});
    EXPECT_EQ(list.Flagged(), (std::vector<int>{9}));
    list.KeyDown(VK_END, {});
    EXPECT_EQ(list.ItemIndex(), 49);
    EXPECT_EQ(list.TopIndex(), 44);
    list.KeyDown(VK_DOWN, {});
    EXPECT_EQ(list.ItemIndex(), 49);
    EXPECT_EQ(list.Flagged(), (std::vector<int>{49}));
    list.KeyDown(VK_HOME, {});
    EXPECT_EQ(list.ItemIndex(), 0);
    list.KeyDown('A', {false, true});
    EXPECT_EQ(list.SelectedCount(), 50);
    Tlist tiny(10, 50);
    tiny.SetItemIndex(7);
    tiny.KeyDown(VK_PRIOR, {});
    EXPECT_EQ(tiny.ItemIndex(), 0);
}

TEST(JaxoListPaint, RowStatesAndDropTarget) {
    Tlist list;
    list.SetItemIndex(2);
    list.SetSelected(3, true);
    auto rows = list.VisibleRows(1);
    ASSERT_EQ(rows.size(), 7u);  // the partial seventh row is painted too
    EXPECT_EQ(rows[2].State, lisSelected | lisFocused);
    EXPECT_EQ(rows[3].State, lisSelected);
    EXPECT_EQ(rows[6].Rect, QRect(1, 96, 198, 16));
    for (const auto& r : rows) EXPECT_FALSE(r.State & lisDropTarget);
    list.DragOver(30, 70);
    rows = list.VisibleRows(0);
    EXPECT_EQ(rows[4].State, lisDropTarget);
    list.EndDrag();
    rows = list.VisibleRows(0);
    EXPECT_EQ(rows[4].State, 0);
}

}  // namespace
