#include <gtest/gtest.h>

#include <vector>

#include "platform/virtual_keys.h"
#include "skin/tests/fake_tick_clock.h"
#include "touch/tree_displayer_model.h"

namespace {

// The fake clock comes first, so the displayer's timer runs on it.
struct TclockFirst {
    TfakeTickClock Clock;
};

// A displayer of W x H pixels with Count flat nodes, on a fake clock.
struct Ttree : TclockFirst, TtreeDisplayerModel {
    explicit Ttree(int Count = 100, int Width = 200, int Height = 324) {
        SetTimeSource([this] { return Clock.Now() + 1000; });
        SetSize(Width, Height);
        Root()->BeginUpdate();
        for (int i = 0; i < Count; ++i) Root()->AddChildValue(QString::number(i), i);
        Root()->EndUpdate();
        OnInstantScroll = [this] { ++Scrolls; };
        OnSelectionChange = [this] { ++SelectionChanges; };
    }
    std::vector<int> Flagged() const {
        std::vector<int> out;
        for (int i = 0; i < VisibleCount(); ++i)
            if (IsIndexSelected(i)) out.push_back(i);
        return out;
    }
    // Runs the timer until it stops (or a generous bound a hang would hit).
    int RunTimer() {
        int ms = 0;
        while (Timer().Running() && ms < 60000) {
            Clock.Advance(1);
            ++ms;
        }
        return ms;
    }
    int Scrolls = 0;
    int SelectionChanges = 0;
};

TEST(TreeDisplayerLayout, GridListAndStripCells) {
    Ttree t(7, 300, 200);
    t.SetRowsColumns(3);
    EXPECT_EQ(t.VisibleNode(4)->Bounds, (TnodeBounds{100, 24, 200, 48}));
    EXPECT_EQ(t.ContentHeight(), 72);

    t.SetRowsColumns(1);
    EXPECT_EQ(t.VisibleNode(4)->Bounds, (TnodeBounds{0, 96, 300, 120}));
    EXPECT_EQ(t.ContentHeight(), 7 * 24);

    // Node sizes and the size event in a list.
    t.VisibleNode(1)->Height = 40;
    t.OnGetHeight = [](TnewTreenode2* n, int& h) {
        if (n->Value == 2) h = 10;
    };
    t.LayoutNodes();
    EXPECT_EQ(t.VisibleNode(1)->Bounds, (TnodeBounds{0, 24, 300, 64}));
    EXPECT_EQ(t.VisibleNode(2)->Bounds, (TnodeBounds{0, 64, 300, 74}));

    // A strip of two rows: column-major cells of item width.
    t.OnGetHeight = nullptr;
    t.SetLayout(TtreeLayout2::tlHorizontal);
    t.SetRowsColumns(2);
    EXPECT_EQ(t.VisibleNode(3)->Bounds, (TnodeBounds{24, 100, 48, 200}));
    EXPECT_EQ(t.ContentWidth(), 96);
}

TEST(TreeDisplayerLayout, SetterBoundsAndHitTests) {
    Ttree t(50, 200, 100);
    t.SetDefaultItemSize(3);
    EXPECT_EQ(t.DefaultItemSize(), 8);
    t.SetDefaultItemSize(20);
    t.SetRowsColumns(-2);
    EXPECT_EQ(t.RowsColumns(), 1);
    t.SetAnimateScrollStepPercentage(80);
    EXPECT_EQ(t.AnimateScrollStepPercentage(), 50);
    t.SetAnimateScrollStartPercentage(-5);
    EXPECT_EQ(t.AnimateScrollStartPercentage(), 0);

    EXPECT_EQ(t.IndexAtPos(5, 45), 2);
    t.SetScrollTop(30);
    EXPECT_EQ(t.IndexAtPos(5, 45), 3);
    EXPECT_EQ(t.FirstPaintedIndex(), 1);
    EXPECT_EQ(t.IndexAtPos(500, 45), -1);
    EXPECT_EQ(t.NodeRectAtPos(5, 5000), (TnodeBounds{-1, -1, -1, -1}));

    // Pixel offsets of the painted rows: the first one starts above the view.
    const auto painted = t.PaintedNodes();
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted.front().Rect.top(), 20 - 30);
    EXPECT_EQ(painted[1].Rect.top(), 10);
    EXPECT_TRUE(painted.front().ModItem);
    EXPECT_EQ(painted.size(), 6u);  // rows 1..6: row 6 starts at 90
    t.OnlyShowFullNodes = true;
    EXPECT_EQ(t.PaintedNodes().size(), 5u);
}

