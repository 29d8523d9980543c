/*
 * Tests the docking layout of Tregion. Layout places a region's visible children in the order they
 * were added: each child claims a strip of the space still free on the side its alignment names,
 * and a client child takes all that is left. A width or height of -1 takes the remaining extent of
 * the other axis, while -2 and -3 divide the parent's full size by the column divisor; the result
 * is always clipped to the free space. The remaining cases cover hidden regions, padding, inner
 * margins, size callbacks, custom child classes and the order in which the layout hooks run.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/drawing/rects.h"
#include "skin/regions.h"

namespace {

// Appends a child to Parent with the given alignment and stored size.
Tregion* Child(Tregion& Parent, uint8_t Align, int Width, int Height) {
    Tregion* r = Parent.Regions().AddRegion();
    r->SetAlign(Align);
    r->SetWidth(Width);
    r->SetHeight(Height);
    return r;
}

// Records the hooks in the order they run.
class TtracingRegion : public Tregion {
public:
    explicit TtracingRegion(Tregion* Parent) : Tregion(Parent) {}
    static QStringList Trace;

protected:
    void BeforeLayout() override { Trace << "before " + QString::number(Index()); }
    void AfterLayout() override { Trace << "after " + QString::number(Index()); }
    void PrepareLayout() override { Trace << "prepare " + QString::number(Index()); }
};
// Shared by every traced region, so the whole tree writes into one list; each test clears it
// first.
QStringList TtracingRegion::Trace;

}  // namespace

TEST(Regions, DockingTable) {
    using namespace TregionAlign;
    Tregion root;
    root.SetBounds(QRect(0, 0, 100, 50));
    Tregion* left = Child(root, Left, 30, 0);
    Tregion* right = Child(root, Right, -1, 0);
    Tregion* client = Child(root, Client, 0, 0);
    root.Layout();
    EXPECT_EQ(root.Bounds(), RectLTRB(0, 0, 100, 50));
    EXPECT_EQ(left->Bounds(), RectLTRB(0, 0, 30, 50));
    // A width of -1 takes the remaining height, 50, which fits in the 70 left after the left
    // region, so right spans 50..100.
    EXPECT_EQ(right->Bounds(), RectLTRB(50, 0, 100, 50));
    EXPECT_EQ(client->Bounds(), RectLTRB(30, 0, 50, 50));
    EXPECT_EQ(right->Index(), 1);

    // Top, bottom and the codes -2 and -3; MostLeft and MostRight lay out like
    // Left and Right; an unknown code keeps what remains without taking it.
    Tregion r2;
    r2.SetBounds(QRect(10, 20, 100, 60));
    Tregion* top = Child(r2, Top, 0, 10);
    Tregion* bottom = Child(r2, Bottom, 0, -1);  // the remaining width, clipped to 50
    Tregion* third = Child(r2, MostLeft, -3, 0);
    third->SetColumnDivisor(3);
    Tregion* half = Child(r2, MostRight, -2, 0);
    half->SetColumnDivisor(2);
    Tregion* odd = Child(r2, 9, 5, 5);
    Tregion* last = Child(r2, Client, 0, 0);
    r2.Layout();
    EXPECT_EQ(top->Bounds(), RectLTRB(10, 20, 110, 30));
    EXPECT_EQ(bottom->Bounds(), RectLTRB(10, 30, 110, 80));
    EXPECT_EQ(third->Bounds(), RectLTRB(10, 30, 43, 30));  // 100 / 3 = 33
    EXPECT_EQ(half->Bounds(), RectLTRB(60, 30, 110, 30));  // full 100 / 2, not the 67 left
    // Top and bottom use up all the height, so the regions that follow are 0 tall; the unknown
    // code 9 gets the free span 43..60 and leaves it for the client.
    EXPECT_EQ(odd->Bounds(), RectLTRB(43, 30, 60, 30));
    EXPECT_EQ(last->Bounds(), RectLTRB(43, 30, 60, 30));

    // -2 is still clipped to what remains.
    Tregion r3;
    r3.SetBounds(QRect(0, 0, 100, 10));
    Child(r3, Left, 80, 0);
    Tregion* wide = Child(r3, Left, -2, 0);
    r3.Layout();
    // 100 / 2 = 50, but only 20 remain after the 80-wide region.
    EXPECT_EQ(wide->Bounds(), RectLTRB(80, 0, 100, 10));
}

TEST(Regions, VisibilityPaddingMarginsAndRoot) {
    using namespace TregionAlign;
    Tregion root;
    root.SetBounds(QRect(0, 0, 100, 50));
    root.Padding().SetAll(5);
    Tregion* hidden = Child(root, Left, 20, 0);
    hidden->SetBoundsRect(QRect(1, 2, 3, 4));
    hidden->SetVisible(false);
    Tregion* client = Child(root, Client, 0, 0);
    client->InnerMargins().SetLeft(2);
    client->InnerMargins().SetBottom(3);
    Tregion* after = Child(root, Top, 0, 10);  // nothing remains after the client
    root.Layout();
    // A hidden region keeps the bounds set on it by hand.
    EXPECT_EQ(hidden->Bounds(), QRect(1, 2, 3, 4));
    // Padding 5 on every side shrinks the 100 x 50 root to (5, 5)-(95, 45).
    EXPECT_EQ(client->Bounds(), RectLTRB(5, 5, 95, 45));
    // Inner margins move only the inner rectangle: left + 2, bottom - 3.
    EXPECT_EQ(client->GetInnerRect(), RectLTRB(7, 5, 95, 42));
    EXPECT_EQ(after->BoundsWidth(), 0);

    root.SetAlign(Top);
    // The root, which has no parent, still reports Client after SetAlign(Top); a child keeps Top.
    EXPECT_EQ(root.Align(), Client);
    client->SetAlign(Top);
    EXPECT_EQ(client->Align(), Top);

    // The size callbacks answer instead of the stored values.
    Tregion cb;
    cb.SetBounds(QRect(0, 0, 10, 10));
    cb.SetOnGetWidth([](Tregion*, int& v) { v = 64; });
    // OnGetHeight receives 10 and adds 22.
    cb.SetOnGetHeight([](Tregion*, int& v) { v += 22; });
    cb.Layout();
    EXPECT_EQ(cb.Bounds(), RectLTRB(0, 0, 64, 32));

    // A divisor of 0 does not divide by zero.
    Tregion zero;
    zero.SetBounds(QRect(0, 0, 40, 10));
    Tregion* z = Child(zero, Left, -3, 0);
    z->SetColumnDivisor(0);
    zero.Layout();
    // With divisor 0 the region takes the whole 40.
    EXPECT_EQ(z->BoundsWidth(), 40);

    TboundsAdjustment a, b;
    a.SetLeft(1), a.SetTop(2), a.SetRight(3), a.SetBottom(4);
    b.Assign(&a);
    // Insets left 1, top 2, right 3 and bottom 4: 10 x 10 becomes (1, 2)-(7, 6).
    EXPECT_EQ(b.Inset(QRect(0, 0, 10, 10)), RectLTRB(1, 2, 7, 6));
}

TEST(Regions, HooksClassesAndBroadcast) {
    using namespace TregionAlign;
    TtracingRegion::Trace.clear();
    TtracingRegion root(nullptr);
    root.SetBounds(QRect(0, 0, 10, 10));
    // Children added with plain AddRegion are now built by this factory; AddRegionOfClass(nullptr)
    // still gives a plain Tregion.
    root.Regions().SetItemClass([](Tregion* Parent) -> Tregion* { return new TtracingRegion(Parent); });
    Tregion* a = root.Regions().AddRegion();
    auto* b = root.Regions().AddRegionOf<TtracingRegion>();
    b->Regions().SetItemClass([](Tregion* Parent) -> Tregion* { return new TtracingRegion(Parent); });
    b->Regions().AddRegion();
    Tregion* plain = root.Regions().AddRegionOfClass(nullptr);
    EXPECT_NE(dynamic_cast<TtracingRegion*>(a), nullptr);
    EXPECT_EQ(dynamic_cast<TtracingRegion*>(plain), nullptr);
    EXPECT_EQ(b->Parent(), &root);
    root.Layout();
    // The root's BeforeLayout runs first. PrepareLayout then goes depth-first through the root, a,
    // b and b's child before any child is laid out. Each child's Before and After hooks wrap those
    // of its own children, and the root's AfterLayout comes last.
    EXPECT_EQ(TtracingRegion::Trace, QStringList({"before 0", "prepare 0", "prepare 0", "prepare 1", "prepare 0",
                                                  "before 0", "after 0", "before 1", "before 0", "after 0",
                                                  "after 1", "after 0"}));
}
