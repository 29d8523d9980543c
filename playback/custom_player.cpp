/*
 * Base media player that sits between a video player and two sets of listeners. It owns a
 * TvideoPlayerEvents router whose callbacks it hands to the attached video player, relays each
 * video event to the host's TvideoPlayerEvents, and raises its own events through the
 * TcustomMediaPlayerEvents holder. Free notifications clear the stored video player, events holder
 * or host holder when any of them is destroyed, so every relay and Do method checks for null
 * before calling. Volume, mute and settings go through the same event path.
 */
#include "playback/custom_player.h"

#include <exception>

#include "foundation/formats/ini_files.h"
#include "foundation/runtime/log.h"
#include "library/audio_tag.h"

// Each router callback forwards to the matching Video method of this player.
TcustomMediaPlayer::TcustomMediaPlayer(TComponent* AOwner)
    : TfreeNotifyComponent(AOwner), FRouter(std::make_unique<TvideoPlayerEvents>()) {
    FRouter->OnPlaybackFinished = [this](TObject* s) { VideoPlaybackFinished(s); };
    FRouter->OnPlaybackStart = [this](TObject* s) { VideoPlaybackStart(s); };
    FRouter->OnInitialise = [this](TObject* s) { VideoInitialise(s); };
    FRouter->OnUninitialise = [this](TObject* s) { VideoUninitialise(s); };
    FRouter->OnStateChange = [this](TObject* s, TmediaPlayState st) { VideoStateChange(s, st); };
    FRouter->OnTimeChange = [this](TObject* s, uint32_t p, uint32_t l) {
        VideoTimeChange(s, p, l);
    };
    FRouter->OnVolumeChange = [this](TObject* s, uint8_t v) { VideoVolumeChange(s, v); };
    FRouter->OnFullScreenDisable = [this](TObject* s) { VideoFullScreenDisable(s); };
    FRouter->OnFullScreenEnable = [this](TObject* s) { VideoFullScreenEnable(s); };
}

TcustomMediaPlayer::~TcustomMediaPlayer() {
    // The router's callbacks capture this, so the router is released first in the destructor body,
    // before members and bases are torn down.
    FRouter.reset();
}

// Each field is compared on its own, so a component held in more than one role is cleared from all
// of them.
void TcustomMediaPlayer::Notification(TfreeNotifyComponent* AComponent) {
    if (AComponent == FVideoPlayer) FVideoPlayer = nullptr;
    if (AComponent == FEvents) FEvents = nullptr;
    if (AComponent == FHostVideoEvents) FHostVideoEvents = nullptr;
}

void TcustomMediaPlayer::SetVideoPlayer(TcustomVideoPlayer* VideoPlayer) {
    // Setting the same player again keeps its free notification; only a different previous player
    // is dropped.
    if (FVideoPlayer && FVideoPlayer != VideoPlayer) RemoveFreeNotification(FVideoPlayer);
    FVideoPlayer = VideoPlayer;
    if (FVideoPlayer) {
        // Video events from the new player now arrive at the router and, through the Video
        // methods, at the host holder.
        FVideoPlayer->SetEvents(FRouter.get());
        FreeNotification(FVideoPlayer);
    }
}

void TcustomMediaPlayer::SetHostVideoEvents(TvideoPlayerEvents* Holder) {
    if (FHostVideoEvents && FHostVideoEvents != Holder) RemoveFreeNotification(FHostVideoEvents);
    FHostVideoEvents = Holder;
    if (Holder) FreeNotification(Holder);
}

void TcustomMediaPlayer::SetPluginsFolder(const QString& Folder) {
    FPluginsFolder = Folder;
    Prepare();
}

void TcustomMediaPlayer::GetNowPlayingText(QString& Text) {
    const TaudioTagPtr track = GetCurrentTrack();
    Text = track ? track->Title() : QString();
}

void TcustomMediaPlayer::SetEvents(TcustomMediaPlayerEvents* Holder) {
    if (FEvents && FEvents != Holder) RemoveFreeNotification(FEvents);
    FEvents = Holder;
    if (Holder) FreeNotification(Holder);
}

void TcustomMediaPlayer::VideoInitialise(TObject* Sender) {
    // Each Video method relays to the host holder and does nothing when none is set or it has been
    // freed.
    if (FHostVideoEvents) FHostVideoEvents->DoInitialise(Sender);
}

void TcustomMediaPlayer::VideoPlaybackFinished(TObject* Sender) {
    if (FHostVideoEvents) FHostVideoEvents->DoPlaybackFinished(Sender);
}

void TcustomMediaPlayer::VideoPlaybackStart(TObject* Sender) {
    if (FHostVideoEvents) FHostVideoEvents->DoPlaybackStart(Sender);
}

void TcustomMediaPlayer::VideoStateChange(TObject* Sender, TmediaPlayState State) {
    if (FHostVideoEvents) FHostVideoEvents->DoStateChange(Sender, State);
}

