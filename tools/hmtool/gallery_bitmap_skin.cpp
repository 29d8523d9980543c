// hmtool gallery: sheets of the bitmap-skinned controls in each state — the
// skinned panel and splitter, buttons, multi-state button, scroll bars, the
// shaped window, the base skinned form and the picture control.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

#include "platform/drawing/draw_text.h"
#include "platform/drawing/fonts.h"
#include "skin/bitmap_skin_artwork.h"
#include "skin/default_artwork.h"
#include "skin/default_palette.h"
#include "skin/global_prefs.h"
#include "skin/zentrova_skin_utils.h"
#include "tools/hmtool/gallery_sheet.h"
#include "ui/bitmap_skin/jaxo_bitmap.h"
#include "ui/bitmap_skin/my_skin_button.h"
#include "ui/bitmap_skin/my_skin_form.h"
#include "ui/bitmap_skin/my_skin_panel.h"
#include "ui/bitmap_skin/my_skin_scroll_bar.h"

using namespace DefaultPalette;

namespace {

// Grabs the widget's current rendering and draws it on the sheet at At, top-left aligned; every
// sheet below places its controls this way.
void Put(Tsheet& S, QWidget& W, QPoint At) {
    S.Painter().drawImage(At, W.grab().toImage());
}

// Sends a left-button press, with no release, synchronously at the widget-local point At, so the
// control is in its pressed state when Put grabs it next.
void Press(QWidget& W, QPoint At) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(At), W.mapToGlobal(QPointF(At)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&W, &e);
}

// The skin colours of the default palette.
void Colour(TmySkinButton& B, TColor Face = SurfaceRaised) {
    // Face becomes the first button skin colour; the second is always Accent, the outer colour
    // Background, and the caption font is bold FontName 12 in Text.
    B.BeginUpdate();
    B.ButtonSkinColors().SetColor1(Face);
    B.ButtonSkinColors().SetColor2(Accent);
    B.OuterSkinColors().SetColor1(Background);
    B.SetFont({FontName, 12, Text, {fsBold}});
    B.SetCheckedFontColor(Background);
    B.SetHighlightFontColor(Accent);
    B.EndUpdate();
}

}  // namespace

// The grey 30 x 30 skin zoomed four times on the left, then one panel per case, then a panel with
// a fitted child and one with an empty skin.
void SkinPanelSheet(Tsheet& S) {
    const QImage skin = MakeGreyPanelSkin(30);
    S.Label(QRect(16, 56, 200, 22), "grey skin 30 x 30, 4 x", TextSmall, TextDim, DT_SINGLELINE);
    S.Zoomed(skin, QPoint(16, 82), 4);
    struct Tcase {
        const char* Name;
        TColor Panel;
        bool Stretch;
        QSize Size;
    };
    const Tcase cases[] = {
        {"tiled, Surface", Surface, false, {240, 120}},
        {"stretched, Surface", Surface, true, {240, 120}},
        {"tiled, Accent", Accent, false, {160, 80}},
        {"stretched, Warning", Warning, true, {160, 80}},
    };
    // Layout trace: x goes 180 to 450 after the first 240-wide case, then to 720, which passes 600
    // and wraps to x 180, y 230; the two 160-wide cases then sit at 180 and 370.
    int x = 180, y = 60;
    for (const Tcase& c : cases) {
        TmySkinPanel panel;
        panel.resize(c.Size);
        panel.SetSkinColors(Accent, c.Panel, Text, Text);
        panel.SetStretchDraw(c.Stretch);
        S.Label(QRect(x, y, 260, 22), c.Name, TextSmall, TextDim, DT_SINGLELINE);
        Put(S, panel, QPoint(x, y + 24));
        x += c.Size.width() + 30;
        if (x > 600) x = 180, y += 170;
    }
    // UseAdjustRect: a child fitted into the middle area.
    TmySkinPanel panel;
    panel.resize(240, 120);
    panel.SetSkinColors(Accent, SurfaceRaised, Text, Text);
    panel.SetUseAdjustRect(true);
    // Parented to the panel, so the panel's destruction at the end of the function also takes the
    // button.
    auto* child = new TmySkinButton(&panel);
    Colour(*child, Accent);
    child->SetShowCaption(true);
    child->SetCaption("fitted");
    child->SetIsStretchButton(true);
    // A small placeholder geometry; FitControl then places the child in the panel's middle area,
    // which UseAdjustRect enables.
    child->setGeometry(0, 0, 10, 10);
    panel.FitControl(child);
    S.Label(QRect(16, 400, 400, 22), "FitControl: a stretch button in the middle area", TextSmall, TextDim,
            DT_SINGLELINE);
    Put(S, panel, QPoint(16, 426));
    // An empty skin paints white.
    TmySkinPanel empty;
    empty.resize(120, 60);
    empty.SetDefaultSkinBitmap(QImage());
    S.Label(QRect(420, 400, 200, 22), "empty skin", TextSmall, TextDim, DT_SINGLELINE);
    Put(S, empty, QPoint(420, 426));
}

