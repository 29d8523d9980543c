// The video player and its surface: pictures, full-screen requests, the
// idle cursor, state and end reports, settings.
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include "foundation/formats/ini_files.h"
#include "playback/players/gst_support.h"
#include "playback/players/gst_filter_graph.h"
#include "playback/players/video_surface.h"
#include "playback/players/tests/media_fixtures.h"
#include "playback/players/video_player.h"
#include "testsupport/event_wait.h"

using testsupport::WaitUntil;

namespace {

// Collects what the player reports so a test can compare sequences. State changes are logged as
// "state " plus the state name, and the end of a file as "finished". Time reports are only
// counted, keeping the last length. Full-screen wishes keep the surface's GetFullScreen value read
// inside each OnFullScreenChange callback. The player keeps the address of Events, so the recorder
// must stay alive for as long as the player can fire events.
struct TvideoRecorder {
    explicit TvideoRecorder(TVideoPlayer& Player) {
        Events.OnStateChange = [this](TObject*, TmediaPlayState s) {
            Log << "state " + PlayStateName(s);
        };
        Events.OnPlaybackFinished = [this](TObject*) { Log << "finished"; };
        // The position is ignored. Only the number of reports and the most recent length are
        // checked.
        Events.OnTimeChange = [this](TObject*, uint32_t p, uint32_t l) {
            ++Times;
            LastLength = l;
            (void)p;
        };
        Player.SetEvents(&Events);
        Player.Surface()->OnFullScreenChange = [this, &Player](TObject*) {
            FullScreenWishes.push_back(Player.Surface()->GetFullScreen());
        };
    }
    TvideoPlayerEvents Events;
    QStringList Log;
    int Times = 0;
    uint32_t LastLength = 0;
    std::vector<bool> FullScreenWishes;
};

// Builds the event by hand and delivers it with sendEvent, which runs the handler before
// returning, so a test can check the result on the next line. For a move, neither the changed
// button nor the held buttons are set. A release names the left button as changed but leaves
// nothing held. A press or double-click has the left button in both.
void SendMouse(QWidget* Widget, QEvent::Type Type, QPointF Pos) {
    QMouseEvent event(Type, Pos, Widget->mapToGlobal(Pos),
                      Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Type == QEvent::MouseMove || Type == QEvent::MouseButtonRelease
                          ? Qt::NoButton
                          : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(Widget, &event);
}

// Members are built in declaration order: the temporary directory, then the output scope with the
// fast fake sink, then the player. This means the override is already in force when Player is
// constructed. They are destroyed in reverse, so the player goes before the scope.
class VideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Player.SetSoundCard(kDefaultSoundDevice);
    }
    QTemporaryDir Dir;
    fixtures::TOutputScope Output{TaudioSinkOverride::FakeSinkFast, true};
    TVideoPlayer Player;
};

}  // namespace

TEST_F(VideoPlayerTest, PictureIsLaidOutAndDrawn) {
    // A nested scope with no sink override stays in force until this test ends.
    fixtures::TOutputScope realSpeed(TaudioSinkOverride::None, true);
    const QString video = fixtures::MakeVideo(Dir.path(), "white.ogv", 64, 36, 30);
    ASSERT_FALSE(video.isEmpty());
    QWidget window;
    window.resize(160, 120);
    Player.SetParentWindow(&window);
    window.show();
    TvideoRecorder rec(Player);
    ASSERT_TRUE(Player.OpenFile(video));
    EXPECT_EQ(Player.Surface()->geometry(), QRect(0, 0, 160, 120));  // fills its parent
    EXPECT_TRUE(Player.Graph()->HasVideo());
    // Stopped with "hide when stopped": no surface yet.
    EXPECT_FALSE(Player.GetVisible());
    EXPECT_FALSE(Player.Pause());  // stopped: nothing to toggle
    ASSERT_TRUE(Player.Play());
    ASSERT_TRUE(WaitUntil([&] { return !Player.Graph()->CurrentFrame().isNull(); }));
    EXPECT_TRUE(Player.GetVisible());
    // A 64x36 picture fitted into 160x120 keeps its aspect: 160 * 36 / 64 = 90 rows high, centred
    // with (120 - 90) / 2 = 15 rows above.
    EXPECT_EQ(Player.Graph()->VideoLayout().Destination, QRect(0, 15, 160, 90));
    EXPECT_EQ(Player.Graph()->VideoLayout().Source, QRect(0, 0, 64, 36));
    Player.Graph()->SetCropTo43(1);
    // Cropping to 4:3 keeps all 36 rows and takes 36 * 4 / 3 = 48 columns, centred at (64 - 48) /
    // 2 = 8.
    EXPECT_EQ(Player.Graph()->VideoLayout().Source, QRect(8, 0, 48, 36));
    Player.Graph()->SetCropTo43(0);

    // The picture itself: white in the middle, black bars above and below.
    Player.Pause();
    const QImage shot = Player.Surface()->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(160, 120));
    EXPECT_GT(qGray(shot.pixel(80, 60)), 240);  // white after the colour conversions
    // Rows 5 and 114 fall inside the bars, which cover rows 0 to 14 and 105 to 119.
    EXPECT_EQ(shot.pixel(80, 5), QColor(Qt::black).rgb());
    EXPECT_EQ(shot.pixel(80, 114), QColor(Qt::black).rgb());

    // A resized panel is laid out again.
    window.resize(400, 100);
    // At 400x100 the height limits the picture: 100 * 64 / 36 = 177.8, rounded to 178 wide,
    // centred at (400 - 178) / 2 = 111.
    EXPECT_EQ(Player.Graph()->VideoLayout().Destination, QRect(111, 0, 178, 100));
    EXPECT_TRUE(rec.FullScreenWishes.empty() || !rec.FullScreenWishes.back());
}

