/*
 * Maps registry key paths onto the sections of an in-memory INI file that is kept in step with a
 * file on disk, with one mutex guarding all state. Every public call takes the lock and, before
 * reading or changing anything, calls RefreshLocked, which reloads the file when its stat snapshot
 * differs from the one recorded at the last load or save. Changes go through ChangedLocked, which
 * marks the registry dirty and saves at once when AutoFlush is on. SaveLocked records the new
 * snapshot, so the process's own save does not trigger a reload.
 */
#include "foundation/formats/registry.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "foundation/runtime/exceptions.h"
#include "foundation/formats/file_names.h"
#include "foundation/formats/ini_files.h"
#include "foundation/runtime/log.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/sysutils.h"

namespace {

// "\Software\\Harmolina\" -> "Software\Harmolina".
QString Section(const QString& KeyPath) {
    // Empty pieces are skipped, so "\\A\\\\B\\" and "A\\B" name the same section, and a path made
    // only of backslashes gives an empty string.
    QStringList parts = KeyPath.split('\\', Qt::SkipEmptyParts);
    return parts.join('\\');
}

QString Ident(const QString& Name) {
    return Name.isEmpty() ? QStringLiteral("@") : Name;
}

// Whether Section is Key itself or one of its subkeys.
bool UnderKey(const QString& Section, const QString& Key) {
    // When the lengths match, the names must be equal, ignoring case. A longer section must have a
    // backslash right after the prefix, so "Software\\Harmolina\\X" is under
    // "software\\harmolina", but "Software\\HarmolinaX" is not.
    if (Section.size() == Key.size()) return SameText(Section, Key);
    return Section.size() > Key.size() && Section[Key.size()] == '\\' &&
           SameText(Section.left(Key.size()), Key);
}

// A stat snapshot used only to tell whether the file changed between calls. The inode makes a file
// replaced by rename count as changed even when its size and time match.
struct FileState {
    bool Exists = false;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 MTimeSec = 0;
    qint64 MTimeNsec = 0;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const QString& FileName) {
    FileState s;
    struct stat st;
    // When stat fails, the snapshot is all zero with Exists false. A missing file therefore
    // compares equal to the initial Loaded state and causes no reload.
    if (::stat(QFile::encodeName(FileName).constData(), &st) != 0) return s;
    s.Exists = true;
    s.Inode = quint64(st.st_ino);
    s.Size = qint64(st.st_size);
    // st_mtim gives nanosecond times on POSIX systems, so two saves within the same second still
    // differ.
    s.MTimeSec = qint64(st.st_mtim.tv_sec);
    s.MTimeNsec = qint64(st.st_mtim.tv_nsec);
    return s;
}

}  // namespace

struct Tregistry::Private {
    FileState Loaded;
};

QString Tregistry::DefaultFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/harmolina/registry.ini");
}

Tregistry::Tregistry(const QString& FileName)
    : FFileName(FileName),
      FIni(std::make_unique<TMemIniFile>()),
      FState(std::make_unique<Private>()) {
    FIni->Rename(FFileName, false);  // read on first use
    // Saves stopped before their rename left temporary files behind.
    const QFileInfo file(FFileName);
    if (!FFileName.isEmpty()) RemoveStaleTemporaryFiles(file.absolutePath(), {file.fileName()});
}

Tregistry::~Tregistry() {
    std::lock_guard<std::mutex> lock(FLock);
    // Pending changes are saved once more on destruction; a failure here is only logged, since
    // SaveLocked catches it.
    if (FDirty) SaveLocked();
}

bool Tregistry::AutoFlush() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FAutoFlush;
}

void Tregistry::SetAutoFlush(bool Value) {
    std::lock_guard<std::mutex> lock(FLock);
    FAutoFlush = Value;
    // Turning AutoFlush back on writes out the changes that built up while it was off.
    if (Value && FDirty) SaveLocked();
}

void Tregistry::RefreshLocked() {
    if (FDirty) return;  // unsaved values win over the file
    const FileState now = StateOf(FFileName);
    // With an unchanged snapshot, the in-memory values are still current and the file is not read.
    if (now == FState->Loaded) return;
    try {
        FIni->Rename(FFileName, true);
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Could not read the registry file %1: %2")
                       .arg(FFileName, ExceptionMessage(e)));
        // After a failed read, the contents are cleared, so values from an older file are not
        // served as current.
        FIni->Clear();
    }
    // The snapshot is recorded even after a failed read, so a damaged file is not read again on
    // every call until it changes.
    FState->Loaded = now;
}

