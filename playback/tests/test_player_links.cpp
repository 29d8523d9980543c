// The player, its event holders and its video output point at each other
// without owning: whichever is freed first, the others forget it, and
// nothing is left pointing at freed memory (AddressSanitizer would see it).
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "foundation/formats/ini_files.h"
#include "playback/tests/fake_media_player.h"

namespace {

TEST(FreeNotifyPointer, ForgetsItsTargetWhicheverGoesFirst) {
    auto first = std::make_unique<TvideoPlayerEvents>();
    auto second = std::make_unique<TvideoPlayerEvents>();
    TfreeNotifyPointer<TvideoPlayerEvents> p(first.get());
    EXPECT_EQ(p.Get(), first.get());
    p = second.get();  // the first no longer knows the pointer
    first.reset();
    EXPECT_EQ(p.Get(), second.get());
    second.reset();
    EXPECT_EQ(p.Get(), nullptr);
    EXPECT_FALSE(p);

    auto target = std::make_unique<TvideoPlayerEvents>();
    {
        TfreeNotifyPointer<TvideoPlayerEvents> gone(target.get());
    }
    target.reset();  // does not tell the pointer that is gone
}

// One player with its host's holders and an outside video output.
struct Tlinks {
    Tlinks() {
        Player->SetEvents(Events.get());
        Player->SetHostVideoEvents(HostVideo.get());
        Player->SetVideoPlayer(Video.get());
    }
    std::unique_ptr<TfakeMediaPlayer> Player = std::make_unique<TfakeMediaPlayer>();
    std::unique_ptr<TcustomMediaPlayerEvents> Events = std::make_unique<TcustomMediaPlayerEvents>();
    std::unique_ptr<TvideoPlayerEvents> HostVideo = std::make_unique<TvideoPlayerEvents>();
    std::unique_ptr<TfakeVideoPlayer> Video = std::make_unique<TfakeVideoPlayer>();
};

TEST(PlayerLinks, EachPartMayBeFreedFirst) {
    {
        Tlinks l;
        int starts = 0;
        l.Events->OnPlaybackStart = [&](TObject*, const TaudioTagPtr&) { ++starts; };
        l.Player->PlayTrack(nullptr);
        EXPECT_EQ(starts, 1);
        l.Events.reset();
        EXPECT_EQ(l.Player->Events(), nullptr);
        l.Player->PlayTrack(nullptr);  // told to nobody
        l.Player->Next();
    }
    {
        Tlinks l;
        EXPECT_EQ(l.Video->Events(), l.Player->VideoEventRouter());
        l.Video.reset();
        EXPECT_EQ(l.Player->VideoPlayer(), nullptr);
        TMemIniFile ini;
        l.Player->SaveSettings(ini, "Player");  // the video keys are left out
        l.Player->LoadSettings(ini, "Player");
        EXPECT_FALSE(ini.ValueExists("Player", "VideoSoundCard"));
    }
    {
        Tlinks l;
        int finished = 0;
        l.HostVideo->OnPlaybackFinished = [&](TObject*) { ++finished; };
        l.Video->Events()->DoPlaybackFinished(l.Video.get());
        EXPECT_EQ(finished, 1);
        l.HostVideo.reset();
        EXPECT_EQ(l.Player->HostVideoEvents(), nullptr);
        l.Video->Events()->DoPlaybackFinished(l.Video.get());  // routed, then dropped
    }
    {
        Tlinks l;
        l.Player.reset();
        // The router went with the player; the outside video output forgot it.
        EXPECT_EQ(l.Video->Events(), nullptr);
        l.Events.reset();
        l.HostVideo.reset();
    }
}

TEST(PlayerLinks, TheVideoOutputForgetsAFreedParentWindow) {
    TfakeVideoPlayer video;
    auto window = std::make_unique<QWidget>();
    video.SetParentWindow(window.get());
    EXPECT_EQ(video.ParentWindow(), window.get());
    window.reset();
    EXPECT_EQ(video.ParentWindow(), nullptr);
}

}  // namespace
