/*
 * Helpers for jukebox tests. A reporter keeps every report as one line, MakeTrack makes small
 * tracks, and PlayNext plays the next track the way the player does. The fixture owns a temporary
 * folder, the reporter and a library that reports to that reporter and keeps its data in that
 * folder.
 */
#pragma once
// A library with its jukebox in a temporary data folder, and small tracks.
#include <QTemporaryDir>
#include <memory>

#include "jukebox/jukebox_reporter.h"
#include "jukebox/local_jukebox_list.h"
#include "library/audio_tag.h"
#include "library/audio_tag_list.h"

class TrecordingReporter : public IjukeboxReporter {
public:
    QStringList Reports;
    void ReportError(const QString& Text, const QString& Caption) override {
        // Errors are kept as "Caption: Text", so tests can match on either part.
        Reports << Caption + ": " + Text;
    }
    void ReportMessage(const QString& Text) override { Reports << Text; }
    void ReportApplicationError(const QString& Context, const QString& Message) override {
        Reports << Context + ": " + Message;
    }
};

inline TaudioTagPtr MakeTrack(const QString& File, const QString& Title = QString(),
                              const QString& Artist = QString()) {
    auto t = std::make_shared<TaudioTag>();
    t->SetFilename(File);
    // An empty title falls back to the file name, so tracks made from different files tell apart.
    t->SetTitle(Title.isEmpty() ? File : Title);
    t->SetArtist(Artist.isEmpty() ? "Artist" : Artist);
    t->SetMediaType(1);
    return t;
}

// Takes the next track and reports it started, as the player does.
inline TaudioTagPtr PlayNext(TlocalJukebox& J) {
    TaudioTagPtr next = J.GetNextTrack();
    // TrackStarted gets a clone rather than the queued instance, or null when there is no next
    // track.
    J.TrackStarted(next ? next->Clone() : nullptr);
    return next;
}

struct JukeboxFixture {
    // Members are destroyed in reverse order, so Library goes first, while Reporter and the folder
    // still exist.
    QTemporaryDir Dir;
    TrecordingReporter Reporter;
    std::unique_ptr<TlocalJukeboxList> Library;

    JukeboxFixture() {
        Library = std::make_unique<TlocalJukeboxList>();
        Library->SetReporter(&Reporter);
        Library->SetDataFolder(Dir.path());
    }
    TlocalJukebox& Jukebox() const { return *Library->Jukebox(); }
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    // File names of a list, in order.
    static QStringList Files(const TaudioTagList& List) {
        QStringList r;
        for (const TaudioTagPtr& t : List.Items()) r << t->Filename();
        return r;
    }
    void FillLibrary(const QStringList& FileNames) {
        TaudioTagList& g = Library->GlobalList();
        g.BeginUpdate();
        // All tracks are added between BeginUpdate and EndUpdate of the library's global list.
        for (const QString& f : FileNames) g.AddTag(MakeTrack(f));
        g.EndUpdate();
    }
};
