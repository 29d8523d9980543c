/*
 * Implements two skinned buttons on TbitmapSkinControl. TmySkinButton cuts its skin bitmap into
 * state cells and tints or slices them in PrepareSkin. When painting, it picks a cell from the
 * check, pressed and down flags and draws the caption and glyph on top. Mouse presses, the press
 * keys and a repeating trigger all end in Click. TmySkinMultiButton tints a skin holding several
 * buttons and hit-tests points against it. It records the released button in FClickedButton before
 * raising OnClick. Setters that change the work bitmap call UpdateSkin; those that only change
 * state call update.
 */
#include "ui/bitmap_skin/my_skin_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/drawing/canvas.h"
#include "platform/drawing/draw_text.h"
#include "platform/drawing/fonts.h"
#include "platform/drawing/rects.h"
#include "skin/bitmap_skin_artwork.h"
#include "skin/bitmap_skin_models.h"
#include "skin/default_artwork.h"
#include "skin/gfx.h"

namespace {

// The first wait of a held trigger button before it starts repeating.
constexpr int kTriggerFirstWait = 500;

// Return, Enter and Space act as presses for both button kinds; other keys go on to the base
// widget.
bool IsPressKey(int Key) {
    return Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Space;
}

}  // namespace

TmySkinButton::TmySkinButton(QWidget* Parent) : TbitmapSkinControl(Parent), FTrigger([this] { TriggerTick(); }) {
    // The tint is baked into the work bitmap, so a change in either colour set rebuilds it.
    FButtonColors.SetOnChange([this](TObject*) { UpdateSkin(); });
    FOuterColors.SetOnChange([this](TObject*) { UpdateSkin(); });
    setFocusPolicy(Qt::StrongFocus);
    // The bracket defers the default skin's UpdateSkin to one build at EndUpdate, which reaches
    // this class's PrepareSkin because its constructor body is already running.
    BeginUpdate();
    SetDefaultSkinBitmap(MakeGreyPlainButtonSkin(48));
    EndUpdate();
}

QString TmySkinButton::IniCaption() const {
    return CaptionToIni(FCaption);
}

void TmySkinButton::SetIniCaption(const QString& Value) {
    SetCaption(IniToCaption(Value));
}

void TmySkinButton::SetIsCheckButton(bool Value) {
    FIsCheckButton = Value;
    // A plain button never stays checked. The glyph is cut again because only check buttons split
    // it into two halves.
    if (!FIsCheckButton) FChecked = false;
    PrepareGlyph();
    UpdateSkin();
}

void TmySkinButton::SetChecked(bool Value) {
    // Checking a button that is not a check button leaves it unchecked; only a repaint is needed
    // since the cell is chosen at paint time.
    FChecked = Value && FIsCheckButton;
    update();
}

int TmySkinButton::SkinWidth() const {
    const QImage& skin = GetSkinBitmap();
    // The skin holds GetCellCount() cells side by side; for example, a 240-pixel-wide skin with 5
    // cells gives a width of 48.
    return skin.isNull() ? 0 : skin.width() / GetCellCount();
}

int TmySkinButton::SkinHeight() const {
    const QImage& skin = GetSkinBitmap();
    return skin.isNull() ? 0 : skin.height();
}

void TmySkinButton::SetIsStretchButton(bool Value) {
    FIsStretchButton = Value;
    UpdateSkin();
}

void TmySkinButton::SetFont(const TFontData& Value) {
    FFont = Value;
    UpdateSkin();
}

void TmySkinButton::SetCheckedFontColor(TColor Value) {
    FCheckedFontColor = Value;
    UpdateSkin();
}

void TmySkinButton::SetHighlightFontColor(TColor Value) {
    FHighlightFontColor = Value;
    UpdateSkin();
}

void TmySkinButton::SetShowCaption(bool Value) {
    FShowCaption = Value;
    UpdateSkin();
}

void TmySkinButton::SetCaption(const QString& Value) {
    FCaption = Value;
    if (FShowCaption) UpdateSkin();
}

