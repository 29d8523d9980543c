/*
 * Implements the PNG skin button: the skin strip is cut into one matrix per cell in BuildSkin,
 * which runs lazily at the next paint after MarkSkinDirty raises FSkinDirty. Each state buffer
 * draws the border cell, then its own cell, then the caption; the overlay paints the glyph strip,
 * or hands the canvas to the face handler. Mouse presses and releases set FDown, and UpdateState
 * turns FDown and the enabled state into buffer 0, 1 or 2. A trigger button starts a tick timer on
 * press, and each tick asks FHold whether to click while the button is still held.
 */
#include "ui/png_skin/png_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "skin/default_palette.h"
#include "skin/png_control_rules.h"
#include "skin/png_skin_artwork.h"

namespace {
// Made once, on first use, and shared by every button as its default skin.
const QImage& BuiltInButtonSkin() {
    static const QImage image = MakePngButtonSkin();
    return image;
}
}  // namespace

// Construction: BeginUpdate and EndUpdate wrap the colour and default image, so their re-renders
// collapse into one. The flag is set directly rather than through its setter, so the single
// MarkSkinDirty that SetColor causes already counts the border cell.
TnewPNGButton::TnewPNGButton(QWidget* Parent) : TcustomSeeThroughImageControl(Parent) {
    setFocusPolicy(Qt::StrongFocus);
    FGlyphPainter.SetHasDownImages(true);
    FGlyphPainter.SetHasDisabledImages(true);
    // Any glyph change recuts the skin; the destructor clears this hook, because the lambda
    // captures this.
    FGlyphs.SetOnChange([this](TObject*) { MarkSkinDirty(); });
    BeginUpdate();
    // The built-in strip has all four cells.
    FSkinHasBorderImage = true;
    SetColor(DefaultPalette::SurfaceRaised);
    SkinImage().SetDefaultImage(BuiltInButtonSkin());
    EndUpdate();
    // Runs after EndUpdate so the first buffer index matches the enabled state at construction.
    UpdateState();
}

TnewPNGButton::~TnewPNGButton() {
    FGlyphs.SetOnChange(nullptr);
}

// With both flags set there are four cells, so a 400 pixel wide strip gives 100 pixel cells in
// GetSkinWidth.
int TnewPNGButton::SkinCellCount() const {
    return ::SkinCellCount(FSkinHasDisabledImage, FSkinHasBorderImage);
}

void TnewPNGButton::SetSkinHasDisabledImage(bool Value) {
    FSkinHasDisabledImage = Value;
    MarkSkinDirty();
}

void TnewPNGButton::SetSkinHasBorderImage(bool Value) {
    FSkinHasBorderImage = Value;
    MarkSkinDirty();
}

void TnewPNGButton::SetStretchDraw(bool Value) {
    FStretchDraw = Value;
    AdjustSize();
}

void TnewPNGButton::SetGlyphHasDownImages(bool Value) {
    FGlyphHasDownImages = Value;
    MarkSkinDirty();
}

void TnewPNGButton::SetGlyphHasDisabledImages(bool Value) {
    FGlyphHasDisabledImages = Value;
    MarkSkinDirty();
}

// The state count is kept in 1..1000, and an index that would fall outside it returns to 0. It
// goes through MarkSkinDirty because the glyph painter only learns the count in BuildSkin.
void TnewPNGButton::SetStateCount(int Value) {
    FStateCount = std::clamp(Value, 1, 1000);
    if (FStateIndex >= FStateCount) FStateIndex = 0;
    MarkSkinDirty();
}

// The state index only selects the glyph drawn in PaintOverlay, so a repaint is enough and no
// buffer is rendered again.
void TnewPNGButton::SetStateIndex(int Value) {
    FStateIndex = Value < 0 || Value >= FStateCount ? 0 : Value;
    update();
}

// The caption lives in the state buffers, so they must be rendered again.
void TnewPNGButton::SetShowCaption(bool Value) {
    FShowCaption = Value;
    InvalidateBuffers();
}

void TnewPNGButton::SetAlign(TAlign Value) {
    FAlign = Value;
    AdjustSize();
}

void TnewPNGButton::Click() {
    if (FOnClick) FOnClick(this);
}

