// The jukebox and the player together: queued tracks play in order, each
// asked for at the end of the one before; a track whose file cannot be
// played is passed over without being counted as played.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTimer>

#include "foundation/formats/ini_files.h"
#include "jukebox/jukebox_loader.h"
#include "jukebox/tests/jukebox_fixture.h"
#include "library/audio_tag_history_list.h"
#include "library/dynamic_tag_info.h"
#include "playback/players/gst_player.h"
#include "playback/players/tests/media_fixtures.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_support.h"

using testsupport::WaitUntil;

namespace {

// The main window's part: answers the player with the jukebox's next track,
// reports every start to the jukebox and asks for the next track at the end
// of one. The jukebox owns the player.
struct TjukeboxHost {
    // Saves the files as jukebox.dat and loads it through the loader, so the queued tags are the
    // library's own. It then installs the events, hands the player to the jukebox and queues every
    // file in order. Ok turns false if the save, the load count, the player's readiness or any
    // look-up fails.
    TjukeboxHost(JukeboxFixture& F, const QStringList& Files) {
        TaudioTagList library;
        for (int i = 0; i < Files.size(); ++i)
            library.AddTag(MakeTrack(Files[i], QString("Track %1").arg(i + 1)));
        Ok = library.SaveToFile(F.Path("jukebox.dat"));
        TlocalJukeboxLoader loader;
        loader.SetJukeboxList(F.Library.get());
        loader.LoadAll();
        // Random play is turned off, since the logs expect no track once the queued ones are done.
        F.Library->SetRandomPlayEnabled(false);
        TlocalJukebox& jukebox = F.Jukebox();
        auto owned = std::make_unique<TdshowPlayer>();
        // A raw pointer is kept, because SetPlayer moves ownership to the jukebox. It stays valid
        // only while the library lives.
        Player = owned.get();
        Events.OnGetNextTagger = [&jukebox](TObject*, TaudioTagPtr& Tag) {
            // Each track the player asks for is taken from the jukebox: the queue head, or nothing
            // once the queue is empty.
            Tag = jukebox.GetNextTrack();
        };
        Events.OnPlaybackStart = [this, &jukebox](TObject*, const TaudioTagPtr& Tag) {
            Log << "start " + (Tag ? Tag->Title() : QString("none"));
            jukebox.TrackStarted(Tag);
        };
        Events.OnPlaybackFinished = [this](TObject*, const TaudioTagPtr& Tag) {
            Log << "finished " + (Tag ? Tag->Title() : QString("none"));
            // The next track is asked for from the event loop, after the finished handler has
            // returned, rather than inside it.
            QTimer::singleShot(0, [player = Player] { player->Next(); });
        };
        jukebox.SetPlayerEvents(&Events);
        jukebox.SetPlayer(std::move(owned));
        TMemIniFile ini;
        Player->LoadSettings(ini, "Player");
        Ok = Ok && F.Library->GlobalList().Count() == Files.size() && Player->IsReady();
        for (const QString& file : Files) {
            TaudioTagPtr t;
            // The library's own tag is looked up and queued, so statistics and history refer to
            // the loaded tracks.
            Ok = Ok && F.Library->FindTrackByFilename(file, t);
            if (t) F.Library->QueueAdd(t);
        }
    }

    TcustomMediaPlayerEvents Events;
    TdshowPlayer* Player = nullptr;
    QStringList Log;
    bool Ok = false;
};

}  // namespace

TEST(JukeboxPlayback, ThreeQueuedTracksPlayInOrderThroughTheFakeSink) {
    fixtures::TOutputScope output{TaudioSinkOverride::FakeSinkFast, true};
    JukeboxFixture f;
    QStringList files;
    for (int i = 1; i <= 3; ++i) {
        files << fixtures::MakeWav(f.Dir.path(), QString("t%1.wav").arg(i), 10, 300 * i);
        ASSERT_FALSE(files.back().isEmpty());
    }
    TjukeboxHost host(f, files);
    ASSERT_TRUE(host.Ok);
    TlocalJukebox& jukebox = f.Jukebox();

    host.Player->Play();
    // The run is over once the player asks after the last track and gets none.
    ASSERT_TRUE(WaitUntil([&] { return host.Log.contains("start none"); }));
    EXPECT_EQ(host.Log,
              QStringList({"start Track 1", "finished Track 1", "start Track 2", "finished Track 2",
                           "start Track 3", "finished Track 3", "start none"}));
    EXPECT_EQ(jukebox.Queue().Count(), 0);
    // History holds each file once, in play order.
    EXPECT_EQ(JukeboxFixture::Files(jukebox.HistoryList()), files);
    for (const QString& file : files) {
        const TdynamicTagInfoPtr info = f.Library->Statistics().FindInfo(file);
        ASSERT_TRUE(info) << file.toStdString();
        // Each track played once, so each has a play count of 1.
        EXPECT_EQ(info->TimesPlayed(), 1);
    }
    EXPECT_TRUE(QFileInfo::exists(f.Path("history.txt")));
    // The jukebox frees its player; the events outlive it.
    f.Library.reset();
}

TEST(JukeboxPlayback, ABrokenQueuedTrackIsPassedOverWithoutBeingCounted) {
    fixtures::TOutputScope output{TaudioSinkOverride::FakeSinkFast, true};
    JukeboxFixture f;
    const QString broken = f.Path("broken.mp3");
    // A file of repeated bytes under an .mp3 name and a .wav name with no file behind it. Both
    // still start and finish in the log, but neither one reaches history or a play count.
    ASSERT_TRUE(testsupport::WriteFileBytes(broken, QByteArray(4096, '\x5a')));
    const QString missing = f.Path("missing.wav");
    const QString good = fixtures::MakeWav(f.Dir.path(), "good.wav", 3);
    ASSERT_FALSE(good.isEmpty());
    const QStringList files{broken, missing, good};
    TjukeboxHost host(f, files);
    ASSERT_TRUE(host.Ok);
    TlocalJukebox& jukebox = f.Jukebox();

    host.Player->Play();
    ASSERT_TRUE(WaitUntil([&] { return host.Log.contains("start none"); }))
        << host.Log.join(", ").toStdString();
    EXPECT_EQ(host.Log,
              QStringList({"start Track 1", "finished Track 1", "start Track 2", "finished Track 2",
                           "start Track 3", "finished Track 3", "start none"}));
    EXPECT_EQ(jukebox.Queue().Count(), 0);
    // Only the track that played is history and statistics.
    EXPECT_EQ(JukeboxFixture::Files(jukebox.HistoryList()), QStringList{good});
    for (const QString& file : {broken, missing}) {
        const TdynamicTagInfoPtr info = f.Library->Statistics().FindInfo(file);
        // Either no entry or a play count of 0 is accepted for the unplayable files.
        EXPECT_TRUE(!info || info->TimesPlayed() == 0) << file.toStdString();
    }
    const TdynamicTagInfoPtr played = f.Library->Statistics().FindInfo(good);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->TimesPlayed(), 1);
    // The library, and with it the player, is freed while the host and its events still exist.
    f.Library.reset();
}
