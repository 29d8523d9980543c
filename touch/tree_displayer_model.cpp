/*
 * Keeps a tree of nodes, each owning its children and linked to its siblings, and shows it as a
 * flat list of visible nodes laid out in one scrollable strip or a grid. Any node edit goes up to
 * the root, which rebuilds the visible list unless an update is open: nodes are walked in display
 * order, filtered through OnAcceptDisplayNode, then LayoutNodes gives each a content rectangle.
 * Scroll offsets map the view onto that content, and hit-tests binary-search the ordered
 * rectangles. Mouse and key input drive selection, expansion and drag scrolling. One timer
 * animates both eased scrolls and flings measured from recent pointer samples.
 */
#include "touch/tree_displayer_model.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/runtime/sysutils.h"
#include "platform/virtual_keys.h"

// ---- TnewTreenode2

TnewTreenode2* TnewTreenode2::GetNode(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FItems[size_t(Index)].get();
}

TnewTreenode2* TnewTreenode2::CreateChild() {
    auto child = std::make_unique<TnewTreenode2>();
    TnewTreenode2* c = child.get();
    c->Parent = this;
    c->Index = Count();
    // Links the new last child to the old last one so NextInDisplayOrder can walk siblings without
    // the vector. Index is the append position, e.g. a third child gets 2.
    if (!FItems.empty()) {
        TnewTreenode2* prev = FItems.back().get();
        prev->NextSibling = c;
        c->PrevSibling = prev;
    }
    FItems.push_back(std::move(child));
    Changed();
    return c;
}

TnewTreenode2* TnewTreenode2::AddChildValue(const QString& Text, intptr_t Value) {
    // The update bracket folds CreateChild's Changed and this one into a single rebuild at
    // EndUpdate, after Text and Value are set, so acceptance and layout see the final values.
    BeginUpdate();
    TnewTreenode2* c = CreateChild();
    c->Text = Text;
    c->Value = Value;
    Changed();
    EndUpdate();
    return c;
}

void TnewTreenode2::Clear() {
    TtreeDisplayerModel* d = Displayer();
    BeginUpdate();
    if (d) {
        // The visible list must not keep pointers into the freed subtree.
        if (d->FCurrent) {
            // Walks up from the current node. It lies in the cleared subtree when some node on
            // that path has this node as parent; a grandchild, for example, is caught at its own
            // parent.
            for (TnewTreenode2* p = d->FCurrent; p; p = p->Parent)
                if (p->Parent == this) {
                    d->FCurrent = nullptr;
                    break;
                }
        }
        // The visible list is emptied here and rebuilt by the pending Changed once the bracket
        // closes.
        d->FPrevious = nullptr;
        d->FVisible.clear();
    }
    FItems.clear();
    // Only clearing the root resets the scroll position; clearing an inner node keeps it, and
    // LayoutNodes later clamps it to the new content.
    if (FIsRoot && d) {
        d->FScrollTop = 0;
        d->FScrollLeft = 0;
    }
    Changed();
    EndUpdate();
}

void TnewTreenode2::EndUpdate() {
    TnewTreenode2* r = Root();
    // The update counter and pending flag live on the root only, so brackets opened on any nodes
    // of one tree nest together. An extra EndUpdate cannot push the counter below zero.
    if (r->FUpdateCount > 0) --r->FUpdateCount;
    if (r->FUpdateCount == 0 && r->FChangePending) {
        r->FChangePending = false;
        if (r->FDisplayer) r->FDisplayer->RebuildVisibleList();
    }
}

void TnewTreenode2::Changed() {
    TnewTreenode2* r = Root();
    // During an update only a flag is set, so many edits cost one RebuildVisibleList at the
    // closing EndUpdate.
    if (r->FUpdateCount > 0) {
        r->FChangePending = true;
        return;
    }
    if (r->FDisplayer) r->FDisplayer->RebuildVisibleList();
}

TnewTreenode2* TnewTreenode2::Root() {
    TnewTreenode2* n = this;
    while (n->Parent) n = n->Parent;
    return n;
}

TtreeDisplayerModel* TnewTreenode2::Displayer() const {
    const TnewTreenode2* n = this;
    while (n->Parent) n = n->Parent;
    return n->FDisplayer;
}

intptr_t TnewTreenode2::GetValue() const {
    intptr_t v = Value;
    TtreeDisplayerModel* d = Displayer();
    // The result is whatever v holds after OnGetData runs, starting from the stored Value.
    if (d && d->OnGetData) d->OnGetData(const_cast<TnewTreenode2*>(this), v);
    return v;
}

