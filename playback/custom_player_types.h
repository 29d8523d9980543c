#pragma once
// Types shared by the audio-player and video-player interfaces: the play
// state, the event shapes and the event holder of a video player.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/objects/qz_classes.h"
#include "playback/free_notify_component.h"

class TaudioTag;

// The stored output-device name that selects the default output.
extern const char* const kDefaultSoundDevice;
using TaudioTagPtr = std::shared_ptr<TaudioTag>;

enum TmediaPlayState : uint8_t {
    psStopped = 0,
    psPlaying = 1,
    psPaused = 2,
    psUnknown = 3,
    psPlayRequested = 4,  // a play request is being carried out
};

// "psStopped" ... "psPlayRequested"; "psUnknown" for other values.
QString PlayStateName(TmediaPlayState State);

// Event shapes. Sender is the object that raises the event.
// aTag may be empty.
using TmediaTagEvent = std::function<void(TObject* Sender, const TaudioTagPtr& aTag)>;
// The handler sets aTag (it arrives empty).
using TgetMediaTagEvent = std::function<void(TObject* Sender, TaudioTagPtr& aTag)>;
// Milliseconds.
using TmediaTagTimeEvent = std::function<void(TObject* Sender, uint32_t msPos, uint32_t msLength)>;
using TvolumeChangeEvent = std::function<void(TObject* Sender, uint8_t Volume)>;
using TstateChangeEvent = std::function<void(TObject* Sender, TmediaPlayState State)>;

// The events of a video player; Sender is always the video player. Each Do
// routine calls its handler only when one is assigned and passes the
// arguments through unchanged.
class TvideoPlayerEvents : public TfreeNotifyComponent {
public:
    explicit TvideoPlayerEvents(TComponent* AOwner = nullptr) : TfreeNotifyComponent(AOwner) {}

    TNotifyEvent OnInitialise;
    TNotifyEvent OnPlaybackFinished;
    TNotifyEvent OnPlaybackStart;
    TNotifyEvent OnUninitialise;
    TNotifyEvent OnFullScreenEnable;
    TNotifyEvent OnFullScreenDisable;
    TstateChangeEvent OnStateChange;
    TmediaTagTimeEvent OnTimeChange;
    TvolumeChangeEvent OnVolumeChange;

    void DoInitialise(TObject* Sender) {
        if (OnInitialise) OnInitialise(Sender);
    }
    void DoPlaybackFinished(TObject* Sender) {
        if (OnPlaybackFinished) OnPlaybackFinished(Sender);
    }
    void DoPlaybackStart(TObject* Sender) {
        if (OnPlaybackStart) OnPlaybackStart(Sender);
    }
    void DoUninitialise(TObject* Sender) {
        if (OnUninitialise) OnUninitialise(Sender);
    }
    void DoFullScreenEnable(TObject* Sender) {
        if (OnFullScreenEnable) OnFullScreenEnable(Sender);
    }
    void DoFullScreenDisable(TObject* Sender) {
        if (OnFullScreenDisable) OnFullScreenDisable(Sender);
    }
    void DoStateChange(TObject* Sender, TmediaPlayState State) {
        if (OnStateChange) OnStateChange(Sender, State);
    }
    void DoTimeChange(TObject* Sender, uint32_t msPos, uint32_t msLength) {
        if (OnTimeChange) OnTimeChange(Sender, msPos, msLength);
    }
    void DoVolumeChange(TObject* Sender, uint8_t Volume) {
        if (OnVolumeChange) OnVolumeChange(Sender, Volume);
    }
};
