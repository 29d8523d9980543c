#pragma once
// TcustomMediaPlayer: the one audio-player interface of the system. The host
// creates one concrete player and talks to it only through these operations;
// the player reports through the host's TcustomMediaPlayerEvents holder and
// asks the host for every next track through OnGetNextTagger.
//
// Video goes to a TcustomVideoPlayer whose events arrive at the player's own
// router and are passed on (players act on some of them first), so the host
// listens to one player only.
#include <QString>
#include <cstdint>
#include <memory>

#include "playback/custom_player_types.h"
#include "playback/custom_video_player.h"

class QImage;
class QWidget;
class TMemIniFile;
class TcoverArtMaskList;

// The host's event holder. Each event is empty by default.
class TcustomMediaPlayerEvents : public TfreeNotifyComponent {
public:
    explicit TcustomMediaPlayerEvents(TComponent* AOwner = nullptr)
        : TfreeNotifyComponent(AOwner) {}

    TgetMediaTagEvent OnGetNextTagger;
    TmediaTagEvent OnFileNotFound;
    TmediaTagEvent OnPlaybackStart;
    TmediaTagEvent OnPlaybackFinished;
    TmediaTagTimeEvent OnTimeChange;
    TNotifyEvent OnInitialise;
    TNotifyEvent OnUninitialise;
    TstateChangeEvent OnStateChange;
    TvolumeChangeEvent OnVolumeChange;
};

class TcustomMediaPlayer : public TfreeNotifyComponent {
public:
    // Creates the router and binds its nine events to the Video* handlers.
    explicit TcustomMediaPlayer(TComponent* AOwner = nullptr);
    ~TcustomMediaPlayer() override;

    // The jukebox data folder.
    const QString& DataFolder() const { return FDataFolder; }
    void SetDataFolder(const QString& Value) { FDataFolder = Value; }
    // Stores the video player and hands it the router; nullptr detaches.
    void SetVideoPlayer(TcustomVideoPlayer* VideoPlayer);
    TcustomVideoPlayer* VideoPlayer() const { return FVideoPlayer; }
    // A second listener of the video player's events (optional).
    void SetHostVideoEvents(TvideoPlayerEvents* Holder);
    TvideoPlayerEvents* HostVideoEvents() const { return FHostVideoEvents; }
    TvideoPlayerEvents* VideoEventRouter() const { return FRouter.get(); }
    // Stores the folder, then Prepare.
    void SetPluginsFolder(const QString& Folder);
    const QString& PluginsFolder() const { return FPluginsFolder; }
    TcustomMediaPlayerEvents* Events() const { return FEvents; }
    const QString& LastFile() const { return FLastFile; }
    // Cover pictures found by the masks are tried before the embedded one.
    bool CoverArtUseFolderDefault() const { return FCoverArtUseFolderDefault; }
    void SetCoverArtUseFolderDefault(bool Value) { FCoverArtUseFolderDefault = Value; }
    bool NoAutoAdvance() const { return FNoAutoAdvance; }

