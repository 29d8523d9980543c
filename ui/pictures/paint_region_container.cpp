/*
 * Lays out a grid of cells, each with its own bitmap, and composes them into one widget.
 * TpaintRegionGrid keeps the counts, sizes, focus and per-cell data and reports events back
 * through callbacks. The container turns those events into its own OnPage*, click and repaint
 * calls. A cell marked NeedsPaint is painted through OnPaintRegion on the next paintEvent and then
 * blitted. Between BeginUpdate and EndUpdate, cell changes and painting are held back, and the
 * final EndUpdate repaints the whole widget. Image cells also load a picture through TimageGetter,
 * sized to the cell.
 */
#include "ui/pictures/paint_region_container.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/drawing/fonts.h"
#include "platform/virtual_keys.h"

// The bitmap is reallocated only when the size changes, and an empty rectangle leaves it null. It
// is cleared to black on every call, so the cell must be painted again, which Update requests.
void TpaintRegion::SetBounds(const QRect& R) {
    FBounds = R;
    if (FBitmap.size() != R.size())
        FBitmap = R.isEmpty() ? QImage() : QImage(R.size(), QImage::Format_RGB32);
    if (!FBitmap.isNull()) FBitmap.fill(Qt::black);
    Update();
}

std::shared_ptr<void> TpaintRegion::Data() const {
    return FOwner->Grid().Data(FIndex);
}

void TpaintRegion::SetData(TregionData Value) {
    FOwner->GridModel().SetData(FIndex, std::move(Value));
}

QPoint TpaintRegion::ClickPoint() const {
    return FOwner->Grid().ClickPoint(FIndex);
}

void TpaintRegion::Changed() {
    NeedsPaint = true;
    FOwner->update(FBounds);
}

TimagePaintRegion::TimagePaintRegion(TpaintRegionContainer* Owner, int Index)
    : TpaintRegion(Owner, Index) {
    // Each finished load repaints the cell. Only a load that finishes outside ClearPicture marks
    // the cell loaded and raises OnLoadComplete.
    FGetter.OnDone = [this](TimageGetter*) {
        Changed();
        if (FClearing) return;
        FLoaded = true;
        if (OnLoadComplete) OnLoadComplete(this);
    };
}

// If the getter reports done while FClearing is set, the cell is repainted but OnLoadComplete is
// not raised, and Loaded stays false afterwards.
void TimagePaintRegion::ClearPicture() {
    FClearing = true;
    FGetter.LoadImage(QString());  // cancels a load, empties the picture
    FClearing = false;
    FLoaded = false;
}

void TimagePaintRegion::Update() {
    // The getter is handed the cell's local rectangle; with a 100x66 cell, a 400x400 picture comes
    // out 66x66.
    FGetter.SetTargetRect(GetLocalRect());
    TpaintRegion::Update();
}

TpaintRegionContainer::TpaintRegionContainer(QWidget* Parent) : QWidget(Parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FGrid.OnPageUp = [this] {
        if (OnPageUp) OnPageUp(this);
    };
    FGrid.OnPageDown = [this] {
        if (OnPageDown) OnPageDown(this);
    };
    FGrid.OnRegionClick = [this](int Index) {
        if (OnPaintRegionClick) OnPaintRegionClick(this, GetRegion(Index));
    };
    FGrid.OnRegionChanged = [this](int Index) {
        // Changes reported during an update batch are skipped; the closing EndUpdate repaints the
        // widget.
        if (TpaintRegion* r = GetRegion(Index); r && !Updating()) r->Changed();
    };
    RebuildRegions();
}

TpaintRegionContainer::~TpaintRegionContainer() {
    // Detaching the callback first keeps any change the grid reports during teardown from reaching
    // regions being destroyed.
    FGrid.OnRegionChanged = nullptr;
    FRegions.clear();
}

void TpaintRegionContainer::SetMatrix(int X, int Y) {
    BeginUpdate();
    // Counts of zero or less leave the matrix as it is, but the Begin/End pair still repaints.
    if (X > 0 && Y > 0) {
        FGrid.SetMatrix(X, Y);
        RebuildRegions();
    }
    EndUpdate();
}

void TpaintRegionContainer::RebuildRegions() {
    FGrid.SetSize(width(), height());
    // Every region is replaced, so per-cell state such as bitmaps and loaded pictures is dropped.
    FRegions.clear();
    for (int i = 0; i < FGrid.RegionCount(); ++i) {
        FRegions.push_back(CreateRegion(i));
        FRegions.back()->SetBounds(FGrid.RegionBounds(i));
    }
}

std::unique_ptr<TpaintRegion> TpaintRegionContainer::CreateRegion(int Index) {
    if (FUseImageRegions) {
        auto region = std::make_unique<TimagePaintRegion>(this, Index);
        // The handler is copied in only when the region is created; SetOnImageRegionLoadComplete
        // updates existing ones.
        region->OnLoadComplete = OnImageRegionLoadComplete;
        return region;
    }
    return std::make_unique<TpaintRegion>(this, Index);
}

