// The default player: track starts and ends, missing files, pause, next
// track, volume and mute, settings, the settings dialog, and three tracks
// played one after another for a host that hands them out.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <QImage>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <deque>
#include <mutex>
#include <set>

#include <gst/gst.h>

#include "foundation/formats/ini_files.h"
#include "foundation/runtime/log.h"
#include "library/audio_tag.h"
#include "playback/players/gst_player.h"
#include "playback/players/gst_support.h"
#include "playback/players/gst_filter_graph.h"
#include "playback/missing_files_log.h"
#include "playback/players/tests/media_fixtures.h"
#include "playback/players/video_player.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_support.h"

using testsupport::WaitUntil;

namespace {

// An audio tag with the file name, the title and the audio media type.
TaudioTagPtr TrackOf(const QString& File, const QString& Title) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(File);
    tag->SetTitle(Title);
    tag->SetMediaType(mtAudio);
    return tag;
}

// A null tag prints as "none", which is how the log shows a start with no track.
QString Name(const TaudioTagPtr& Tag) {
    return Tag ? Tag->Title() : QString("none");
}

// The host's side: records every event as a line and answers next-track
// requests from a queue.
struct Thost {
    explicit Thost(TdshowPlayer& Player) {
        // Answers each request from the front of Queue; with the queue empty, Tag is left as the
        // player passed it.
        Events.OnGetNextTagger = [this](TObject*, TaudioTagPtr& Tag) {
            Check();
            Log << "next";
            if (!Queue.empty()) {
                Tag = Queue.front();
                Queue.pop_front();
            }
        };
        Events.OnFileNotFound = [this](TObject*, const TaudioTagPtr& Tag) {
            Check();
            Log << "notfound " + Name(Tag);
        };
        Events.OnPlaybackStart = [this](TObject*, const TaudioTagPtr& Tag) {
            Check();
            Log << "start " + Name(Tag);
        };
        Events.OnPlaybackFinished = [this, &Player](TObject*, const TaudioTagPtr& Tag) {
            Check();
            Log << "finished " + Name(Tag);
            // As the main window does with auto advance on: the next track
            // once the event has returned.
            if (AutoAdvance) QTimer::singleShot(0, [&Player] { Player.Next(); });
        };
        Events.OnStateChange = [this](TObject*, TmediaPlayState S) {
            Check();
            States.push_back(S);
        };
        Events.OnVolumeChange = [this](TObject*, uint8_t V) {
            Check();
            Log << QString("volume %1").arg(V);
        };
        // Only counts time events; their two values are ignored.
        Events.OnTimeChange = [this](TObject*, uint32_t, uint32_t) {
            Check();
            ++Times;
        };
        // The player holds the address of Events, so this host must stay in place while the player
        // can still call it.
        Player.SetEvents(&Events);
    }
    // OnGui latches false once any event arrives on a thread other than the application's.
    void Check() { OnGui = OnGui && QThread::currentThread() == qApp->thread(); }
    // Keeps the lines in the order they were logged.
    QStringList Only(const QString& Prefix) const {
        QStringList r;
        for (const QString& l : Log)
            if (l.startsWith(Prefix)) r << l;
        return r;
    }

    TcustomMediaPlayerEvents Events;
    QStringList Log;
    std::vector<TmediaPlayState> States;
    std::deque<TaudioTagPtr> Queue;
    bool AutoAdvance = false;
    bool OnGui = true;
    int Times = 0;
};

