/*
 * Starts GStreamer once per process and picks the element that sound goes to. A process-wide
 * atomic override can swap any chosen sink for a fake one. The audio devices are probed lazily
 * into a cache guarded by a mutex. Tests can replace that cache with fixed names. CreateAudioSink
 * resolves a requested name to the default output or a device, trying the fallback name next. The
 * URI helpers decide how a file name reaches a playbin source.
 */
#include "playback/players/gst_support.h"

#include <gst/gst.h>

#include <QFileInfo>
#include <QUrl>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/runtime/log.h"
#include "foundation/runtime/sysutils.h"


bool EnsureGstInit() {
    static std::once_flag once;
    static bool ok = false;
    // The result of the first attempt is kept: a failed start is logged once and never retried.
    // call_once also makes ok visible to every later caller.
    std::call_once(once, [] {
        GError* error = nullptr;
        ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok) {
            LogMessage(QString("GStreamer could not be initialised: %1")
                           .arg(error ? QString::fromUtf8(error->message) : QString()));
            if (error) g_error_free(error);
        }
    });
    return ok;
}

namespace {

// Atomic because sinks are created and checked from any thread, without the cache lock.
std::atomic<TaudioSinkOverride> gOverride{TaudioSinkOverride::None};

struct Tdevice {
    QString Name;
    GstDevice* Device = nullptr;  // nullptr: a stand-in of the tests
};

class TdeviceCache {
public:
    ~TdeviceCache() { Release(); }

    QStringList Names(bool Refresh) {
        std::lock_guard lock(FLock);
        // Probes on first use or on request; otherwise it returns the names of the last probe.
        if (Refresh || !FProbed) Probe();
        QStringList names;
        for (const Tdevice& d : FDevices) names << d.Name;
        return names;
    }

    // The element of the device named Name (ignoring case); nullptr when no
    // device has that name. Found takes the device's own name.
    GstElement* Create(const QString& Name, QString& Found, bool Refresh) {
        std::lock_guard lock(FLock);
        if (Refresh || !FProbed) Probe();
        for (const Tdevice& d : FDevices) {
            if (!SameText(d.Name, Name)) continue;
            Found = d.Name;
            // A fixed test device plays into a synced fake sink.
            if (!d.Device) return FakeSink(true);
            return gst_device_create_element(d.Device, nullptr);
        }
        return nullptr;
    }

    bool Empty() {
        std::lock_guard lock(FLock);
        if (!FProbed) Probe();
        return FDevices.empty();
    }

    void SetFixed(std::optional<QStringList> Names) {
        std::lock_guard lock(FLock);
        FFixed = std::move(Names);
        // Forces the next use to probe again, now against the fixed names or the real monitor.
        FProbed = false;
    }

    static GstElement* FakeSink(bool Sync) {
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        if (sink) g_object_set(sink, "sync", Sync ? TRUE : FALSE, nullptr);
        return sink;
    }

private:
    void Release() {
        // Drops the reference that Probe took on each device.
        for (Tdevice& d : FDevices)
            if (d.Device) gst_object_unref(d.Device);
        FDevices.clear();
    }

    void Probe() {
        Release();
        // Marked probed even when GStreamer fails to start, so a machine without GStreamer counts
        // as having no devices and is not probed again on each call.
        FProbed = true;
        if (FFixed) {
            for (const QString& n : *FFixed) FDevices.push_back({n, nullptr});
            return;
        }
        if (!EnsureGstInit()) return;
        GstDeviceMonitor* monitor = gst_device_monitor_new();
        gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
        GList* devices = gst_device_monitor_get_devices(monitor);
        for (GList* l = devices; l; l = l->next) {
            auto* device = GST_DEVICE(l->data);
            gchar* name = gst_device_get_display_name(device);
            Tdevice d;
            d.Name = QString::fromUtf8(name ? name : "");
            g_free(name);
            // An extra reference of its own, because g_list_free_full below drops the list's
            // references. A device without a display name cannot be chosen, so its reference is
            // returned at once.
            d.Device = GST_DEVICE(gst_object_ref(device));
            if (!d.Name.isEmpty())
                FDevices.push_back(d);
            else
                gst_object_unref(device);
        }
        g_list_free_full(devices, gst_object_unref);
        gst_object_unref(monitor);
    }

