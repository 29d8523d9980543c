#pragma once
// Tregion, TregionList and TboundsAdjustment: window-less docked layout of
// rectangles, each region docked inside what its parent has left.
#include <QRect>
#include <cstdint>
#include <functional>

#include "foundation/lists/qz_object_list.h"
#include "foundation/objects/qz_classes.h"

// Four insets; published Left, Right, Top, Bottom.
class TboundsAdjustment : public TPersistent {
public:
    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    int Left() const { return FLeft; }
    void SetLeft(int Value) { FLeft = Value; }
    int Right() const { return FRight; }
    void SetRight(int Value) { FRight = Value; }
    int Top() const { return FTop; }
    void SetTop(int Value) { FTop = Value; }
    int Bottom() const { return FBottom; }
    void SetBottom(int Value) { FBottom = Value; }
    void SetAll(int Value) { FLeft = FRight = FTop = FBottom = Value; }
    // Rect with the left and top edges moved in by Left and Top and the right
    // and bottom edges by Right and Bottom.
    QRect Inset(const QRect& Rect) const;

    // From another TboundsAdjustment: the four values.
    void Assign(TPersistent* Source) override;

private:
    int FLeft = 0;
    int FRight = 0;
    int FTop = 0;
    int FBottom = 0;
};

class Tregion;
// Makes a region of some class with the given parent (the "virtual
// constructor" of a region class).
using TregionClass = std::function<Tregion*(Tregion* Parent)>;

// The child regions of a region (owned).
class TregionList : public TqzObjectList {
public:
    explicit TregionList(Tregion* Owner) : TqzObjectList(true), FOwner(Owner) {}

    Tregion* Owner() const { return FOwner; }
    // The class AddRegion makes (empty: Tregion).
    const TregionClass& ItemClass() const { return FItemClass; }
    void SetItemClass(TregionClass Value) { FItemClass = std::move(Value); }
    // A new region of the item class with the owner as parent, appended
    // (the list notifies) and given its Index.
    Tregion* AddRegion();
    // The same with the given class (empty: Tregion).
    Tregion* AddRegionOfClass(const TregionClass& Class);
    template <class T>
    T* AddRegionOf() {
        return static_cast<T*>(AddRegionOfClass([](Tregion* Parent) -> Tregion* { return new T(Parent); }));
    }
    Tregion* Regions(int Index) const;

private:
    Tregion* FOwner;
    TregionClass FItemClass;
};

// Dock codes: 5 and 6 lay out like 1 and 2; any other value leaves the
// child the whole remaining space without taking it.
namespace TregionAlign {
constexpr uint8_t Client = 0;
constexpr uint8_t Left = 1;
constexpr uint8_t Right = 2;
constexpr uint8_t Top = 3;
constexpr uint8_t Bottom = 4;
constexpr uint8_t MostLeft = 5;
constexpr uint8_t MostRight = 6;
}  // namespace TregionAlign

// One rectangle of a layout tree. Width and Height are pixels when 0 or
// more; -1 takes the other dimension of the remaining space, -2 the parent's
// full width (height) divided by ColumnDivisor (RowDivisor), -3 the
// remaining width (height) divided by the divisor. A child never gets more
// than remains.
class Tregion : public TObject {
public:
    using TsizeEvent = std::function<void(Tregion* Sender, int& Value)>;

    explicit Tregion(Tregion* Parent = nullptr);
    ~Tregion() override;

    Tregion* Parent() const { return FParent; }
    TregionList& Regions() { return FRegions; }
    const TregionList& Regions() const { return FRegions; }
    const QRect& Bounds() const { return FBounds; }
    void SetBoundsRect(const QRect& Value) { FBounds = Value; }
    uint8_t Align() const { return FAlign; }
    // A root keeps 0.
    void SetAlign(uint8_t Value);
    // The callback's answer when one is set, else the stored value.
    int GetWidth();
    int GetHeight();
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int Value) { FWidth = Value; }
    void SetHeight(int Value) { FHeight = Value; }
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    void SetLeft(int Value) { FLeft = Value; }
    void SetTop(int Value) { FTop = Value; }
    // Width, Height, Left and Top from the rectangle.
    void SetBounds(const QRect& Rect);
    int ColumnDivisor() const { return FColumnDivisor; }
    void SetColumnDivisor(int Value) { FColumnDivisor = Value; }
    int RowDivisor() const { return FRowDivisor; }
    void SetRowDivisor(int Value) { FRowDivisor = Value; }
    TboundsAdjustment& InnerMargins() { return FInnerMargins; }
    TboundsAdjustment& Padding() { return FPadding; }
    int Index() const { return FIndex; }
    void SetIndex(int Value) { FIndex = Value; }
    virtual bool GetVisible();
    virtual void SetVisible(bool Value);
    bool Visible() { return GetVisible(); }
    void SetOnGetWidth(TsizeEvent Handler) { FOnGetWidth = std::move(Handler); }
    void SetOnGetHeight(TsizeEvent Handler) { FOnGetHeight = std::move(Handler); }

    int BoundsWidth() const { return FBounds.width(); }
    int BoundsHeight() const { return FBounds.height(); }
    // Bounds inset by InnerMargins.
    QRect GetInnerRect() const { return FInnerMargins.Inset(FBounds); }

    // Lays out this region and its children; a root first takes its Bounds
    // from Left, Top and its size and prepares every region below it.
    void Layout();
    // Passes Value to every child; descendants act on it.
    virtual void Broadcast(int Value);

protected:
    virtual void BeforeLayout() {}
    virtual void AfterLayout() {}
    virtual void PrepareLayout() {}

private:
    void PrepareAll();
    // Resolves a size code against the remaining space.
    int ResolveSize(int Code, int Remaining, int Other, int ParentFull, int Divisor) const;

    Tregion* FParent;
    TregionList FRegions;
    QRect FBounds;
    uint8_t FAlign = TregionAlign::Client;
    int FWidth = 0;
    int FHeight = 0;
    int FLeft = 0;
    int FTop = 0;
    int FColumnDivisor = 1;
    int FRowDivisor = 1;
    TboundsAdjustment FInnerMargins;
    TboundsAdjustment FPadding;
    int FIndex = 0;
    bool FVisible = true;
    TsizeEvent FOnGetWidth;
    TsizeEvent FOnGetHeight;
};