// The pipelines a test has seen that are still alive, watched through weak
// references (the last reference may go on any thread).
class TpipelineWatch {
public:
    static TpipelineWatch& Instance() {
        // Never deleted, so a weak reference that fires after the tests end still finds a live
        // watch.
        static auto* watch = new TpipelineWatch;  // weak references may fire late
        return *watch;
    }
    void Watch(GstElement* Pipeline) {
        if (!Pipeline) return;
        std::lock_guard lock(FLock);
        // A pipeline already watched is not watched twice. Once Gone has erased it, a new pipeline
        // at the same address can be watched.
        if (!FAlive.insert(Pipeline).second) return;
        ++FWatched;
        // Gone runs when the pipeline is finalised, on whatever thread drops its last reference.
        g_object_weak_ref(G_OBJECT(Pipeline), &TpipelineWatch::Gone, this);
    }
    int Alive() {
        std::lock_guard lock(FLock);
        return int(FAlive.size());
    }
    int Watched() {
        std::lock_guard lock(FLock);
        return FWatched;
    }

private:
    // Takes the lock because it can run on another thread while Watch or Alive is in progress.
    static void Gone(gpointer Self, GObject* Object) {
        auto* watch = static_cast<TpipelineWatch*>(Self);
        std::lock_guard lock(watch->FLock);
        watch->FAlive.erase(reinterpret_cast<GstElement*>(Object));
    }
    std::mutex FLock;
    std::set<GstElement*> FAlive;
    // Counts every pipeline ever watched and never goes down.
    int FWatched = 0;
};

class DshowPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        TMemIniFile ini;
        // Settings from an empty file choose the default output, which makes the player ready.
        Player.LoadSettings(ini, "Player");
        ASSERT_TRUE(Player.IsReady());
    }
    QTemporaryDir Dir;
    // Declared before Player, so the output choice is in place before Player is built and is put
    // back only after Player is gone.
    fixtures::TOutputScope Output{TaudioSinkOverride::FakeSinkFast, true};
    TdshowPlayer Player;
};

}  // namespace

TEST_F(DshowPlayerTest, ThreeTracksPlayInOrderForTheHost) {
    Thost host(Player);
    host.AutoAdvance = true;
    // Three one-second tones at 300, 600 and 900 Hz.
    for (int i = 1; i <= 3; ++i)
        host.Queue.push_back(
            TrackOf(fixtures::MakeWav(Dir.path(), QString("t%1.wav").arg(i), 10, 300 * i),
                    QString("Track %1").arg(i)));
    // The player is stopped, so Play asks the host for the next track.
    Player.Play();  // stopped: asks the host
    ASSERT_TRUE(WaitUntil([&] { return host.Log.contains("start none"); }));
    // After the third track, the empty queue gives a start of none, which ends the chain.
    EXPECT_EQ(host.Only("start"),
              QStringList({"start Track 1", "start Track 2", "start Track 3", "start none"}));
    EXPECT_EQ(host.Only("finished"),
              QStringList({"finished Track 1", "finished Track 2", "finished Track 3"}));
    // Four next requests: one for each track and one that found the queue empty.
    EXPECT_EQ(host.Only("next").size(), 4);
    EXPECT_TRUE(host.Queue.empty());
    EXPECT_TRUE(host.Only("notfound").isEmpty());
    EXPECT_TRUE(host.OnGui);
    EXPECT_EQ(Player.GetCurrentTrack(), nullptr);
    EXPECT_EQ(Player.GetPlayState(), psStopped);
    // Each start is followed by the player's volume; each end by the state.
    const int first = host.Log.indexOf("start Track 1");
    // The line right after a start is the player's volume, 128 from the empty settings.
    EXPECT_EQ(host.Log.value(first + 1), "volume 128");
    EXPECT_EQ(host.States.back(), psStopped);
}

TEST_F(DshowPlayerTest, FiftyTracksLeaveNoPipelinesBehind) {
    Thost host(Player);
    host.AutoAdvance = true;
    // One tenth of a second, so fifty tracks pass quickly.
    const QString wav = fixtures::MakeWav(Dir.path(), "short.wav", 1);
    ASSERT_FALSE(wav.isEmpty());
    for (int i = 1; i <= 50; ++i) host.Queue.push_back(TrackOf(wav, QString("T%1").arg(i)));
    TpipelineWatch& watch = TpipelineWatch::Instance();
    const int before = watch.Alive();
    // Replaces the host's start handler, so these starts skip the thread check and watch each new
    // pipeline.
    host.Events.OnPlaybackStart = [&](TObject*, const TaudioTagPtr& Tag) {
        host.Log << "start " + Name(Tag);
        watch.Watch(Player.GetActiveSubPlayer()->Graph()->Pipeline());
    };
    Player.Play();
    // Allows up to five minutes for all fifty tracks.
    ASSERT_TRUE(WaitUntil([&] { return host.Log.contains("start none"); }, 300000));
    EXPECT_EQ(host.Only("finished").size(), 50);
    testsupport::PumpEvents(200);
    // At least fifty, because each start watches its own pipeline.
    EXPECT_GE(watch.Watched(), 50);
    // The pipeline of the last track may stay until the next one.
    EXPECT_LE(watch.Alive() - before, 2);
}

