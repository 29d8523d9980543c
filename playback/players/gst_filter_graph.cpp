/*
 * Drives one GStreamer playbin. Opening a file always builds a fresh pipeline; Play, Pause and
 * Stop switch its state, and a half-second timer reports progress, ends tracks that stall and ends
 * tracks whose pipeline stopped on an error. Bus messages and decoded frames arrive from streaming
 * threads as posted events. They are handled on the receiver's thread only when their generation
 * matches the current pipeline. The last frame is kept as an image and drawn into the attached
 * panel, fitted to its aspect ratio and optionally cropped.
 */
#include "playback/players/gst_filter_graph.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>
#include <exception>

#include "foundation/runtime/log.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/sysutils.h"
#include "playback/players/media_devices.h"
#include "playback/players/gst_playbin.h"
#include "playback/players/gst_support.h"
#include "playback/players/video_surface.h"
#include "platform/sanitizer_sync.h"

// Messages go to OnError when a handler is set; otherwise they are logged.
const char* const kGraphNotInitialised = "The graph has not been properly initialised.";
const char* const kFileNotOpened = "The specified file could not be opened.";
const char* const kFileNotRendered = "The file could not be rendered.";
const char* const kNoFileSpecified = "No File Specified";
const char* const kVideoWindowNotSet = "Could not set video window.";
const char* const kPositionsNotSet = "Could not set positions.";
const char* const kDeviceNotSetNow = "The specified output device could not be set at this time.";
const char* const kDeviceNotConfigured =
    "The specified sound output device could not be configured.";
const char* const kDeviceNotLocated =
    "The specified sound output device could not be located, using default device.";

namespace {

// How long opening a file may take before it counts as opened anyway (a
// slow stream keeps loading in the background).
constexpr int kOpenTimeoutMs = 10000;
// With kStallTicks at 10, a playing track whose position stands still for eleven ticks in a row,
// about 5.5 seconds, is ended.
constexpr int kTimerIntervalMs = 500;
// Ticks without progress after which a playing track counts as stalled.
constexpr int kStallTicks = 10;

// Call this only inside a catch block: the bare rethrow recovers the exception being handled so
// that its message can be logged.
void LogException(const char* Where) {
    try {
        throw;
    } catch (const std::exception& e) {
        LogMessage(QString("%1: %2").arg(Where, QString::fromUtf8(e.what())));
    } catch (...) {
        LogMessage(QString("%1: unknown exception").arg(Where));
    }
}

}  // namespace

// ---- TmyFilter, TmyFilterList ----------------------------------------------

TmyFilter::TmyFilter(GstElement* Element, const QString& Name) : FElement(Element), FName(Name) {}

// Each filter drops one reference on its element, so whatever element it is given must carry a
// reference that the filter may release.
TmyFilter::~TmyFilter() {
    if (FElement) gst_object_unref(FElement);
}

TmyFilterList::~TmyFilterList() {
    FItems.clear();
}

// Nested BeginUpdate calls are counted. Begin, Begin, End leaves the count at 1 and raises
// nothing; the next End reaches 0 and raises Changed. An unmatched End is clamped to 0 and still
// raises it.
void TmyFilterList::EndUpdate() {
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        Changed();
    }
}

void TmyFilterList::Clear() {
    try {
        FItems.clear();
    } catch (...) {
    }
    // Inside an update batch the change is held back for EndUpdate.
    if (FUpdateCount == 0) Changed();
}

void TmyFilterList::Add(std::unique_ptr<TmyFilter> Filter) {
    if (Filter) FItems.push_back(std::move(Filter));
}

TmyFilter* TmyFilterList::Items(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FItems[size_t(Index)].get();
}

// Each line carries its filter as the object, and that pointer stays valid only until the list is
// next cleared.
void TmyFilterList::ToStrings(TStringList& Strings) const {
    Strings.BeginUpdate();
    Strings.Clear();
    for (const auto& f : FItems) Strings.AddObject(f->Name(), f.get());
    Strings.EndUpdate();
}

void TmyFilterList::Changed() {
    if (OnChange) OnChange(this);
}

