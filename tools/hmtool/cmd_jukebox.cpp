// hmtool jukebox.
#include <QFileInfo>
#include <cstdio>

#include "jukebox/jukebox_loader.h"
#include "jukebox/jukebox_reporter.h"
#include "jukebox/local_jukebox_list.h"
#include "jukebox/url_list.h"
#include "library/audio_tag_history_list.h"
#include "library/audio_tag_list.h"
#include "library/tagger_loader.h"
#include "tools/hmtool/commands.h"
#include "tools/hmtool/tagger_folder.h"

namespace {

// Sends every report of the library and loader to standard error, so standard output carries only
// the command's own lines.
class TstderrReporter : public IjukeboxReporter {
public:
    void ReportError(const QString& Text, const QString& Caption) override {
        std::fprintf(stderr, "%s: %s\n", Caption.toUtf8().constData(), Text.toUtf8().constData());
    }
    void ReportMessage(const QString& Text) override {
        std::fprintf(stderr, "%s\n", Text.toUtf8().constData());
    }
    void ReportApplicationError(const QString& Context, const QString& Message) override {
        std::fprintf(stderr, "%s: %s\n", Context.toUtf8().constData(),
                     Message.toUtf8().constData());
    }
};

void PrintLine(const QString& Text) {
    std::printf("%s\n", Text.toUtf8().constData());
}

// Exit code 2 marks bad arguments, kept apart from 1 for a failed run.
int Usage() {
    std::fprintf(stderr, "usage: hmtool jukebox DATAFOLDER [queue FILE... | next N]\n");
    return 2;
}

}  // namespace