// A wav has no picture, so with auto full screen on, the surface stays hidden and any wish is
// false. The video then shows the surface and leaves the last wish true.
TEST_F(VideoPlayerTest, AutoFullScreenOnlyForPictures) {
    const QString wav = fixtures::MakeWav(Dir.path(), "a.wav", 20);
    const QString video = fixtures::MakeVideo(Dir.path(), "v.ogv", 32, 24, 30);
    TvideoRecorder rec(Player);
    Player.SetAutoFullScreen(true);
    ASSERT_TRUE(Player.PlayFile(wav));
    EXPECT_FALSE(Player.GetVisible());
    // This passes as well when no wish was sent at all.
    for (bool wish : rec.FullScreenWishes) EXPECT_FALSE(wish);
    EXPECT_FALSE(Player.GetFullScreen());

    rec.FullScreenWishes.clear();
    ASSERT_TRUE(Player.PlayFile(video));
    EXPECT_TRUE(Player.GetVisible());
    ASSERT_FALSE(rec.FullScreenWishes.empty());
    EXPECT_TRUE(rec.FullScreenWishes.back());
    EXPECT_TRUE(Player.GetFullScreen());
}

// Each round is press, release, double-click, release. Both double-clicks reach OnDblClick. The
// first switches full screen on and the second switches it back off.
TEST_F(VideoPlayerTest, DoubleClickAsksForFullScreenAndBack) {
    TvideoRecorder rec(Player);
    TmyFilterGraphPanel* surface = Player.Surface();
    surface->resize(100, 100);
    int clicks = 0;
    surface->OnDblClick = [&](TObject*) { ++clicks; };
    for (int i = 0; i < 2; ++i) {
        SendMouse(surface, QEvent::MouseButtonPress, {10, 10});
        SendMouse(surface, QEvent::MouseButtonRelease, {10, 10});
        SendMouse(surface, QEvent::MouseButtonDblClick, {10, 10});
        SendMouse(surface, QEvent::MouseButtonRelease, {10, 10});
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(rec.FullScreenWishes, (std::vector<bool>{true, false}));

    rec.FullScreenWishes.clear();
    // With double-click full screen turned off, a double-click produces no wish.
    Player.SetDoubleClickFullScreen(false);
    SendMouse(surface, QEvent::MouseButtonDblClick, {10, 10});
    EXPECT_TRUE(rec.FullScreenWishes.empty());
    // A single click asks only when told to.
    surface->SetSingleClickFullScreen(true);
    SendMouse(surface, QEvent::MouseButtonPress, {10, 10});
    SendMouse(surface, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(rec.FullScreenWishes, (std::vector<bool>{true}));
}

// Each TimerTick counts as 500 ms of idle time, per the 5000 ms note on ten ticks below.
TEST_F(VideoPlayerTest, CursorHidesAfterFiveIdleSecondsInFullScreen) {
    TmyFilterGraphPanel* surface = Player.Surface();
    surface->resize(100, 100);
    // Not full screen: the idle time does not run.
    for (int i = 0; i < 20; ++i) surface->TimerTick();
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);

    Player.SetFullScreen(true);
    for (int i = 0; i < 10; ++i) surface->TimerTick();  // 5000 ms: not yet
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);
    // The eleventh tick, 5500 ms, hides the cursor, so the idle time must pass five seconds, not
    // just reach them.
    surface->TimerTick();
    EXPECT_EQ(surface->cursor().shape(), Qt::BlankCursor);
    SendMouse(surface, QEvent::MouseMove, {20, 20});
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(surface->IdleTime(), 0);
    // A move restarts the count.
    for (int i = 0; i < 6; ++i) surface->TimerTick();
    SendMouse(surface, QEvent::MouseMove, {21, 20});
    for (int i = 0; i < 6; ++i) surface->TimerTick();
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);
}

// A stop is reported as one psStopped state. At the end of a file, "finished" comes before the
// stopped state, and neither is repeated.
TEST_F(VideoPlayerTest, StopAndEndAreReportedOnce) {
    const QString wav = fixtures::MakeWav(Dir.path(), "s.wav", 30);
    TvideoRecorder rec(Player);
    ASSERT_TRUE(Player.PlayFile(wav));
    // Clearing here drops the reports from starting playback, so only those caused by Stop are
    // compared.
    rec.Log.clear();
    EXPECT_TRUE(Player.Stop());
    EXPECT_EQ(rec.Log, QStringList{"state psStopped"});
    // A stop of a stopped player reports nothing new.
    rec.Log.clear();
    EXPECT_TRUE(Player.Stop());
    EXPECT_TRUE(rec.Log.isEmpty());

    // The end of a file: finished, then the state.
    ASSERT_TRUE(Player.PlayFile(wav));
    rec.Log.clear();
    // The log is cleared right after PlayFile, so any state reports before the end would also show
    // up in the comparison.
    ASSERT_TRUE(WaitUntil([&] { return rec.Log.contains("finished"); }));
    EXPECT_EQ(rec.Log, QStringList({"finished", "state psStopped"}));
    EXPECT_EQ(Player.GetPlayState(), psStopped);
}