QString TnewTreenode2::GetText() const {
    QString s = Text;
    TtreeDisplayerModel* d = Displayer();
    if (d && d->OnGetText) d->OnGetText(const_cast<TnewTreenode2*>(this), s);
    return s;
}

int TnewTreenode2::GetHeight() const {
    TtreeDisplayerModel* d = Displayer();
    if (!d) return Height;
    // A non-positive Height falls back to the model's item height. For example, Height 0 in
    // vertical layout with default size 40 gives 40, and OnGetHeight may still change it.
    int h = Height > 0 ? Height : d->GetItemHeight();
    if (d->OnGetHeight) d->OnGetHeight(const_cast<TnewTreenode2*>(this), h);
    return h;
}

int TnewTreenode2::GetWidth() const {
    TtreeDisplayerModel* d = Displayer();
    if (!d) return Width;
    int w = Width > 0 ? Width : d->GetItemWidth();
    if (d->OnGetWidth) d->OnGetWidth(const_cast<TnewTreenode2*>(this), w);
    return w;
}

int TnewTreenode2::GetLevel() const {
    if (Parent) return Parent->GetLevel() + 1;
    // The hidden root reports -1 so its children are level 0; a parentless node that is not the
    // root is level 0.
    return FIsRoot ? -1 : 0;
}

TnewTreenode2* TnewTreenode2::NextInDisplayOrder() const {
    // Pre-order walk: an expanded node with children steps to its first child, otherwise to the
    // next sibling of itself or of its nearest ancestor that has one. With A expanded over A1 and
    // A2, followed by B, the order is A, A1, A2, B; a collapsed A goes straight to B.
    if (Expanded && !FItems.empty()) return FItems.front().get();
    for (const TnewTreenode2* n = this; n; n = n->Parent)
        if (n->NextSibling) return n->NextSibling;
    return nullptr;
}

TnewTreenode2* TnewTreenode2::LastVisibleDescendant() const {
    TnewTreenode2* last = nullptr;
    // Follows display order until the first node not under this one, so the result is null for a
    // collapsed or childless node. The walk ignores OnAcceptDisplayNode, so the result may be a
    // filtered-out node.
    for (TnewTreenode2* n = NextInDisplayOrder(); n; n = n->NextInDisplayOrder()) {
        bool inside = false;
        for (TnewTreenode2* p = n->Parent; p; p = p->Parent)
            if (p == this) {
                inside = true;
                break;
            }
        if (!inside) break;
        last = n;
    }
    return last;
}

QString TnewTreenode2::GetFieldValue(const QString& Name) const {
    // Only the field name NAME, in any case, yields Text; every other name yields an empty string.
    return Name.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0 ? Text : QString();
}

// ---- TwindowTimer

TwindowTimer::TwindowTimer() : FTimer(NewTickTimer()) {}

void TwindowTimer::SetInterval(int Value) {
    FInterval = Value;
    Rearm();
}

void TwindowTimer::SetEnabled(bool Value) {
    FEnabled = Value;
    Rearm();
}

void TwindowTimer::SetOnTimer(std::function<void()> Handler) {
    FTimer->SetOnTick(std::move(Handler));
}

void TwindowTimer::Rearm() {
    // The tick is always stopped first, so changing either property restarts the period. It runs
    // only with a non-zero interval while enabled, at no less than 10 ms; an interval of 1 runs at
    // 10.
    FTimer->Stop();
    if (FInterval != 0 && FEnabled) FTimer->Start(std::max(10, FInterval));
}

// ---- TtreeDisplayerModel

TtreeDisplayerModel::TtreeDisplayerModel() : FRoot(std::make_unique<TnewTreenode2>()) {
    // The root is expanded so that its children are walked. The root itself never enters the
    // visible list, since the rebuild starts at the root's successor.
    FRoot->FIsRoot = true;
    FRoot->Expanded = true;
    FRoot->FDisplayer = this;
    FTimer.SetInterval(50);
    FTimer.SetOnTimer([this] { TimerTick(); });
}

TtreeDisplayerModel::~TtreeDisplayerModel() {
    FTimer.SetEnabled(false);
    // Stops the timer and detaches the root, so its nodes no longer reach this model through
    // Displayer.
    FRoot->FDisplayer = nullptr;
}

int64_t TtreeDisplayerModel::Now() const {
    // FTime, when set, replaces the clock. The built-in clock is shared by all models and adds 1
    // so it never returns 0, which the sample code treats as an empty slot.
    if (FTime) return FTime();
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed() + 1;
}

TnewTreenode2* TtreeDisplayerModel::VisibleNode(int Index) const {
    if (Index < 0 || Index >= VisibleCount()) return nullptr;
    return FVisible[size_t(Index)];
}