// Lines written to the log seam while the object lives.
struct TlogLines {
    // The previous sink comes back in the destructor, so nested captures unwind in order.
    TlogLines() : FOld(SetLogSink([this](const QString& m) { Lines << m; })) {}
    ~TlogLines() { SetLogSink(FOld); }
    QStringList Lines;
    TlogSink FOld;
};

QString WriteFile(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Bytes) {
    const QString file = Dir.filePath(Name);
    // An empty string when the bytes could not be written.
    return testsupport::WriteFileBytes(file, Bytes) ? file : QString();
}

TEST_F(DshowPlayerTest, TracksThatCannotBeOpenedEndLikeFinishedOnes) {
    Thost host(Player);
    host.AutoAdvance = true;
    Player.SetDataFolder(Dir.path());
    TlogLines log;
    const QString garbage = WriteFile(Dir, "garbage.mp3", QByteArray(4096, '\x5a'));
    // A zero-length WAV that exists on disk but holds no data.
    const QString empty = WriteFile(Dir, "empty.wav", QByteArray());
    const QString tone = fixtures::MakeWav(Dir.path(), "tone.wav", 2);
    ASSERT_FALSE(garbage.isEmpty() || empty.isEmpty() || tone.isEmpty());
    host.Queue = {TrackOf(garbage, "Garbage"), TrackOf(empty, "Empty"), TrackOf(tone, "Tone")};
    Player.Play();
    ASSERT_TRUE(WaitUntil([&] { return host.Log.contains("start none"); }))
        << host.Log.join(", ").toStdString();
    EXPECT_EQ(host.Only("start"),
              QStringList({"start Garbage", "start Empty", "start Tone", "start none"}));
    EXPECT_EQ(host.Only("finished"),
              QStringList({"finished Garbage", "finished Empty", "finished Tone"}));
    // Files that exist but cannot be opened are not reported as not found.
    EXPECT_TRUE(host.Only("notfound").isEmpty());
    EXPECT_TRUE(host.OnGui);
    // Each failure is logged once, naming its file; none is a missing file.
    for (const QString& file : {garbage, empty})
        EXPECT_EQ(log.Lines.filter(file).size(), 1) << log.Lines.join("\n").toStdString();
    // The tone played, so no log line names it.
    EXPECT_TRUE(log.Lines.filter(tone).isEmpty()) << log.Lines.join("\n").toStdString();
    // No missing-file log is made for files that only fail to open.
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath("Logs")));
}

TEST_F(DshowPlayerTest, TenFailuresInARowStopThePlayer) {
    Thost host(Player);
    host.AutoAdvance = true;
    TlogLines log;
    const QString garbage = WriteFile(Dir, "garbage.ogg", QByteArray(2048, '\x01'));
    const QString tone = fixtures::MakeWav(Dir.path(), "tone.wav", 2);
    ASSERT_FALSE(garbage.isEmpty() || tone.isEmpty());
    // Nine failures, a track that plays (which starts the count again),
    // then eleven failures: the player stops after ten of them.
    for (int i = 1; i <= 9; ++i) host.Queue.push_back(TrackOf(garbage, QString("A%1").arg(i)));
    // The tone plays, which starts the count of failures in a row again.
    host.Queue.push_back(TrackOf(tone, "Tone"));
    for (int i = 1; i <= 11; ++i) host.Queue.push_back(TrackOf(garbage, QString("B%1").arg(i)));
    Player.Play();
    ASSERT_TRUE(WaitUntil([&] { return host.Log.contains("start none"); }, 120000))
        << host.Log.join(", ").toStdString();
    // Lets any queued Next calls run before the logs are compared.
    testsupport::PumpEvents(200);
    QStringList starts;
    QStringList finishes;
    for (int i = 1; i <= 9; ++i) starts << QString("start A%1").arg(i);
    starts << "start Tone";
    // Expected starts are nine A tracks, the tone, then B1 to B10; B11 is never started.
    for (int i = 1; i <= 10; ++i) starts << QString("start B%1").arg(i);
    finishes = starts;
    finishes.replaceInStrings("start ", "finished ");
    finishes.removeLast();  // the tenth failure in a row ends the road
    starts << "start none";
    EXPECT_EQ(host.Only("start"), starts);
    EXPECT_EQ(host.Only("finished"), finishes);
    // B11 stays queued because the player stopped before asking for it.
    ASSERT_EQ(host.Queue.size(), 1u);
    EXPECT_EQ(host.Queue.front()->Title(), "B11");
    EXPECT_EQ(Player.GetPlayState(), psStopped);
    const QStringList stops = log.Lines.filter("10 files in a row");
    // The stop after ten failures in a row is logged once.
    EXPECT_EQ(stops.size(), 1) << log.Lines.join("\n").toStdString();
}

