// The jukebox and the player together: three queued one-second tracks play
// in order, each asked for at the end of the one before.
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

using testsupport::WaitUntil;

TEST(JukeboxPlayback, ThreeQueuedTracksPlayInOrderThroughTheFakeSink) {
    fixtures::TOutputScope output{TaudioSinkOverride::FakeSinkFast, true};
    JukeboxFixture f;
    QStringList files;
    {
        TaudioTagList library;
        for (int i = 1; i <= 3; ++i) {
            files << fixtures::MakeWav(f.Dir.path(), QString("t%1.wav").arg(i), 10, 300 * i);
            ASSERT_FALSE(files.back().isEmpty());
            library.AddTag(MakeTrack(files.back(), QString("Track %1").arg(i)));
        }
        ASSERT_TRUE(library.SaveToFile(f.Path("jukebox.dat")));
    }
    TlocalJukeboxLoader loader;
    loader.SetJukeboxList(f.Library.get());
    loader.LoadAll();
    ASSERT_EQ(f.Library->GlobalList().Count(), 3);
    f.Library->SetRandomPlayEnabled(false);
    TlocalJukebox& jukebox = f.Jukebox();

    QStringList log;
    TcustomMediaPlayerEvents events;
    auto owned = std::make_unique<TdshowPlayer>();
    TdshowPlayer* player = owned.get();
    events.OnGetNextTagger = [&](TObject*, TaudioTagPtr& Tag) { Tag = jukebox.GetNextTrack(); };
    events.OnPlaybackStart = [&](TObject*, const TaudioTagPtr& Tag) {
        log << "start " + (Tag ? Tag->Title() : QString("none"));
        jukebox.TrackStarted(Tag);
    };
    events.OnPlaybackFinished = [&](TObject*, const TaudioTagPtr& Tag) {
        log << "finished " + (Tag ? Tag->Title() : QString("none"));
        QTimer::singleShot(0, [player] { player->Next(); });
    };
    jukebox.SetPlayerEvents(&events);
    jukebox.SetPlayer(std::move(owned));
    TMemIniFile ini;
    player->LoadSettings(ini, "Player");
    ASSERT_TRUE(player->IsReady());

    for (const QString& file : files) {
        TaudioTagPtr t;
        ASSERT_TRUE(f.Library->FindTrackByFilename(file, t));
        f.Library->QueueAdd(t);
    }
    player->Play();
    ASSERT_TRUE(WaitUntil([&] { return log.contains("start none"); }));
    EXPECT_EQ(log,
              QStringList({"start Track 1", "finished Track 1", "start Track 2", "finished Track 2",
                           "start Track 3", "finished Track 3", "start none"}));
    EXPECT_EQ(jukebox.Queue().Count(), 0);
    EXPECT_EQ(JukeboxFixture::Files(jukebox.HistoryList()), files);
    for (const QString& file : files) {
        const TdynamicTagInfoPtr info = f.Library->Statistics().FindInfo(file);
        ASSERT_TRUE(info) << file.toStdString();
        EXPECT_EQ(info->TimesPlayed(), 1);
    }
    EXPECT_TRUE(QFileInfo::exists(f.Path("history.txt")));
    // The jukebox frees its player; the events outlive it.
    f.Library.reset();
}
