/*
 * Tests of the library's queue, statistics, URL, stacker and playlist operations, each run on a
 * fresh JukeboxFixture. Tracks go in through calls on f.Library, and the results are read back
 * from the fixture's jukebox (Queue, SuperQueue, Stacker, ActivatedPlaylist) and from the
 * library's Statistics and PopList. QueueChanges hooks the jukebox's OnQueueChange event, so a
 * test can count how many change events a single operation fires. Files written by the library are
 * checked in the fixture's own folder through f.Path.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <QFileInfo>
#include <chrono>
#include <mutex>
#include <thread>

#include "foundation/lists/string_list.h"
#include "jukebox/tests/jukebox_fixture.h"
#include "jukebox/url_list.h"
#include "library/audio_tag_file_list.h"
#include "library/dynamic_tag_info.h"

namespace {

// Counts OnQueueChange events from its construction on. SetEvents is given the address of Events,
// and the handler captures this, so the object has to stay in scope for as long as the jukebox may
// fire the event.
struct QueueChanges {
    TcustomJukeboxEvents Events;
    int Count = 0;
    explicit QueueChanges(TlocalJukebox& J) {
        Events.OnQueueChange = [this](TObject*) { ++Count; };
        J.SetEvents(&Events);
    }
};

}  // namespace

// Queueing the same tag twice gives two clones: neither one is the caller's object, and they are
// not each other. Editing the caller's tag afterwards therefore changes no queued title.
TEST(JukeboxOperations, QueueAddTwiceGivesTwoIndependentClones) {
    JukeboxFixture f;
    TaudioTagPtr a = MakeTrack("/m/a.mp3");
    f.Library->QueueAdd(a);
    f.Library->QueueAdd(a);
    TaudioTagList& q = f.Jukebox().Queue();
    ASSERT_EQ(q.Count(), 2);
    EXPECT_NE(q.GetTag(0), a);
    EXPECT_NE(q.GetTag(0), q.GetTag(1));
    a->SetTitle("changed");
    // A track made from a file name alone has that name as its title, so the clone keeps
    // "/m/a.mp3" while the original becomes "changed".
    EXPECT_EQ(q.GetTag(0)->Title(), "/m/a.mp3");
    // Each QueueAdd counts once, so two adds of one file give TimesQueued 2.
    EXPECT_EQ(f.Library->Statistics().FindInfo("/m/a.mp3")->TimesQueued(), 2);
    TpopularityTagList& pop = f.Library->PopList();
    // The popularity list holds one entry per file, not one per add, and that entry's Data holds
    // the count (2).
    ASSERT_EQ(pop.GetCount(), 1);
    EXPECT_EQ(pop.GetTag(0)->Data(), 2u);
    // The popularity list is kept in poplist.dat and read back at start-up.
    JukeboxFixture g;
    // A second fixture has its own folder. Loading the first fixture's copied poplist.dat there
    // has to give the same single entry with count 2.
    ASSERT_TRUE(QFile::copy(f.Path("poplist.dat"), g.Path("poplist.dat")));
    g.Library->LoadPopularity();
    ASSERT_EQ(g.Library->PopList().GetCount(), 1);
    EXPECT_EQ(g.Library->PopList().GetTag(0)->Data(), 2u);
}

// QueueAdd starts the statistics save in the background. FlushStatistics waits for it, so both
// files can be opened straight after.
TEST(JukeboxOperations, QueueingWritesTheStatisticsInTheBackground) {
    JukeboxFixture f;
    TdynamicTagInfoList& stats = f.Library->Statistics();
    // The CSV export goes to the name set here, while dyninfo.dat is written to the fixture folder
    // under its own name.
    stats.SetExportFileName(f.Path("dyninfo.csv"));
    f.Library->QueueAdd(MakeTrack("/m/a.mp3"));
    f.Library->FlushStatistics();
    QFile csv(f.Path("dyninfo.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().contains("/m/a.mp3"));
    QFile dat(f.Path("dyninfo.dat"));
    ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
    // The pattern includes the '|' that follows the file name in the dat file's lines, not just
    // the name somewhere in the text.
    EXPECT_TRUE(dat.readAll().contains("/m/a.mp3|"));
}

// The library destroyed while a background save runs: the save ends with
// the library's base part and uses nothing of the parts destroyed before it
// (the ThreadSanitizer run reports the save's calls on a half-destroyed
// library).
TEST(JukeboxOperations, LibraryDestroyedWhileTheStatisticsAreSaved) {
    // Holding the library's lock while queueing keeps the background save waiting. The sleep gives
    // it time to reach that wait, and leaving the block lets it go on.
    JukeboxFixture f;
    {
        // The save starts, then waits for the library lock.
        std::lock_guard<TlockObject> guard(f.Library->Lock());
        f.Library->QueueAdd(MakeTrack("/m/a.mp3"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The library is destroyed while that save may still be running. The dat file has to hold the
    // track afterwards all the same.
    f.Library.reset();
    QFile dat(f.Path("dyninfo.dat"));
    ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dat.readAll().contains("/m/a.mp3|"));
}

// One track is queued before the maximum of 2 is set. After QueueAddTracks the queue holds only a
// and b: /m/old.mp3 is gone and c does not fit. The entry with no object is passed over.
TEST(JukeboxOperations, QueueAddTracksClonesAndCountsOnlyAddedTracks) {
    JukeboxFixture f;
    f.Library->QueueAdd(MakeTrack("/m/old.mp3"));
    TaudioTagPtr a = MakeTrack("/m/a.mp3"), b = MakeTrack("/m/b.mp3"), c = MakeTrack("/m/c.mp3");
    f.Jukebox().Queue().SetMax(2);
    TStringList tracks;
    tracks.AddObject("a", a.get());
    tracks.AddObject("b", b.get());
    tracks.AddObject("c", c.get());
    tracks.AddObject("none", nullptr);
    f.Library->QueueAddTracks(tracks, false, false);
    TaudioTagList& q = f.Jukebox().Queue();
    EXPECT_EQ(JukeboxFixture::Files(q), QStringList({"/m/a.mp3", "/m/b.mp3"}));
    EXPECT_NE(q.GetTag(0), a);
    // Only tracks that entered the queue are counted, so b is counted exactly once.
    EXPECT_EQ(f.Library->Statistics().FindInfo("/m/b.mp3")->TimesQueued(), 1);
    // Refused by the queue's maximum: not counted.
    EXPECT_FALSE(f.Library->Statistics().FindInfo("/m/c.mp3"));
}

// With no-duplicates on, title and artist are compared ignoring case, for QueueAdd and
// QueueAddAtTop alike. Refused tracks leave no statistics entry at all.
TEST(JukeboxOperations, NoDuplicatesRefusesSameTitleAndArtistWithoutCounting) {
    JukeboxFixture f;
    f.Library->SetQueueNoDuplicates(true);
    f.Library->QueueAdd(MakeTrack("/m/a.mp3", "Song", "Band"));
    f.Library->QueueAdd(MakeTrack("/m/b.mp3", "SONG", "band"));
    f.Library->QueueAddAtTop(MakeTrack("/m/c.mp3", "song", "BAND"));
    EXPECT_EQ(f.Jukebox().Queue().Count(), 1);
    EXPECT_FALSE(f.Library->Statistics().FindInfo("/m/b.mp3"));
    EXPECT_FALSE(f.Library->Statistics().FindInfo("/m/c.mp3"));
}

// QueueAddAtTop puts the track ahead of the queued one. SuperQueueAdd goes to the separate super
// queue and, unlike the queue, records no statistics.
TEST(JukeboxOperations, QueueAddAtTopAndSuperQueueAdd) {
    JukeboxFixture f;
    f.Library->QueueAdd(MakeTrack("/m/a.mp3"));
    f.Library->QueueAddAtTop(MakeTrack("/m/top.mp3"));
    EXPECT_EQ(JukeboxFixture::Files(f.Jukebox().Queue()), QStringList({"/m/top.mp3", "/m/a.mp3"}));
    f.Library->SuperQueueAdd(MakeTrack("/m/s.mp3"));
    EXPECT_EQ(f.Jukebox().SuperQueue().Count(), 1);
    EXPECT_FALSE(f.Library->Statistics().FindInfo("/m/s.mp3"));

    // A full queue refuses the track at the top as at the end, and says so.
    int reports = 0;
    f.Jukebox().Queue().SetOnMaxExceeded([&](TObject*) { ++reports; });
    // The queue already holds 2 tracks, so a maximum of 2 leaves no room. The handler is set first
    // so that it sees the refusal.
    f.Jukebox().Queue().SetMax(2);
    f.Library->QueueAddAtTop(MakeTrack("/m/late.mp3"));
    EXPECT_EQ(JukeboxFixture::Files(f.Jukebox().Queue()), QStringList({"/m/top.mp3", "/m/a.mp3"}));
    // One refused track gives one report.
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(f.Library->Statistics().FindInfo("/m/late.mp3"));
}

// The fixture's jukebox has no player, so PlayNow neither queues the track nor counts it.
TEST(JukeboxOperations, PlayNowWithoutPlayerDoesNothing) {
    JukeboxFixture f;
    f.Library->PlayNow(MakeTrack("/m/a.mp3"));
    EXPECT_EQ(f.Jukebox().Queue().Count(), 0);
    EXPECT_FALSE(f.Library->Statistics().FindInfo("/m/a.mp3"));
}

TEST(JukeboxOperations, QueueRotateMovesHeadToEndInOneChange) {
    struct Case {
        QStringList Queue;
        int Count;
        QStringList Expected;
    };
    // Each rotation step moves the head to the end. With 2 steps, a,b,c becomes b,c,a and then
    // c,a,b. With 4 steps on three tracks, 4 - 3 = 1 step, giving b,c,a. 0 steps and an empty
    // queue change nothing.
    const Case cases[] = {
        {{"a", "b", "c"}, 2, {"c", "a", "b"}},
        {{"a", "b", "c"}, 0, {"a", "b", "c"}},
        {{"a", "b", "c"}, 4, {"b", "c", "a"}},
        {{}, 3, {}},
    };
    for (const Case& c : cases) {
        JukeboxFixture f;
        for (const QString& n : c.Queue) f.Library->QueueAdd(MakeTrack(n));
        // Created after the tracks are queued, so only the rotation's events are counted.
        QueueChanges changes(f.Jukebox());
        f.Library->QueueRotate(c.Count);
        EXPECT_EQ(JukeboxFixture::Files(f.Jukebox().Queue()), c.Expected);
        // Exactly one change event per call whatever the count, even for 0 steps or an empty
        // queue, never one per step.
        EXPECT_EQ(changes.Count, 1);
    }
}

// Moving the first track up, the last down, to index 3 of three, from index -1, and deleting index
// 3 all leave the queue as a,b,c.
TEST(JukeboxOperations, QueueMovesAndDeletesIgnoreBadIndexes) {
    JukeboxFixture f;
    for (const char* n : {"a", "b", "c"}) f.Library->QueueAdd(MakeTrack(n));
    TaudioTagList& q = f.Jukebox().Queue();
    QueueChanges changes(f.Jukebox());
    f.Library->QueueMoveUp(0);
    f.Library->QueueMoveDown(2);
    f.Library->QueueMove(0, 3);
    f.Library->QueueMove(-1, 0);
    f.Library->QueueDelete(3);
    EXPECT_EQ(JukeboxFixture::Files(q), QStringList({"a", "b", "c"}));
    // MoveUp(2) swaps the last track with the one before it: a,b,c becomes a,c,b.
    f.Library->QueueMoveUp(2);
    EXPECT_EQ(JukeboxFixture::Files(q), QStringList({"a", "c", "b"}));
    // MoveDown(0) swaps the first two: a,c,b becomes c,a,b.
    f.Library->QueueMoveDown(0);
    EXPECT_EQ(JukeboxFixture::Files(q), QStringList({"c", "a", "b"}));
    // QueueMove(2, 0) takes the last track to the front: c,a,b becomes b,c,a.
    f.Library->QueueMove(2, 0);
    EXPECT_EQ(JukeboxFixture::Files(q), QStringList({"b", "c", "a"}));
    // Deleting index 1 removes c, leaving b,a.
    f.Library->QueueDelete(1);
    EXPECT_EQ(JukeboxFixture::Files(q), QStringList({"b", "a"}));
    f.Library->QueueClear();
    EXPECT_EQ(q.Count(), 0);
    // Moves leave the statistics alone.
    EXPECT_EQ(f.Library->Statistics().FindInfo("a")->TimesQueued(), 1);
}

// QueueAddList queues a clone of each track of the list in order and counts each one once.
TEST(JukeboxOperations, QueueAddListCopiesEveryTrack) {
    JukeboxFixture f;
    TaudioTagList album;
    album.AddTag(MakeTrack("/m/1.mp3"));
    album.AddTag(MakeTrack("/m/2.mp3"));
    f.Library->QueueAddList(album);
    TaudioTagList& q = f.Jukebox().Queue();
    EXPECT_EQ(JukeboxFixture::Files(q), QStringList({"/m/1.mp3", "/m/2.mp3"}));
    EXPECT_NE(q.GetTag(0), album.GetTag(0));
    EXPECT_EQ(f.Library->Statistics().FindInfo("/m/2.mp3")->TimesQueued(), 1);
}

// URL names are matched ignoring case: adding "jazz" after "Jazz" still leaves one entry, and
// DeleteURL("JAZZ") removes it. With auto-save on, an add writes internetradio.dat.
TEST(JukeboxOperations, URLsAddAndDelete) {
    JukeboxFixture f;
    f.Library->SetAutoSaveURLs(true);
    f.Library->AddURL("Jazz", "http://jazz/");
    f.Library->AddURL("jazz", "http://jazz2/");
    EXPECT_EQ(f.Library->URLList().Count(), 1);
    EXPECT_TRUE(QFileInfo::exists(f.Path("internetradio.dat")));
    f.Library->DeleteURL("JAZZ");
    EXPECT_EQ(f.Library->URLList().Count(), 0);
}

namespace {

// Returns a titled list with one track per file name; the caller owns the list.
std::unique_ptr<TaudioTagList> MakeList(const QString& Title, const QStringList& Files) {
    auto l = std::make_unique<TaudioTagList>();
    l->SetTitle(Title);
    for (const QString& f : Files) l->AddTag(MakeTrack(f));
    return l;
}

}  // namespace

// Index -1 appends a cartridge, a null list is not loaded, and index 9, past the end, appends as
// well. The stacker holds clones, not the loaded lists' tags.
TEST(JukeboxOperations, StackerPlaysCartridgesAndFollowsIntoTheNext) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    const auto a = MakeList("A", {"/m/a1", "/m/a2"});
    const auto b = MakeList("B", {"/m/b1"});
    f.Library->LoadStackerCartridge(a.get(), -1);
    f.Library->LoadStackerCartridge(b.get(), -1);
    f.Library->LoadStackerCartridge(nullptr, -1);
    ASSERT_EQ(j.Stacker().GetCount(), 2);
    // An index out of range appends instead of failing.
    const auto c = MakeList("C", {"/m/c1"});
    f.Library->LoadStackerCartridge(c.get(), 9);
    ASSERT_EQ(j.Stacker().GetCount(), 3);
    EXPECT_EQ(j.Stacker().GetList(2)->Title(), "C");
    // Removed directly on the stacker, leaving A and B.
    j.Stacker().Remove(j.Stacker().GetList(2));
    ASSERT_EQ(j.Stacker().GetCount(), 2);
    EXPECT_NE(j.Stacker().GetList(0)->GetTag(0), a->GetTag(0));
    // With random off, the first cartridge becomes the current one.
    f.Library->SetStackerRandom(false);
    EXPECT_EQ(j.Stacker().CurrentPlaylist(), j.Stacker().GetList(0));
    // There is no status text until a track from the stacker has started.
    EXPECT_EQ(j.GetStackerStatusText(), "");
    f.Library->SetStackerActive(true);
    // Once active, the stacker's track list holds A's two tracks and B's one: 3.
    EXPECT_EQ(j.StackerList().Count(), 3);

    TaudioTagPtr next = j.GetNextTrack();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Filename(), "/m/a1");
    EXPECT_EQ(j.NextSource(), jsStacker);
    EXPECT_EQ(j.NextCartridgeName(), "A");
    // GetNextTrack only names the next cartridge. TrackStarted is the call that makes A current
    // and gives it as the status text.
    j.TrackStarted(next->Clone());
    EXPECT_EQ(j.CurrentCartridgeName(), "A");
    EXPECT_EQ(j.GetStackerStatusText(), "A");
    EXPECT_EQ(PlayNext(j)->Filename(), "/m/a2");
    // After A's last track, playback goes on into B.
    EXPECT_EQ(PlayNext(j)->Filename(), "/m/b1");
    // The cartridge that playback moved into is the current one now.
    EXPECT_EQ(j.Stacker().CurrentPlaylist()->Title(), "B");
    EXPECT_EQ(j.CurrentCartridgeName(), "B");
    // After B's only track, playback goes back to A's first.
    EXPECT_EQ(PlayNext(j)->Filename(), "/m/a1");
}

// With random stacking on, SetStackerIndex leaves no current cartridge. Once it is off, the index
// and the Previous/Next calls wrap around the three cartridges.
TEST(JukeboxOperations, StackerIndexSelection) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    for (const char* t : {"A", "B", "C"}) {
        const auto l = MakeList(t, {QString("/m/") + t});
        f.Library->LoadStackerCartridge(l.get(), -1);
    }
    f.Library->SetStackerIndex(1);
    EXPECT_EQ(j.Stacker().CurrentPlaylist(), nullptr);  // random stacking
    f.Library->SetStackerRandom(false);
    // -1 wraps to the last cartridge, C.
    f.Library->SetStackerIndex(-1);
    EXPECT_EQ(j.Stacker().CurrentPlaylist()->Title(), "C");
    // 3, one past the last index of three, wraps to A.
    f.Library->SetStackerIndex(3);
    EXPECT_EQ(j.Stacker().CurrentPlaylist()->Title(), "A");
    // Previous from A wraps to C, and Next from C comes back to A.
    f.Library->StackerPrevious();
    EXPECT_EQ(j.Stacker().CurrentPlaylist()->Title(), "C");
    f.Library->StackerNext();
    EXPECT_EQ(j.Stacker().CurrentPlaylist()->Title(), "A");
    f.Library->RemoveStackerCartridge(j.Stacker().GetList(0));
    EXPECT_EQ(j.Stacker().GetCount(), 2);
    f.Library->ClearStacker();
    EXPECT_EQ(j.Stacker().GetCount(), 0);
}

// The playlist is found by title ignoring case ("party" finds "Party"). Its tracks play in order,
// with jsActivePlaylist as the source.
TEST(JukeboxOperations, ActivatedPlaylistPlaysAndUnknownTitleClearsIt) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    TcustomJukeboxEvents events;
    std::vector<TaudioTagList*> seen;
    events.OnActivePreloadedListChanged = [&](TObject*, TaudioTagList* L) { seen.push_back(L); };
    j.SetEvents(&events);
    const auto party = MakeList("Party", {"/m/p1", "/m/p2"});
    f.Library->Playlists().AddCopyOfList(*party, "Party");
    f.Library->ActivatePlaylist("party");
    ASSERT_TRUE(j.ActivatedPlaylist());
    EXPECT_EQ(j.ActivatedPlaylist()->Title(), "Party");
    EXPECT_EQ(f.Library->GetActivePlaylist(), j.ActivatedPlaylist());
    EXPECT_EQ(PlayNext(j)->Filename(), "/m/p1");
    EXPECT_EQ(j.CurrentSource(), jsActivePlaylist);
    EXPECT_EQ(PlayNext(j)->Filename(), "/m/p2");

    // Only reports made from here on are checked.
    seen.clear();
    f.Library->ActivatePlaylist("nothing");
    EXPECT_EQ(j.ActivatedPlaylist(), nullptr);
    // With no activated playlist, GetActivePlaylist gives the playlists' current list.
    f.Library->Playlists().SetCurrentList(f.Library->Playlists().GetList(0));
    EXPECT_EQ(f.Library->GetActivePlaylist(), f.Library->Playlists().GetList(0));
    f.Library->Playlists().SetCurrentList(nullptr);
    // Of the calls since the clear, exactly one reported a change, and that report was to no list.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), nullptr);

    // Removing the activated playlist forgets it.
    f.Library->ActivatePlaylist("Party");
    // Removing the playlist through the library also clears the jukebox's activated playlist.
    f.Library->RemovePlaylist(f.Library->Playlists().GetList(0));
    EXPECT_EQ(f.Library->Playlists().GetCount(), 0);
    EXPECT_EQ(j.ActivatedPlaylist(), nullptr);
}
