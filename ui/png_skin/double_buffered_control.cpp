/*
 * Renders a widget's look into one or more same-size pixmaps and shows the one picked by the
 * buffer index. Setters and change callbacks only mark the buffers dirty. The next paintEvent
 * re-renders every buffer in a fixed order: fill, background hook, gradient, background image,
 * draw callback, PaintBuffer. It then draws the current buffer and the overlay. BeginUpdate and
 * EndUpdate hold rendering back while a skin is applied. A transparent control with a buffered
 * ancestor is filled transparent so the ancestor shows through. The image variant keeps its colour
 * and transparency in step with its skin image both ways. The child variant paints nothing when it
 * has a buffered ancestor.
 */
#include "ui/png_skin/double_buffered_control.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "platform/drawing/canvas.h"
#include "skin/default_palette.h"
#include "skin/html_layout.h"
#include "skin/png_control_rules.h"
#include "ui/new_html_label.h"

// ---- TcontrolBuffers -------------------------------------------------------

QPixmap TcontrolBuffers::Blank(int Width, int Height) {
    // Pixmaps are at least 1x1 and start fully transparent.
    QPixmap pixmap(std::max(1, Width), std::max(1, Height));
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void TcontrolBuffers::SetBufferCount(int Value) {
    // Counts of zero or less are ignored. Growing appends blank pixmaps at the current size, and
    // shrinking drops the last ones.
    if (Value <= 0 || Value == BufferCount()) return;
    FBuffers.resize(size_t(Value), Blank(FWidth, FHeight));
}

void TcontrolBuffers::SetSize(int Width, int Height) {
    Width = std::max(1, Width);
    Height = std::max(1, Height);
    // Sizes are clamped to 1 before the comparison, so 0 and 1 count as the same size.
    if (Width == FWidth && Height == FHeight) return;
    FWidth = Width;
    FHeight = Height;
    // Any size change blanks every buffer, and their content is gone until the next render.
    for (QPixmap& p : FBuffers) p = Blank(FWidth, FHeight);
}

QPixmap& TcontrolBuffers::Buffers(int Index) {
    // Any index out of range falls back to the first buffer.
    return Index < 0 || Index >= BufferCount() ? FBuffers[0] : FBuffers[size_t(Index)];
}

const QPixmap& TcontrolBuffers::Buffers(int Index) const {
    return Index < 0 || Index >= BufferCount() ? FBuffers[0] : FBuffers[size_t(Index)];
}

// ---- TcustomDoubleBufferedControl ------------------------------------------

TcustomDoubleBufferedControl::TcustomDoubleBufferedControl(QWidget* Parent)
    : QWidget(Parent), FFont{DefaultPalette::FontName, 14, DefaultPalette::Text, {}} {
    // Changes to the background image slot or to the gradient only mark the buffers dirty.
    FBackgroundImage.SetOnChange([this](TObject*) { InvalidateBuffers(); });
    FGradientParams.SetOnChange([this](TObject*) { InvalidateBuffers(); });
    // The gradient starts from the control colour, and SetColor keeps the two in step.
    FGradientParams.SetSimpleColor(FColor);
    FBuffers.SetSize(width(), height());
}

TcustomDoubleBufferedControl::~TcustomDoubleBufferedControl() {
    // Detaches the callbacks that capture this before the members go away.
    FBackgroundImage.SetOnChange(nullptr);
    FGradientParams.SetOnChange(nullptr);
}

void TcustomDoubleBufferedControl::ApplySkin(TskinSettings& Settings) {
    BeginUpdate();
    // EndUpdate also runs when DoApplySkin throws, so the count stays balanced and the buffers
    // still get invalidated.
    try {
        DoApplySkin(Settings);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TcustomDoubleBufferedControl::DoApplySkin(TskinSettings& Settings) {
    Settings.ApplyImageSlot(FBackgroundImage);
    // The background image is shown only when the skin gives it an image ID.
    SetShowBackgroundImage(!FBackgroundImage.ImageID().isEmpty());
}

void TcustomDoubleBufferedControl::EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
    // Invalidates whenever the count ends at zero, including after a call with no matching
    // BeginUpdate.
    if (FUpdateCount == 0) InvalidateBuffers();
}

void TcustomDoubleBufferedControl::InvalidateBuffers() {
    FBuffersDirty = true;
    // Rendering waits for the next paintEvent, so several changes in a row render once.
    update();
}

void TcustomDoubleBufferedControl::RefreshBuffers() {
    // Renders immediately instead of waiting for a paint.
    RenderBuffers();
    update();
}

void TcustomDoubleBufferedControl::SetBufferIndex(int Index) {
    const int count = FBuffers.BufferCount();
    // Wraps by one step: with 3 buffers, 3 becomes 0 and -1 becomes 2.
    if (Index >= count)
        Index = 0;
    else if (Index < 0)
        Index = count - 1;
    FBufferIndex = Index;
    update();
}

void TcustomDoubleBufferedControl::SetTransparent(bool Value) {
    if (FTransparent == Value) return;
    FTransparent = Value;
    TransparentChanged();
    InvalidateBuffers();
}

void TcustomDoubleBufferedControl::SetBorderWidth(int Value) {
    // Values of zero or less are ignored, and larger ones are capped at 10000.
    if (Value <= 0 || Value == FBorderWidth) return;
    FBorderWidth = std::min(Value, 10000);
    InvalidateBuffers();
}

void TcustomDoubleBufferedControl::SetColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    FGradientParams.SetSimpleColor(Value);
    ColorChanged();
    InvalidateBuffers();
}

void TcustomDoubleBufferedControl::SetFont(const TFontData& Value) {
    FFont = Value;
    InvalidateBuffers();
    FontChanged();
}

void TcustomDoubleBufferedControl::SetCaption(const QString& Value) {
    if (FCaption == Value) return;
    FCaption = Value;
    InvalidateBuffers();
}

void TcustomDoubleBufferedControl::SetFontID(const QString& Value) {
    FFontID = Value;
    InvalidateBuffers();
}

void TcustomDoubleBufferedControl::SetShowBackgroundImage(bool Value) {
    FShowBackgroundImage = Value;
    InvalidateBuffers();
}

void TcustomDoubleBufferedControl::SetBackgroundAlignH(int Value) {
    // Only 0..2 is kept, so 5 becomes 2 and -1 becomes 0.
    FBackgroundAlignH = std::clamp(Value, 0, 2);
    InvalidateBuffers();
}

void TcustomDoubleBufferedControl::SetBackgroundAlignV(int Value) {
    FBackgroundAlignV = std::clamp(Value, 0, 2);
    InvalidateBuffers();
}

void TcustomDoubleBufferedControl::SetGradientPaint(bool Value) {
    FGradientPaint = Value;
    InvalidateBuffers();
}

QRect TcustomDoubleBufferedControl::AdjustClientRect(QRect Rect) const {
    // Insets by the border on every side: a 100x50 rectangle with border 2 becomes (2,2) 96x46.
    return Rect.adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
}

TcustomDoubleBufferedControl* TcustomDoubleBufferedControl::BufferedAncestor() const {
    // Finds the nearest buffered ancestor, skipping any other widgets between.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* b = dynamic_cast<TcustomDoubleBufferedControl*>(w)) return b;
    return nullptr;
}

// Empty hooks; subclasses draw into each buffer, or on top of it, by overriding them.
void TcustomDoubleBufferedControl::PaintBufferBackground(QPainter&, int) {}

void TcustomDoubleBufferedControl::PaintBuffer(QPainter&, int) {}

void TcustomDoubleBufferedControl::PaintOverlay(QPainter&) {}

void TcustomDoubleBufferedControl::RenderBuffers() {
    // The size is synced even during an update, but drawing is skipped. FBuffersDirty stays set,
    // so the next paint renders again.
    if (FUpdateCount == 0) PrepareRender();
    FBuffers.SetSize(width(), height());
    if (FUpdateCount > 0) return;
    // Transparency takes effect only under a buffered ancestor; otherwise the buffers are filled
    // with the control colour.
    const bool seeThrough = FTransparent && BufferedAncestor();
    const QRect client(0, 0, FBuffers.Width(), FBuffers.Height());
    const QRect adjusted = AdjustClientRect(client);
    const QImage& background = FBackgroundImage.GetGraphic();
    for (int i = 0; i < FBuffers.BufferCount(); ++i) {
        QPixmap& buffer = FBuffers.Buffers(i);
        buffer.fill(seeThrough ? QColor(Qt::transparent) : ToQColor(FColor));
        QPainter p(&buffer);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        PaintBufferBackground(p, i);
        // The gradient covers the whole buffer, while the background image stays inside the
        // border.
        if (FGradientPaint)
            TjaxoGDI(p).DrawGradientRect(client.x(), client.y(), client.width(), client.height(),
                                         FGradientParams);
        if (FShowBackgroundImage && !background.isNull()) {
            // A stretched image fills the inner rectangle. Otherwise FitPictureRect places it by
            // the horizontal and vertical alignments.
            const QRect target = FBackgroundImage.Stretch()
                                     ? adjusted
                                     : FitPictureRect(background.size(), adjusted,
                                                      FBackgroundAlignH, FBackgroundAlignV);
            p.drawImage(target, background);
        }
        if (FOnDrawBackground) FOnDrawBackground(this, p);
        PaintBuffer(p, i);
    }
    FBuffersDirty = false;
    // Counts completed renders; an early return during an update does not count.
    ++FRenderCount;
}

void TcustomDoubleBufferedControl::paintEvent(QPaintEvent*) {
    // Sizes are compared after clamping to 1, since the buffers never go below 1x1.
    if (FBuffersDirty || FBuffers.Width() != std::max(1, width()) ||
        FBuffers.Height() != std::max(1, height()))
        RenderBuffers();
    QPainter p(this);
    p.drawPixmap(0, 0, CurrentBuffer());
    // The overlay is drawn on the widget after the buffer and is never stored in the buffers.
    PaintOverlay(p);
    p.end();
    if (FOnAfterPaint) FOnAfterPaint(this);
}

void TcustomDoubleBufferedControl::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // A late event for the size already rendered changes nothing.
    if (FBuffers.Width() != std::max(1, width()) || FBuffers.Height() != std::max(1, height()))
        InvalidateBuffers();
}

