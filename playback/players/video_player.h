#pragma once
// TVideoPlayer: the video output component — one TmyFilterGraph and its
// surface panel. It plays any file the pipeline can render, audio-only files
// included, and reports through its TvideoPlayerEvents holder.
#include <QPointer>
#include <QString>
#include <memory>

#include "playback/custom_video_player.h"

class QDialog;
class TmyFilterGraph;
class TmyFilterGraphPanel;

class TVideoPlayer : public TcustomVideoPlayer {
public:
    // Builds the graph (and with it a first pipeline) and the hidden
    // surface; double-click full screen on; hides when stopped.
    explicit TVideoPlayer(TComponent* AOwner = nullptr);
    // Detaches the graph from the surface, frees the surface, then the graph.
    ~TVideoPlayer() override;

    TmyFilterGraph* Graph() const { return FGraph.get(); }
    // nullptr once a parent window has freed it.
    TmyFilterGraphPanel* Surface() const;

    void SetSoundCard(const QString& Name) override;
    int GetFullScreenMonitor() override;
    void SetFullScreenMonitor(int Index) override;
    bool GetHideWhenStopped() override;
    bool GetAutoFullScreen() override;
    void SetHideWhenStopped(bool Value) override;
    void SetAutoFullScreen(bool Value) override;
    bool GetVisible() override;
    void SetVisible(bool Value) override;
    // The surface moves into Control (and fills it); hides when stopped.
    void SetParentWindow(QWidget* Control) override;
    bool IsReady() override;
    void GetFileName(QString& Name) override;
    int GetPosition() override;
    void SetPosition(int ms) override;
    int GetDuration() override;
    double GetRate() override;
    void SetRate(double Rate) override;
    TmediaPlayState GetPlayState() override;
    bool OpenFile(const QString& FileName) override;
    uint8_t GetVolume() override;
    void SetVolume(uint8_t Value) override;
    void SetFullScreen(bool Value) override;
    bool GetFullScreen() override;
    bool Play() override;
    bool Pause() override;
    // Reported as psStopped through OnStateChange.
    bool Stop() override;
    void Initialise() override {}
    void Uninitialise() override {}
    bool PlayFile(const QString& FileName) override;
    // The "DirectShow Filters" window, modal.
    void ShowFiltersWindow() override;
    // The filters window, built but not shown (the caller owns it).
    std::unique_ptr<QDialog> CreateFiltersWindow();
    // Also the surface's setting.
    void SetDoubleClickFullScreen(bool Value) override;

private:
    void GraphStateChange(TObject* Sender);
    void GraphTimer(TObject* Sender);
    void GraphComplete(TObject* Sender);

    std::unique_ptr<TmyFilterGraph> FGraph;
    // Freed by this player, unless the parent window it was moved into frees
    // it first (Qt's ownership of children); it then reads nullptr.
    QPointer<TmyFilterGraphPanel> FSurface;
    bool FStopRequested = false;
};
