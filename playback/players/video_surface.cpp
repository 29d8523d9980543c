/*
 * Implements the video panel: a black widget that follows its parent's size, plus a separate
 * borderless, always-on-top top-level window kept ready for full screen. The panel and its
 * TmyFilterGraph point at each other, and every resize of the panel or of that window is passed to
 * the graph's LayoutVideo. The graph paints frames into the panel unless it is stopped. Clicks and
 * graph state changes only record the full-screen wish and raise OnFullScreenChange, while
 * LeaveFullScreen returns the panel to its last ordinary parent. TimerTick, called from outside,
 * blanks the cursor after idle full-screen time.
 */
#include "playback/players/video_surface.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "playback/players/gst_filter_graph.h"

namespace {
constexpr int kCursorIdleMs = 5000;
}

TmyFilterGraphPanel::TmyFilterGraphPanel(QWidget* Parent) : QWidget(Parent) {
    setObjectName("TmyFilterGraphPanel");
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking makes move events arrive with no button held, which mouseMoveEvent needs to
    // reset the idle time and bring the cursor back.
    setMouseTracking(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    FFullScreenForm = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    FFullScreenForm->setPalette(palette);
    FFullScreenForm->setAutoFillBackground(true);
    // The full-screen window starts on the primary screen's bounds; SetFullScreenMonitor or
    // SetFullScreenRect later moves it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        FFullScreenForm->setGeometry(screen->geometry());
    // The panel filters the window's events so that a resize of the window lays the video out
    // again.
    FFullScreenForm->installEventFilter(this);
    FSavedCursor = cursor();
    FSavedParent = Parent;
    WatchParent();
}

TmyFilterGraphPanel::~TmyFilterGraphPanel() {
    if (FGraph) {
        TmyFilterGraph* graph = FGraph;
        // FGraph is cleared before the graph is told, so a call back into SetGraph(nullptr) finds
        // nothing to change and returns at once.
        FGraph = nullptr;
        if (graph->Panel() == this) graph->SetPanel(nullptr);
    }
    if (FWatchedParent) FWatchedParent->removeEventFilter(this);
    FFullScreenForm->removeEventFilter(this);
    FFullScreenForm.reset();
}

void TmyFilterGraphPanel::SetGraph(TmyFilterGraph* Graph) {
    if (FGraph == Graph) return;
    TmyFilterGraph* old = FGraph;
    FGraph = Graph;
    // Each side is told only when its link disagrees, so the two setters stop after one round
    // instead of calling each other forever.
    if (old && old->Panel() == this) old->SetPanel(nullptr);
    if (Graph && Graph->Panel() != this) Graph->SetPanel(this);
}

void TmyFilterGraphPanel::SetAlignClient(bool Value) {
    FAlignClient = Value;
    FitParent();
}

void TmyFilterGraphPanel::SetFullScreen(bool Value) {
    FFullScreen = Value;
    if (OnFullScreenChange) OnFullScreenChange(this);
}

void TmyFilterGraphPanel::SetFullScreenMonitor(int Index) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With two monitors, an index of -1 or 2 is stored as 0; with no screens the index is stored
    // but the window keeps its bounds.
    if (Index < 0 || Index >= screens.size()) Index = 0;
    FFullScreenMonitor = Index;
    if (!screens.isEmpty()) {
        QRect r = screens[Index]->geometry();
        r.setHeight(r.height() + 1);
        FFullScreenForm->setGeometry(r);
    }
    if (FGraph) FGraph->LayoutVideo();
}

void TmyFilterGraphPanel::SetFullScreenRect(int Left, int Top, int Width, int Height) {
    FCustomRect = QRect(Left, Top, Width, Height);
    // The rectangle is always stored, but the window takes it only while the custom rectangle is
    // in use.
    if (FUseCustomRect) FFullScreenForm->setGeometry(QRect(Left, Top, Width, Height + 1));
    if (FGraph) FGraph->LayoutVideo();
}

void TmyFilterGraphPanel::SetUseFullScreenRect(bool Value) {
    FUseCustomRect = Value;
    LeaveFullScreen();
}

void TmyFilterGraphPanel::LeaveFullScreen() {
    setCursor(FSavedCursor);
    FFullScreenForm->hide();
    if (FSavedParent && parentWidget() != FSavedParent) setParent(FSavedParent);
    FAlignClient = FSavedAlignClient;
    // A saved placement is applied only when one was recorded; FitParent then overrides it if the
    // restored align flag is true.
    if (FSavedPlacement.isValid()) setGeometry(FSavedPlacement);
    FitParent();
    if (FGraph) FGraph->LayoutVideo();
}