// Two 300 x 200 forms side by side, tiled then StretchDraw, each with a panel, a splitter and a
// panel.
void SkinSplitterSheet(Tsheet& S) {
    const QImage skin = MakeGreySplitterSkin(12, 30);
    S.Label(QRect(16, 56, 200, 22), "skin 12 x 30, 4 x", TextSmall, TextDim, DT_SINGLELINE);
    S.Zoomed(skin, QPoint(16, 82), 4);
    int x = 140;
    for (bool stretch : {false, true}) {
        QWidget form;
        form.resize(300, 200);
        form.setAutoFillBackground(true);
        // The form fills its background with the Background colour, so any gap between the
        // children shows in the grab.
        QPalette pal = form.palette();
        pal.setColor(QPalette::Window, ToQColor(Background));
        form.setPalette(pal);
        auto* left = new TmySkinPanel(&form);
        // Left panel 0..120, splitter 120..132 (its 12-pixel width matches the skin's width) and
        // right panel 132..300, so the three cover the form's width exactly.
        left->setGeometry(0, 0, 120, 200);
        left->SetSkinColors(Accent, Surface, Text, Text);
        auto* splitter = new TmySkinSplitter(&form);
        splitter->setGeometry(120, 0, 12, 200);
        splitter->SetDefaultSkinBitmap(skin);
        splitter->SkinColors().SetColor1(SurfaceRaised);
        splitter->SetStretchDraw(stretch);
        // The splitter is given the left panel as the control it resizes.
        splitter->SetResizeControl(left);
        auto* right = new TmySkinPanel(&form);
        right->setGeometry(132, 0, 168, 200);
        right->SetSkinColors(Accent, Surface, Text, Text);
        S.Label(QRect(x, 56, 300, 22), stretch ? "StretchDraw" : "tiled", TextSmall, TextDim, DT_SINGLELINE);
        Put(S, form, QPoint(x, 82));
        x += 320;
    }
}

