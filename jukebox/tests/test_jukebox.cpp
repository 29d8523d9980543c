/*
 * Checks how the local jukebox picks its next track and what starting that track does. The super
 * queue comes before the queue, and repeat play returns the current track. When no list has a
 * track, the random pool or a station with a matching address supplies one. GetNextTrack only
 * looks ahead and leaves the lists alone; TrackStarted removes the track from the head of its
 * source and records it in history and statistics. Each test builds its own JukeboxFixture and
 * drives the jukebox through its library, so lists, settings and files start empty every time.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "foundation/formats/ini_files.h"
#include "foundation/lists/string_list.h"
#include "jukebox/tests/jukebox_fixture.h"
#include "jukebox/url_list.h"
#include "library/audio_tag_history_list.h"
#include "library/dynamic_tag_info.h"
#include "library/rating_weights.h"
#include "library/tagger_lists_rules.h"

// GetNextTrack only looks ahead: asking twice returns the same pointer and the super queue still
// holds its entry. Only TrackStarted removes the entry, after which the queue becomes the next
// source.
TEST(Jukebox, SuperQueueBeforeQueueAndNothingRemovedUntilStarted) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    f.Library->SuperQueueAdd(MakeTrack("/m/a.mp3"));
    f.Library->QueueAdd(MakeTrack("/m/b.mp3"));

    TaudioTagPtr next = j.GetNextTrack();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Filename(), "/m/a.mp3");
    EXPECT_EQ(j.NextSource(), jsSuperQueue);
    // Asking again changes nothing.
    EXPECT_EQ(j.GetNextTrack(), next);
    EXPECT_EQ(j.SuperQueue().Count(), 1);

    // A clone is passed rather than the same pointer, so removing the head does not depend on
    // getting the identical object back.
    j.TrackStarted(next->Clone());
    EXPECT_EQ(j.CurrentSource(), jsSuperQueue);
    EXPECT_EQ(j.SuperQueue().Count(), 0);
    EXPECT_EQ(j.CurrentTrack()->Filename(), "/m/a.mp3");

    next = j.GetNextTrack();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Filename(), "/m/b.mp3");
    EXPECT_EQ(j.NextSource(), jsQueue);
    j.TrackStarted(next->Clone());
    EXPECT_EQ(j.Queue().Count(), 0);
}

// With all lists empty there is no track and the source is jsNone. With random play off, a filled
// library gives no track either, so the library alone is not a source. TrackStarted accepts null
// and leaves no current track.
TEST(Jukebox, NothingAvailableGivesNoneWithSourceZero) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    EXPECT_EQ(j.GetNextTrack(), nullptr);
    EXPECT_EQ(j.NextSource(), jsNone);
    j.SetRandomPlayEnabled(false);
    f.FillLibrary({"/m/x.mp3"});
    EXPECT_EQ(j.GetNextTrack(), nullptr);
    EXPECT_EQ(j.NextSource(), jsNone);
    j.TrackStarted(nullptr);
    EXPECT_EQ(j.CurrentTrack(), nullptr);
}

// Repeat play wins over a waiting super-queue entry: the current track comes back, and its source
// is still reported as the queue it was first played from. Once repeat is off, the super queue is
// next.
TEST(Jukebox, RepeatPlayReturnsCurrentTrackEvenBeforeSuperQueue) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    f.Library->QueueAdd(MakeTrack("/m/a.mp3"));
    PlayNext(j);
    f.Library->SuperQueueAdd(MakeTrack("/m/s.mp3"));
    f.Library->SetRepeatPlay(true);
    TaudioTagPtr next = j.GetNextTrack();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Filename(), "/m/a.mp3");
    EXPECT_EQ(j.NextSource(), jsQueue);
    j.TrackStarted(next);
    // No list had it at its head: nothing removed.
    EXPECT_EQ(j.SuperQueue().Count(), 1);
    f.Library->SetRepeatPlay(false);
    EXPECT_EQ(j.GetNextTrack()->Filename(), "/m/s.mp3");
}

// With loop queue on, a started head is moved to the end instead of dropped, so the queue a,b
// becomes b,a.
TEST(Jukebox, LoopQueueMovesStartedHeadToTheEnd) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    f.Library->SetLoopQueue(true);
    f.Library->QueueAdd(MakeTrack("/m/a.mp3"));
    f.Library->QueueAdd(MakeTrack("/m/b.mp3"));
    EXPECT_EQ(PlayNext(j)->Filename(), "/m/a.mp3");
    EXPECT_EQ(JukeboxFixture::Files(j.Queue()), QStringList({"/m/b.mp3", "/m/a.mp3"}));
}

// The same tag pointer is queued twice. Starting it removes just one entry and leaves a count of
// 1, not 0.
TEST(Jukebox, SameFileQueuedTwiceLosesOnlyFirstEntry) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    TaudioTagPtr a = MakeTrack("/m/a.mp3");
    f.Library->QueueAdd(a);
    f.Library->QueueAdd(a);
    PlayNext(j);
    EXPECT_EQ(j.Queue().Count(), 1);
}

// Starting a track other than the one looked ahead still makes it current. The queue keeps its
// entry because its head is not what started.
TEST(Jukebox, TrackNotAtHeadOfItsSourceRemovesNothing) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    f.Library->QueueAdd(MakeTrack("/m/a.mp3"));
    j.GetNextTrack();
    j.TrackStarted(MakeTrack("/m/other.mp3"));
    EXPECT_EQ(j.Queue().Count(), 1);
    EXPECT_EQ(j.CurrentTrack()->Filename(), "/m/other.mp3");
}

// The jukebox keeps its own reference to the looked-ahead track. Clearing the queue afterwards
// does not null NextTrack, and starting the track still works.
TEST(Jukebox, NextTrackStaysValidWhenItsListDropsIt) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    f.Library->QueueAdd(MakeTrack("/m/a.mp3"));
    TaudioTagPtr next = j.GetNextTrack();
    f.Library->QueueClear();
    ASSERT_TRUE(j.NextTrack());
    EXPECT_EQ(j.NextTrack()->Filename(), "/m/a.mp3");
    j.TrackStarted(next);
    EXPECT_EQ(j.CurrentTrack()->Filename(), "/m/a.mp3");
}

// Filling the library builds the pool from all three tracks, and UpNext holds two of them. An
// address that matches no station falls back to the pool, and the track given is the first UpNext
// entry.
TEST(Jukebox, RandomPlayPoolFromLibraryAndUnknownURLFallsBackToPool) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    f.FillLibrary({"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"});
    EXPECT_EQ(j.CustomGlobal().Count(), 3);
    EXPECT_EQ(j.UpNext().Count(), 2);

    j.SetRandomPlayURL("http://nowhere/");
    TaudioTagPtr next = j.GetNextTrack();
    ASSERT_TRUE(next);
    EXPECT_EQ(j.NextSource(), jsRandomPool);
    EXPECT_EQ(next, j.UpNext().GetTag(0));

    // A station with that address plays instead.
    f.Library->AddURL("Radio", "HTTP://NOWHERE/");
    next = j.GetNextTrack();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->MediaType(), 4u);
    EXPECT_EQ(next->Title(), "Radio");
    EXPECT_EQ(j.NextSource(), jsOwnPlaylist);
}

// Three pool plays in a row give each of the three files once, in some order, so a started pool
// track is not drawn again. All three plays end up in history.
TEST(Jukebox, StartedPoolTrackAdvancesThePool) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    f.FillLibrary({"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"});
    QStringList played;
    for (int i = 0; i < 3; ++i) played << PlayNext(j)->Filename();
    played.sort();
    EXPECT_EQ(played, QStringList({"/m/1.mp3", "/m/2.mp3", "/m/3.mp3"}));
    EXPECT_EQ(j.HistoryList().Count(), 3);
}

// The source is looked up by title without regard to case, so lower-case "karaoke" finds the
// karaoke list; an unknown name falls back to the global list.
TEST(Jukebox, RandomPlaySourceByInternalTitle) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    j.SetRandomPlaySource("karaoke");
    EXPECT_EQ(j.GetRandomPlaySource(), &f.Library->KaraokeList());
    j.SetRandomPlaySource("Video Clips");
    EXPECT_EQ(j.GetRandomPlaySource(), &f.Library->VideoClipList());
    j.SetRandomPlaySource("anything");
    EXPECT_EQ(j.GetRandomPlaySource(), &f.Library->GlobalList());
}

// With an interval of 3 and auto-save on, the first two queue changes write nothing and the third
// writes the file with all three tracks. The default name is queue.dat, and its time is set once
// the file exists.
TEST(Jukebox, QueueSaveIntervalWritesOnEveryNthChange) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    f.Library->SetAutoSaveQueue(true);
    j.SetQueueSaveInterval(3);
    const QString file = j.GetQueueFileName();
    EXPECT_EQ(QFileInfo(file).fileName(), "queue.dat");
    f.Library->QueueAdd(MakeTrack("/m/1.mp3"));
    f.Library->QueueAdd(MakeTrack("/m/2.mp3"));
    EXPECT_FALSE(QFileInfo::exists(file));
    f.Library->QueueAdd(MakeTrack("/m/3.mp3"));
    ASSERT_TRUE(QFileInfo::exists(file));

    TaudioTagList back;
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.Count(), 3);
    EXPECT_GT(j.GetQueueFileTime(), 0.0);
}

// A queue file written beforehand is loaded into the queue without being written back. The
// unchanged file time shows this even with auto-save on.
TEST(Jukebox, QueueLoadDoesNotSaveBack) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    TaudioTagList src;
    src.AddTag(MakeTrack("/m/q.mp3"));
    ASSERT_TRUE(src.SaveToFile(j.GetQueueFileName()));
    const TDateTime before = j.GetQueueFileTime();
    f.Library->SetAutoSaveQueue(true);
    ASSERT_TRUE(j.LoadQueue());
    EXPECT_EQ(j.Queue().Count(), 1);
    EXPECT_EQ(j.GetQueueFileTime(), before);
    // A missing file reads nothing and is no error.
    QFile::remove(j.GetQueueFileName());
    EXPECT_TRUE(j.LoadQueue());
}

// The prefix and an underscore go before the queue, playlist and stacker file names; the history
// file keeps its plain name.
TEST(Jukebox, FilePrefixNamesTheListFiles) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    j.SetFilePrefix("Bar");
    EXPECT_EQ(QFileInfo(j.GetQueueFileName()).fileName(), "Bar_queue.dat");
    EXPECT_EQ(QFileInfo(j.GetPlaylistFileName()).fileName(), "Bar_playlist.dat");
    EXPECT_EQ(QFileInfo(j.GetStackerFileName()).fileName(), "Bar_stacker.dat");
    EXPECT_EQ(QFileInfo(j.GetHistoryFileName()).fileName(), "history.txt");
}

// History keeps the newest Limit entries, and a limit of 0 keeps them all. In every case the
// current track is the last history entry, the very same object.
TEST(Jukebox, HistoryLimitKeepsNewestAndTheCurrentTrack) {
    struct Case {
        int Limit;
        int Plays;
        QStringList Kept;
    };
    // With plays of files 0, 1 and 2, a limit of 1 leaves only file 2, which is playing, and a
    // limit of 2 leaves files 1 and 2.
    const Case cases[] = {
        {1, 3, {"/m/2.mp3"}},
        {2, 3, {"/m/1.mp3", "/m/2.mp3"}},
        {0, 3, {"/m/0.mp3", "/m/1.mp3", "/m/2.mp3"}},
    };
    for (const Case& c : cases) {
        JukeboxFixture f;
        TlocalJukebox& j = f.Jukebox();
        f.Library->SetHistoryLimit(c.Limit);
        for (int i = 0; i < c.Plays; ++i) {
            f.Library->QueueAdd(MakeTrack(QString("/m/%1.mp3").arg(i)));
            PlayNext(j);
        }
        EXPECT_EQ(JukeboxFixture::Files(j.HistoryList()), c.Kept) << c.Limit;
        ASSERT_TRUE(j.CurrentTrack());
        EXPECT_EQ(j.CurrentTrack()->Filename(), "/m/2.mp3");
        EXPECT_EQ(j.HistoryList().Items().back(), j.CurrentTrack());
    }
}

TEST(Jukebox, StartedTrackCountsAsPlayedAndSavesStatistics) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    f.Library->QueueAdd(MakeTrack("/m/a.mp3"));
    PlayNext(j);
    TdynamicTagInfoPtr info = f.Library->Statistics().FindInfo("/m/a.mp3");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->TimesPlayed(), 1);
    EXPECT_EQ(info->TimesQueued(), 1);
    f.Library->FlushStatistics();
    EXPECT_TRUE(QFileInfo::exists(f.Path("dyninfo.dat")));
    EXPECT_TRUE(QFileInfo::exists(f.Path("dyninfo.csv")));

    JukeboxFixture off;
    off.Library->SetStatisticsEnabled(false);
    off.Library->QueueAdd(MakeTrack("/m/a.mp3"));
    PlayNext(off.Jukebox());
    EXPECT_FALSE(off.Library->Statistics().FindInfo("/m/a.mp3"));
    off.Library->FlushStatistics();
    EXPECT_FALSE(QFileInfo::exists(off.Path("dyninfo.dat")));
}

// Loop queue, up-next count, station address and random source saved by one library are restored
// by a fresh one. The source is stored under its title, as given.
TEST(Jukebox, SettingsRoundTrip) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    TMemIniFile ini;
    f.Library->SetLoopQueue(true);
    j.SetRandomUpNextCount(5);
    j.SetRandomPlayURL("http://r/");
    j.SetRandomPlaySource("Karaoke");
    f.Library->SaveSettings(ini, "Library");
    EXPECT_EQ(ini.ReadString("Library", "RandomPlaySource", ""), "Karaoke");

    JukeboxFixture g;
    g.Library->LoadSettings(ini, "Library");
    EXPECT_TRUE(g.Jukebox().LoopQueue());
    EXPECT_EQ(g.Jukebox().RandomUpNextCount(), 5);
    EXPECT_EQ(g.Jukebox().RandomPlayURL(), "http://r/");
    EXPECT_EQ(g.Jukebox().GetRandomPlaySource(), &g.Library->KaraokeList());
}

// The six tracks alternate between two artists, and the artist rule keeps only Abba. With the
// first preset active and every file rated 5, the rebuilt pool is not empty and holds only Abba
// tracks, so the weights draw from the rule-filtered tracks.
TEST(Jukebox, RatingWeightsRefillFromTheFilteredPool) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    TaudioTagList& g = f.Library->GlobalList();
    g.BeginUpdate();
    for (int i = 0; i < 6; ++i)
        g.AddTag(
            MakeTrack(QString("/m/%1.mp3").arg(i), QString("T%1").arg(i), i % 2 ? "Abba" : "Blur"));
    g.EndUpdate();
    j.Rules().UseArtists = true;
    j.Rules().Artists().Add("Abba");
    j.RatingWeights().BuildPresets();
    j.RatingWeights().SetSelectedIndex(0);
    j.RatingWeights().SetActive(true);
    for (int i = 0; i < 6; ++i)
        f.Library->Statistics().SetFileRating(QString("/m/%1.mp3").arg(i), 5);
    j.BuildRandomPlayPool();
    ASSERT_GT(j.CustomGlobal().Count(), 0);
    for (const TaudioTagPtr& t : j.CustomGlobal().Items()) EXPECT_EQ(t->Artist(), "Abba");
}
