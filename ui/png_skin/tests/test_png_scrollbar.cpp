/*
 * Tests for TnewPNGScrollbar with its built-in skin: part geometry in both layouts, button
 * stepping and auto-repeat under a fake tick clock, paging on the track, dragging the thumb with
 * snap, the focus hand-off, letting go on disable, and the skin being cut before the first paint.
 * Twindow puts a bar in a shown window, counts OnPositionChange and OnPositionChangeMessage calls,
 * and calls EnsureSkin so the parts have their rectangles before a test reads them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include "skin/tests/fake_tick_clock.h"
#include "ui/png_skin/png_scrollbar.h"

namespace {

struct Twindow {
    Twindow() {
        Top.resize(500, 400);
        Bar = new TnewPNGScrollbar(&Top);
        Bar->setGeometry(10, 10, 10, 340);  // takes the skin's width
        Bar->SetOnPositionChange([this](QObject*) { ++Changes; });
        Bar->SetOnPositionChangeMessage([this](QObject*) { ++Messages; });
        Top.show();
        Bar->EnsureSkin();
    }
    QWidget Top;
    TnewPNGScrollbar* Bar;
    int Changes = 0;
    int Messages = 0;
};

}  // namespace

TEST(PngScrollbar, TakesItsWidthAndPartsFromTheBuiltInSkin) {
    Twindow w;
    const TpngScrollbarModel& m = w.Bar->Model();
    // The built-in parts are 48 wide: a 48 x 48 button at each end, the second at 340 - 48 = 292,
    // a thumb 72 long, and 340 - 48 - 48 - 72 = 172 pixels of track for the thumb to travel.
    EXPECT_EQ(w.Bar->size(), QSize(48, 340));
    EXPECT_EQ(m.FirstButtonRect(), QRect(0, 0, 48, 48));
    EXPECT_EQ(m.SecondButtonRect(), QRect(0, 292, 48, 48));
    EXPECT_EQ(m.ThumbSize(), QSize(48, 72));
    EXPECT_EQ(m.TrackLength(), 340 - 48 - 48 - 72);
    EXPECT_EQ(w.Bar->Buffers().BufferCount(), 4);
    // Horizontal: the height follows the skin.
    w.Bar->SetLayout(psbHorizontal);
    // EnsureSkin applies the new layout at once, so the height and the thumb size can be read
    // right away; the thumb's sides are swapped from the vertical 48 x 72.
    w.Bar->EnsureSkin();
    EXPECT_EQ(w.Bar->height(), 48);
    EXPECT_EQ(m.ThumbSize(), QSize(72, 48));
    // An empty range draws no thumb.
    w.Bar->SetLayout(psbVertical);
    w.Bar->resize(48, 340);
    w.Bar->SetPosition(0);
    const QImage withThumb = w.Bar->grab().toImage();
    // With MaxValue 0 the pixel at the thumb's centre no longer shows the thumb.
    w.Bar->SetMaxValue(0);
    const QImage without = w.Bar->grab().toImage();
    const QPoint c = m.ThumbRect().center();
    EXPECT_NE(withThumb.pixelColor(c), without.pixelColor(c));
}

TEST(PngScrollbar, PressHoldAndReleaseAButton) {
    TfakeTickClock clock;
    Twindow w;
    const QPoint up = w.Bar->Model().FirstButtonRect().center();
    QTest::mousePress(w.Bar, Qt::LeftButton, {}, up);
    EXPECT_TRUE(w.Bar->IsScrolling());
    // A press steps once at once; the first repeat comes at 300 ms and the next ones every 75 ms,
    // so 300 + 150 ms add three steps in all, reaching 4.
    EXPECT_EQ(w.Bar->Position(), 1);  // one step at once
    clock.Advance(299);
    EXPECT_EQ(w.Bar->Position(), 1);
    clock.Advance(1);
    EXPECT_EQ(w.Bar->Position(), 2);  // then after 300 ms
    clock.Advance(150);
    EXPECT_EQ(w.Bar->Position(), 4);  // and every 75 ms
    w.Bar->SetPosition(50);           // set while pressed: ignored
    EXPECT_EQ(w.Bar->Position(), 4);
    QTest::mouseRelease(w.Bar, Qt::LeftButton, {}, up);
    EXPECT_FALSE(w.Bar->IsScrolling());
    clock.Advance(300);
    EXPECT_EQ(w.Bar->Position(), 4);
    // Four changes, one for each of the positions 1 to 4; the release adds none.
    EXPECT_EQ(w.Changes, 4);
    // The deferred notification comes from the event loop, once per change.
    EXPECT_EQ(w.Messages, 0);
    // Processing the queued events delivers the deferred messages, one per change.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Messages, 4);

    // Pressing the track below the thumb pages down.
    w.Bar->SetPosition(50);
    const QPoint below = w.Bar->Model().PageAfterRect().center();
    QTest::mouseClick(w.Bar, Qt::LeftButton, {}, below);
    // In this bar both the track below the thumb and the second button lower the position: by 10
    // for a page, 50 to 40, and by 1 for a step, 40 to 39.
    EXPECT_EQ(w.Bar->Position(), 40);
    const QPoint down = w.Bar->Model().SecondButtonRect().center();
    QTest::mouseClick(w.Bar, Qt::LeftButton, {}, down);
    EXPECT_EQ(w.Bar->Position(), 39);
}

TEST(PngScrollbar, DragTheThumbWithSnap) {
    TfakeTickClock clock;
    Twindow w;
    TpngScrollbarModel& m = w.Bar->Model();
    m.SetUseSnap(true);
    m.SetSnapPoint(50);
    // With MaxValue equal to TrackLength, one pixel of thumb travel is one unit, so moving the
    // grip 30 pixels up gives 30.
    w.Bar->SetMaxValue(m.TrackLength());  // one unit per pixel
    const QPoint grip = m.ThumbRect().center();
    QTest::mousePress(w.Bar, Qt::LeftButton, {}, grip);
    // Dragging paints the pressed thumb.
    QTest::mouseMove(w.Bar, grip - QPoint(0, 30));
    EXPECT_EQ(w.Bar->Position(), 30);
    QTest::mouseMove(w.Bar, grip - QPoint(0, 46));
    // 46 lies 4 from the snap point 50 and is pulled onto it; 45, 5 away, stays as it is.
    EXPECT_EQ(w.Bar->Position(), 50);  // snapped
    QTest::mouseMove(w.Bar, grip - QPoint(0, 45));
    EXPECT_EQ(w.Bar->Position(), 45);
    const int before = w.Changes;
    QTest::mouseRelease(w.Bar, Qt::LeftButton, {}, m.ThumbRect().center());
    EXPECT_EQ(w.Changes, before + 1);  // released over the thumb
    EXPECT_FALSE(w.Bar->IsScrolling());
}

TEST(PngScrollbar, PressGivesTheFocusToTheFocusControl) {
    Twindow w;
    auto* edit = new QLineEdit(&w.Top);
    edit->move(200, 10);
    edit->show();
    w.Top.activateWindow();
    w.Bar->SetFocusControl(edit);
    QTest::mouseClick(w.Bar, Qt::LeftButton, {}, w.Bar->Model().FirstButtonRect().center());
    EXPECT_EQ(w.Top.focusWidget(), edit);
    delete edit;  // removing the control clears the property
    EXPECT_EQ(w.Bar->FocusControl(), nullptr);
    // A press after the control is gone runs with a null FocusControl, and by the header's rule
    // the bar then takes the focus itself.
    QTest::mouseClick(w.Bar, Qt::LeftButton, {}, w.Bar->Model().FirstButtonRect().center());
}

TEST(PngScrollbar, DisablingWhileHeldLetsGo) {
    TfakeTickClock clock;
    Twindow w;
    QTest::mousePress(w.Bar, Qt::LeftButton, {}, w.Bar->Model().FirstButtonRect().center());
    EXPECT_TRUE(w.Bar->IsScrolling());
    // Disabling ends the press at once, so the later 1000 ms bring no repeat and Position keeps
    // the single step of the press.
    w.Bar->setEnabled(false);
    EXPECT_FALSE(w.Bar->IsScrolling());
    clock.Advance(1000);
    EXPECT_EQ(w.Bar->Position(), 1);
}

namespace {
QStringList gWarnings;
// Collects every message above debug and info, so the test can look for complaints about a paint
// device.
void KeepWarnings(QtMsgType Type, const QMessageLogContext&, const QString& Text) {
    if (Type != QtDebugMsg && Type != QtInfoMsg) gWarnings << Text;
}
}  // namespace

// A skin cut during the first paint may change the number of buffers; it is
// cut before any buffer is painted, so no pixmap is freed under its painter.
TEST(PngScrollbar, FirstPaintCutsTheSkinBeforePainting) {
    QWidget top;
    top.resize(300, 300);
    auto* bar = new TnewPNGScrollbar(&top);
    bar->setGeometry(10, 10, 48, 200);
    gWarnings.clear();
    const QtMessageHandler old = qInstallMessageHandler(KeepWarnings);
    // The grab paints the bar with no EnsureSkin call before it; four buffers afterwards show the
    // skin was cut during this paint.
    const QImage shot = top.grab().toImage();
    qInstallMessageHandler(old);
    EXPECT_TRUE(gWarnings.filter("paint device").isEmpty()) << gWarnings.join("\n").toStdString();
    EXPECT_EQ(bar->Buffers().BufferCount(), 4);
    EXPECT_FALSE(shot.isNull());
}
