// What the jukebox and its library point at without owning: the event
// holders of the window. Whichever is freed first, nothing is left
// pointing at freed memory (AddressSanitizer would see it). The jukebox
// owns its player and frees it when it gets another.
#include <gtest/gtest.h>

#include <memory>

#include "jukebox/jukebox_loader.h"
#include "jukebox/tests/jukebox_fixture.h"
#include "playback/tests/fake_media_player.h"

// Setting a player hands it the jukebox's current player events, and queueing a track makes the
// jukebox refresh it. Replacing the player frees the old one. Once the events holder is freed, the
// jukebox and its player both forget it, and later players start with none.
TEST(JukeboxLinks, ThePlayerIsOwnedAndNeverGivenAFreedHolder) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    auto events = std::make_unique<TcustomMediaPlayerEvents>();
    j.SetPlayerEvents(events.get());
    auto owned = std::make_unique<TfakeMediaPlayer>();
    TfakeMediaPlayer* player = owned.get();
    j.SetPlayer(std::move(owned));
    EXPECT_EQ(j.Player(), player);
    EXPECT_EQ(player->Events(), events.get());
    f.Library->QueueAdd(MakeTrack("/m/a.mp3"));
    EXPECT_GT(player->Refreshes, 0);  // told that the next track changed

    // The watch pointer turns null when the object it watches is freed, so freeing can be checked
    // without touching freed memory.
    TfreeNotifyPointer<TcustomMediaPlayer> watch(player);
    j.SetPlayer(std::make_unique<TfakeMediaPlayer>());
    EXPECT_EQ(watch.Get(), nullptr);  // the old player was freed

    events.reset();
    EXPECT_EQ(j.PlayerEvents(), nullptr);
    EXPECT_EQ(j.Player()->Events(), nullptr);
    j.SetPlayer(std::make_unique<TfakeMediaPlayer>());
    EXPECT_EQ(j.Player()->Events(), nullptr);
    j.Player()->Next();  // asks nobody for a track

    watch = j.Player();
    j.SetPlayer(nullptr);
    EXPECT_EQ(watch.Get(), nullptr);
    EXPECT_EQ(j.Player(), nullptr);
}

// One queue change reaches the jukebox events holder once. After the holder is freed the jukebox
// reports none, and the next change is told to nobody. The library's holder behaves the same for
// playlist changes.
TEST(JukeboxLinks, FreedEventHoldersAreForgotten) {
    JukeboxFixture f;
    TlocalJukebox& j = f.Jukebox();
    auto jukeboxEvents = std::make_unique<TcustomJukeboxEvents>();
    int queueChanges = 0;
    jukeboxEvents->OnQueueChange = [&](TObject*) { ++queueChanges; };
    j.SetEvents(jukeboxEvents.get());
    f.Library->QueueAdd(MakeTrack("/m/a.mp3"));
    EXPECT_EQ(queueChanges, 1);
    jukeboxEvents.reset();
    EXPECT_EQ(j.Events(), nullptr);
    f.Library->QueueAdd(MakeTrack("/m/b.mp3"));  // told to nobody

    auto listEvents = std::make_unique<TcustomJukeboxListEvents>();
    int playlistChanges = 0;
    listEvents->OnPlaylistsChange = [&](TObject*) { ++playlistChanges; };
    f.Library->SetEvents(listEvents.get());
    f.Library->PlaylistsChanged();
    EXPECT_EQ(playlistChanges, 1);
    listEvents.reset();
    EXPECT_EQ(f.Library->Events(), nullptr);
    f.Library->PlaylistsChanged();
}

// The library holder's links to the jukebox and player holders are free-notify pointers, so they
// turn null when those are freed. Handing this holder to the library then passes nothing on, and
// the jukebox, a new player and a queue-and-play run all see no holders.
TEST(JukeboxLinks, TheLibraryHolderHandsOnOnlyLiveHolders) {
    JukeboxFixture f;
    TcustomJukeboxListEvents listEvents;
    auto jukeboxEvents = std::make_unique<TcustomJukeboxEvents>();
    auto playerEvents = std::make_unique<TcustomMediaPlayerEvents>();
    listEvents.JukeboxEvents = jukeboxEvents.get();
    listEvents.PlayerEvents = playerEvents.get();
    EXPECT_EQ(listEvents.JukeboxEvents.Get(), jukeboxEvents.get());
    jukeboxEvents.reset();
    playerEvents.reset();
    EXPECT_EQ(listEvents.JukeboxEvents.Get(), nullptr);
    EXPECT_EQ(listEvents.PlayerEvents.Get(), nullptr);

    f.Library->SetEvents(&listEvents);
    EXPECT_EQ(f.Jukebox().Events(), nullptr);
    EXPECT_EQ(f.Jukebox().PlayerEvents(), nullptr);
    f.Jukebox().SetPlayer(std::make_unique<TfakeMediaPlayer>());
    EXPECT_EQ(f.Jukebox().Player()->Events(), nullptr);
    f.Library->QueueAdd(MakeTrack("/m/a.mp3"));
    PlayNext(f.Jukebox());
}

// When the activated playlist is removed, the jukebox drops it before playlists-changed fires, so
// the handler already sees none.
TEST(JukeboxLinks, TheActivatedPlaylistIsForgottenOnceItIsFreed) {
    JukeboxFixture f;
    TaudioTagList party;
    party.SetTitle("Party");
    party.AddTag(MakeTrack("/m/p1"));
    TcustomJukeboxListEvents events;
    QStringList seen;
    events.OnPlaylistsChange = [&](TObject*) {
        TaudioTagList* active = f.Library->GetActivePlaylist();
        seen << (active ? active->Title() : QString("none"));
    };
    f.Library->SetEvents(&events);

    // Removed: the window, told first, finds no activated playlist.
    f.Library->Playlists().AddCopyOfList(party, "Party");
    f.Library->ActivatePlaylist("Party");
    seen.clear();
    f.Library->RemovePlaylist(f.Library->Playlists().GetList(0));
    EXPECT_EQ(seen, QStringList({"none"}));
    EXPECT_EQ(f.Jukebox().ActivatedPlaylist(), nullptr);

    // Read again from the file: a new list, not the one that was activated.
    f.Library->Playlists().AddCopyOfList(party, "Party");
    f.Library->ActivatePlaylist("Party");
    ASSERT_TRUE(f.Library->SavePlaylists());
    seen.clear();
    // Loading replaces the list objects, so the activated one is forgotten even though a list with
    // the same title comes back. With no active playlist and an empty queue, nothing plays.
    f.Library->LoadPlaylists();
    ASSERT_EQ(f.Library->Playlists().GetCount(), 1);
    EXPECT_EQ(seen, QStringList({"none"}));
    EXPECT_EQ(f.Jukebox().ActivatedPlaylist(), nullptr);
    EXPECT_EQ(PlayNext(f.Jukebox()), nullptr);
}

// The loader watches the library it was given. Once the fixture frees that library the loader's
// pointer is null, and LoadAll still fires the start event, so two starts are counted.
TEST(JukeboxLinks, TheLoaderForgetsAFreedLibrary) {
    TlocalJukeboxLoader loader;
    int starts = 0;
    loader.OnStartGlobalLoad = [&](TObject*) { ++starts; };
    {
        JukeboxFixture f;
        loader.SetJukeboxList(f.Library.get());
        EXPECT_EQ(loader.JukeboxList(), f.Library.get());
        loader.LoadAll();
    }
    EXPECT_EQ(loader.JukeboxList(), nullptr);
    loader.LoadAll();  // nothing to load
    EXPECT_EQ(starts, 2);
}