// Rows of skinned buttons: plain, check, panel-skin, glyph and size variants, each labelled in a
// 120-wide cell.
void SkinButtonSheet(Tsheet& S) {
    const int cell = 120, top = 60;
    int x = 16, y = top;
    // Centres the button in its cell and advances by 132; cells start at 16, 148, 280, 412, 544,
    // 676, and the next (808 + 120 > 900) wraps, so six fit in a row.
    const auto slot = [&](const char* name, TmySkinButton& b) {
        S.Label(QRect(x, y, cell, 22), name);
        Put(S, b, QPoint(x + (cell - b.width()) / 2, y + 24));
        x += cell + 12;
        if (x + cell > 900) x = 16, y += 120;
    };
    {  // plain button: normal, pressed, down, focused
        for (int state = 0; state < 4; ++state) {
            TmySkinButton b;
            b.resize(96, 80);
            Colour(b);
            b.SetIsStretchButton(true);
            b.SetShowCaption(true);
            b.SetCaption("Play");
            // Presses the middle of the 96 x 80 button.
            if (state == 1) Press(b, QPoint(48, 40));
            if (state == 2) b.SetDown(true);
            if (state == 3) {
                b.SetWantFocus(false);  // drawn with the focus colour, not a real focus
                // The highlight colour takes the current font colour (Text, from Colour) before
                // the font itself switches to Accent.
                b.SetHighlightFontColor(b.Font().Color);
                b.SetFont({FontName, 12, Accent, {fsBold}});
            }
            const char* names[] = {"normal", "pressed", "Down", "highlight colour"};
            slot(names[state], b);
        }
    }
    {  // check button: normal, checked, checked and pressed
        const char* names[] = {"check: normal", "check: checked", "checked+pressed"};
        // The seventh button overall, so the first check button lands on the second row by the
        // wrap in slot.
        for (int state = 0; state < 3; ++state) {
            TmySkinButton b;
            b.SetDefaultSkinBitmap(MakeGreyCheckButtonSkin(48));
            b.SetIsCheckButton(true);
            b.resize(96, 80);
            Colour(b);
            b.SetIsStretchButton(true);
            b.SetShowCaption(true);
            b.SetCaption("Shuffle");
            if (state >= 1) b.SetChecked(true);
            if (state == 2) Press(b, QPoint(48, 40));
            slot(names[state], b);
        }
    }
    // Forces a new row for the next group even when the current one is not full.
    x = 16, y += 120;
    {  // panel-skin buttons: normal, pressed, checked, checked and pressed
        const char* names[] = {"panel skin", "panel: pressed", "panel: checked", "panel: checked+pr."};
        for (int state = 0; state < 4; ++state) {
            TmySkinButton b;
            b.SetDefaultSkinBitmap(MakeGreyPanelButtonSkin(5, 32));
            b.SetIsCheckButton(true);
            b.SetPanelButtonSkin(true);
            b.resize(112, 64);
            Colour(b, Accent);
            b.SetFont({FontName, 12, Background, {fsBold}});
            // A two-line caption, the lines split by CR LF.
            b.SetCaption("Queue\r\nnext");
            if (state >= 2) b.SetChecked(true);
            // state % 2 presses states 1 and 3 while state >= 2 checks states 2 and 3, so the four
            // states cover every pairing of checked and pressed.
            if (state % 2) Press(b, QPoint(56, 32));
            slot(names[state], b);
        }
    }
    x = 16, y += 120;
    {  // glyphs: centre, left, right; a check glyph split in halves
        const TglyphLocation places[] = {glCentre, glLeft, glRight};
        const char* names[] = {"glyph centre", "glyph left (panel)", "glyph right (panel)"};
        for (int i = 0; i < 3; ++i) {
            TmySkinButton b;
            // The first glyph button keeps its default skin; the left and right placements use a
            // panel skin.
            if (i > 0) {
                b.SetDefaultSkinBitmap(MakeGreyPanelButtonSkin(3, 32));
                b.SetPanelButtonSkin(true);
            }
            b.resize(112, 64);
            Colour(b);
            b.SetIsStretchButton(true);
            b.SetGlyph(MakeCaptionIcon(i == 0 ? "note" : "queue", 32));
            b.SetGlyphLocation(places[i]);
            slot(names[i], b);
        }
        // Two 24-pixel icons side by side in one 48 x 24 transparent image, given to the check
        // buttons as a single glyph.
        QImage pair(48, 24, QImage::Format_ARGB32);
        pair.fill(Qt::transparent);
        {
            QPainter p(&pair);
            p.drawImage(0, 0, MakeCaptionIcon("lock", 24));
            p.drawImage(24, 0, MakeCaptionIcon("coin", 24));
        }
        for (bool checked : {false, true}) {
            TmySkinButton b;
            b.SetDefaultSkinBitmap(MakeGreyCheckButtonSkin(48));
            b.SetIsCheckButton(true);
            b.resize(64, 64);
            Colour(b);
            b.SetIsStretchButton(true);
            b.SetGlyph(pair);
            b.SetChecked(checked);
            slot(checked ? "checked glyph" : "check glyph", b);
        }
    }
    x = 16, y += 120;
    {  // the skin at its own size, a stretch button, an empty skin
        // own and scaled are never set to stretch, unlike wide, so their skin is drawn without
        // stretching.
        TmySkinButton own;
        own.resize(48, 48);
        Colour(own, Accent);
        slot("own size 48", own);
        TmySkinButton wide;
        wide.resize(112, 48);
        Colour(wide);
        wide.SetIsStretchButton(true);
        wide.SetShowCaption(true);
        wide.SetCaption("Stretch");
        slot("stretch 112 x 48", wide);
        TmySkinButton scaled;
        scaled.resize(112, 48);
        Colour(scaled);
        slot("not stretched", scaled);
        TmySkinButton empty;
        empty.SetDefaultSkinBitmap(QImage());
        empty.resize(64, 48);
        slot("empty skin", empty);
    }
}