void TtreeDisplayerModel::RebuildVisibleList() {
    FTimer.SetEnabled(false);
    FFlinging = false;
    FPrevious = nullptr;
    FVisible.clear();
    // The current node survives only if it is walked and accepted again. Every other accepted node
    // loses Selected, so a multi-selection shrinks to the current node.
    TnewTreenode2* current = FCurrent;
    FCurrent = nullptr;
    for (TnewTreenode2* n = FRoot->NextInDisplayOrder(); n; n = n->NextInDisplayOrder()) {
        bool accept = true;
        if (OnAcceptDisplayNode) OnAcceptDisplayNode(n, accept);
        if (!accept) {
            // Rejected nodes get -1, which Select and ScrollExpandedIntoView read as not shown.
            n->VisibleIndex = -1;
            continue;
        }
        n->VisibleIndex = VisibleCount();
        FVisible.push_back(n);
        if (n == current)
            FCurrent = n;
        else
            n->Selected = false;
    }
    LayoutNodes();
}

void TtreeDisplayerModel::SetSize(int Width, int Height) {
    Width = std::max(0, Width);
    Height = std::max(0, Height);
    // Negative sizes count as 0, and an unchanged size skips the relayout.
    if (Width == FWidth && Height == FHeight) return;
    FWidth = Width;
    FHeight = Height;
    LayoutNodes();
}

void TtreeDisplayerModel::SetDefaultItemSize(int Value) {
    // Item size is at least 8 pixels; the row/column count below is at least 1.
    FDefaultItemSize = Value <= 8 ? 8 : Value;
    LayoutNodes();
}

void TtreeDisplayerModel::SetRowsColumns(int Value) {
    FRowsColumns = Value <= 0 ? 1 : Value;
    LayoutNodes();
}

void TtreeDisplayerModel::SetLayout(TtreeLayout2 Value) {
    FLayout = Value;
    LayoutNodes();
}

void TtreeDisplayerModel::SetAnimateScrollStartPercentage(int Value) {
    // Start percentage is kept in 0..100 and the step in 1..50, both read by the scroll animation.
    FAnimateStart = std::clamp(Value, 0, 100);
}

void TtreeDisplayerModel::SetAnimateScrollStepPercentage(int Value) {
    FAnimateStep = Value <= 0 ? 1 : std::min(Value, 50);
}

void TtreeDisplayerModel::SetDrageScrollAnimateInterval(int Value) {
    // Kept in 1..250 ms; the timer then runs at no less than 10 ms.
    FTimer.SetInterval(std::clamp(Value, 1, 250));
}

int TtreeDisplayerModel::GetItemHeight() const {
    // In horizontal layout an item spans the full height and takes the default size as width;
    // vertical layout is the reverse.
    return FLayout == TtreeLayout2::tlHorizontal ? FHeight : FDefaultItemSize;
}

int TtreeDisplayerModel::GetItemWidth() const {
    return FLayout == TtreeLayout2::tlHorizontal ? FDefaultItemSize : FWidth;
}

int TtreeDisplayerModel::GetViewExtent() const {
    // View length along the scroll axis less one item, e.g. height 600 with item size 40 gives
    // 560.
    return (FLayout == TtreeLayout2::tlHorizontal ? FWidth : FHeight) - FDefaultItemSize;
}

int TtreeDisplayerModel::MaxScrollTop() const {
    // Zero when the content fits in the view, so scroll setters clamp every value to 0.
    return std::max(0, FContentHeight - FHeight);
}
int TtreeDisplayerModel::MaxScrollLeft() const {
    return std::max(0, FContentWidth - FWidth);
}

int TtreeDisplayerModel::ScrollOffset() const {
    return FLayout == TtreeLayout2::tlHorizontal ? FScrollLeft : FScrollTop;
}

int TtreeDisplayerModel::MaxScrollOffset() const {
    return FLayout == TtreeLayout2::tlHorizontal ? MaxScrollLeft() : MaxScrollTop();
}

