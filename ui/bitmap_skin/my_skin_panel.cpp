/*
 * TmySkinPanel and TmySkinSplitter share one pipeline. The base class supplies the skin bitmap,
 * PrepareSkin slices and tints it with FSkinColors into FWork and FParts, and paintEvent draws the
 * parts at the control's size, or fills white when there is no work image. Changing SkinColors
 * triggers UpdateSkin through the OnChange hook. When UseAdjustRect is set, the panel also turns
 * its edge parts into contents margins. The splitter resizes its target control while the left
 * button drags it.
 */
#include "ui/bitmap_skin/my_skin_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/drawing/rects.h"
#include "skin/default_artwork.h"

TmySkinPanel::TmySkinPanel(QWidget* Parent) : TbitmapSkinControl(Parent) {
    // Any later change to SkinColors rebuilds the work image.
    FSkinColors.SetOnChange([this](TObject*) { UpdateSkin(); });
    BeginUpdate();
    SetDefaultSkinBitmap(MakeGreyPanelSkin(30));
    EndUpdate();
}

void TmySkinPanel::SetUseAdjustRect(bool Value) {
    FUseAdjustRect = Value;
    // Turning UseAdjustRect off resets the margins to zero, because AdjustClientRect then returns
    // the rect unchanged.
    Realign();
}

void TmySkinPanel::SetStretchDraw(bool Value) {
    FStretchDraw = Value;
    update();
}

int TmySkinPanel::SkinWidth() const {
    // With no work image (an empty skin or one that failed to slice), the control's own size
    // stands in.
    return FWork.isNull() ? width() : GetSkinPartsWidth(size(), FParts);
}

int TmySkinPanel::SkinHeight() const {
    return FWork.isNull() ? height() : GetSkinPartsHeight(size(), FParts);
}

void TmySkinPanel::GetMiddleRect(QRect& Rect) const {
    // Example: TopLeft 8x6, TopRight 8 wide, BottomLeft 6 high on a 100x50 panel gives left 8, top
    // 6, right 92, bottom 44.
    Rect = RectLTRB(RectWidth(FParts.TopLeft), RectHeight(FParts.TopLeft), width() - RectWidth(FParts.TopRight),
                    height() - RectHeight(FParts.BottomLeft));
}

QRect TmySkinPanel::AdjustClientRect(const QRect& Rect) const {
    if (!FUseAdjustRect) return Rect;
    QRect r = Rect;
    const int top = RectHeight(FParts.TopLeft), left = RectWidth(FParts.TopLeft);
    const int right = RectWidth(FParts.TopRight), bottom = RectHeight(FParts.BottomLeft);
    // The checks run in this order. A valid middle shrinks all four sides, else LeftValid shrinks
    // only top and bottom, else TopValid only left and right. With none of them the rect is
    // unchanged.
    if (FParts.MiddleValid) r.adjust(left, top, -right, -bottom);
    else if (FParts.LeftValid) r.adjust(0, top, 0, -bottom);
    else if (FParts.TopValid) r.adjust(left, 0, -right, 0);
    return r;
}

void TmySkinPanel::Realign() {
    // A large probe rect isolates the fixed amounts taken off each side. Both rights use
    // QRect::right(), so the difference is exactly what was removed. Example: parts 8, 6, 8, 6
    // give margins (8, 6, 8, 6).
    const QRect all(QPoint(0, 0), QSize(10000, 10000));
    const QRect inner = AdjustClientRect(all);
    setContentsMargins(inner.left(), inner.top(), all.right() - inner.right(), all.bottom() - inner.bottom());
}

void TmySkinPanel::FitControl(QWidget* Control) const {
    FitControlInSkinPanel(Control, this);
}

void TmySkinPanel::DrawSkinOnto(QPainter& Painter, const QRect& Target) const {
    if (FWork.isNull()) return;
    // DrawSkinParts takes the right and bottom edges first and the top last, so the argument order
    // here must match the call in paintEvent.
    DrawSkinParts(RectRight(Target), RectBottom(Target), Target.left(), FStretchDraw, FParts, Painter, FWork,
                  Target.top());
}

void TmySkinPanel::SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor, TColor) {
    BeginUpdate();
    FSkinColors.SetColor1(PanelColor);
    FSkinColors.SetColor2(ButtonColor);
    EndUpdate();
}