void TmySkinButton::SetWantFocus(bool Value) {
    FWantFocus = Value;
    // The focus policy follows the flag, so a button that does not want focus cannot take it by
    // Tab or by click.
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

void TmySkinButton::SetGlyph(const QImage& Value) {
    FGlyph = Value;
    PrepareGlyph();
    UpdateSkin();
}

void TmySkinButton::SetGlyphTransparentColor(TColor Value) {
    FGlyphTransparentColor = Value;
    PrepareGlyph();
    UpdateSkin();
}

void TmySkinButton::SetGlyphLocation(TglyphLocation Value) {
    FGlyphLocation = Value;
    UpdateSkin();
}

void TmySkinButton::SetGlyphVisible(bool Value) {
    FGlyphVisible = Value;
    UpdateSkin();
}

void TmySkinButton::SetGlyphHasCheckImage(bool Value) {
    FGlyphHasCheckImage = Value;
    PrepareGlyph();
    UpdateSkin();
}

void TmySkinButton::SetDown(bool Value) {
    FDown = Value;
    update();
}

void TmySkinButton::SetPanelButtonSkin(bool Value) {
    FPanelButtonSkin = Value;
    UpdateSkin();
}

bool TmySkinButton::HitTest() const {
    // With no work bitmap, or with a panel skin, the whole widget counts as a hit. Otherwise the
    // skin's mask decides at FMouse, so FMouse must be set before calling.
    if (FWork.isNull() || FPanelButtonSkin) return true;
    return SkinButtonMaskHit(FWork, GetCellCount(), size(), FMouse);
}

void TmySkinButton::AssignSkinFrom(TmySkinButton* Source, bool WholeFont) {
    // A null source or the button itself is ignored. The bracket turns the setters' several
    // UpdateSkin calls into one rebuild.
    if (!Source || Source == this) return;
    BeginUpdate();
    FButtonColors.Assign(&Source->FButtonColors);
    FOuterColors.Assign(&Source->FOuterColors);
    if (WholeFont) SetFont(Source->FFont);
    else {
        // Without WholeFont only the font colour comes from the source; the rest of this button's
        // font stays.
        TFontData font = FFont;
        font.Color = Source->FFont.Color;
        SetFont(font);
    }
    SetCheckedFontColor(Source->FCheckedFontColor);
    EndUpdate();
}

void TmySkinButton::SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor FontColor, TColor CheckedFontColor) {
    // Bracketed so that two colour sets and two font colours cost a single rebuild.
    BeginUpdate();
    FButtonColors.SetColor1(ButtonColor);
    FOuterColors.SetColor1(PanelColor);
    TFontData font = FFont;
    font.Color = FontColor;
    SetFont(font);
    SetCheckedFontColor(CheckedFontColor);
    EndUpdate();
}

void TmySkinButton::PrepareSkin() {
    const QImage& skin = GetSkinBitmap();
    const int cells = GetCellCount();
    // Parts from an earlier build are cleared first, so an empty skin leaves no stale corners for
    // DrawGlyph.
    FParts = TskinParts{};
    if (skin.isNull()) {
        FWork = QImage();
        return;
    }
    if (FPanelButtonSkin) {
        // A panel skin is cut into parts and tinted here; paintEvent draws them with DrawSkinParts
        // around the chosen face cell.
        SliceSkinBitmap(skin, FWork, FParts, FButtonColors, cells, &FOuterColors);
        return;
    }
    // A stretch button builds its cells at the widget size, which is why resizeEvent rebuilds it.
    // For other buttons the work bitmap starts empty here.
    FWork = FIsStretchButton ? StretchSkinCells(skin, cells, size()) : QImage();
    // A skin too small to cut into tiles is drawn as it is.
    if (FWork.isNull()) FWork = skin.convertToFormat(QImage::Format_RGB32);
    TintSkinBitmap(FWork, cells, FButtonColors, &FOuterColors, false, {clWhite});
}