void TtreeDisplayerModel::LayoutNodes() {
    const int64_t start = Now();
    FHasExpanded = false;
    const int n = VisibleCount();
    if (FLayout == TtreeLayout2::tlVertical) {
        FContentWidth = FWidth;
        FContentHeight = 0;
        // Grid cells share the view width and fill row by row at the default item height. With
        // width 300, 3 columns and size 40, index 4 gets {100, 40, 200, 80}.
        const int cellWidth = FWidth / FRowsColumns;
        int itemHeight = FDefaultItemSize;
        for (int i = 0; i < n; ++i) {
            TnewTreenode2* nd = FVisible[size_t(i)];
            if (nd->Expanded && nd->HasChildren()) FHasExpanded = true;
            if (FRowsColumns < 2) {
                itemHeight = nd->GetHeight();
                FContentWidth = std::max(FContentWidth, nd->GetWidth());
                // Single-column nodes stack with their own heights and use the widest width seen
                // so far, so an earlier node keeps a narrower right edge than a later, wider one.
                nd->Bounds = {0, FContentHeight, FContentWidth, FContentHeight + itemHeight};
            } else {
                const int l = cellWidth * (i % FRowsColumns), t = itemHeight * (i / FRowsColumns);
                nd->Bounds = {l, t, l + cellWidth, t + itemHeight};
            }
            // Content height ends at the last node's bottom, which in a grid is the bottom of the
            // last row.
            FContentHeight = nd->Bounds.Bottom;
        }
        // When the content shrank, the scroll position is pulled back inside it.
        if (FScrollTop > MaxScrollTop()) FScrollTop = MaxScrollTop();
    } else {
        FContentHeight = FHeight;
        FContentWidth = 0;
        const int cellHeight = FHeight / FRowsColumns;
        int itemWidth = FDefaultItemSize;
        for (int i = 0; i < n; ++i) {
            TnewTreenode2* nd = FVisible[size_t(i)];
            if (nd->Expanded && nd->HasChildren()) FHasExpanded = true;
            if (FRowsColumns < 2) {
                itemWidth = nd->GetWidth();
                FContentHeight = std::max(FContentHeight, nd->GetHeight());
                nd->Bounds = {FContentWidth, 0, FContentWidth + itemWidth, FContentHeight};
            } else {
                // Horizontal grids fill column by column: with height 300, 3 rows and size 40,
                // index 4 gets left 40 and top 100.
                const int l = itemWidth * (i / FRowsColumns), t = cellHeight * (i % FRowsColumns);
                nd->Bounds = {l, t, l + itemWidth, t + cellHeight};
            }
            FContentWidth = nd->Bounds.Right;
        }
        if (FScrollLeft > MaxScrollLeft()) FScrollLeft = MaxScrollLeft();
    }
    UpdateFirstPainted();
    // Times the whole layout pass with the same clock as the animations.
    FLastLayoutMs = Now() - start;
    Invalidate(false);
    DoInstantScroll();
}