    std::mutex FLock;
    bool FProbed = false;
    std::optional<QStringList> FFixed;
    std::vector<Tdevice> FDevices;
};

TdeviceCache& Devices() {
    static auto* cache = new TdeviceCache;  // lives to the end of the process
    return *cache;
}

// The sink of the default output.
GstElement* DefaultSink() {
    // Without any output device, the default output plays into a fake sink that keeps real time,
    // so playback still advances. The same happens if autoaudiosink cannot be made.
    if (Devices().Empty()) return TdeviceCache::FakeSink(true);
    GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
    return sink ? sink : TdeviceCache::FakeSink(true);
}

}  // namespace

void SetAudioSinkOverride(TaudioSinkOverride Value) {
    gOverride = Value;
}
TaudioSinkOverride AudioSinkOverride() {
    return gOverride;
}
bool SinksRunUnsynced() {
    return gOverride == TaudioSinkOverride::FakeSinkFast;
}

QStringList AudioOutputDeviceNames(bool Refresh) {
    return Devices().Names(Refresh);
}

void SetAudioOutputDevicesForTests(const QStringList& Names) {
    Devices().SetFixed(Names);
}
void ClearAudioOutputDevicesForTests() {
    Devices().SetFixed(std::nullopt);
}

GstElement* CreateAudioSink(QString& Name, const QString& Fallback) {
    if (!EnsureGstInit()) return nullptr;
    // The outputs in enumeration order: the default output first, then the
    // devices. A device of the asked name wins over the fallback.
    auto bind = [](const QString& Wanted, QString& Found) -> GstElement* {
        if (SameText(Wanted, kDefaultSoundDevice)) {
            Found = kDefaultSoundDevice;
            // A fake sink replaces it anyway: no need to probe the devices.
            if (gOverride != TaudioSinkOverride::None) return TdeviceCache::FakeSink(true);
            return DefaultSink();
        }
        GstElement* sink = Devices().Create(Wanted, Found, false);
        // A device plugged in since the last probe.
        if (!sink) sink = Devices().Create(Wanted, Found, true);
        return sink;
    };
    QString found;
    // An empty Name goes straight to the fallback. Example: Name "" with Fallback
    // kDefaultSoundDevice binds the default output, and Name becomes kDefaultSoundDevice.
    GstElement* sink = Name.isEmpty() ? nullptr : bind(Name, found);
    if (!sink && !Fallback.isEmpty()) sink = bind(Fallback, found);
    if (!sink) return nullptr;
    // Set only once something is bound, so Name stays unchanged when the result is nullptr.
    Name = found;
    switch (gOverride.load()) {
        case TaudioSinkOverride::None:
            return sink;
        case TaudioSinkOverride::FakeSink:
        case TaudioSinkOverride::FakeSinkFast:
            // ref_sink takes over the floating reference and unref then frees the real sink. Only
            // FakeSinkFast makes the replacement unsynced.
            gst_object_unref(gst_object_ref_sink(sink));
            return TdeviceCache::FakeSink(gOverride != TaudioSinkOverride::FakeSinkFast);
    }
    return sink;
}

bool IsMediaUri(const QString& FileName) {
    const qsizetype p = FileName.indexOf(QLatin1String("://"));
    // No "://" or an empty scheme (as in "://x") means a plain file name.
    if (p <= 0) return false;
    for (qsizetype i = 0; i < p; ++i) {
        const QChar c = FileName[i];
        // isLetterOrNumber also accepts non-ASCII letters, so the code point check limits the
        // scheme to ASCII letters, digits, '+', '-' and '.'.
        if (!(c.isLetterOrNumber() || c == '+' || c == '-' || c == '.') || c.unicode() > 127)
            return false;
    }
    return FileName[0].isLetter();
}

QString MediaUri(const QString& FileName) {
    if (IsMediaUri(FileName)) return FileName;
    // A relative name is made absolute first, and the URI is fully percent-encoded.
    return QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

bool IsOpenableMedia(const QString& FileName) {
    QString path = FileName;
    if (IsMediaUri(FileName)) {
        const QUrl url(FileName);
        // Only a local file can be checked here; other schemes are left to their source.
        if (!url.isLocalFile()) return true;
        path = url.toLocalFile();
    }
    // Follows symbolic links: true only for a regular file at the end.
    return !path.isEmpty() && QFileInfo(path).isFile();
}
