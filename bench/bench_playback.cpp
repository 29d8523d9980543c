// Playback: CPU and wall time of playing a 60 s MP3 through a fake sink at
// full speed, the time from PlayTrack to the start event, and the resident
// memory of the process over 500 short tracks played one after another
// (counters in MB after 100 and after 500 tracks: flat when nothing leaks).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "bench/bench_memory.h"
#include "foundation/formats/ini_files.h"
#include "library/audio_tag.h"
#include "playback/players/gst_player.h"
#include "playback/players/gst_support.h"
#include "playback/players/tests/media_fixtures.h"

namespace {

using bench::ResidentMB;

void EnsureApp() {
    static int argc = 1;
    static char name[] = "bench_playback";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    SetAudioSinkOverride(TaudioSinkOverride::FakeSinkFast);
}

struct Tfixture {
    Tfixture() {
        Mp3 = fixtures::MakeMp3(Dir.path(), "sixty.mp3", 60);
        Track = std::make_shared<TaudioTag>();
        Track->SetFilename(Mp3);
        Track->SetTitle("Sixty");
        TMemIniFile settings;
        Player.LoadSettings(settings, "Player");
        Player.SetEvents(&Events);
    }
    // The application object comes before any widget.
    bool AppReady = (EnsureApp(), true);
    QTemporaryDir Dir;
    QString Mp3;
    TaudioTagPtr Track;
    TdshowPlayer Player;
    TcustomMediaPlayerEvents Events;
};

Tfixture& Fixture() {
    static auto* f = new Tfixture;
    return *f;
}

// Waits (at most 60 s) until the track has finished.
bool RunUntilFinished(Tfixture& f) {
    QEventLoop loop;
    bool finished = false;
    f.Events.OnPlaybackFinished = [&](TObject*, const TaudioTagPtr&) {
        finished = true;
        loop.quit();
    };
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!finished) loop.exec();
    f.Events.OnPlaybackFinished = nullptr;
    return finished;
}

void BM_PlayMp3FullSpeed(benchmark::State& state) {
    Tfixture& f = Fixture();
    if (f.Mp3.isEmpty()) {
        state.SkipWithError("no MP3 encoder");
        return;
    }
    for (auto _ : state) {
        f.Player.PlayTrack(f.Track);
        if (!RunUntilFinished(f)) {
            state.SkipWithError("did not finish");
            break;
        }
    }
}
BENCHMARK(BM_PlayMp3FullSpeed)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_StartLatency(benchmark::State& state) {
    Tfixture& f = Fixture();
    if (f.Mp3.isEmpty()) {
        state.SkipWithError("no MP3 encoder");
        return;
    }
    QElapsedTimer clock;
    qint64 startedNs = 0;
    f.Events.OnPlaybackStart = [&](TObject*, const TaudioTagPtr& tag) {
        if (tag) startedNs = clock.nsecsElapsed();
    };
    for (auto _ : state) {
        startedNs = 0;
        clock.start();
        f.Player.PlayTrack(f.Track);
        state.SetIterationTime(double(startedNs) / 1e9);
        f.Player.PlayTrack(nullptr);
        QCoreApplication::processEvents();
    }
    f.Events.OnPlaybackStart = nullptr;
}
BENCHMARK(BM_StartLatency)->Unit(benchmark::kMillisecond)->UseManualTime();

// Plays Count tracks of the short file, each started by the host when the
// one before has finished; false when one of them does not finish.
bool PlayTracks(Tfixture& f, const TaudioTagPtr& Track, int Count) {
    QEventLoop loop;
    int left = Count;
    bool stuck = false;
    f.Events.OnPlaybackFinished = [&](TObject*, const TaudioTagPtr&) {
        if (--left <= 0) {
            loop.quit();
            return;
        }
        QTimer::singleShot(0, [&f, Track] { f.Player.PlayTrack(Track); });
    };
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stuck = true;
        loop.quit();
    });
    guard.start(std::max(60000, Count * 1000));
    f.Player.PlayTrack(Track);
    loop.exec();
    f.Events.OnPlaybackFinished = nullptr;
    return !stuck;
}

void BM_ResidentMemoryOver500Tracks(benchmark::State& state) {
    Tfixture& f = Fixture();
    const QString wav = fixtures::MakeWav(f.Dir.path(), "short.wav", 2);
    if (wav.isEmpty()) {
        state.SkipWithError("no WAV encoder");
        return;
    }
    auto track = std::make_shared<TaudioTag>();
    track->SetFilename(wav);
    track->SetTitle("Short");
    for (auto _ : state) {
        if (!PlayTracks(f, track, 100)) {
            state.SkipWithError("a track did not finish");
            return;
        }
        const double after100 = ResidentMB();
        if (!PlayTracks(f, track, 400)) {
            state.SkipWithError("a track did not finish");
            return;
        }
        const double after500 = ResidentMB();
        state.counters["rss_after_100_MB"] = after100;
        state.counters["rss_after_500_MB"] = after500;
        state.counters["growth_MB"] = after500 - after100;
    }
}
BENCHMARK(BM_ResidentMemoryOver500Tracks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