void TmyFilterGraphPanel::UpdateSurface() {
    if (!FGraph) return;
    // While the panel is shown and full screen, state changes leave it alone.
    if (!isHidden() && FFullScreen) return;
    const TmediaPlayState state = FGraph->GetState();
    const bool video = FGraph->HasVideo();
    setVisible(video && (state != psStopped || !FHideWhenStopped));
    // Called on every state change, so OnFullScreenChange fires each time, even when the wish has
    // not changed.
    SetFullScreen(FAutoFullScreen && state != psStopped && video);
}

void TmyFilterGraphPanel::TimerTick() {
    if (!FFullScreen) return;
    // With a 500 ms interval, the tenth tick reaches exactly 5000, which is not enough; the
    // eleventh reaches 5500 and blanks the cursor. The count restarts at 0, and the cursor stays
    // blank until the next move.
    FIdleTime += FGraph ? FGraph->TimerInterval() : 500;
    if (FIdleTime > kCursorIdleMs) {
        setCursor(Qt::BlankCursor);
        FIdleTime = 0;
    }
}

void TmyFilterGraphPanel::Resized() {
    if (FGraph) FGraph->LayoutVideo();
}

void TmyFilterGraphPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The whole area is filled black on every paint, because the opaque-paint attribute promises
    // Qt that every pixel is drawn.
    if (FGraph && FGraph->GetState() != psStopped) FGraph->RepaintVideo(painter);
}

void TmyFilterGraphPanel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    Resized();
}

void TmyFilterGraphPanel::mousePressEvent(QMouseEvent* Event) {
    QWidget::mousePressEvent(Event);
    if (Event->button() == Qt::LeftButton) FPressed = true;
}

void TmyFilterGraphPanel::mouseReleaseEvent(QMouseEvent* Event) {
    QWidget::mouseReleaseEvent(Event);
    if (Event->button() != Qt::LeftButton || !FPressed) return;
    FPressed = false;
    // A release counts as a click only if the left press also began here and the release lands
    // inside the panel.
    if (!rect().contains(Event->position().toPoint())) return;
    if (OnClick) OnClick(this);
    if (FSingleClickFullScreen) SetFullScreen(!FFullScreen);
}

void TmyFilterGraphPanel::mouseDoubleClickEvent(QMouseEvent* Event) {
    QWidget::mouseDoubleClickEvent(Event);
    if (Event->button() != Qt::LeftButton) return;
    // Qt's default double-click handler calls mousePressEvent, which sets FPressed; clearing it
    // afterwards keeps the release that follows from also counting as a click and toggling a
    // second time.
    FPressed = false;
    if (OnDblClick) OnDblClick(this);
    if (FDoubleClickFullScreen) SetFullScreen(!FFullScreen);
}

void TmyFilterGraphPanel::mouseMoveEvent(QMouseEvent* Event) {
    QWidget::mouseMoveEvent(Event);
    if (!FFullScreen) return;
    FIdleTime = 0;
    setCursor(FSavedCursor);
}

bool TmyFilterGraphPanel::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Resize) {
        if (Watched == FWatchedParent)
            FitParent();
        else if (Watched == FFullScreenForm.get() && FGraph)
            FGraph->LayoutVideo();
    }
    // The base filter lets the resize go on to its target, so the parent and the window still
    // handle it themselves.
    return QWidget::eventFilter(Watched, Event);
}

void TmyFilterGraphPanel::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::ParentChange) {
        // The full-screen window is never recorded as the saved parent, so LeaveFullScreen returns
        // the panel to the last ordinary parent.
        if (parentWidget() && parentWidget() != FFullScreenForm.get())
            FSavedParent = parentWidget();
        WatchParent();
    }
}

void TmyFilterGraphPanel::WatchParent() {
    QWidget* parent = parentWidget();
    // The filter moves from the old parent to the new one, so only the current parent's resizes
    // refit the panel.
    if (parent == FWatchedParent) return;
    if (FWatchedParent) FWatchedParent->removeEventFilter(this);
    FWatchedParent = parent;
    if (parent) parent->installEventFilter(this);
    FitParent();
}

void TmyFilterGraphPanel::FitParent() {
    // The parent's rect starts at 0,0, so the panel covers the parent's whole client area.
    if (FAlignClient && parentWidget()) setGeometry(parentWidget()->rect());
}
