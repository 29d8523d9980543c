// The media pipeline wrapper: volume scale, video layout, output choice,
// errors, end, stall and buffering handling.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "foundation/runtime/log.h"
#include "foundation/lists/string_list.h"
#include "playback/players/media_devices.h"
#include "playback/players/gst_support.h"
#include "playback/players/gst_filter_graph.h"
#include "playback/players/tests/media_fixtures.h"
#include "testsupport/event_wait.h"

using testsupport::WaitUntil;

namespace {

// Records what a graph reports.
struct TgraphRecorder {
    // Replaces all four handlers of Graph with lambdas that capture this, so the recorder has to
    // outlive every call the graph can still make to them.
    explicit TgraphRecorder(TmyFilterGraph& Graph) {
        Graph.OnError = [this](TObject*, const QString& m) { Errors << m; };
        Graph.OnComplete = [this](TObject*) { ++Completes; };
        // Stores GetState() as read when the handler runs, because the handler is passed no state
        // of its own.
        Graph.OnStateChange = [this, &Graph](TObject*) { States.push_back(Graph.GetState()); };
        Graph.OnGraphEvent = [this](TObject*, const QString& t) { GraphEvents << t; };
    }
    QStringList Errors;
    int Completes = 0;
    std::vector<TmediaPlayState> States;
    QStringList GraphEvents;
};

// Captures the lines written to the log seam.
struct TlogCapture {
    TlogCapture() {
        // SetLogSink hands back the sink it replaced, and the destructor puts it back, so captures
        // that nest restore in reverse order.
        FOld = SetLogSink([this](const QString& m) { Lines << m; });
    }
    ~TlogCapture() { SetLogSink(FOld); }
    // True when any captured line holds Text as a substring.
    bool Contains(const QString& Text) const {
        for (const QString& l : Lines)
            if (l.contains(Text)) return true;
        return false;
    }
    QStringList Lines;
    TlogSink FOld;
};

// A graph whose position can be frozen, as a stalled source would leave it.
class TfrozenGraph : public TmyFilterGraph {
public:
    // A frozen graph always answers 1234 ms, so successive ticks see no progress.
    int GetPositionMs() const override { return Frozen ? 1234 : TmyFilterGraph::GetPositionMs(); }
    bool Frozen = false;
};

// The audio sink of a graph's pipeline: the sink element within the output
// bin (which puts a volume element in front of it).
QString SinkFactoryOf(GstElement* Pipeline, bool* Sync = nullptr) {
    GstElement* output = nullptr;
    // Reading an object property yields a reference of our own. It is dropped through output when
    // a sink is found inside the bin, or through sink when output is itself the sink.
    g_object_get(Pipeline, "audio-sink", &output, nullptr);
    if (!output) return QString();
    GstElement* sink = nullptr;
    GstElementFactory* outputFactory = gst_element_get_factory(output);
    // Only an element made by the plain bin factory is searched, and only the first sink its
    // iterator yields is taken. A bin of another factory is treated as the sink.
    if (outputFactory && g_str_equal(GST_OBJECT_NAME(outputFactory), "bin")) {
        GstIterator* it = gst_bin_iterate_sinks(GST_BIN(output));
        GValue item = G_VALUE_INIT;
        if (gst_iterator_next(it, &item) == GST_ITERATOR_OK)
            sink = GST_ELEMENT(gst_object_ref(g_value_get_object(&item)));
        g_value_unset(&item);
        gst_iterator_free(it);
        gst_object_unref(output);
    } else {
        sink = output;
    }
    if (!sink) return QString();
    GstElementFactory* factory = gst_element_get_factory(sink);
    const QString name = factory ? QString::fromUtf8(GST_OBJECT_NAME(factory)) : QString();
    // Sync is written only when the sink has a sync property; otherwise the caller's value stays
    // as it was.
    if (Sync && g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync")) {
        gboolean value = FALSE;
        g_object_get(sink, "sync", &value, nullptr);
        *Sync = value;
    }
    gst_object_unref(sink);
    return name;
}

// The gain of the volume element in the output bin; -1 when there is none.
double OutputGainOf(GstElement* Pipeline) {
    GstElement* output = nullptr;
    g_object_get(Pipeline, "audio-sink", &output, nullptr);
    // No audio-sink set gives -1, as a bin without a volume element does.
    if (!output) return -1;
    double gain = -1;
    // Unlike SinkFactoryOf, any bin type is searched here; an output that is not a bin gives -1.
    if (GST_IS_BIN(output)) {
        GstIterator* it = gst_bin_iterate_elements(GST_BIN(output));
        GValue item = G_VALUE_INIT;
        // Walks every element, so with several volume elements the last one found sets the gain. A
        // resync or error result also ends the loop.
        while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
            auto* element = GST_ELEMENT(g_value_get_object(&item));
            GstElementFactory* factory = gst_element_get_factory(element);
            if (factory && g_str_equal(GST_OBJECT_NAME(factory), "volume"))
                g_object_get(element, "volume", &gain, nullptr);
            // Releases the element held by item before the iterator moves on.
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(it);
    }
    gst_object_unref(output);
    return gain;
}

// Opening a FIFO for reading waits for a writer. Should the graph still be
// inside such an open after a time only a hang reaches, the watchdog opens
// the writing end (again and again) so that the test ends and fails.
class TfifoWatchdog {
public:
    explicit TfifoWatchdog(const QString& Fifo)
        : FPath(QFile::encodeName(Fifo)), FThread([this] { Run(); }) {}
    ~TfifoWatchdog() {
        {
            // FDone is set under the lock so that Run's wait predicate cannot miss it.
            std::lock_guard lock(FLock);
            FDone = true;
        }
        FWake.notify_all();
        FThread.join();
    }
    bool Fired() const { return FFired; }

private:
    void Run() {
        std::unique_lock lock(FLock);
        // Waits up to 20 seconds; a destructor that runs before then ends the thread without any
        // open.
        if (FWake.wait_for(lock, std::chrono::seconds(20), [this] { return FDone; })) return;
        FFired = true;
        // From then on, until the destructor, tries every 100 ms to open the writing end. A
        // non-blocking write open of a FIFO fails while no reader has it open, so it succeeds only
        // when the graph is blocked in its open, and releases it. Closing at once leaves that
        // reader at end of file.
        while (!FWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return FDone; })) {
            const int fd = ::open(FPath.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    QByteArray FPath;
    std::mutex FLock;
    std::condition_variable FWake;
    bool FDone = false;
    // Atomic because the test thread reads it while Run may still be running.
    std::atomic<bool> FFired{false};
    std::thread FThread;
};

// A Unix socket bound to a file name; closed and removed when the object goes.
class TboundSocket {
public:
    explicit TboundSocket(const QString& Path) : FPath(QFile::encodeName(Path)) {
        FSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path plus its terminating zero must fit in sun_path; address was zero-filled, so the
        // byte after the copy is the terminator. A failed socket or an overlong path leaves FBound
        // false.
        if (FSocket < 0 || size_t(FPath.size()) >= sizeof(address.sun_path)) return;
        std::memcpy(address.sun_path, FPath.constData(), size_t(FPath.size()));
        // A successful bind creates the socket file at the path, which is why the destructor
        // unlinks it only then.
        FBound = ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~TboundSocket() {
        if (FSocket >= 0) ::close(FSocket);
        if (FBound) ::unlink(FPath.constData());
    }
    bool Bound() const { return FBound; }

private:
    QByteArray FPath;
    int FSocket = -1;
    bool FBound = false;
};

class FilterGraphTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp skips the test body when the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QTemporaryDir Dir;
};

}  // namespace

TEST(VolumeScale, AttenuationTable) {
    const struct {
        int Volume;
        int Attenuation;
    } cases[] = {{0, -10000}, {1, -10000}, {64, -2495}, {128, -1244}, {255, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(VolumeToAttenuation(uint8_t(c.Volume)), c.Attenuation) << c.Volume;
    EXPECT_EQ(AttenuationToGain(-10000), 0.0);
    EXPECT_EQ(AttenuationToGain(0), 1.0);
    // -2000 hundredths of a decibel are -20 dB, a tenth of the amplitude.
    EXPECT_NEAR(AttenuationToGain(-2000), 0.1, 1e-12);
}

TEST(VideoLayoutTest, PlacesAndCrops) {
    const struct {
        int W, H, PW, PH;
        bool Crop;
        QRect Destination, Source;
    } cases[] = {
        {1920, 1080, 800, 600, false, QRect(0, 75, 800, 450), QRect(0, 0, 1920, 1080)},
        {1920, 1080, 800, 600, true, QRect(0, 75, 800, 450), QRect(240, 0, 1440, 1080)},
        {640, 480, 800, 600, true, QRect(0, 0, 800, 600), QRect(0, 0, 640, 480)},
        {64, 36, 160, 120, false, QRect(0, 15, 160, 90), QRect(0, 0, 64, 36)},
        // A portrait picture is pillar-boxed; the crop never widens it.
        {1080, 1920, 800, 600, true, QRect(231, 0, 338, 600), QRect(0, 0, 1080, 1920)},
        // Odd margins round toward zero.
        {100, 100, 801, 600, false, QRect(100, 0, 600, 600), QRect(0, 0, 100, 100)},
    };
    // First case: 1920x1080 scaled to the 800 width is 450 high, centred with (600 - 450) / 2 = 75
    // above. With Crop the source becomes 1080 x 4 / 3 = 1440 wide, starting at (1920 - 1440) / 2
    // = 240. Portrait: 600 high gives 600 x 1080 / 1920 = 337.5, shown 338 wide at (800 - 338) / 2
    // = 231. Last case: (801 - 600) / 2 = 100.5 gives 100.
    for (const auto& c : cases) {
        TvideoLayout layout;
        ASSERT_TRUE(ComputeVideoLayout(c.W, c.H, c.PW, c.PH, c.Crop, 4.0, 3.0, layout));
        EXPECT_EQ(layout.Destination, c.Destination) << c.W << "x" << c.H;
        EXPECT_EQ(layout.Source, c.Source) << c.W << "x" << c.H;
    }
    TvideoLayout layout;
    // A zero picture width or panel height makes the layout fail.
    EXPECT_FALSE(ComputeVideoLayout(0, 1080, 800, 600, false, 4, 3, layout));
    EXPECT_FALSE(ComputeVideoLayout(1920, 1080, 800, 0, false, 4, 3, layout));
}

TEST(SupportRoutines, TextsAndTimes) {
    EXPECT_EQ(SecondsToText(0), "0:00");
    EXPECT_EQ(SecondsToText(65), "1:05");
    // 3725 seconds are 62 minutes and 5 seconds; minutes do not wrap into hours.
    EXPECT_EQ(SecondsToText(3725), "62:05");
    // 25,000,000 units of 100 ns are 2.5 s, which truncates to 2 seconds and is exactly 2500 ms.
    EXPECT_EQ(ReferenceTimeToSeconds(25'000'000), 2);
    EXPECT_EQ(ReferenceTimeToMs(25'000'000), 2500);
    TStringList monitors;
    ListMonitors(monitors);
    ASSERT_GE(monitors.Count(), 1);
    // Only the first monitor's prefix is checked, since the bounds depend on the machine.
    EXPECT_TRUE(monitors[0].startsWith("1: (")) << monitors[0].toStdString();
    EXPECT_EQ(MediaUri("http://radio.example/stream"), "http://radio.example/stream");
    // A local path becomes a file URI with the space percent-encoded, while a URI with a scheme
    // passes through unchanged.
    EXPECT_EQ(MediaUri("/tmp/a b.mp3"), "file:///tmp/a%20b.mp3");
    EXPECT_FALSE(IsMediaUri("/music/a://b.mp3"));
}

TEST_F(FilterGraphTest, OutputChosenByName) {
    fixtures::TOutputScope scope(TaudioSinkOverride::None, false);
    // Sets the device list that ListAudioRenderers and the graph see; the scope clears it again
    // when the test ends.
    SetAudioOutputDevicesForTests({"Speakers", "USB Audio"});
    TStringList names;
    ListAudioRenderers(names);
    // The default-output marker plus the two devices.
    EXPECT_EQ(names.Count(), 3);
    EXPECT_EQ(names[0], kDefaultSoundDevice);
    EXPECT_EQ(names[2], "USB Audio");

    TmyFilterGraph graph;
    TgraphRecorder rec(graph);
    EXPECT_FALSE(graph.IsReady());  // no output chosen yet
    // The name matches without regard to case, and SoundCard reports the device's own spelling.
    graph.SetSoundCard("usb audio");
    EXPECT_EQ(graph.SoundCard(), "USB Audio");
    EXPECT_TRUE(rec.Errors.isEmpty());
    EXPECT_TRUE(graph.IsReady());

    graph.SetSoundCard("No Such Card");
    // An unknown name falls back to the default output and reports kDeviceNotLocated exactly once.
    EXPECT_EQ(graph.SoundCard(), kDefaultSoundDevice);
    EXPECT_EQ(rec.Errors, QStringList{kDeviceNotLocated});
    // The default output of a machine with devices is the automatic sink.
    EXPECT_EQ(SinkFactoryOf(graph.Pipeline()), "autoaudiosink");
}

TEST_F(FilterGraphTest, NoDeviceFallsBackToRealSpeedFakeSink) {
    fixtures::TOutputScope scope(TaudioSinkOverride::None, true);
    TmyFilterGraph graph;
    TgraphRecorder rec(graph);
    graph.SetSoundCard(kDefaultSoundDevice);
    EXPECT_TRUE(rec.Errors.isEmpty());
    bool sync = false;
    // With no device, the default output is a fakesink with sync on, so playback keeps to the
    // clock.
    EXPECT_EQ(SinkFactoryOf(graph.Pipeline(), &sync), "fakesink");
    EXPECT_TRUE(sync);

    // Every new pipeline chooses the stored output again.
    const QString wav = fixtures::MakeWav(Dir.path(), "a.wav", 5);
    ASSERT_TRUE(graph.RenderFile(wav));
    // RenderFile made a new pipeline, and it got the stored fakesink again.
    EXPECT_EQ(SinkFactoryOf(graph.Pipeline(), &sync), "fakesink");
    EXPECT_TRUE(sync);

    // An opened pipeline keeps its output; the next file takes the new one.
    SetAudioOutputDevicesForTests({"Speakers"});
    graph.SetSoundCard("Speakers");
    // Only kDeviceNotSetNow is reported while a pipeline is open. The card is kept and taken up by
    // the next RenderFile, as the check after it shows.
    EXPECT_EQ(rec.Errors, QStringList{kDeviceNotSetNow});
    ASSERT_TRUE(graph.RenderFile(wav));
    EXPECT_EQ(graph.SoundCard(), "Speakers");
}

TEST_F(FilterGraphTest, ErrorsAreReportedNotRaised) {
    // FakeSinkFast with no devices, and SetSoundCard is not called yet, so the graph has no
    // output.
    fixtures::TOutputScope scope(TaudioSinkOverride::FakeSinkFast, true);
    TmyFilterGraph graph;
    TgraphRecorder rec(graph);
    // Without an output the graph is not ready.
    EXPECT_FALSE(graph.Play());
    graph.SetVolume(100);
    EXPECT_EQ(graph.GetVolume(), 100);
    EXPECT_FALSE(graph.RenderFile(Dir.filePath("x.wav")));
    // Play, SetVolume and RenderFile each report kGraphNotInitialised once, yet SetVolume still
    // stored its value.
    EXPECT_EQ(rec.Errors,
              QStringList({kGraphNotInitialised, kGraphNotInitialised, kGraphNotInitialised}));
    // A graph without a pipeline reports stopped, position 0 and rate 0.
    EXPECT_EQ(graph.GetState(), psStopped);
    EXPECT_EQ(graph.GetPositionMs(), 0);
    EXPECT_EQ(graph.GetRate(), 0.0);

    rec.Errors.clear();
    graph.SetSoundCard(kDefaultSoundDevice);
    EXPECT_FALSE(graph.Play());
    graph.SetPositionMs(1000);
    EXPECT_FALSE(graph.RenderFile(Dir.filePath("missing.wav")));
    // In order: Play with no file, a seek with no file, and a file that does not exist.
    EXPECT_EQ(rec.Errors, QStringList({kNoFileSpecified, kPositionsNotSet, kFileNotOpened}));
    EXPECT_TRUE(graph.LoadedFile().isEmpty());
    // A failed RenderFile keeps the name asked for in RequestedFile but leaves LoadedFile empty.
    EXPECT_EQ(graph.RequestedFile(), Dir.filePath("missing.wav"));
    EXPECT_TRUE(graph.IsReady());
    EXPECT_FALSE(graph.HasFile());

    // A file that is no media at all.
    QFile junk(Dir.filePath("junk.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, '\x5a'));
    junk.close();
    rec.Errors.clear();
    // A file that exists but is not media fails with kFileNotOpened only, and the state stays
    // stopped.
    EXPECT_FALSE(graph.PlayFile(junk.fileName()));
    EXPECT_EQ(rec.Errors, QStringList{kFileNotOpened});
    EXPECT_EQ(graph.GetState(), psStopped);
}

TEST_F(FilterGraphTest, OnlyRegularFilesAreHandedToThePipeline) {
    fixtures::TOutputScope scope(TaudioSinkOverride::FakeSinkFast, true);
    const QString wav = fixtures::MakeWav(Dir.path(), "tone.wav", 2);
    ASSERT_FALSE(wav.isEmpty());
    // Each rejected case has a .wav name, so the extension alone cannot decide.
    const QString fifo = Dir.filePath("fifo.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, Dir.filePath("to fifo.wav")));
    ASSERT_TRUE(QFile::link(wav, Dir.filePath("to tone.wav")));
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.wav"));
    TboundSocket socket(Dir.filePath("socket.wav"));
    ASSERT_TRUE(socket.Bound());
    const struct {
        const char* What;
        QString File;
        bool Plays;
    } cases[] = {
        {"FIFO", fifo, false},
        {"FIFO as a file URI", QUrl::fromLocalFile(fifo).toString(), false},
        {"link to a FIFO", Dir.filePath("to fifo.wav"), false},
        {"folder", Dir.filePath("folder.wav"), false},
        {"socket", Dir.filePath("socket.wav"), false},
        {"device", "/dev/null", false},
        {"link to a regular file", Dir.filePath("to tone.wav"), true},
    };
    // Started before the first case. If any open blocks on the FIFO, the watchdog unblocks it
    // after 20 seconds, and Fired makes the test fail.
    TfifoWatchdog watchdog(fifo);
    for (const auto& c : cases) {
        // A fresh graph per case, with the recorder attached after SetSoundCard, so only
        // PlayFile's errors are seen.
        TmyFilterGraph graph;
        graph.SetSoundCard(kDefaultSoundDevice);
        TgraphRecorder rec(graph);
        EXPECT_EQ(graph.PlayFile(c.File), c.Plays) << c.What;
        // Each rejected case reports exactly kFileNotOpened, and the playable link reports
        // nothing.
        EXPECT_EQ(rec.Errors, c.Plays ? QStringList() : QStringList{kFileNotOpened}) << c.What;
        EXPECT_EQ(graph.GetState(), c.Plays ? psPlaying : psStopped) << c.What;
        if (c.Plays) {
            // The link to a regular file must play through to one completion.
            EXPECT_TRUE(WaitUntil([&] { return rec.Completes == 1; })) << c.What;
        }
    }
    EXPECT_FALSE(watchdog.Fired()) << "an open waited for a writer of the FIFO";
}

TEST_F(FilterGraphTest, AFileThatCannotBeOpenedIsNamedInTheLog) {
    fixtures::TOutputScope scope(TaudioSinkOverride::FakeSinkFast, true);
    QFile junk(Dir.filePath("junk.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, '\x5a'));
    junk.close();
    TmyFilterGraph graph;  // no error handler: the log has it
    graph.SetSoundCard(kDefaultSoundDevice);
    // Installed after SetSoundCard, so only the lines written by PlayFile are captured.
    TlogCapture log;
    EXPECT_FALSE(graph.PlayFile(junk.fileName()));
    // Exactly one line may start with "Player: " followed by kFileNotOpened, and it must name the
    // file.
    const QStringList lines = log.Lines.filter(QString("Player: ") + kFileNotOpened);
    ASSERT_EQ(lines.size(), 1) << log.Lines.join("\n").toStdString();
    EXPECT_TRUE(lines[0].contains(junk.fileName())) << lines[0].toStdString();
}

TEST_F(FilterGraphTest, KaraokeCompanionIsNotRendered) {
    fixtures::TOutputScope scope(TaudioSinkOverride::FakeSinkFast, true);
    const QString wav = fixtures::MakeWav(Dir.path(), "song.wav", 5);
    // A companion .cdg with the same base name lies next to the WAV.
    QFile cdg(Dir.filePath("song.cdg"));
    ASSERT_TRUE(cdg.open(QIODevice::WriteOnly));
    cdg.write(QByteArray(2400, '\x09'));
    cdg.close();
    TmyFilterGraph graph;
    graph.SetSoundCard(kDefaultSoundDevice);
    ASSERT_TRUE(graph.RenderFile(wav));
    EXPECT_EQ(graph.LoadedFile(), wav);
    gchar* uri = nullptr;
    g_object_get(graph.Pipeline(), "current-uri", &uri, nullptr);
    // The pipeline still plays the WAV's URI, not the companion.
    EXPECT_TRUE(QString::fromUtf8(uri).endsWith("/song.wav")) << uri;
    g_free(uri);
    EXPECT_GT(graph.Filters().Count(), 0);
}

TEST_F(FilterGraphTest, OneSecondWavCompletesInRealTime) {
    // No sound device: a fake sink that keeps to the clock.
    fixtures::TOutputScope scope(TaudioSinkOverride::None, true);
    // 10 buffers of 4410 samples at 44.1 kHz make exactly one second.
    const QString wav = fixtures::MakeWav(Dir.path(), "one.wav", 10);
    ASSERT_FALSE(wav.isEmpty());
    TmyFilterGraph graph;
    TgraphRecorder rec(graph);
    graph.SetSoundCard(kDefaultSoundDevice);
    // 128 maps to -1244, a gain of about 0.239; both the pipeline and the output's volume element
    // must show it.
    graph.SetVolume(128);
    ASSERT_TRUE(graph.PlayFile(wav));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(graph.GetState(), psPlaying);
    EXPECT_TRUE(graph.TimerEnabled());
    EXPECT_EQ(graph.GetDurationSeconds(), 1);
    gdouble gain = 0;
    g_object_get(graph.Pipeline(), "volume", &gain, nullptr);
    EXPECT_NEAR(gain, AttenuationToGain(-1244), 1e-6);
    // The output's own volume element applies it.
    EXPECT_NEAR(OutputGainOf(graph.Pipeline()), gain, 1e-6);

    ASSERT_TRUE(WaitUntil([&] { return rec.Completes > 0; }, 3000));
    // At least 800 ms for a one-second file, with slack for timing, shows the sink kept to the
    // clock.
    EXPECT_GE(clock.elapsed(), 800);  // played at real speed, not faster
    EXPECT_EQ(rec.Completes, 1);
    EXPECT_EQ(graph.GetState(), psStopped);
    EXPECT_FALSE(graph.TimerEnabled());
    EXPECT_EQ(rec.GraphEvents.count("Complete"), 1);
    // The graph reported: play requested while opening and starting, then
    // playing, then stopped at the end.
    ASSERT_FALSE(rec.States.empty());
    EXPECT_EQ(rec.States.front(), psPlayRequested);
    EXPECT_EQ(rec.States.back(), psStopped);
    EXPECT_NE(std::find(rec.States.begin(), rec.States.end(), psPlaying), rec.States.end());
}

TEST_F(FilterGraphTest, PauseToggleSeekAndStop) {
    fixtures::TOutputScope scope(TaudioSinkOverride::None, true);
    // 50 tenths make a five-second tone, long enough to pause and seek within.
    const QString wav = fixtures::MakeWav(Dir.path(), "long.wav", 50);
    TmyFilterGraph graph;
    TgraphRecorder rec(graph);
    graph.SetSoundCard(kDefaultSoundDevice);
    ASSERT_TRUE(graph.PlayFile(wav));
    // Pause toggles: the first call pauses and stops the timer, and the second resumes.
    EXPECT_TRUE(graph.Pause());
    EXPECT_EQ(graph.GetState(), psPaused);
    EXPECT_FALSE(graph.TimerEnabled());
    EXPECT_TRUE(graph.Pause());
    EXPECT_EQ(graph.GetState(), psPlaying);

    graph.SetPositionMs(3000);
    EXPECT_TRUE(rec.Errors.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return graph.GetPositionMs() >= 3000; }, 5000));
    // Whole seconds are the milliseconds divided by 1000, truncated.
    EXPECT_EQ(graph.GetPositionSeconds(), graph.GetPositionMs() / 1000);

    EXPECT_TRUE(graph.Stop());
    EXPECT_EQ(graph.GetState(), psStopped);
    // An end that was already on its way when the stop came ends nothing.
    GstMessage* eos = gst_message_new_eos(nullptr);
    graph.ProcessBusMessage(eos);
    gst_message_unref(eos);
    EXPECT_EQ(rec.Completes, 0);
    // A stopped file can be positioned and played again.
    graph.SetPositionMs(1000);
    EXPECT_TRUE(rec.Errors.isEmpty());
    EXPECT_TRUE(graph.Play());
    EXPECT_EQ(graph.GetState(), psPlaying);
    ASSERT_TRUE(WaitUntil([&] { return graph.GetPositionMs() > 0; }, 5000));
    // At least 900 allows 100 ms below the 1000 set.
    EXPECT_GE(graph.GetPositionMs(), 900);
}

TEST_F(FilterGraphTest, StallEndsTheTrackAsFinished) {
    fixtures::TOutputScope scope(TaudioSinkOverride::None, true);
    const QString wav = fixtures::MakeWav(Dir.path(), "stall.wav", 50);
    TfrozenGraph graph;
    TgraphRecorder rec(graph);
    TlogCapture log;
    graph.SetSoundCard(kDefaultSoundDevice);
    ASSERT_TRUE(graph.PlayFile(wav));
    graph.Frozen = true;
    graph.TimerTick();  // the first frozen position counts as progress
    for (int i = 0; i < 10; ++i) graph.TimerTick();
    // Ten ticks without progress count ten stalls and end nothing yet.
    EXPECT_EQ(graph.StallCount(), 10);
    EXPECT_EQ(rec.Completes, 0);
    // The eleventh tick without progress ends the track as finished, stops the graph and resets
    // the count to 0.
    graph.TimerTick();
    EXPECT_EQ(rec.Completes, 1);
    EXPECT_EQ(graph.GetState(), psStopped);
    EXPECT_EQ(graph.StallCount(), 0);
    EXPECT_TRUE(log.Contains("stalled")) << log.Lines.join("\n").toStdString();
    EXPECT_TRUE(log.Contains(wav));
}

TEST_F(FilterGraphTest, TicksWhileBufferingAreNotCounted) {
    fixtures::TOutputScope scope(TaudioSinkOverride::None, true);
    const QString wav = fixtures::MakeWav(Dir.path(), "buffer.wav", 50);
    TfrozenGraph graph;
    TgraphRecorder rec(graph);
    graph.SetSoundCard(kDefaultSoundDevice);
    ASSERT_TRUE(graph.PlayFile(wav));
    graph.Frozen = true;
    // A 40 percent buffering message sets Buffering and emits "Buffering Data".
    GstMessage* buffering = gst_message_new_buffering(nullptr, 40);
    graph.ProcessBusMessage(buffering);
    gst_message_unref(buffering);
    EXPECT_TRUE(graph.Buffering());
    EXPECT_EQ(rec.GraphEvents, QStringList{"Buffering Data"});
    // Thirty frozen ticks while buffering, three times the stall limit, neither count nor end the
    // track.
    for (int i = 0; i < 30; ++i) graph.TimerTick();
    EXPECT_EQ(rec.Completes, 0);
    EXPECT_EQ(graph.StallCount(), 0);

    buffering = gst_message_new_buffering(nullptr, 100);
    graph.ProcessBusMessage(buffering);
    gst_message_unref(buffering);
    EXPECT_FALSE(graph.Buffering());
    // Eleven ticks after buffering end the track, one fewer than from a fresh freeze in the stall
    // test, so the first tick here already counts as a stall.
    for (int i = 0; i < 11; ++i) graph.TimerTick();
    EXPECT_EQ(rec.Completes, 1);
}

TEST_F(FilterGraphTest, AnErrorWhilePlayingEndsTheTrackAtTheNextTick) {
    fixtures::TOutputScope scope(TaudioSinkOverride::None, true);
    const QString wav = fixtures::MakeWav(Dir.path(), "err.wav", 50);
    TmyFilterGraph graph;
    TgraphRecorder rec(graph);
    TlogCapture log;
    graph.SetSoundCard(kDefaultSoundDevice);
    ASSERT_TRUE(graph.PlayFile(wav));
    // A decode error message built by hand and fed straight to ProcessBusMessage.
    GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, "broken frame");
    GstMessage* message = gst_message_new_error(nullptr, error, "test");
    g_error_free(error);
    graph.ProcessBusMessage(message);
    gst_message_unref(message);
    // The error stops the graph at once, emits "Error Abort" and logs the message text, but does
    // not complete the track yet.
    EXPECT_EQ(graph.GetState(), psStopped);
    EXPECT_EQ(rec.GraphEvents, QStringList{"Error Abort"});
    EXPECT_TRUE(log.Contains("broken frame"));
    EXPECT_EQ(rec.Completes, 0);
    // The next tick completes the track, and a later tick does not complete it again.
    graph.TimerTick();
    EXPECT_EQ(rec.Completes, 1);
    graph.TimerTick();
    EXPECT_EQ(rec.Completes, 1);
}

TEST_F(FilterGraphTest, MessagesReachTheGuiThread) {
    fixtures::TOutputScope scope(TaudioSinkOverride::FakeSinkFast, true);
    const QString mp3 = fixtures::MakeMp3(Dir.path(), "fast.mp3", 3);
    ASSERT_FALSE(mp3.isEmpty());
    TmyFilterGraph graph;
    bool onGui = true;
    int completes = 0;
    graph.OnComplete = [&](TObject*) {
        // onGui turns false for good once any handler runs on a thread other than the
        // application's.
        onGui = onGui && QThread::currentThread() == qApp->thread();
        ++completes;
    };
    graph.OnGraphEvent = [&](TObject*, const QString&) {
        onGui = onGui && QThread::currentThread() == qApp->thread();
    };
    graph.SetSoundCard(kDefaultSoundDevice);
    ASSERT_TRUE(graph.PlayFile(mp3));
    ASSERT_TRUE(WaitUntil([&] { return completes > 0; }));
    EXPECT_TRUE(onGui);
    // Replaying the same graph works (a new pipeline per file).
    ASSERT_TRUE(graph.PlayFile(mp3));
    ASSERT_TRUE(WaitUntil([&] { return completes > 1; }));
}