// ---- Layout ------------------------------------------------------------------

bool ComputeVideoLayout(int VideoWidth, int VideoHeight, int PanelWidth, int PanelHeight, bool Crop,
                        double AspectWidth, double AspectHeight, TvideoLayout& Layout) {
    // Any size of zero or less makes the layout impossible; LayoutVideo then uses an empty layout
    // and nothing is drawn.
    if (VideoWidth <= 0 || VideoHeight <= 0 || PanelWidth <= 0 || PanelHeight <= 0) return false;
    const double aspect = double(VideoWidth) / double(VideoHeight);
    int width;
    int height;
    // Fits the picture inside the panel at the video's aspect ratio. Example: 640x480 (1.333) in
    // an 800x400 panel (2.0) gives height 400 and width Round(533.3) = 533, centred at x = 133.
    if (double(PanelWidth) / double(PanelHeight) > aspect) {
        height = PanelHeight;
        width = int(Round(PanelHeight * aspect));
    } else {
        width = PanelWidth;
        height = int(Round(PanelWidth / aspect));
    }
    Layout.Destination = QRect((PanelWidth - width) / 2, (PanelHeight - height) / 2, width, height);
    int sourceWidth = VideoWidth;
    if (Crop && AspectWidth > 0 && AspectHeight > 0) {
        // Cropping cuts the width to the given ratio at full height. Example: 1920x1080 with 4:3
        // gives a cut of 1080 / 3 * 4 = 1440, so the source becomes x = 240, width 1440.
        const double cut = VideoHeight / AspectHeight * AspectWidth;
        // A picture narrower than the ratio keeps its width.
        if (cut < VideoWidth) sourceWidth = std::max(1, int(Round(cut)));
    }
    Layout.Source = QRect((VideoWidth - sourceWidth) / 2, 0, sourceWidth, VideoHeight);
    return true;
}

// ---- TmyFilterGraph --------------------------------------------------------

// Receives what the pipeline hands over to the GUI thread.
class TmyFilterGraph::Treceiver : public QObject {
public:
    explicit Treceiver(TmyFilterGraph* Graph) : FGraph(Graph) {}
    bool event(QEvent* Event) override {
        SanitizerAcquire(Event);  // posted from a streaming thread
        // Only the two pipeline event types are consumed here; any other event falls through to
        // QObject's default handling.
        if (Event->type() == TgstBusEvent::EventType() ||
            Event->type() == TgstFrameEvent::EventType()) {
            FGraph->HandleEvent(Event);
            return true;
        }
        return QObject::event(Event);
    }

private:
    TmyFilterGraph* FGraph;
};

TmyFilterGraph::TmyFilterGraph()
    : FReceiver(std::make_unique<Treceiver>(this)), FTimer(std::make_unique<QTimer>()) {
    FTimer->setInterval(kTimerIntervalMs);
    // The receiver is the connection's context, so ticks run on the receiver's thread and stop
    // once the receiver is destroyed.
    QObject::connect(FTimer.get(), &QTimer::timeout, FReceiver.get(), [this] { TimerTick(); });
    // A pipeline is built at once, so the graph can be ready before any file is opened.
    InitGraph();
}

// The timer stops first so no tick runs during teardown, and the panel is unlinked both ways.
// OnChange is cleared so Clear raises nothing. The pipeline goes before the receiver it posts to.
TmyFilterGraph::~TmyFilterGraph() {
    FTimer->stop();
    if (FPanel) {
        TmyFilterGraphPanel* panel = FPanel;
        FPanel = nullptr;
        if (panel->Graph() == this) panel->SetGraph(nullptr);
    }
    FFilters.OnChange = nullptr;
    FFilters.Clear();
    FPlaybin.reset();
    FReceiver.reset();
}

// An exception thrown by OnError is swallowed. With no handler, the message is logged only when
// Log is true.
void TmyFilterGraph::Error(const QString& Message, bool Log) {
    if (OnError) {
        try {
            OnError(this, Message);
        } catch (...) {
        }
    } else if (Log) {
        LogMessage("Player: " + Message);
    }
}