// The buffer list is resized first, so the coming render has exactly one buffer per skin cell.
void TnewPNGButton::MarkSkinDirty() {
    Buffers().SetBufferCount(SkinCellCount());
    FSkinDirty = true;
    InvalidateBuffers();
    // The cell size follows the number of cells.
    AdjustSize();
}

void TnewPNGButton::ColorChanged() {
    TcustomSeeThroughImageControl::ColorChanged();
    MarkSkinDirty();
}

void TnewPNGButton::SkinImageChanged() {
    TcustomSeeThroughImageControl::SkinImageChanged();
    MarkSkinDirty();
}

// For example, a 400×40 strip with 4 cells gives 100 wide and 40 high. With StretchDraw or no
// image, the current size is returned, so AdjustSize leaves it alone.
int TnewPNGButton::GetSkinWidth() const {
    const QImage& skin = SkinImage().GetGraphic();
    return !FStretchDraw && !skin.isNull() ? skin.width() / SkinCellCount() : width();
}

int TnewPNGButton::GetSkinHeight() const {
    const QImage& skin = SkinImage().GetGraphic();
    return !FStretchDraw && !skin.isNull() ? skin.height() : height();
}

// FAdjusting stops the recursion: resize raises resizeEvent, which calls back in here. An align
// that stretches a side keeps that side. For example, alTop keeps the width and takes the cell
// height, and alClient keeps both.
void TnewPNGButton::AdjustSize() {
    if (FStretchDraw || FAdjusting) return;
    FAdjusting = true;
    int w = width(), h = height();
    if (FAlign != alTop && FAlign != alBottom && FAlign != alClient) w = GetSkinWidth();
    if (FAlign != alLeft && FAlign != alRight && FAlign != alClient) h = GetSkinHeight();
    // The clamp covers a strip narrower than its cell count, where the integer division gives 0.
    if (w != width() || h != height()) resize(std::max(0, w), std::max(0, h));
    FAdjusting = false;
}

void TnewPNGButton::resizeEvent(QResizeEvent* Event) {
    TcustomSeeThroughImageControl::resizeEvent(Event);
    AdjustSize();
}

// The flag is cleared first, so a paint that calls in here again does nothing more. A temporary
// painter cuts the strip into cells, one matrix per cell.
void TnewPNGButton::BuildSkin() {
    FSkinDirty = false;
    const int cells = SkinCellCount();
    const QImage& skin = SkinImage().GetGraphic();
    FMatrices.SetMatrixCount(cells);
    if (!skin.isNull()) {
        TnewPngButtonPainter cutter;
        // Up and pressed cells are always in the strip; only the disabled and border cells depend
        // on flags.
        cutter.SetHasDownImages(true);
        cutter.SetHasDisabledImages(FSkinHasDisabledImage);
        cutter.SetHasBorderImage(FSkinHasBorderImage);
        cutter.SetGraphic(skin, false);
        for (int i = 0; i < cells; ++i) {
            TnewPngMatrix* m = FMatrices.Items(i);
            LoadMatrixFromCell(*m, cutter, i);
            // The border is the last cell and keeps its own colours; every face cell takes the
            // control's Color when the image allows it.
            const bool border = FSkinHasBorderImage && i == cells - 1;
            if (SkinImage().AllowColorChange() && !border) m->Tint(Color());
        }
    }
    FGlyphPainter.SetHasDownImages(FGlyphHasDownImages);
    FGlyphPainter.SetHasDisabledImages(FGlyphHasDisabledImages);
    FGlyphPainter.SetStateCount(FStateCount);
    TmemoryBitmap glyphs;
    // The glyphs are tinted in a copy, so the selector's image stays untinted for the next build.
    glyphs.Assign(FGlyphs.GetGraphic());
    if (FGlyphs.AllowColorChange()) TintBitmap(glyphs, FGlyphs.Color());
    FGlyphPainter.SetGraphic(glyphs.Image(), false);
}

