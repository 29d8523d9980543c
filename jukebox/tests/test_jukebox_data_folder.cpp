/*
 * Runs the whole load path against a real data folder on disk. Load makes a library for a folder,
 * with indexes and queue auto-save on, and has a loader read it all. The first test scans fake
 * media files through a copied tag plugin, queues and plays, then reloads to see that queue,
 * statistics and the artist index survive. The second test checks which leftover temporary files
 * loading deletes. The dialog service and tagger loader are process-wide, so the first test swaps
 * them in and hands back or frees them at its end.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "jukebox/jukebox_loader.h"
#include "jukebox/tests/jukebox_fixture.h"
#include "library/dynamic_tag_info.h"
#include "library/tagger_loader.h"
#include "platform/dialog_service.h"
#include "testsupport/test_support.h"

namespace {

const QString kPlugins = HM_FAKE_PLUGIN_DIR;

// The loader is local and gone when this returns; only the filled list is kept, and the caller's
// reporter gathers what went wrong during loading.
std::unique_ptr<TlocalJukeboxList> Load(const QString& Folder, TrecordingReporter& Reporter) {
    auto l = std::make_unique<TlocalJukeboxList>();
    l->SetReporter(&Reporter);
    l->SetDataFolder(Folder);
    l->SetEnableIndexes(true);
    l->SetAutoSaveQueue(true);
    TlocalJukeboxLoader loader;
    loader.SetJukeboxList(l.get());
    loader.LoadAll();
    return l;
}

}  // namespace

// A data folder made by scanning media files, as the library tools do;
// three files queued and played, then the folder read again.
TEST(JukeboxDataFolder, ScannedLibraryQueuePlayAndReload) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char* d : {"plugins", "settings", "media", "data"}) QDir(root.path()).mkpath(d);
    ASSERT_TRUE(QFile::copy(kPlugins + "/TAG_fake.so", root.filePath("plugins/TAG_fake.so")));
    TrecordingDialogService dialogs;
    IdialogService* previous = SetDialogService(&dialogs);
    TtaggerLoader& tagger = TaggerLoader();
    tagger.SetSettingsFolder(root.filePath("settings"));
    tagger.SetSupportLevel(1);
    tagger.SetMediaSupportLevel(1);
    tagger.SetPluginFolder(root.filePath("plugins"));

    QStringList files;
    const char* artists[] = {"Abba", "Blur", "Cream", "Doors"};
    // Each fake media file holds its artist and title as plain text lines, one artist per file.
    for (int i = 0; i < 4; ++i) {
        files << root.filePath(QString("media/%1.fake").arg(i));
        ASSERT_TRUE(testsupport::WriteFileBytes(
            files.back(), QString("Artist=%1\nTitle=Song %2\n").arg(artists[i]).arg(i).toUtf8()));
    }
    const QString data = root.filePath("data");
    {
        TaudioTagList scanned;
        // The scan must find all four files. It is saved as jukebox.dat, the library file the
        // loader reads next.
        scanned.ScanFolders({root.filePath("media")}, false, false, nullptr);
        ASSERT_EQ(scanned.Count(), 4);
        ASSERT_TRUE(scanned.SaveToFile(data + "/jukebox.dat"));
    }

    TrecordingReporter reporter;
    auto library = Load(data, reporter);
    TlocalJukebox& jukebox = *library->Jukebox();
    ASSERT_EQ(library->GlobalList().Count(), 4);
    // Files 2, 0 and 3 are queued in that order, and auto-save writes queue.dat at once.
    for (int i : {2, 0, 3}) {
        TaudioTagPtr t;
        ASSERT_TRUE(library->FindTrackByFilename(files[i], t)) << i;
        library->QueueAdd(t);
    }
    EXPECT_TRUE(QFileInfo::exists(data + "/queue.dat"));

    const TaudioTagPtr next = jukebox.GetNextTrack();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Filename(), files[2]);
    EXPECT_EQ(jukebox.NextSource(), jsQueue);
    // Starting file 2 puts it in history.txt at once, while the statistics file needs the flush
    // below.
    jukebox.TrackStarted(next->Clone());
    const QByteArray history = testsupport::ReadFileBytes(data + "/history.txt");
    EXPECT_TRUE(history.contains(files[2].toUtf8())) << history.constData();
    // The statistics are written in the background.
    library->FlushStatistics();
    TdynamicTagInfoList stats;
    ASSERT_TRUE(stats.LoadFromFile(data + "/dyninfo.dat"));
    ASSERT_TRUE(stats.FindInfo(files[2]));
    EXPECT_EQ(stats.FindInfo(files[2])->TimesPlayed(), 1);
    // File 0 was only queued, so its queue count is 1.
    EXPECT_EQ(stats.FindInfo(files[0])->TimesQueued(), 1);
    library.reset();

    // After the reload the queue holds files 0 and 3, so removing the started file 2 reached
    // queue.dat. The play count, the four-track library and the artist index come back, and no
    // problem was reported.
    library = Load(data, reporter);
    EXPECT_EQ(JukeboxFixture::Files(library->Jukebox()->Queue()),
              QStringList({files[0], files[3]}));
    EXPECT_EQ(library->Statistics().FindInfo(files[2])->TimesPlayed(), 1);
    EXPECT_EQ(library->GlobalList().Count(), 4);
    EXPECT_TRUE(QFileInfo::exists(data + "/artists.idx"));
    EXPECT_TRUE(reporter.Reports.isEmpty()) << reporter.Reports.join("\n").toStdString();
    library.reset();

    // The tagger loader and the dialog service are shared by the whole process, so they are freed
    // or handed back before the test ends.
    FreeTaggerLoader();
    SetDialogService(previous);
}

// Loading a data folder removes the temporary files that saves stopped
// before their rename left there, once they are old; nothing else.
TEST(JukeboxDataFolder, LoadingRemovesStaleTemporaryFiles) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString data = root.filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    // Each stale name ends in a six-letter suffix after a .dat, .idx or history.txt name, or after
    // a .mdb name followed by .tmp or .tmp-journal. The kept names show that a suffix with digits,
    // another .txt file, a plain .tmp file and the database side file all stay.
    const QStringList stale = {"jukebox.dat.AbCdEf", "queue.dat.QwErTy", "1234abcd.dat.XyZabc",
                               "artists.idx.AbCdEf", "history.txt.AbCdEf",
                               "jukebox.mdb.AbCdEf.tmp", "jukebox.mdb.AbCdEf.tmp-journal"};
    const QStringList kept = {"notes.tmp", "song.mp3.123456", "notes.txt.AbCdEf",
                              "jukebox.mdb-wal", "jukebox.dat.AbC123"};
    for (const QStringList* names : {&stale, &kept})
        for (const QString& n : *names)
            ASSERT_TRUE(testsupport::WriteOldFile(data + "/" + n, 3600));
    // Written just now, this file is too new to remove even though its name matches.
    ASSERT_TRUE(testsupport::WriteFileBytes(data + "/playlist.dat.FrEsHh", "x"));  // under way

    TrecordingReporter reporter;
    auto library = Load(data, reporter);
    for (const QString& n : stale) EXPECT_FALSE(QFile::exists(data + "/" + n)) << qPrintable(n);
    for (const QString& n : kept) EXPECT_TRUE(QFile::exists(data + "/" + n)) << qPrintable(n);
    EXPECT_TRUE(QFile::exists(data + "/playlist.dat.FrEsHh"));
}