// A handler receives only the message; the file name appears only in the log line.
void TmyFilterGraph::FileError(const QString& Message, const QString& FileName) {
    if (OnError)
        Error(Message);
    else
        LogMessage(QString("Player: %1 (\"%2\")").arg(Message, FileName));
}

void TmyFilterGraph::InitGraph() {
    FLastState = psStopped;
    ReleaseGraph();
    // Every pipeline gets a new generation number, so events still queued from an earlier pipeline
    // are ignored by HandleEvent.
    FPlaybin = std::make_unique<TgstPlaybin>(FReceiver.get(), ++FGeneration);
    if (!FPlaybin->Valid()) {
        // An invalid playbin is released again, which leaves FPlaybin null and IsReady false.
        ReleaseGraph();
        return;
    }
    try {
        ChooseAudioSink();
    } catch (...) {
        // A failure here is logged but the pipeline is kept, so readiness then depends on the sink
        // state and FUseDefaultAudio.
        LogException("Choosing the audio output");
    }
}

void TmyFilterGraph::ChooseAudioSink() {
    // With FUseDefaultAudio the default device's sink is set; otherwise a stored card name is
    // applied through SetSoundCard.
    if (FUseDefaultAudio) {
        QString name = kDefaultSoundDevice;
        FPlaybin->SetAudioSink(CreateAudioSink(name, kDefaultSoundDevice));
    } else if (!FSoundCard.isEmpty()) {
        SetSoundCard(FSoundCard);
    }
}

// Resets everything tied to one pipeline: the states, buffering, a rate of 1, the filters, the
// frame and the layout. FVolume, FSoundCard and FLoadedFile survive.
void TmyFilterGraph::ReleaseGraph() {
    FLastState = psStopped;
    FState = psStopped;
    FBuffering = false;
    FRate = 1.0;
    FFilters.Clear();
    FPlaybin.reset();
    FFrame = QImage();
    FLayout = TvideoLayout();
}

bool TmyFilterGraph::HasInterfaces() const {
    return FPlaybin && FPlaybin->Valid();
}

bool TmyFilterGraph::IsReady() const {
    // Ready means a valid pipeline that either has an audio sink or is set to use the default
    // output.
    return HasInterfaces() && (FPlaybin->HasAudioSink() || FUseDefaultAudio);
}

bool TmyFilterGraph::HasFile() const {
    return IsReady() && !FLoadedFile.isEmpty();
}

bool TmyFilterGraph::IsWindowless() const {
    // Video is always painted by this object into the panel, so windowless is the same as ready.
    return IsReady();
}

GstElement* TmyFilterGraph::Pipeline() const {
    return FPlaybin ? FPlaybin->Pipeline() : nullptr;
}

bool TmyFilterGraph::RenderFile(const QString& FileName) {
    FStallCount = 0;
    FLoadedFile.clear();
    FRequestedFile = FileName;
    // Opening always starts from a new pipeline. FRequestedFile keeps the name for later error
    // lines, and FLoadedFile stays empty unless the open succeeds, so HasFile is false after any
    // failure.
    ReleaseGraph();
    InitGraph();
    if (!IsReady()) {
        Error(kGraphNotInitialised);
        return false;
    }
    try {
        // Only a regular file goes to the pipeline: the open of anything else
        // may block this thread inside the state change.
        if (FileName.isEmpty() || !IsOpenableMedia(FileName) ||
            !FPlaybin->Open(MediaUri(FileName), kOpenTimeoutMs)) {
            FileError(kFileNotOpened, FileName);
            return false;
        }
        // The filter list and layout are rebuilt for the new pipeline; ReleaseGraph already set
        // FState to stopped, which listeners now see.
        FLoadedFile = FileName;
        RefreshFilterList();
        LayoutVideo();
        NotifyState();
        return true;
    } catch (...) {
        FLoadedFile.clear();
        LogException("Opening a file");
        return false;
    }
}

