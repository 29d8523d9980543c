/*
 * Keeps the model by value beside a set of std::function handlers. Each Set call replaces one
 * handler, and a handler left empty is skipped when its event happens.
 */
#pragma once
// TtreeDisplayer2: the pixel-scrolling touch tree, a buffered control
// around TtreeDisplayerModel (touch/tree_displayer_model.h). It draws
// nothing itself: the owner paints every node in OnDrawNode. OnScroll and
// OnSelectionChange arrive from the event loop after the current event,
// OnInstantScroll at once.
#include <QPointer>
#include <functional>

#include "touch/tree_displayer_model.h"
#include "ui/png_skin/double_buffered_control.h"

// Owns FModel, and Model() gives callers direct access to it, which the tests use to set flags and
// scroll positions.
class TtreeDisplayer2 : public TcustomDoubleBufferedControl {
public:
    using TnotifyEvent = std::function<void(QObject* Sender)>;
    using TdrawNodeEvent = std::function<void(QObject* Sender, TnewTreenode2* Node,
                                              QPainter& Canvas, const QRect& Rect, bool ModItem)>;

    explicit TtreeDisplayer2(QWidget* Parent = nullptr);
    ~TtreeDisplayer2() override;
    QString SkinClassName() const override { return QStringLiteral("TtreeDisplayer2"); }

    TtreeDisplayerModel& Model() { return FModel; }
    const TtreeDisplayerModel& Model() const { return FModel; }
    // The root belongs to the model; nodes added under it appear in the tree.
    TnewTreenode2* Root() { return FModel.Root(); }

    void SetOnDrawNode(TdrawNodeEvent Handler) { FOnDrawNode = std::move(Handler); }
    void SetOnScroll(TnotifyEvent Handler) { FOnScroll = std::move(Handler); }
    void SetOnInstantScroll(TnotifyEvent Handler) { FOnInstantScroll = std::move(Handler); }
    void SetOnSelectionChange(TnotifyEvent Handler) { FOnSelectionChange = std::move(Handler); }
    void SetOnClick(TnotifyEvent Handler) { FOnClick = std::move(Handler); }
    void SetOnDblClick(TnotifyEvent Handler) { FOnDblClick = std::move(Handler); }
    void SetOnResize(TnotifyEvent Handler) { FOnResize = std::move(Handler); }
    void SetOnMouseUp(TnotifyEvent Handler) { FOnMouseUp = std::move(Handler); }
    // Counts OnScroll reports delivered from the event loop, merged ones once each, whether or not
    // an OnScroll handler is set.
    int ScrollCount() const { return FScrollCount; }

protected:
    void PaintBuffer(QPainter& Canvas, int Index) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void PostScroll();
    void PostSelectionChange();

    TtreeDisplayerModel FModel;
    TdrawNodeEvent FOnDrawNode;
    TnotifyEvent FOnScroll, FOnInstantScroll, FOnSelectionChange, FOnClick, FOnDblClick, FOnResize,
        FOnMouseUp;
    // Set while a scroll report is queued and cleared when it runs; FSelectionPosted does the same
    // for selection reports.
    bool FScrollPosted = false;
    bool FSelectionPosted = false;
    // True from a left press until the next release.
    bool FPressed = false;
    int FScrollCount = 0;
};