bool Tregistry::SaveLocked() {
    try {
        // The configuration folder may not exist yet on first save.
        QDir().mkpath(QFileInfo(FFileName).absolutePath());
        FIni->UpdateFile();
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Could not write the registry file %1: %2")
                       .arg(FFileName, ExceptionMessage(e)));
        return false;
    }
    // Only a successful write clears the dirty flag, so a later Flush or the destructor tries
    // again.
    FDirty = false;
    // This snapshots the file just written, so the next RefreshLocked sees no outside change.
    FState->Loaded = StateOf(FFileName);
    return true;
}

bool Tregistry::ChangedLocked() {
    // The flag is set before saving, so a failed save leaves the change pending in memory and
    // returns false.
    FDirty = true;
    return FAutoFlush ? SaveLocked() : true;
}

QString Tregistry::ReadString(const QString& KeyPath, const QString& Name, const QString& Default) {
    std::lock_guard<std::mutex> lock(FLock);
    RefreshLocked();
    return FIni->ReadString(Section(KeyPath), Ident(Name), Default);
}

int32_t Tregistry::ReadInteger(const QString& KeyPath, const QString& Name, int32_t Default) {
    std::lock_guard<std::mutex> lock(FLock);
    RefreshLocked();
    return FIni->ReadInteger(Section(KeyPath), Ident(Name), Default);
}

bool Tregistry::ReadBool(const QString& KeyPath, const QString& Name, bool Default) {
    std::lock_guard<std::mutex> lock(FLock);
    RefreshLocked();
    return FIni->ReadBool(Section(KeyPath), Ident(Name), Default);
}

bool Tregistry::WriteString(const QString& KeyPath, const QString& Name, const QString& Value) {
    std::lock_guard<std::mutex> lock(FLock);
    RefreshLocked();
    try {
        FIni->WriteString(Section(KeyPath), Ident(Name), Value);
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Could not store registry value %1\\%2: %3")
                       .arg(KeyPath, Name, ExceptionMessage(e)));
        return false;
    }
    return ChangedLocked();
}

bool Tregistry::WriteInteger(const QString& KeyPath, const QString& Name, int32_t Value) {
    // Integers are stored as decimal text, e.g. -7 as "-7", so the file stays readable as plain
    // INI.
    return WriteString(KeyPath, Name, QString::number(Value));
}

bool Tregistry::WriteBool(const QString& KeyPath, const QString& Name, bool Value) {
    return WriteString(KeyPath, Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Tregistry::KeyExists(const QString& KeyPath) {
    std::lock_guard<std::mutex> lock(FLock);
    RefreshLocked();
    const QString key = Section(KeyPath);
    TStringList sections;
    FIni->ReadSections(sections);
    // An empty key matches every section, so KeyExists("") is true as soon as any section exists.
    for (int i = 0; i < sections.Count(); ++i)
        if ((key.isEmpty() || UnderKey(sections[i], key)) && FIni->SectionExists(sections[i]))
            return true;
    return false;
}

bool Tregistry::ValueExists(const QString& KeyPath, const QString& Name) {
    std::lock_guard<std::mutex> lock(FLock);
    RefreshLocked();
    return FIni->ValueExists(Section(KeyPath), Ident(Name));
}

bool Tregistry::DeleteKey(const QString& KeyPath) {
    // Section uses no shared state, so the root check happens before taking the lock.
    const QString key = Section(KeyPath);
    if (key.isEmpty()) return false;  // never the whole registry
    std::lock_guard<std::mutex> lock(FLock);
    RefreshLocked();
    TStringList sections;
    FIni->ReadSections(sections);
    bool found = false;
    for (int i = 0; i < sections.Count(); ++i) {
        if (!UnderKey(sections[i], key)) continue;
        FIni->EraseSection(sections[i]);
        found = true;
    }
    // Deleting a key that has no matching section counts as success and neither marks a change nor
    // saves.
    return found ? ChangedLocked() : true;
}

bool Tregistry::DeleteValue(const QString& KeyPath, const QString& Name) {
    std::lock_guard<std::mutex> lock(FLock);
    RefreshLocked();
    // A value that is already absent gives true without a save.
    if (!FIni->ValueExists(Section(KeyPath), Ident(Name))) return true;
    FIni->DeleteKey(Section(KeyPath), Ident(Name));
    return ChangedLocked();
}

bool Tregistry::Flush() {
    std::lock_guard<std::mutex> lock(FLock);
    // With nothing pending, the file is not touched at all.
    return !FDirty || SaveLocked();
}

Tregistry& AppRegistry() {
    // The function-local static is built once, safely even across threads, and destroyed at exit,
    // where its destructor saves pending changes.
    static Tregistry registry;
    return registry;
}
