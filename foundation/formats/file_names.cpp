/*
 * Turns stored file names into local ones, finds folder entries whose raw bytes Qt cannot
 * round-trip, and recognizes and removes left-over temporary files. IsWindowsPath decides whether
 * a backslash separates folders, and both StoredFileName and LastSeparator rely on it.
 * UndecodableFileNames reads the folder with POSIX calls because QDir never reports such names,
 * and it formats each one with PrintableFileName, which checks the UTF-8 sequence by sequence
 * through Utf8SequenceLength. RemoveStaleTemporaryFiles lists a folder and keeps the names that
 * IsTemporaryFileName accepts for any pattern. It removes only regular files whose modification
 * time is old enough.
 */
#include "foundation/formats/file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

#include "foundation/runtime/log.h"

// ---- Separators

bool IsWindowsPath(QStringView Name) {
    if (Name.startsWith(u'\\')) return true;
    // The drive letter must be ASCII, because QChar::isLetter alone would also accept any Unicode
    // letter. For example, "C:/a" counts as a Windows path, but "C:a" does not, since no separator
    // follows the colon.
    return Name.size() >= 3 && Name[0].unicode() < 128 && Name[0].isLetter() && Name[1] == u':' &&
           (Name[2] == u'\\' || Name[2] == u'/');
}

QString StoredFileName(const QString& Name, bool WrittenOnWindows) {
    // The name comes back unchanged unless it has a backslash and is known to be a Windows path.
    // For example, "a\b.mp3" from a list written on Linux keeps its backslash, while the same name
    // from a list written on Windows becomes "a/b.mp3".
    if (!Name.contains(u'\\') || !(WrittenOnWindows || IsWindowsPath(Name))) return Name;
    QString r = Name;
    r.replace(u'\\', u'/');
    return r;
}

qsizetype LastSeparator(QStringView Name) {
    const qsizetype slash = Name.lastIndexOf(u'/');
    // For "C:\a/b\c", the last slash is at 4 and the last backslash at 6, so the result is 6. In a
    // name that is not a Windows path, a backslash is an ordinary character.
    return IsWindowsPath(Name) ? std::max(slash, Name.lastIndexOf(u'\\')) : slash;
}

// ---- Names the file system gives