void TmySkinButton::PrepareGlyph() {
    // Both prepared images are cleared first, so removing the glyph or leaving check mode leaves
    // no old image behind.
    FNormalGlyph = QImage();
    FCheckedGlyph = QImage();
    if (FGlyph.isNull()) return;
    // A bitmap is transparent where it shows its transparent colour.
    const QImage glyph =
        FGlyph.hasAlphaChannel() ? FGlyph.convertToFormat(QImage::Format_ARGB32) : SkinFormImage(FGlyph, FGlyphTransparentColor);
    if (FIsCheckButton) {
        // A check button's glyph holds the normal image in its left half and the checked one in
        // its right half. For example, a 65-pixel glyph gives two 32-pixel halves and drops the
        // last column.
        const int half = glyph.width() / 2;
        CopyPNGFromGraphic(FNormalGlyph, glyph, QRect(0, 0, half, glyph.height()));
        CopyPNGFromGraphic(FCheckedGlyph, glyph, QRect(half, 0, half, glyph.height()));
    } else {
        FNormalGlyph = glyph;
    }
}

void TmySkinButton::DrawGlyph(QPainter& P) {
    if (!FGlyphVisible || FGlyph.isNull()) return;
    // Falls back to the unprepared glyph whenever the matching prepared image is empty.
    const QImage* image = &FGlyph;
    if (FIsCheckButton && FChecked) {
        if (!FCheckedGlyph.isNull()) image = &FCheckedGlyph;
    } else if (!FNormalGlyph.isNull()) {
        image = &FNormalGlyph;
    }
    // Centred by default. Left and right placements sit just inside the skin's top corner parts.
    int x = (width() - image->width()) / 2;
    if (FGlyphLocation == glLeft) x = RectRight(FParts.TopLeft);
    else if (FGlyphLocation == glRight) x = width() - RectWidth(FParts.TopRight) - image->width();
    P.drawImage(QPoint(x, (height() - image->height()) / 2), *image);
}

void TmySkinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // With no skin the button paints a plain white face.
    if (FWork.isNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    const int cells = GetCellCount();
    TCanvas canvas(&p);
    if (FPanelButtonSkin) {
        QRect cell;
        // The face cell comes from the checked and pressed flags only; the down flag plays no part
        // for panel skins.
        GetCellRect(SkinPanelButtonCell(FChecked, FPressed), cells, FWork, cell);
        const QImage face = FWork.copy(cell);
        DrawSkinParts(width(), height(), 0, true, FParts, p, face, 0);
        canvas.SetFont(FFont);
        const uint32_t flags = DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_VCENTER;
        QRect r = rect();
        // DT_CALCRECT only measures the wrapped caption into r. For example, a 100×40 button with
        // a 60×16 caption moves r to (20,12) before the real draw.
        canvas.DrawText(FCaption, r, flags | DT_CALCRECT);
        r.moveTo((width() - r.width()) / 2, (height() - r.height()) / 2);
        canvas.DrawText(FCaption, r, flags);
        DrawGlyph(p);
        return;
    }
    QRect cell;
    GetCellRect(SkinButtonCell(FIsCheckButton, FChecked, FPressed, FDown), cells, FWork, cell);
    // The chosen cell is stretched over the whole widget.
    p.drawImage(rect(), FWork, cell);
    if (FShowCaption) {
        TFontData font = FFont;
        // The caption colour depends on the check state and on focus; the helper picks among the
        // three font colours.
        font.Color = SkinButtonCaptionColor(FIsCheckButton, FChecked, hasFocus(), FFont.Color, FCheckedFontColor,
                                            FHighlightFontColor);
        canvas.SetFont(font);
        QRect r = rect();
        canvas.DrawText(FCaption, r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        // Translating here has the same effect as moving, because r still starts at the origin
        // after measuring.
        r.translate((width() - r.width()) / 2, (height() - r.height()) / 2);
        canvas.DrawText(FCaption, r, DT_WORDBREAK | DT_CENTER);
    }
    DrawGlyph(p);
}

void TmySkinButton::resizeEvent(QResizeEvent* Event) {
    TbitmapSkinControl::resizeEvent(Event);
    // Only stretch buttons build cells at the widget size, so only they rebuild on resize.
    if (FIsStretchButton) UpdateSkin();
}

void TmySkinButton::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    FMouse = Event->position().toPoint();
    // A press outside the mask only repaints: it takes no focus, raises no callback and starts no
    // repeat.
    FPressed = HitTest();
    if (FPressed && FWantFocus) setFocus(Qt::MouseFocusReason);
    update();
    if (!FPressed) return;
    if (OnMouseDown) OnMouseDown(Event->button(), FMouse);
    // A held trigger button repeats Click, first after kTriggerFirstWait plus the delay and then
    // at every delay. For example, a 100 ms delay repeats at 600 ms and every 100 ms after that.
    if (FIsTriggerButton) RunTrigger();
}