TEST_F(VideoPlayerTest, TimeReportsWhilePlaying) {
    fixtures::TOutputScope realSpeed(TaudioSinkOverride::None, true);
    // This player is created after the no-override scope opens, unlike the fixture's player.
    TVideoPlayer player;
    player.SetSoundCard(kDefaultSoundDevice);
    const QString wav = fixtures::MakeWav(Dir.path(), "t.wav", 20);
    TvideoRecorder rec(player);
    ASSERT_TRUE(player.PlayFile(wav));
    ASSERT_TRUE(WaitUntil([&] { return rec.Times >= 2; }));
    // The length comes from GetDuration, which gives whole seconds times 1000. That makes 2000
    // here, not a finer figure.
    EXPECT_EQ(rec.LastLength, 2000u);
    EXPECT_EQ(player.GetDuration(), 2000);
    EXPECT_GT(player.GetPosition(), 0);
}

TEST_F(VideoPlayerTest, FiltersWindowListsTheElements) {
    const QString wav = fixtures::MakeWav(Dir.path(), "f.wav", 5);
    ASSERT_TRUE(Player.OpenFile(wav));
    // The dialog lists one line per element of the graph, in the graph's order. "wavparse" is the
    // GStreamer element that parses a wav file.
    std::unique_ptr<QDialog> window = Player.CreateFiltersWindow();
    EXPECT_EQ(window->windowTitle(), "DirectShow Filters");
    auto* list = window->findChild<QListWidget*>("lbFilters");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), Player.Graph()->Filters().Count());
    EXPECT_GT(list->count(), 2);
    EXPECT_FALSE(list->findItems("wavparse", Qt::MatchStartsWith).isEmpty());
}

TEST_F(VideoPlayerTest, Settings) {
    // An empty ini file leaves every setting at its default.
    TMemIniFile ini;
    Player.LoadSettings(ini, "Player");
    EXPECT_EQ(Player.SoundCard(), kDefaultSoundDevice);
    EXPECT_EQ(Player.GetFullScreenMonitor(), 0);
    EXPECT_FALSE(Player.GetAutoFullScreen());
    EXPECT_TRUE(Player.DoubleClickFullScreen());
    EXPECT_TRUE(Player.Surface()->DoubleClickFullScreen());

    // An index past the last monitor falls back to monitor 0.
    Player.SetFullScreenMonitor(5);  // the offscreen platform has one monitor
    EXPECT_EQ(Player.GetFullScreenMonitor(), 0);
    // The full-screen form is one pixel taller than the screen.
    EXPECT_EQ(Player.Surface()->FullScreenForm()->height(),
              QGuiApplication::primaryScreen()->geometry().height() + 1);

    Player.SetAutoFullScreen(true);
    Player.SetDoubleClickFullScreen(false);
    Player.SaveSettings(ini, "Player");
    // Booleans are saved as "1" and "0".
    EXPECT_EQ(ini.ReadString("Player", "AutoFullScreen", ""), "1");
    EXPECT_EQ(ini.ReadString("Player", "DoubleClickFullScreen", ""), "0");
    EXPECT_EQ(ini.ReadString("Player", "FullScreenMonitor", ""), "0");
    EXPECT_EQ(ini.ReadString("Player", "VideoSoundCard", ""), kDefaultSoundDevice);

    TVideoPlayer other;
    // A monitor value that is not a number loads as 0.
    ini.WriteString("Player", "FullScreenMonitor", "junk");
    other.LoadSettings(ini, "Player");
    EXPECT_TRUE(other.GetAutoFullScreen());
    EXPECT_FALSE(other.Surface()->DoubleClickFullScreen());
    EXPECT_EQ(other.GetFullScreenMonitor(), 0);
    EXPECT_TRUE(other.IsReady());
}

// The surface is a child of the window, so deleting the window deletes the surface. The player's
// pointer then reads null, and so does the graph's panel. Playback still starts without it, and
// GetVisible stays false.
TEST_F(VideoPlayerTest, SurfaceFreedByItsParentIsForgotten) {
    auto window = std::make_unique<QWidget>();
    Player.SetParentWindow(window.get());
    window.reset();
    EXPECT_EQ(Player.Surface(), nullptr);
    EXPECT_EQ(Player.Graph()->Panel(), nullptr);
    const QString wav = fixtures::MakeWav(Dir.path(), "p.wav", 3);
    EXPECT_TRUE(Player.PlayFile(wav));
    EXPECT_FALSE(Player.GetVisible());
}
