#pragma once
// TmyFilterGraph: one GStreamer media pipeline for one file at a time. It builds the
// pipeline for a file, chooses the audio output by name, hands the video
// frames to a surface panel (TmyFilterGraphPanel) that it lays out itself,
// and offers play, pause, stop, seek, rate and volume, with a 500 ms timer
// for position reports, end detection and stall detection.
// TmyFilterList and TmyFilter list the elements of the built pipeline.
//
// Everything runs on the GUI thread; the pipeline's messages and frames are
// handed over to it (see gst_playbin.h).
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/objects/qz_classes.h"
#include "playback/custom_player_types.h"

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;
class QPainter;
class QTimer;
class TStringList;
class TgstPlaybin;
class TmyFilterGraphPanel;

// One element of the pipeline.
class TmyFilter : public TObject {
public:
    // Takes over one reference to Element.
    TmyFilter(GstElement* Element, const QString& Name);
    ~TmyFilter() override;
    GstElement* Element() const { return FElement; }
    const QString& Name() const { return FName; }

private:
    GstElement* FElement;
    QString FName;
};

class TmyFilterList : public TObject {
public:
    ~TmyFilterList() override;
    void BeginUpdate() { ++FUpdateCount; }
    // At 0 (or below, which is set back to 0) OnChange is raised.
    void EndUpdate();
    // Empties the list; OnChange unless an update is open.
    void Clear();
    void Add(std::unique_ptr<TmyFilter> Filter);
    int Count() const { return int(FItems.size()); }
    // nullptr outside the list.
    TmyFilter* Items(int Index) const;
    // Clears Strings and adds each name with its filter as the object.
    void ToStrings(TStringList& Strings) const;

    TNotifyEvent OnChange;

private:
    void Changed();
    std::vector<std::unique_ptr<TmyFilter>> FItems;
    int FUpdateCount = 0;
};

// Where a picture of VideoWidth x VideoHeight goes on a panel: the source
// rectangle of the picture and the destination rectangle in the panel.
struct TvideoLayout {
    QRect Source;
    QRect Destination;
};
// False (and nothing set) unless both sizes are positive. The picture keeps
// its aspect and is centred; with Crop the source is cut to
// AspectWidth:AspectHeight around its centre (never wider than the picture).
bool ComputeVideoLayout(int VideoWidth, int VideoHeight, int PanelWidth, int PanelHeight, bool Crop,
                        double AspectWidth, double AspectHeight, TvideoLayout& Layout);

// The error texts of the wrapper.
extern const char* const kGraphNotInitialised;
extern const char* const kFileNotOpened;
extern const char* const kFileNotRendered;
extern const char* const kNoFileSpecified;
extern const char* const kVideoWindowNotSet;
extern const char* const kPositionsNotSet;
extern const char* const kDeviceNotSetNow;
extern const char* const kDeviceNotConfigured;
extern const char* const kDeviceNotLocated;

class TmyFilterGraph : public TObject {
public:
    using TerrorEvent = std::function<void(TObject* Sender, const QString& Message)>;
    using TgraphEvent = std::function<void(TObject* Sender, const QString& Text)>;

    // Builds a first, empty pipeline at once.
    TmyFilterGraph();
    ~TmyFilterGraph() override;

    void InitGraph();
    void ReleaseGraph();
    // A pipeline with its video output exists.
    bool HasInterfaces() const;
    // HasInterfaces and an audio output (chosen, or the default one).
    bool IsReady() const;
    // IsReady and a file loaded.
    bool HasFile() const;
    // The picture is drawn by our own code (always the case when ready).
    bool IsWindowless() const;
    // Builds a new pipeline for the file; the ".cdg" companion of a karaoke
    // file is never rendered here (its own decoder draws it).
    bool RenderFile(const QString& FileName);
    bool OpenFile(const QString& FileName) { return RenderFile(FileName); }
    bool PlayFile(const QString& FileName);
    bool Play();
    // Paused: run; playing: pause.
    bool Pause();
    bool Stop();
    // Stops, reports the state and raises OnComplete.
    void StopAtEnd();
    TmediaPlayState GetState() const;
    int GetDurationSeconds() const;
    int GetPositionSeconds() const;
    virtual int GetPositionMs() const;
    void SetPositionSeconds(int Seconds);
    void SetPositionMs(int ms);
    double GetRate() const;
    void SetRate(double Rate);
    uint8_t GetVolume() const { return FVolume; }
    void SetVolume(uint8_t Volume);
    void SetSoundCard(const QString& Name);
    const QString& SoundCard() const { return FSoundCard; }
    // Zeros when not ready or without video.
    void GetVideoSize(int& Width, int& Height) const;
    bool HasVideo() const;
    void LayoutVideo();
    // Draws the current frame on the panel's painter.
    void RepaintVideo(QPainter& Painter);
    void RefreshFilterList();
    // Timer on while playing or while a play request runs; records the
    // state; tells OnStateChange and the panel.
    void NotifyState();
    // Every 500 ms while the timer runs.
    void TimerTick();
    // A pipeline message on the GUI thread (the bus hands them over).
    void ProcessBusMessage(GstMessage* Message);

