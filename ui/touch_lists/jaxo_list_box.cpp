/*
 * Connects the list model to Qt. Init hands the model callbacks for repaint, deferred calls, the
 * Shift state and the widget size. Pointer, wheel, key, focus and drag events go to the model as
 * pixel coordinates and modifiers, and the widget then reads back whether to fire OnClick or
 * OnDblClick and whether to run the auto-scroll timer. Each paint rebuilds three row-sized
 * background buffers, blits one of them under each visible row, and leaves the items, row buttons
 * and border to the owner's handlers.
 */
#include "ui/touch_lists/jaxo_list_box.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "platform/drawing/fonts.h"
#include "platform/virtual_keys.h"

namespace {

// Keeps only Shift and Control, in that order; other modifiers are dropped.
TlistModifiers ModifiersOf(Qt::KeyboardModifiers Mods) {
    return {bool(Mods & Qt::ShiftModifier), bool(Mods & Qt::ControlModifier)};
}

}  // namespace

TcustomJaxoListBox::TcustomJaxoListBox(QWidget* Parent)
    : TcustomJaxoListBox(Parent, std::make_unique<TjaxoListModel>()) {}

// Init must run after FModel is set, because it installs callbacks on that model.
TcustomJaxoListBox::TcustomJaxoListBox(QWidget* Parent, std::unique_ptr<TjaxoListModel> Model)
    : QWidget(Parent), FModel(std::move(Model)) {
    Init();
}

// FModel is destroyed only after this body ends, so the timer is stopped and the callbacks that
// capture this widget are cleared first.
TcustomJaxoListBox::~TcustomJaxoListBox() {
    FAutoScroll.stop();
    FModel->OnRepaint = nullptr;
    FModel->PostCall = nullptr;
    FModel->SizeSource = nullptr;
}

// PaintList fills every pixel, which allows the opaque-paint flag. Mouse tracking lets moves
// without a button reach MouseMove and TrackMouse. PostCall's zero-delay single shot runs after
// the current event and is tied to this widget's lifetime.
void TcustomJaxoListBox::Init() {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    FModel->OnRepaint = [this] { update(); };
    FModel->PostCall = [this](std::function<void()> Call) {
        QTimer::singleShot(0, this, std::move(Call));
    };
    FModel->ShiftHeld = [] {
        return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    };
    FModel->SizeSource = [this] { return size(); };
    FAutoScroll.setInterval(TjaxoListModel::kAutoScrollDelayMs);
    connect(&FAutoScroll, &QTimer::timeout, this, [this] { AutoScrollTick(); });
}

// ---- Look

void TcustomJaxoListBox::SetColor(TColor Value) {
    FColor = Value;
    FModel->Invalidate();
}

void TcustomJaxoListBox::SetFocusColor(TColor Value) {
    FFocusColor = Value;
    FModel->Invalidate();
}

void TcustomJaxoListBox::SetChangeColorOnFocus(bool Value) {
    FChangeColorOnFocus = Value;
    FModel->Invalidate();
}

TColor TcustomJaxoListBox::GetCurrentColor() const {
    return FChangeColorOnFocus && FHasFocus ? FFocusColor : FColor;
}

void TcustomJaxoListBox::SetBackgroundImage(const QImage& Value) {
    FBackgroundImage = Value;
    FModel->Invalidate();
}

void TcustomJaxoListBox::SetImageHorzAlign(TAlignment Value) {
    FImageHorzAlign = Value;
    FModel->Invalidate();
}

void TcustomJaxoListBox::SetImageVertAlign(TverticalAlignment Value) {
    FImageVertAlign = Value;
    FModel->Invalidate();
}

void TcustomJaxoListBox::SetBorderVisible(bool Value) {
    FBorderVisible = Value;
    FModel->Invalidate();
}

// The colour is only seen when the border is shown, so no repaint otherwise.
void TcustomJaxoListBox::SetBorderColor(TColor Value) {
    FBorderColor = Value;
    if (FBorderVisible) FModel->Invalidate();
}

// Widths above 64 are clamped, so 100 becomes 64; 0 or a negative value leaves the old width.
void TcustomJaxoListBox::SetBorderWidth(int Value) {
    if (Value < 1) return;
    FBorderWidth = std::min(Value, 64);
    FModel->Invalidate();
}

// ---- Painting

void TcustomJaxoListBox::PaintBackground(const QRect& Rect, TCanvas& Canvas) {
    if (OnPaintBG) OnPaintBG(this, Rect, Canvas);
}

