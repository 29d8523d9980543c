/*
 * Implements two widgets that draw HTML-like captions through DrawHTMLText on a TCanvas.
 * ThtmlLabel sends both painting and measuring through DoDrawText, which draws the caption in one
 * or more offset passes and stores the width returned by the first pass. ThtmlListBox keeps a
 * selected row and a top row, and its setters re-clamp both whenever the row count, the item
 * height or the widget height changes. Painting walks the rows from the top row and draws each one
 * through DrawItem. The mouse, wheel and key handlers all end in SetItemIndex or ScrollTo, so user
 * input gets the same clamping.
 */
#include "ui/html_captions.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/drawing/draw_text.h"
#include "platform/drawing/fonts.h"
#include "platform/drawing/rects.h"
#include "skin/html_text.h"

// ---- ThtmlLabel ------------------------------------------------------------

ThtmlLabel::ThtmlLabel(QWidget* Parent) : QWidget(Parent) {}

void ThtmlLabel::SetCaption(const QString& Value) {
    if (FCaption == Value) return;
    FCaption = Value;
    update();
}

void ThtmlLabel::SetFont(const TFontData& Value) {
    FFont = Value;
    update();
}

void ThtmlLabel::SetLabelStyle(TlabelStyle Value) {
    FLabelStyle = Value;
    update();
}

void ThtmlLabel::SetAlignment(uint32_t Value) {
    // Only the horizontal bits are kept, and any other bits passed in are dropped; 0 means
    // left-aligned.
    FAlignment = Value & (DT_CENTER | DT_RIGHT);
    update();
}

void ThtmlLabel::SetShowAccelChar(bool Value) {
    FShowAccelChar = Value;
    update();
}

void ThtmlLabel::SetTransparent(bool Value) {
    FTransparent = Value;
    update();
}

void ThtmlLabel::SetColor(TColor Value) {
    FColor = Value;
    update();
}

void ThtmlLabel::DoDrawText(TCanvas& Canvas, const QRect& Rect, uint32_t Flags) {
    QString text = FCaption;
    // When only the rectangle is being calculated, an empty caption, or a lone "&" that prefix
    // handling would swallow, gets a trailing space so there is something to measure.
    if ((Flags & DT_CALCRECT) && (text.isEmpty() || (FShowAccelChar && text == QLatin1String("&"))))
        text += QLatin1Char(' ');
    const uint32_t format = Flags | (FShowAccelChar ? 0 : DT_NOPREFIX);
    Canvas.SetFont(FFont);
    const TtextMetrics reference = Canvas.TextMetrics();
    // Every pass starts from the same reference metrics.
    auto pass = [&](int Dx, int Dy, bool Force, TColor Color) {
        TtextMetrics ref = reference;
        return DrawHTMLText(text, Rect.translated(Dx, Dy), Canvas, nullptr, ref, format, Force,
                            Color);
    };
    int width = 0;
    // Disabled captions look embossed: a highlight copy one pixel down and right sits under a
    // shadow copy at the text's own place.
    if (!isEnabled()) {
        width = pass(1, 1, true, clBtnHighlight);
        pass(0, 0, true, clBtnShadow);
    } else if (FLabelStyle == lsShadow) {
        // For the shadow copy, offset two pixels down and right, the font colour and the pass
        // colour are both black.
        Canvas.Font().Color = clBlack;
        width = pass(2, 2, true, clBlack);
        Canvas.Font().Color = FFont.Color;  // the text itself in its own colour
        pass(0, 0, false, 0);
    } else if (FLabelStyle == lsBorder) {
        // Four black copies at (1,1), (-1,1), (-1,3) and (1,3) surround the real text drawn at
        // (0,2), which gives a one-pixel diagonal outline; the width kept is that of the first
        // copy.
        Canvas.Font().Color = clBlack;
        width = pass(1, 1, true, clBlack);
        pass(-1, 1, true, clBlack);
        pass(-1, 3, true, clBlack);
        pass(1, 3, true, clBlack);
        Canvas.Font().Color = FFont.Color;
        pass(0, 2, false, 0);
    } else {
        width = pass(0, 0, false, 0);
    }
    FRenderedWidth = width;
}

void ThtmlLabel::Render() {
    TCanvas measuring;
    // A default-constructed canvas is used only so that DoDrawText sets FRenderedWidth.
    DoDrawText(measuring, RectLTRB(-10, -10, -8, -12), 0);
}

void ThtmlLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // This fill is skipped when the label is transparent, so the parent shows through behind the
    // caption.
    if (!FTransparent) p.fillRect(rect(), ToQColor(FColor));
    TCanvas canvas(&p);
    DoDrawText(canvas, rect(), FAlignment);
}

