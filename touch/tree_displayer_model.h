#pragma once
// The pixel-scrolling touch tree: nodes laid out as a list, a strip or a
// grid, hit tests by binary search, drag scrolling, the fling after a flick
// (a constant deceleration), the animated line and page scroll and the
// selection rules. No widgets: the widget TtreeDisplayer2 feeds it presses
// and its size, paints what it lays out and runs its timer.
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "skin/hold_repeat.h"

class TtreeDisplayerModel;

enum class TtreeLayout2 { tlVertical, tlHorizontal };
enum class TtreeDisplayerMultiSelectMode { msmStandard, msmClickOnClickOff };

struct TtreeShift {
    bool Shift = false;
    bool Ctrl = false;
};

// Bounds as Left, Top, Right, Bottom in content coordinates.
struct TnodeBounds {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TnodeBounds&) const = default;
};

class TnewTreenode2 {
public:
    TnewTreenode2() = default;
    virtual ~TnewTreenode2() = default;
    TnewTreenode2(const TnewTreenode2&) = delete;
    TnewTreenode2& operator=(const TnewTreenode2&) = delete;

    int Count() const { return int(FItems.size()); }
    // Nullptr outside the list.
    TnewTreenode2* GetNode(int Index) const;
    virtual TnewTreenode2* CreateChild();
    // One change notification per added child.
    virtual TnewTreenode2* AddChildValue(const QString& Text, intptr_t Value);
    virtual TnewTreenode2* AddChild(const QString& Text) { return AddChildValue(Text, 0); }
    // Removes every child; on the root also resets both scroll offsets.
    virtual void Clear();
    // Changes inside the bracket notify once, when it closes.
    void BeginUpdate() { ++Root()->FUpdateCount; }
    void EndUpdate();

    // Stored values, then the displayer's events.
    virtual intptr_t GetValue() const;
    QString GetText() const;
    int GetHeight() const;
    int GetWidth() const;
    int GetLevel() const;
    TnewTreenode2* NextInDisplayOrder() const;
    TnewTreenode2* LastVisibleDescendant() const;
    TnewTreenode2* Root();
    TtreeDisplayerModel* Displayer() const;
    bool HasChildren() const { return !FItems.empty(); }
    // Field "NAME" (any case): the text; other names are empty.
    QString GetFieldValue(const QString& Name) const;

    bool Expanded = false;
    QString Text;
    TnewTreenode2* Parent = nullptr;
    intptr_t Value = 0;
    bool Selected = false;
    int Height = 0;
    int Width = 0;
    int VisibleIndex = -1;
    TnodeBounds Bounds;
    int Index = 0;
    TnewTreenode2* PrevSibling = nullptr;
    TnewTreenode2* NextSibling = nullptr;
    bool Selectable = true;
    bool PressedWhileSelected = false;

private:
    friend class TtreeDisplayerModel;
    void Changed();
    std::vector<std::unique_ptr<TnewTreenode2>> FItems;
    bool FIsRoot = false;
    TtreeDisplayerModel* FDisplayer = nullptr;
    int FUpdateCount = 0;
    bool FChangePending = false;
};

// The animation timer: every change of Interval or Enabled re-arms it.
// Windows never fires a window timer faster than every 10 ms; nor does this.
class TwindowTimer {
public:
    TwindowTimer();
    int Interval() const { return FInterval; }
    void SetInterval(int Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    void SetOnTimer(std::function<void()> Handler);
    bool Running() const { return FTimer && FTimer->IsActive(); }

private:
    void Rearm();
    int FInterval = 1000;
    bool FEnabled = false;
    std::unique_ptr<ItickTimer> FTimer;
};

class TtreeDisplayerModel {
public:
    // Milliseconds of a monotonic clock, above 0.
    using TtimeSource = std::function<int64_t()>;
    using TnodeIntEvent = std::function<void(TnewTreenode2* Node, int& Value)>;
    using TnodeValueEvent = std::function<void(TnewTreenode2* Node, intptr_t& Value)>;
    using TnodeTextEvent = std::function<void(TnewTreenode2* Node, QString& Text)>;
    using TacceptEvent = std::function<void(TnewTreenode2* Node, bool& Accept)>;