// Draws one state buffer: the border cell under every face, then the cell of this buffer. Items
// may return null for an index with no cell, hence the check.
void TnewPNGButton::PaintBuffer(QPainter& Canvas, int Index) {
    if (FSkinDirty) BuildSkin();
    const QRect client(0, 0, width(), height());
    const int cells = FMatrices.Count();
    if (FSkinHasBorderImage && cells > 0) FMatrices.Items(cells - 1)->Draw(Canvas, client);
    if (TnewPngMatrix* m = FMatrices.Items(Index)) m->Draw(Canvas, client);
    if (!FShowCaption || Caption().isEmpty()) return;
    // ForceColor is only true on the disabled cell, so the colour passed only takes effect there;
    // the other faces keep the skin fonts' own colours.
    const bool disabled = Index == 2 && FSkinHasDisabledImage;
    DrawSkinCaption(Canvas, true, DisabledCaptionColor(Color()), disabled, client);
}

void TnewPNGButton::PaintOverlay(QPainter& Canvas) {
    // A face handler replaces the glyphs entirely; it runs on every paint, after the state buffer.
    if (FOnPaintButtonFace) {
        FOnPaintButtonFace(this, Canvas);
        return;
    }
    if (FSkinDirty) BuildSkin();
    FGlyphPainter.Paint(Canvas, FDown, !isEnabled(), FStateIndex, QRect(0, 0, width(), height()));
}

// Skin settings always turn on the disabled and border cells and the disabled glyphs, whatever was
// set before.
void TnewPNGButton::DoApplySkin(TskinSettings& Settings) {
    TcustomSeeThroughImageControl::DoApplySkin(Settings);
    Settings.ApplyImageSlot(FGlyphs);
    SetSkinHasDisabledImage(true);
    SetSkinHasBorderImage(true);
    SetGlyphHasDisabledImages(true);
}

void TnewPNGButton::UpdateState() {
    // Disabled wins over pressed: a disabled button shows buffer 2 even while FDown is set.
    SetBufferIndex(!isEnabled() ? 2 : FDown ? 1 : 0);
}

// Only the left button presses. FHold is reset after the trigger starts, so the repeat delay
// counts from this press.
void TnewPNGButton::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(Event);
        return;
    }
    FDown = true;
    UpdateState();
    if (FIsTriggerButton) StartTrigger();
    FHold.Reset();
    Event->accept();
}

void TnewPNGButton::mouseDoubleClickEvent(QMouseEvent* Event) {
    // No double clicks: the second press is a press like the first.
    mousePressEvent(Event);
}

void TnewPNGButton::mouseReleaseEvent(QMouseEvent* Event) {
    // A release with no matching press, such as one that began outside the button, is passed on.
    if (Event->button() != Qt::LeftButton || !FDown) {
        QWidget::mouseReleaseEvent(Event);
        return;
    }
    // The repeat stops before the final click. AutoStateChange then steps the state, and
    // SetStateIndex wraps it: with StateCount 2, index 1 becomes 2 and then 0.
    StopTrigger();
    if (FAutoStateChange) SetStateIndex(FStateIndex + 1);
    FDown = false;
    UpdateState();
    Event->accept();
    // A release outside the button gives no click, although the press showed.
    if (rect().contains(Event->position().toPoint())) Click();
}

void TnewPNGButton::changeEvent(QEvent* Event) {
    TcustomSeeThroughImageControl::changeEvent(Event);
    if (Event->type() != QEvent::EnabledChange) return;
    // A disabled button receives no release, so the repeat and the pressed look are dropped here.
    if (!isEnabled()) {
        StopTrigger();
        FDown = false;
    }
    UpdateState();
}

void TnewPNGButton::StartTrigger() {
    // TriggerTimer only returns an active timer, so an existing timer that has stopped is
    // restarted rather than replaced.
    if (TriggerTimer() || !isEnabled()) return;
    // Kept once made: a click handler may stop the repeat from inside a tick.
    if (!FTriggerTimer) {
        FTriggerTimer = NewTickTimer();
        FTriggerTimer->SetOnTick([this] { TriggerTick(); });
    }
    FTriggerTimer->Start(kTriggerInterval);
}

void TnewPNGButton::StopTrigger() {
    if (FTriggerTimer) FTriggerTimer->Stop();
}

void TnewPNGButton::TriggerTick() {
    // A TriggerDelay of 0 or less falls back to kDefaultTriggerDelay; the click also needs the
    // button still held.
    const int delay = FTriggerDelay > 0 ? FTriggerDelay : kDefaultTriggerDelay;
    if (FHold.Tick(kTriggerInterval, delay) && FDown) Click();
}
