#pragma once
// TdshowPlayer, the default player, on GStreamer. It plays every file, audio or video,
// through a TVideoPlayer component it owns and turns that component's events
// into its own: the end of a file becomes OnPlaybackFinished with the
// current track, state and time changes become OnStateChange and
// OnTimeChange. The host calls Next when a track has finished; the player
// does not fetch the next track by itself.
//
// A track whose file does not exist still raises OnPlaybackStart (the state
// stays stopped), then OnFileNotFound, and is written to the missing-files
// log. Any track that cannot be opened or started (missing, empty, not
// media, not a regular file) is marked failed (CurrentTrackFailed) and then
// ends like a finished one: OnPlaybackFinished follows from the event loop,
// so the host asks for the next track. After kFailuresBeforeStop such
// tracks in a row the player stops instead (OnPlaybackStart of none) and
// says so once; a track that plays starts the count again.
//
// TfrmDShowPlayer is its settings dialog ("DirectShow Configuration").
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "playback/custom_player.h"

class QCheckBox;
class QComboBox;
class QObject;
class TVideoPlayer;

class TdshowPlayer : public TcustomMediaPlayer {
public:
    static constexpr int kFailuresBeforeStop = 10;

    // One component, active.
    explicit TdshowPlayer(TComponent* AOwner = nullptr);
    ~TdshowPlayer() override;

    int SubPlayerCount() const { return int(FComponents.size()); }
    // nullptr outside the list.
    TVideoPlayer* GetSubPlayer(int Index) const;
    // With Count > 0: a new list of Count components.
    void CreateSubPlayers(int Count);
    // A negative index becomes 1, one above 1 becomes 0; the component is
    // bound as the video player.
    void SetActiveSubPlayer(int Index);
    // The active component; the first (and active index 0) when there is
    // none at the active index.
    TVideoPlayer* GetActiveSubPlayer();
    int ActiveIndex() const { return FActiveIndex; }
    bool IgnoreCDGCompanion() const { return FIgnoreCDGCompanion; }
    void SetIgnoreCDGCompanion(bool Value);

    void VideoPlaybackFinished(TObject* Sender) override;
    void VideoStateChange(TObject* Sender, TmediaPlayState State) override;
    void VideoTimeChange(TObject* Sender, uint32_t msPos, uint32_t msLength) override;
    bool IsReady() override;
    TmediaPlayState GetPlayState() override;
    int GetPlayerType() override { return 2; }
    void GetFileName(QString& Name) override { Name = FFileName; }
    TaudioTagPtr GetCurrentTrack() override { return FCurrentTrack; }
    bool CurrentTrackFailed() override { return FCurrentFailed; }
    void PlayTrack(const TaudioTagPtr& Track) override;
    int GetPosition() override;
    void SetPosition(int ms) override;
    uint8_t GetVolume() override;
    void SetVolume(uint8_t Value) override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Next() override;
    void PlayFile(const QString& FileName) override;
    void Configure() override;
    void LoadSettings(TMemIniFile& Ini, const QString& Section) override;
    void SaveSettings(TMemIniFile& Ini, const QString& Section) override;
    void Initialise(QWidget* AppWindow) override;
    void Uninitialise() override;
    void RefreshNextTrack() override {}
    bool GetCoverArt(const QString& Folder, QImage& Picture, QString& FileName,
                     const TcoverArtMaskList* MaskList, bool SkipTrackFolder,
                     bool UseEmbedded) override;

private:
    // The file of Track is not there: tell the host and the log.
    bool ReportIfMissing(const TaudioTagPtr& Track);
    // After the start of the track of request Request: counts the failures
    // in a row and ends a failed track (or stops).
    void TrackOpened(bool Played, const TaudioTagPtr& Track, uint64_t Request);
    // Runs Call from the event loop unless another track was asked for (or
    // a stop) by then.
    void Post(uint64_t Request, std::function<void()> Call);

    TaudioTagPtr FCurrentTrack;
    // The context of posted calls, which go with the player.
    std::unique_ptr<QObject> FPoster;
    // Counts the requests (tracks, files, stops): a posted end of an
    // earlier one is dropped.
    uint64_t FRequests = 0;
    int FFailures = 0;
    bool FCurrentFailed = false;
    std::vector<std::unique_ptr<TVideoPlayer>> FComponents;
    int FActiveIndex = 0;
    bool FIgnoreCDGCompanion = false;
    QString FFileName;
    bool FBusy = false;
};

// "DirectShow Configuration": full-screen monitor, auto full screen and the
// sound card of every component.
class TfrmDShowPlayer : public QDialog {
public:
    // Fills the lists and takes the values of the player's video player.
    explicit TfrmDShowPlayer(TdshowPlayer* Player, QWidget* Parent = nullptr);
    // What "&OK" does before closing: every component takes the values.
    void Apply();

    QComboBox* MonitorList() const { return FMonitors; }
    QCheckBox* AutoFullScreenBox() const { return FAutoFullScreen; }
    QComboBox* SoundCardList() const { return FSoundCards; }

private:
    TdshowPlayer* FPlayer;
    QComboBox* FMonitors;
    QCheckBox* FAutoFullScreen;
    QComboBox* FSoundCards;
};
