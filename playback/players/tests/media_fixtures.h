#pragma once
// Media files made at test time with GStreamer test sources, and the
// process-wide output settings the playback tests start from.
#include <gst/gst.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "playback/players/gst_support.h"

namespace fixtures {

// Runs a pipeline description to its end; false on an error or when it
// takes longer than a minute.
inline bool RunPipeline(const QString& Description) {
    if (!EnsureGstInit()) return false;
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(Description.toUtf8().constData(), &error);
    if (error) {
        g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return false;
    }
    if (!pipeline) return false;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

// Tenths of a second of a sine tone (mono, 44.1 kHz) as WAV.
inline QString MakeWav(const QString& Folder, const QString& Name, int Tenths, int Freq = 440) {
    const QString file = QDir(Folder).filePath(Name);
    const bool ok =
        RunPipeline(QString("audiotestsrc num-buffers=%1 samplesperbuffer=4410 freq=%2 ! "
                            "audio/x-raw,rate=44100,channels=1 ! wavenc ! filesink location=\"%3\"")
                        .arg(Tenths)
                        .arg(Freq)
                        .arg(file));
    return ok ? file : QString();
}

// Seconds of a tone as MP3.
inline QString MakeMp3(const QString& Folder, const QString& Name, int Seconds) {
    const QString file = QDir(Folder).filePath(Name);
    const bool ok = RunPipeline(
        QString("audiotestsrc num-buffers=%1 samplesperbuffer=44100 ! "
                "audio/x-raw,rate=44100,channels=2 ! lamemp3enc ! filesink location=\"%2\"")
            .arg(Seconds)
            .arg(file));
    return ok ? file : QString();
}

// A silent Ogg/Theora video of Width x Height, Frames at 10 per second.
inline QString MakeVideo(const QString& Folder, const QString& Name, int Width, int Height,
                         int Frames, const QString& Pattern = "white") {
    const QString file = QDir(Folder).filePath(Name);
    const bool ok =
        RunPipeline(QString("videotestsrc num-buffers=%1 pattern=%2 ! "
                            "video/x-raw,width=%3,height=%4,framerate=10/1 ! theoraenc ! oggmux ! "
                            "filesink location=\"%5\"")
                        .arg(Frames)
                        .arg(Pattern)
                        .arg(Width)
                        .arg(Height)
                        .arg(file));
    return ok ? file : QString();
}

// Puts the process-wide output choice back as a test found it.
class TOutputScope {
public:
    TOutputScope(TaudioSinkOverride Override, bool NoDevices) : FOld(AudioSinkOverride()) {
        SetAudioSinkOverride(Override);
        if (NoDevices) SetAudioOutputDevicesForTests({});
    }
    ~TOutputScope() {
        SetAudioSinkOverride(FOld);
        ClearAudioOutputDevicesForTests();
    }

private:
    TaudioSinkOverride FOld;
};

}  // namespace fixtures