TEST_F(DshowPlayerTest, TrackStartAndEnd) {
    Thost host(Player);
    const QString wav = fixtures::MakeWav(Dir.path(), "a.wav", 5);
    const TaudioTagPtr track = TrackOf(wav, "A");
    // No AutoAdvance here, so the host sees exactly one start, one volume and one finish.
    Player.PlayTrack(track);
    // The player keeps a copy of its own.
    ASSERT_NE(Player.GetCurrentTrack(), nullptr);
    // A different pointer with the same file name shows the player copied the tag.
    EXPECT_NE(Player.GetCurrentTrack(), track);
    EXPECT_EQ(Player.GetCurrentTrack()->Filename(), wav);
    QString text;
    Player.GetNowPlayingText(text);
    EXPECT_EQ(text, "A");
    Player.GetFileName(text);
    EXPECT_EQ(text, wav);
    EXPECT_EQ(Player.GetPlayerType(), 2);
    EXPECT_NE(std::find(host.States.begin(), host.States.end(), psPlayRequested),
              host.States.end());
    ASSERT_TRUE(WaitUntil([&] { return host.Log.contains("finished A"); }));
    EXPECT_EQ(host.Log, QStringList({"start A", "volume 128", "finished A"}));
    EXPECT_EQ(host.States.back(), psStopped);
}