TEST(TreeDisplayerScroll, ClampsAtTheEnds) {
    Ttree t(100, 200, 324);
    const int max = 100 * 24 - 324;
    EXPECT_EQ(t.MaxScrollTop(), max);
    t.SetScrollTop(-40);
    EXPECT_EQ(t.ScrollTop(), 0);
    EXPECT_EQ(t.Scrolls, 0);  // unchanged: no report
    t.SetScrollTop(1 << 30);
    EXPECT_EQ(t.ScrollTop(), max);
    t.ScrollPageForward();
    EXPECT_EQ(t.ScrollTop(), max);
    t.MouseWheel(120);
    EXPECT_EQ(t.ScrollTop(), max - 24);
    // A shorter list lowers the offset to its new maximum.
    t.Root()->BeginUpdate();
    t.Root()->Clear();
    for (int i = 0; i < 20; ++i) t.Root()->AddChild("n");
    t.Root()->EndUpdate();
    EXPECT_EQ(t.ScrollTop(), 0);  // Clear of the root resets the offsets
    t.SetScrollTop(1000);
    EXPECT_EQ(t.ScrollTop(), 20 * 24 - 324);
}

TEST(TreeDisplayerScroll, AnimatedPageReachesItsTargetWithoutOvershoot) {
    Ttree t(100, 200, 324);
    t.AnimateScroll = true;
    t.SetDrageScrollAnimateInterval(16);
    t.ScrollPageForward();
    EXPECT_EQ(t.AnimationTarget(), 300);
    EXPECT_EQ(t.ScrollTop(), 0);
    t.Clock.Advance(16);
    EXPECT_EQ(t.ScrollTop(), 90);  // 30 % of the way
    std::vector<int> offsets;
    while (t.Timer().Running() && offsets.size() < 1000) {
        t.Clock.Advance(16);
        offsets.push_back(t.ScrollTop());
    }
    EXPECT_FALSE(t.Timer().Running());
    EXPECT_EQ(t.ScrollTop(), 300);
    for (int o : offsets) EXPECT_LE(o, 300);
    // Backward, ending at the start; at idle the timer stays off.
    t.ScrollPageBackward();
    t.RunTimer();
    EXPECT_EQ(t.ScrollTop(), 0);
    EXPECT_EQ(t.Clock.ActiveTimers(), 0);
    // A line near the end stops at the end.
    t.SetScrollTop(t.MaxScrollTop() - 5);
    t.ScrollLineForward();
    EXPECT_EQ(t.AnimationTarget(), t.MaxScrollTop());
    t.RunTimer();
    EXPECT_EQ(t.ScrollTop(), t.MaxScrollTop());
}

TEST(TreeDisplayerFling, VelocityFromTheLastSamples) {
    Ttree t(1000);
    t.DragScroll = true;
    t.SetDragScrollAutoPageTimeout(200);
    t.MouseDown(10, 300, {});
    t.Clock.Advance(50);
    t.MouseMove(10, 250, true);
    t.Clock.Advance(50);
    t.MouseMove(10, 200, true);
    t.TakeSample(10, 200);
    EXPECT_DOUBLE_EQ(t.Velocity(), -1000.0);
    // Only intervals inside the window count.
    Ttree slow(1000);
    slow.MouseDown(10, 300, {});
    slow.Clock.Advance(500);
    slow.TakeSample(10, 100);
    EXPECT_DOUBLE_EQ(slow.Velocity(), 0.0);
}

