/*
 * Implements the player interfaces with fixed answers, so tests can check how players, event
 * holders and video outputs link to each other. TfakeMediaPlayer sends PlayTrack and Next through
 * the base class's Do... routines, so whichever event holders are attached see those calls.
 * Refreshes lets a test count calls to RefreshNextTrack.
 */
#pragma once
// Stand-ins of a media player and of a video output for tests that need
// the player interfaces without a pipeline: every operation is a no-op
// that answers "stopped", "nothing" or 0, and the events are raised only
// when a test calls the Do... routines.
#include <QString>

#include "playback/custom_player.h"

class TfakeVideoPlayer : public TcustomVideoPlayer {
public:
    int GetFullScreenMonitor() override { return 0; }
    void SetFullScreenMonitor(int) override {}
    bool GetHideWhenStopped() override { return false; }
    bool GetAutoFullScreen() override { return false; }
    void SetHideWhenStopped(bool) override {}
    void SetAutoFullScreen(bool) override {}
    bool GetVisible() override { return false; }
    void SetVisible(bool) override {}
    // Ready, yet playing nothing: opening and playing fail, and the state stays stopped.
    bool IsReady() override { return true; }
    void GetFileName(QString& Name) override { Name.clear(); }
    int GetPosition() override { return 0; }
    void SetPosition(int) override {}
    int GetDuration() override { return 0; }
    double GetRate() override { return 1; }
    void SetRate(double) override {}
    TmediaPlayState GetPlayState() override { return psStopped; }
    bool OpenFile(const QString&) override { return false; }
    uint8_t GetVolume() override { return 0; }
    void SetVolume(uint8_t) override {}
    void SetFullScreen(bool) override {}
    bool GetFullScreen() override { return false; }
    bool Play() override { return false; }
    bool Pause() override { return false; }
    // Stop succeeds while Play and Pause fail.
    bool Stop() override { return true; }
    void Initialise() override {}
    void Uninitialise() override {}
    bool PlayFile(const QString&) override { return false; }
};

class TfakeMediaPlayer : public TcustomMediaPlayer {
public:
    bool IsReady() override { return true; }
    TmediaPlayState GetPlayState() override { return psStopped; }
    void GetFileName(QString& Name) override { Name.clear(); }
    TaudioTagPtr GetCurrentTrack() override { return nullptr; }
    // Raises playback start for any track, even nullptr, so a test can count deliveries to the
    // attached events.
    void PlayTrack(const TaudioTagPtr& Track) override { DoPlaybackStart(Track); }
    int GetPosition() override { return 0; }
    void SetPosition(int) override {}
    uint8_t GetVolume() override { return 0; }
    void Play() override {}
    void Stop() override {}
    void Pause() override {}
    // The track starts empty; whatever DoGetNextTrack leaves in it is played, which raises
    // playback start once more.
    void Next() override {
        TaudioTagPtr track;
        DoGetNextTrack(track);
        PlayTrack(track);
    }
    void PlayFile(const QString&) override {}
    void Configure() override {}
    // Only counts calls; the next track is not looked up.
    void RefreshNextTrack() override { ++Refreshes; }
    bool GetCoverArt(const QString&, QImage&, QString& FileName, const TcoverArtMaskList*, bool,
                     bool) override {
        // Clears the returned name and reports that no cover art was found.
        FileName.clear();
        return false;
    }

    int Refreshes = 0;
};