void TpaintRegionContainer::UpdateMatrix() {
    BeginUpdate();
    FGrid.SetSize(width(), height());
    for (auto& region : FRegions) region->SetBounds(FGrid.RegionBounds(region->Index()));
    EndUpdate();
}

void TpaintRegionContainer::EndUpdate() {
    // Unmatched calls are ignored, and only the outermost EndUpdate repaints. For example, after
    // two BeginUpdate calls the first EndUpdate leaves the count at 1.
    if (FUpdateCount > 0 && --FUpdateCount == 0) update();
}

void TpaintRegionContainer::SetFocusColor(TColor Value) {
    FFocusColor = Value;
    update();
}

void TpaintRegionContainer::SetColor(TColor Value) {
    FColor = Value;
    update();
}

void TpaintRegionContainer::SetRegionOnlyFocusOnData(bool Value) {
    FGrid.SetRegionOnlyFocusOnData(Value);
    UpdateMatrix();
}

void TpaintRegionContainer::SetUseImageRegions(bool Value) {
    if (FUseImageRegions == Value) return;
    FUseImageRegions = Value;
    // Rebuilding with the current counts lets CreateRegion produce regions of the new kind.
    SetMatrix(XCount(), YCount());
}

void TpaintRegionContainer::SetTrackMouse(bool Value) {
    FTrackMouse = Value;
    setMouseTracking(Value);
}

void TpaintRegionContainer::SetOnImageRegionLoadComplete(
    std::function<void(TimagePaintRegion*)> Handler) {
    OnImageRegionLoadComplete = std::move(Handler);
    for (auto& region : FRegions)
        if (auto* image = dynamic_cast<TimagePaintRegion*>(region.get()))
            image->OnLoadComplete = OnImageRegionLoadComplete;
}

TpaintRegion* TpaintRegionContainer::GetRegion(int Index) const {
    // Any index outside 0..RegionCount()-1 gives nullptr, including the -1 the grid uses for none.
    return Index >= 0 && Index < RegionCount() ? FRegions[size_t(Index)].get() : nullptr;
}

void TpaintRegionContainer::SetFocusedRegion(TpaintRegion* Region) {
    // A null region clears the focus.
    FGrid.SetFocusedIndex(Region ? Region->Index() : -1);
}

void TpaintRegionContainer::ClearRegionData() {
    BeginUpdate();
    FGrid.ClearRegionData();
    for (auto& region : FRegions) {
        // Image cells drop their picture, and every cell is marked for painting again.
        if (auto* image = dynamic_cast<TimagePaintRegion*>(region.get())) image->ClearPicture();
        region->Changed();
    }
    EndUpdate();
}

void TpaintRegionContainer::paintEvent(QPaintEvent*) {
    // A resize while hidden leaves the grid at its old size, so the grid and the cells are brought
    // in line here before drawing.
    if (FGrid.Size() != size()) {  // resized while hidden
        FGrid.SetSize(width(), height());
        for (auto& region : FRegions) region->SetBounds(FGrid.RegionBounds(region->Index()));
    }
    QPainter p(this);
    p.fillRect(rect(), ToQColor(hasFocus() ? FFocusColor : FColor));
    // While updating, only the background colour is drawn.
    if (Updating()) return;
    for (auto& region : FRegions) {
        if (region->NeedsPaint) {
            if (OnPaintRegion) OnPaintRegion(this, region.get());
            // The flag is cleared after the handler runs, so each cell is painted once per
            // Changed.
            region->NeedsPaint = false;
        }
        if (!region->Bitmap().isNull())
            p.drawImage(region->Left(), region->Top(), region->Bitmap());
    }
}

void TpaintRegionContainer::resizeEvent(QResizeEvent* Event) {
    UpdateMatrix();
    QWidget::resizeEvent(Event);
}

void TpaintRegionContainer::keyPressEvent(QKeyEvent* Event) {
    const uint16_t key = VirtualKeyFromQtKey(Event->key(), Event->modifiers());
    // Keys the grid does not handle are ignored so they pass on to the parent.
    if (!FGrid.KeyDown(key)) Event->ignore();
}

void TpaintRegionContainer::wheelEvent(QWheelEvent* Event) {
    // Only the vertical wheel delta is used, and the event is always accepted.
    FGrid.MouseWheel(Event->angleDelta().y());
    Event->accept();
}

void TpaintRegionContainer::mousePressEvent(QMouseEvent* Event) {
    // Taking focus on press sends later keys to this widget and switches to the focus colour.
    setFocus(Qt::MouseFocusReason);
    FGrid.MouseDown(Event->position().toPoint());
}

void TpaintRegionContainer::mouseReleaseEvent(QMouseEvent* Event) {
    FGrid.MouseUp(Event->position().toPoint());
    // Repaints after the grid handles the release, so a change of focus shows.
    update();
}

void TpaintRegionContainer::mouseMoveEvent(QMouseEvent* Event) {
    // With mouse tracking on, hovering alone moves keyboard focus here.
    if (FTrackMouse) setFocus(Qt::MouseFocusReason);
    QWidget::mouseMoveEvent(Event);
}