bool TmyFilterGraph::PlayFile(const QString& FileName) {
    FStallCount = 0;
    // While FBusy is set, GetState reports psPlayRequested, including to the NotifyState that Play
    // raises. FBusy is cleared even when an exception escapes.
    FBusy = true;
    bool result = false;
    try {
        const uint8_t volume = FVolume;
        if (RenderFile(FileName)) {
            // The kept volume is applied to the freshly built pipeline before it starts.
            SetVolume(volume);
            result = Play();
        }
    } catch (...) {
        FBusy = false;
        throw;
    }
    FBusy = false;
    // Now that FBusy is cleared, listeners get the real state: playing on success, otherwise
    // whatever the failed step left.
    NotifyState();
    return result;
}

bool TmyFilterGraph::Play() {
    if (!IsReady()) {
        Error(kGraphNotInitialised);
        return false;
    }
    // With FRestartOnPlay set, Play on a playing track rewinds it to the start and returns false,
    // although playback goes on.
    if (GetState() == psPlaying && FRestartOnPlay) {
        SetPositionSeconds(0);
        return false;
    }
    if (!HasFile()) {
        Error(kNoFileSpecified);
        return false;
    }
    // A failed Run leaves FState as it was.
    if (!FPlaybin->Run()) {
        FileError(kFileNotRendered, FLoadedFile);
        return false;
    }
    FState = psPlaying;
    NotifyState();
    if (FPanel) {
        FPanel->update();
        // The layout is computed before and after Resized, so the final layout uses the panel's
        // size as it stands once Resized returns.
        LayoutVideo();
        FPanel->Resized();
        LayoutVideo();
    }
    return true;
}

bool TmyFilterGraph::Pause() {
    if (!IsReady()) {
        Error(kGraphNotInitialised);
        return false;
    }
    bool result = false;
    // Paused resumes and playing pauses. In any other state nothing changes and false is returned,
    // but listeners are still notified.
    if (FState == psPaused) {
        result = FPlaybin->Run();
        if (result) FState = psPlaying;
    } else if (FState == psPlaying) {
        result = FPlaybin->Pause();
        if (result) FState = psPaused;
    }
    NotifyState();
    return result;
}

bool TmyFilterGraph::Stop() {
    FStallCount = 0;
    if (!IsReady()) {
        Error(kGraphNotInitialised);
        return false;
    }
    // Stopping an already stopped graph succeeds without touching the pipeline. Otherwise FState
    // becomes stopped even if the pipeline's Stop fails, and only the result shows that failure.
    if (GetState() == psStopped) return true;
    const bool result = FPlaybin->Stop();
    FState = psStopped;
    FBuffering = false;
    NotifyState();
    return result;
}

// The end-of-track path: unlike Stop, it does not check the current state, and it raises
// OnComplete after listeners see the stopped state.
void TmyFilterGraph::StopAtEnd() {
    if (IsReady()) FPlaybin->Stop();
    FState = psStopped;
    FBuffering = false;
    NotifyState();
    if (OnComplete) OnComplete(this);
}

TmediaPlayState TmyFilterGraph::GetState() const {
    // FBusy takes precedence; after it, an unready graph reads as stopped, so FState counts only
    // while a pipeline is ready.
    if (FBusy) return psPlayRequested;
    if (!IsReady()) return psStopped;
    return FState;
}

int TmyFilterGraph::GetDurationSeconds() const {
    if (!IsReady()) return 0;
    const int64_t d = FPlaybin->Duration();
    // Nanoseconds are truncated to whole seconds: 185,700,000,000 ns gives 185. A zero or negative
    // value gives 0, and anything beyond int is capped.
    return d > 0 ? int(std::min<int64_t>(d / GST_SECOND, INT32_MAX)) : 0;
}

int TmyFilterGraph::GetPositionSeconds() const {
    if (!IsReady()) return 0;
    const int64_t p = FPlaybin->Position();
    return p > 0 ? int(std::min<int64_t>(p / GST_SECOND, INT32_MAX)) : 0;
}

int TmyFilterGraph::GetPositionMs() const {
    if (!IsReady()) return 0;
    const int64_t p = FPlaybin->Position();
    // 1,500,000,000 ns / GST_MSECOND gives 1500 ms.
    return p > 0 ? int(std::min<int64_t>(p / GST_MSECOND, INT32_MAX)) : 0;
}