void TmySkinPanel::PrepareSkin() {
    SliceSkinBitmap(GetSkinBitmap(), FWork, FParts, FSkinColors, 1, nullptr);
    // The margins depend on the part sizes, so a newly sliced skin refreshes them, but only under
    // UseAdjustRect. Otherwise the margins stay untouched.
    if (FUseAdjustRect) Realign();
}

void TmySkinPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (FWork.isNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    DrawSkinParts(width(), height(), 0, FStretchDraw, FParts, p, FWork, 0);
}

void FitControlWidthInSkinPanel(QWidget* Control, const TmySkinPanel* Panel) {
    // Null Control or Panel does nothing. The rect overload computes the new geometry from the
    // panel's size and parts.
    if (Control && Panel) Control->setGeometry(FitControlWidthInSkinPanel(Control->geometry(), Panel->size(), Panel->Parts()));
}

void FitControlHeightInSkinPanel(QWidget* Control, const TmySkinPanel* Panel) {
    if (Control && Panel)
        Control->setGeometry(FitControlHeightInSkinPanel(Control->geometry(), Panel->size(), Panel->Parts()));
}

void FitControlInSkinPanel(QWidget* Control, const TmySkinPanel* Panel) {
    if (Control && Panel) Control->setGeometry(FitControlInSkinPanel(Control->geometry(), Panel->size(), Panel->Parts()));
}

// ---- TmySkinSplitter --------------------------------------------------------

TmySkinSplitter::TmySkinSplitter(QWidget* Parent) : TbitmapSkinControl(Parent) {
    FSkinColors.SetOnChange([this](TObject*) { UpdateSkin(); });
    // Sets the default horizontal-resize cursor along with the alignment.
    SetAlign(alLeft);
}

void TmySkinSplitter::SetStretchDraw(bool Value) {
    FStretchDraw = Value;
    update();
}

int TmySkinSplitter::SkinWidth() const {
    return FWork.isNull() ? width() : GetSkinPartsWidth(size(), FParts);
}

int TmySkinSplitter::SkinHeight() const {
    return FWork.isNull() ? height() : GetSkinPartsHeight(size(), FParts);
}

void TmySkinSplitter::SetAlign(TAlign Value) {
    FAlign = Value;
    // Docking at the top or bottom drags vertically; every other alignment gets the horizontal
    // cursor.
    setCursor(FAlign == alTop || FAlign == alBottom ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}

void TmySkinSplitter::PrepareSkin() {
    SliceSkinBitmap(GetSkinBitmap(), FWork, FParts, FSkinColors, 1, nullptr);
}

void TmySkinSplitter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (FWork.isNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    DrawSkinParts(width(), height(), 0, FStretchDraw, FParts, p, FWork, 0);
}

void TmySkinSplitter::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !FControl) return;
    FDragging = true;
    // Global coordinates, so the splitter itself moving as the control resizes does not change the
    // measured distance.
    FDragStart = Event->globalPosition().toPoint();
    FStartSize = FControl->size();
}

void TmySkinSplitter::mouseMoveEvent(QMouseEvent* Event) {
    if (!FDragging || !FControl) return;
    // The offset is taken from the press point and applied to the size at press time, not
    // accumulated per move. Example: alRight, width 200 at press, pointer moved 30 left gives d.x
    // = -30, delta = 30, new width 230.
    const QPoint d = Event->globalPosition().toPoint() - FDragStart;
    const bool across = FAlign == alLeft || FAlign == alRight;
    int delta;
    switch (FAlign) {
    case alLeft: delta = d.x(); break;
    case alRight: delta = -d.x(); break;
    case alTop: delta = d.y(); break;
    case alBottom: delta = -d.y(); break;
    // Other alignments ignore the drag.
    default: return;
    }
    const QWidget* parent = FControl->parentWidget();
    // The parent's width or height caps the size; with no parent, 1 << 20 does.
    const int limit = parent ? (across ? parent->width() : parent->height()) : 1 << 20;
    const int start = across ? FStartSize.width() : FStartSize.height();
    // The upper bound never falls below FMinSize, as std::clamp requires. Example: parent 20 wide
    // with MinSize 30 gives 30.
    const int value = std::clamp(start + delta, FMinSize, std::max(FMinSize, limit));
    FControl->resize(across ? QSize(value, FStartSize.height()) : QSize(FStartSize.width(), value));
}

void TmySkinSplitter::mouseReleaseEvent(QMouseEvent*) {
    // A release of any button ends the drag.
    FDragging = false;
}