int TtreeDisplayerModel::IndexAtContentPos(int X, int Y) const {
    const bool vertical = FLayout == TtreeLayout2::tlVertical;
    // -1: the point lies before the node, 1: after it, 0: inside.
    auto compare = [&](const TnodeBounds& b) {
        auto onY = [&] { return Y < b.Top ? -1 : (Y > b.Bottom ? 1 : 0); };
        auto onX = [&] { return X < b.Left ? -1 : (X > b.Right ? 1 : 0); };
        // The list is ordered along the scroll axis first, so that axis decides the search and the
        // cross axis is only checked on a match. Edges count as inside: with 40-pixel rows, Y 50
        // finds index 1, and a point in no rectangle gives -1.
        int c = vertical ? onY() : onX();
        if (c == 0) c = vertical ? onX() : onY();
        return c;
    };
    int lo = 0, hi = VisibleCount() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = compare(FVisible[size_t(mid)]->Bounds);
        if (c == 0) return mid;
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

int TtreeDisplayerModel::IndexAtPos(int X, int Y) const {
    // View coordinates become content coordinates by adding the scroll offsets.
    return IndexAtContentPos(X + FScrollLeft, Y + FScrollTop);
}

TnewTreenode2* TtreeDisplayerModel::NodeAtPos(int X, int Y) const {
    return VisibleNode(IndexAtPos(X, Y));
}

TnodeBounds TtreeDisplayerModel::NodeRectAtPos(int X, int Y) const {
    if (TnewTreenode2* n = NodeAtPos(X, Y)) return n->Bounds;
    return {-1, -1, -1, -1};
}

void TtreeDisplayerModel::UpdateFirstPainted() {
    // Probes one pixel inside the view's corner; when that point hits no node, painting starts
    // from index 0.
    FFirstPainted = std::max(0, IndexAtPos(1, 1));
}

std::vector<TtreeDisplayerModel::TpaintedNode> TtreeDisplayerModel::PaintedNodes() const {
    std::vector<TpaintedNode> out;
    const bool vertical = FLayout == TtreeLayout2::tlVertical;
    for (int i = FFirstPainted; i < VisibleCount(); ++i) {
        TnewTreenode2* n = FVisible[size_t(i)];
        const int l = n->Bounds.Left - FScrollLeft + LeftOffset;
        const int t = n->Bounds.Top - FScrollTop + TopOffset;
        const int r = n->Bounds.Right - FScrollLeft + LeftOffset;
        const int b = n->Bounds.Bottom - FScrollTop + TopOffset;
        // Painting stops at the first node that starts past the view's far edge or, with
        // OnlyShowFullNodes, at the first one that is cut off.
        if (vertical ? t > FHeight : l > FWidth) break;
        if (OnlyShowFullNodes && (vertical ? b > FHeight : r > FWidth)) break;
        // QRect takes inclusive corners, hence the minus one. Bounds {0, 40, 300, 80} at scroll 30
        // with zero offsets give (0,10)-(299,49). The flag marks odd visible indexes.
        out.push_back({n, QRect(QPoint(l, t), QPoint(r - 1, b - 1)), (i & 1) != 0});
    }
    return out;
}

void TtreeDisplayerModel::Invalidate(bool Refresh) {
    if (OnInvalidate) OnInvalidate(Refresh);
}

void TtreeDisplayerModel::DoInstantScroll() {
    if (OnInstantScroll) OnInstantScroll();
}

void TtreeDisplayerModel::SetScrollTop(int Value, bool Refresh) {
    Value = std::clamp(Value, 0, MaxScrollTop());
    // An unchanged value returns early, so no repaint or scroll event is sent.
    if (Value == FScrollTop) return;
    FScrollTop = Value;
    UpdateFirstPainted();
    Invalidate(Refresh);
    DoInstantScroll();
}

void TtreeDisplayerModel::SetScrollLeft(int Value, bool Refresh) {
    Value = std::clamp(Value, 0, MaxScrollLeft());
    if (Value == FScrollLeft) return;
    FScrollLeft = Value;
    UpdateFirstPainted();
    Invalidate(Refresh);
    DoInstantScroll();
}

void TtreeDisplayerModel::SetScrollOffset(int Value, bool Refresh) {
    if (FLayout == TtreeLayout2::tlHorizontal)
        SetScrollLeft(Value, Refresh);
    else
        SetScrollTop(Value, Refresh);
}

void TtreeDisplayerModel::StopAnimation() {
    FFlinging = false;
    FTimer.SetEnabled(false);
}

void TtreeDisplayerModel::ScrollBy(int Direction, int Distance) {
    StopAnimation();
    FDirection = Direction;
    FStepFraction = FAnimateStart / 100.0;
    // The target is clamped to the content, so a scroll that cannot move starts nothing. An
    // animated scroll begins at the start percentage of the distance and runs on the timer.
    FTarget = std::clamp(ScrollOffset() + Direction * Distance, 0, MaxScrollOffset());
    if (FTarget == ScrollOffset()) return;
    if (!AnimateScroll)
        SetScrollOffset(FTarget);
    else
        FTimer.SetEnabled(true);
}

void TtreeDisplayerModel::MouseWheel(int Delta) {
    // A negative wheel delta moves forward through the list.
    if (Delta < 0)
        ScrollLineForward();
    else
        ScrollLineBackward();
}

void TtreeDisplayerModel::ScrollNodeIntoView(TnewTreenode2* Node) {
    if (!Node) return;
    if (FLayout == TtreeLayout2::tlVertical) {
        // Scrolls the least needed: a node above the view aligns to the top, and a node below it
        // aligns to the bottom.
        if (Node->Bounds.Top < FScrollTop)
            SetScrollTop(Node->Bounds.Top);
        else if (Node->Bounds.Bottom > FScrollTop + FHeight)
            SetScrollTop(Node->Bounds.Bottom - FHeight);
    } else {
        if (Node->Bounds.Left < FScrollLeft)
            SetScrollLeft(Node->Bounds.Left);
        else if (Node->Bounds.Right > FScrollLeft + FWidth)
            SetScrollLeft(Node->Bounds.Right - FWidth);
    }
}

void TtreeDisplayerModel::ScrollExpandedIntoView() {
    if (!FCurrent) return;
    TnewTreenode2* last = FCurrent->LastVisibleDescendant();
    if (!last || last->VisibleIndex < 0) return;
    if (FLayout == TtreeLayout2::tlVertical) {
        // If the current node and its shown descendants exceed the view, the current node goes to
        // the top; otherwise the view scrolls just enough to show the last descendant. Top 100,
        // last bottom 700 and height 500 give a span of 600, so the scroll top becomes 100.
        if (last->Bounds.Bottom - FCurrent->Bounds.Top > FHeight)
            SetScrollTop(FCurrent->Bounds.Top);
        else if (last->Bounds.Bottom > FScrollTop + FHeight)
            SetScrollTop(last->Bounds.Bottom - FHeight);
    } else {
        if (last->Bounds.Right - FCurrent->Bounds.Left > FWidth)
            SetScrollLeft(FCurrent->Bounds.Left);
        else if (last->Bounds.Right > FScrollLeft + FWidth)
            SetScrollLeft(last->Bounds.Right - FWidth);
    }
}

void TtreeDisplayerModel::TimerTick() {
    if (FFlinging) {
        const int64_t now = Now();
        const double dt = double(now - FFlingClock) / 1000.0;
        FFlingClock = now;
        // Motion under constant deceleration over the elapsed time. At 1000 px/s, an acceleration
        // of -1000 and a 50 ms tick, the step is Round(50 - 1.25), about 49 pixels.
        int64_t step = Round(FFlingSpeed * dt + 0.5 * FFlingAcceleration * dt * dt);
        if (step < 0) {
            StopAnimation();
            // Once speed has fallen past zero the step turns negative; the fling stops and moves
            // one last pixel.
            step = 1;
        }
        FFlingSpeed += FFlingAcceleration * dt;
        const int64_t target = int64_t(ScrollOffset()) + FFlingDirection * step;
        const int64_t clamped = std::clamp<int64_t>(target, 0, MaxScrollOffset());
        SetScrollOffset(int(clamped));
        // At an end the fling has nothing left to move.
        if (clamped != target) StopAnimation();
        return;
    }
    const int offset = ScrollOffset();
    // Each tick covers a growing fraction of the remaining distance, at least one pixel. With a
    // 20% start, a 10% step and 100 pixels to go, it moves 20, then 24 of the remaining 80, and so
    // on.
    float d = float(FTarget - offset) * float(FStepFraction);
    if (std::fabs(d) < 1) d = d < 0 ? -1.0f : 1.0f;
    int next = offset + int(Round(d));
    // A fraction that has grown past 1 would overshoot; capping at the target prevents that.
    if (FDirection > 0)
        next = std::min(next, FTarget);
    else
        next = std::max(next, FTarget);
    SetScrollOffset(next);
    // Stops also when clamping keeps the offset from its target.
    if (ScrollOffset() == FTarget || ScrollOffset() == offset) FTimer.SetEnabled(false);
    FStepFraction += FAnimateStep / 100.0;
}

void TtreeDisplayerModel::ResetSamples() {
    FSamples.fill({});
}

void TtreeDisplayerModel::TakeSample(int X, int Y) {
    // Samples form a fixed window with the newest at the back. ResetSamples zeroes every time, so
    // Velocity stops at slots that were never filled.
    std::rotate(FSamples.begin(), FSamples.begin() + 1, FSamples.end());
    FSamples.back() = {X, Y, Now()};
}

double TtreeDisplayerModel::Velocity() const {
    const bool vertical = FLayout == TtreeLayout2::tlVertical;
    int64_t elapsed = 0;
    int64_t distance = 0;
    int counted = 0;
    // Walks back from the newest pair and stops at an empty slot, at the time window, or after two
    // intervals with both time and movement. Y 100, 140, 200 at 20 ms apart gives 100 pixels over
    // 0.04 s, or 2500 px/s.
    for (int i = int(FSamples.size()) - 1; i > 0; --i) {
        const Tsample& newer = FSamples[size_t(i)];
        const Tsample& older = FSamples[size_t(i - 1)];
        if (older.Time <= 0) break;
        const int64_t dt = newer.Time - older.Time;
        // An interval past the window counts for neither time nor distance.
        if (elapsed + dt > FAutoPageTimeout) break;
        elapsed += dt;
        const int64_t dd = vertical ? newer.Y - older.Y : newer.X - older.X;
        distance += dd;
        if (dt != 0 && dd != 0 && ++counted == 2) break;
    }
    if (elapsed <= 0) return 0;
    return double(distance) / (double(elapsed) / 1000.0);
}

void TtreeDisplayerModel::MouseDown(int X, int Y, TtreeShift Shift, bool Left) {
    StopAnimation();
    FPressX = X;
    FPressY = Y;
    FLeftDown = Left;
    TnewTreenode2* node = NodeAtPos(X, Y);
    // Marked before Select runs, so MouseUp can tell a press on a node that was already selected.
    if (node && node->Selected) node->PressedWhileSelected = true;
    const bool clickOnOff =
        MultiSelect && MultiSelectMode == TtreeDisplayerMultiSelectMode::msmClickOnClickOff;
    // Re-pressing the current node selects again only when always asked to, or in
    // click-on-click-off mode.
    if (AlwaysActOnSelectionChange || node != FCurrent || clickOnOff) Select(node, Shift, true);
    bool changed = false;
    if (Left) {
        ResetSamples();
        TakeSample(X, Y);
        const bool multiGesture =
            MultiSelect && (MultiSelectMode == TtreeDisplayerMultiSelectMode::msmClickOnClickOff ||
                            Shift.Shift || Shift.Ctrl);
        // A plain left press toggles the current node's expansion; modifier or click-on-click-off
        // gestures in multi-select never expand.
        if (FCurrent && AutoExpand && !multiGesture && !NoExpand && FCurrent->HasChildren()) {
            FCurrent->Expanded = !FCurrent->Expanded;
            changed = true;
        }
    }
    // Rebuilding while any node is expanded also applies the collapses that SingleNodeExpand made
    // during Select.
    if (changed || FHasExpanded) RebuildVisibleList();
    if (Left) ScrollExpandedIntoView();
    // Anchors the press in content coordinates after any scrolling above, so dragging keeps that
    // point under the pointer.
    FPressContentX = FPressX + FScrollLeft;
    FPressContentY = FPressY + FScrollTop;
    Invalidate(false);
}

void TtreeDisplayerModel::MouseMove(int X, int Y, bool LeftDown) {
    if (DragScroll && LeftDown) {
        TakeSample(X, Y);
        // Offset equals anchor minus pointer: pressing at Y 200 with scroll 0 and moving to 150
        // gives scroll top 50.
        if (FLayout == TtreeLayout2::tlHorizontal)
            SetScrollLeft(FPressContentX - X, true);
        else
            SetScrollTop(FPressContentY - Y, true);
    }
    if (TrackMouse) {
        TnewTreenode2* n = NodeAtPos(X, Y);
        if (n && !n->Selected) SelectNode(n);
    }
}

void TtreeDisplayerModel::MouseUp(int X, int Y, bool Left) {
    if (!Left) return;
    FLeftDown = false;
    bool flung = false;
    if (DragScroll && DragScrollAutoPage) {
        TakeSample(X, Y);
        const double speed = Velocity();
        // The fling runs against the pointer's motion, and only above 10 px/s. Acceleration equal
        // to minus the speed brings it to rest in about one second.
        FFlingDirection = speed >= 0 ? -1 : 1;
        FFlingSpeed = std::fabs(speed);
        if (FFlingSpeed > 10) {
            FFlinging = true;
            FFlingAcceleration = -FFlingSpeed;
            FFlingClock = Now();
            FTimer.SetEnabled(true);
            flung = true;
        }
    }
    if (!flung) ScrollSelectedIntoView();
    if (FCurrent && FCurrent->PressedWhileSelected) {
        FCurrent->PressedWhileSelected = false;
        // In click-on-click-off mode, releasing a node that was already selected when pressed
        // deselects it.
        if (MultiSelect && MultiSelectMode == TtreeDisplayerMultiSelectMode::msmClickOnClickOff) {
            FCurrent->Selected = false;
            FCurrent = nullptr;
            Invalidate(false);
        }
    }
}

void TtreeDisplayerModel::UpdateNodeSelection(TnewTreenode2* Node) {
    // Single-select pass: only the current node stays selected. With SingleNodeExpand, the current
    // node's siblings also collapse.
    Node->Selected = Node == FCurrent;
    if (SingleNodeExpand && FCurrent && Node != FCurrent && Node->Parent == FCurrent->Parent &&
        !NoExpand)
        Node->Expanded = false;
}

void TtreeDisplayerModel::Select(TnewTreenode2* Node, TtreeShift Shift, bool Notify) {
    if (OnBeforeSelectionChange) OnBeforeSelectionChange();
    FPrevious = FCurrent;
    if (!Node) {
        FCurrent = nullptr;
    } else if (Node->Selectable || Node->VisibleIndex < 0) {
        FCurrent = Node->VisibleIndex < 0 ? nullptr : Node;
    } else {
        // A node that cannot be selected passes the selection to the nearest selectable one,
        // looking first in the direction of travel from the previous index. With the previous at 2
        // and a click on 5, it tries 6 and up, then 4 and down.
        const int from = Node->VisibleIndex;
        const bool forward = from > (FPrevious ? FPrevious->VisibleIndex : 0);
        auto find = [&](int step) -> TnewTreenode2* {
            for (int i = from + step; i >= 0 && i < VisibleCount(); i += step)
                if (FVisible[size_t(i)]->Selectable) return FVisible[size_t(i)];
            return nullptr;
        };
        FCurrent = find(forward ? 1 : -1);
        if (!FCurrent) FCurrent = find(forward ? -1 : 1);
    }
    bool single = true;
    if (FCurrent && MultiSelect) {
        if (MultiSelectMode == TtreeDisplayerMultiSelectMode::msmStandard) {
            if (Shift.Shift && FPrevious && FPrevious->VisibleIndex >= 0) {
                const int a = std::min(FPrevious->VisibleIndex, FCurrent->VisibleIndex);
                const int b = std::max(FPrevious->VisibleIndex, FCurrent->VisibleIndex);
                // Shift adds the range between previous and current, both ends included, to the
                // nodes already selected.
                for (int i = a; i <= b; ++i) FVisible[size_t(i)]->Selected = true;
                single = false;
            } else if (Shift.Ctrl) {
                FCurrent->Selected = !FCurrent->Selected;
                single = false;
            }
        } else {
            FCurrent->Selected = true;
            single = false;
        }
        // When Ctrl toggled the current node off, no node remains current.
        if (!single && !FCurrent->Selected) FCurrent = nullptr;
    }
    if (single)
        for (TnewTreenode2* n : FVisible) UpdateNodeSelection(n);
    Invalidate(false);
    if (Notify && OnSelectionChange) OnSelectionChange();
}

void TtreeDisplayerModel::SelectIndex(int Index) {
    if (FVisible.empty()) return;
    // Out-of-range indexes are clamped to the first or last visible node.
    SelectNode(FVisible[size_t(std::clamp(Index, 0, VisibleCount() - 1))]);
    ScrollSelectedIntoView();
}

int TtreeDisplayerModel::CountSelected() const {
    return int(std::count_if(FVisible.begin(), FVisible.end(),
                             [](TnewTreenode2* n) { return n->Selected; }));
}

bool TtreeDisplayerModel::IsIndexSelected(int Index) const {
    TnewTreenode2* n = VisibleNode(Index);
    return n && n->Selected;
}

void TtreeDisplayerModel::SelectKeyTarget(int Index, TtreeShift Shift) {
    if (Index < 0 || Index >= VisibleCount()) return;
    Select(FVisible[size_t(Index)], Shift, true);
    ScrollSelectedIntoView();
}

void TtreeDisplayerModel::SelectPage(bool Forward, TtreeShift Shift) {
    if (!FCurrent) {
        if (Forward)
            ScrollPageForward();
        else
            ScrollPageBackward();
        return;
    }
    const TnodeBounds& b = FCurrent->Bounds;
    int x, y;
    if (FLayout == TtreeLayout2::tlVertical) {
        // Probes one view length past the current node's leading edge, or before its trailing
        // edge, clamped to the content. A vertical current top of 400 with height 500 probes Y
        // 901; a gap there selects the last or first node.
        y = std::clamp(Forward ? b.Top + FHeight + 1 : b.Bottom - FHeight - 1, 0, FContentHeight);
        x = b.Left + 1;
    } else {
        x = std::clamp(Forward ? b.Left + FWidth + 1 : b.Right - FWidth - 1, 0, FContentWidth);
        y = b.Top + 1;
    }
    int i = IndexAtContentPos(x, y);
    if (i < 0) i = Forward ? VisibleCount() - 1 : 0;
    SelectKeyTarget(i, Shift);
}

bool TtreeDisplayerModel::KeyDown(int Key, TtreeShift Shift) {
    const int cur = GetSelectedIndex();
    const bool vertical = FLayout == TtreeLayout2::tlVertical;
    switch (Key) {
        case VK_PRIOR:
            SelectPage(false, Shift);
            return true;
        case VK_NEXT:
            SelectPage(true, Shift);
            return true;
        case VK_HOME:
            SelectKeyTarget(0, Shift);
            return true;
        case VK_END:
            SelectKeyTarget(VisibleCount() - 1, Shift);
            return true;
        case VK_LEFT:
            // Along the scroll axis the arrows move one node; across it they move one grid line. A
            // vertical three-column grid takes Down from 4 to 7, and targets outside the list are
            // ignored.
            SelectKeyTarget(cur + (vertical ? -1 : -FRowsColumns), Shift);
            return true;
        case VK_RIGHT:
            SelectKeyTarget(cur + (vertical ? 1 : FRowsColumns), Shift);
            return true;
        case VK_UP:
            SelectKeyTarget(cur + (vertical ? -FRowsColumns : -1), Shift);
            return true;
        case VK_DOWN:
            SelectKeyTarget(cur + (vertical ? FRowsColumns : 1), Shift);
            return true;
        default:
            return false;
    }
}