void ThtmlLabel::changeEvent(QEvent* Event) {
    // The disabled look is different, so a change of enabled state needs a repaint.
    if (Event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(Event);
}

// ---- ThtmlListBox ----------------------------------------------------------

ThtmlListBox::ThtmlListBox(QWidget* Parent) : QWidget(Parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The row height is derived from the default font before any row is laid out.
    UpdateItemHeight();
}

void ThtmlListBox::SetHTMLListBoxStyle(ThtmlListBoxStyle Value) {
    FStyle = Value;
    // Count depends on the style, so switching the style re-clamps the top row and the selection
    // to the new count.
    SetTopIndex(FTopIndex);
    SetItemIndex(std::min(FItemIndex, Count() - 1));
    update();
}

void ThtmlListBox::SetItems(const QStringList& Value) {
    FItems = Value;
    SetTopIndex(FTopIndex);
    // A selection past the new end is cleared rather than moved to the last row.
    if (FItemIndex >= Count()) FItemIndex = -1;
    update();
}

int ThtmlListBox::Count() const {
    // In the data style Items is ignored and the count set by SetCount is used.
    return FStyle == hlbsData ? FCount : int(FItems.size());
}

void ThtmlListBox::SetCount(int Value) {
    FCount = std::max(0, Value);
    SetTopIndex(FTopIndex);
    if (FItemIndex >= Count()) FItemIndex = -1;
    update();
}

void ThtmlListBox::SetOnData(TlbGetDataEvent Handler) {
    FOnData = std::move(Handler);
    update();
}

QString ThtmlListBox::ItemText(int Index) const {
    if (Index < 0 || Index >= Count()) return QString();
    if (FStyle == hlbsNormal) return FItems[Index];
    QString data;
    // With no handler, a data-style row is empty.
    if (FOnData) FOnData(const_cast<ThtmlListBox*>(this), Index, data);
    return data;
}

void ThtmlListBox::SetLFont(const TFontData& Value) {
    FFont = Value;
    UpdateItemHeight();
    update();
}

void ThtmlListBox::SetItemHeight(int Value) {
    // The height is at least 1, because the row geometry divides by it.
    FItemHeight = std::max(1, Value);
    SetTopIndex(FTopIndex);
    update();
}

void ThtmlListBox::UpdateItemHeight() {
    // For example, size 10 gives 16 and size 12 gives 19.2, rounded to 19; any size under 10 falls
    // to the minimum of 16.
    const int height = int(std::nearbyint(FFont.Size * 1.6));
    SetItemHeight(std::max(16, height));
}

void ThtmlListBox::SetColor(TColor Value) {
    FColor = Value;
    update();
}

void ThtmlListBox::SetShowHighlight(bool Value) {
    FShowHighlight = Value;
    update();
}

void ThtmlListBox::SetImages(TImageList* Value) {
    FImages = Value;
    update();
}

void ThtmlListBox::SetItemIndex(int Value) {
    // The value is clamped to -1..Count-1, and the list then scrolls just enough to show the row,
    // counting only fully visible rows (at least one).
    const int index = std::clamp(Value, -1, Count() - 1);
    FItemIndex = index;
    if (index >= 0) {
        const int full = std::max(1, height() / FItemHeight);
        // For example, with height 100 and item height 16 there are 6 full rows; with top 0,
        // selecting row 8 sets the top to 8-6+1 = 3, so rows 3 to 8 are fully visible.
        if (index < FTopIndex)
            SetTopIndex(index);
        else if (index >= FTopIndex + full)
            SetTopIndex(index - full + 1);
    }
    update();
}

void ThtmlListBox::SetTopIndex(int Value) {
    // Partly visible rows are not counted, so the last allowed top still shows the final row
    // completely.
    const int full = height() / FItemHeight;
    // For example, with 20 rows, height 100 and item height 16 there are 6 full rows, so the top
    // is kept in 0..14; when fewer rows exist than fit, the top is 0.
    FTopIndex = std::clamp(Value, 0, std::max(0, Count() - full));
    update();
}

int ThtmlListBox::VisibleRows() const {
    // This rounds up to include a partly visible bottom row: height 100 with item height 16 gives
    // 7.
    return (height() + FItemHeight - 1) / FItemHeight;
}

QRect ThtmlListBox::ItemRect(int Index) const {
    // The rectangle is relative to the widget, so rows above the top row get a negative y.
    return QRect(0, (Index - FTopIndex) * FItemHeight, width(), FItemHeight);
}

int ThtmlListBox::ItemAtPos(QPoint Pos) const {
    if (Pos.x() < 0 || Pos.x() >= width() || Pos.y() < 0 || Pos.y() >= height()) return -1;
    // A point below the last item returns -1 rather than an index past Count.
    const int index = FTopIndex + Pos.y() / FItemHeight;
    return index < Count() ? index : -1;
}

void ThtmlListBox::DrawItem(QPainter& Canvas, int Index, const QRect& Rect, bool Selected) {
    if (Rect.width() <= 0 || Rect.height() <= 0) return;
    // The work image is reused across rows and reallocated only when the row size changes.
    if (FWork.size() != Rect.size()) FWork = QImage(Rect.size(), QImage::Format_RGB32);
    QPainter work(&FWork);
    TCanvas canvas(&work);
    canvas.SetFont(FFont);
    const bool highlight = Selected && FShowHighlight;
    if (highlight) canvas.Font().Color = clHighlightText;
    work.fillRect(FWork.rect(), ToQColor(highlight ? clHighlight : FColor));
    // Text starts 2 pixels in; with images it moves right by the image width, and the icon is
    // drawn at x 0, centred vertically.
    QRect text(2, 0, Rect.width() - 2, Rect.height());
    if (FImages) {
        text.setLeft(text.left() + FImages->Width());
        int image = -1;
        // The selected row asks the selected-image handler and other rows ask the normal one; with
        // no handler, or with an index below 0, no icon is drawn.
        if (Selected) {
            if (FOnGetSelectedImageIndex) FOnGetSelectedImageIndex(this, Index, image);
        } else if (FOnGetImageIndex) {
            FOnGetImageIndex(this, Index, image);
        }
        if (image >= 0) FImages->Draw(work, 0, (Rect.height() - FImages->Height()) / 2, image);
    }
    TtextMetrics reference = canvas.TextMetrics();
    // For the selected row, the highlight flag forces the highlight text colour.
    DrawHTMLText(ItemText(Index), text, canvas, nullptr, reference, DT_NOPREFIX, highlight,
                 clHighlightText);
    // The painter on the work image is finished before the image is copied to the widget.
    work.end();
    // Rows are always copied at x 0, whatever the left edge of Rect.
    Canvas.drawImage(QPoint(0, Rect.y()), FWork);
}

void ThtmlListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FColor));
    // The loop stops at the count, so a short list leaves the rest of the widget filled with
    // Color.
    const int last = std::min(Count(), FTopIndex + VisibleRows());
    for (int i = FTopIndex; i < last; ++i) DrawItem(p, i, ItemRect(i), i == FItemIndex);
}

