/*
 * Paints colour panels by hand: a fill, two bevel rings and a one-line caption, and for the image
 * panel a prepared picture buffer. The image panel turns the source image into a scaled copy in
 * the panel colour, with an optional tagged caption strip underneath, and caches it. Setters that
 * change the content call Rebuild, which rebuilds the buffer and repaints; setters that only move
 * things call update. BeginUpdate and EndUpdate defer rebuilding. paintEvent rebuilds only when
 * the cached buffer no longer matches the computed size or colour. While animation is on, a timer
 * moves the picture one step per tick.
 */
#include "ui/pictures/color_panel.h"

#include <QPainter>

#include "platform/drawing/canvas.h"
#include "platform/drawing/draw_text.h"
#include "platform/drawing/fonts.h"
#include "skin/html_text.h"

TcustomColorPanel::TcustomColorPanel(QWidget* Parent) : QWidget(Parent) {
    // PaintFrame fills the whole rectangle first, so Qt need not erase the background before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FFont.Name = "Tahoma";
    FFont.Size = 10;
}

void TcustomColorPanel::SetColor(TColor Value) {
    FColor = Value;
    update();
}
void TcustomColorPanel::SetBevelInner(TbevelCut Value) {
    FBevelInner = Value;
    update();
}
void TcustomColorPanel::SetBevelOuter(TbevelCut Value) {
    FBevelOuter = Value;
    update();
}
void TcustomColorPanel::SetBevelWidth(int Value) {
    // At least 1, so a bevel that is switched on always takes up at least one pixel.
    FBevelWidth = std::max(1, Value);
    update();
}
void TcustomColorPanel::SetBorderWidth(int Value) {
    FBorderWidth = std::max(0, Value);
    update();
}
void TcustomColorPanel::SetAlignment(TpanelAlignment Value) {
    FAlignment = Value;
    update();
}
void TcustomColorPanel::SetCaption(const QString& Value) {
    FCaption = Value;
    update();
}
void TcustomColorPanel::SetFont(const TFontData& Value) {
    FFont = Value;
    update();
}

// Both bevels plus the border. Example: raised outer bevel, no inner bevel, BevelWidth 2 and
// BorderWidth 3 give 5; the caption and the centred picture stay inside this margin.
int TcustomColorPanel::GetBorderWidth() const {
    return (FBevelOuter != TbevelCut::bvNone ? FBevelWidth : 0) +
           (FBevelInner != TbevelCut::bvNone ? FBevelWidth : 0) + FBorderWidth;
}

void TcustomColorPanel::PaintFrame(QPainter& P) {
    P.fillRect(rect(), ToQColor(FColor));
    DrawBevel(P, rect(), FBevelOuter, FColor, FBevelWidth);
    // The inner bevel is drawn inside the outer bevel and the border, so the two rings never
    // overlap.
    const int inset = FBorderWidth + (FBevelOuter != TbevelCut::bvNone ? FBevelWidth : 0);
    DrawBevel(P, rect().adjusted(inset, inset, -inset, -inset), FBevelInner, FColor, FBevelWidth);
}

void TcustomColorPanel::DrawPanelCaption(QPainter& P, bool Transparent) {
    if (FCaption.isEmpty()) return;
    const int b = GetBorderWidth();
    QRect r = rect().adjusted(b, b, -b, -b);
    TCanvas canvas(&P);
    canvas.SetFont(FFont);
    uint32_t format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (FAlignment == TpanelAlignment::taRightJustify)
        format |= DT_RIGHT;
    else if (FAlignment == TpanelAlignment::taCenter)
        format |= DT_CENTER;
    // The text box is worked out the same way DrawText aligns it, so only the area behind the
    // caption is filled with the panel colour and the picture shows around it.
    if (!Transparent) {  // the text on the panel colour
        const int tw = canvas.TextWidth(FCaption), th = canvas.TextHeight();
        // Centred by default. Example: r.left 4, r.width 100, text width 40 gives x = 4 + 30 = 34.
        int x = r.left() + (r.width() - tw) / 2;
        if (FAlignment == TpanelAlignment::taLeftJustify)
            x = r.left();
        else if (FAlignment == TpanelAlignment::taRightJustify)
            x = r.left() + r.width() - tw;
        P.fillRect(QRect(x, r.top() + (r.height() - th) / 2, tw, th), ToQColor(FColor));
    }
    canvas.DrawText(FCaption, r, format);
}

void TcustomColorPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintFrame(p);
    // The plain panel always draws its caption transparently over the fill.
    DrawPanelCaption(p, true);
}

TimageColorPanel::TimageColorPanel(QWidget* Parent) : TcustomColorPanel(Parent) {
    // The caption font starts as a copy of the panel font and is then given its own colour, so
    // changing one font later does not affect the other.
    FCaptionFont = FFont;
    FCaptionFont.Color = clWindowText;
    // The timer is only connected here. UpdateTimer starts it, and only while Animate is on and
    // the panel is visible.
    FTimer.setInterval(50);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { AnimationTick(); });
}