// The multi-button skin at its own size, then a 96 x 96 multi-button per case: State is a bit mask
// of mbButton values and Press, when not (-1, -1), is where the press lands.
void SkinMultiButtonSheet(Tsheet& S) {
    const QImage skin = MakeGreyMultiButtonSkin(96);
    S.Label(QRect(16, 56, 600, 22), "skin: normal, pressed, on, mask (fuchsia, blue, lime, red)", TextSmall, TextDim,
            DT_SINGLELINE);
    S.Painter().drawImage(QPoint(16, 82), skin);
    struct Tcase {
        const char* Name;
        unsigned State;
        QPoint Press;
    };
    const Tcase cases[] = {
        {"State []", 0, {-1, -1}},
        {"State [mbButton2]", 1u << mbButton2, {-1, -1}},
        {"[mbButton1, mbButton3]", (1u << mbButton1) | (1u << mbButton3), {-1, -1}},
        {"pressed 4", 0, {14, 48}},
        {"pressed 2, on 2", 1u << mbButton2, {82, 48}},
    };
    int x = 16;
    for (const Tcase& c : cases) {
        TmySkinMultiButton b;
        b.resize(96, 96);
        b.BeginUpdate();
        b.ButtonSkinColors().SetColor1(SurfaceRaised);
        b.ButtonSkinColors().SetColor2(Accent);
        b.OuterSkinColors().SetColor1(Background);
        b.EndUpdate();
        b.SetState(c.State);
        // x of -1 marks a case without a press.
        if (c.Press.x() >= 0) Press(b, c.Press);
        S.Label(QRect(x - 20, 200, 156, 22), c.Name);
        Put(S, b, QPoint(x + 10, 226));
        x += 150;
    }
}

