/*
 * Implements docked layout of regions. A root region builds its Bounds from its own position and
 * size and prepares every region below it. Each Layout then shrinks a "rest" rectangle (its Bounds
 * inside Padding) child by child, giving each visible child a slice along one edge or the whole
 * rest, and lays that child out in turn. TboundsAdjustment supplies the insets and publishes them
 * through a property table, and TregionList makes the child regions and numbers them.
 */
#include "skin/regions.h"

#include <algorithm>

#include "foundation/objects/published_properties.h"
#include "platform/drawing/rects.h"

// ---- TboundsAdjustment -----------------------------------------------------

QRect TboundsAdjustment::Inset(const QRect& Rect) const {
    // Positive values shrink the rectangle: left and top grow by Left and Top, while right and
    // bottom shrink by Right and Bottom.
    return RectLTRB(Rect.x() + FLeft, Rect.y() + FTop, RectRight(Rect) - FRight, RectBottom(Rect) - FBottom);
}

void TboundsAdjustment::Assign(TPersistent* Source) {
    // Only another TboundsAdjustment is copied field by field; any other source goes to the base
    // Assign.
    if (auto* src = dynamic_cast<TboundsAdjustment*>(Source)) {
        FLeft = src->FLeft;
        FRight = src->FRight;
        FTop = src->FTop;
        FBottom = src->FBottom;
        return;
    }
    TPersistent::Assign(Source);
}

namespace {

// The cast is unchecked, so the table's accessors assume every object they receive is a
// TboundsAdjustment.
TboundsAdjustment* B(TObject* o) {
    return static_cast<TboundsAdjustment*>(o);
}

}  // namespace

const TpropTable& TboundsAdjustment::Table() {
    // The table is built once at the first call and is shared by every instance.
    static const TpropTable table{
        "TboundsAdjustment",
        nullptr,
        {
            PropInteger(
                "Left", "Integer", 4, false, [](TObject* o) { return Variant(B(o)->Left()); },
                [](TObject* o, const Variant& v) { B(o)->SetLeft(v.ToInt32()); }),
            PropInteger(
                "Right", "Integer", 4, false, [](TObject* o) { return Variant(B(o)->Right()); },
                [](TObject* o, const Variant& v) { B(o)->SetRight(v.ToInt32()); }),
            PropInteger(
                "Top", "Integer", 4, false, [](TObject* o) { return Variant(B(o)->Top()); },
                [](TObject* o, const Variant& v) { B(o)->SetTop(v.ToInt32()); }),
            PropInteger(
                "Bottom", "Integer", 4, false, [](TObject* o) { return Variant(B(o)->Bottom()); },
                [](TObject* o, const Variant& v) { B(o)->SetBottom(v.ToInt32()); }),
        }};
    return table;
}

// ---- TregionList -----------------------------------------------------------

Tregion* TregionList::AddRegion() {
    return AddRegionOfClass(FItemClass);
}

Tregion* TregionList::AddRegionOfClass(const TregionClass& Class) {
    // An empty class function makes a plain Tregion. The parent is always the list's owner.
    Tregion* region = Class ? Class(FOwner) : new Tregion(FOwner);
    Add(region);
    // Index is the position at the time of appending, Count() - 1.
    region->SetIndex(Count() - 1);
    return region;
}

Tregion* TregionList::Regions(int Index) const {
    // An index outside the list gives nullptr rather than reaching Items.
    return Index < 0 || Index >= Count() ? nullptr : static_cast<Tregion*>(Items(Index));
}

// ---- Tregion ---------------------------------------------------------------

Tregion::Tregion(Tregion* Parent) : FParent(Parent), FRegions(this) {}

Tregion::~Tregion() = default;

void Tregion::SetAlign(uint8_t Value) {
    // For a root the requested value is ignored and Client is stored.
    FAlign = FParent ? Value : TregionAlign::Client;
}

int Tregion::GetWidth() {
    int value = FWidth;
    // The callback receives the stored value and may replace it, so a size can be computed at
    // layout time.
    if (FOnGetWidth) FOnGetWidth(this, value);
    return value;
}