    virtual void Prepare() {}
    // The title of the current track, empty when none.
    virtual void GetNowPlayingText(QString& Text);
    virtual void SetEvents(TcustomMediaPlayerEvents* Holder);
    // Router handlers: pass the event on to the host video events.
    virtual void VideoInitialise(TObject* Sender);
    virtual void VideoPlaybackFinished(TObject* Sender);
    virtual void VideoPlaybackStart(TObject* Sender);
    virtual void VideoStateChange(TObject* Sender, TmediaPlayState State);
    virtual void VideoTimeChange(TObject* Sender, uint32_t msPos, uint32_t msLength);
    virtual void VideoVolumeChange(TObject* Sender, uint8_t Volume);
    virtual void VideoUninitialise(TObject* Sender);
    virtual void VideoFullScreenDisable(TObject* Sender);
    virtual void VideoFullScreenEnable(TObject* Sender);
    // True when the player can accept commands now.
    virtual bool IsReady() = 0;
    // psPlayRequested while a play request is being carried out.
    virtual TmediaPlayState GetPlayState() = 0;
    // 0 here; every concrete player answers 2.
    virtual int GetPlayerType() { return 0; }
    virtual void GetFileName(QString& Name) = 0;
    // The player's own copy of the current track; empty when none.
    virtual TaudioTagPtr GetCurrentTrack() = 0;
    // True when the current track is one whose file could not be opened or
    // started: it did not play and is not to be counted as played. Its
    // OnPlaybackStart is followed by OnPlaybackFinished as for a track that
    // ended, so the host moves on (after too many in a row the player stops
    // instead). False here.
    virtual bool CurrentTrackFailed() { return false; }
    // Plays a copy of the track (empty: stops and reports a start of none).
    virtual void PlayTrack(const TaudioTagPtr& Track) = 0;
    virtual int GetPosition() = 0;
    virtual void SetPosition(int ms) = 0;
    virtual uint8_t GetVolume() = 0;
    // Raises OnVolumeChange; concrete players also set their output.
    virtual void SetVolume(uint8_t Value);
    // Muting remembers the volume once and sets 0; unmuting restores it.
    virtual void SetMute(bool Value);
    virtual bool GetMute() { return FMuted; }
    virtual void SetNoAutoAdvance(bool Value) { FNoAutoAdvance = Value; }
    virtual int GetPitch() { return 0; }
    virtual void SetPitch(int Value) { (void)Value; }
    virtual int GetTempo() { return 0; }
    virtual void SetTempo(int Value) { (void)Value; }
    // The Do routines raise the host's events (nothing without a holder or
    // handler); Sender is the player.
    virtual void DoFileNotFound(const TaudioTagPtr& Track);
    // Empties Track, then asks the host.
    virtual void DoGetNextTrack(TaudioTagPtr& Track);
    virtual void DoInitialise();
    virtual void DoPlaybackFinished(const TaudioTagPtr& Track);
    virtual void DoPlaybackStart(const TaudioTagPtr& Track);
    virtual void DoStateChange(TmediaPlayState State);
    // A handler's exception is swallowed (and logged): this runs from timers.
    virtual void DoTimeChange(uint32_t msPos, uint32_t msLength);
    virtual void DoUninitialise();
    virtual void DoVolumeChange(uint8_t Volume);
    // Paused: resume; stopped: Next.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    // Asks the host for the next track and plays it.
    virtual void Next() = 0;
    // Plays a file from outside the library (media type 4).
    virtual void PlayFile(const QString& FileName) = 0;
    // The player's own settings dialog, modal.
    virtual void Configure() = 0;
    // Key Volume (a stored 0 loads as 128), then the video player's keys.
    virtual void LoadSettings(TMemIniFile& Ini, const QString& Section);
    virtual void SaveSettings(TMemIniFile& Ini, const QString& Section);
    virtual void Initialise(QWidget* AppWindow);
    virtual void Uninitialise();
    // The host's next track may have changed.
    virtual void RefreshNextTrack() = 0;
    // The current track's cover picture into Picture, searched as the tag's
    // cover (Folder, MaskList, SkipTrackFolder, UseEmbedded), the files
    // before the embedded picture when CoverArtUseFolderDefault is set.
    // FileName: the picture's file; empty when it came from the media file,
    // nothing was found or no track is current.
    virtual bool GetCoverArt(const QString& Folder, QImage& Picture, QString& FileName,
                             const TcoverArtMaskList* MaskList, bool SkipTrackFolder,
                             bool UseEmbedded) = 0;
    virtual bool SupportsPitchControl() { return false; }

protected:
    void Notification(TfreeNotifyComponent* AComponent) override;
    void SetLastFile(const QString& Value) { FLastFile = Value; }

private:
    QString FDataFolder;
    TcustomMediaPlayerEvents* FEvents = nullptr;
    TcustomVideoPlayer* FVideoPlayer = nullptr;
    TvideoPlayerEvents* FHostVideoEvents = nullptr;
    std::unique_ptr<TvideoPlayerEvents> FRouter;
    QString FLastFile;
    bool FCoverArtUseFolderDefault = false;
    bool FNoAutoAdvance = false;
    bool FMuted = false;
    uint8_t FVolumeBeforeMute = 0;
    QString FPluginsFolder;
};