void TcustomMediaPlayer::VideoTimeChange(TObject* Sender, uint32_t msPos, uint32_t msLength) {
    if (FHostVideoEvents) FHostVideoEvents->DoTimeChange(Sender, msPos, msLength);
}

void TcustomMediaPlayer::VideoVolumeChange(TObject* Sender, uint8_t Volume) {
    if (FHostVideoEvents) FHostVideoEvents->DoVolumeChange(Sender, Volume);
}

void TcustomMediaPlayer::VideoUninitialise(TObject* Sender) {
    if (FHostVideoEvents) FHostVideoEvents->DoUninitialise(Sender);
}

void TcustomMediaPlayer::VideoFullScreenDisable(TObject* Sender) {
    if (FHostVideoEvents) FHostVideoEvents->DoFullScreenDisable(Sender);
}

void TcustomMediaPlayer::VideoFullScreenEnable(TObject* Sender) {
    if (FHostVideoEvents) FHostVideoEvents->DoFullScreenEnable(Sender);
}

void TcustomMediaPlayer::SetVolume(uint8_t Value) {
    // Setting the volume here only raises the volume-change event with the new value.
    DoVolumeChange(Value);
}

void TcustomMediaPlayer::SetMute(bool Value) {
    // Repeated calls with the same state are ignored, so muting twice cannot overwrite the saved
    // volume with 0.
    if (Value == FMuted) return;
    FMuted = Value;
    if (Value) {
        // For example, at volume 200 muting saves 200 and sets 0; unmuting sets 200 again.
        FVolumeBeforeMute = GetVolume();
        SetVolume(0);
    } else {
        SetVolume(FVolumeBeforeMute);
    }
}

void TcustomMediaPlayer::DoFileNotFound(const TaudioTagPtr& Track) {
    if (FEvents && FEvents->OnFileNotFound) FEvents->OnFileNotFound(this, Track);
}

void TcustomMediaPlayer::DoGetNextTrack(TaudioTagPtr& Track) {
    // Cleared first so that the caller gets an empty track when there is no holder or handler, or
    // when a handler sets nothing.
    Track.reset();
    if (FEvents && FEvents->OnGetNextTagger) FEvents->OnGetNextTagger(this, Track);
}

void TcustomMediaPlayer::DoInitialise() {
    if (FEvents && FEvents->OnInitialise) FEvents->OnInitialise(this);
}

void TcustomMediaPlayer::DoPlaybackFinished(const TaudioTagPtr& Track) {
    if (FEvents && FEvents->OnPlaybackFinished) FEvents->OnPlaybackFinished(this, Track);
}

void TcustomMediaPlayer::DoPlaybackStart(const TaudioTagPtr& Track) {
    if (FEvents && FEvents->OnPlaybackStart) FEvents->OnPlaybackStart(this, Track);
}

void TcustomMediaPlayer::DoStateChange(TmediaPlayState State) {
    if (FEvents && FEvents->OnStateChange) FEvents->OnStateChange(this, State);
}

void TcustomMediaPlayer::DoTimeChange(uint32_t msPos, uint32_t msLength) {
    if (!FEvents || !FEvents->OnTimeChange) return;
    // Only this event's handler is guarded: a throwing time-change handler is logged, and the
    // exception does not reach the caller.
    try {
        FEvents->OnTimeChange(this, msPos, msLength);
    } catch (const std::exception& e) {
        LogMessage(QString("Time change handler failed: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        LogMessage("Time change handler failed");
    }
}

void TcustomMediaPlayer::DoUninitialise() {
    if (FEvents && FEvents->OnUninitialise) FEvents->OnUninitialise(this);
}

void TcustomMediaPlayer::DoVolumeChange(uint8_t Volume) {
    if (FEvents && FEvents->OnVolumeChange) FEvents->OnVolumeChange(this, Volume);
}

void TcustomMediaPlayer::LoadSettings(TMemIniFile& Ini, const QString& Section) {
    // The saved volume, or the current one when none is stored, is clamped to 0..255: 300 gives
    // 255.
    int volume = qBound(0, Ini.ReadInteger(Section, "Volume", GetVolume()), 255);
    // A stored 0, or a negative value clamped to 0, becomes 128, so loading never sets a silent
    // volume.
    if (volume == 0) volume = 128;
    SetVolume(uint8_t(volume));
    if (FVideoPlayer) FVideoPlayer->LoadSettings(Ini, Section);
}

void TcustomMediaPlayer::SaveSettings(TMemIniFile& Ini, const QString& Section) {
    Ini.WriteInteger(Section, "Volume", GetVolume());
    if (FVideoPlayer) FVideoPlayer->SaveSettings(Ini, Section);
}

// The window argument is unused here; only the initialise event is raised.
void TcustomMediaPlayer::Initialise(QWidget* AppWindow) {
    (void)AppWindow;
    DoInitialise();
}

void TcustomMediaPlayer::Uninitialise() {
    DoUninitialise();
}