void TmyFilterGraph::SetPositionSeconds(int Seconds) {
    // 3 s becomes 3000 ms; a negative value becomes 0, and over about 2.1 million seconds caps at
    // INT32_MAX.
    SetPositionMs(int(std::clamp<int64_t>(int64_t(Seconds) * 1000, 0, INT32_MAX)));
}

void TmyFilterGraph::SetPositionMs(int ms) {
    if (!IsReady()) {
        Error(kGraphNotInitialised);
        return;
    }
    // A negative time seeks to 0. The seek needs a loaded file and a preroll that completes within
    // the open timeout, and it keeps the current rate.
    const int64_t ns = int64_t(std::max(ms, 0)) * GST_MSECOND;
    if (!HasFile() || !FPlaybin->Preroll(kOpenTimeoutMs) || !FPlaybin->Seek(ns, FRate))
        Error(kPositionsNotSet);
}

double TmyFilterGraph::GetRate() const {
    if (!IsReady()) return 0;
    return FRate;
}

void TmyFilterGraph::SetRate(double Rate) {
    // Rates outside (0, 64] are ignored, NaN included, since !(NaN > 0) is true.
    if (!IsReady() || !(Rate > 0) || Rate > 64) return;
    FRate = Rate;
    // A loaded, running file gets the new rate through a seek to its current position. Otherwise
    // the rate is only stored, and the next ReleaseGraph resets it to 1.
    if (HasFile() && FState != psStopped) {
        const int64_t p = FPlaybin->Position();
        FPlaybin->Seek(p > 0 ? p : 0, Rate);
    }
}

void TmyFilterGraph::SetVolume(uint8_t Volume) {
    // The value is stored first so the next PlayFile applies it even when the graph is not ready
    // now.
    FVolume = Volume;
    // Not an error worth a log line: the volume is kept for the next file.
    if (IsReady())
        SetGraphVolume(FPlaybin->Pipeline(), Volume);
    else
        Error(kGraphNotInitialised, false);
}

void TmyFilterGraph::SetSoundCard(const QString& Name) {
    if (!HasInterfaces()) {
        // Without a pipeline the name is only stored; ChooseAudioSink applies it when InitGraph
        // builds the next one.
        FSoundCard = Name;
        return;
    }
    if (FPlaybin->Opened()) {
        // The output of an opened pipeline cannot change; the next file
        // plays on the new one.
        FSoundCard = Name;
        Error(kDeviceNotSetNow);
        return;
    }
    FSoundCard = Name;
    QString found = Name;
    GstElement* sink = nullptr;
    // FindAudioRenderer may rewrite found to the device it actually chose. If no sink comes back,
    // the current output stays.
    FindAudioRenderer(found, kDefaultSoundDevice, sink);
    if (sink) {
        if (!FPlaybin->SetAudioSink(sink)) Error(kDeviceNotConfigured);
        RefreshFilterList();
    }
    FSoundCard = found;
    // FSoundCard keeps the chosen name; a chosen name that differs from the request is reported as
    // a fallback to the default.
    if (!SameText(found, Name)) Error(kDeviceNotLocated);
}

void TmyFilterGraph::GetVideoSize(int& Width, int& Height) const {
    Width = 0;
    Height = 0;
    if (!IsReady()) return;
    QSize size = FPlaybin->VideoSize();
    // The pipeline's reported size is used first, then the last frame's size; the result is 0x0
    // when not ready or nothing is known.
    if (size.isEmpty() && !FFrame.isNull()) size = FFrame.size();
    Width = size.width();
    Height = size.height();
}

bool TmyFilterGraph::HasVideo() const {
    int w;
    int h;
    GetVideoSize(w, h);
    return w >= 1 && h >= 1;
}