namespace {

// The length of the valid UTF-8 sequence at P (N bytes left), 0 when none
// starts there (stray, overlong, surrogate or out-of-range forms).
int Utf8SequenceLength(const unsigned char* P, qsizetype N) {
    const unsigned char c = P[0];
    if (c < 0x80) return 1;
    int len;
    uint32_t min, cp;
    // The lead byte decides the length: 110xxxxx means two bytes, 1110xxxx three and 11110xxx
    // four. Continuation bytes (10xxxxxx) and bytes of 0xF8 and above start no sequence.
    if ((c & 0xE0) == 0xC0) {
        len = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes counts as invalid, so the caller escapes only its
    // lead byte and tries the next byte again.
    if (N < len) return 0;
    for (int i = 1; i < len; ++i) {
        if ((P[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (P[i] & 0x3F);
    }
    // This rejects overlong forms, surrogates and values past U+10FFFF. For example, C0 80 decodes
    // to 0, which is below the two-byte minimum of 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

bool FileNameRoundTrips(const QByteArray& Bytes) {
    // Pure ASCII always round trips, which skips both conversions for most names.
    if (std::all_of(Bytes.begin(), Bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return true;
    return QFile::encodeName(QFile::decodeName(Bytes)) == Bytes;
}

QString PrintableFileName(const QByteArray& Bytes) {
    QString r;
    const auto* p = reinterpret_cast<const unsigned char*>(Bytes.constData());
    const qsizetype n = Bytes.size();
    for (qsizetype i = 0; i < n;) {
        const int len = Utf8SequenceLength(p + i, n - i);
        if (len == 0) {
            // Each invalid byte becomes four characters; for example, 0xE9 gives "\xE9".
            r += QLatin1String("\\x") +
                 QString::number(p[i], 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        } else {
            r += QString::fromUtf8(Bytes.constData() + i, len);
            i += len;
        }
    }
    return r;
}

QStringList UndecodableFileNames(const QString& Folder, int MaxNames) {
    QList<QByteArray> names;
    // Reading the folder through POSIX returns the raw bytes that QDir would drop. A folder that
    // cannot be opened gives an empty list.
    DIR* dir = ::opendir(QFile::encodeName(Folder).constData());
    if (!dir) return {};
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // Skipping names that start with a dot also covers ".", ".." and hidden entries.
        if (name.isEmpty() || name.startsWith('.') || FileNameRoundTrips(name)) continue;
        struct stat st;
        // fstatat is called relative to the open folder with flag 0, so it follows symbolic links:
        // a link counts as whatever it points to. Entries that cannot be examined are skipped.
        if (::fstatat(fd, entry->d_name, &st, 0) != 0) continue;
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
        names << name;
        // The cap is applied in readdir order, before sorting, so with more than MaxNames
        // candidates, which names are kept depends on the folder's order.
        if (names.size() >= MaxNames) break;
    }
    ::closedir(dir);
    // Sorting the raw bytes, rather than the printable forms, gives byte order.
    std::sort(names.begin(), names.end());
    QStringList r;
    for (const QByteArray& name : names) r << PrintableFileName(name);
    return r;
}

// ---- Temporary files

QString TemporaryFileTemplate(const QString& FileName) {
    return FileName + QStringLiteral(".XXXXXX.tmp");
}

namespace {

bool SixLetters(QStringView Text) {
    // Only exactly six ASCII letters match the part that replaced the XXXXXX.
    if (Text.size() != 6) return false;
    for (QChar c : Text)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return false;
    return true;
}

bool MatchesFinal(QStringView Final, const QString& Pattern) {
    if (Final.isEmpty() || Pattern.isEmpty()) return false;
    // Without wildcard characters, the pattern is compared exactly and case-sensitively, with no
    // regular expression.
    if (!Pattern.contains(u'*') && !Pattern.contains(u'?') && !Pattern.contains(u'['))
        return Final == Pattern;
    // The converted wildcard is anchored to the whole text, so "*.dat" matches "a.dat" but not
    // "a.dat.bak".
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(Pattern));
    return re.match(Final.toString()).hasMatch();
}

}  // namespace

bool IsTemporaryFileName(const QString& Name, const QString& FinalPattern) {
    QStringView rest(Name);
    // The program's own template and SQLite's files beside it, then
    // QSaveFile's.
    for (const char* suffix : {".tmp-journal", ".tmp-wal", ".tmp-shm", ".tmp"}) {
        // At most one suffix is removed. A name with none of these suffixes is then checked in
        // QSaveFile's form, "<final>.XXXXXX".
        if (rest.endsWith(QLatin1String(suffix))) {
            rest.chop(qsizetype(qstrlen(suffix)));
            break;
        }
    }
    // Trace for "song.dat.aBcDeF.tmp": the rest is "song.dat.aBcDeF", with '.' seven from the end
    // and six letters after it, which leaves "song.dat" to match the pattern. Requiring at least
    // eight characters keeps the final name non-empty.
    if (rest.size() < 8 || rest[rest.size() - 7] != u'.' || !SixLetters(rest.right(6)))
        return false;
    return MatchesFinal(rest.left(rest.size() - 7), FinalPattern);
}

int RemoveStaleTemporaryFiles(const QString& Folder, const QStringList& FinalPatterns,
                              int MinAgeSeconds) {
    if (Folder.isEmpty() || FinalPatterns.isEmpty()) return 0;
    const QDir dir(Folder);
    if (!dir.exists()) return 0;
    // Ages are measured on the file system's clock, the real time: a clock
    // a test installs says nothing of the files' times.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int removed = 0;
    // Hidden files are listed too, because a final name may start with a dot.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (!std::any_of(FinalPatterns.begin(), FinalPatterns.end(),
                         [&](const QString& p) { return IsTemporaryFileName(name, p); }))
            continue;
        const QString path = dir.filePath(name);
        struct stat st;
        // lstat does not follow links, so a symbolic link is never removed, even when its target
        // is an old regular file.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // With the default of 600, a file changed 300 seconds ago is kept, and one changed 600 or
        // more seconds ago is removed. A modification time in the future gives a negative age, so
        // that file is kept.
        if (now - qint64(st.st_mtim.tv_sec) < MinAgeSeconds) continue;
        if (QFile::remove(path)) {
            ++removed;
            LogMessage(QStringLiteral("Removed the left-over temporary file \"%1\"").arg(path));
        } else {
            LogMessage(
                QStringLiteral("Cannot remove the left-over temporary file \"%1\"").arg(path));
        }
    }
    return removed;
}