void TimageColorPanel::SetImage(const QImage& Value) {
    FImage = Value;
    Rebuild();
    // OnImageChanged fires after the buffer has been rebuilt, so a handler already sees the new
    // PictureBuffer.
    if (OnImageChanged) OnImageChanged(this);
}

void TimageColorPanel::SetImageDrawStyle(TimageDrawStyle Value) {
    FImageDrawStyle = Value;
    Rebuild();
}
void TimageColorPanel::SetImageHorizontalAlignment(TpanelAlignment Value) {
    FImageH = Value;
    update();
}
void TimageColorPanel::SetImageVerticalAlignment(TverticalAlignment Value) {
    FImageV = Value;
    update();
}
void TimageColorPanel::SetScaleImageWidth(int Value) {
    FScaleImageWidth = Value;
    Rebuild();
}
void TimageColorPanel::SetScaleImageHeight(int Value) {
    FScaleImageHeight = Value;
    Rebuild();
}
void TimageColorPanel::SetDrawCaption(bool Value) {
    FDrawCaption = Value;
    update();
}
void TimageColorPanel::SetTransparentCaption(bool Value) {
    FTransparentCaption = Value;
    update();
}
void TimageColorPanel::SetCaptionText(const QString& Value) {
    FCaptionText = Value;
    Rebuild();
}

void TimageColorPanel::SetCaptionFont(const TFontData* Value) {
    if (!Value) return;
    FCaptionFont = *Value;
    Rebuild();
}

void TimageColorPanel::SetAnimate(bool Value) {
    FAnimate = Value;
    UpdateTimer();
    Rebuild();
}

void TimageColorPanel::SetAnimateDelay(int Value) {
    // Zero or negative delays are ignored and the previous interval stays.
    if (Value > 0) FTimer.setInterval(Value);
}

void TimageColorPanel::SetAnimateSize(int Value) {
    // Out-of-range sizes fall back to 75, not to the current value.
    FAnimateSize = Value >= 1 && Value <= 100 ? Value : 75;
    Rebuild();
}

void TimageColorPanel::SetAnimateSpeed(int Value) {
    FAnimateSpeed = Value >= 1 && Value <= 100 ? Value : 1;
}

void TimageColorPanel::EndUpdate() {
    // Only the outermost EndUpdate rebuilds. An EndUpdate without a matching BeginUpdate does
    // nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0) Rebuild();
}

void TimageColorPanel::UpdateTimer() {
    if (FAnimate && isVisible())
        FTimer.start();
    else
        FTimer.stop();
}

int TimageColorPanel::CaptionHeight() const {
    if (FCaptionText.isEmpty()) return 0;
    TCanvas canvas;
    canvas.SetFont(FCaptionFont);
    // Counts carriage returns if there are any, otherwise line feeds. Example: "a\r\nb" holds one
    // CR, so 2 lines, and the height is 2 line heights + 8.
    const int lines =
        int(FCaptionText.count('\r') ? FCaptionText.count('\r') : FCaptionText.count('\n')) + 1;
    return lines * canvas.FontMetrics().height() + 8;
}

QSize TimageColorPanel::ComputeImageSize() const {
    TimagePanelMetrics m;
    m.Panel = size();
    m.Border = GetBorderWidth();
    m.Image = FImage.size();
    m.CaptionHeight = CaptionHeight();
    m.Style = FImageDrawStyle;
    m.ScaleImageWidth = FScaleImageWidth;
    m.ScaleImageHeight = FScaleImageHeight;
    m.Animate = FAnimate;
    m.AnimateSize = FAnimateSize;
    // The metrics are gathered here so the size rule in ComputeImageSize stays free of widget
    // state.
    return ::ComputeImageSize(m);
}

void TimageColorPanel::Rebuild() {
    BuildPicture();
    update();
}