void TmySkinButton::mouseDoubleClickEvent(QMouseEvent* Event) {
    // A double click is handled as another press, so fast clicking is not lost.
    mousePressEvent(Event);
}

void TmySkinButton::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    FMouse = Event->position().toPoint();
    const bool wasPressed = FPressed;
    FPressed = false;
    // The repeat stops before the release click is handled.
    FTrigger.Stop();
    update();
    if (wasPressed && OnMouseUp) OnMouseUp(Event->button(), FMouse);
    // Any release inside the widget calls Click, even after a press elsewhere. Click's own mask
    // test at the release point then decides.
    if (rect().contains(FMouse)) Click();
}

void TmySkinButton::Click() {
    if (!HitTest()) return;
    // A plain button is forced unchecked. A check button toggles only with AutoCheck; otherwise it
    // keeps its state.
    if (!FIsCheckButton) FChecked = false;
    else if (FAutoCheck) FChecked = !FChecked;
    update();
    if (OnClick) OnClick();
}

void TmySkinButton::RunTrigger() {
    FTrigger.Start(kTriggerFirstWait + FTriggerDelay, FTriggerDelay);
}

void TmySkinButton::TriggerTick() {
    // The repeat stops itself once the button is no longer pressed.
    if (!FPressed) {
        FTrigger.Stop();
        return;
    }
    // The delay is read again on each tick, so a delay changed during a hold takes effect at the
    // next repeat.
    FTrigger.SetDelay(FTriggerDelay);
    Click();
}

void TmySkinButton::keyPressEvent(QKeyEvent* Event) {
    if (!IsPressKey(Event->key())) return TbitmapSkinControl::keyPressEvent(Event);
    // Held keys send auto-repeats; only the first press counts.
    if (Event->isAutoRepeat()) return;
    FPressed = true;
    FKeyPressed = true;
    update();
}

void TmySkinButton::keyReleaseEvent(QKeyEvent* Event) {
    if (!IsPressKey(Event->key())) return TbitmapSkinControl::keyReleaseEvent(Event);
    // A release with no matching press is ignored.
    if (Event->isAutoRepeat() || !FPressed) return;
    FPressed = false;
    FKeyPressed = false;
    // The keyboard clicks whatever the last mouse position was.
    const QPoint mouse = FMouse;
    // Click hit-tests at the widget centre. FMouse is put back afterwards so later mouse hit tests
    // are unaffected.
    FMouse = rect().center();
    Click();
    FMouse = mouse;
    update();
}

void TmySkinButton::focusInEvent(QFocusEvent* Event) {
    TbitmapSkinControl::focusInEvent(Event);
    // Repaints because the caption colour depends on focus.
    update();
}

void TmySkinButton::focusOutEvent(QFocusEvent* Event) {
    TbitmapSkinControl::focusOutEvent(Event);
    update();
}

// ---- TmySkinMultiButton ------------------------------------------------------

TmySkinMultiButton::TmySkinMultiButton(QWidget* Parent) : TbitmapSkinControl(Parent) {
    // Uses the same colour wiring and single-build bracket as TmySkinButton, with the multi-button
    // default skin.
    FButtonColors.SetOnChange([this](TObject*) { UpdateSkin(); });
    FOuterColors.SetOnChange([this](TObject*) { UpdateSkin(); });
    setFocusPolicy(Qt::StrongFocus);
    BeginUpdate();
    SetDefaultSkinBitmap(MakeGreyMultiButtonSkin(96));
    EndUpdate();
}

