/*
 * Tests for the PNG skin's button and panel: how the cells of a skin strip size a button and set
 * its buffer count, how Checked and StateIndex wrap, which buffer a press, release or disable
 * shows, the timing of trigger-button repeats under a fake tick clock, the disabled caption
 * colour, and panel tiling and framed gradients. GreyStrip builds strips whose cells differ only
 * in grey level and carry white nine-part markers, and Twindow gives buttons a shown top-level
 * parent so QTest mouse events reach them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest/QTest>

#include "skin/png_skin_artwork.h"
#include "skin/tests/fake_tick_clock.h"
#include "ui/png_skin/png_button.h"
#include "ui/png_skin/png_panel.h"

namespace {

// A strip of Cells cells of CellW x H, each a plain grey face with its nine-
// part markers; cell k has grey level 40 + 40 * k.
QImage GreyStrip(int Cells, int CellW, int H) {
    // Cells lie side by side along x; the marker pixels, 4 in from each end on the top row and on
    // the left column, are opaque white, all the rest the cell's grey.
    QImage strip(Cells * CellW, H, QImage::Format_ARGB32);
    for (int k = 0; k < Cells; ++k) {
        const int v = 40 + 40 * k;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < CellW; ++x) {
                const bool marker =
                    (y == 0 && (x == 4 || x == CellW - 5)) || (x == 0 && (y == 4 || y == H - 5));
                strip.setPixel(k * CellW + x, y, marker ? 0xFFFFFFFFu : qRgb(v, v, v));
            }
    }
    return strip;
}

// Presses, holds and releases with QTest in a shown window.
struct Twindow {
    Twindow() {
        Top.resize(400, 300);
        Top.show();
    }
    QWidget Top;
};

}  // namespace

TEST(PngButton, SkinCellsSizeTheButton) {
    Twindow w;
    auto* b = new TnewPNGButton(&w.Top);
    b->show();
    b->SetSkinHasDisabledImage(true);
    b->SetSkinHasBorderImage(true);
    // With a disabled and a border cell, the 172-pixel strip holds four cells of 172 / 4 = 43, and
    // each cell gets its own buffer.
    b->SkinImage().SetRuntimePicture(GreyStrip(4, 43, 43));  // 172 x 43
    EXPECT_EQ(b->size(), QSize(43, 43));
    EXPECT_EQ(b->Buffers().BufferCount(), 4);
    // Without StretchDraw a resize is undone and the button snaps back to one cell.
    b->resize(100, 100);  // not stretched: back to one cell
    EXPECT_EQ(b->size(), QSize(43, 43));

    b->SetSkinHasDisabledImage(false);  // border, no disabled cell: up, pressed, border
    EXPECT_EQ(b->SkinCellCount(), 3);
    EXPECT_EQ(b->Buffers().BufferCount(), 3);
    // Three cells now: 172 / 3 = 57 by integer division, with the height unchanged.
    EXPECT_EQ(b->size(), QSize(57, 43));  // 172 div 3

    auto* top = new TnewPNGButton(&w.Top);
    top->show();
    top->SetAlign(alTop);
    top->resize(300, 10);
    top->SkinImage().SetRuntimePicture(GreyStrip(4, 43, 43));
    // Top-aligned, the width of 300 given by resize is kept and only the height follows the
    // 43-pixel cell.
    EXPECT_EQ(top->size(), QSize(300, 43));

    auto* stretched = new TnewPNGButton(&w.Top);
    stretched->SetStretchDraw(true);
    stretched->resize(200, 64);
    // A stretched button keeps whatever size it is given.
    EXPECT_EQ(stretched->size(), QSize(200, 64));
    // The built-in strip: four square cells of 64.
    auto* builtIn = new TnewPNGButton(&w.Top);
    EXPECT_EQ(builtIn->size(), QSize(64, 64));
}

TEST(PngButton, CheckedWrapsAtTheStateCount) {
    TnewPNGButton b;
    b.SetChecked(true);
    EXPECT_EQ(b.StateIndex(), 0);
    EXPECT_FALSE(b.Checked());
    b.SetStateCount(2);
    b.SetChecked(true);
    EXPECT_EQ(b.StateIndex(), 1);
    // An index past the count doesn't stay there: 5 with two states ends at 0.
    b.SetStateIndex(5);
    EXPECT_EQ(b.StateIndex(), 0);
    // AutoStateChange: each release advances the state.
    Twindow w;
    auto* t = new TnewPNGButton(&w.Top);
    t->SetStateCount(3);
    t->SetAutoStateChange(true);
    // Three states cycle 1, 2, 0: each click advances by one and wraps after the last state.
    for (int expected : {1, 2, 0}) {
        QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(t->StateIndex(), expected);
    }
}

TEST(PngButton, PressShowsThePressedBufferAndReleaseClicksInside) {
    Twindow w;
    auto* b = new TnewPNGButton(&w.Top);
    int clicks = 0;
    b->SetOnClick([&](QObject*) { ++clicks; });
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(b->IsDown());
    // Buffer 1 is the pressed face; a release inside the button goes back to buffer 0 and fires
    // OnClick.
    EXPECT_EQ(b->BufferIndex(), 1);
    const QImage pressed = b->grab().toImage();
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(b->BufferIndex(), 0);
    EXPECT_EQ(clicks, 1);
    // The centre pixel differs between the pressed and released grabs, so the two buffers hold
    // different cells.
    EXPECT_NE(pressed.pixelColor(32, 32), b->grab().toImage().pixelColor(32, 32));
    // Released outside: no click.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(clicks, 1);
    // The second press of a double click is a press like the first.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10, 10), b->mapToGlobal(QPointF(10, 10)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The double-click event, sent directly, sets IsDown just as a press does, and the release
    // after it counts as a second click.
    QApplication::sendEvent(b, &dbl);
    EXPECT_TRUE(b->IsDown());
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 2);
    b->setEnabled(false);
    // Disabling switches to buffer 2, the disabled face.
    EXPECT_EQ(b->BufferIndex(), 2);
}

TEST(PngButton, TriggerButtonRepeatsAfterTheDelayThenEvery75ms) {
    TfakeTickClock clock;
    Twindow w;
    auto* b = new TnewPNGButton(&w.Top);
    b->SetIsTriggerButton(true);
    std::vector<int64_t> clicks;
    b->SetOnClick([&](QObject*) { clicks.push_back(clock.Now()); });
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    clock.Advance(450);
    // With TriggerDelay 0 the first repeat waits 300 ms and later ones come every 75 ms: clicks at
    // 300, 375 and 450 within the 450 ms advanced.
    EXPECT_EQ(clicks, (std::vector<int64_t>{300, 375, 450}));  // TriggerDelay 0: 300 ms
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(10, 10));
    // The release adds a fourth click and removes the timer, so a further 500 ms brings none.
    EXPECT_EQ(clicks.size(), 4u);  // the click of the release
    clock.Advance(500);
    EXPECT_EQ(clicks.size(), 4u);
    EXPECT_EQ(b->TriggerTimer(), nullptr);

    // The configured delay is used.
    b->SetTriggerDelay(150);
    clicks.clear();
    const int64_t t0 = clock.Now();
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    clock.Advance(225);
    // Times are made relative to the press: a delay of 150 gives clicks at 150 and 150 + 75 = 225.
    for (int64_t& c : clicks) c -= t0;
    EXPECT_EQ(clicks, (std::vector<int64_t>{150, 225}));
    // Disabling a held trigger button stops the repeats.
    b->setEnabled(false);
    EXPECT_EQ(b->TriggerTimer(), nullptr);
    clock.Advance(500);
    EXPECT_EQ(clicks.size(), 2u);
    // A disabled button never starts its timer.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
    // A press on a disabled button leaves no timer, neither on the button nor on the clock.
    EXPECT_EQ(b->TriggerTimer(), nullptr);
    EXPECT_EQ(clock.ActiveTimers(), 0);
}

TEST(PngButton, DisabledCaptionTakesTheDisabledShadeOfTheColour) {
    Twindow w;
    auto* b = new TnewPNGButton(&w.Top);
    b->SetStretchDraw(true);
    b->resize(200, 64);
    b->SetFont(TFontData{"Arial", 30, RGB(255, 0, 0), {fsBold}});
    b->SetCaption("MMMM");
    b->SetColor(RGB(0x20, 0x40, 0x60));   // dark: each channel half-way to white
    b->SkinImage().SetImageID("[none]");  // caption only
    // Looks for an exact colour match anywhere in the image, so the checks don't depend on where
    // the glyphs land.
    const auto hasColour = [](const QImage& I, QColor C) {
        for (int y = 0; y < I.height(); ++y)
            for (int x = 0; x < I.width(); ++x)
                if (I.pixelColor(x, y) == C) return true;
        return false;
    };
    EXPECT_TRUE(hasColour(b->grab().toImage(), QColor(255, 0, 0)));
    b->setEnabled(false);
    QImage shot = b->grab().toImage();
    EXPECT_FALSE(hasColour(shot, QColor(255, 0, 0)));
    // (0x20 + 0xFF) / 2 = 0x8F by integer division, and likewise 0x9F and 0xAF; the font's red no
    // longer appears.
    EXPECT_TRUE(hasColour(shot, QColor(0x8F, 0x9F, 0xAF)));
    b->SetColor(RGB(0xE0, 0x80, 0x40));  // light: halved
    // Each channel halved: 0xE0 / 2 = 0x70, 0x80 / 2 = 0x40, 0x40 / 2 = 0x20.
    EXPECT_TRUE(hasColour(b->grab().toImage(), QColor(0x70, 0x40, 0x20)));
    // Without a disabled cell the caption keeps its font colour.
    b->SetSkinHasDisabledImage(false);
    EXPECT_TRUE(hasColour(b->grab().toImage(), QColor(255, 0, 0)));
}

TEST(PngPanel, TilesCoverThePanelAndNoMiddleShowsTheGradient) {
    TnewPNGPanel p;
    p.SkinImage().SetImageID("[none]");
    p.SetTransparent(false);
    p.SetColor(clBlack);
    p.resize(25, 25);
    QImage tile(10, 10, QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    // The tile is red at its top-left and green at its bottom-right and transparent elsewhere, so
    // the black Color shows between the marks.
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    tile.setPixel(9, 9, qRgb(0, 255, 0));
    p.TileImage().SetDefaultImage(tile);
    QImage shot = p.grab().toImage();
    int starts = 0;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) starts += shot.pixelColor(x, y) == QColor(Qt::red);
    // In 25 pixels tiles start at 0, 10 and 20 on each axis, giving 3 x 3 = 9 red corners, with
    // the third row and column cut to 5 pixels.
    EXPECT_EQ(starts, 9);  // nine tiles, the last row and column clipped
    // (19, 19) is the bottom-right of the second tile, 10 + 9; the third tile's corner would fall
    // at 29, past the last pixel, 24.
    EXPECT_EQ(shot.pixelColor(29 - 10, 19), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(24, 24), QColor(Qt::black));  // clipped before its corner
    p.SetTileDraw(false);
    // With tiling off and the skin image "[none]", (0, 0) shows only the black Color.
    EXPECT_EQ(p.grab().toImage().pixelColor(0, 0), QColor(Qt::black));

    // The built-in frame: NoMiddle draws the gradient inside the frame.
    TnewPNGPanel framed;
    framed.SetTransparent(false);
    framed.resize(120, 100);
    framed.GradientParams().SetSingleColor(false);
    framed.GradientParams().SetCornerRadius(0);
    framed.GradientParams().SetOutlineWidth(0);
    framed.GradientParams().SetFromColor(0xFFFF00FFu);
    framed.GradientParams().SetToColor(0xFFFF00FFu);
    // The client area is inset by the matrix's first column and row on the left and top and by its
    // third on the right and bottom; the edge width is the sum of the two side columns.
    const QRect inner = framed.AdjustClientRect(framed.rect());
    EXPECT_EQ(inner, framed.rect().adjusted(
                         framed.Matrix().ColumnWidth(0), framed.Matrix().RowHeight(0),
                         -framed.Matrix().ColumnWidth(2), -framed.Matrix().RowHeight(2)));
    EXPECT_EQ(framed.GetEdgeWidth(),
              framed.Matrix().ColumnWidth(0) + framed.Matrix().ColumnWidth(2));
    EXPECT_GT(framed.GetEdgeHeight(), 0);
    // With from and to both magenta and no corners or outline, the gradient is plain magenta, yet
    // the centre only turns magenta once NoMiddle is set.
    EXPECT_NE(framed.grab().toImage().pixelColor(inner.center()), QColor(Qt::magenta));
    framed.SetNoMiddle(true);
    EXPECT_EQ(framed.grab().toImage().pixelColor(inner.center()), QColor(Qt::magenta));
}