void ThtmlListBox::ScrollTo(int Top) {
    const int before = FTopIndex;
    SetTopIndex(Top);
    // OnScrolled fires only when the top actually changed after clamping.
    if (FTopIndex != before && FOnScrolled) FOnScrolled(this);
}

void ThtmlListBox::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) return QWidget::mousePressEvent(Event);
    FPressed = true;
    FDragging = false;
    FPressPos = Event->position().toPoint();
    // The top row at the moment of the press is kept, so a drag scrolls relative to it.
    FPressTop = FTopIndex;
}

void ThtmlListBox::mouseMoveEvent(QMouseEvent* Event) {
    if (!FPressed) return;
    const int dy = Event->position().toPoint().y() - FPressPos.y();
    // Moves of up to 8 pixels still count as a click.
    if (!FDragging && std::abs(dy) > 8) FDragging = true;
    // Scrolling is in whole rows: with item height 16, a drag of 40 pixels down moves the top up
    // by 40/16 = 2 rows.
    if (FDragging) ScrollTo(FPressTop - dy / FItemHeight);
}

void ThtmlListBox::mouseReleaseEvent(QMouseEvent* Event) {
    if (!FPressed || Event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(Event);
    FPressed = false;
    // A press that became a drag selects nothing and raises no click.
    if (FDragging) return;
    const int index = ItemAtPos(Event->position().toPoint());
    if (index < 0) return;
    SetItemIndex(index);
    if (FOnClick) FOnClick(this);
}

void ThtmlListBox::wheelEvent(QWheelEvent* Event) {
    // 120 units a notch, three rows a notch.
    const int rows = -Event->angleDelta().y() / 40;
    // Turning the wheel away from the user gives a negative row count and scrolls up; deltas under
    // 40 units give 0 rows and scroll nothing.
    if (rows != 0) ScrollTo(FTopIndex + rows);
    Event->accept();
}

void ThtmlListBox::keyPressEvent(QKeyEvent* Event) {
    // A page is the number of fully visible rows, at least one.
    const int page = std::max(1, height() / FItemHeight);
    switch (Event->key()) {
        case Qt::Key_Up:
            // With no selection (-1), both Up and Down select row 0; moves past the end are
            // clamped by SetItemIndex.
            SetItemIndex(std::max(0, FItemIndex - 1));
            break;
        case Qt::Key_Down:
            SetItemIndex(FItemIndex + 1);
            break;
        case Qt::Key_PageUp:
            SetItemIndex(std::max(0, FItemIndex - page));
            break;
        case Qt::Key_PageDown:
            SetItemIndex(FItemIndex + page);
            break;
        case Qt::Key_Home:
            SetItemIndex(0);
            break;
        case Qt::Key_End:
            SetItemIndex(Count() - 1);
            break;
        default:
            return QWidget::keyPressEvent(Event);
    }
}

void ThtmlListBox::resizeEvent(QResizeEvent* Event) {
    // A new height changes how many rows fit, so the top row is re-clamped.
    SetTopIndex(FTopIndex);
    QWidget::resizeEvent(Event);
}
