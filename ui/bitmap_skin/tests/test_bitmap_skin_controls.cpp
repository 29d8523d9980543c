/*
 * Drives the bitmap-skin widgets with synthetic Qt events and checks painted pixels, work-bitmap
 * sizes, prepare counts and callbacks. Small helpers build mouse and key events, send them
 * straight to a widget, and read back one pixel of the widget's grabbed image. The skin builders
 * make images whose areas or cells each have their own grey level, so one sampled pixel tells
 * which part was drawn. Tests of auto-repeat move a TfakeTickClock forward with Advance instead of
 * waiting.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <vector>

#include "skin/tests/fake_tick_clock.h"
#include "skin/bitmap_skin_artwork.h"
#include "skin/default_artwork.h"
#include "ui/bitmap_skin/jaxo_bitmap.h"
#include "ui/bitmap_skin/my_skin_button.h"
#include "ui/bitmap_skin/my_skin_form.h"
#include "ui/bitmap_skin/my_skin_panel.h"
#include "ui/bitmap_skin/my_skin_scroll_bar.h"
#include "skin/global_prefs.h"

namespace {

void Mouse(QWidget* W, QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons = Qt::NoButton) {
    // A move carries no button of its own, while a press or release reports the left button.
    // Buttons is the set held after the event: a press passes LeftButton, a release none, and a
    // drag move LeftButton.
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The global point is mapped from the same widget point, so a handler reading either
    // coordinate sees the same spot.
    QMouseEvent e(Type, QPointF(At), W->mapToGlobal(QPointF(At)), button, Buttons, Qt::NoModifier);
    // sendEvent delivers synchronously, so the widget has handled the event before the test's next
    // check runs.
    QApplication::sendEvent(W, &e);
}
void Press(QWidget* W, QPoint At) {
    Mouse(W, QEvent::MouseButtonPress, At, Qt::LeftButton);
}
void Release(QWidget* W, QPoint At) {
    Mouse(W, QEvent::MouseButtonRelease, At);
}
void Key(QWidget* W, QEvent::Type Type, int Key) {
    QKeyEvent e(Type, Key, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

int GreyAt(QWidget& W, QPoint At) {
    // Renders the whole widget and returns one pixel's red channel. The skins here are grey, so
    // red equals the grey level.
    return qRed(W.grab().toImage().pixel(At));
}

// A grey skin of Size with markers on row 0 at Xs and on column 0 at Ys;
// each of the nine areas has its own grey level 20 * (row * 3 + column + 1).
QImage GradedSkin(QSize Size, std::vector<int> Xs, std::vector<int> Ys) {
    QImage img(Size, QImage::Format_RGB32);
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x) {
            int col = 0, row = 0;
            // col and row count the markers strictly before x and y, so a marker belongs to the
            // area before it. With Xs {10, 19}, columns 0-10 are area 0, 11-19 area 1, and 20 on
            // area 2.
            for (int m : Xs) col += x > m;
            for (int m : Ys) row += y > m;
            // Example: the bottom-right area (row 2, column 2) gets 20 * (2 * 3 + 2 + 1) = 180,
            // and the middle area (row 1, column 1) gets 100.
            const int v = 20 * (row * 3 + col + 1);
            img.setPixel(x, y, qRgb(v, v, v));
        }
    // Markers are written after the greys, so they overwrite them with opaque white, on row 0 and
    // column 0 only.
    for (int x : Xs) img.setPixel(x, 0, 0xFFFFFFFFu);
    for (int y : Ys) img.setPixel(0, y, 0xFFFFFFFFu);
    return img;
}

// Cells of 20 x 20 in grey 40, 80, 120... and a mask cell white inside a
// 2-pixel grey border.
QImage CellSkin(int Cells) {
    QImage skin(20 * Cells, 20, QImage::Format_RGB32);
    // Only the first Cells - 1 cells are faces, cell c in grey 40 * (c + 1); the last cell is the
    // mask.
    for (int c = 0; c < Cells - 1; ++c)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) skin.setPixel(c * 20 + x, y, qRgb(40 * (c + 1), 40 * (c + 1), 40 * (c + 1)));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // White only where both x and y are in 2..17, so a press at a corner such as (0, 0)
            // lands on grey.
            const bool face = x >= 2 && x < 18 && y >= 2 && y < 18;
            skin.setPixel((Cells - 1) * 20 + x, y, face ? 0xFFFFFFFFu : qRgb(128, 128, 128));
        }
    return skin;
}

}  // namespace

// ---- TmySkinPanel and TmySkinSplitter ---------------------------------------

TEST(MySkinPanel, PaintsCornersUnscaledAndMiddleAround) {
    TmySkinPanel panel;
    panel.resize(200, 100);
    panel.SetDefaultSkinBitmap(GradedSkin(QSize(30, 30), {10, 19}, {10, 19}));
    QRect middle;
    panel.GetMiddleRect(middle);
    // The 10-pixel corners bound the middle on each side. Its inclusive far corner is 200 - 11 =
    // 189 by 100 - 11 = 89, a 180 x 80 rectangle.
    EXPECT_EQ(middle, QRect(QPoint(10, 10), QPoint(189, 89)));
    EXPECT_EQ(panel.SkinWidth(), 200);
    EXPECT_EQ(panel.SkinHeight(), 100);
    // Tiling and stretching must give the same samples, because each sampled point lies well
    // inside one area of the skin.
    for (bool stretch : {false, true}) {
        panel.SetStretchDraw(stretch);
        // The expected greys follow GradedSkin: corners 20, 60, 140 and 180, top edge 40, left
        // edge 80, middle 100.
        EXPECT_EQ(GreyAt(panel, {1, 1}), 20);
        EXPECT_EQ(GreyAt(panel, {198, 1}), 60);
        EXPECT_EQ(GreyAt(panel, {1, 98}), 140);
        EXPECT_EQ(GreyAt(panel, {198, 98}), 180);
        EXPECT_EQ(GreyAt(panel, {100, 50}), 100);
        EXPECT_EQ(GreyAt(panel, {100, 1}), 40);
        EXPECT_EQ(GreyAt(panel, {1, 50}), 80);
    }
    // Children fitted into the middle, and the client area inside the edges.
    QWidget child(&panel);
    child.setGeometry(0, 0, 5, 5);
    panel.FitControl(&child);
    // FitControl puts the child exactly on the middle rectangle, whatever its geometry was before.
    EXPECT_EQ(child.geometry(), QRect(10, 10, 180, 80));
    panel.SetUseAdjustRect(true);
    // With SetUseAdjustRect the corner sizes become contents margins of 10 on every side.
    EXPECT_EQ(panel.contentsMargins(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(panel.AdjustClientRect(panel.rect()), QRect(10, 10, 180, 80));
}

TEST(MySkinPanel, RowMarkersOnlyMakeAHorizontalThreeSlice) {
    TmySkinPanel panel;
    panel.resize(200, 100);
    // Without column markers the skin is one row of three slices, so SkinHeight stays the skin's
    // own 12 instead of the control's 100.
    panel.SetDefaultSkinBitmap(GradedSkin(QSize(30, 12), {10, 19}, {}));
    EXPECT_EQ(panel.SkinHeight(), 12);
    EXPECT_EQ(panel.SkinWidth(), 200);
}

TEST(MySkinPanel, UpdatesAreBatched) {
    TmySkinPanel panel;
    panel.resize(50, 50);
    // The test counts rebuilds relative to this value, because construction and resizing may
    // already have built the skin.
    const int before = panel.PrepareCount();
    panel.BeginUpdate();
    panel.SkinColors().SetColor1(clRed);
    panel.SkinColors().SetColor2(clBlue);
    // Two colour changes inside BeginUpdate rebuild nothing; EndUpdate then rebuilds exactly once.
    EXPECT_EQ(panel.PrepareCount(), before);
    panel.EndUpdate();
    EXPECT_EQ(panel.PrepareCount(), before + 1);
    // A surplus EndUpdate leaves the counter at 0 and rebuilds.
    panel.EndUpdate();
    EXPECT_EQ(panel.UpdateCount(), 0);
    EXPECT_EQ(panel.PrepareCount(), before + 2);
    // Nothing is built while loading; Loaded builds once.
    panel.BeginLoading();
    panel.SkinColors().SetColor1(clLime);
    EXPECT_EQ(panel.PrepareCount(), before + 2);
    panel.Loaded();
    EXPECT_EQ(panel.PrepareCount(), before + 3);
}

TEST(MySkinPanel, EmptySkinPaintsWhiteAndOwnSkinWins) {
    TmySkinPanel panel;
    panel.resize(40, 40);
    // With an empty default skin, SkinBitmapEmpty is true, the widget paints opaque white, and
    // SkinWidth falls back to the control's width.
    panel.SetDefaultSkinBitmap(QImage());
    EXPECT_TRUE(panel.SkinBitmapEmpty());
    EXPECT_EQ(panel.grab().toImage().pixel(20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(panel.SkinWidth(), 40);
    // An own skin takes precedence over the default. RestoreDefaultSkinBitmap drops it, and the
    // empty default paints white again.
    panel.SetSkinBitmap(GradedSkin(QSize(30, 30), {10, 19}, {10, 19}));
    EXPECT_EQ(GreyAt(panel, {1, 1}), 20);
    panel.RestoreDefaultSkinBitmap();
    EXPECT_EQ(panel.grab().toImage().pixel(20, 20), 0xFFFFFFFFu);
}

TEST(MySkinSplitter, PaintsItsSkinAndResizesItsControl) {
    QWidget form;
    form.resize(400, 300);
    QWidget left(&form);
    left.setGeometry(0, 0, 100, 300);
    TmySkinSplitter splitter(&form);
    splitter.setGeometry(100, 0, 12, 300);
    splitter.SetDefaultSkinBitmap(MakeGreySplitterSkin(12, 30));
    splitter.SetResizeControl(&left);
    EXPECT_EQ(splitter.SkinWidth(), 12);
    EXPECT_EQ(splitter.SkinHeight(), 300);
    EXPECT_FALSE(splitter.WorkBitmap().isNull());
    // A press at x 6 followed by a move to x 56 is a 50-pixel drag, which widens the left control
    // from 100 to 150.
    Press(&splitter, {6, 100});
    Mouse(&splitter, QEvent::MouseMove, {56, 100}, Qt::LeftButton);
    EXPECT_EQ(left.width(), 150);
    // A drag far past the left edge stops the width at MinSize.
    Mouse(&splitter, QEvent::MouseMove, {-500, 100}, Qt::LeftButton);
    EXPECT_EQ(left.width(), splitter.MinSize());
    Release(&splitter, {0, 100});
}

// ---- TmySkinButton ------------------------------------------------------------

TEST(MySkinButton, CheckButtonCellsAndClicks) {
    TmySkinButton button;
    button.SetIsCheckButton(true);
    button.SetDefaultSkinBitmap(CellSkin(5));
    button.resize(20, 20);
    EXPECT_EQ(button.SkinWidth(), 20);
    EXPECT_EQ(button.SkinHeight(), 20);
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    // With five cells the faces are normal 40, pressed 80, checked 120 and checked-and-pressed
    // 160; the fifth cell is the mask.
    EXPECT_EQ(GreyAt(button, {10, 10}), 40);
    button.SetChecked(true);
    EXPECT_EQ(GreyAt(button, {10, 10}), 120);
    Press(&button, {10, 10});
    EXPECT_TRUE(button.Pressed());
    EXPECT_EQ(GreyAt(button, {10, 10}), 160);  // checked and pressed: cell 3
    Release(&button, {10, 10});
    // A release inside the mask clicks once.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.Checked());  // AutoCheck toggled it
    EXPECT_EQ(GreyAt(button, {10, 10}), 40);
    Press(&button, {10, 10});
    EXPECT_EQ(GreyAt(button, {10, 10}), 80);  // pressed: cell 1
    Release(&button, {10, 10});
    EXPECT_TRUE(button.Checked());

    // A corner whose mask is not white neither presses nor clicks.
    Press(&button, {0, 0});
    EXPECT_FALSE(button.Pressed());
    Release(&button, {0, 0});
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(button.Checked());
    // A release outside the button does not click.
    Press(&button, {10, 10});
    Release(&button, {30, 10});
    EXPECT_EQ(clicks, 2);
}

TEST(MySkinButton, PlainButtonNeverStaysChecked) {
    TmySkinButton button;
    button.SetDefaultSkinBitmap(CellSkin(3));
    button.resize(20, 20);
    button.SetChecked(true);
    // A button that is not a check button drops SetChecked(true).
    EXPECT_FALSE(button.Checked());
    EXPECT_EQ(button.GetCellCount(), 3);
    button.SetDown(true);
    // SetDown shows the pressed cell, grey 80, without any mouse press.
    EXPECT_EQ(GreyAt(button, {10, 10}), 80);
    // Enter and Space press and click.
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    Key(&button, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_TRUE(button.Pressed());
    // The key press only presses; the click comes on the key release.
    Key(&button, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(clicks, 1);
}

TEST(MySkinButton, StretchButtonBuildsCellsOfItsSize) {
    TmySkinButton button;
    QImage skin(90, 30, QImage::Format_RGB32);
    skin.fill(QColor(128, 128, 128));
    button.SetDefaultSkinBitmap(skin);
    button.resize(100, 40);
    // The button is shown so that the later resize reaches it at once as a resize event and
    // rebuilds the cells.
    button.show();
    button.SetIsStretchButton(true);
    // The work bitmap holds three cells of the control's size: 3 * 100 by 40, and after the resize
    // 3 * 120 by 50.
    EXPECT_EQ(button.WorkBitmap().size(), QSize(300, 40));
    button.resize(120, 50);
    EXPECT_EQ(button.WorkBitmap().size(), QSize(360, 50));
    // A skin too small to tile is used as it is.
    button.SetDefaultSkinBitmap(QImage(6, 30, QImage::Format_RGB32));
    EXPECT_EQ(button.WorkBitmap().size(), QSize(6, 30));
}

TEST(MySkinButton, TriggerRepeatsWhileHeld) {
    TfakeTickClock clock;
    TmySkinButton button;
    button.resize(48, 48);
    button.SetIsTriggerButton(true);
    button.SetTriggerDelay(100);
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    Press(&button, {24, 24});
    ASSERT_TRUE(button.Pressed());
    // No mouse event is sent between press and release, so every click before the release comes
    // from the repeat driven by the fake clock.
    clock.Advance(1000);
    EXPECT_EQ(clicks, 5);
    Release(&button, {24, 24});
    EXPECT_EQ(clicks, 6);  // the release clicks as ever
    clock.Advance(1000);
    // Further clock time adds no click once the button is released.
    EXPECT_EQ(clicks, 6);
}

TEST(MySkinButton, CaptionsGlyphsAndSkinCopies) {
    TmySkinButton button;
    button.SetIniCaption("Play<br>now");
    // Caption turns each <br> into CR LF, while IniCaption keeps the text as it was set.
    EXPECT_EQ(button.Caption(), "Play\r\nnow");
    EXPECT_EQ(button.IniCaption(), "Play<br>now");

    // A check button's glyph: the left half normal, the right half checked;
    // a bitmap glyph is transparent where it shows its transparent colour.
    QImage glyph(20, 10, QImage::Format_RGB32);
    glyph.fill(Qt::red);
    // Only pixel (0, 0) has the transparent colour, so only it gets alpha 0 in the normal half.
    glyph.setPixel(0, 0, qRgb(255, 0, 255));
    button.SetGlyphTransparentColor(clFuchsia);
    button.SetIsCheckButton(true);
    button.SetGlyph(glyph);
    // The glyph is split into two 10 x 10 halves because the button is a check button. Clearing
    // that makes the whole 20 x 10 image the normal glyph and leaves the checked glyph null.
    EXPECT_EQ(button.NormalGlyph().size(), QSize(10, 10));
    EXPECT_EQ(button.CheckedGlyph().size(), QSize(10, 10));
    EXPECT_EQ(qAlpha(button.NormalGlyph().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(button.NormalGlyph().pixel(1, 0)), 255);
    button.SetIsCheckButton(false);
    EXPECT_EQ(button.NormalGlyph().size(), QSize(20, 10));
    EXPECT_TRUE(button.CheckedGlyph().isNull());

    TmySkinButton source;
    source.ButtonSkinColors().SetColor1(clRed);
    source.OuterSkinColors().SetColor1(clBlue);
    source.SetFont({"Tahoma", 14, clYellow, {}});
    source.SetCheckedFontColor(clLime);
    const int before = button.PrepareCount();
    // With false, the colours, the font colour and the checked font colour are copied but the font
    // name stays Arial; with true, Tahoma is copied as well. The first copy costs exactly one
    // rebuild.
    button.AssignSkinFrom(&source, false);
    EXPECT_EQ(button.PrepareCount(), before + 1);
    EXPECT_EQ(button.ButtonSkinColors().Color1(), clRed);
    EXPECT_EQ(button.OuterSkinColors().Color1(), clBlue);
    EXPECT_EQ(button.Font().Color, clYellow);
    EXPECT_EQ(button.Font().Name, "Arial");
    EXPECT_EQ(button.CheckedFontColor(), clLime);
    button.AssignSkinFrom(&source, true);
    EXPECT_EQ(button.Font().Name, "Tahoma");
}

TEST(MySkinButton, FormSkinColorsReachEveryKind) {
    QWidget form;
    auto* panel = new TmySkinPanel(&form);
    auto* button = new TmySkinButton(&form);
    auto* bar = new TmySkinScrollBar(&form);
    const int panelBuilds = panel->PrepareCount(), buttonBuilds = button->PrepareCount();
    // The arguments are button, panel, font and checked-font colours. A panel gets the panel
    // colour as Color1 and the button colour as Color2. The button gets all four, the scroll bar
    // its button and outer colours, and each rebuild happens once.
    SetFormSkinColors(&form, clRed, clBlue, clYellow, clLime);
    EXPECT_EQ(panel->SkinColors().Color1(), clBlue);
    EXPECT_EQ(panel->SkinColors().Color2(), clRed);
    EXPECT_EQ(panel->PrepareCount(), panelBuilds + 1);
    EXPECT_EQ(button->ButtonSkinColors().Color1(), clRed);
    EXPECT_EQ(button->OuterSkinColors().Color1(), clBlue);
    EXPECT_EQ(button->Font().Color, clYellow);
    EXPECT_EQ(button->CheckedFontColor(), clLime);
    EXPECT_EQ(button->PrepareCount(), buttonBuilds + 1);
    EXPECT_EQ(bar->ButtonSkinColors().Color1(), clRed);
    EXPECT_EQ(bar->OuterSkinColors().Color1(), clBlue);
}

// ---- TmySkinMultiButton -------------------------------------------------------

namespace {

// Cells of 20 x 20 in grey 50, 100, 150; the mask quadrants fuchsia, blue,
// lime and red with a black cross between them.
QImage MultiSkin() {
    QImage skin(80, 20, QImage::Format_RGB32);
    for (int cell = 0; cell < 3; ++cell)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) skin.setPixel(cell * 20 + x, y, qRgb(50 * (cell + 1), 50 * (cell + 1), 50 * (cell + 1)));
    // Quadrants are indexed by (y >= 10) * 2 + (x >= 10): top-left fuchsia, top-right blue,
    // bottom-left lime, bottom-right red. Rows and columns 9 and 10 are black.
    const QRgb quadrant[4] = {0xFFFF00FFu, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            skin.setPixel(60 + x, y,
                          x == 9 || x == 10 || y == 9 || y == 10 ? 0xFF000000u : quadrant[(y >= 10) * 2 + (x >= 10)]);
    return skin;
}

}  // namespace

TEST(MySkinMultiButton, StatesPressesAndClicks) {
    TmySkinMultiButton multi;
    multi.SetDefaultSkinBitmap(MultiSkin());
    multi.resize(20, 20);
    EXPECT_EQ(multi.SkinWidth(), 20);
    EXPECT_EQ(multi.SkinHeight(), 20);
    int clicks = 0;
    multi.OnClick = [&] { ++clicks; };
    // The mbButton2 bit puts the top-right sub-button on the third cell, grey 150, while the
    // top-left one stays on the first cell, grey 50.
    multi.SetState(1u << mbButton2);
    EXPECT_EQ(GreyAt(multi, {15, 2}), 150);
    EXPECT_EQ(GreyAt(multi, {2, 2}), 50);
    // Sub-button 4 pressed; released over sub-button 3: no click.
    Press(&multi, {15, 15});
    // PressedButton is zero-based. The bottom-right quadrant is index 3 and shows the pressed
    // cell, grey 100, while held.
    EXPECT_EQ(multi.PressedButton(), 3);
    EXPECT_EQ(GreyAt(multi, {15, 15}), 100);
    Release(&multi, {2, 15});
    EXPECT_EQ(multi.PressedButton(), -1);
    EXPECT_EQ(clicks, 0);
    // Pressed and released over the same sub-button: a click.
    Press(&multi, {2, 15});
    // The release need not hit the press point, only the same quadrant; ClickedButton then reports
    // index 2.
    Release(&multi, {3, 16});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(multi.ClickedButton(), 2);
    // Between the sub-buttons nothing is clicked.
    Press(&multi, {9, 9});
    Release(&multi, {9, 9});
    EXPECT_EQ(clicks, 1);

    multi.SetStateIndex(4);
    // Index 4 selects the mbButton2 bit, and index 0 selects mbButton1.
    EXPECT_EQ(multi.State(), 1u << mbButton2);
    multi.SetStateIndex(0);
    EXPECT_EQ(multi.State(), 1u << mbButton1);
    // The keyboard presses sub-button 1 but never clicks.
    Key(&multi, QEvent::KeyPress, Qt::Key_Return);
    EXPECT_EQ(multi.PressedButton(), 0);
    Key(&multi, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_EQ(multi.PressedButton(), -1);
    EXPECT_EQ(clicks, 1);

    // A skin too narrow for its cells draws the placeholder.
    multi.SetDefaultSkinBitmap(QImage(2, 20, QImage::Format_RGB32));
    // Two pixels cannot hold the four cells, so no work bitmap is built.
    EXPECT_TRUE(multi.WorkBitmap().isNull());
}

// ---- TmySkinScrollBar --------------------------------------------------------

TEST(MySkinScrollBar, HoldingTheDownButtonRepeatsOnATimer) {
    TfakeTickClock clock;
    TmySkinScrollBar bar;
    bar.resize(48, 300);
    std::vector<int> changes;
    bar.PositionChanged = [&] { changes.push_back(bar.Position()); };
    EXPECT_EQ(bar.SkinWidth(), 48);
    EXPECT_EQ(bar.SkinHeight(), 300);
    // With 48-pixel parts on a 300-pixel bar, y 276 falls in the down button at the bottom end.
    Press(&bar, {24, 276});
    EXPECT_EQ(bar.Model().HitZone(), TskinScrollBarModel::zoDown);
    // The press itself steps once, with no clock time needed.
    EXPECT_EQ(bar.Position(), 1);
    // One millisecond short of 310 nothing repeats; at 310 the first repeat gives 2, and 50 ms
    // more give five more repeats, 7. This fits a 300 ms wait followed by 10 ms steps.
    clock.Advance(300 + 10 - 1);
    EXPECT_EQ(bar.Position(), 1);
    clock.Advance(1);
    EXPECT_EQ(bar.Position(), 2);
    clock.Advance(50);
    EXPECT_EQ(bar.Position(), 7);
    Release(&bar, {24, 276});
    clock.Advance(500);
    EXPECT_EQ(bar.Position(), 7);
    // Seven changes: one for the press and six for the repeats, each reported through
    // PositionChanged.
    EXPECT_EQ(changes.size(), 7u);
    // The thumb moved with the position: the pressed-cell thumb is no more.
    EXPECT_EQ(bar.Model().HitZone(), TskinScrollBarModel::zoTrack);
}

TEST(MySkinScrollBar, DragsTheThumb) {
    TmySkinScrollBar bar;
    bar.resize(48, 300);  // 48-pixel parts: the thumb travels 300 - 144 = 156
    bar.SetPosition(0);
    // At position 0 the thumb starts right after the 48-pixel up button, so y 72 is its middle.
    Press(&bar, {24, 72});
    ASSERT_EQ(bar.Model().HitZone(), TskinScrollBarModel::zoThumb);
    // A 78-pixel move is half of the 156-pixel travel, which gives position 50.
    Mouse(&bar, QEvent::MouseMove, {24, 72 + 78}, Qt::LeftButton);
    EXPECT_EQ(bar.Position(), 50);
    Release(&bar, {24, 150});
    // DragPosition is -1 once the drag has ended.
    EXPECT_EQ(bar.Model().DragPosition(), -1);
}

TEST(MySkinScrollBar, KindsKeysWheelAndSkins) {
    TmySkinScrollBar bar;
    bar.SetKind(msbHorizontal);
    // The skin is made for 40-pixel horizontal parts, and a horizontal bar's SkinHeight is that
    // cell height.
    bar.SetDefaultSkinBitmap(MakeGreyScrollBarSkin(msbHorizontal, 40));
    bar.resize(300, 40);
    EXPECT_EQ(bar.SkinHeight(), 40);
    EXPECT_EQ(bar.SkinWidth(), 300);
    EXPECT_FALSE(bar.WorkBitmap().isNull());
    bar.SetPosition(50);
    Key(&bar, QEvent::KeyPress, Qt::Key_Up);  // reversed on a horizontal bar
    EXPECT_EQ(bar.Position(), 51);
    // An angle delta of +120 is one wheel notch forward, and it moves the position back by one, to
    // 50.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&bar, &wheel);
    EXPECT_EQ(bar.Position(), 50);
    // x 20 lies in the up button at the left end of the horizontal bar.
    Press(&bar, {20, 20});
    EXPECT_EQ(bar.Model().HitZone(), TskinScrollBarModel::zoUp);
    bar.ReleaseButton();
    // ReleaseButton clears the repeat step as a mouse release would.
    EXPECT_EQ(bar.Model().RepeatStep(), 0);

    TmySkinScrollBar other;
    bar.AssignSkinTo(&other);
    // The copy reaches the other bar's default skin bitmap.
    EXPECT_EQ(other.DefaultSkinBitmap().size(), bar.DefaultSkinBitmap().size());

    // A skin with two markers leaves the track empty: the bar paints white.
    QImage two(30, 40, QImage::Format_RGB32);
    two.fill(QColor(128, 128, 128));
    two.setPixel(0, 10, 0xFFFFFFFFu);
    two.setPixel(0, 20, 0xFFFFFFFFu);
    TmySkinScrollBar white;
    white.resize(10, 40);
    // A skin with only two markers has no track, so no work bitmap is built and the bar paints
    // opaque white.
    white.SetSkinBitmap(two);
    EXPECT_TRUE(white.WorkBitmap().isNull());
    EXPECT_EQ(white.grab().toImage().pixel(5, 30), 0xFFFFFFFFu);
}

// ---- TmySkinForm and TfrmBaseSkinForm -----------------------------------------

TEST(MySkinForm, ShapesItsWindowToTheBitmap) {
    QWidget window;
    window.resize(50, 50);
    auto* form = new TmySkinForm(&window);
    form->SetBitmap(QImage());  // an empty bitmap leaves the window alone
    EXPECT_EQ(window.size(), QSize(50, 50));
    EXPECT_TRUE(window.mask().isEmpty());
    // A bitmap resizes the parent window to its own size and masks it: corners fall outside the
    // mask, the centre inside.
    form->SetBitmap(MakeSkinFormBitmap(QSize(300, 175)));
    EXPECT_EQ(window.size(), QSize(300, 175));
    EXPECT_EQ(form->geometry(), QRect(0, 0, 300, 175));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(window.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(window.mask().contains(QPoint(299, 174)));
    EXPECT_TRUE(window.mask().contains(QPoint(150, 90)));
    // The key colour is not drawn.
    QImage shown(300, 175, QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    // Rendering into a transparent image lets undrawn pixels keep alpha 0.
    form->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(150, 90)), 255);
    window.show();
    form->resize(10, 10);  // keeps the bitmap's size
    EXPECT_EQ(form->size(), QSize(300, 175));

    int clicks = 0;
    form->OnClick = [&] { ++clicks; };
    // Without SetFormMove a press requests no move. With it, a press requests one, and the release
    // still clicks once.
    Press(form, {150, 90});
    EXPECT_FALSE(form->MoveRequested());
    form->SetFormMove(true);
    Press(form, {150, 90});
    EXPECT_TRUE(form->MoveRequested());
    Release(form, {150, 90});
    EXPECT_EQ(clicks, 1);
}

TEST(BaseSkinForm, ResizesByItsEdgesOnlyWhenResizable) {
    TfrmBaseSkinForm form;
    form.resize(200, 100);
    form.show();
    TmySkinPanel* panel = form.Panel();
    // The panel fills the form and carries the form's object name.
    ASSERT_EQ(panel->objectName(), "frmBaseSkinForm");
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 200, 100));
    // (195, 5) is near the top-right corner. A form that is not resizable reports no hit there and
    // sets no cursor.
    Mouse(panel, QEvent::MouseMove, {195, 5});
    EXPECT_EQ(form.LastHit(), sfhNone);
    EXPECT_FALSE(panel->testAttribute(Qt::WA_SetCursor));

    form.SetResizable(true);
    // Once the form is resizable, hovering reports the top-right hit and a diagonal cursor. Only a
    // move with the left button held asks to resize the top and right edges.
    Mouse(panel, QEvent::MouseMove, {195, 5});
    EXPECT_EQ(form.LastHit(), sfhTopRight);
    EXPECT_EQ(panel->cursor().shape(), Qt::SizeBDiagCursor);
    EXPECT_EQ(form.ResizeRequested(), Qt::Edges());
    Mouse(panel, QEvent::MouseMove, {195, 5}, Qt::LeftButton);
    EXPECT_EQ(form.ResizeRequested(), Qt::TopEdge | Qt::RightEdge);
    // Back in the middle the cursor returns to the arrow.
    Mouse(panel, QEvent::MouseMove, {100, 50});
    EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);
}

TEST(BaseSkinForm, ClosingOneFormKeepsTheOthersListening) {
    TglobalPrefs& prefs = GlobalPrefs();
    const int before = prefs.ListenerCount();
    auto* first = new TfrmBaseSkinForm;
    TfrmBaseSkinForm second;
    // Each form adds one listener to the global prefs, and deleting a form removes only its own.
    EXPECT_EQ(prefs.ListenerCount(), before + 2);
    EXPECT_EQ(second.Panel()->SkinColors().Color2(), prefs.ButtonColor());
    EXPECT_EQ(second.Color(), prefs.PanelColor());
    delete first;
    EXPECT_EQ(prefs.ListenerCount(), before + 1);
    const TColor old = prefs.ButtonColor();
    auto* button = new TmySkinButton(second.Panel());
    // The key colour reaches the form panel's Color2 and a button created afterwards, whose
    // checked font colour is the key colour darkened by 30.
    prefs.SetKeyColor(clRed);
    EXPECT_EQ(second.Panel()->SkinColors().Color2(), clRed);
    EXPECT_EQ(button->ButtonSkinColors().Color1(), clRed);
    EXPECT_EQ(button->CheckedFontColor(), DarkenColor(clRed, 30));
    // Captions stay readable: light on a dark button, dark on a light one.
    EXPECT_EQ(button->Font().Color, DefaultPalette::Text);
    // Yellow is a light button colour, so the caption switches to the Background colour.
    prefs.SetKeyColor(clYellow);
    EXPECT_EQ(button->Font().Color, DefaultPalette::Background);
    // The button colour is put back so that later tests see the prefs unchanged.
    prefs.SetKeyColor(old);
}

// ---- TjaxoBitmap ---------------------------------------------------------------

TEST(JaxoBitmapControl, ShowsItsPictureFitted) {
    TjaxoBitmap control;
    control.resize(200, 200);
    EXPECT_EQ(control.grab().toImage().pixel(100, 100), 0xFF000000u);  // black background
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    control.SetPicture(picture);
    picture.fill(Qt::blue);  // the control keeps its own copy
    // A 100 x 50 picture fitted into 200 x 200 scales by 2 to 200 x 100 and is centred at y 50,
    // which leaves black above it.
    EXPECT_EQ(control.PictureRect(), QRect(0, 50, 200, 100));
    const QImage shown = control.grab().toImage();
    EXPECT_EQ(shown.pixel(100, 25), 0xFF000000u);
    EXPECT_EQ(shown.pixel(100, 100), 0xFFFF0000u);
    control.SetVertAlignment(jbaRightBottom);
    // Bottom alignment moves the picture to y 100, and the stretch style fills the whole 200 x
    // 200.
    EXPECT_EQ(control.PictureRect(), QRect(0, 100, 200, 100));
    control.SetStyle(jbsStretch);
    EXPECT_EQ(control.PictureRect(), QRect(0, 0, 200, 200));
}