    TtreeDisplayerModel();
    ~TtreeDisplayerModel();
    TtreeDisplayerModel(const TtreeDisplayerModel&) = delete;
    TtreeDisplayerModel& operator=(const TtreeDisplayerModel&) = delete;

    TnewTreenode2* Root() { return FRoot.get(); }
    const std::vector<TnewTreenode2*>& VisibleList() const { return FVisible; }
    int VisibleCount() const { return int(FVisible.size()); }
    TnewTreenode2* VisibleNode(int Index) const;
    void RebuildVisibleList();
    void SetTimeSource(TtimeSource Source) { FTime = std::move(Source); }

    // ---- Geometry
    void SetSize(int Width, int Height);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int DefaultItemSize() const { return FDefaultItemSize; }
    void SetDefaultItemSize(int Value);
    int RowsColumns() const { return FRowsColumns; }
    void SetRowsColumns(int Value);
    TtreeLayout2 Layout() const { return FLayout; }
    void SetLayout(TtreeLayout2 Value);
    virtual void LayoutNodes();
    int GetItemHeight() const;
    int GetItemWidth() const;
    int GetLineSize() const { return FDefaultItemSize; }
    int GetViewExtent() const;
    int GetPageSize() const { return GetViewExtent(); }
    int ContentWidth() const { return FContentWidth; }
    int ContentHeight() const { return FContentHeight; }
    int MaxScrollTop() const;
    int MaxScrollLeft() const;
    // The offset and maximum along the layout.
    int ScrollOffset() const;
    int MaxScrollOffset() const;
    int IndexAtContentPos(int X, int Y) const;
    int IndexAtPos(int X, int Y) const;
    TnewTreenode2* NodeAtPos(int X, int Y) const;
    TnodeBounds NodeRectAtPos(int X, int Y) const;
    int FirstPaintedIndex() const { return FFirstPainted; }
    // The nodes a paint draws: rectangles in view coordinates.
    struct TpaintedNode {
        TnewTreenode2* Node;
        QRect Rect;
        bool ModItem;
    };
    std::vector<TpaintedNode> PaintedNodes() const;
    bool OnlyShowFullNodes = false;
    int LeftOffset = 0;
    int TopOffset = 0;

    // ---- Scrolling
    int ScrollTop() const { return FScrollTop; }
    int ScrollLeft() const { return FScrollLeft; }
    void SetScrollTop(int Value, bool Refresh = false);
    void SetScrollLeft(int Value, bool Refresh = false);
    void SetScrollOffset(int Value, bool Refresh = false);
    void ScrollLineForward() { ScrollBy(1, GetLineSize()); }
    void ScrollLineBackward() { ScrollBy(-1, GetLineSize()); }
    void ScrollPageForward() { ScrollBy(1, GetViewExtent()); }
    void ScrollPageBackward() { ScrollBy(-1, GetPageSize()); }
    // Delta < 0 scrolls a line forward.
    void MouseWheel(int Delta);
    void ScrollNodeIntoView(TnewTreenode2* Node);
    void ScrollSelectedIntoView() { ScrollNodeIntoView(FCurrent); }
    void ScrollExpandedIntoView();
    // Stops the fling and any animation.
    void StopAnimation();
    bool AnimateScroll = false;
    int AnimateScrollStartPercentage() const { return FAnimateStart; }
    void SetAnimateScrollStartPercentage(int Value);
    int AnimateScrollStepPercentage() const { return FAnimateStep; }
    void SetAnimateScrollStepPercentage(int Value);
    bool Animating() const { return FTimer.Enabled() && !FFlinging; }
    bool Flinging() const { return FFlinging && FTimer.Enabled(); }
    int AnimationTarget() const { return FTarget; }
    TwindowTimer& Timer() { return FTimer; }
    // One timer tick: the fling, else the animated scroll.
    void TimerTick();

