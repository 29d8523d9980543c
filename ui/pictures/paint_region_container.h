#pragma once
// TpaintRegionContainer: the cover-art grid. The control is divided into
// XCount x YCount cells (TpaintRegion), each with its own bitmap that the
// owner paints when asked (OnPaintRegion), a weak handle to the object it
// shows and, with image regions (TimagePaintRegion), a picture loaded in the
// background. Focus moves with the arrows and taps; moving past either end,
// PageUp, PageDown and the wheel raise OnPageUp / OnPageDown. The rules live
// in TpaintRegionGrid (skin/paint_region_grid.h).
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/drawing/graphics_types.h"
#include "skin/image_getter.h"
#include "skin/paint_region_grid.h"

class TpaintRegionContainer;

class TpaintRegion {
public:
    TpaintRegion(TpaintRegionContainer* Owner, int Index) : FOwner(Owner), FIndex(Index) {}
    virtual ~TpaintRegion() = default;

    int Left() const { return FBounds.left(); }
    int Top() const { return FBounds.top(); }
    int Width() const { return FBounds.width(); }
    int Height() const { return FBounds.height(); }
    int Index() const { return FIndex; }
    QRect GetBoundsRect() const { return FBounds; }
    QRect GetLocalRect() const { return QRect(0, 0, Width(), Height()); }
    // Takes position and size, resizes the bitmap, Update.
    void SetBounds(const QRect& R);

    // What the cell shows; nullptr for an empty cell or an object gone.
    std::shared_ptr<void> Data() const;
    template <class T>
    std::shared_ptr<T> DataAs() const {
        return std::static_pointer_cast<T>(Data());
    }
    void SetData(TregionData Value);
    // The tap position during the click event, (-1, -1) otherwise.
    QPoint ClickPoint() const;

    QImage& Bitmap() { return FBitmap; }
    bool NeedsPaint = true;

    virtual void Update() { Changed(); }
    // NeedsPaint and a repaint of the container.
    virtual void Changed();

protected:
    TpaintRegionContainer* FOwner;
    int FIndex;
    QRect FBounds;
    QImage FBitmap;
};

class TimagePaintRegion : public TpaintRegion {
public:
    TimagePaintRegion(TpaintRegionContainer* Owner, int Index);
    TimageGetter& ImageGetter() { return FGetter; }
    bool Loaded() const { return FLoaded; }
    void ClearPicture();
    // Gives the getter the cell's rectangle, then Changed.
    void Update() override;
    std::function<void(TimagePaintRegion*)> OnLoadComplete;

private:
    TimageGetter FGetter;
    bool FLoaded = false;
    bool FClearing = false;
};

class TpaintRegionContainer : public QWidget {
public:
    using TpaintRegionEvent =
        std::function<void(TpaintRegionContainer* Sender, TpaintRegion* Region)>;
    using TnotifyEvent = std::function<void(TpaintRegionContainer* Sender)>;

    explicit TpaintRegionContainer(QWidget* Parent = nullptr);
    ~TpaintRegionContainer() override;

    int XCount() const { return FGrid.XCount(); }
    int YCount() const { return FGrid.YCount(); }
    void SetXCount(int Value) { SetMatrix(Value, FGrid.YCount()); }
    void SetYCount(int Value) { SetMatrix(FGrid.XCount(), Value); }
    virtual void SetMatrix(int X, int Y);
    void UpdateMatrix();
    const TpaintRegionGrid& Grid() const { return FGrid; }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool RegionOnlyFocusOnData() const { return FGrid.RegionOnlyFocusOnData(); }
    void SetRegionOnlyFocusOnData(bool Value);
    bool UseImageRegions() const { return FUseImageRegions; }
    void SetUseImageRegions(bool Value);
    bool WantPageEvents() const { return FGrid.WantPageEvents(); }
    void SetWantPageEvents(bool Value) { FGrid.SetWantPageEvents(Value); }
    bool TrackMouse() const { return FTrackMouse; }
    void SetTrackMouse(bool Value);
    bool UseClickRegions() const { return FGrid.UseClickRegions(); }
    void SetUseClickRegions(bool Value) { FGrid.SetUseClickRegions(Value); }

    int RegionCount() const { return int(FRegions.size()); }
    TpaintRegion* GetRegion(int Index) const;
    TpaintRegion* RegionAtPos(QPoint Point) const { return GetRegion(FGrid.RegionAtPos(Point)); }
    int GetFocusedIndex() const { return FGrid.FocusedIndex(); }
    TpaintRegion* FocusedRegion() const { return GetRegion(FGrid.FocusedIndex()); }
    TpaintRegion* PressedRegion() const { return GetRegion(FGrid.PressedIndex()); }
    void SetFocusedRegion(TpaintRegion* Region);
    void FocusRegionByData(const std::shared_ptr<void>& Data) { FGrid.FocusRegionByData(Data); }
    void FocusIndex(int N) { FGrid.FocusIndex(N); }
    void ClearRegionData();
    // The cell's data handle is kept by the grid.
    TpaintRegionGrid& GridModel() { return FGrid; }

    TpaintRegionEvent OnPaintRegion, OnPaintRegionClick;
    std::function<void(TimagePaintRegion*)> OnImageRegionLoadComplete;
    void SetOnImageRegionLoadComplete(std::function<void(TimagePaintRegion*)> Handler);
    TnotifyEvent OnPageUp, OnPageDown;

protected:
    virtual std::unique_ptr<TpaintRegion> CreateRegion(int Index);
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    void RebuildRegions();

    TpaintRegionGrid FGrid;
    std::vector<std::unique_ptr<TpaintRegion>> FRegions;
    int FUpdateCount = 0;
    TColor FFocusColor = 0;
    TColor FColor = clBtnFace;
    bool FUseImageRegions = false;
    bool FTrackMouse = false;
};