void TmySkinMultiButton::SetState(unsigned Value) {
    // Only the low four bits are kept, one per button; for example, 0x13 becomes 0x3.
    FState = Value & 0xF;
    update();
}

void TmySkinMultiButton::SetStateIndex(int Index) {
    // Out-of-range indexes are ignored. A valid index sets its own bit and clears the others; for
    // example, 2 gives 0x4.
    if (Index >= 0 && Index < kMultiButtonCount) SetState(1u << Index);
}

int TmySkinMultiButton::SkinWidth() const {
    const QImage& skin = GetSkinBitmap();
    return skin.isNull() ? 0 : skin.width() / kMultiButtonCells;
}

int TmySkinMultiButton::SkinHeight() const {
    const QImage& skin = GetSkinBitmap();
    return skin.isNull() ? 0 : skin.height();
}

void TmySkinMultiButton::SetWantFocus(bool Value) {
    FWantFocus = Value;
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

int TmySkinMultiButton::HitButton(QPoint Point) const {
    return MultiButtonHit(GetSkinBitmap(), Point);
}

void TmySkinMultiButton::PrepareSkin() {
    const QImage& skin = GetSkinBitmap();
    FButtons = {};
    // A skin three pixels wide or less is treated as no skin.
    if (skin.isNull() || skin.width() <= 3) {
        FWork = QImage();
        return;
    }
    FWork = skin.convertToFormat(QImage::Format_RGB32);
    // Unlike TmySkinButton, the tint gets the whole list of multi-button mask colours.
    const std::vector<TColor> masks(kMultiButtonMaskColors.begin(), kMultiButtonMaskColors.end());
    TintSkinBitmap(FWork, kMultiButtonCells, FButtonColors, &FOuterColors, false, masks);
    // The per-button images are cut from the tinted bitmap, with the untinted skin passed as well.
    FButtons = MultiButtonImages(FWork, skin);
}

QImage TmySkinMultiButton::RenderButtons() const {
    // The face is rendered again on each paint from the pressed button and the state bits.
    return RenderMultiButtons(FWork, FButtons, FPressedButton, FState);
}

void TmySkinMultiButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (FWork.isNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    const QImage face = RenderButtons();
    if (face.isNull()) {
        // A placeholder for a skin too narrow to hold its cells.
        p.fillRect(rect(), ToQColor(clBtnFace));
        p.setPen(Qt::black);
        p.drawLine(0, height() / 2, width(), height() / 2);
        p.drawLine(width() / 2, 0, width() / 2, height());
        return;
    }
    p.drawImage(QPoint(0, 0), face);
}

void TmySkinMultiButton::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    // HitButton tests the untinted skin and gives a negative index when no button is hit.
    FPressedButton = HitButton(Event->position().toPoint());
    if (FWantFocus) setFocus(Qt::MouseFocusReason);
    update();
}

void TmySkinMultiButton::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return;
    const int under = HitButton(Event->position().toPoint());
    // A click needs the press and the release on the same button; dragging to another button
    // cancels it.
    const bool click = FPressedButton >= 0 && under == FPressedButton;
    if (click) FClickedButton = under;
    FPressedButton = -1;
    update();
    if (click && OnClick) OnClick();
}

void TmySkinMultiButton::keyPressEvent(QKeyEvent* Event) {
    if (!IsPressKey(Event->key())) return TbitmapSkinControl::keyPressEvent(Event);
    // The keyboard only ever presses button 0.
    FPressedButton = 0;
    update();
}

void TmySkinMultiButton::keyReleaseEvent(QKeyEvent* Event) {
    if (!IsPressKey(Event->key())) return TbitmapSkinControl::keyReleaseEvent(Event);
    // The key release lifts button 0 if it is the pressed one and raises no OnClick.
    if (FPressedButton == 0) {
        FPressedButton = -1;
        update();
    }
}
