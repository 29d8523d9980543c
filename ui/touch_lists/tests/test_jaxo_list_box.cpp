/*
 * Tests TjaxoListBox painting, tapping, keys and auto-scroll through Tlist, a subclass with fixed
 * colours and counters. Also tests TjaxoTreeView opening a branch on tap. Events go synchronously
 * through QApplication::sendEvent, and reports the list posts are awaited with WaitFor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <stdexcept>

#include "ui/touch_lists/jaxo_list_box.h"
#include "ui/touch_lists/jaxo_tree_view.h"

namespace {

void SendMouse(QWidget& W, QEvent::Type Type, QPoint At,
               Qt::MouseButtons Buttons = Qt::LeftButton) {
    // Buttons defaults to the left button held, so callers pass it only for releases.
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(Type, QPointF(At), W.mapToGlobal(QPointF(At)), button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(&W, &e);
}

// A press and a release at the same point, with no move in between.
void Tap(QWidget& W, QPoint At) {
    SendMouse(W, QEvent::MouseButtonPress, At);
    SendMouse(W, QEvent::MouseButtonRelease, At, Qt::NoButton);
}

// Runs the event loop until Done or (only when something hangs) 10 s.
template <class F>
bool WaitFor(F Done) {
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

// 200 x 100, rows of 16, 50 rows; grey rows, blue selected rows, a white
// mark at the left of the focused row and a yellow one on greyed rows.
struct Tlist : TjaxoListBox {
    Tlist() {
        resize(200, 100);
        SetColor(clBlack);
        OnPaintBG = [](TcustomJaxoListBox*, const QRect& R, TCanvas& C) {
            C.Painter()->fillRect(R, QColor(60, 60, 60));
        };
        OnPaintSelBG = [](TcustomJaxoListBox*, const QRect& R, TCanvas& C) {
            C.Painter()->fillRect(R, QColor(0, 0, 255));
        };
        OnPaintItem = [this](TcustomJaxoListBox*, int Index, const QRect& R, TCanvas& C,
                             TjaxoListItemState S) {
            ++Painted;
            if (S & lisFocused)
                C.Painter()->fillRect(QRect(R.left(), R.top(), 4, R.height()), Qt::white);
            // The painting test still counts row 4 among its seven painted rows and checks rows
            // past it, so the throw must not stop painting.
            if (Index == 4) throw std::runtime_error("bad row");  // swallowed
        };
        Model().OnItemIndexChange = [this] { ++IndexChanges; };
        OnClick = [this](TcustomJaxoListBox*) { ++Clicks; };
        SetItemCount(50);
        // Reset after SetItemCount so that index changes made while building do not count in the
        // tests.
        IndexChanges = 0;
    }
    int Painted = 0, IndexChanges = 0, Clicks = 0;
};

TEST(JaxoListBox, PaintsVisibleRowsOnTheirBackgrounds) {
    Tlist list;
    list.SetItemIndex(2);
    list.SetSelected(3, true);
    list.SetBorderVisible(true);
    list.SetBorderColor(clRed);
    list.SetBorderWidth(0);  // ignored
    EXPECT_EQ(list.BorderWidth(), 1);
    const QImage image = list.Render();
    // 100 px / 16 px = 6.25, so rows 0 to 6 are painted.
    EXPECT_EQ(list.Painted, 7);  // six full rows and the partial seventh
    EXPECT_EQ(image.pixel(100, 8), qRgb(60, 60, 60));
    // Row 2 is the item index and row 3 is selected by SetSelected, and both sit on the blue
    // selection background; only row 2, the focused one, gets the white mark at x 2.
    EXPECT_EQ(image.pixel(100, 2 * 16 + 8), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(100, 3 * 16 + 8), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(2, 2 * 16 + 8), qRgb(255, 255, 255));
    // A 1 px red border shows in both side columns.
    EXPECT_EQ(image.pixel(0, 50), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(199, 50), qRgb(255, 0, 0));
    // An empty list paints its colour only.
    list.SetItemCount(0);
    list.SetBorderVisible(false);
    list.Painted = 0;
    const QImage empty = list.Render();
    EXPECT_EQ(list.Painted, 0);
    EXPECT_EQ(empty.pixel(100, 50), qRgb(0, 0, 0));
}

TEST(JaxoListBox, TapSelectsAndClicks) {
    Tlist list;
    list.show();
    // y 52 lies inside row 3 (48 to 63); one tap gives one index change and one click.
    Tap(list, QPoint(50, 3 * 16 + 4));
    EXPECT_EQ(list.ItemIndex(), 3);
    EXPECT_EQ(list.IndexChanges, 1);
    EXPECT_EQ(list.Clicks, 1);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&list, &down);
    EXPECT_EQ(list.ItemIndex(), 4);
    // Posted index reports arrive from the event loop.
    list.Model().IndexChangeUseMessageEvent = true;
    list.IndexChanges = 0;
    list.SetItemIndex(0);
    // With posting on, SetItemIndex returns before the report, which arrives only once the event
    // loop runs.
    EXPECT_EQ(list.IndexChanges, 0);
    EXPECT_TRUE(WaitFor([&] { return list.IndexChanges == 1; }));
}

TEST(JaxoListBox, AutoScrollRunsWhileHeldBelow) {
    Tlist list;
    list.Model().ListScroll = true;
    list.show();
    SendMouse(list, QEvent::MouseButtonPress, QPoint(50, 50));
    // The pointer moves, still pressed, to y 140, 40 px below the 100 px view, which starts
    // auto-scroll. The wait ends once TopIndex, set to 10 here, reaches 8 or less, and the release
    // stops the scrolling.
    list.SetTopIndex(10);
    SendMouse(list, QEvent::MouseMove, QPoint(50, 140));
    EXPECT_TRUE(list.AutoScrolling());
    EXPECT_TRUE(WaitFor([&] { return list.TopIndex() <= 8; }));
    SendMouse(list, QEvent::MouseButtonRelease, QPoint(50, 140), Qt::NoButton);
    EXPECT_FALSE(list.AutoScrolling());
}

TEST(JaxoTreeView, TapOpensBranch) {
    TjaxoTreeView tree;
    tree.resize(200, 100);
    TmyNode* a = tree.GetNodes().Add();
    a->Text = "A";
    a->Children().Add()->Text = "a0";
    tree.GetNodes().Add()->Text = "B";
    QStringList painted;
    tree.OnPaintItem = [&](TcustomJaxoListBox*, int Row, const QRect&, TCanvas&,
                           TjaxoListItemState) {
        painted << QString(tree.GetNode(Row)->GetLevel(), ' ') + tree.GetNode(Row)->Text;
    };
    tree.show();
    // A tap at the left of row 0 opens A, so its child a0 joins the visible rows between A and B;
    // the handler indents each text by its node level.
    Tap(tree, QPoint(20, 4));
    EXPECT_EQ(tree.GetVisibleNodeCount(), 3);
    tree.Render();
    EXPECT_EQ(painted, (QStringList{"A", " a0", "B"}));
}

}  // namespace