void TimageColorPanel::BuildPicture() {
    // While an update is open, the buffer keeps its old contents. EndUpdate rebuilds it.
    if (FUpdateCount > 0) return;
    const int caption = CaptionHeight();
    // The colour used is remembered so paintEvent can spot a colour change and rebuild.
    FPictureColor = FColor;
    if (!FImage.isNull()) {
        const QSize size = ComputeImageSize();
        // The caption strip is appended below later, so the image part leaves room for it within
        // the computed height. Both sides are clamped at 0, and a zero side leaves the buffer
        // null.
        const int w = std::max(0, size.width()), h = std::max(0, size.height() - caption);
        FPicture = w > 0 && h > 0 ? QImage(w, h, QImage::Format_RGB32) : QImage();
        if (!FPicture.isNull()) {
            FPicture.fill(ToQColor(FColor));
            // Any scaling style, and any animation, resamples into the buffer. The plain style
            // copies the image unscaled at the top-left, cropped or padded with the panel colour.
            if (FImageDrawStyle != TimageDrawStyle::idsNormal || FAnimate) {
                ResampleBilinear(FImage, FPicture);
            } else {
                QPainter p(&FPicture);
                p.drawImage(0, 0, FImage);
            }
        }
    } else {
        // Without an image, the buffer is a block of the panel colour. Its height is the caption
        // height when there is a caption.
        FPicture = QImage(600, caption > 0 ? caption : 600, QImage::Format_RGB32);
        FPicture.fill(ToQColor(FColor));
    }
    if (FCaptionText.isEmpty() || FPicture.isNull() || FPicture.height() <= 0) return;
    // The caption in a strip under the picture, shrunk to its width when a
    // line is too wide.
    const int pictureW = FPicture.width(), pictureH = FPicture.height();
    // Renders the tagged caption into a strip of the given width. Widest receives DrawHTMLText's
    // return value, which the code below compares with the picture width.
    auto drawStrip = [&](int Width, int& Widest) {
        QImage strip(Width, caption, QImage::Format_RGB32);
        strip.fill(ToQColor(FColor));
        QPainter p(&strip);
        TCanvas canvas(&p);
        canvas.SetFont(FCaptionFont);
        TtextMetrics metrics = canvas.TextMetrics();
        Widest = DrawHTMLText(FCaptionText, QRect(0, 0, Width, caption), canvas, nullptr, metrics,
                              DT_NOPREFIX | DT_CENTER, false, FCaptionFont.Color);
        return strip;
    };
    int widest = 0;
    QImage strip = drawStrip(pictureW, widest);
    // Example: picture width 200 and widest 190. Since 228 > 200, the caption is redrawn 228 wide.
    // If the new widest is 210, the strip is resampled to 200 × (40·200/228 = 35) for a caption of
    // 40 and centred 2 pixels down. Otherwise it keeps its full height.
    if (widest * 1.2 > pictureW) {
        const int wide = int(widest * 1.2);
        strip = drawStrip(wide, widest);
        QImage shrunk(pictureW,
                      std::max(1, widest > pictureW ? caption * pictureW / wide : caption),
                      QImage::Format_RGB32);
        ResampleBilinear(strip, shrunk);
        strip = QImage(pictureW, caption, QImage::Format_RGB32);
        strip.fill(ToQColor(FColor));
        QPainter p(&strip);
        p.drawImage(0, (caption - shrunk.height()) / 2, shrunk);
    }
    // The final buffer is the picture with the strip under it, so its height is pictureH +
    // caption.
    QImage grown(pictureW, pictureH + caption, QImage::Format_RGB32);
    grown.fill(ToQColor(FColor));
    QPainter p(&grown);
    p.drawImage(0, 0, FPicture);
    p.drawImage(0, pictureH, strip);
    p.end();
    FPicture = grown;
}

QPoint TimageColorPanel::PicturePosition() const {
    // The animation keeps its own position, so the alignment settings apply only when animation is
    // off.
    if (FAnimate) return QPoint(FAnimation.X, FAnimation.Y);
    const int b = GetBorderWidth(), w = FPicture.width(), h = FPicture.height();
    // Centred within the border by default. The left/right and top/bottom settings then override
    // each axis on its own.
    int x = b + (width() - 2 * b - w) / 2, y = b + (height() - 2 * b - h) / 2;
    if (FImageH == TpanelAlignment::taLeftJustify)
        x = b;
    else if (FImageH == TpanelAlignment::taRightJustify)
        x = width() - b - w;
    if (FImageV == TverticalAlignment::tvaTop)
        y = b;
    else if (FImageV == TverticalAlignment::tvaBottom)
        y = height() - b - h;
    return QPoint(x, y);
}

void TimageColorPanel::AnimationTick() {
    FAnimation.Tick(size(), FPicture.size(), FAnimateSpeed);
    update();
}

void TimageColorPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintFrame(p);
    // The buffer is rebuilt lazily here only without animation and with an image: on a size
    // mismatch, for example after the caption or border changed, or on a colour change since the
    // last build.
    if (!FAnimate && (FPicture.size() != ComputeImageSize() || FPictureColor != FColor) &&
        !FImage.isNull())
        BuildPicture();
    if (!FPicture.isNull()) p.drawImage(PicturePosition(), FPicture);
    if (FDrawCaption) DrawPanelCaption(p, FTransparentCaption);
}

void TimageColorPanel::resizeEvent(QResizeEvent* Event) {
    // The buffer is rebuilt at the new size before the base handler runs.
    BuildPicture();
    QWidget::resizeEvent(Event);
}

void TimageColorPanel::showEvent(QShowEvent* Event) {
    UpdateTimer();
    QWidget::showEvent(Event);
}

void TimageColorPanel::hideEvent(QHideEvent* Event) {
    // The timer stops on hide. showEvent restarts it through UpdateTimer only if Animate is still
    // on.
    FTimer.stop();
    QWidget::hideEvent(Event);
}