// Eight vertical bars by position, press point, NoButton and StretchDraw, then three horizontal
// bars.
void SkinScrollBarSheet(Tsheet& S) {
    struct Tcase {
        const char* Name;
        int Position;
        QPoint Press;  // (-1, -1) for none
        bool NoButton, Stretch;
    };
    const Tcase vertical[] = {
        {"0", 0, {-1, -1}, false, false},        {"50", 50, {-1, -1}, false, false},
        {"100", 100, {-1, -1}, false, false},    {"up pressed", 50, {24, 20}, false, false},
        {"down pressed", 50, {24, 300}, false, false}, {"thumb pressed", 50, {24, 160}, false, false},
        {"NoButton at 0", 0, {-1, -1}, true, false},   {"StretchDraw", 30, {-1, -1}, false, true},
    };
    // x advances by 96, so the eight bars start at 16 through 688.
    int x = 16;
    for (const Tcase& c : vertical) {
        TmySkinScrollBar bar;
        bar.resize(48, 320);
        bar.SetSkinColors(SurfaceRaised, Background, Text, Text);
        bar.SetNoButton(c.NoButton);
        bar.SetStretchDraw(c.Stretch);
        bar.SetPosition(c.Position);
        if (c.Press.x() >= 0) Press(bar, c.Press);
        S.Label(QRect(x - 20, 56, 88, 22), c.Name, 12);
        Put(S, bar, QPoint(x, 82));
        x += 96;
    }
    const Tcase horizontal[] = {
        {"horizontal 25", 25, {-1, -1}, false, false},
        {"thumb pressed", 60, {250, 24}, false, false},
        {"right pressed", 60, {450, 24}, false, false},
    };
    int y = 430;
    for (const Tcase& c : horizontal) {
        TmySkinScrollBar bar;
        bar.SetKind(msbHorizontal);
        // The horizontal bars are given a horizontal skin of height 48; the vertical bars keep
        // their default skin.
        bar.SetDefaultSkinBitmap(MakeGreyScrollBarSkin(msbHorizontal, 48));
        bar.resize(480, 48);
        bar.SetSkinColors(SurfaceRaised, Background, Text, Text);
        bar.SetPosition(c.Position);
        if (c.Press.x() >= 0) Press(bar, c.Press);
        S.Label(QRect(16, y, 200, 48), c.Name, TextSmall, TextDim, DT_SINGLELINE | DT_VCENTER);
        Put(S, bar, QPoint(200, y));
        // Rows at y 430, 494 and 558, each bar at x 200 beside its label.
        y += 64;
    }
}

// A skinned form drawn over a checkerboard, its bitmap at full size, and a line with the window
// size and the shape's rectangle count.
void SkinFormSheet(Tsheet& S) {
    // A checkerboard under the window shows what the shape leaves out.
    for (int y = 60; y < 300; y += 12)
        for (int x = 16; x < 360; x += 12)
            if (((x - 16) / 12 + (y - 60) / 12) % 2) S.Painter().fillRect(QRect(x, y, 12, 12), ToQColor(Disabled));
    QWidget window;
    auto* form = new TmySkinForm(&window);
    form->SetBitmap(MakeSkinFormBitmap(QSize(300, 175)));
    QImage shown(window.size(), QImage::Format_ARGB32);
    shown.fill(Qt::transparent);
    // Rendered with only DrawChildren, no window background, into a transparent image, so pixels
    // the form does not paint stay transparent over the checkerboard.
    form->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    S.Painter().drawImage(QPoint(38, 90), shown);
    S.Label(QRect(380, 60, 400, 22), "bitmap 300 x 175, TransparentColor clLime", TextSmall, TextDim, DT_SINGLELINE);
    S.Painter().drawImage(QPoint(380, 90), form->Bitmap());
    S.Label(QRect(16, 300, 760, 44),
            QString("window %1 x %2, shape of %3 rectangles; lime pixels are click-through and not drawn")
                .arg(window.width())
                .arg(window.height())
                .arg(form->Shape().rectCount()),
            TextSmall, TextDim, DT_WORDBREAK);
}

