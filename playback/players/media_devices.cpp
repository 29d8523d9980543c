/*
 * Lists monitors and audio outputs into string lists, binds an audio sink by name, maps a 0 to 255
 * volume through hundredths of a decibel to a pipeline's linear gain, and converts times.
 */
#include "playback/players/media_devices.h"

#include <gst/gst.h>

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "foundation/lists/string_list.h"
#include "foundation/runtime/sysutils.h"
#include "playback/players/gst_support.h"

void ListMonitors(TStringList& Strings) {
    Strings.BeginUpdate();
    Strings.Clear();
    int number = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->geometry();
        // Right and bottom are left plus width and top plus height, so a 1920x1080 screen at the
        // origin gives "1: (0, 0, 1920, 1080)".
        Strings.Add(QString("%1: (%2, %3, %4, %5)")
                        .arg(++number)
                        .arg(r.left())
                        .arg(r.top())
                        .arg(r.left() + r.width())
                        .arg(r.top() + r.height()));
    }
    Strings.EndUpdate();
}

void ListAudioRenderers(TStringList& Strings) {
    const QStringList devices = AudioOutputDeviceNames(true);
    Strings.BeginUpdate();
    Strings.Clear();
    Strings.Add(kDefaultSoundDevice);
    for (const QString& name : devices) Strings.Add(name);
    Strings.EndUpdate();
}

void FindAudioRenderer(QString& Name, const QString& Fallback, GstElement*& Filter) {
    Filter = CreateAudioSink(Name, Fallback);
}

int VolumeToAttenuation(uint8_t Volume) {
    if (Volume == 0) return -10000;
    // Volume 128: log10(128) / log10(255) is about 0.8756, and 8756 - 10000 gives -1244.
    return int(Round(std::log10(double(Volume)) / std::log10(255.0) * 10000.0 - 10000.0));
}

double AttenuationToGain(int Attenuation) {
    if (Attenuation <= -10000) return 0.0;
    if (Attenuation >= 0) return 1.0;
    // Dividing by 2000 is hundredths of a decibel over 20, so -1244 gives 10^-0.622, about 0.239.
    return std::pow(10.0, Attenuation / 2000.0);
}

void SetGraphVolume(GstElement* Pipeline, uint8_t Volume) {
    if (!Pipeline) return;
    g_object_set(Pipeline, "volume", AttenuationToGain(VolumeToAttenuation(Volume)), nullptr);
}

QString SecondsToText(int64_t Seconds) {
    return QString::asprintf("%lld:%02lld", static_cast<long long>(Seconds / 60),
                             static_cast<long long>(Seconds % 60));
}

int64_t ReferenceTimeToSeconds(int64_t Time) {
    // Truncates: 25,000,000 units (2.5 s) give 2.
    return Time / 10000000;
}
int64_t ReferenceTimeToMs(int64_t Time) {
    return Time / 10000;
}