void TcustomDoubleBufferedControl::DrawSkinCaption(QPainter& Canvas, bool UseClientRect,
                                                   TColor Color, bool ForceColor,
                                                   const QRect& Rect) {
    TCanvas canvas(&Canvas);
    canvas.SetFont(FFont);
    // Text before any font tag is drawn in the forced colour too.
    if (ForceColor) canvas.Font().Color = Color;
    const QString text =
        FFontID.isEmpty() ? FCaption : QLatin1Char('<') + FFontID + QLatin1Char('>') + FCaption;
    const QRect rect =
        UseClientRect ? AdjustClientRect(QRect(0, 0, FBuffers.Width(), FBuffers.Height())) : Rect;
    // Within the client rectangle the caption is centred. With a given Rect it is left-aligned;
    // both cases are vertically centred.
    DrawHTML(text, canvas, rect, UseClientRect ? dahCenter : dahLeft, davMiddle, Color, ForceColor,
             GetSkinSettings().FontList(), TnewHTMLLabel::GlobalPictures(), nullptr);
}

// ---- TcustomSeeThroughImageControl -----------------------------------------

TcustomSeeThroughImageControl::TcustomSeeThroughImageControl(QWidget* Parent)
    : TcustomSeeThroughControl(Parent) {
    // The skin image starts transparent, allowed to change colour, and in the control's colour.
    FSkinImage.SetUseTransparency(true);
    FSkinImage.SetAllowColorChange(true);
    FSkinImage.SetColor(Color());
    // A change to the skin image first copies its colour and transparency into the control, then
    // invalidates.
    FSkinImage.SetOnChange([this](TObject*) {
        SkinImageChanged();
        InvalidateBuffers();
    });
}