    TmyFilterList& Filters() { return FFilters; }
    const QString& LoadedFile() const { return FLoadedFile; }
    const QString& RequestedFile() const { return FRequestedFile; }
    TmyFilterGraphPanel* Panel() const { return FPanel; }
    // Not owned; the panel detaches itself when it is freed.
    void SetPanel(TmyFilterGraphPanel* Panel);
    uint8_t CropTo43() const { return FCropTo43; }
    void SetCropTo43(uint8_t Value);
    double AspectWidth() const { return FAspectWidth; }
    double AspectHeight() const { return FAspectHeight; }
    bool UseDefaultAudio() const { return FUseDefaultAudio; }
    void SetUseDefaultAudio(bool Value) { FUseDefaultAudio = Value; }
    TmediaPlayState LastState() const { return FLastState; }
    bool RestartOnPlay() const { return FRestartOnPlay; }
    void SetRestartOnPlay(bool Value) { FRestartOnPlay = Value; }
    bool IgnoreCDGCompanion() const { return FIgnoreCDGCompanion; }
    void SetIgnoreCDGCompanion(bool Value) { FIgnoreCDGCompanion = Value; }
    bool Busy() const { return FBusy; }
    int LastPosition() const { return FLastPosition; }
    int StallCount() const { return FStallCount; }
    // True while a stream refills its buffer (ticks do not count as stalls).
    bool Buffering() const { return FBuffering; }
    int TimerInterval() const;
    bool TimerEnabled() const;
    const TvideoLayout& VideoLayout() const { return FLayout; }
    const QImage& CurrentFrame() const { return FFrame; }
    // The pipeline (tests); nullptr when none.
    GstElement* Pipeline() const;

    // To OnError; without a handler to the log when Log is set.
    void Error(const QString& Message, bool Log = true);

    TerrorEvent OnError;
    TNotifyEvent OnStateChange;
    TgraphEvent OnGraphEvent;
    TNotifyEvent OnTimer;
    TNotifyEvent OnComplete;

private:
    class Treceiver;
    // An error about a file: to OnError (which finds the file in
    // RequestedFile); without a handler to the log, naming the file.
    void FileError(const QString& Message, const QString& FileName);
    void ChooseAudioSink();
    void HandleEvent(QEvent* Event);
    void TakeFrame();

    TmyFilterList FFilters;
    std::unique_ptr<Treceiver> FReceiver;
    std::unique_ptr<TgstPlaybin> FPlaybin;
    uint64_t FGeneration = 0;
    QString FSoundCard;
    QString FLoadedFile;
    QString FRequestedFile;
    TmyFilterGraphPanel* FPanel = nullptr;
    uint8_t FCropTo43 = 0;
    double FAspectWidth = 4.0;
    double FAspectHeight = 3.0;
    std::unique_ptr<QTimer> FTimer;
    bool FUseDefaultAudio = false;
    TmediaPlayState FLastState = psStopped;
    bool FRestartOnPlay = false;
    uint8_t FVolume = 0;
    bool FIgnoreCDGCompanion = false;
    bool FBusy = false;
    int FLastPosition = 0;
    int FStallCount = 0;
    // The state the pipeline was last put in (stopped, paused or playing).
    TmediaPlayState FState = psStopped;
    bool FBuffering = false;
    double FRate = 1.0;
    TvideoLayout FLayout;
    QImage FFrame;
};