TEST(TreeDisplayerFling, DragFollowsTheFingerThenFlingDecelerates) {
    Ttree t(1000);
    t.DragScroll = true;
    t.DragScrollAutoPage = true;
    t.SetDrageScrollAnimateInterval(10);
    t.SetScrollTop(2000);
    t.MouseDown(10, 300, {});
    t.Clock.Advance(50);
    t.MouseMove(10, 250, true);
    EXPECT_EQ(t.ScrollTop(), 2050);  // the content sticks to the finger
    t.Clock.Advance(50);
    t.MouseMove(10, 200, true);
    t.MouseUp(10, 200);
    ASSERT_TRUE(t.Flinging());
    EXPECT_DOUBLE_EQ(t.FlingSpeed(), 1000.0);
    const int ms = t.RunTimer();
    EXPECT_FALSE(t.Timer().Running());
    EXPECT_NEAR(ms, 1000, 100);
    EXPECT_NEAR(t.ScrollTop() - 2100, 500, 25);

    // A fling stops at the end of the list.
    t.SetScrollTop(t.MaxScrollTop() - 20);
    t.MouseDown(10, 300, {});
    t.Clock.Advance(20);
    t.MouseMove(10, 200, true);
    t.MouseUp(10, 200);
    t.RunTimer();
    EXPECT_EQ(t.ScrollTop(), t.MaxScrollTop());

    // A slow release does not fling.
    t.SetScrollTop(1000);
    t.MouseDown(10, 300, {});
    t.Clock.Advance(150);
    t.MouseMove(10, 299, true);
    t.MouseUp(10, 299);
    EXPECT_FALSE(t.Flinging());
    // A press stops a running animation.
    t.AnimateScroll = true;
    t.ScrollPageForward();
    EXPECT_TRUE(t.Animating());
    t.MouseDown(10, 10, {});
    EXPECT_EQ(t.Clock.ActiveTimers(), 0);
}