void TcustomSeeThroughImageControl::SkinImageChanged() {
    // SetColor and SetTransparent return early on unchanged values, so values that already match
    // end the exchange through ColorChanged and TransparentChanged.
    SetColor(FSkinImage.Color());
    SetTransparent(FSkinImage.UseTransparency());
}

void TcustomSeeThroughImageControl::ColorChanged() {
    FSkinImage.SetColor(Color());
}

void TcustomSeeThroughImageControl::TransparentChanged() {
    FSkinImage.SetUseTransparency(Transparent());
}

void TcustomSeeThroughImageControl::DoApplySkin(TskinSettings& Settings) {
    // The base slot is applied first, then the skin image slot.
    TcustomSeeThroughControl::DoApplySkin(Settings);
    Settings.ApplyImageSlot(FSkinImage);
}

// ---- TcustomSeeThroughChildControl -----------------------------------------

void TcustomSeeThroughChildControl::SetColor(TColor Value) {
    FColor = Value;
    // Only a repaint; this control has no buffers to invalidate.
    update();
}

void TcustomSeeThroughChildControl::paintEvent(QPaintEvent*) {
    // Under any buffered ancestor nothing is painted, so the ancestor's rendering shows through.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (dynamic_cast<TcustomDoubleBufferedControl*>(w)) return;  // the ancestor shows through
    QPainter(this).fillRect(rect(), ToQColor(FColor));
}