TEST_F(DshowPlayerTest, PlayTrackNoneStopsAndReportsAStartOfNone) {
    Thost host(Player);
    // A ten-second tone, so it is still playing when Next comes.
    Player.PlayTrack(TrackOf(fixtures::MakeWav(Dir.path(), "long.wav", 100), "Long"));
    // Next with nobody answering is the same as a track of none.
    Player.SetEvents(nullptr);
    Player.Next();
    EXPECT_EQ(Player.GetPlayState(), psStopped);
    Player.SetEvents(&host.Events);
    // The same file again, so a stop in mid-track still leaves the player able to play.
    Player.PlayTrack(TrackOf(Dir.filePath("long.wav"), "Long"));
    EXPECT_EQ(Player.GetPlayState(), psPlaying);
    host.Log.clear();
    host.States.clear();
    Player.PlayTrack(nullptr);
    // PlayTrack(nullptr) reports only a start of none and a single stopped state.
    EXPECT_EQ(host.Log, QStringList{"start none"});
    EXPECT_EQ(host.States, std::vector<TmediaPlayState>{psStopped});
    EXPECT_EQ(Player.GetPlayState(), psStopped);
    EXPECT_EQ(Player.GetCurrentTrack(), nullptr);
    // Preset to "x" to show that GetNowPlayingText clears the text when no track is current.
    QString text = "x";
    Player.GetNowPlayingText(text);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(DshowPlayerTest, CoverArtOfTheCurrentTrack) {
    Thost host(Player);
    QImage picture;
    QString file = "x";
    // With no track, GetCoverArt fails and clears the file name.
    EXPECT_FALSE(Player.GetCoverArt(QString(), picture, file, nullptr, false, true));
    EXPECT_TRUE(file.isEmpty());

    QImage cover(4, 4, QImage::Format_RGB32);
    cover.fill(Qt::red);
    // A picture named cover.jpg in the track's folder is found as its cover.
    ASSERT_TRUE(cover.save(Dir.filePath("cover.jpg"), "JPG"));
    Player.PlayTrack(TrackOf(fixtures::MakeWav(Dir.path(), "c.wav", 100), "C"));
    ASSERT_TRUE(Player.GetCoverArt(QString(), picture, file, nullptr, false, true));
    EXPECT_EQ(QFileInfo(file).fileName(), "cover.jpg");
    EXPECT_EQ(picture.size(), QSize(4, 4));

    Player.PlayTrack(nullptr);
    file = "x";
    EXPECT_FALSE(Player.GetCoverArt(QString(), picture, file, nullptr, false, true));
    EXPECT_TRUE(file.isEmpty());
}

TEST_F(DshowPlayerTest, PlayFileMakesAStreamTrack) {
    Thost host(Player);
    const QString mp3 = fixtures::MakeMp3(Dir.path(), "outside.mp3", 2);
    // PlayFile reports a start of none first, then plays the file as a track of media type mtURL.
    Player.PlayFile(mp3);
    EXPECT_EQ(host.Log.value(0), "start none");
    ASSERT_NE(Player.GetCurrentTrack(), nullptr);
    EXPECT_EQ(Player.GetCurrentTrack()->MediaType(), uint32_t(mtURL));
    EXPECT_EQ(Player.GetCurrentTrack()->Filename(), mp3);
    // LastFile keeps the name of the file played from outside the library.
    EXPECT_EQ(Player.LastFile(), mp3);
    ASSERT_TRUE(WaitUntil([&] { return host.Log.contains("finished "); }));
}

TEST_F(DshowPlayerTest, MissingFileIsReportedAndLogged) {
    Thost host(Player);
    Player.SetDataFolder(Dir.path());
    const QString missing = Dir.filePath("gone.mp3");
    Player.PlayTrack(TrackOf(missing, "Gone"));
    // A missing file still reports start and volume, then not found. It leaves the player stopped
    // with the track kept as current.
    EXPECT_EQ(host.Log, QStringList({"start Gone", "volume 128", "notfound Gone"}));
    EXPECT_EQ(Player.GetPlayState(), psStopped);
    ASSERT_NE(Player.GetCurrentTrack(), nullptr);
    EXPECT_EQ(Player.GetCurrentTrack()->Title(), "Gone");
    // One log a run under Logs, named after the first report.
    QDirIterator it(Dir.filePath("Logs"), {"MissingFiles_*.log"}, QDir::Files);
    ASSERT_TRUE(it.hasNext());
    const QString log = QString::fromUtf8(testsupport::ReadFileBytes(it.next()));
    EXPECT_TRUE(log.contains(missing)) << log.toStdString();
    // Only one missing-file log exists.
    EXPECT_FALSE(it.hasNext());

    // A file from outside the library too; its line joins the same log.
    host.Log.clear();
    Player.PlayFile(Dir.filePath("also gone.wav"));
    // The track made by PlayFile has an empty title, so nothing follows "notfound ".
    EXPECT_EQ(host.Log, QStringList({"start none", "notfound "}));
    QDirIterator again(Dir.filePath("Logs"), {"MissingFiles_*.log"}, QDir::Files);
    const QString log2 = QString::fromUtf8(testsupport::ReadFileBytes(again.next()));
    EXPECT_TRUE(log2.contains("also gone.wav"));
    EXPECT_FALSE(again.hasNext());
    // A missing file ends as a finished track would, from the event loop;
    // the first one's end was dropped when the next file was asked for.
    EXPECT_TRUE(Player.CurrentTrackFailed());
    testsupport::PumpEvents(100);
    EXPECT_EQ(host.Only("finished"), QStringList{"finished "});
}

TEST_F(DshowPlayerTest, InstalledMissingFileWriterGetsTheLines) {
    Thost host(Player);
    QStringList lines;
    // Lines go to the installed writer, and the old writer is put back as soon as PlayTrack
    // returns.
    const TmissingFileWriter old = SetMissingFileWriter([&](const QString& t) { lines << t; });
    Player.PlayTrack(TrackOf("/no/such/file.mp3", "X"));
    SetMissingFileWriter(old);
    // Each line is "Player: " followed by the missing path.
    EXPECT_EQ(lines, QStringList{"Player: /no/such/file.mp3"});
}

TEST_F(DshowPlayerTest, PauseTwiceResumesAndPlayAsksOnlyWhenStopped) {
    // Real-speed output for this test only. Its destructor puts back FakeSinkFast before the
    // fixture's scope restores the original choice.
    fixtures::TOutputScope realSpeed(TaudioSinkOverride::None, true);
    Thost host(Player);
    host.Queue.push_back(TrackOf(fixtures::MakeWav(Dir.path(), "p.wav", 50), "P"));
    Player.Play();
    EXPECT_EQ(Player.GetPlayState(), psPlaying);
    EXPECT_EQ(host.Only("next").size(), 1);
    Player.Play();  // playing: nothing
    EXPECT_EQ(host.Only("next").size(), 1);
    Player.Pause();
    EXPECT_EQ(Player.GetPlayState(), psPaused);
    Player.Pause();
    EXPECT_EQ(Player.GetPlayState(), psPlaying);
    Player.Pause();
    Player.Play();  // paused: resume
    EXPECT_EQ(Player.GetPlayState(), psPlaying);
    EXPECT_EQ(host.Only("next").size(), 1);
    // Waits for a time event before seeking, so the track is known to be running.
    ASSERT_TRUE(WaitUntil([&] { return host.Times >= 1; }));
    Player.SetPosition(2000);
    ASSERT_TRUE(WaitUntil([&] { return Player.GetPosition() >= 2000; }));
    Player.Stop();
    EXPECT_EQ(Player.GetPlayState(), psStopped);
    EXPECT_EQ(host.States.back(), psStopped);
}

TEST_F(DshowPlayerTest, VolumeMuteAndSettings) {
    Thost host(Player);
    EXPECT_EQ(Player.GetVolume(), 128);  // an empty section loads 0 as 128
    Player.SetVolume(200);
    host.Log.clear();
    // A second mute changes nothing and reports no volume event.
    Player.SetMute(true);
    Player.SetMute(true);
    EXPECT_EQ(Player.GetVolume(), 0);
    EXPECT_TRUE(Player.GetMute());
    Player.SetMute(false);
    // Unmuting restores the volume held before the mute.
    EXPECT_EQ(Player.GetVolume(), 200);
    EXPECT_EQ(host.Log, QStringList({"volume 0", "volume 200"}));

    TMemIniFile ini;
    Player.SaveSettings(ini, "Player");
    EXPECT_EQ(ini.ReadInteger("Player", "Volume", -1), 200);
    EXPECT_EQ(ini.ReadString("Player", "VideoSoundCard", ""), kDefaultSoundDevice);
    const struct {
        const char* Stored;
        int Loaded;
    } cases[] = {{"0", 128}, {"77", 77}, {"255", 255}, {"999", 255}, {"-4", 128}, {"junk", 200}};
    for (const auto& c : cases) {
        Player.SetVolume(200);
        ini.WriteString("Player", "Volume", c.Stored);
        Player.LoadSettings(ini, "Player");
        EXPECT_EQ(Player.GetVolume(), c.Loaded) << c.Stored;
    }
    // Pitch and tempo are 0, and pitch control is not offered.
    EXPECT_EQ(Player.GetPitch(), 0);
    EXPECT_EQ(Player.GetTempo(), 0);
    EXPECT_FALSE(Player.SupportsPitchControl());
}

TEST_F(DshowPlayerTest, NotReadyPlayerIgnoresTracks) {
    TdshowPlayer fresh;  // no settings loaded: no output chosen
    Thost host(fresh);
    EXPECT_FALSE(fresh.IsReady());
    // A player that is not ready ignores the track: it raises no event and sets no current track.
    fresh.PlayTrack(TrackOf(fixtures::MakeWav(Dir.path(), "n.wav", 3), "N"));
    EXPECT_TRUE(host.Log.isEmpty());
    EXPECT_EQ(fresh.GetCurrentTrack(), nullptr);
}

TEST_F(DshowPlayerTest, VideoEventsReachTheHostAsThePlayers) {
    Thost host(Player);
    TvideoPlayerEvents hostVideo;
    QStringList video;
    // The sender of a finish must be the active sub player itself.
    hostVideo.OnPlaybackFinished = [&](TObject* s) {
        video << (s == Player.GetActiveSubPlayer() ? "finished from component"
                                                   : "finished from elsewhere");
    };
    hostVideo.OnStateChange = [&](TObject*, TmediaPlayState s) {
        video << "state " + PlayStateName(s);
    };
    Player.SetHostVideoEvents(&hostVideo);
    Player.PlayTrack(TrackOf(fixtures::MakeWav(Dir.path(), "v.wav", 3), "V"));
    ASSERT_TRUE(WaitUntil([&] { return host.Log.contains("finished V"); }));
    EXPECT_TRUE(video.contains("finished from component"));
    EXPECT_EQ(video.back(), "state psStopped");
    // Freed host video events are forgotten.
    {
        TvideoPlayerEvents gone;
        Player.SetHostVideoEvents(&gone);
    }
    EXPECT_EQ(Player.HostVideoEvents(), nullptr);
}

TEST_F(DshowPlayerTest, SubPlayersAndActiveIndex) {
    EXPECT_EQ(Player.SubPlayerCount(), 1);
    // Only index 0 exists at first.
    EXPECT_EQ(Player.GetSubPlayer(1), nullptr);
    Player.SetActiveSubPlayer(-1);  // becomes 1, which does not exist
    EXPECT_EQ(Player.GetActiveSubPlayer(), Player.GetSubPlayer(0));
    EXPECT_EQ(Player.ActiveIndex(), 0);
    // Rebuilding with two sub players leaves no video player until one is made active.
    Player.CreateSubPlayers(2);
    EXPECT_EQ(Player.VideoPlayer(), nullptr);  // the old component is gone
    // An index out of range leaves the active index at 0.
    Player.SetActiveSubPlayer(7);
    EXPECT_EQ(Player.ActiveIndex(), 0);
    Player.SetActiveSubPlayer(1);
    EXPECT_EQ(Player.VideoPlayer(), Player.GetSubPlayer(1));
    // The setting reaches the graph of every sub player.
    Player.SetIgnoreCDGCompanion(true);
    EXPECT_TRUE(Player.GetSubPlayer(0)->Graph()->IgnoreCDGCompanion());
    EXPECT_TRUE(Player.GetSubPlayer(1)->Graph()->IgnoreCDGCompanion());
}

TEST_F(DshowPlayerTest, SettingsDialogShowsAndApplies) {
    // Two devices, so the dialog's list holds the default marker and both names.
    SetAudioOutputDevicesForTests({"Speakers", "USB Audio"});
    Player.GetActiveSubPlayer()->SetSoundCard("USB Audio");
    TfrmDShowPlayer form(&Player);
    EXPECT_EQ(form.windowTitle(), "DirectShow Configuration");
    EXPECT_EQ(form.SoundCardList()->count(), 3);
    EXPECT_EQ(form.SoundCardList()->currentText(), "USB Audio");
    // The monitor list has one entry per screen.
    EXPECT_EQ(form.MonitorList()->count(), QGuiApplication::screens().size());
    EXPECT_EQ(form.MonitorList()->currentIndex(), 0);
    EXPECT_FALSE(form.AutoFullScreenBox()->isChecked());
    form.AutoFullScreenBox()->setChecked(true);
    // Index 1 is "Speakers", the first device after the default marker.
    form.SoundCardList()->setCurrentIndex(1);
    // Apply writes the choice to the sub player and on into its graph.
    form.Apply();
    EXPECT_TRUE(Player.GetActiveSubPlayer()->GetAutoFullScreen());
    EXPECT_EQ(Player.GetActiveSubPlayer()->SoundCard(), "Speakers");
    EXPECT_EQ(Player.GetActiveSubPlayer()->Graph()->SoundCard(), "Speakers");

    // A stored card that no longer exists selects nothing.
    Player.GetActiveSubPlayer()->SetSoundCard("Gone Card");
    TfrmDShowPlayer again(&Player);
    EXPECT_EQ(again.SoundCardList()->currentIndex(), -1);
}