    // ---- Touch
    bool DragScroll = false;
    bool DragScrollAutoPage = false;
    int DragScrollAutoPageTimeout() const { return FAutoPageTimeout; }
    void SetDragScrollAutoPageTimeout(int Value) { FAutoPageTimeout = Value < 10 ? 10 : Value; }
    int DragScrollAutoPageDelta() const { return FAutoPageDelta; }
    void SetDragScrollAutoPageDelta(int Value) { FAutoPageDelta = Value <= 0 ? 1 : Value; }
    int DrageScrollAnimateInterval() const { return FTimer.Interval(); }
    void SetDrageScrollAnimateInterval(int Value);
    bool TrackMouse = false;
    bool AutoExpand = false;
    bool SingleNodeExpand = false;
    bool NoExpand = false;
    void MouseDown(int X, int Y, TtreeShift Shift, bool Left = true);
    void MouseMove(int X, int Y, bool LeftDown);
    void MouseUp(int X, int Y, bool Left = true);
    // Pixels per second of the finger along the layout.
    double Velocity() const;
    double FlingSpeed() const { return FFlingSpeed; }
    void TakeSample(int X, int Y);
    void ResetSamples();

    // ---- Selection
    bool MultiSelect = false;
    TtreeDisplayerMultiSelectMode MultiSelectMode = TtreeDisplayerMultiSelectMode::msmStandard;
    bool AlwaysActOnSelectionChange = true;
    TnewTreenode2* Current() const { return FCurrent; }
    void Select(TnewTreenode2* Node, TtreeShift Shift, bool Notify);
    void SelectNode(TnewTreenode2* Node) { Select(Node, {}, true); }
    void SelectIndex(int Index);
    virtual void UpdateNodeSelection(TnewTreenode2* Node);
    int GetSelectedIndex() const { return FCurrent ? FCurrent->VisibleIndex : -1; }
    int CountSelected() const;
    bool IsIndexSelected(int Index) const;
    // Virtual-key codes; answers whether the key was taken.
    bool KeyDown(int Key, TtreeShift Shift);

    // ---- Events
    TnodeIntEvent OnGetHeight, OnGetWidth;
    TnodeValueEvent OnGetData;
    TnodeTextEvent OnGetText;
    TacceptEvent OnAcceptDisplayNode;
    std::function<void()> OnBeforeSelectionChange;
    // Called at once; the widget posts OnScroll and OnSelectionChange.
    std::function<void()> OnInstantScroll;
    std::function<void()> OnSelectionChange;
    // Refresh: render now rather than at the next paint.
    std::function<void(bool Refresh)> OnInvalidate;
    int64_t LastLayoutMs() const { return FLastLayoutMs; }

private:
    friend class TnewTreenode2;
    void ScrollBy(int Direction, int Distance);
    void DoInstantScroll();
    void Invalidate(bool Refresh);
    void UpdateFirstPainted();
    int64_t Now() const;
    void SelectPage(bool Forward, TtreeShift Shift);
    void SelectKeyTarget(int Index, TtreeShift Shift);

    std::unique_ptr<TnewTreenode2> FRoot;
    std::vector<TnewTreenode2*> FVisible;
    TtimeSource FTime;
    int FWidth = 0, FHeight = 0;
    int FDefaultItemSize = 24;
    int FRowsColumns = 1;
    TtreeLayout2 FLayout = TtreeLayout2::tlVertical;
    int FContentWidth = 0, FContentHeight = 0;
    int FScrollTop = 0, FScrollLeft = 0;
    int FFirstPainted = 0;
    bool FHasExpanded = false;
    int64_t FLastLayoutMs = 0;
    TnewTreenode2* FCurrent = nullptr;
    TnewTreenode2* FPrevious = nullptr;
    int FAnimateStart = 30, FAnimateStep = 1;
    int FTarget = 0;
    int FDirection = 1;
    double FStepFraction = 0;
    int FAutoPageTimeout = 200, FAutoPageDelta = 20;
    TwindowTimer FTimer;
    int64_t FFlingClock = 0;
    double FFlingAcceleration = -1000;
    int FFlingDirection = 1;
    bool FFlinging = false;
    double FFlingSpeed = 0;
    struct Tsample {
        int X = 0, Y = 0;
        int64_t Time = 0;
    };
    std::array<Tsample, 10> FSamples{};
    int FPressX = 0, FPressY = 0, FPressContentX = 0, FPressContentY = 0;
    bool FLeftDown = false;
};
