/*
 * Runs a GStreamer playbin whose video goes to an appsink and whose bus messages are all caught by
 * a sync handler; both paths post QEvents, carrying the generation given at construction, to a
 * receiver object on the GUI thread. The state shared with the streaming threads lives in Tshared
 * behind a mutex and stays alive through shared_ptr copies handed to GStreamer and deleted by
 * FreeShared. Frames are coalesced: only the newest image is kept, and at most one frame event
 * waits in the queue until TakeFrame clears the flag. Detach stops all posting. SetAudioSink must
 * come before Open, and Open before Run, Pause and Seek.
 */
#include "playback/players/gst_playbin.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QCoreApplication>
#include <mutex>

#include "playback/players/gst_support.h"
#include "platform/sanitizer_sync.h"

TgstBusEvent::TgstBusEvent(uint64_t Generation, GstMessage* Message)
    : QEvent(EventType()), Generation(Generation), Message(Message) {}

TgstBusEvent::~TgstBusEvent() {
    // The event owns the message reference handed over by BusSync, so deleting the event,
    // delivered or not, releases it.
    if (Message) gst_message_unref(Message);
}

QEvent::Type TgstBusEvent::EventType() {
    // A function-local static registers the type once, on first use, so every bus event shares one
    // type id that the receiver can test.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TgstFrameEvent::TgstFrameEvent(uint64_t Generation) : QEvent(EventType()), Generation(Generation) {}

QEvent::Type TgstFrameEvent::EventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// What the streaming threads share with the GUI thread.
struct TgstPlaybin::Tshared {
    std::mutex Lock;
    QObject* Receiver = nullptr;  // nullptr once detached
    uint64_t Generation = 0;
    QImage Frame;
    bool HasFrame = false;
    // Set by Deliver and cleared by TakeFrame, so a burst of frames puts only one event in the
    // queue.
    bool FramePosted = false;  // a frame event is on its way
};

namespace {

using TsharedPtr = std::shared_ptr<TgstPlaybin::Tshared>;

// The GUI thread hands the shared state to the streaming threads through
// GStreamer (see sanitizer_sync.h).
gpointer HandOver(const TsharedPtr& Shared) {
    // Each call makes a separate heap copy of the shared_ptr for GStreamer to keep as user data,
    // so Tshared outlives whichever of the playbin object, the appsink callbacks or the bus
    // handler goes last.
    auto* data = new TsharedPtr(Shared);
    SanitizerRelease(data);
    return data;
}

TgstPlaybin::Tshared& TakeOver(gpointer Data) {
    SanitizerAcquire(Data);
    return **static_cast<TsharedPtr*>(Data);
}

// A streaming thread's use of the handed-over state, from TakeOver to the end
// of the scope. GStreamer frees the state (FreeShared) only after its
// streaming threads have stopped; the release at the end of each use shows
// that order to the sanitizer, which cannot see GStreamer's own locks.
class TsharedUse {
public:
    explicit TsharedUse(gpointer Data) : FData(Data), FShared(TakeOver(Data)) {}
    ~TsharedUse() { SanitizerRelease(FData); }
    TsharedUse(const TsharedUse&) = delete;
    TsharedUse& operator=(const TsharedUse&) = delete;
    TgstPlaybin::Tshared& operator*() const { return FShared; }

private:
    gpointer FData;
    TgstPlaybin::Tshared& FShared;
};

// The destroy-notify that GStreamer calls when it drops the callbacks or handler; deleting the
// copy releases one owner of Tshared.
void FreeShared(gpointer Data) {
    SanitizerAcquire(Data);
    delete static_cast<TsharedPtr*>(Data);
}

// Every message of the pipeline ends here and none reaches the bus's queue.
// A dropped message is the handler's to release: it holds its source
// element, and through the state messages the whole pipeline.
GstBusSyncReply BusSync(GstBus*, GstMessage* Message, gpointer Data) {
    // Only these six types are forwarded; every other message is released and dropped at once.
    switch (GST_MESSAGE_TYPE(Message)) {
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_WARNING:
        case GST_MESSAGE_BUFFERING:
        case GST_MESSAGE_CLOCK_LOST:
        case GST_MESSAGE_DURATION_CHANGED: {
            const TsharedUse use(Data);
            TgstPlaybin::Tshared& shared = *use;
            std::lock_guard lock(shared.Lock);
            // After Detach, the forwarded types fall through to the release below as well.
            if (shared.Receiver) {
                // The event takes over the handler's reference.
                auto* event = new TgstBusEvent(shared.Generation, Message);
                SanitizerRelease(event);
                QCoreApplication::postEvent(shared.Receiver, event);
                // No unref here, because the event now owns the message.
                return GST_BUS_DROP;
            }
            break;
        }
        default:
            break;
    }
    gst_message_unref(Message);
    return GST_BUS_DROP;
}

// The picture of a sample as an image of its own (the sample is released).
QImage ImageOf(GstSample* Sample) {
    QImage image;
    // A null sample gives a null image, which Deliver ignores.
    if (!Sample) return image;
    GstCaps* caps = gst_sample_get_caps(Sample);
    GstBuffer* buffer = gst_sample_get_buffer(Sample);
    GstVideoInfo info;
    GstVideoFrame frame;
    if (caps && buffer && gst_video_info_from_caps(&info, caps) &&
        gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        // The view wraps the mapped plane without copying; copy() gives the image its own pixels,
        // so it stays valid after the unmap below.
        const QImage view(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                          GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                          GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
        image = view.copy();
        gst_video_frame_unmap(&frame);
    }
    gst_sample_unref(Sample);
    return image;
}

GstFlowReturn Deliver(GstSample* Sample, gpointer Data) {
    QImage image = ImageOf(Sample);
    // If the sample cannot be read, the function still returns OK so that streaming goes on; the
    // frame is skipped.
    if (image.isNull()) return GST_FLOW_OK;
    const TsharedUse use(Data);
    TgstPlaybin::Tshared& shared = *use;
    std::lock_guard lock(shared.Lock);
    // Overwrites any frame not yet taken, so the GUI always gets the newest one.
    shared.Frame = std::move(image);
    shared.HasFrame = true;
    if (shared.Receiver && !shared.FramePosted) {
        shared.FramePosted = true;
        auto* event = new TgstFrameEvent(shared.Generation);
        SanitizerRelease(event);
        QCoreApplication::postEvent(shared.Receiver, event);
    }
    return GST_FLOW_OK;
}

GstFlowReturn OnNewSample(GstAppSink* Sink, gpointer Data) {
    return Deliver(gst_app_sink_pull_sample(Sink), Data);
}

GstFlowReturn OnNewPreroll(GstAppSink* Sink, gpointer Data) {
    return Deliver(gst_app_sink_pull_preroll(Sink), Data);
}

// The sink behind a volume element of our own, in a bin (floating). Playbin
// takes that element for the stream's volume; otherwise, for a sink without
// a volume of its own, it adds one of its own that it never frees (one
// element and its pads per pipeline). nullptr when it cannot be built.
GstElement* WithVolume(GstElement* Sink) {
    GstElement* volume = gst_element_factory_make("volume", nullptr);
    if (!volume) return nullptr;
    GstElement* bin = gst_bin_new("audio-output");
    gst_bin_add(GST_BIN(bin), volume);
    gst_bin_add(GST_BIN(bin), Sink);
    GstPad* pad = gst_element_get_static_pad(volume, "sink");
    const bool ok = pad && gst_element_link(volume, Sink) &&
                    gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
    if (pad) gst_object_unref(pad);
    if (!ok) {
        // ref_sink turns the floating bin into an owned reference, so the unref frees the bin and
        // what it holds; the caller's own reference on Sink keeps Sink alive.
        gst_object_unref(gst_object_ref_sink(bin));
        return nullptr;
    }
    return bin;
}

bool WaitForState(GstElement* Pipeline, GstStateChangeReturn Result, int TimeoutMs) {
    // SUCCESS and NO_PREROLL count as done at once. ASYNC waits up to TimeoutMs. A timeout returns
    // ASYNC again, which also counts as success, so only a FAILURE gives false.
    if (Result == GST_STATE_CHANGE_FAILURE) return false;
    if (Result != GST_STATE_CHANGE_ASYNC) return true;
    Result =
        gst_element_get_state(Pipeline, nullptr, nullptr, GstClockTime(TimeoutMs) * GST_MSECOND);
    return Result != GST_STATE_CHANGE_FAILURE;
}

}  // namespace

TgstPlaybin::TgstPlaybin(QObject* Receiver, uint64_t Generation)
    : FShared(std::make_shared<Tshared>()), FGeneration(Generation) {
    FShared->Receiver = Receiver;
    FShared->Generation = Generation;
    // If init fails, the object is left without a pipeline, and every method below checks
    // FPipeline and returns false, -1 or an empty value.
    if (!EnsureGstInit()) return;
    FPipeline = gst_element_factory_make("playbin", nullptr);
    if (!FPipeline) return;
    gst_object_ref_sink(FPipeline);

    FVideoSink = gst_element_factory_make("appsink", "video-surface");
    if (FVideoSink) {
        // Asking for BGRx with square pixels makes playbin convert and scale before the appsink,
        // so ImageOf can read every frame as one 32-bit plane.
        GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx,pixel-aspect-ratio=1/1");
        // With two buffers and drop on, older frames are discarded when the GUI falls behind;
        // whether the sink syncs to the clock depends on SinksRunUnsynced.
        g_object_set(FVideoSink, "caps", caps, "max-buffers", 2, "drop", TRUE, "enable-last-sample",
                     FALSE, "sync", SinksRunUnsynced() ? FALSE : TRUE, nullptr);
        gst_caps_unref(caps);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = OnNewSample;
        callbacks.new_preroll = OnNewPreroll;
        // The callbacks get their own handed-over copy; the bus handler below gets another, and
        // each is freed separately.
        gst_app_sink_set_callbacks(GST_APP_SINK(FVideoSink), &callbacks, HandOver(FShared),
                                   FreeShared);
        gst_object_ref(FVideoSink);  // our own reference, besides playbin's
        g_object_set(FPipeline, "video-sink", FVideoSink, nullptr);
    }
    GstBus* bus = gst_element_get_bus(FPipeline);
    // The sync handler runs on whichever thread posts the message, which is why it only posts
    // events under the lock.
    gst_bus_set_sync_handler(bus, BusSync, HandOver(FShared), FreeShared);
    gst_object_unref(bus);
}

TgstPlaybin::~TgstPlaybin() {
    Detach();
    if (FPipeline) {
        // Going to NULL stops the streaming threads before the last references are dropped.
        gst_element_set_state(FPipeline, GST_STATE_NULL);
        gst_object_unref(FPipeline);
    }
    if (FVideoSink) gst_object_unref(FVideoSink);
}

void TgstPlaybin::Detach() {
    std::lock_guard lock(FShared->Lock);
    FShared->Receiver = nullptr;
}

bool TgstPlaybin::SetAudioSink(GstElement* Sink) {
    if (!Sink) return false;
    // Sinking a floating reference lets the unref at the end balance either way: if the sink was
    // not used and the caller passed it floating, it is freed here.
    gst_object_ref_sink(Sink);
    bool ok = false;
    // The output can only be set before Open; afterwards the call fails and the sink is only
    // released.
    if (FPipeline && !FOpened) {
        GstElement* output = WithVolume(Sink);
        // Falls back to the bare sink when the volume bin cannot be built.
        g_object_set(FPipeline, "audio-sink", output ? output : Sink, nullptr);
        FHasAudioSink = true;
        ok = true;
    }
    gst_object_unref(Sink);
    return ok;
}

bool TgstPlaybin::Open(const QString& Uri, int TimeoutMs) {
    if (!FPipeline || FOpened) return false;
    g_object_set(FPipeline, "uri", Uri.toUtf8().constData(), nullptr);
    // Set before the state change, so even a failed Open blocks a second Open on the same object;
    // the pipeline is put back to NULL.
    FOpened = true;
    if (!WaitForState(FPipeline, gst_element_set_state(FPipeline, GST_STATE_PAUSED), TimeoutMs)) {
        gst_element_set_state(FPipeline, GST_STATE_NULL);
        return false;
    }
    return true;
}

bool TgstPlaybin::Preroll(int TimeoutMs) {
    if (!FPipeline || !FOpened) return false;
    GstState state = GST_STATE_NULL;
    // A zero timeout reads the current state without waiting; at PAUSED or PLAYING nothing more is
    // done.
    gst_element_get_state(FPipeline, &state, nullptr, 0);
    if (state >= GST_STATE_PAUSED) return true;
    return WaitForState(FPipeline, gst_element_set_state(FPipeline, GST_STATE_PAUSED), TimeoutMs);
}

bool TgstPlaybin::Run() {
    return FPipeline && FOpened &&
           gst_element_set_state(FPipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

bool TgstPlaybin::Pause() {
    return FPipeline && FOpened &&
           gst_element_set_state(FPipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

bool TgstPlaybin::Stop() {
    // Stop goes to READY rather than NULL and does not need Open.
    return FPipeline &&
           gst_element_set_state(FPipeline, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
}

int64_t TgstPlaybin::Position() const {
    // In nanoseconds; -1 when there is no pipeline or the query fails.
    gint64 value = -1;
    if (!FPipeline || !gst_element_query_position(FPipeline, GST_FORMAT_TIME, &value)) return -1;
    return value;
}

int64_t TgstPlaybin::Duration() const {
    gint64 value = -1;
    if (!FPipeline || !gst_element_query_duration(FPipeline, GST_FORMAT_TIME, &value)) return -1;
    return value;
}

bool TgstPlaybin::Seek(int64_t Ns, double Rate) {
    // `!(Rate > 0)` rejects zero, negative rates and NaN alike.
    if (!FPipeline || !FOpened || Ns < 0 || !(Rate > 0)) return false;
    // FLUSH drops data already queued, ACCURATE asks for the exact position, and a stop type of
    // NONE keeps the end of the stream.
    return gst_element_seek(FPipeline, Rate, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            GST_SEEK_TYPE_SET, Ns, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

void TgstPlaybin::SetVolume(double Linear) {
    // Clamped to 0..1, so 1.5 becomes 1.0 and -0.2 becomes 0.0.
    if (FPipeline) g_object_set(FPipeline, "volume", qBound(0.0, Linear, 1.0), nullptr);
}

QSize TgstPlaybin::VideoSize() const {
    QSize size;
    if (!FVideoSink) return size;
    GstPad* pad = gst_element_get_static_pad(FVideoSink, "sink");
    if (!pad) return size;
    // The caps are null until the format is negotiated, and then the result stays an invalid
    // QSize.
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, caps))
            size = QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
        gst_caps_unref(caps);
    }
    gst_object_unref(pad);
    return size;
}

bool TgstPlaybin::TakeFrame(QImage& Frame) {
    std::lock_guard lock(FShared->Lock);
    // Cleared even when no frame is waiting, so the next Deliver posts a fresh event.
    FShared->FramePosted = false;
    if (!FShared->HasFrame) return false;
    Frame = std::move(FShared->Frame);
    // Reset after the move so that the shared slot is a null image again.
    FShared->Frame = QImage();
    FShared->HasFrame = false;
    return true;
}

std::vector<std::pair<QString, GstElement*>> TgstPlaybin::Elements() const {
    std::vector<std::pair<QString, GstElement*>> result;
    if (!FPipeline) return result;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(FPipeline));
    GValue item = G_VALUE_INIT;
    bool done = false;
    while (!done) {
        switch (gst_iterator_next(it, &item)) {
            case GST_ITERATOR_OK: {
                auto* element = GST_ELEMENT(g_value_get_object(&item));
                // Bins are skipped, but the recursive iterator still reaches their children; each
                // element in the result carries its own reference, which the caller must release.
                if (!GST_IS_BIN(element)) {
                    gchar* name = gst_element_get_name(element);
                    result.emplace_back(QString::fromUtf8(name),
                                        GST_ELEMENT(gst_object_ref(element)));
                    g_free(name);
                }
                g_value_reset(&item);
                break;
            }
            case GST_ITERATOR_RESYNC:
                // The pipeline changed during iteration, so the references gathered so far are
                // released and the walk starts over, which keeps elements from being listed twice.
                for (auto& e : result) gst_object_unref(e.second);
                result.clear();
                gst_iterator_resync(it);
                break;
            default:
                done = true;
                break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return result;
}