// Without a handler, the selected buffer becomes a copy of FRowNormal, which PaintList has already
// painted by the time this is called.
void TcustomJaxoListBox::PaintSelBackground(const QRect& Rect, TCanvas& Canvas) {
    if (OnPaintSelBG)
        OnPaintSelBG(this, Rect, Canvas);
    else if (Canvas.Painter())
        Canvas.Painter()->drawImage(0, 0, FRowNormal);
}

// Exceptions from the owner's handler are swallowed, so one failing row does not stop the rest of
// the paint.
void TcustomJaxoListBox::DoPaintItem(int Index, const QRect& Rect, TjaxoListItemState State,
                                     TCanvas& Canvas) {
    if (!OnPaintItem) return;
    try {
        OnPaintItem(this, Index, Rect, Canvas, State);
    } catch (...) {
    }
}

void TcustomJaxoListBox::PaintList(QPainter& Painter) {
    TjaxoListModel& m = *FModel;
    const int w = width(), h = height();
    const QColor back = ToQColor(GetCurrentColor());
    Painter.fillRect(QRect(0, 0, w, h), back);
    const int inset = FBorderVisible ? FBorderWidth : 0;
    if (!FBackgroundImage.isNull()) {
        const int iw = FBackgroundImage.width(), ih = FBackgroundImage.height();
        // A 50-pixel picture in a 200-pixel widget sits at x 75 when centred and at x 150 when
        // right-justified; a picture wider than the widget gets a negative offset and is cropped.
        const int x = FImageHorzAlign == taRightJustify ? w - iw
                      : FImageHorzAlign == taCenter     ? (w - iw) / 2
                                                        : 0;
        const int y = FImageVertAlign == vaMiddle   ? (h - ih) / 2
                      : FImageVertAlign == vaBottom ? h - ih
                                                    : 0;
        Painter.drawImage(x, y, FBackgroundImage);
    }
    TCanvas canvas(&Painter);
    if (OnPaint) OnPaint(this, QRect(0, 0, w, h), canvas);
    if (m.ItemCount() > 0 && w > 0) {
        const int ih = m.ItemHeight();
        // The buffer height is capped by the widget height, with a minimum of 1: rows of 40 in a
        // widget 25 high give 25-pixel buffers.
        const QSize rowSize(w, std::min(ih, std::max(h, 1)));
        for (QImage* buffer : {&FRowNormal, &FRowSelected, &FRowAlternate}) {
            if (buffer->size() != rowSize) *buffer = QImage(rowSize, QImage::Format_RGB32);
            buffer->fill(back);
        }
        // These are buffer coordinates: y starts at 0, and the sides are inset by the border
        // width.
        const QRect rowRect(inset, 0, w - 2 * inset, ih);
        {
            QPainter p(&FRowNormal);
            TCanvas c(&p);
            PaintBackground(rowRect, c);
        }
        {
            QPainter p(&FRowSelected);
            TCanvas c(&p);
            PaintSelBackground(rowRect, c);
        }
        if (OnPaintModBG) {
            QPainter p(&FRowAlternate);
            TCanvas c(&p);
            OnPaintModBG(this, rowRect, c);
        } else {
            FRowAlternate = FRowNormal.copy();
        }
        for (const TlistRowPaint& row : m.VisibleRows(inset)) {
            const int y = row.Rect.y();
            // The selected buffer is used only with OnPaintSelBG, and the alternate buffer only
            // with OnPaintModBG on even indices. With no matching handler, the colour and picture
            // beneath show through.
            if (OnPaintSelBG && (row.State & lisSelected))
                Painter.drawImage(0, y, FRowSelected);
            else if (OnPaintModBG && row.Index % 2 == 0)
                Painter.drawImage(0, y, FRowAlternate);
            else if (OnPaintBG)
                Painter.drawImage(0, y, FRowNormal);
            // Items are painted on the main canvas using the model's row rectangle, which already
            // allows for the inset.
            DoPaintItem(row.Index, row.Rect, row.State, canvas);
        }
    }
    const std::vector<QRect> buttons = m.ButtonRects();
    for (int i = 0; i < int(buttons.size()); ++i) {
        // Only the pressed button uses OnPaintDownButton; every other index uses OnPaintButton.
        if (i == m.PressedButton()) {
            if (OnPaintDownButton) OnPaintDownButton(this, i, buttons[size_t(i)], canvas);
        } else if (OnPaintButton) {
            OnPaintButton(this, i, buttons[size_t(i)], canvas);
        }
    }
    if (FBorderVisible) {
        Painter.save();
        Painter.setPen(QPen(ToQColor(FBorderColor), FBorderWidth));
        Painter.setBrush(Qt::NoBrush);
        // The pen is centred on the rectangle's edge, so it is offset by half its width: a width
        // of 4 draws from 2,2 with size w-4 × h-4, and the stroke covers 0 to w.
        const double half = FBorderWidth / 2.0;
        Painter.drawRect(QRectF(half, half, w - FBorderWidth, h - FBorderWidth));
        Painter.restore();
    }
}

