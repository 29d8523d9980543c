/*
 * Tests the file-name helpers. They tell Windows-style paths from POSIX ones and turn their
 * separators into slashes. They recognise the names of temporary files left behind by a save,
 * remove such files once they are old, and find directory entries whose bytes do not decode. Most
 * tests are tables of names, each with one expected result. The others build real entries in a
 * QTemporaryDir and check what the helpers leave in place and what they log. LogCapture swaps the
 * log sink for its own lifetime, so a test can read the lines one call produced.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "foundation/formats/file_names.h"
#include "foundation/runtime/log.h"
#include "testsupport/test_support.h"

using testsupport::WriteFileBytes;
using testsupport::WriteOldFile;

namespace {

// Collects what is logged while it lives.
class LogCapture {
public:
    // Lines is declared before FPrevious, so it exists before the sink that appends to it is
    // installed. The initialiser keeps the sink it replaces.
    LogCapture() : FPrevious(SetLogSink([this](const QString& m) { Lines << m; })) {}
    // Puts the earlier sink back, so logging after the capture goes where it went before. The
    // installed lambda refers to this object and must not be called once it is gone.
    ~LogCapture() { SetLogSink(FPrevious); }
    QStringList Lines;

private:
    TlogSink FPrevious;
};

}  // namespace

// Each row gives a name, whether it was written on Windows, the expected stored form and whether
// the name counts as a Windows path. A backslash becomes a slash only in names that start with a
// drive letter and colon or with a backslash, or that were written on Windows. In "AC\DC.mp3" it
// stays part of the name. A digit before the colon, or a bare "C:", is not a Windows path.
TEST(FileNames, BackslashesSeparateOnlyInWindowsNames) {
    const struct {
        const char* Name;
        bool WrittenOnWindows;
        const char* Stored;
        bool Windows;
    } cases[] = {
        {"C:\\Music\\a.mp3", false, "C:/Music/a.mp3", true},
        {"c:/Music\\a.mp3", false, "c:/Music/a.mp3", true},
        {"\\\\server\\share\\a.mp3", false, "//server/share/a.mp3", true},
        {"\\Music", false, "/Music", true},
        {"/m/AC\\DC/x.mp3", false, "/m/AC\\DC/x.mp3", false},
        {"AC\\DC.mp3", false, "AC\\DC.mp3", false},
        {"sub\\b.fake", true, "sub/b.fake", false},
        {"1:\\x", false, "1:\\x", false},
        {"C:", false, "C:", false},
        {"", false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsWindowsPath(QString(c.Name)), c.Windows);
        EXPECT_EQ(StoredFileName(c.Name, c.WrittenOnWindows), QString(c.Stored));
    }
    // In a POSIX name only slashes separate. In "/m/AC\DC.mp3" the last separator is the slash at
    // index 2, not the backslash at 5. In the drive-letter name the backslash at index 8 counts.
    EXPECT_EQ(LastSeparator(u"/m/AC\\DC.mp3"), 2);
    EXPECT_EQ(LastSeparator(u"C:\\Music\\a.mp3"), 8);
    // A name with no separator gives -1.
    EXPECT_EQ(LastSeparator(u"a.mp3"), -1);
}

// The rows fix the shape of a temporary name: the final name, a dot and exactly six letters,
// optionally followed by ".tmp" and then "-journal", "-wal" or "-shm". Five or seven characters, a
// digit, another suffix or a missing dot do not match. A final pattern "*.dat" accepts any base
// with that extension. An empty final name matches nothing.
TEST(FileNames, TemporaryNamesMatchExactly) {
    const struct {
        const char* Name;
        const char* Final;
        bool Matches;
    } cases[] = {
        {"jukebox.dat.AbCdEf", "jukebox.dat", true},            // QSaveFile
        {"jukebox.mdb.xYzQwE.tmp", "jukebox.mdb", true},        // our own
        {"jukebox.mdb.xYzQwE.tmp-journal", "jukebox.mdb", true},  // SQLite's
        {"jukebox.mdb.xYzQwE.tmp-wal", "jukebox.mdb", true},
        {"jukebox.mdb.xYzQwE.tmp-shm", "jukebox.mdb", true},
        {"1234abcd.dat.QwErTy", "*.dat", true},
        {".zentrova.zbf.AbCdEf.tmp", ".zentrova.zbf", true},
        {"jukebox.dat", "jukebox.dat", false},
        {"jukebox.mdb-journal", "jukebox.mdb", false},  // a live database's journal
        {"jukebox.mdb-wal", "jukebox.mdb", false},
        {"jukebox.dat.AbCdE", "jukebox.dat", false},
        {"jukebox.dat.AbCdEfG", "jukebox.dat", false},
        {"jukebox.dat.AbC1Ef", "jukebox.dat", false},
        {"jukebox.dat.AbCdEf.bak", "jukebox.dat", false},
        {"jukebox.datxAbCdEf", "jukebox.dat", false},
        {"other.dat.AbCdEf", "jukebox.dat", false},
        {"notes.tmp", "*.dat", false},
        {"notes.tmp", "notes", false},
        {"song.mp3.123456", "song.mp3", false},
        {".AbCdEf", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsTemporaryFileName(c.Name, c.Final), c.Matches);
    }
}

// The loop runs forty times so that many different random parts are tried. One file uses the
// QSaveFile-style template and must match the exact final name. The other uses
// TemporaryFileTemplate and must match the "*.dat" pattern.
TEST(FileNames, QtsOwnTemporaryNamesAreRecognised) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString final = dir.filePath("jukebox.dat");
    for (int i = 0; i < 40; ++i) {
        // QSaveFile names its file as a template with ".XXXXXX" appended
        // where the file system cannot keep it unnamed.
        QTemporaryFile qtStyle(final + ".XXXXXX");
        QTemporaryFile own(TemporaryFileTemplate(final));
        ASSERT_TRUE(qtStyle.open());
        ASSERT_TRUE(own.open());
        EXPECT_TRUE(IsTemporaryFileName(QFileInfo(qtStyle.fileName()).fileName(), "jukebox.dat"))
            << qPrintable(qtStyle.fileName());
        EXPECT_TRUE(IsTemporaryFileName(QFileInfo(own.fileName()).fileName(), "*.dat"))
            << qPrintable(own.fileName());
    }
}

// Four stale temporary files and seven ordinary files are all written through WriteOldFile. A
// fresh temporary name, a folder and a symbolic link also carry temporary-looking names, and only
// the four stale files may go. "song.mp3.AbCdEf" and "notes.txt.AbCdEf" stay because neither
// pattern covers their final names. "jukebox.mdb-wal" stays because it lacks the random part.
TEST(FileNames, StaleTemporaryFilesAreRemovedAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto p = [&](const char* n) { return dir.filePath(n); };
    const QStringList stale = {"jukebox.dat.AbCdEf", "queue.dat.QwErTy.tmp",
                               "jukebox.mdb.xYzQwE.tmp", "jukebox.mdb.xYzQwE.tmp-journal"};
    const QStringList kept = {"jukebox.dat",     "jukebox.mdb",     "jukebox.mdb-wal",
                              "notes.tmp",       "song.mp3.123456", "song.mp3.AbCdEf",
                              "notes.txt.AbCdEf"};
    for (const QStringList* names : {&stale, &kept})
        for (const QString& n : *names) ASSERT_TRUE(WriteOldFile(dir.filePath(n), 3600));
    // Written now rather than through WriteOldFile, so the default age limit keeps it.
    ASSERT_TRUE(WriteFileBytes(p("playlist.dat.FrEsHh"), "x"));  // a save under way
    ASSERT_TRUE(QDir(dir.path()).mkdir("karaoke.dat.DiRrRr"));  // not a file
    // The link's own name matches "*.dat"; neither the link nor its target may be removed.
    ASSERT_TRUE(QFile::link(p("jukebox.dat"), p("vidlist.dat.LiNkKk")));

    LogCapture log;
    // The result counts removed files. The fresh file, the folder and the link are left even
    // though their names match.
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path(), {"*.dat", "jukebox.mdb"}), 4);
    for (const QString& n : stale) EXPECT_FALSE(QFile::exists(dir.filePath(n))) << qPrintable(n);
    for (const QString& n : kept) EXPECT_TRUE(QFile::exists(dir.filePath(n))) << qPrintable(n);
    EXPECT_TRUE(QFile::exists(p("playlist.dat.FrEsHh")));
    EXPECT_TRUE(QFileInfo(p("karaoke.dat.DiRrRr")).isDir());
    EXPECT_TRUE(QFileInfo(p("vidlist.dat.LiNkKk")).isSymLink());
    // One line is logged per removed file, naming its full path.
    ASSERT_EQ(log.Lines.size(), 4);
    EXPECT_EQ(log.Lines[0],
              "Removed the left-over temporary file \"" + p("jukebox.dat.AbCdEf") + "\"");

    // With no age limit the fresh one goes too.
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path(), {"*.dat"}, 0), 1);
    // A folder that does not exist removes nothing and returns 0.
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.filePath("missing"), {"*.dat"}), 0);
}

// TrawNames creates entries by raw bytes. Three of the names here are not valid UTF-8, one of them
// hidden. Next to them are an ASCII name, a valid UTF-8 name and a folder.
TEST(FileNames, NamesQtCannotDecodeAreFound) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    testsupport::TrawNames raw;
    for (const char* name : {"caf\xe9.fake", "ok.fake", ".hidden\xff", "caf\xc3\xa9.fake"})
        ASSERT_TRUE(raw.File(folder + '/' + name));
    ASSERT_TRUE(raw.Folder(folder + "/dir\x80"));

    // FileNameRoundTrips is false when the bytes do not survive decoding and re-encoding, and true
    // for valid UTF-8.
    EXPECT_FALSE(FileNameRoundTrips("caf\xe9.fake"));
    EXPECT_TRUE(FileNameRoundTrips("caf\xc3\xa9.fake"));
    // PrintableFileName keeps each valid UTF-8 sequence and writes every other byte as \x and two
    // upper-case hex digits. The second call shows that bytes strict UTF-8 rejects are escaped one
    // by one, even where they look like multi-byte sequences.
    EXPECT_EQ(PrintableFileName("caf\xe9.fake"), "caf\\xE9.fake");
    EXPECT_EQ(PrintableFileName("\xc3\xa9\xc0\xaf\xed\xa0\x80"),
              QString::fromUtf8("\xc3\xa9") + "\\xC0\\xAF\\xED\\xA0\\x80");
    // Only the undecodable file and folder come back, in printable form. The hidden name is not
    // reported, and the second argument caps the result at one name.
    EXPECT_EQ(UndecodableFileNames(dir.path()), QStringList({"caf\\xE9.fake", "dir\\x80"}));
    EXPECT_EQ(UndecodableFileNames(dir.path(), 1).size(), 1);

    // Why they must be looked for: Qt's listing leaves them out.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"caf\u00e9.fake", "ok.fake"}));
}
