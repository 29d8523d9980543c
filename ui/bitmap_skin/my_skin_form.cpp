/*
 * TmySkinForm derives two things from Bitmap and TransparentColor: FShown, the picture with its
 * transparent pixels cleared, which it paints, and FShape, the region set as its parent's mask.
 * Every setter and Loaded go through UpdateShape, which leaves the parent's size and mask alone
 * while FLoading is set or when there is no parent, so calling BeginLoading before setting
 * properties and Loaded afterwards applies the window shape once. TfrmBaseSkinForm fills itself
 * with a panel and listens to the global preferences, so each change reapplies the skin colours.
 * It also watches the panel's mouse moves to start window-system resizes from its edges.
 */
#include "ui/bitmap_skin/my_skin_form.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "ui/bitmap_skin/my_skin_panel.h"
#include "skin/global_prefs.h"

TmySkinForm::TmySkinForm(QWidget* Parent) : QWidget(Parent) {}

void TmySkinForm::SetBitmap(const QImage& Value) {
    FBitmap = Value;
    UpdateShape();
}

void TmySkinForm::SetTransparentColor(TColor Value) {
    FTransparentColor = Value;
    UpdateShape();
}

void TmySkinForm::Loaded() {
    FLoading = false;
    UpdateShape();
}

// FShown is rebuilt even while loading so painting stays current. The parent is resized before
// this widget is placed at the origin, so the form covers exactly the bitmap.
void TmySkinForm::UpdateShape() {
    FShown = SkinFormImage(FBitmap, FTransparentColor);
    QWidget* parent = parentWidget();
    if (!FLoading && !FBitmap.isNull() && parent) {
        parent->resize(FBitmap.size());
        setGeometry(QRect(QPoint(0, 0), FBitmap.size()));
        FShape = SkinFormRegion(FBitmap, FTransparentColor);
        // Only a top-level parent gets a translucent background; the mask is set on any parent.
        if (parent->isWindow()) parent->setAttribute(Qt::WA_TranslucentBackground, true);
        parent->setMask(FShape);
    }
    update();
}

void TmySkinForm::paintEvent(QPaintEvent*) {
    if (FShown.isNull()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), FShown);
}

void TmySkinForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // Any size other than the bitmap's is undone, so a layout cannot stretch the picture away from
    // its mask.
    if (!FBitmap.isNull() && size() != FBitmap.size()) setGeometry(QRect(QPoint(0, 0), FBitmap.size()));
}

void TmySkinForm::mousePressEvent(QMouseEvent* Event) {
    // Reset on every press so MoveRequested reflects only the latest one.
    FMoveRequested = false;
    if (FFormMove && Event->button() == Qt::LeftButton) {
        FMoveRequested = true;
        // The window system carries out the drag, so no mouse-move handling is needed here. With
        // no native window handle yet, nothing happens.
        if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
    }
    QWidget::mousePressEvent(Event);
}

void TmySkinForm::mouseReleaseEvent(QMouseEvent* Event) {
    QWidget::mouseReleaseEvent(Event);
    // Like a button, OnClick fires only when the left button is released inside the form.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && OnClick) OnClick();
}

// ---- TfrmBaseSkinForm --------------------------------------------------------

TfrmBaseSkinForm::TfrmBaseSkinForm(QWidget* Parent) : QWidget(Parent, Qt::Window | Qt::FramelessWindowHint) {
    FPanel = new TmySkinPanel(this);
    FPanel->setObjectName(QStringLiteral("frmBaseSkinForm"));
    FPanel->setMouseTracking(true);
    // The panel covers the whole form and receives its mouse moves. Mouse tracking delivers moves
    // with no button held, so the cursor can change while hovering.
    FPanel->installEventFilter(this);
    FPanel->setGeometry(rect());
    // FormCreate
    GlobalPrefs().AddChangeEvent(this, &TfrmBaseSkinForm::PrefsChanged);
    // Applied once at construction so the form starts with the current colours rather than waiting
    // for the first change.
    ApplyPrefs();
}

TfrmBaseSkinForm::~TfrmBaseSkinForm() {
    // FormDestroy
    GlobalPrefs().RemoveChangeEvent(this, &TfrmBaseSkinForm::PrefsChanged);
}

namespace {

// Captions drawn in the button colour itself would vanish on faces of that
// colour: light text on dark buttons, dark text on light ones.
TColor CaptionColorOn(TColor Button) {
    const TColor rgb = ColorToRGB(Button);
    // Weighted brightness, 0..255. Example: yellow (255,255,0) gives 225930/1000 = 225, so the
    // caption uses Background. Blue (0,0,255) gives 29, so it uses Text.
    const int luma = (299 * GetRValue(rgb) + 587 * GetGValue(rgb) + 114 * GetBValue(rgb)) / 1000;
    return luma > 150 ? DefaultPalette::Background : DefaultPalette::Text;
}

}  // namespace

void TfrmBaseSkinForm::PrefsChanged(TObject*) {
    ApplyPrefs();
}

void TfrmBaseSkinForm::ApplyPrefs() {
    const TglobalPrefs& prefs = GlobalPrefs();
    const TColor b = prefs.ButtonColor(), p = prefs.PanelColor();
    SetFormSkinColors(this, b, p, CaptionColorOn(b), DarkenColor(b, 30));
}

void TfrmBaseSkinForm::SetSkinColors(TColor, TColor PanelColor, TColor, TColor) {
    // The form keeps only the panel colour; the button, font and checked colours are ignored here.
    FColor = PanelColor;
}

void TfrmBaseSkinForm::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FPanel->setGeometry(rect());
}

bool TfrmBaseSkinForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FPanel && Event->type() == QEvent::MouseMove)
        frmBaseSkinFormMouseMove(static_cast<QMouseEvent*>(Event));
    return QWidget::eventFilter(Watched, Event);
}

void TfrmBaseSkinForm::frmBaseSkinFormMouseMove(QMouseEvent* Event) {
    if (!FResizable) return;
    const QPoint at = FPanel->mapTo(this, Event->position().toPoint());
    // The point is mapped into form coordinates because the hit zones are measured against the
    // form's size. The zone and cursor update on every move, even with no button held.
    FLastHit = SkinFormHitTest(at.x(), at.y(), size());
    FPanel->setCursor(SkinFormHitCursor(FLastHit));
    // A resize starts only on the first move with the left button held over an edge zone; a press
    // alone starts nothing.
    if (FLastHit == sfhNone || !(Event->buttons() & Qt::LeftButton)) return;
    FResizeRequested = SkinFormHitEdges(FLastHit);
    if (QWindow* handle = windowHandle()) handle->startSystemResize(FResizeRequested);
}