void TmyFilterGraph::LayoutVideo() {
    if (!IsReady() || !FPanel) return;
    try {
        int w;
        int h;
        GetVideoSize(w, h);
        TvideoLayout layout;
        // Cropping applies only when FCropTo43 is exactly 1; other nonzero values do not crop.
        if (ComputeVideoLayout(w, h, FPanel->width(), FPanel->height(), FCropTo43 == 1,
                               FAspectWidth, FAspectHeight, layout))
            FLayout = layout;
        else
            FLayout = TvideoLayout();
        FPanel->update();
    } catch (...) {
        LogException("Laying out the video");
    }
}

void TmyFilterGraph::RepaintVideo(QPainter& Painter) {
    if (!IsWindowless() || FFrame.isNull() || FLayout.Destination.isEmpty()) return;
    QRect source = FLayout.Source;
    int w;
    int h;
    GetVideoSize(w, h);
    // A frame whose size differs from the reported size gets a scaled source rectangle. Example:
    // source (240, 0, 1440, 1080) laid out for 1920x1080, with a 960x540 frame, gives sx = sy =
    // 0.5 and (120, 0, 720, 540).
    if (FFrame.size() != QSize(w, h) && w > 0 && h > 0) {
        // A frame of another size than the one laid out: scale the source.
        const double sx = double(FFrame.width()) / w;
        const double sy = double(FFrame.height()) / h;
        source = QRect(int(source.x() * sx), int(source.y() * sy), int(source.width() * sx),
                       int(source.height() * sy));
    }
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter.drawImage(FLayout.Destination, FFrame, source);
}

void TmyFilterGraph::SetCropTo43(uint8_t Value) {
    FCropTo43 = Value;
    LayoutVideo();
}

void TmyFilterGraph::RefreshFilterList() {
    // Inside the batch, Clear and Add raise nothing; EndUpdate raises a single OnChange, even when
    // listing the elements failed.
    FFilters.BeginUpdate();
    FFilters.Clear();
    try {
        if (FPlaybin)
            for (auto& [name, element] : FPlaybin->Elements())
                FFilters.Add(std::make_unique<TmyFilter>(element, name));
    } catch (...) {
    }
    FFilters.EndUpdate();
}

void TmyFilterGraph::NotifyState() {
    const TmediaPlayState state = GetState();
    // The timer runs only while playing or while a play is requested. FLastState records what
    // listeners were last told, and TimerTick compares against it.
    const bool run = state == psPlaying || state == psPlayRequested;
    if (run && !FTimer->isActive()) FTimer->start();
    if (!run) FTimer->stop();
    FLastState = state;
    try {
        if (OnStateChange) OnStateChange(this);
        if (FPanel) FPanel->UpdateSurface();
    } catch (...) {
        LogException("State change handler");
    }
}

int TmyFilterGraph::TimerInterval() const {
    return FTimer->interval();
}

bool TmyFilterGraph::TimerEnabled() const {
    return FTimer->isActive();
}

void TmyFilterGraph::TimerTick() {
    try {
        if (FPanel) FPanel->TimerTick();
        if (OnTimer) OnTimer(this);
        const int position = GetPositionMs();
        // Stall detection works only while playing. Eleven ticks in a row at the same position end
        // the track; any movement, buffering or another state resets the count.
        if (GetState() == psPlaying) {
            // A stream that refills its buffer is waiting, not stalled.
            if (!FBuffering) {
                if (position == FLastPosition) {
                    if (++FStallCount > kStallTicks) {
                        FStallCount = 0;
                        LogMessage(QString("Playback stalled at %1 ms, track ended: %2")
                                       .arg(position)
                                       .arg(FLoadedFile));
                        StopAtEnd();
                        // The position is read again after the stop, and the return skips the
                        // self-stop check, because StopAtEnd has already ended the track.
                        FLastPosition = GetPositionMs();
                        return;
                    }
                } else {
                    FStallCount = 0;
                }
            }
        } else {
            FStallCount = 0;
        }
        FLastPosition = position;
        // This catches the error path. ProcessBusMessage set FState to stopped without notifying,
        // so FLastState still shows the running state, and the track is ended here with
        // OnComplete.
        if (FLastState != psStopped && GetState() == psStopped) {
            // The pipeline stopped by itself (an error ended it).
            FLastState = psStopped;
            StopAtEnd();
        }
    } catch (...) {
        LogException("Player timer");
    }
}

