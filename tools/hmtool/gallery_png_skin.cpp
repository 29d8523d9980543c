// hmtool gallery: the PNG skin controls in each state, on a skinned panel
// so that their see-through edges show: the button (up, pressed, disabled,
// checked, focused), the panel, and the scroll bar at its minimum, middle,
// maximum and while the thumb is dragged.
#include <QApplication>
#include <QMouseEvent>
#include <memory>

#include "skin/default_artwork.h"
#include "skin/png_skin_artwork.h"
#include "tools/hmtool/gallery_sheet.h"
#include "ui/png_skin/png_button.h"
#include "ui/png_skin/png_panel.h"
#include "ui/png_skin/png_scrollbar.h"

using namespace DefaultPalette;

namespace {

// Builds a left-button mouse event at a point in W's own coordinates and delivers it to W at once
// through QApplication::sendEvent. A release carries no held buttons, while a press or a move
// carries the left button as held, so a move sent after a press reads as a drag.
void SendMouse(QWidget* W, QEvent::Type Type, QPoint At) {
    const Qt::MouseButtons held =
        Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(Type, QPointF(At), W->mapToGlobal(QPointF(At)), Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

// A skinned panel as the background of one sheet's controls.
std::unique_ptr<TnewPNGPanel> Host(QSize Size) {
    // The caller owns the panel through the returned pointer. Every control created with it as
    // parent is a Qt child and is deleted with it when the sheet function returns.
    auto host = std::make_unique<TnewPNGPanel>();
    host->resize(Size);
    return host;
}

// Grabs the host together with all its child controls and draws the picture onto the sheet with
// its top-left corner at At.
void DrawHost(Tsheet& S, QWidget& Host, QPoint At) {
    S.Painter().drawImage(At, Host.grab().toImage());
}

// The order of these values matches the header's numbering (0 up to 4 focused), and ButtonSheet
// indexes its notes array by this value.
enum TbuttonState { bsUp, bsPressed, bsDisabled, bsChecked, bsFocused };

void ButtonSheet(Tsheet& S, TbuttonState State) {
    auto host = Host(QSize(760, 300));
    // The Place size is applied only when Stretch is true. The unstretched glyph cell is only
    // moved, so it keeps the size the button gives itself.
    struct Tcase {
        const char* Note;
        QString Caption;
        bool Stretch, Glyph;
        QRect Place;
        TColor Color;
    } cases[] = {
        {"caption, stretched 200 x 64", "Queue", true, false, QRect(24, 40, 200, 64),
         SurfaceRaised},
        {"cell 64 x 64, glyphs", "", false, true, QRect(264, 40, 64, 64), SurfaceRaised},
        {"glyphs, stretched 120 x 72", "", true, true, QRect(368, 36, 120, 72), SurfaceRaised},
        {"bold, 200 x 72", "<b>Play now</b>", true, false, QRect(528, 36, 200, 72), SurfaceRaised},
        {"skin colour Accent", "Credits", true, false, QRect(24, 170, 200, 64), AccentPressed},
        {"two rows", "Album<br><font size=10 color=#B4BCCC>12 tracks", true, false,
         QRect(264, 160, 200, 84), SurfaceRaised},
        {"small 120 x 48", "Back", true, false, QRect(504, 178, 120, 48), SurfaceRaised},
    };
    // SetStateCount(2) on the glyph buttons matches the two states in this strip. The "checked"
    // note relies on the second state.
    const QImage glyphs = MakeGlyphStrip(28);  // play and pause, three cells each
    std::vector<TnewPNGButton*> buttons;
    for (const Tcase& c : cases) {
        auto* b = new TnewPNGButton(host.get());
        // Every setting, the move and the resize included, is placed between BeginUpdate and
        // EndUpdate on each button.
        b->BeginUpdate();
        b->SetStretchDraw(c.Stretch);
        b->SetColor(c.Color);
        b->SetCaption(c.Caption);
        if (c.Glyph) {
            b->Glyphs().SetDefaultImage(glyphs);
            b->SetStateCount(2);
        }
        b->move(c.Place.topLeft());
        if (c.Stretch) b->resize(c.Place.size());
        b->EndUpdate();
        buttons.push_back(b);
    }
    // The host is shown before any state is applied and before it is grabbed.
    host->show();
    for (TnewPNGButton* b : buttons) {
        switch (State) {
            case bsUp:
                break;
            case bsPressed:
                // Presses at the centre of each button. The matching release is sent only after
                // the grab, so the picture shows the held state.
                SendMouse(b, QEvent::MouseButtonPress, QPoint(b->width() / 2, b->height() / 2));
                break;
            case bsDisabled:
                b->setEnabled(false);
                break;
            case bsChecked:
                b->SetChecked(true);
                break;
            case bsFocused:
                b->setFocus(Qt::TabFocusReason);
                break;
        }
    }
    // The labels below use the same (24, 56) offset. For example, the first button at (24, 40,
    // 200, 64) has bottom 103, so its note goes at x 48, y 56 + 103 + 4 = 163.
    DrawHost(S, *host, QPoint(24, 56));
    // i walks the buttons in the same order as cases, because the buttons were created and pushed
    // in that order.
    int i = 0;
    for (const Tcase& c : cases) {
        const QRect r = buttons[size_t(i++)]->geometry();
        S.Label(QRect(24 + r.x(), 56 + r.bottom() + 4, 260, 18), c.Note, 12, TextDim,
                DT_SINGLELINE | DT_LEFT);
    }
    const char* notes[] = {
        "up: buffer 0",
        "pressed (left button held): buffer 1, glyph pressed cell",
        "disabled: buffer 2, caption in the disabled shade of the button colour",
        "checked: StateIndex 1, the second glyph state (pause)",
        "focused: the skin draws no focus mark; touch screens show none",
    };
    // The order of notes must stay in step with the values of TbuttonState.
    S.Label(QRect(24, 370, 760, 24), notes[State], TextSmall, TextDim, DT_SINGLELINE | DT_LEFT);
    // Each press is ended with a release at (-1, -1), which lies outside every button, before the
    // host and its buttons are destroyed.
    if (State == bsPressed)
        for (TnewPNGButton* b : buttons) SendMouse(b, QEvent::MouseButtonRelease, QPoint(-1, -1));
}

// Five panels sit on a frameless host. The nested one holds its own inner panel and a button,
// which tests see-through edges two levels deep.
void PanelSheet(Tsheet& S) {
    // A buffered background without a frame: the panels see through to it.
    auto host = std::make_unique<TnewPNGPanel>();
    host->resize(820, 330);
    host->SkinImage().SetImageID("[none]");
    host->SetColor(Background);
    auto* plain = new TnewPNGPanel(host.get());
    plain->setGeometry(16, 16, 240, 140);
    auto* tinted = new TnewPNGPanel(host.get());
    tinted->setGeometry(288, 16, 240, 140);
    tinted->SetColor(RGB(0x3A, 0x2A, 0x55));
    auto* noMiddle = new TnewPNGPanel(host.get());
    noMiddle->setGeometry(560, 16, 240, 140);
    // The gradient is turned off single colour and has no corners or outline. With NoMiddle set,
    // the gradient fills the area inside the frame.
    noMiddle->GradientParams().SetSingleColor(false);
    noMiddle->GradientParams().SetFromColor(ColorToARGB(SurfaceRaised));
    noMiddle->GradientParams().SetToColor(ColorToARGB(Accent));
    noMiddle->GradientParams().SetCornerRadius(0);
    noMiddle->GradientParams().SetOutlineWidth(0);
    noMiddle->SetNoMiddle(true);
    auto* tiled = new TnewPNGPanel(host.get());
    tiled->setGeometry(16, 176, 240, 140);
    tiled->TileImage().SetDefaultImage(MakeCaptionIcon("note", 24));
    tiled->GradientParams().SetAlpha(0);  // the tiles show inside the frame
    tiled->SetNoMiddle(true);
    auto* nested = new TnewPNGPanel(host.get());
    nested->setGeometry(288, 176, 512, 140);
    auto* inner = new TnewPNGPanel(nested);
    inner->setGeometry(24, 24, 200, 92);
    inner->SetColor(SurfaceRaised);
    auto* button = new TnewPNGButton(nested);
    button->SetStretchDraw(true);
    button->setGeometry(260, 38, 220, 64);
    button->SetCaption("On a panel");
    host->show();
    // Each note position equals the (16, 56) offset plus the panel's bottom-left corner plus 4.
    // For example, the tiled panel at y 176 with height 140 gives 56 + 176 + 140 + 4 = 376.
    S.Painter().drawImage(QPoint(16, 56), host->grab().toImage());
    const char* notes[] = {"built-in frame (Color Surface)", "Color tints the grey frame",
                           "NoMiddle: gradient inside", "TileDraw with NoMiddle: tiles inside",
                           "panels and a button see through to the panel under them"};
    const QPoint at[] = {{32, 216}, {304, 216}, {576, 216}, {32, 376}, {304, 376}};
    // The count of 5 matches both notes and at.
    for (int i = 0; i < 5; ++i)
        S.Label(QRect(at[i], QSize(500, 18)), notes[i], 12, TextDim, DT_SINGLELINE | DT_LEFT);
}

// The order matches the header's scroll-bar numbering, 0 minimum up to 3 dragging.
enum TbarState { bsMin, bsMid, bsMax, bsDragging };

void ScrollbarSheet(Tsheet& S, TbarState State) {
    auto host = Host(QSize(560, 340));
    auto* vertical = new TnewPNGScrollbar(host.get());
    vertical->setGeometry(24, 24, 48, 292);
    auto* reversed = new TnewPNGScrollbar(host.get());
    reversed->setGeometry(96, 24, 48, 292);
    reversed->Model().SetReverseCount(true);
    auto* horizontal = new TnewPNGScrollbar(host.get());
    horizontal->SetLayout(psbHorizontal);
    horizontal->setGeometry(176, 24, 360, 48);
    auto* noButtons = new TnewPNGScrollbar(host.get());
    noButtons->SetLayout(psbHorizontal);
    noButtons->SetShowButtons(false);
    noButtons->setGeometry(176, 104, 360, 48);
    auto* disabled = new TnewPNGScrollbar(host.get());
    disabled->SetLayout(psbHorizontal);
    disabled->setGeometry(176, 184, 360, 48);
    disabled->setEnabled(false);
    auto* empty = new TnewPNGScrollbar(host.get());
    empty->SetLayout(psbHorizontal);
    empty->setGeometry(176, 264, 360, 48);
    // The empty bar is kept out of the position loop and the drag loop, so it stays as created.
    empty->SetMaxValue(0);
    host->show();
    // The minimum state gives 0, the maximum gives 100, and both middle and dragging give 50, so a
    // drag starts from the middle.
    const int position = State == bsMin ? 0 : State == bsMax ? 100 : 50;
    // The disabled bar takes the position too, but it is not dragged below.
    for (TnewPNGScrollbar* b : {vertical, reversed, horizontal, noButtons, disabled}) {
        b->EnsureSkin();
        b->SetPosition(position);
    }
    if (State == bsDragging) {
        for (TnewPNGScrollbar* b : {vertical, reversed, horizontal, noButtons}) {
            // Presses at the centre of the thumb and moves 40 px, upward on a vertical bar and
            // rightward on a horizontal one. No release is sent until after the grab, so the thumb
            // is captured mid-drag.
            const QPoint grip = b->Model().ThumbRect().center();
            SendMouse(b, QEvent::MouseButtonPress, grip);
            SendMouse(b, QEvent::MouseMove,
                      grip + (b->Layout() == psbVertical ? QPoint(0, -40) : QPoint(40, 0)));
        }
    }
    DrawHost(S, *host, QPoint(24, 56));
    struct Tnote {
        QPoint At;
        QString Text;
    } notes[] = {
        {{40, 400},
         QString("vertical (minimum at the bottom), reversed; Position %1")
             .arg(vertical->Position())},
        {{200, 134}, "horizontal"},
        {{200, 214}, "ShowButtons off"},
        {{200, 294}, "disabled"},
        {{200, 374}, "MinValue = MaxValue: no thumb"},
    };
    for (const Tnote& n : notes)
        S.Label(QRect(n.At, QSize(560, 18)), n.Text, 12, TextDim, DT_SINGLELINE | DT_LEFT);
    // Ends each drag outside the bar, at (-1, -1), after the grab.
    if (State == bsDragging)
        for (TnewPNGScrollbar* b : {vertical, reversed, horizontal, noButtons})
            SendMouse(b, QEvent::MouseButtonRelease, QPoint(-1, -1));
}

}  // namespace

// Converts the header's integer numbering straight to TbuttonState, which relies on the two orders
// matching.
void PngButtonSheet(Tsheet& S, int State) {
    ButtonSheet(S, TbuttonState(State));
}

void PngPanelSheet(Tsheet& S) {
    PanelSheet(S);
}

// Converts the header's integer numbering straight to TbarState.
void PngScrollbarSheet(Tsheet& S, int State) {
    ScrollbarSheet(S, TbarState(State));
}