// jukebox DATAFOLDER: loads the data folder as the program does at start-up
// and prints the lists' counts and the next track with its source code.
// jukebox DATAFOLDER queue FILE...: queues the files (the library's track
// when it has the file, else the file read through the tagger plug-ins) and
// saves the queue; a file that is missing, that no plug-in reads or that the
// queue refuses is named on standard error and makes the exit code 1.
// jukebox DATAFOLDER next N: takes the next N tracks as if each had started,
// printing file TAB source code per line.
int CmdJukebox(const QStringList& args) {
    // The data folder must come first; an option in its place is refused rather than taken as a
    // folder name.
    if (args.isEmpty() || args[0].startsWith(QLatin1String("--"))) return Usage();
    const QString folder = args[0];
    const QString verb = args.size() > 1 ? args[1] : QString();
    // The folder is checked before the verb's arguments, so a missing folder gives exit code 1
    // even when the rest is malformed.
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "hmtool: no folder \"%s\"\n", folder.toUtf8().constData());
        return 1;
    }
    int count = 0;
    if (verb == QLatin1String("next")) {
        bool ok = false;
        // ok is only set when there are exactly three arguments and the third parses as a number,
        // so "next", "next x" or "next 2 3" all give the usage text; "next 0" is accepted and
        // prints nothing but still saves the queue.
        count = args.size() == 3 ? args[2].toInt(&ok) : 0;
        if (!ok || count < 0) return Usage();
    } else if (verb == QLatin1String("queue")) {
        if (args.size() < 3) return Usage();
    } else if (!verb.isEmpty()) {
        return Usage();
    }

    TtaggerLoader& tagger = TaggerLoader();
    // Only the queue verb reads files through the tagger, so only it is given the plug-in folder;
    // the other verbs pass an empty folder.
    PrepareTaggerLoader(tagger, verb == QLatin1String("queue") ? DefaultTaggerFolder() : QString());

    TstderrReporter reporter;
    int result = 0;
    {
        TlocalJukeboxList library;
        library.SetReporter(&reporter);
        library.SetDataFolder(QFileInfo(folder).absoluteFilePath());
        library.SetEnableIndexes(true);
        library.SetAutoSaveQueue(true);
        library.SetAutoSaveStacker(true);
        library.SetAutoSavePlaylists(true);
        TlocalJukeboxLoader loader;
        loader.SetJukeboxList(&library);
        // Jukebox() is dereferenced only after LoadAll has loaded the data folder.
        loader.LoadAll();
        TlocalJukebox& jukebox = *library.Jukebox();

        if (verb.isEmpty()) {
            PrintLine(QString("Music: %1").arg(library.GlobalList().Count()));
            PrintLine(QString("Videos: %1").arg(library.VideoList().Count()));
            PrintLine(QString("Karaoke: %1").arg(library.KaraokeList().Count()));
            PrintLine(QString("Video Clips: %1").arg(library.VideoClipList().Count()));
            PrintLine(QString("Playlists: %1").arg(library.Playlists().GetCount()));
            PrintLine(QString("Stations: %1").arg(library.URLList().Count()));
            PrintLine(QString("Super queue: %1").arg(jukebox.SuperQueue().Count()));
            PrintLine(QString("Queue: %1").arg(jukebox.Queue().Count()));
            PrintLine(QString("Playlist: %1").arg(jukebox.Playlist().Count()));
            PrintLine(QString("Stacker: %1").arg(jukebox.Stacker().GetCount()));
            PrintLine(QString("Pool: %1").arg(jukebox.CustomGlobal().Count()));
            const TaudioTagPtr next = jukebox.GetNextTrack();
            // A missing next track prints "none"; the source is printed as the integer of its enum
            // value.
            PrintLine(QString("Next: %1\t%2")
                          .arg(next ? next->Filename() : QString("none"))
                          .arg(int(jukebox.NextSource())));
        } else if (verb == QLatin1String("queue")) {
            for (int i = 2; i < args.size(); ++i) {
                // The name is made absolute before the library lookup, since library files hold
                // absolute file names.
                const QString file = QFileInfo(args[i]).absoluteFilePath();
                const QByteArray file8 = file.toUtf8();
                if (!QFileInfo(file).isFile()) {
                    std::fprintf(stderr, "hmtool: no file \"%s\"\n", file8.constData());
                    result = 1;
                    continue;
                }
                TaudioTagPtr track;
                if (!library.FindTrackByFilename(file, track)) {
                    // Read as the library adds a file: refused when no plug-in reads it.
                    TaudioTagList read;
                    track = read.AddFile(file);
                    if (!track) {
                        QString why = NoTaggerText(tagger, file);
                        if (why.isEmpty()) why = QStringLiteral("no tags read");
                        std::fprintf(stderr, "hmtool: %s (\"%s\"): not queued\n",
                                     why.toUtf8().constData(), file8.constData());
                        result = 1;
                        continue;
                    }
                }
                // Refusal is detected by the queue count not growing after QueueAdd.
                const int before = jukebox.Queue().Count();
                library.QueueAdd(track);
                if (jukebox.Queue().Count() == before) {
                    std::fprintf(stderr, "hmtool: \"%s\" not queued\n", file8.constData());
                    result = 1;
                }
            }
            // The queue is saved even when some files were not queued; a failed write also sets
            // exit code 1.
            if (!jukebox.SaveQueue()) {
                std::fprintf(stderr, "hmtool: cannot write \"%s\"\n",
                             jukebox.GetQueueFileName().toUtf8().constData());
                result = 1;
            }
            PrintLine(QString("Queue: %1").arg(jukebox.Queue().Count()));
        } else {
            // When no track is left the loop prints "none\t0" and stops early, so fewer than N
            // lines may appear.
            for (int i = 0; i < count; ++i) {
                const TaudioTagPtr next = jukebox.GetNextTrack();
                if (!next) {
                    PrintLine("none\t0");
                    break;
                }
                PrintLine(QString("%1\t%2").arg(next->Filename()).arg(int(jukebox.NextSource())));
                // Reporting a clone of the track as started makes the next GetNextTrack return the
                // following track.
                jukebox.TrackStarted(next->Clone());
            }
            // Here a failed save only changes the exit code; no message is printed.
            if (!jukebox.SaveQueue()) result = 1;
        }
    }
    // Every path that reached TaggerLoader() frees it here; the earlier returns never prepared it.
    FreeTaggerLoader();
    return result;
}
