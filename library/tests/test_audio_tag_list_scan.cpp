// TaudioTagList reading files through the test plug-ins, folder scans with
// their cache files, merging and pruning, display lines and searches.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/runtime/clock.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag_list.h"
#include "library/tagger_loader.h"
#include "platform/dialog_service.h"
#include "testsupport/test_support.h"

namespace {

const QString kPlugins = HM_FAKE_PLUGIN_DIR;

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare equal in the checks below.
QByteArray ReadAll(const QString& FileName) {
    QFile f(FileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only if the file opens and every byte is written; QIODevice::WriteOnly on a QFile
// truncates an existing file, so the text replaces any earlier content.
bool WriteText(const QString& FileName, const QByteArray& Text) {
    QFile f(FileName);
    return f.open(QIODevice::WriteOnly) && f.write(Text) == Text.size();
}

// Sets a file's modification time (seconds since 1970 and milliseconds).
bool SetFileTime(const QString& FileName, int64_t Seconds, int Milliseconds = 0) {
    // utimes takes the access time first and the modification time second; both get the same value
    // here.
    timeval times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(Seconds);
    // tv_usec is in microseconds, so a Milliseconds of 250 becomes 250000.
    times[0].tv_usec = times[1].tv_usec = Milliseconds * 1000;
    // encodeName gives the path in local 8-bit bytes, which the C call needs.
    return ::utimes(QFile::encodeName(FileName).constData(), times) == 0;
}

// Titles come out in list order, so the comparisons below check both which tags a call kept and
// the order it put them in.
QStringList Titles(const TaudioTagList& List) {
    QStringList titles;
    for (const TaudioTagPtr& t : List.Items()) titles << t->Title();
    return titles;
}

// The tag is shared, so a test can hold on to it and later compare pointers to see whether the
// list kept this object or a copy.
TaudioTagPtr MakeTag(const QString& Artist, const QString& Title, const QString& File = QString(),
                     uint32_t Duration = 0, const QString& Album = QString()) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetArtist(Artist);
    tag->SetTitle(Title);
    tag->SetFilename(File);
    tag->SetDuration(Duration);
    tag->SetAlbum(Album);
    return tag;
}

// A plug-in folder with the test plug-ins ("Fake" reads .fake, "Alpha"
// .mp3 and .mp4), the program's loader on it, and a media folder.
class ScanTest : public ::testing::Test {
protected:
    // Each test gets its own temporary root. The plug-ins are copied into it so that Reads can
    // find that exact library by its path. The dialog service in use before is kept so TearDown
    // can put it back.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // Three folders under the root: the plug-ins, the loader's settings and the media the
        // tests scan.
        for (const char* d : {"plugins", "settings", "media"}) QDir(root.path()).mkpath(d);
        for (const char* p : {"TAG_fake.so", "tag_other.so"})
            ASSERT_TRUE(QFile::copy(kPlugins + "/" + p, root.filePath(QString("plugins/") + p)));
        // The recording service keeps every dialog the code raises, so tests can check that
        // dialogs.Entries() stays empty.
        previousDialogs = SetDialogService(&dialogs);
        TtaggerLoader& loader = TaggerLoader();
        loader.SetSettingsFolder(root.filePath("settings"));
        loader.SetSupportLevel(1);
        loader.SetMediaSupportLevel(1);
        loader.SetPluginFolder(root.filePath("plugins"));
    }
    void TearDown() override {
        // Frees the loader so the next test starts with a new one. The media folder's owner
        // permissions are restored because some tests make it read-only, which would stop the
        // temporary folder from being removed.
        FreeTaggerLoader();
        SetDialogService(previousDialogs);
        QFile::setPermissions(Media(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString Media(const QString& Name = QString()) const {
        // An empty name gives the media folder itself, with no trailing slash. Tests strip that
        // prefix from the folder paths they are given.
        return Name.isEmpty() ? root.filePath("media") : root.filePath("media/" + Name);
    }
    // Writes a .fake media file with the given title (and more lines).
    void Song(const QString& Name, const QString& Title, const QByteArray& More = QByteArray()) {
        // Creates any subfolders the name holds; for example "M/sub/1.fake" creates M/sub first.
        QDir().mkpath(QFileInfo(Media(Name)).path());
        // Every song gets the artist Band, and More is appended after it, so extra keys such as
        // Album or Duration can be added per file.
        ASSERT_TRUE(WriteText(Media(Name), "Title=" + Title.toUtf8() + "\nArtist=Band\n" + More));
        // All songs share one fixed modification time, so cache checks do not depend on when the
        // test runs. Tests that need a change set a different time afterwards.
        ASSERT_TRUE(SetFileTime(Media(Name), 1700000000));
    }
    // Read calls of the .fake plug-in so far.
    int Reads() const {
        int reads = 0, configures = 0, inits = 0, dones = 0;
        // RTLD_NOLOAD returns a handle only if the library is already loaded. Before the loader
        // has loaded the plug-in, Reads therefore returns 0 instead of loading a separate copy
        // with zeroed counters.
        const QByteArray file = QFile::encodeName(root.filePath("plugins/TAG_fake.so"));
        void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle) return 0;
        // The counters function fills four counts; only the read count is used here.
        auto counters =
            reinterpret_cast<void (*)(int*, int*, int*, int*)>(dlsym(handle, "FakeTaggerCounters"));
        if (counters) counters(&reads, &configures, &inits, &dones);
        // dlclose releases the reference dlopen added; the library stays loaded through the
        // loader's own reference.
        dlclose(handle);
        return reads;
    }
    // A fresh caching list scanning the media folder tree; returns the reads
    // it took.
    int ScanMedia(TaudioTagList& List, TStringList* Lookup = nullptr, bool ForceRead = false) {
        // The counters add up over the whole test, so the difference gives the reads of this one
        // scan.
        const int before = Reads();
        List.SetSaveDataFiles(true);
        List.ScanFolders({Media()}, false, ForceRead, Lookup);
        return Reads() - before;
    }

    QTemporaryDir root;
    TrecordingDialogService dialogs;
    IdialogService* previousDialogs = nullptr;
};

TEST_F(ScanTest, ReadingFilesIntoTags) {
    Song("one.fake", "One", "Album=LP\nDuration=200\n");
    // The file has no Title line, so its title, artist and track number can only come from its
    // name.
    ASSERT_TRUE(WriteText(Media("Hello - Someone - 3.fake"), "Comment=no title\n"));
    ASSERT_TRUE(WriteText(Media("refused.fake"), "!fail"));
    ASSERT_TRUE(WriteText(Media("sound.wav"), "Title=x\n"));

    TaudioTagList list;
    // Parent-folder naming is switched off, so artist and album come only from the file or from
    // the name mask.
    list.SetArtistFromParentFolder(false);
    list.SetAlbumFromParentFolder(false);
    TaudioTagPtr one = list.AddFile(Media("one.fake"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Title(), "One");
    EXPECT_EQ(one->Album(), "LP");
    EXPECT_EQ(one->Duration(), 200u);
    EXPECT_EQ(one->Filename(), Media("one.fake"));
    // The date is compared with the program's own conversion of the file's time, not with a value
    // computed here.
    EXPECT_DOUBLE_EQ(one->ModDate(), FileDateToDateTime(QFileInfo(Media("one.fake"))));

    // An empty title comes from the path mask "%t - %a - %n".
    TaudioTagPtr masked = list.InsertFile(Media("Hello - Someone - 3.fake"), 0);
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->Title(), "Hello");
    EXPECT_EQ(masked->Artist(), "Someone");
    EXPECT_EQ(masked->TrackNo(), 3u);
    EXPECT_EQ(Titles(list), QStringList({"Hello", "One"}));

    // No plug-in for the extension, a refusing plug-in, a missing file: no tag.
    const int before = Reads();
    EXPECT_FALSE(list.AddFile(Media("sound.wav")));
    // An unchanged read count shows that no plug-in was called for an extension none of them
    // handles.
    EXPECT_EQ(Reads(), before);
    EXPECT_FALSE(list.AddFile(Media("refused.fake")));
    EXPECT_FALSE(list.AddFile(Media("gone.fake")));
    EXPECT_EQ(list.Count(), 2);
    // None of the three failures raises a dialog; each is only left out of the list.
    EXPECT_TRUE(dialogs.Entries().empty());
}

TEST_F(ScanTest, AddFilesUsesTheLibrarysTags) {
    Song("a.fake", "A");
    Song("b.fake", "B");
    auto known = MakeTag("Lib", "Known", Media("a.fake"));
    TStringList lookup;
    // The lookup is a sorted string list that maps file names to library tags; a file found in it
    // is copied from the library instead of being read.
    lookup.SetSorted(true);
    lookup.AddObject(known->Filename(), known.get());

    TaudioTagList list;
    // This tag is gone after AddFiles with false, so false replaces the list's contents. With
    // true, as in the last call, the list is appended to: its count goes from 2 to 3.
    list.AddTag(MakeTag("x", "old"));
    list.SetFileLookup(&lookup);
    QStringList starts;
    list.SetOnListProcessStart([&](TObject*, const QString& Text) { starts << Text; });
    const int before = Reads();
    // The missing file is skipped without a tag. "sub/../b.fake" is normalised, since the stored
    // file name below is Media("b.fake").
    list.AddFiles({Media("a.fake"), Media("missing.fake"), Media("sub/../b.fake")}, false);
    EXPECT_EQ(Reads() - before, 1);  // only b is read
    EXPECT_EQ(Titles(list), QStringList({"Known", "B"}));
    EXPECT_NE(list.GetTag(0).get(), known.get());  // a copy of the library's tag
    EXPECT_EQ(list.GetTag(1)->Filename(), Media("b.fake"));
    // The start callback fires once for the whole batch, not once per file.
    EXPECT_EQ(starts, QStringList({"Adding Files..."}));

    list.AddFiles({Media("b.fake")}, true);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(ScanTest, CacheSparesEveryReadOfAnUnchangedFolder) {
    Song("a.fake", "A");
    Song("b.fake", "B");
    Song("c.fake", "C");
    // The name of the cache file the scan writes in each folder it visits, unless another name is
    // set.
    const QString cache = Media("zentrova.zbf");
    {
        TaudioTagList list;
        // The first scan has no cache, so it reads all three files and writes the cache.
        EXPECT_EQ(ScanMedia(list), 3);
        EXPECT_EQ(Titles(list), QStringList({"A", "B", "C"}));
        EXPECT_TRUE(QFileInfo(cache).isFile());
    }
    {
        TaudioTagList list;
        int found = 0;
        list.SetOnTagFound([&](TObject*, bool, const TaudioTagPtr&) { ++found; });
        // A folder that is unchanged is filled entirely from the cache, and OnTagFound is not
        // called for cached tags.
        EXPECT_EQ(ScanMedia(list), 0);
        EXPECT_EQ(Titles(list), QStringList({"A", "B", "C"}));
        EXPECT_EQ(list.GetTag(1)->Filename(), Media("b.fake"));
        // The artist, not only the title, comes back from the cache.
        EXPECT_EQ(list.GetTag(1)->Artist(), "Band");
        EXPECT_EQ(found, 0);
    }
    // A new file with a time older than the cache is read, and only it.
    Song("d.fake", "D");
    // The file is read even though its time is older than the cache, because the cache has no
    // entry for its name.
    ASSERT_TRUE(SetFileTime(Media("d.fake"), 946684800));  // 2000-01-01
    {
        TaudioTagList list;
        EXPECT_EQ(ScanMedia(list), 1);
        EXPECT_EQ(Titles(list), QStringList({"A", "B", "C", "D"}));
    }
    // A deleted file is dropped; the cache forgets it.
    ASSERT_TRUE(QFile::remove(Media("b.fake")));
    {
        TaudioTagList list;
        // No reads: the deleted file is simply left out.
        EXPECT_EQ(ScanMedia(list), 0);
        EXPECT_EQ(Titles(list), QStringList({"A", "C", "D"}));
    }
    {
        TaudioTagList list;
        EXPECT_EQ(ScanMedia(list), 0);
        EXPECT_EQ(Titles(list), QStringList({"A", "C", "D"}));
        // Song sets the same fixed time as before, yet the file is read again below, so the
        // earlier scan really dropped the entry instead of keeping it.
        Song("b.fake", "B again");  // the same name back, with the old time
        TaudioTagList again;
        EXPECT_EQ(ScanMedia(again), 1);
        EXPECT_EQ(Titles(again), QStringList({"A", "B again", "C", "D"}));
    }
}

TEST_F(ScanTest, ChangedTimesAtWholeSeconds) {
    Song("a.fake", "A");
    Song("b.fake", "B");
    // The file time is set to a fractional second; the next step stays within that second.
    ASSERT_TRUE(SetFileTime(Media("a.fake"), 1700000000, 250));
    TaudioTagList first;
    EXPECT_EQ(ScanMedia(first), 2);

    // Within the same second: unchanged. A second later: read again.
    ASSERT_TRUE(SetFileTime(Media("a.fake"), 1700000000, 900));
    TaudioTagList second;
    EXPECT_EQ(ScanMedia(second), 0);
    ASSERT_TRUE(WriteText(Media("a.fake"), "Title=A2\n"));
    // One second later the file counts as changed, and only that file is read.
    ASSERT_TRUE(SetFileTime(Media("a.fake"), 1700000001, 250));
    TaudioTagList third;
    EXPECT_EQ(ScanMedia(third), 1);
    EXPECT_EQ(Titles(third), QStringList({"A2", "B"}));

    // ForceRead reads everything without the cache and writes it anew: a
    // change the modification time does not show is kept by later scans.
    ASSERT_TRUE(WriteText(Media("a.fake"), "Title=A3\n"));
    // The time is the same as the cached one, so only ForceRead can notice the new title.
    ASSERT_TRUE(SetFileTime(Media("a.fake"), 1700000001, 250));
    TaudioTagList forced;
    EXPECT_EQ(ScanMedia(forced, nullptr, true), 2);
    TaudioTagList afterForced;
    // After the forced scan, nothing is read and the title is A3, so the forced scan rewrote the
    // cache.
    EXPECT_EQ(ScanMedia(afterForced), 0);
    EXPECT_EQ(Titles(afterForced), QStringList({"A3", "B"}));
    // A cache no longer readable is ignored and written anew.
    ASSERT_TRUE(WriteText(Media("zentrova.zbf"), QByteArray("ZATL\xff\xff\xff\x7f garbage", 16)));
    TaudioTagList damaged;
    // Both files are read as if there were no cache, and the scan after it reads nothing, so the
    // cache was written again.
    EXPECT_EQ(ScanMedia(damaged), 2);
    EXPECT_EQ(Titles(damaged), QStringList({"A3", "B"}));
    TaudioTagList mended;
    EXPECT_EQ(ScanMedia(mended), 0);

    // Cached times no file can have: those files are read again.
    TaudioTagList odd;
    odd.AddTag(MakeTag("", "odd A", Media("a.fake")));
    odd.AddTag(MakeTag("", "odd B", Media("b.fake")));
    odd.GetTag(0)->SetModDate(1e300);
    odd.GetTag(1)->SetModDate(-1e300);
    // SaveToFile writes a cache by hand. Its tags carry made-up titles and the extreme times set
    // above.
    ASSERT_TRUE(odd.SaveToFile(Media("zentrova.zbf")));
    TaudioTagList reread;
    EXPECT_EQ(ScanMedia(reread), 2);
    // The titles come from the files again, not from the hand-written cache.
    EXPECT_EQ(Titles(reread), QStringList({"A3", "B"}));
}

TEST_F(ScanTest, WithoutSaveDataFilesNoCache) {
    Song("a.fake", "A");
    TaudioTagList list;
    list.ScanFolders({Media()}, false, false, nullptr);
    EXPECT_EQ(Titles(list), QStringList({"A"}));
    // Without SetSaveDataFiles(true), no cache file is written.
    EXPECT_FALSE(QFileInfo::exists(Media("zentrova.zbf")));
    const int before = Reads();
    list.ScanFolders({Media()}, false, false, nullptr);
    // With no cache, the second scan reads the file again.
    EXPECT_EQ(Reads() - before, 1);

    list.ScanFolders({Media("none"), ""}, false, false, nullptr);  // no such folders
    // A scan of folders that do not exist, or of an empty path, leaves the list empty, so each
    // scan replaces what the list held before.
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ScanTest, ReadOnlyFolderIsScannedWithoutACache) {
    Song("a.fake", "A");
    Song("b.fake", "B");
    // Read and search rights for owner and group, with no write right, so no cache can be created.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(Media(), readOnly));
    TaudioTagList list;
    EXPECT_EQ(ScanMedia(list), 2);
    EXPECT_EQ(Titles(list), QStringList({"A", "B"}));
    EXPECT_FALSE(QFileInfo::exists(Media("zentrova.zbf")));
    // Being unable to write the cache raises no dialog.
    EXPECT_TRUE(dialogs.Entries().empty());

    // A cache made while the folder was writable still spares the reads;
    // a new file is read and the cache left as it was.
    ASSERT_TRUE(QFile::setPermissions(Media(), readOnly | QFile::WriteOwner));
    TaudioTagList writable;
    // Two reads, because the earlier scan could not leave a cache; this one writes it.
    EXPECT_EQ(ScanMedia(writable), 2);
    ASSERT_TRUE(QFile::setPermissions(Media(), readOnly));
    // The cache bytes are kept to show that later scans of the read-only folder leave it
    // untouched.
    const QByteArray cache = ReadAll(Media("zentrova.zbf"));
    TaudioTagList cached;
    EXPECT_EQ(ScanMedia(cached), 0);
    ASSERT_TRUE(QFile::setPermissions(Media(), readOnly | QFile::WriteOwner));
    Song("c.fake", "C");
    ASSERT_TRUE(QFile::setPermissions(Media(), readOnly));
    TaudioTagList more;
    EXPECT_EQ(ScanMedia(more), 1);
    EXPECT_EQ(Titles(more), QStringList({"A", "B", "C"}));
    // The newly read file does not get into the cache, because the folder cannot be written.
    EXPECT_EQ(ReadAll(Media("zentrova.zbf")), cache);
}

TEST_F(ScanTest, CacheNeverReplacesOtherFiles) {
    Song("a.fake", "A");
    Song("b.fake", "B");
    const QByteArray media = ReadAll(Media("b.fake"));
    struct Case {
        const char* dataFileName;
        // A second pass that reads both files (2) had no cache to spare its reads.
        int reads;  // of the second scan
    } cases[] = {
        {"b.fake", 1},     // a media file of that name is neither read nor replaced
        {"../escape", 2},  // no cache outside the folder
        {"sub/x.zbf", 2}, {"..", 2}, {"", 2},
    };
    for (const Case& c : cases) {
        // The first pass of each case writes whatever cache the name allows; the second pass shows
        // whether it helped.
        for (int pass = 0; pass < 2; ++pass) {
            TaudioTagList list;
            list.SetDataFileName(c.dataFileName);
            const int reads = ScanMedia(list);
            if (pass == 1) EXPECT_EQ(reads, c.reads) << c.dataFileName;
        }
        // Whatever the data file name, the media file of the same name keeps its bytes.
        EXPECT_EQ(ReadAll(Media("b.fake")), media) << c.dataFileName;
    }
    EXPECT_FALSE(QFileInfo::exists(root.filePath("escape")));
    // No default cache appears either, since every case set its own name.
    EXPECT_FALSE(QFileInfo::exists(Media("zentrova.zbf")));
}

TEST_F(ScanTest, FoldersAndFilesInNameOrder) {
    Song("b.fake", "b");
    Song("A.fake", "A");
    Song("c.fake", "c");
    Song(".hidden.fake", "hidden");
    Song("z/1.fake", "z1");
    Song("M/1.fake", "M1");
    Song("M/sub/1.fake", "Msub");
    Song("a/1.fake", "a1");
    Song(".secret/1.fake", "secret");
    // A symbolic link to the folder M; its content appears only once in the results.
    ASSERT_TRUE(QFile::link(Media("M"), Media("link")));  // not followed
    // A pipe with a media extension; opening it to read would block the scan.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Media("pipe.fake")).constData(), 0644),
              0);  // never opened
    QStringList dirs;
    TaudioTagList list;
    list.SetOnDirProcess([&](TObject*, const QString& Dir) { dirs << Dir.mid(Media().size()); });
    ScanMedia(list);
    // Names sort without regard to case: A, b, c, then the folders a, M, z. A folder's own files
    // come before its subfolders, and names that start with a dot are skipped, both files and
    // folders.
    EXPECT_EQ(Titles(list), QStringList({"A", "b", "c", "a1", "M1", "Msub", "z1"}));
    // OnDirProcess gets each visited folder with a trailing slash; the prefix removed here leaves
    // its path inside the media folder.
    EXPECT_EQ(dirs, QStringList({"/", "/a/", "/M/", "/M/sub/", "/z/"}));
    // The deepest folder has its own cache, so each folder keeps one.
    EXPECT_TRUE(QFileInfo::exists(Media("M/sub/zentrova.zbf")));
}

TEST_F(ScanTest, KnownFilesUpdateTheLibrarysTags) {
    Song("a.fake", "A");
    Song("b.fake", "B");
    TaudioTagList library;
    library.AddFile(Media("a.fake"));
    TStringList lookup;
    lookup.SetSorted(true);
    // The lookup points at the library's own tag, so a scan can update that object in place.
    lookup.AddObject(Media("a.fake"), library.GetTag(0).get());

    std::vector<std::pair<bool, QString>> found;
    TaudioTagList search;
    search.SetOnTagFound([&](TObject*, bool Modified, const TaudioTagPtr& Tag) {
        found.push_back({Modified, Tag->Title()});
    });
    // The file the library knows is not read again, and it is not added to the search list.
    EXPECT_EQ(ScanMedia(search, &lookup), 1);  // b only
    EXPECT_EQ(Titles(search), QStringList({"B"}));
    // Modified is false for a new file.
    EXPECT_EQ(found, (std::vector<std::pair<bool, QString>>{{false, "B"}}));

    // With the cache: no reads, still only the new file in the search list.
    found.clear();
    TaudioTagList again;
    // Reusing the first list's callback keeps collecting into found.
    again.SetOnTagFound(search.OnTagFound());
    EXPECT_EQ(ScanMedia(again, &lookup), 0);
    EXPECT_EQ(Titles(again), QStringList({"B"}));
    // Cached tags trigger no callback.
    EXPECT_TRUE(found.empty());

    // The library's tag is re-read when its time no longer matches.
    ASSERT_TRUE(WriteText(Media("a.fake"), "Title=A new\n"));
    // The time no longer matches the library tag's time, so the file is read again.
    ASSERT_TRUE(SetFileTime(Media("a.fake"), 1700000100));
    TaudioTagList third;
    found.clear();
    third.SetOnTagFound(search.OnTagFound());
    EXPECT_EQ(ScanMedia(third, &lookup), 1);
    EXPECT_EQ(library.GetTag(0)->Title(), "A new");
    // The library tag itself now has the new title, and the callback reports it with Modified
    // true, yet the search list still holds only B.
    EXPECT_EQ(found, (std::vector<std::pair<bool, QString>>{{true, "A new"}}));
    EXPECT_EQ(Titles(third), QStringList({"B"}));
}

TEST_F(ScanTest, CancelStopsAfterTheCurrentFile) {
    Song("a.fake", "A");
    Song("b.fake", "B");
    Song("sub/c.fake", "C");
    TaudioTagList list;
    // With no scan running, CancelScan sets no request that could stop a later scan.
    list.CancelScan();  // no scan running: nothing
    EXPECT_FALSE(list.CancelRequested());
    list.SetOnTagFound([&](TObject*, bool, const TaudioTagPtr&) {
        EXPECT_TRUE(list.Scanning());
        // Cancelling in the first callback stops the scan after file a: b and the subfolder are
        // never reached.
        list.CancelScan();
    });
    list.ScanFolders({Media()}, false, false, nullptr);
    EXPECT_EQ(Titles(list), QStringList({"A"}));
    EXPECT_FALSE(list.Scanning());
    // Both flags are clear once the scan returns, so the list can scan again.
    EXPECT_FALSE(list.CancelRequested());
}

TEST_F(ScanTest, ScanLogAndProgress) {
    Song("a.fake", "A");
    Song("b.fake", "B");
    // A file whose read makes the plug-in fail.
    ASSERT_TRUE(WriteText(Media("ab.fake"), "!throw"));  // the plug-in fails: skipped
    TaudioTagList list;
    list.SetLogFile(root.filePath("scan.log"));
    std::vector<std::pair<int, int>> progress;
    // Index is 1-based, and Count includes the failing file: three steps for two tags.
    list.SetOnListProcess([&](TObject*, int Index, int Count, const TaudioTagPtr&) {
        progress.push_back({Index, Count});
    });
    list.ScanFolder(Media(), false, nullptr, false);
    QFile log(root.filePath("scan.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds one line per folder, ended by CR LF; the failed file adds nothing to it.
    EXPECT_EQ(log.readAll(), ("Scanning Folder: " + Media() + "\r\n").toUtf8());
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(Titles(list), QStringList({"A", "B"}));
    EXPECT_TRUE(dialogs.Entries().empty());
}

// Each folder the scan visits loses the left-over temporary files of its
// cache, and nothing else.
TEST_F(ScanTest, ScanRemovesTheCachesStaleTemporaryFiles) {
    Song("a.fake", "A");
    Song("sub/b.fake", "B");
    // Temporary files of the cache, as the scan treats them.
    const QStringList stale = {".zentrova.zbf.AbCdEf", ".zentrova.zbf.QwErTy.tmp",
                               "sub/.zentrova.zbf.XyZabc.tmp"};
    // Names the scan must leave alone: no leading dot, another base name, or a suffix with digits.
    const QStringList kept = {"notes.tmp", "song.mp3.123456", "a.fake.AbCdEf",
                              ".zentrova.zbf.AbC123", "sub/zentrova.zbf.tmp"};
    for (const QStringList* names : {&stale, &kept})
        for (const QString& n : *names) ASSERT_TRUE(testsupport::WriteOldFile(Media(n), 3600));
    // Written now, so it is recent, and it must survive even though its name looks like a stale
    // one.
    ASSERT_TRUE(WriteText(Media(".zentrova.zbf.FrEsHh.tmp"), "x"));  // another scan's, now

    TaudioTagList list;
    ScanMedia(list);
    EXPECT_EQ(Titles(list), QStringList({"A", "B"}));
    for (const QString& n : stale) EXPECT_FALSE(QFile::exists(Media(n))) << qPrintable(n);
    for (const QString& n : kept) EXPECT_TRUE(QFile::exists(Media(n))) << qPrintable(n);
    EXPECT_TRUE(QFile::exists(Media(".zentrova.zbf.FrEsHh.tmp")));
}

// Qt lists no name that is not valid UTF-8 (it could not open it by what it
// decodes): the scan tells each such file and folder, and counts them.
TEST_F(ScanTest, NamesThatAreNotUtf8AreReportedNotLost) {
    Song("a.fake", "A");
    // The folder path in raw bytes, so that bytes which are not UTF-8 can be appended to it.
    const QByteArray media = QFile::encodeName(Media()) + '/';
    testsupport::TrawNames raw;
    ASSERT_TRUE(raw.File(media + "caf\xe9.fake", "Title=Lost\nArtist=Band\n"));
    // What Qt decodes that name to: another file, read once.
    ASSERT_TRUE(raw.File(media + "caf\xef\xbf\xbd.fake", "Title=Other\nArtist=Band\n"));
    ASSERT_TRUE(raw.Folder(media + "d\xe9"));
    ASSERT_TRUE(raw.File(media + "d\xe9/x.fake", "Title=Inside\nArtist=Band\n"));

    TaudioTagList list;
    list.SetLogFile(root.filePath("scan.log"));
    ScanMedia(list);
    // The file named in UTF-8 is read; the file and the folder whose names are not UTF-8 are not,
    // and nothing inside that folder is read.
    EXPECT_EQ(Titles(list), QStringList({"A", "Other"}));
    // The count covers the file and the folder, not the file inside the folder, which is never
    // listed.
    EXPECT_EQ(list.SkippedFileNames(), 2);
    const QString log = QString::fromUtf8(ReadAll(root.filePath("scan.log")));
    const QString path = Media() + "/";
    // The log writes the bytes that cannot be decoded as a hex escape, so the line is valid UTF-8.
    EXPECT_TRUE(log.contains("Skipped (name not valid UTF-8): " + path + "caf\\xE9.fake\r\n"))
        << qPrintable(log);
    EXPECT_TRUE(log.contains("Skipped (name not valid UTF-8): " + path + "d\\xE9\r\n"))
        << qPrintable(log);
    // The summary line comes last, after the entry for each skipped name.
    EXPECT_TRUE(log.endsWith("Skipped 2 files or folders whose names are not valid UTF-8\r\n"))
        << qPrintable(log);
}

// ---- Merging and pruning

TEST(AudioTagListQueries, MergeListUpdatesKnownTagsAndAddsClones) {
    TaudioTagList library;
    auto held = MakeTag("Old", "Held", "/m/a.mp3");
    library.AddTag(held);
    TStringList lookup;
    lookup.SetSorted(true);
    // The lookup maps the file name to the tag the library holds.
    lookup.AddObject(held->Filename(), held.get());

    TaudioTagList source;
    source.AddTag(MakeTag("New", "Held again", "/m/a.mp3"));
    auto fresh = MakeTag("New", "Fresh", "/m/b.mp3");
    source.AddTag(fresh);
    std::vector<TaudioTag*> found;
    library.SetOnTagFound(
        [&](TObject*, bool, const TaudioTagPtr& Tag) { found.push_back(Tag.get()); });
    // The source tag for a.mp3 updates the library's held tag in place; b.mp3, which the lookup
    // lacks, is added.
    library.MergeList(source, &lookup);
    EXPECT_EQ(Titles(library), QStringList({"Held again", "Fresh"}));
    // Same object as before, now with the source's title.
    EXPECT_EQ(library.GetTag(0).get(), held.get());
    EXPECT_NE(library.GetTag(1).get(), fresh.get());  // a clone
    // OnTagFound gets the held tag for the known file, but the source's own tag for the new one,
    // not the clone that was added.
    EXPECT_EQ(found, (std::vector<TaudioTag*>{held.get(), fresh.get()}));

    // Without a lookup, both source tags are cloned and appended: 2 + 2 = 4.
    library.MergeList(source, nullptr);  // no lookup: clones of all
    EXPECT_EQ(library.Count(), 4);
}

TEST(AudioTagListQueries, RemoveFilesOutsideAndRelativePaths) {
    TaudioTagList list;
    list.AddTag(MakeTag("", "a", "/music/a.mp3"));
    list.AddTag(MakeTag("", "b", "/Other/b.mp3"));
    list.AddTag(MakeTag("", "c", "/MUSIC/sub/c.mp3"));
    list.AddTag(MakeTag("", "d", "/musicx/d.mp3"));
    // Folder matching ignores case and accepts a backslash as a separator. The empty entry keeps
    // nothing extra. /musicx/ is not inside /music, so the match stops at a folder boundary.
    list.RemoveFilesOutside({"\\Music", ""});
    EXPECT_EQ(Titles(list), QStringList({"a", "c"}));

    // The empty folder is passed over. Tag c is cut by /MUSIC/sub/, not by /music/, so its
    // relative path is c.mp3, not sub/c.mp3.
    list.SetRelativePaths({"", "/MUSIC/sub/", "/music/"});
    EXPECT_EQ(list.GetTag(0)->RelativePath(), "a.mp3");
    EXPECT_EQ(list.GetTag(1)->RelativePath(), "c.mp3");
}

TEST(AudioTagListQueries, RemoveMissingFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteText(dir.filePath("here.mp3"), "x"));
    TaudioTagList list;
    list.AddTag(MakeTag("", "here", dir.filePath("here.mp3")));
    list.AddTag(MakeTag("", "gone", dir.filePath("gone.mp3")));
    // The list claims to come from a playlist that does not exist.
    list.SetFilename(dir.filePath("no_such.m3u"));
    list.RemoveMissingFiles();
    EXPECT_EQ(Titles(list), QStringList({"here"}));
    // A missing playlist clears the list's file name, while the tags whose files exist stay.
    EXPECT_EQ(list.Filename(), "");

    // A list from a playlist that still exists is read from it again (here
    // through the library's tag: no plug-in reads .mp3 in this test).
    TStringList lookup;
    lookup.SetSorted(true);
    const TaudioTagPtr known = MakeTag("", "here", dir.filePath("here.mp3"));
    lookup.AddObject(known->Filename(), known.get());
    list.SetFileLookup(&lookup);
    // The playlist names a file that exists and one that does not.
    ASSERT_TRUE(WriteText(dir.filePath("list.m3u"), "#EXTM3U\r\nhere.mp3\r\ngone.mp3\r\n"));
    // This tag is not in the playlist, and it disappears when the list is read again.
    list.AddTag(MakeTag("", "other", dir.filePath("other.mp3")));
    list.SetFilename(dir.filePath("list.m3u"));
    list.RemoveMissingFiles();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetTag(0)->Filename(), dir.filePath("here.mp3"));
    // The file name stays because the playlist exists.
    EXPECT_EQ(list.Filename(), dir.filePath("list.m3u"));
}

// ---- Display lines and queries

TEST(AudioTagListQueries, DisplayStrings) {
    TaudioTagList list;
    list.AddTag(MakeTag("A", "one", "/m/1.mp3"));
    auto video = MakeTag("V", "two", "/m/2.mkv");
    video->SetMediaType(mtVideo);
    list.AddTag(video);
    auto audio = MakeTag("C", "three", "/cd/3.mp3");
    audio->SetMediaType(mtAudio);
    list.AddTag(audio);
    // A global setting; it is cleared at the end so other tests do not see it.
    SetCDROMDrives({"/cd/"});

    TStringList lines;
    // The stale line is gone after the call, so the output list is cleared first.
    lines.Add("stale");
    list.GetDisplayStrings(lines, false, mtAudio);
    // A tag with no media type set counts as audio here. Each line is artist - title, and its
    // object points to the tag.
    EXPECT_EQ(lines.ToStringList(), QStringList({"A - one", "C - three"}));
    EXPECT_EQ(lines.Objects(1), audio.get());
    list.GetDisplayStrings(lines, true, mtAudio | mtVideo, true, tdfTitleArtist);
    // Numbers have three digits with " : ", and tdfTitleArtist puts the title first. This call
    // leaves out the tag under the CD drive path, which the first call kept.
    EXPECT_EQ(lines.ToStringList(), QStringList({"001 : one - A", "002 : two - V"}));
    SetCDROMDrives({});
}

TEST(AudioTagListQueries, FindByTitleWords) {
    TaudioTagList list;
    for (const char* title : {"You Love Me", "Lovely You", "Glove You", "Love", "Young Love Song"})
        list.AddTag(MakeTag("X", title, QString("/m/%1.mp3").arg(title)));
    auto titles = [](const TStringList& r) {
        QStringList t;
        // Result lines are "title - artist", so the title is the part before the first " - ".
        for (int i = 0; i < r.Count(); ++i) t << r[i].section(" - ", 0, 0);
        return t;
    };
    struct Case {
        const char* query;
        bool split;
        QStringList hits;
    } cases[] = {
        {"love you", true, {"You Love Me", "Lovely You", "Young Love Song"}},
        {"love  you ",
         true,
         {"You Love Me", "Lovely You", "Young Love Song"}},  // empty words dropped
        {"LOVE", false, {"You Love Me", "Lovely You", "Love", "Young Love Song"}},
        {"love you", false, {}},
        {"you love", false, {"You Love Me"}},
        {"", true, {}},
        {"   ", true, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        TStringList results;
        // Even queries that find nothing clear this stale line, as the empty hit lists show.
        results.Add("stale");
        list.FindByTitleWords(c.query, results, nullptr, false, mtAudio, c.split);
        EXPECT_EQ(titles(results), c.hits) << c.query;
    }
    // Exclude collects the hits and skips them next time; Append keeps results.
    TStringList results, exclude;
    list.FindByTitleWords("you", results, &exclude, false, mtAudio, true);
    // Four titles begin a word with "you", counting "Young", and each is added to the exclude
    // list.
    EXPECT_EQ(exclude.Count(), 4);
    EXPECT_EQ(results[0], "You Love Me - X");
    list.FindByTitleWords("love", results, &exclude, true, mtAudio, true);
    // With Append true the four earlier results stay, and only "Love" is added, because the other
    // love titles are already excluded.
    EXPECT_EQ(titles(results),
              QStringList({"You Love Me", "Lovely You", "Glove You", "Young Love Song", "Love"}));
}

TEST(AudioTagListQueries, FindByNumberAndMasks) {
    TaudioTagList list;
    for (int i = 0; i < 3; ++i) list.AddTag(MakeTag("A", QString("t%1").arg(i)));
    list.GetTag(1)->SetTrackIndex(12);
    list.GetTag(2)->SetTrackIndex(12);
    list.GetTag(2)->SetMediaType(mtVideo);
    // The index is set again after the tag is added; the search below sees 0, so the list works on
    // the shared tag.
    auto zero = MakeTag("Z", "zero");
    zero->SetTrackIndex(-1);
    list.AddTag(zero);
    zero->SetTrackIndex(0);

    TStringList results;
    list.FindByNumber("12", results, mtAudio, false);
    // Only audio is searched, so t2, a video, is left out.
    EXPECT_EQ(results.ToStringList(), QStringList({"t1 - A"}));
    list.FindByNumber(" 12 ", results, mtAudio | mtVideo, true);
    // Spaces are trimmed, and Append adds t1 and t2 after the t1 already there, so the count is 3
    // with t1 twice.
    EXPECT_EQ(results.Count(), 3);
    list.FindByNumber("x", results, mtAudio, false);
    // A query that is not a number finds the tag with index 0, and not t0, whose index was never
    // set.
    EXPECT_EQ(results.ToStringList(), QStringList({"zero - Z"}));
}

TEST(AudioTagListQueries, HashAndSmallQueries) {
    TaudioTagList list;
    EXPECT_EQ(list.Hash(), "0");
    EXPECT_EQ(list.GetFirstFileName(), "");
    QString artist = "x";
    // On an empty list the check succeeds and clears the artist.
    EXPECT_TRUE(list.IsSingleAlbum(artist));
    EXPECT_EQ(artist, "");

    list.AddTag(MakeTag("Alpha", "Song", "/m/a.mp3", 200));
    list.AddTag(MakeTag("Mid", "Dle", "/m/b.mp3", 5, "LP"));
    list.AddTag(MakeTag("Beta", "Tune", "/m/C.mp3", 90, "LP"));
    EXPECT_EQ(list.Hash(), "AS#BTL20090");
    EXPECT_EQ(list.GetFirstFileName(), "/m/a.mp3");

    int index = 7;
    // The path comparison ignores case; a hit stores its position in index.
    EXPECT_TRUE(list.FindFile("/M/c.MP3", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.FindFile("/m/d.mp3", index));
    // A miss sets the index to -1 instead of leaving 7.
    EXPECT_EQ(index, -1);
    // Title and artist are both compared without regard to case, and both must match.
    EXPECT_TRUE(list.ContainsTitleArtist(*MakeTag("MID", "dle")));
    EXPECT_FALSE(list.ContainsTitleArtist(*MakeTag("Mid", "Tune")));

    TStringList names;
    list.SetTitle("LP");
    list.AddFileNames(names, true);
    // With true, the list's title comes first in brackets, followed by each file name with its tag
    // as the line's object.
    EXPECT_EQ(names.ToStringList(), QStringList({"[LP]", "/m/a.mp3", "/m/b.mp3", "/m/C.mp3"}));
    EXPECT_EQ(names.Objects(1), list.GetTag(0).get());

    EXPECT_FALSE(list.IsSingleAlbum(artist));  // the first tag has no album
    list.Delete(0);
    list.SetTitle("lp");
    // Two tags remain with album LP. The list title differs from the album only in case, and the
    // artists differ, so the answer is "Compilation".
    EXPECT_TRUE(list.IsSingleAlbum(artist));
    EXPECT_EQ(artist, "Compilation");
    list.Delete(0);
    EXPECT_TRUE(list.IsSingleAlbum(artist));
    // With a single tag left, the artist is that tag's own.
    EXPECT_EQ(artist, "Beta");
}

}  // namespace