// PaintList's exceptions are swallowed, so a partly drawn image may be returned.
QImage TcustomJaxoListBox::Render() {
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    try {
        PaintList(p);
    } catch (...) {
    }
    return image;
}

void TcustomJaxoListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    try {
        PaintList(p);
    } catch (...) {
    }
}

void TcustomJaxoListBox::resizeEvent(QResizeEvent* Event) {
    FModel->Invalidate();
    QWidget::resizeEvent(Event);
}

// ---- Pointer and keys

void TcustomJaxoListBox::mousePressEvent(QMouseEvent* Event) {
    setFocus(Qt::MouseFocusReason);
    const QPoint p = Event->position().toPoint();
    FModel->MouseDown(p.x(), p.y(), ModifiersOf(Event->modifiers()));
}

// Qt sends this event in place of the second press, so the press is replayed first.
void TcustomJaxoListBox::mouseDoubleClickEvent(QMouseEvent* Event) {
    mousePressEvent(Event);
    if (FModel->DblClickAllowed() && OnDblClick) OnDblClick(this);
}

// The timer stops before MouseUp so no auto-scroll step follows the release. OnClick fires only
// when the model's Click reports a plain tap.
void TcustomJaxoListBox::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    FAutoScroll.stop();
    FModel->MouseUp(p.x(), p.y(), ModifiersOf(Event->modifiers()));
    if (FModel->Click() && OnClick) OnClick(this);
}

void TcustomJaxoListBox::mouseMoveEvent(QMouseEvent* Event) {
    if (TrackMouse && !hasFocus()) setFocus(Qt::MouseFocusReason);
    const QPoint p = Event->position().toPoint();
    FModel->MouseMove(p.x(), p.y(), Event->buttons() & Qt::LeftButton);
    // The timer is started once here; AutoScrollTick stops it when the direction turns negative or
    // a step fails.
    if (FModel->AutoScrollDirection() >= 0 && !FAutoScroll.isActive()) FAutoScroll.start();
}

void TcustomJaxoListBox::AutoScrollTick() {
    const int direction = FModel->AutoScrollDirection();
    if (direction < 0 || !FModel->AutoScrollStep(direction)) FAutoScroll.stop();
}

// Qt reports 120 units per wheel notch. The event is accepted so it does not reach the parent.
void TcustomJaxoListBox::wheelEvent(QWheelEvent* Event) {
    FModel->MouseWheel(Event->angleDelta().y());
    Event->accept();
}

void TcustomJaxoListBox::keyPressEvent(QKeyEvent* Event) {
    const uint16_t key = VirtualKeyFromQtKey(Event->key(), Event->modifiers());
    // A key with no mapping gives 0 and skips the model, but the base handler still runs.
    if (key) FModel->KeyDown(key, ModifiersOf(Event->modifiers()));
    QWidget::keyPressEvent(Event);
}

void TcustomJaxoListBox::focusInEvent(QFocusEvent* Event) {
    FHasFocus = true;
    // Focus changes GetCurrentColor, so the list is repainted.
    FModel->Invalidate();
    QWidget::focusInEvent(Event);
}

void TcustomJaxoListBox::focusOutEvent(QFocusEvent* Event) {
    FHasFocus = false;
    FModel->Invalidate();
    QWidget::focusOutEvent(Event);
}

// ---- Drops

void TcustomJaxoListBox::dragEnterEvent(QDragEnterEvent* Event) {
    // QDragEnterEvent derives from QDragMoveEvent, so entering is handled as a move.
    dragMoveEvent(Event);
}

void TcustomJaxoListBox::dragMoveEvent(QDragMoveEvent* Event) {
    const QPoint p = Event->position().toPoint();
    FModel->DragOver(p.x(), p.y());
    // Without an OnDragOver handler, every drag is refused.
    if (OnDragOver && OnDragOver(this, Event))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TcustomJaxoListBox::dragLeaveEvent(QDragLeaveEvent* Event) {
    FModel->EndDrag();
    QWidget::dragLeaveEvent(Event);
}

void TcustomJaxoListBox::dropEvent(QDropEvent* Event) {
    if (OnDragDrop) OnDragDrop(this, Event);
    // The model's drag state is ended after the owner has handled the drop.
    FModel->EndDrag();
}