TEST(TreeDisplayerSelection, SingleRangeToggleAndClickOnClickOff) {
    Ttree t(10, 200, 240);
    t.MouseDown(5, 2 * 24 + 5, {});
    t.MouseUp(5, 2 * 24 + 5);
    EXPECT_EQ(t.Flagged(), (std::vector<int>{2}));
    EXPECT_EQ(t.GetSelectedIndex(), 2);
    EXPECT_EQ(t.SelectionChanges, 1);

    t.MultiSelect = true;
    t.Select(t.VisibleNode(5), {true, false}, true);
    EXPECT_EQ(t.Flagged(), (std::vector<int>{2, 3, 4, 5}));
    t.Select(t.VisibleNode(3), {false, true}, true);
    EXPECT_EQ(t.Flagged(), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(t.Current(), nullptr);  // toggled off: no current node
    t.Select(t.VisibleNode(7), {}, true);
    EXPECT_EQ(t.Flagged(), (std::vector<int>{7}));

    t.MultiSelectMode = TtreeDisplayerMultiSelectMode::msmClickOnClickOff;
    t.MouseDown(5, 1 * 24 + 5, {});
    t.MouseUp(5, 1 * 24 + 5);
    EXPECT_EQ(t.Flagged(), (std::vector<int>{1, 7}));
    t.MouseDown(5, 1 * 24 + 5, {});
    t.MouseUp(5, 1 * 24 + 5);
    EXPECT_EQ(t.Flagged(), (std::vector<int>{7}));
    EXPECT_EQ(t.CountSelected(), 1);
}

TEST(TreeDisplayerSelection, NonSelectableNodesPassTheSelectionOn) {
    Ttree t(6);
    t.VisibleNode(3)->Selectable = false;
    t.VisibleNode(5)->Selectable = false;
    t.SelectIndex(1);
    t.SelectNode(t.VisibleNode(3));  // travelling down
    EXPECT_EQ(t.GetSelectedIndex(), 4);
    t.SelectNode(t.VisibleNode(3));  // travelling up
    EXPECT_EQ(t.GetSelectedIndex(), 2);
    t.SelectNode(t.VisibleNode(5));  // nothing after it: the other way
    EXPECT_EQ(t.GetSelectedIndex(), 4);
}

TEST(TreeDisplayerTree, ExpandRebuildAndSingleNodeExpand) {
    Ttree t(0, 200, 240);
    TnewTreenode2* a = t.Root()->AddChild("a");
    TnewTreenode2* b = t.Root()->AddChild("b");
    a->BeginUpdate();
    for (int i = 0; i < 3; ++i) a->AddChild("a" + QString::number(i));
    for (int i = 0; i < 2; ++i) b->AddChild("b" + QString::number(i));
    a->EndUpdate();
    EXPECT_EQ(t.VisibleCount(), 2);
    EXPECT_EQ(a->NextSibling, b);
    EXPECT_EQ(a->GetNode(2)->GetLevel(), 1);
    EXPECT_EQ(t.Root()->GetLevel(), -1);
    EXPECT_EQ(a->GetNode(0)->GetFieldValue("name"), "a0");

    t.AutoExpand = true;
    t.SingleNodeExpand = true;
    t.MouseDown(5, 5, {});  // expands a
    EXPECT_EQ(t.VisibleCount(), 5);
    EXPECT_EQ(a->LastVisibleDescendant(), a->GetNode(2));
    EXPECT_EQ(t.Flagged(), (std::vector<int>{0}));
    t.MouseUp(5, 5);
    t.MouseDown(5, 4 * 24 + 5, {});  // b: collapses a, expands b
    EXPECT_FALSE(a->Expanded);
    EXPECT_TRUE(b->Expanded);
    EXPECT_EQ(t.VisibleCount(), 4);
    EXPECT_EQ(t.GetSelectedIndex(), 1);

    // A rebuild keeps only the current node's flag.
    t.MultiSelect = true;
    t.Select(t.VisibleNode(3), {true, false}, true);
    EXPECT_EQ(t.CountSelected(), 3);
    t.RebuildVisibleList();
    EXPECT_EQ(t.Flagged(), (std::vector<int>{3}));

    // Accept filter and clearing a subtree that holds the current node.
    t.OnAcceptDisplayNode = [](TnewTreenode2* n, bool& ok) { ok = !n->Text.startsWith("b0"); };
    t.RebuildVisibleList();
    EXPECT_EQ(t.VisibleCount(), 3);
    b->Clear();
    EXPECT_EQ(t.Current(), nullptr);
    EXPECT_EQ(t.VisibleCount(), 2);
}

TEST(TreeDisplayerKeys, ArrowsHomeEndAndPages) {
    Ttree t(30, 300, 240);
    t.SetRowsColumns(3);
    t.KeyDown(VK_HOME, {});
    EXPECT_EQ(t.GetSelectedIndex(), 0);
    t.KeyDown(VK_DOWN, {});
    EXPECT_EQ(t.GetSelectedIndex(), 3);
    t.KeyDown(VK_RIGHT, {});
    EXPECT_EQ(t.GetSelectedIndex(), 4);
    t.KeyDown(VK_UP, {});
    t.KeyDown(VK_UP, {});  // outside the list: stays
    EXPECT_EQ(t.GetSelectedIndex(), 1);
    t.KeyDown(VK_END, {});
    EXPECT_EQ(t.GetSelectedIndex(), 29);
    EXPECT_EQ(t.ScrollTop(), t.MaxScrollTop());
    t.KeyDown(VK_PRIOR, {});  // one page up, same column
    EXPECT_EQ(t.GetSelectedIndex(), 2);
    t.SetRowsColumns(1);
    t.SelectIndex(0);
    t.KeyDown(VK_NEXT, {});
    EXPECT_EQ(t.GetSelectedIndex(), 10);
    EXPECT_FALSE(t.KeyDown(0x41, {}));
}

}  // namespace