// The same form twice with different global panel and key colours, three buttons on its panel, and
// a dashed outline of its sizing edges.
void BaseSkinFormSheet(Tsheet& S) {
    const TColor panels[] = {Surface, SurfaceRaised};
    const TColor buttons[] = {Accent, Warning};
    int x = 16;
    for (int i = 0; i < 2; ++i) {
        // Set before the form is built and applied with ApplyPrefs after the buttons are added.
        GlobalPrefs().SetPanelColor(panels[i]);
        GlobalPrefs().SetKeyColor(buttons[i]);
        TfrmBaseSkinForm form;
        form.resize(360, 220);
        form.SetResizable(true);
        for (int k = 0; k < 3; ++k) {
            auto* b = new TmySkinButton(form.Panel());
            b->SetIsStretchButton(true);
            // Buttons start at x 24, 132 and 240, 96 wide with a 12-pixel gap.
            b->setGeometry(24 + k * 108, 120, 96, 64);
            b->SetShowCaption(true);
            b->SetCaption(QStringList{"OK", "Cancel", "Close"}[k]);
            b->SetFont({FontName, 12, Text, {fsBold}});
        }
        form.ApplyPrefs();
        S.Label(QRect(x, 56, 360, 22),
                i == 0 ? "button Accent, panel Surface" : "button Warning, panel SurfaceRaised", TextSmall, TextDim,
                DT_SINGLELINE);
        Put(S, form, QPoint(x, 82));
        // The sizing edges of a resizable form.
        QPainter& p = S.Painter();
        p.setPen(QPen(ToQColor(Accent), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // The form is grabbed at (x, 82) and is 360 x 220; insetting by 10 on each side gives the
        // rectangle at (x + 10, 92), 340 x 200.
        p.drawRect(QRect(x + 10, 92, 340, 200));
        x += 390;
    }
    // Sets the global colours to Surface and SurfaceRaised after the loop, so anything drawn after
    // this sheet does not see the Warning key colour of the second form.
    GlobalPrefs().SetPanelColor(Surface);
    GlobalPrefs().SetKeyColor(SurfaceRaised);
    S.Label(QRect(16, 310, 760, 22), "dashed: the 10-pixel sizing edges of a Resizable form", TextSmall, TextDim,
            DT_SINGLELINE);
}

// A 120 x 60 gradient picture (and its 60 x 120 rotation) in six 160 x 160 controls by style and
// alignment, then a control with no picture.
void JaxoBitmapSheet(Tsheet& S) {
    QImage picture(120, 60, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        QLinearGradient g(0, 0, 120, 60);
        g.setColorAt(0, ToQColor(Accent));
        g.setColorAt(1, ToQColor(Warning));
        p.fillRect(picture.rect(), g);
        p.setPen(ToQColor(Background));
        p.setFont(MakePixelFont(FontName, TextNormal, {fsBold}));
        p.drawText(picture.rect(), Qt::AlignCenter, "cover");
    }
    struct Tcase {
        const char* Name;
        TjaxoBitmapStyle Style;
        TjaxoBitmapAlignment Align, VAlign;
        bool Tall;
    };
    const Tcase cases[] = {
        {"aspect, centred", jbsMaintainAspect, jbaCenter, jbaCenter, false},
        {"aspect, bottom", jbsMaintainAspect, jbaCenter, jbaRightBottom, false},
        {"aspect, top", jbsMaintainAspect, jbaCenter, jbaLeftTop, false},
        {"tall, right", jbsMaintainAspect, jbaRightBottom, jbaCenter, true},
        {"stretch", jbsStretch, jbaCenter, jbaCenter, false},
        {"tile", jbsTile, jbaCenter, jbaCenter, false},
    };
    // Rotating by 90 degrees swaps the sides, giving the tall 60 x 120 picture for the "tall,
    // right" case.
    const QImage tall = picture.transformed(QTransform().rotate(90));
    int x = 16, y = 60;
    for (const Tcase& c : cases) {
        TjaxoBitmap control;
        control.resize(160, 160);
        control.SetColor(Background);
        control.SetPicture(c.Tall ? tall : picture);
        control.SetStyle(c.Style);
        control.SetAlignment(c.Align);
        control.SetVertAlignment(c.VAlign);
        S.Label(QRect(x, y, 160, 22), c.Name);
        // A one-pixel Border frame around each control's 160 x 160 area.
        S.Painter().fillRect(QRect(x - 1, y + 23, 162, 162), ToQColor(Border));
        Put(S, control, QPoint(x, y + 24));
        x += 184;
        // x goes 16, 200, 384, 568; after the fourth case 752 passes 700 and wraps to y 270, so
        // the last two cases and the empty control sit at x 16, 200 and 384 on the second row.
        if (x > 700) x = 16, y += 210;
    }
    TjaxoBitmap empty;
    empty.resize(160, 160);
    empty.SetColor(SurfaceRaised);
    S.Label(QRect(x, y, 160, 22), "no picture");
    Put(S, empty, QPoint(x, y + 24));
}
