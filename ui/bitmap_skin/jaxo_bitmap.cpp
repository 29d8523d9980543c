/*
 * Holds one picture and its placement settings. Each setter stores its value and asks for a
 * repaint. Painting hands the whole state to PaintJaxoBitmap, and mouse events raise the two click
 * callbacks.
 */
#include "ui/bitmap_skin/jaxo_bitmap.h"

#include <QMouseEvent>
#include <QPainter>

TjaxoBitmap::TjaxoBitmap(QWidget* Parent) : QWidget(Parent) {}

void TjaxoBitmap::SetPicture(const QImage& Value) {
    FPicture = Value.copy();
    update();
}

void TjaxoBitmap::SetAlignment(TjaxoBitmapAlignment Value) {
    FAlignment = Value;
    update();
}

void TjaxoBitmap::SetVertAlignment(TjaxoBitmapAlignment Value) {
    FVertAlignment = Value;
    update();
}

void TjaxoBitmap::SetStyle(TjaxoBitmapStyle Value) {
    FStyle = Value;
    update();
}

void TjaxoBitmap::SetColor(TColor Value) {
    FColor = Value;
    update();
}

QRect TjaxoBitmap::PictureRect() const {
    if (FPicture.isNull()) return QRect();
    switch (FStyle) {
    // Only the aspect-keeping style needs a computed fit; every other style reports the whole
    // widget.
    case jbsMaintainAspect: return JaxoFitRect(FPicture.size(), size(), FAlignment, FVertAlignment);
    default: return rect();
    }
}

void TjaxoBitmap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintJaxoBitmap(p, size(), FPicture, FStyle, FAlignment, FVertAlignment, FColor);
}

void TjaxoBitmap::mouseReleaseEvent(QMouseEvent* Event) {
    // A click counts only when the left button is released inside the widget, so dragging off
    // before release cancels it.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && OnClick) OnClick();
}

void TjaxoBitmap::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}
