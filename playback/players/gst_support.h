#pragma once
// GStreamer start-up and the choice of the audio output.
//
// Outputs are named as the device monitor names them ("Audio/Sink" devices).
// The name "Default DirectSound Device" stands for the default output: the
// automatic sink when the machine has any output device, a fake sink that
// plays at real speed when it has none.
#include <QString>
#include <QStringList>

#include "playback/custom_player_types.h"

typedef struct _GstElement GstElement;


// Initialises GStreamer once per process; false (and logged) when it cannot.
bool EnsureGstInit();

// Where audio goes, for the whole process. Tests and tools choose a fake
// sink: FakeSink plays at real speed, FakeSinkFast as fast as it can (the
// video sink then does not wait for the clock either).
enum class TaudioSinkOverride { None, FakeSink, FakeSinkFast };
void SetAudioSinkOverride(TaudioSinkOverride Value);
TaudioSinkOverride AudioSinkOverride();
// True while no sink waits for the clock (FakeSinkFast).
bool SinksRunUnsynced();

// The display names of the machine's audio output devices, in the device
// monitor's order (the default-output marker is not among them). With
// Refresh the devices are probed again, otherwise the last probe is used.
QStringList AudioOutputDeviceNames(bool Refresh);

// Replaces the device monitor with fixed device names (each of which plays
// into a fake sink); an empty list stands for a machine without devices.
// ClearAudioOutputDevicesForTests puts the monitor back.
void SetAudioOutputDevicesForTests(const QStringList& Names);
void ClearAudioOutputDevicesForTests();

// Creates the sink for an output: the device whose name equals Name
// (ignoring case); otherwise, when none was found, the output named
// Fallback. Name returns the name of the output bound and stays as it was
// when nothing was bound (then the result is nullptr). The element is
// floating (the caller adds it to a bin or sinks it).
GstElement* CreateAudioSink(QString& Name, const QString& Fallback);

// A local file name or a URI ("scheme://...") as a URI.
QString MediaUri(const QString& FileName);
// True for a name that is a URI rather than a local file.
bool IsMediaUri(const QString& FileName);
// False for a local file (a name or a "file:" URI) that is not a regular
// file once symbolic links are followed: a FIFO, socket, device or folder
// holds no media file, and opening it can wait for ever (a FIFO waits for
// a writer). A URI of another scheme is left to its source.
bool IsOpenableMedia(const QString& FileName);
