#pragma once
// TmyFilterGraphPanel, a Qt widget: the video surface of a TmyFilterGraph — a borderless
// black panel on which the graph draws its frames. Clicks on it ask for full
// screen (OnFullScreenChange); the owner performs the full-screen layout.
// While full screen, the cursor hides after more than 5 s without a mouse
// move.
#include <QCursor>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>

#include "foundation/objects/qz_classes.h"

class TmyFilterGraph;

class TmyFilterGraphPanel : public QWidget, public TObject {
public:
    explicit TmyFilterGraphPanel(QWidget* Parent = nullptr);
    // Detaches itself from its graph; frees the full-screen form.
    ~TmyFilterGraphPanel() override;

    TmyFilterGraph* Graph() const { return FGraph; }
    // Attaches both ways; nullptr detaches.
    void SetGraph(TmyFilterGraph* Graph);

    // The panel fills its parent's client area (true after creation).
    bool AlignClient() const { return FAlignClient; }
    void SetAlignClient(bool Value);

    bool DoubleClickFullScreen() const { return FDoubleClickFullScreen; }
    void SetDoubleClickFullScreen(bool Value) { FDoubleClickFullScreen = Value; }
    bool SingleClickFullScreen() const { return FSingleClickFullScreen; }
    void SetSingleClickFullScreen(bool Value) { FSingleClickFullScreen = Value; }
    bool AutoFullScreen() const { return FAutoFullScreen; }
    void SetAutoFullScreen(bool Value) { FAutoFullScreen = Value; }
    bool HideWhenStopped() const { return FHideWhenStopped; }
    void SetHideWhenStopped(bool Value) { FHideWhenStopped = Value; }
    // Records the wish and raises OnFullScreenChange.
    void SetFullScreen(bool Value);
    bool GetFullScreen() const { return FFullScreen; }
    int FullScreenMonitor() const { return FFullScreenMonitor; }
    // An index outside the monitors stores 0; the full-screen form takes
    // that monitor's bounds and one pixel more height.
    void SetFullScreenMonitor(int Index);
    QRect FullScreenRect() const { return FCustomRect; }
    // With the custom rectangle in use the full-screen form takes it (and
    // one pixel more height).
    void SetFullScreenRect(int Left, int Top, int Width, int Height);
    bool UseFullScreenRect() const { return FUseCustomRect; }
    // Stores it, then LeaveFullScreen.
    void SetUseFullScreenRect(bool Value);
    // Shows the cursor, hides the full-screen form, gives the surface back
    // to its parent and restores its placement.
    void LeaveFullScreen();
    // After each state change of the graph: shows the surface only while
    // there is a picture (and, hiding when stopped, while not stopped);
    // asks for full screen when auto full screen applies.
    void UpdateSurface();
    // Every tick of the graph timer: counts the idle time in full screen.
    void TimerTick();
    // What a resize does (the graph lays the video out again).
    void Resized();
    int IdleTime() const { return FIdleTime; }
    QWidget* FullScreenForm() const { return FFullScreenForm.get(); }

    TNotifyEvent OnFullScreenChange;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void FitParent();
    void WatchParent();

    TmyFilterGraph* FGraph = nullptr;
    std::unique_ptr<QWidget> FFullScreenForm;
    QRect FSavedPlacement;
    QPointer<QWidget> FSavedParent;
    bool FSavedAlignClient = true;
    int FFullScreenMonitor = 0;
    bool FAutoFullScreen = false;
    bool FHideWhenStopped = false;
    bool FDoubleClickFullScreen = true;
    QCursor FSavedCursor;
    QRect FCustomRect;
    bool FUseCustomRect = false;
    bool FSingleClickFullScreen = false;
    bool FFullScreen = false;
    int FIdleTime = 0;
    bool FAlignClient = true;
    bool FPressed = false;
    QPointer<QWidget> FWatchedParent;
};
