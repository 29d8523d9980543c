/*
 * Adapts Qt widget events to TtreeDisplayerModel, which holds the scroll, selection and animation
 * state. Mouse, wheel and key input go to the model, and the model calls back through three hooks
 * set in the constructor to repaint buffers and report scrolls and selection changes. Scroll and
 * selection reports are posted to the event loop and merged, while an instant scroll also reaches
 * its own handler at once. Painting draws the base buffer, then hands each node the model lists as
 * painted to the owner's draw handler.
 */
#include "ui/touch_lists/tree_displayer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/virtual_keys.h"

namespace {
// Shift maps to the first field and Control to the second.
TtreeShift ShiftOf(Qt::KeyboardModifiers Mods) {
    return {(Mods & Qt::ShiftModifier) != 0, (Mods & Qt::ControlModifier) != 0};
}
}  // namespace

TtreeDisplayer2::TtreeDisplayer2(QWidget* Parent) : TcustomDoubleBufferedControl(Parent) {
    setFocusPolicy(Qt::StrongFocus);
    FModel.OnInvalidate = [this](bool Refresh) {
        if (Refresh)
            RefreshBuffers();
        else
            InvalidateBuffers();
    };
    // The owner's instant handler runs first, then an OnScroll report is queued.
    FModel.OnInstantScroll = [this] {
        if (FOnInstantScroll) FOnInstantScroll(this);
        PostScroll();
    };
    FModel.OnSelectionChange = [this] { PostSelectionChange(); };
    // The model starts with the control's current size, and resizeEvent keeps it in step.
    FModel.SetSize(width(), height());
}

TtreeDisplayer2::~TtreeDisplayer2() {
    // Animation is stopped and the hooks are cleared first, so the model, destroyed after this
    // body, cannot call back into a widget being torn down.
    FModel.StopAnimation();
    FModel.OnInvalidate = nullptr;
    FModel.OnInstantScroll = nullptr;
    FModel.OnSelectionChange = nullptr;
}

void TtreeDisplayer2::PostScroll() {
    // Reports that pile up before the event loop runs become one.
    if (FScrollPosted || !parentWidget()) return;
    FScrollPosted = true;
    // QPointer becomes null if the control is deleted before the queued call runs, and the call
    // then does nothing.
    QPointer<TtreeDisplayer2> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            self->FScrollPosted = false;
            ++self->FScrollCount;
            if (self->FOnScroll) self->FOnScroll(self);
        },
        Qt::QueuedConnection);
}

void TtreeDisplayer2::PostSelectionChange() {
    // Uses the same merging and parent rule as PostScroll.
    if (FSelectionPosted || !parentWidget()) return;
    FSelectionPosted = true;
    QPointer<TtreeDisplayer2> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            self->FSelectionPosted = false;
            if (self->FOnSelectionChange) self->FOnSelectionChange(self);
        },
        Qt::QueuedConnection);
}

void TtreeDisplayer2::PaintBuffer(QPainter& Canvas, int Index) {
    TcustomDoubleBufferedControl::PaintBuffer(Canvas, Index);
    if (!FOnDrawNode) return;
    for (const auto& p : FModel.PaintedNodes()) {
        // save/restore keeps pen, brush, clip and transform changes made by one node's handler
        // from reaching the next.
        Canvas.save();
        FOnDrawNode(this, p.Node, Canvas, p.Rect, p.ModItem);
        Canvas.restore();
    }
}

void TtreeDisplayer2::mousePressEvent(QMouseEvent* Event) {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    const QPoint p = Event->position().toPoint();
    // Only a left press can lead to OnClick on release.
    FPressed = Event->button() == Qt::LeftButton;
    BeginUpdate();
    FModel.MouseDown(p.x(), p.y(), ShiftOf(Event->modifiers()), FPressed);
    EndUpdate();
}

void TtreeDisplayer2::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    FModel.MouseMove(p.x(), p.y(), (Event->buttons() & Qt::LeftButton) != 0);
}

void TtreeDisplayer2::mouseReleaseEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    const bool left = Event->button() == Qt::LeftButton;
    FModel.MouseUp(p.x(), p.y(), left);
    if (FOnMouseUp) FOnMouseUp(this);
    // OnClick needs a left release after a left press, inside the control's rect, while OnMouseUp
    // fires for any release.
    if (left && FPressed && rect().contains(p) && FOnClick) FOnClick(this);
    FPressed = false;
}

void TtreeDisplayer2::mouseDoubleClickEvent(QMouseEvent* Event) {
    // A double click is first handled as a press, so the model sees MouseDown and FPressed is set;
    // OnDblClick fires after that.
    mousePressEvent(Event);
    if (FOnDblClick) FOnDblClick(this);
}

void TtreeDisplayer2::wheelEvent(QWheelEvent* Event) {
    // The vertical wheel delta is used, or the horizontal one when the vertical is 0. The event is
    // accepted even when both are 0, so it does not pass to the parent.
    const int delta =
        Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
    if (delta != 0) FModel.MouseWheel(delta);
    Event->accept();
}

void TtreeDisplayer2::keyPressEvent(QKeyEvent* Event) {
    // Keys with no virtual-key mapping (0), or keys the model does not handle, go to the base
    // class.
    const uint16_t key = VirtualKeyFromQtKey(Event->key(), Event->modifiers());
    if (key && FModel.KeyDown(key, ShiftOf(Event->modifiers())))
        Event->accept();
    else
        TcustomDoubleBufferedControl::keyPressEvent(Event);
}

void TtreeDisplayer2::resizeEvent(QResizeEvent* Event) {
    TcustomDoubleBufferedControl::resizeEvent(Event);
    // The base resize runs first, then the model learns the new size before OnResize is called.
    FModel.SetSize(width(), height());
    if (FOnResize) FOnResize(this);
}

void TtreeDisplayer2::hideEvent(QHideEvent* Event) {
    // A hidden list has nothing to animate.
    FModel.StopAnimation();
    TcustomDoubleBufferedControl::hideEvent(Event);
}
