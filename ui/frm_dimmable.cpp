/*
 * A dimming overlay driven by one shared TdimmableSettings, created on first use, which holds the
 * shade colour and alpha. TfrmDimmable subscribes to its change list in the constructor,
 * unsubscribes in the destructor and repaints on each change. The overlay follows its owner's size
 * through an event filter. It is shown and raised on the first Dim and hides when Undim brings the
 * count back to zero. DimForm and UndimForm reach it through a dynamic_cast to Idimmable.
 */
#include "ui/frm_dimmable.h"

#include <QEvent>
#include <QPainter>

#include "platform/drawing/fonts.h"

void TdimmableSettings::SetColor(TColor Value) {
    FColor = Value;
    Changed();
}

void TdimmableSettings::SetAlphaBlendValue(uint8_t Value) {
    FAlphaBlendValue = Value;
    Changed();
}

TdimmableSettings& DimmableSettings() {
    // A function-local static is built on the first call and shared by every overlay.
    static TdimmableSettings settings;
    return settings;
}

TfrmDimmable::TfrmDimmable(QWidget* Owner) : QWidget(Owner), FOwner(Owner) {
    setObjectName(QStringLiteral("frmDimmable"));
    setAttribute(Qt::WA_NoSystemBackground);
    // Without an owner the widget is a top-level window; the flag drops its frame.
    if (!Owner) setWindowFlags(Qt::FramelessWindowHint);
    hide();
    // The filter lets eventFilter follow the owner's resizes.
    if (FOwner) FOwner->installEventFilter(this);
    // Paired with Remove in the destructor, so the settings never call a destroyed overlay.
    DimmableSettings().ChangeEvents()->Add(this, &TfrmDimmable::SettingsChanged);
    UpdateBounds();
}

TfrmDimmable::~TfrmDimmable() {
    DimmableSettings().ChangeEvents()->Remove(this, &TfrmDimmable::SettingsChanged);
    if (FOwner) FOwner->removeEventFilter(this);
}

void TfrmDimmable::SettingsChanged(TObject*) {
    update();
}

void TfrmDimmable::ShowOverlay() {
    // Bounds are refreshed first, and raise puts the overlay above sibling widgets created after
    // it.
    UpdateBounds();
    show();
    raise();
}

void TfrmDimmable::SetDimmed(bool On) {
    // Only visibility changes; FDimCount keeps its old value for later Dim and Undim calls.
    if (On && isHidden())
        ShowOverlay();
    else if (!On && !isHidden())
        hide();
}

void TfrmDimmable::Dim() {
    ++FDimCount;
    if (isHidden()) ShowOverlay();
    update();
}

void TfrmDimmable::Undim() {
    // Two Dim calls, then Undim, leave count 1 and the overlay stays; a second Undim reaches 0 and
    // hides. Extra calls clamp at 0.
    if (--FDimCount <= 0) {
        FDimCount = 0;
        hide();
    }
}

void TfrmDimmable::ResetDim() {
    FDimCount = 0;
    // Undim from zero gives -1, which clamps back to 0 and hides.
    Undim();
}

void TfrmDimmable::SetDimImage(const QImage& Picture) {
    FImage = Picture;
    update();
}

void TfrmDimmable::SetDimImageVisible(bool On) {
    FImageVisible = On;
    update();
}

// The flag is ignored; only the bounds are recomputed.
void TfrmDimmable::SetDimEmbedded(bool) {
    UpdateBounds();
}

void TfrmDimmable::UpdateBounds() {
    // The owner's rect is in its own coordinates, which are this child's parent coordinates, so
    // the overlay covers it from (0, 0).
    if (FOwner) setGeometry(FOwner->rect());
}

QRect TfrmDimmable::DimImageRect() const {
    return QRect(QPoint(10, 10), FImage.size());
}

void TfrmDimmable::paintEvent(QPaintEvent*) {
    const TdimmableSettings& s = DimmableSettings();
    QPainter p(this);
    QColor shade = ToQColor(s.Color());
    // The alpha comes from the settings, not from the colour, so every overlay uses the same
    // translucency.
    shade.setAlpha(s.AlphaBlendValue());
    p.fillRect(rect(), shade);
    if (FImageVisible && !FImage.isNull()) p.drawImage(DimImageRect(), FImage);
}

bool TfrmDimmable::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FOwner && Event->type() == QEvent::Resize) UpdateBounds();
    // The event is never consumed, so the owner still gets its resize.
    return QWidget::eventFilter(Watched, Event);
}

void DimForm(QWidget* Form) {
    // dynamic_cast of a null pointer gives null, so a null Form does nothing.
    if (auto* d = dynamic_cast<Idimmable*>(Form)) d->Dim();
}

void UndimForm(QWidget* Form) {
    if (auto* d = dynamic_cast<Idimmable*>(Form)) d->Undim();
}