int Tregion::GetHeight() {
    int value = FHeight;
    if (FOnGetHeight) FOnGetHeight(this, value);
    return value;
}

void Tregion::SetBounds(const QRect& Rect) {
    // SetBounds fills only the size and position fields; FBounds itself changes only when a layout
    // is run.
    FWidth = Rect.width();
    FHeight = Rect.height();
    FLeft = Rect.x();
    FTop = Rect.y();
}

bool Tregion::GetVisible() {
    return FVisible;
}

void Tregion::SetVisible(bool Value) {
    FVisible = Value;
}

void Tregion::Broadcast(int Value) {
    for (int i = 0; i < FRegions.Count(); ++i) FRegions.Regions(i)->Broadcast(Value);
}

void Tregion::PrepareAll() {
    // PrepareLayout runs on a parent before its children, depth first.
    PrepareLayout();
    for (int i = 0; i < FRegions.Count(); ++i) FRegions.Regions(i)->PrepareAll();
}

int Tregion::ResolveSize(int Code, int Remaining, int Other, int ParentFull, int Divisor) const {
    // A divisor of 0 or less would divide by zero; it counts as 1.
    const int divisor = Divisor > 0 ? Divisor : 1;
    // Example: with ParentFull 300 and divisor 3, code -2 gives 100. With 240 remaining and
    // divisor 2, code -3 gives 120. Code -1 returns the other dimension of the rest, so width -1
    // in a rest 80 high gives 80.
    switch (Code) {
        case -1: return Other;
        case -2: return ParentFull / divisor;
        case -3: return Remaining / divisor;
        default: return Code;
    }
}

void Tregion::Layout() {
    BeforeLayout();
    // Only a root rebuilds FBounds from its own fields and prepares the tree; a child's FBounds
    // were set by its parent just before its own Layout.
    if (!FParent) {
        FBounds = QRect(FLeft, FTop, GetWidth(), GetHeight());
        PrepareAll();
    }
    QRect rest = FPadding.Inset(FBounds);
    for (int i = 0; i < FRegions.Count(); ++i) {
        Tregion* child = FRegions.Regions(i);
        // Invisible children take no space and are not laid out.
        if (!child->GetVisible()) continue;
        // W and H are measured before this child takes its slice, and they cap its size below.
        const int W = RectWidth(rest), H = RectHeight(rest);
        // Each child starts with the whole rest; its alignment then trims one edge of it.
        child->FBounds = rest;
        // ParentFull is this region's full Bounds, not the padded rest.
        const int w = ResolveSize(child->GetWidth(), W, H, BoundsWidth(), child->FColumnDivisor);
        const int h = ResolveSize(child->GetHeight(), H, W, BoundsHeight(), child->FRowDivisor);
        QRect& b = child->FBounds;
        switch (child->FAlign) {
            case TregionAlign::Client:
                // A Client child keeps the whole rest, and the rest collapses to zero width, so
                // later siblings get no width.
                SetRectLeft(rest, RectRight(rest));
                break;
            case TregionAlign::Left:
            case TregionAlign::MostLeft:
                // min(W, w) keeps the child within the rest; the rest then starts where the child
                // ends.
                SetRectRight(b, b.x() + std::min(W, w));
                SetRectLeft(rest, RectRight(b));
                break;
            case TregionAlign::Right:
            case TregionAlign::MostRight:
                SetRectLeft(b, RectRight(b) - std::min(W, w));
                // The child sits at the right end of the rest, and the rest then ends at the
                // child's left edge.
                SetRectRight(rest, b.x());
                break;
            case TregionAlign::Top:
                SetRectBottom(b, b.y() + std::min(H, h));
                SetRectTop(rest, RectBottom(b));
                break;
            case TregionAlign::Bottom:
                SetRectTop(b, RectBottom(b) - std::min(H, h));
                SetRectBottom(rest, b.y());
                break;
            // Any other code gives the child the whole rest without reducing it.
            default:
                break;
        }
        // The child lays out its own children only after its Bounds are final.
        child->Layout();
    }
    AfterLayout();
}
