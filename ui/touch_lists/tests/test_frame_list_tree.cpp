/*
 * Exercises the touch tree widgets under a running Qt application. TtreeDisplayer2 is tested on
 * its own against a fake tick clock, and TframeListTree is tested for its scroll bars, step and
 * page buttons, item size and selection helpers. Helpers at the top send synthetic mouse events
 * and pump the event loop until a condition holds. Fill gives a tree root numbered children whose
 * values are 100 plus their index. Tests that change the shared global list settings create a
 * TglobalGuard first, so the settings are put back when the test ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

#include "skin/tests/fake_tick_clock.h"
#include "ui/png_skin/png_button.h"
#include "ui/png_skin/png_panel.h"
#include "ui/png_skin/png_scrollbar.h"
#include "ui/touch_lists/frame_list_tree.h"
#include "ui/touch_lists/tree_displayer.h"

namespace {

void SendMouse(QWidget& W, QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons) {
    // Moves carry no changing button, and presses and releases always use the left button; Buttons
    // is the held-button state the widget sees.
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(Type, QPointF(At), W.mapToGlobal(QPointF(At)), button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(&W, &e);
}

template <class F>
bool WaitFor(F Done) {
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

void Fill(TtreeDisplayer2& Tree, int Count) {
    // The adds sit between BeginUpdate and EndUpdate on the root; child i gets text i and value
    // 100 + i, e.g. child 7 is "7" with value 107.
    Tree.Root()->BeginUpdate();
    for (int i = 0; i < Count; ++i) Tree.Root()->AddChildValue(QString::number(i), 100 + i);
    Tree.Root()->EndUpdate();
}

// Restores the global settings a test changes.
struct TglobalGuard {
    // Assign takes the global settings into Saved at construction and back at destruction, so a
    // failing EXPECT still leaves the globals restored for the next test.
    TglobalGuard() { Saved.Assign(GetGlobalListSettings()); }
    ~TglobalGuard() { GetGlobalListSettings().Assign(Saved); }
    TframeListTreeSettings Saved;
};

TEST(TreeDisplayerWidget, DragFlingAndPaintOnTheFakeClock) {
    TfakeTickClock clock;
    QWidget window;
    window.resize(200, 240);
    auto* tree = new TtreeDisplayer2(&window);
    tree->resize(200, 240);
    TtreeDisplayerModel& m = tree->Model();
    // The model reads time from the fake clock, so drag speed and fling length depend only on the
    // Advance calls below.
    m.SetTimeSource([&] { return clock.Now() + 1000; });
    m.SetDrageScrollAnimateInterval(16);
    m.DragScroll = true;
    m.DragScrollAutoPage = true;
    Fill(*tree, 500);
    std::vector<int> drawn;
    tree->SetOnDrawNode([&](QObject*, TnewTreenode2* N, QPainter& C, const QRect& R, bool) {
        drawn.push_back(int(N->Value));
        C.fillRect(R, N->Selected ? Qt::blue : Qt::darkGray);
    });
    int scrolls = 0, selections = 0;
    tree->SetOnScroll([&](QObject*) { ++scrolls; });
    tree->SetOnSelectionChange([&](QObject*) { ++selections; });
    window.show();

    // Press at y 200, then two moves of 25 px each, 20 ms apart. The content follows by 200 - 150
    // = 50 px, and the last step, 25 px in 20 ms, is 1.25 px/ms, the 1250 px/s fling speed checked
    // after release.
    SendMouse(*tree, QEvent::MouseButtonPress, {50, 200}, Qt::LeftButton);
    clock.Advance(20);
    SendMouse(*tree, QEvent::MouseMove, {50, 175}, Qt::LeftButton);
    clock.Advance(20);
    SendMouse(*tree, QEvent::MouseMove, {50, 150}, Qt::LeftButton);
    EXPECT_EQ(m.ScrollTop(), 50);  // the content follows the finger
    SendMouse(*tree, QEvent::MouseButtonRelease, {50, 150}, Qt::NoButton);
    EXPECT_TRUE(m.Flinging());
    EXPECT_DOUBLE_EQ(m.FlingSpeed(), 1250.0);
    // Two seconds of fake time let the fling finish; the test expects about 625 px of further
    // travel, within 30 px, and no timer left running.
    clock.Advance(2000);
    EXPECT_FALSE(m.Flinging());
    EXPECT_EQ(clock.ActiveTimers(), 0);  // idle: no timer runs
    EXPECT_NEAR(m.ScrollTop(), 50 + 625, 30);
    // OnScroll and OnSelectionChange are posted to the event loop, so they are awaited rather than
    // checked at once.
    EXPECT_TRUE(WaitFor([&] { return scrolls > 0 && selections > 0; }));

    drawn.clear();
    tree->RefreshBuffers();
    const QImage shot = tree->grab().toImage();
    ASSERT_FALSE(drawn.empty());
    // Only the rows in view are painted.
    EXPECT_LE(drawn.size(), 12u);
    // Rows are 24 px, so the first painted row is ScrollTop / 24; e.g. ScrollTop 675 gives row 28,
    // value 128. That top row is unselected, hence dark grey.
    EXPECT_NEAR(drawn.front(), 100 + m.ScrollTop() / 24, 1);
    EXPECT_EQ(shot.pixelColor(100, 5), QColor(Qt::darkGray));
}

TEST(FrameListTree, ScrollBarKindsWidthsAndGlobalSettings) {
    TglobalGuard guard;
    TframeListTree a, b;
    // LockBarKind keeps b on its own bar kind, so the global change below leaves it at sbkGlass.
    b.LockBarKind = true;
    for (TframeListTree* f : {&a, &b}) {
        f->resize(300, 400);
        Fill(*f->tvMain(), 100);
    }
    GetGlobalListSettings().SetScrollBarKind(sbkSmall);
    EXPECT_EQ(a.ScrollBarKind(), sbkSmall);
    EXPECT_EQ(b.ScrollBarKind(), sbkGlass);  // locked
    EXPECT_TRUE(a.sbarSmallV()->isVisibleTo(&a));
    // The small bar is 24 px wide and the large one 48. The glass kind, a hidden bar and the
    // horizontal layout all report 0 width, the last because the horizontal bar is shown instead.
    EXPECT_EQ(a.GetScrollBarWidth(), a.sbarSmallV()->width());
    EXPECT_EQ(a.GetScrollBarWidth(), 24);
    GetGlobalListSettings().SetScrollBarKind(sbkLarge);
    EXPECT_TRUE(a.sbarLargeV()->isVisibleTo(&a));
    EXPECT_FALSE(a.sbarSmallV()->isVisibleTo(&a));
    EXPECT_EQ(a.GetScrollBarWidth(), 48);
    // The list takes the frame width left beside the bar: 300 - 48 = 252.
    EXPECT_EQ(a.tvMain()->width() + a.GetScrollBarWidth(), 300);
    GetGlobalListSettings().SetScrollBarKind(sbkGlass);
    EXPECT_EQ(a.GetScrollBarWidth(), 0);
    GetGlobalListSettings().SetScrollBarKind(sbkLarge);
    a.SetShowScrollBar(false);
    EXPECT_EQ(a.GetScrollBarWidth(), 0);
    a.SetShowScrollBar(true);
    a.SetLayout(TtreeLayout2::tlHorizontal);
    EXPECT_EQ(a.GetScrollBarWidth(), 0);
    EXPECT_TRUE(a.sbarLargeH()->isVisibleTo(&a));

    // Own settings: the global ones no longer reach the frame.
    b.SetUseGlobalSettings(false);
    // Unlocking only matters once b no longer follows the global settings; from here on b reads
    // OwnSettings.
    b.LockBarKind = false;
    b.OwnSettings().SetScrollBarKind(sbkSmall);
    GetGlobalListSettings().SetScrollBarKind(sbkNone);
    EXPECT_EQ(b.ScrollBarKind(), sbkSmall);
    EXPECT_EQ(a.ScrollBarKind(), sbkNone);
}

TEST(FrameListTree, IdleBarsButtonsItemSizeAndClamps) {
    TglobalGuard guard;
    GetGlobalListSettings().SetScrollBarKind(sbkLarge);
    TframeListTree f;
    f.resize(300, 400);
    // Three rows fit in 400 px. By default the bar hides while there is nothing to scroll but the
    // step buttons stay, and the two idle flags change each of them separately.
    Fill(*f.tvMain(), 3);  // nothing to scroll
    EXPECT_FALSE(f.sbarLargeV()->isVisibleTo(&f));
    EXPECT_TRUE(f.pnlScrollUp()->isVisibleTo(&f));
    f.SetHideScrollBarWhenIdle(false);
    EXPECT_TRUE(f.sbarLargeV()->isVisibleTo(&f));
    f.SetHideScrollButtonsWhenIdle(true);
    EXPECT_FALSE(f.pnlScrollUp()->isVisibleTo(&f));

    // A 5-pixel item size falls back to the settings' size.
    f.SetItemSize(5);
    // 5 is rejected, so the model keeps the settings' size of 48; 30 is accepted as given.
    EXPECT_EQ(f.tvMain()->Model().DefaultItemSize(), 48);
    f.SetItemSize(30);
    EXPECT_EQ(f.tvMain()->Model().DefaultItemSize(), 30);

    // Page buttons: a third of the panel beside the step button.
    Fill(*f.tvMain(), 100);
    // 300 px / 3 = 100 px per page button.
    EXPECT_EQ(f.btnPageDown()->width(), 100);
    EXPECT_FALSE(f.btnScrollUp()->isEnabled());  // at the start
    TtreeDisplayerModel& m = f.tvMain()->Model();
    // Without animation the page step lands at once, so ScrollTop equals one page right after the
    // call; UpdateButtons then syncs the button states and the bar's position and maximum.
    m.AnimateScroll = false;
    f.btnPageDown()->SetOnClick(nullptr);
    m.ScrollPageForward();
    f.UpdateButtons();
    EXPECT_EQ(m.ScrollTop(), m.GetPageSize());
    EXPECT_TRUE(f.btnScrollUp()->isEnabled());
    EXPECT_EQ(f.sbarLargeV()->Position(), m.ScrollTop());
    EXPECT_EQ(f.sbarLargeV()->MaxValue(), m.MaxScrollTop());
    // 1 << 30 is far past the end and is clamped to MaxScrollTop, which disables the scroll-down
    // button.
    m.SetScrollTop(1 << 30);
    f.UpdateButtons();
    EXPECT_EQ(m.ScrollTop(), m.MaxScrollTop());
    EXPECT_FALSE(f.btnScrollDown()->isEnabled());
    // The bar moves the list.
    f.sbarLargeV()->SetPosition(100);
    EXPECT_EQ(m.ScrollTop(), 100);
}

TEST(FrameListTree, BarComesWhenTheListOutgrowsTheView) {
    TglobalGuard guard;
    GetGlobalListSettings().SetScrollBarKind(sbkLarge);
    TframeListTree f;
    f.resize(300, 400);
    // The bar's appearance after the list grows is checked through WaitFor, since it follows from
    // the event loop, not from Fill itself.
    f.show();
    Fill(*f.tvMain(), 3);
    EXPECT_FALSE(f.sbarLargeV()->isVisibleTo(&f));
    EXPECT_EQ(f.tvMain()->width(), 300);
    Fill(*f.tvMain(), 100);
    EXPECT_TRUE(WaitFor([&] { return f.sbarLargeV()->isVisibleTo(&f); }));
    // While the bar shows, the list narrows by its width; after Clear it widens back to 300.
    EXPECT_EQ(f.tvMain()->width(), 300 - f.sbarLargeV()->width());
    f.tvMain()->Root()->Clear();
    EXPECT_TRUE(WaitFor([&] { return !f.sbarLargeV()->isVisibleTo(&f); }));
    EXPECT_EQ(f.tvMain()->width(), 300);
}

TEST(FrameListTree, SelectionValuesDoubleClickAndDragImage) {
    TglobalGuard guard;
    TframeListTree f;
    f.resize(300, 400);
    f.SetItemSize(24);
    Fill(*f.tvMain(), 10);
    TtreeDisplayerModel& m = f.tvMain()->Model();
    // With nothing selected the value is 0.
    EXPECT_EQ(f.GetSelectedValue(), 0);
    m.MultiSelect = true;
    // Selecting row 2, then row 4 with shift held ({shift, ctrl}), extends the selection over rows
    // 2 to 4, values 102 to 104. The single-value getter reports 104, and
    // GetSelectedValueUnless(true) gives 0 here.
    m.SelectNode(m.VisibleNode(2));
    m.Select(m.VisibleNode(4), {true, false}, true);
    EXPECT_EQ(f.CountSelected(), 3);
    EXPECT_EQ(f.GetSelectedValue(), 104);
    EXPECT_EQ(f.GetSelectedValueUnless(true), 0);
    EXPECT_EQ(f.GetSelectedText(), "4");
    std::vector<intptr_t> values;
    f.FillSelectedValues(values);
    EXPECT_EQ(values, (std::vector<intptr_t>{102, 103, 104}));
    std::vector<std::pair<QString, intptr_t>> names;
    f.FillSelectedNamesValues(names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1].first, "3");

    // Three selected rows of 24: a drag image of 24 + 2 x 12.
    const QImage img = f.MakeDragImage();
    EXPECT_EQ(img.height(), 48);
    EXPECT_EQ(img.width(), f.tvMain()->width());
    m.MultiSelect = false;
    m.SelectNode(m.VisibleNode(1));
    // One selected row gives a drag image of one row height.
    EXPECT_EQ(f.MakeDragImage().height(), 24);

    // A double tap fires only when the settings allow it.
    int dbl = 0;
    f.SetOnNodeDblClick([&](QObject*) { ++dbl; });
    // The event goes straight to the list inside the frame; the first send is ignored while
    // AllowDoubleClick is off.
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.tvMain(), &e);
    EXPECT_EQ(dbl, 0);
    GetGlobalListSettings().AllowDoubleClick = true;
    QApplication::sendEvent(f.tvMain(), &e);
    EXPECT_EQ(dbl, 1);
}

}  // namespace
