#pragma once
// File names as the file system and stored lists give them: which "\" is a
// separator, names Qt cannot decode, and the temporary files this program
// writes beside its files (their names, and the removal of left-overs).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// ---- Separators

// A Windows path: a drive letter with "\" ("C:\Music"), or a name that
// starts with "\" (a UNC name "\\server\share", or the root of a drive).
bool IsWindowsPath(QStringView Name);

// A stored file name as this system names it: "\" becomes "/" when Name is
// a Windows path or the list holding it was written on Windows; any other
// name keeps its backslashes (a Linux file name may contain them).
QString StoredFileName(const QString& Name, bool WrittenOnWindows = false);

// The last separator of a file name: "/", or "\" too in a Windows path; -1
// when there is none.
qsizetype LastSeparator(QStringView Name);

// ---- Names the file system gives

// Whether Qt keeps a name read from the file system:
// QFile::encodeName(QFile::decodeName(Bytes)) gives Bytes back. Qt 6 on
// Linux decodes invalid UTF-8 with replacement characters, so such a name
// cannot be opened by its decoded form, and QDir leaves it out of its
// listings without a word.
bool FileNameRoundTrips(const QByteArray& Bytes);

// A name for logs: valid UTF-8 as it is, every other byte as "\xHH".
QString PrintableFileName(const QByteArray& Bytes);

// The files and folders of Folder (not hidden, not "." or "..") whose names
// do not round trip, as printable names in byte order. At most MaxNames.
QStringList UndecodableFileNames(const QString& Folder, int MaxNames = 1000);

// ---- Temporary files

// Minimum age of a left-over temporary file before it is removed: a save
// in progress in another process must not lose its file.
constexpr int kStaleTemporarySeconds = 600;

// The template of this program's own temporary file for FileName (for
// QTemporaryFile): FileName + ".XXXXXX.tmp"; Qt puts six letters in place
// of the X's.
QString TemporaryFileTemplate(const QString& FileName);

// Whether Name (a plain name) is a temporary file this program makes for a
// file whose name matches FinalPattern (a plain name or a wildcard such as
// "*.dat"): QSaveFile's "<final>.XXXXXX" (six ASCII letters, the fallback
// where a file system has no unnamed files), the program's own
// "<final>.XXXXXX.tmp", and SQLite's "-journal", "-wal" and "-shm" beside
// the latter.
bool IsTemporaryFileName(const QString& Name, const QString& FinalPattern);

// Removes the temporary files in Folder that IsTemporaryFileName matches for
// one of FinalPatterns and that were last changed at least MinAgeSeconds
// ago; plain files only. Logs each removal; returns how many were removed.
int RemoveStaleTemporaryFiles(const QString& Folder, const QStringList& FinalPatterns,
                              int MinAgeSeconds = kStaleTemporarySeconds);