void TmyFilterGraph::ProcessBusMessage(GstMessage* Message) {
    if (!Message) return;
    QString text;
    switch (GST_MESSAGE_TYPE(Message)) {
        case GST_MESSAGE_EOS:
            text = "Complete";
            // An end that arrives after a stop was asked for ends nothing.
            if (FState != psStopped) StopAtEnd();
            break;
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_error(Message, &error, &debug);
            // A file that could not be opened was reported as such already.
            if (!FLoadedFile.isEmpty())
                LogMessage(QString("Playback error in %1: %2")
                               .arg(FRequestedFile,
                                    error ? QString::fromUtf8(error->message) : QString()));
            if (error) g_error_free(error);
            g_free(debug);
            // The pipeline stops; the next tick sees it and ends the track.
            if (FPlaybin && FState != psStopped) FPlaybin->Stop();
            FState = psStopped;
            FBuffering = false;
            text = "Error Abort";
            break;
        }
        case GST_MESSAGE_WARNING: {
            GError* error = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_warning(Message, &error, &debug);
            LogMessage(
                QString("Playback warning in %1: %2")
                    .arg(FRequestedFile, error ? QString::fromUtf8(error->message) : QString()));
            if (error) g_error_free(error);
            g_free(debug);
            text = "Warning";
            break;
        }
        case GST_MESSAGE_BUFFERING: {
            gint percent = 100;
            gst_message_parse_buffering(Message, &percent);
            // Example: 40 percent sets FBuffering and suspends stall detection; 100 percent clears
            // it.
            FBuffering = percent < 100;
            text = "Buffering Data";
            break;
        }
        case GST_MESSAGE_CLOCK_LOST:
            // Select a new clock by pausing and running again.
            if (FPlaybin && FState == psPlaying) {
                FPlaybin->Pause();
                FPlaybin->Run();
            }
            text = "Clock Changed";
            break;
        case GST_MESSAGE_DURATION_CHANGED:
            text = "EC_LENGTH_CHANGED";
            break;
        default:
            // Any other message type is passed on under its GStreamer type name.
            text = QString::fromUtf8(GST_MESSAGE_TYPE_NAME(Message));
            break;
    }
    if (OnGraphEvent) {
        try {
            // An exception thrown by the handler is swallowed.
            OnGraphEvent(this, text);
        } catch (...) {
        }
    }
}

void TmyFilterGraph::HandleEvent(QEvent* Event) {
    try {
        if (Event->type() == TgstBusEvent::EventType()) {
            auto* bus = static_cast<TgstBusEvent*>(Event);
            // Events from a replaced pipeline carry an old generation and are dropped, as is any
            // event that arrives while no pipeline exists.
            if (FPlaybin && bus->Generation == FGeneration) ProcessBusMessage(bus->Message);
        } else if (Event->type() == TgstFrameEvent::EventType()) {
            if (FPlaybin && static_cast<TgstFrameEvent*>(Event)->Generation == FGeneration)
                TakeFrame();
        }
    } catch (...) {
        LogException("Player event");
    }
}

void TmyFilterGraph::TakeFrame() {
    QImage frame;
    if (!FPlaybin->TakeFrame(frame)) return;
    // The layout is recomputed only when the frame size changes; otherwise the panel is just
    // repainted. Frames are kept even without a panel.
    const bool resized = frame.size() != FFrame.size();
    FFrame = std::move(frame);
    if (!FPanel) return;
    if (resized) {
        LayoutVideo();
        FPanel->UpdateSurface();
    }
    FPanel->update();
}

void TmyFilterGraph::SetPanel(TmyFilterGraphPanel* Panel) {
    if (FPanel == Panel) return;
    TmyFilterGraphPanel* old = FPanel;
    // FPanel is set before the old panel is released, so a SetGraph that calls back into SetPanel
    // returns at the first check.
    FPanel = Panel;
    if (old && old->Graph() == this) old->SetGraph(nullptr);
    if (Panel && Panel->Graph() != this) Panel->SetGraph(this);
    LayoutVideo();
}
