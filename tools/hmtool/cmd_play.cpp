// hmtool play [--device NAME | --null] FILE...: plays the files one after
// another through the player and prints one line per event: "start FILE"
// ("start none" at the end), "state WORD" when the state changes,
// "time M:SS/M:SS" each second, "finished FILE", "not found FILE", and
// "failed FILE" for a file the player could not open or start (then the next
// file follows; after ten in a row the player stops, "start none"). The
// player's error texts go to standard error with the file they concern. The
// exit code is 1 when a file was missing or failed.
#include "tools/hmtool/commands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <deque>

#include "foundation/formats/ini_files.h"
#include "library/audio_tag.h"
#include "playback/players/gst_filter_graph.h"
#include "playback/players/gst_player.h"
#include "playback/players/gst_support.h"
#include "playback/players/media_devices.h"
#include "playback/players/video_player.h"

namespace {

void Print(const QString& Line) {
    std::printf("%s\n", Line.toUtf8().constData());
    std::fflush(stdout);
}

int Usage() {
    std::fprintf(stderr, "usage: hmtool play [--device NAME | --null] FILE...\n");
    return 2;
}

QString StateWord(TmediaPlayState State) {
    switch (State) {
        case psStopped:
            return "stopped";
        case psPlaying:
            return "playing";
        case psPaused:
            return "paused";
        case psPlayRequested:
            return "requested";
        case psUnknown:
            break;
    }
    return "unknown";
}

}  // namespace

int CmdPlay(const QStringList& args) {
    QString device = kDefaultSoundDevice;
    bool null = false;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--device" && i + 1 < args.size())
            device = args[++i];
        else if (args[i] == "--null")
            null = true;
        else if (args[i].startsWith("--"))
            return Usage();
        else
            files << args[i];
    }
    if (files.isEmpty()) return Usage();
    if (null) SetAudioSinkOverride(TaudioSinkOverride::FakeSink);

    std::deque<TaudioTagPtr> queue;
    for (const QString& f : files) {
        auto tag = std::make_shared<TaudioTag>();
        tag->SetFilename(f.contains("://") ? f : QFileInfo(f).absoluteFilePath());
        tag->SetTitle(QFileInfo(f).completeBaseName());
        queue.push_back(tag);
    }

    TdshowPlayer player;
    TcustomMediaPlayerEvents events;
    int failures = 0;    // files missing or failed
    QString failedFile;  // started but not played, not reported yet
    int lastSecond = -1;
    TmediaPlayState lastState = psUnknown;
    auto reportFailure = [&] {
        if (failedFile.isEmpty()) return;
        ++failures;
        Print("failed " + failedFile);
        failedFile.clear();
    };
    events.OnGetNextTagger = [&](TObject*, TaudioTagPtr& tag) {
        if (queue.empty()) return;
        tag = queue.front();
        queue.pop_front();
    };
    events.OnPlaybackStart = [&](TObject* sender, const TaudioTagPtr& tag) {
        lastSecond = -1;
        // A start of none after a failure: the player gave up.
        reportFailure();
        if (tag) {
            Print("start " + tag->Filename());
            if (static_cast<TdshowPlayer*>(sender)->CurrentTrackFailed())
                failedFile = tag->Filename();
        } else {
            Print("start none");
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
    };
    // A track the player could not play ends as a finished one does.
    events.OnPlaybackFinished = [&](TObject* sender, const TaudioTagPtr& tag) {
        auto* p = static_cast<TdshowPlayer*>(sender);
        if (p->CurrentTrackFailed())
            reportFailure();
        else
            Print("finished " + (tag ? tag->Filename() : QString("none")));
        QTimer::singleShot(0, qApp, [p] { p->Next(); });
    };
    // Reported instead of the failure.
    events.OnFileNotFound = [&](TObject*, const TaudioTagPtr& tag) {
        failedFile.clear();
        ++failures;
        Print("not found " + (tag ? tag->Filename() : QString()));
    };
    events.OnStateChange = [&](TObject*, TmediaPlayState state) {
        if (state == lastState) return;
        lastState = state;
        Print("state " + StateWord(state));
    };
    events.OnTimeChange = [&](TObject*, uint32_t pos, uint32_t length) {
        const int second = int(pos / 1000);
        if (second == lastSecond) return;
        lastSecond = second;
        Print("time " + SecondsToText(second) + "/" + SecondsToText(length / 1000));
    };

    TMemIniFile settings;
    settings.WriteString("Player", "VideoSoundCard", device);
    settings.WriteInteger("Player", "Volume", 255);
    player.LoadSettings(settings, "Player");
    if (!player.IsReady()) {
        std::fprintf(stderr, "hmtool: no audio output could be prepared\n");
        return 1;
    }
    // The player's error texts name no file: the file it was opening is
    // added.
    for (int i = 0; i < player.SubPlayerCount(); ++i) {
        TmyFilterGraph* graph = player.GetSubPlayer(i)->Graph();
        graph->OnError = [graph](TObject*, const QString& message) {
            const QString file = graph->RequestedFile();
            if (file.isEmpty()) {
                std::fprintf(stderr, "Player: %s\n", message.toUtf8().constData());
                return;
            }
            std::fprintf(stderr, "Player: %s (\"%s\")\n", message.toUtf8().constData(),
                         file.toUtf8().constData());
        };
    }
    player.SetEvents(&events);
    QTimer::singleShot(0, qApp, [&player] { player.Next(); });
    QCoreApplication::exec();
    player.SetEvents(nullptr);
    return failures ? 1 : 0;
}
