#pragma once
// Monitors and GStreamer audio outputs: the support routines of the media
// pipeline wrapper, the players' settings dialogs and the pre-listen player
// (monitors, audio outputs, the volume scale and time conversions).
#include <QString>
#include <cstdint>

typedef struct _GstElement GstElement;
class TStringList;
class TObject;

// One line per monitor in screen order: "%d: (%d, %d, %d, %d)" with the
// 1-based number and the bounds (left, top, right, bottom; right and bottom
// exclusive). Strings is cleared first; filled inside one update.
void ListMonitors(TStringList& Strings);
// The names of the audio outputs: the default-output marker ("Default
// DirectSound Device") first, then every output device. Probes the devices
// anew. Strings is cleared first; filled inside one update.
void ListAudioRenderers(TStringList& Strings);
// Binds the output whose name equals Name (ignoring case); otherwise, while
// none is bound, the one named Fallback. Name returns the name bound and is
// unchanged when none was found; Filter is then nullptr. Filter is floating.
void FindAudioRenderer(QString& Name, const QString& Fallback, GstElement*& Filter);
// The output attenuation in hundredths of a decibel: 0 gives -10000,
// otherwise round((log10(Volume) / log10(255)) x 10000 - 10000), halves to
// even (255 gives 0, 128 gives -1244, 64 gives -2495, 1 gives -10000).
int VolumeToAttenuation(uint8_t Volume);
// The linear gain of an attenuation; -10000 and below are silence.
double AttenuationToGain(int Attenuation);
// Sets a pipeline's volume from Volume on the scale above.
void SetGraphVolume(GstElement* Pipeline, uint8_t Volume);
// "%d:%2.2d" (minutes, seconds).
QString SecondsToText(int64_t Seconds);
// 100-nanosecond units to seconds and to milliseconds (integer division).
int64_t ReferenceTimeToSeconds(int64_t Time);
int64_t ReferenceTimeToMs(int64_t Time);
