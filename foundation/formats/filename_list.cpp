/*
 * Fills a string list with the full paths of the files that match wildcard masks, and hands them
 * out in a cycle. Scan sets the root and recursion, copies the masks and clears the list unless it
 * is appending. It then walks the folders through CollectFiles, and shuffles and saves as
 * configured, all inside one list update so that observers hear of one change. There are two
 * separate counters: TmyStringList's update, which batches change notifications, and
 * FScanUpdateCount, which holds back the automatic rescan from SetRootDir until the last
 * EndUpdate. FPosition is a cursor that GetNextFilename advances through SetPosition, which wraps
 * it and reshuffles.
 */
#include "foundation/formats/filename_list.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include "foundation/runtime/exceptions.h"
#include "foundation/formats/file_names.h"
#include "foundation/formats/ini_files.h"
#include "foundation/runtime/log.h"
#include "foundation/formats/my_csv.h"
#include "foundation/services/utils.h"

// The masks are kept sorted without duplicates, so adding the same mask twice leaves one entry.
TfilenameList::TfilenameList() : FMaskList(std::make_unique<TmyStringList>()) {
    FMaskList->SetSorted(true);
    FMaskList->SetDuplicates(dupIgnore);
}

TfilenameList::~TfilenameList() = default;

void TfilenameList::Scan(const QString& Folder, bool Recursive, bool Append,
                         const TStringList* Masks) {
    FRootDir = Folder;
    FRecursive = Recursive;
    // Passing the list's own mask list skips the copy, which would otherwise assign the list to
    // itself.
    if (Masks && Masks != FMaskList.get()) FMaskList->Assign(*Masks);
    TmyStringList::BeginUpdate();
    try {
        if (!Append) Clear();
        if (!FRootDir.isEmpty()) CollectFiles(FRootDir);
        if (FRandomSort) Shuffle();
        if (FAutoSave && !FFileName.isEmpty()) {
            // A failed save is only logged, so the scanned list stays in place and Scan still
            // returns normally.
            try {
                SaveToFile(FFileName);
            } catch (const std::exception& e) {
                LogMessage(QStringLiteral("Could not save the file list %1: %2")
                               .arg(FFileName, ExceptionMessage(e)));
            }
        }
    } catch (...) {
        TmyStringList::EndUpdate();
        throw;
    }
    TmyStringList::EndUpdate();
}

void TfilenameList::ScanFolder(const QString& Folder, bool Append) {
    // This keeps the current Recursive setting and passes no masks, so the current mask list is
    // used.
    Scan(Folder, FRecursive, Append);
}

void TfilenameList::Rescan() {
    Scan(FRootDir, FRecursive, false);
}

void TfilenameList::CollectFiles(const QString& Folder) {
    // Paths are built as base + name, so base must end with a separator for them to be full paths.
    const QString base = NormalizeFolderPath(Folder);
    const QDir dir(base);
    if (!dir.exists()) return;
    const QDir::SortFlags byName = QDir::Name | QDir::IgnoreCase;

    // QDir leaves out the names Qt cannot decode (no file of them opens).
    for (const QString& name : UndecodableFileNames(base))
        LogMessage(QStringLiteral("Skipped (name not valid UTF-8): ") + base + name);

    // Plain files only: QDir leaves out hidden (dot) files unless asked.
    QSet<QString> listed;
    for (int m = 0; m < FMaskList->Count(); ++m) {
        QString mask = StoredFileName(FMaskList->Strings(m), true);  // "\" separates folders
        if (mask.isEmpty() || mask.contains('/')) continue;
        // As a QDir name filter, "*.*" would require a dot in the name; "*" gives it the meaning
        // of every file.
        if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");
        for (const QString& name : dir.entryList({mask}, QDir::Files, byName)) {
            // A file that matches several masks is added once; for example, "a.jpg" is added once
            // under both "*" and "*.jpg".
            if (listed.contains(name)) continue;
            listed.insert(name);
            Add(base + name);
        }
    }

    if (!FRecursive) return;
    // Every subfolder, hidden ones too, but no links: they could lead back up.
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, byName);
    // The recursion goes as deep as the folders are nested; skipping links keeps it from going
    // round in a cycle.
    for (const QFileInfo& sub : folders)
        if (!sub.isSymLink()) CollectFiles(base + sub.fileName());
}

void TfilenameList::GetNextFilename(QString& Name) {
    // With an empty list, Name stays as it was and the position does not move.
    if (Count() == 0) return;
    // This first brings FPosition back into range, because items may have been removed since the
    // last call and it may now be past the end.
    SetPosition(FPosition);
    Name = FPosition >= 0 && FPosition < Count() ? Strings(FPosition) : QString();
    // Moving past the last index wraps to 0 and, in a random list, reshuffles before the next name
    // is taken.
    SetPosition(FPosition + 1);
}

void TfilenameList::SetPosition(int N) {
    if (Count() == 0) return;
    if (N < 0) {
        // For example, with 5 items, -1 becomes 4 and 5 becomes 0.
        N = Count() - 1;
    } else if (N >= Count()) {
        N = 0;
        if (FRandomSort) Shuffle();  // every pass has a new order
    }
    FPosition = N;
}

void TfilenameList::SetRandomSort(bool Value) {
    TmyStringList::BeginUpdate();
    FRandomSort = Value;
    try {
        if (Value) Shuffle();
    } catch (...) {
        TmyStringList::EndUpdate();
        throw;
    }
    TmyStringList::EndUpdate();
}

void TfilenameList::SetRootDir(const QString& Dir) {
    FRootDir = Dir;
    // While a scan update is open, the rescan waits for the last EndUpdate.
    if (FAutoRescan && FScanUpdateCount == 0) Rescan();
}

void TfilenameList::BeginUpdate() {
    ++FScanUpdateCount;
}

void TfilenameList::EndUpdate() {
    // Only closing the outermost update rescans. An EndUpdate without a matching BeginUpdate is
    // brought back to 0 and still rescans when AutoRescan.
    if (--FScanUpdateCount > 0) return;
    FScanUpdateCount = 0;
    if (FAutoRescan) Rescan();
}

void TfilenameList::LoadSettings(TMemIniFile& Ini, const QString& Section) {
    // The scan update keeps SetRootDir from rescanning before the recursion and masks are read;
    // EndUpdate then rescans once with all of them, when AutoRescan.
    BeginUpdate();
    try {
        SetRootDir(Ini.ReadString(Section, QStringLiteral("RootDir"), QString()));
        SetRandomSort(Ini.ReadBool(Section, QStringLiteral("RandomSort"), true));
        FRecursive = Ini.ReadBool(Section, QStringLiteral("Recursive"), true);
        const QString masks =
            Ini.ReadString(Section, QStringLiteral("MaskList"), JoinCSVText(*FMaskList));
        SplitCSVText(masks, *FMaskList);
        // Blank entries from the split are removed, so an empty stored value leaves no masks, and
        // a later scan then lists nothing.
        for (int i = FMaskList->Count() - 1; i >= 0; --i)  // an empty value: no masks at all
            if (FMaskList->Strings(i).trimmed().isEmpty()) FMaskList->Delete(i);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TfilenameList::SaveSettings(TMemIniFile& Ini, const QString& Section) const {
    Ini.WriteString(Section, QStringLiteral("RootDir"), FRootDir);
    Ini.WriteBool(Section, QStringLiteral("RandomSort"), FRandomSort);
    Ini.WriteBool(Section, QStringLiteral("Recursive"), FRecursive);
    Ini.WriteString(Section, QStringLiteral("MaskList"), JoinCSVText(*FMaskList));
}

void TfilenameList::LoadFromFile(const QString& FileName) {
    TmyStringList::BeginUpdate();
    try {
        // A missing file keeps the current lines, but its name still becomes FFileName, so a later
        // AutoSave writes there.
        if (QFileInfo(FileName).isFile()) TStringList::LoadFromFile(FileName);
        FFileName = FileName;
        if (FRandomSort) Shuffle();
    } catch (...) {
        TmyStringList::EndUpdate();
        throw;
    }
    TmyStringList::EndUpdate();
}

void TfilenameList::SaveToFile(const QString& FileName) {
    TStringList::SaveToFile(FileName);
    FFileName = FileName;
}

TimagesFilenameList::TimagesFilenameList() {
    TmyStringList* masks = MaskList();
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString ext = QString::fromLatin1(format).toLower();
        if (ext == QLatin1String("svg") || ext == QLatin1String("svgz"))
            continue;  // drawings, not bitmaps
        masks->Add(QStringLiteral("*.") + ext);
    }
    // Duplicates are ignored, so adding "*.jpg" again has no effect when it is already present;
    // "*.jpeg" is added beside it only when Qt reads the jpg format.
    if (masks->IndexOf(QStringLiteral("*.jpg")) >= 0) {
        masks->Add(QStringLiteral("*.jpg"));
        masks->Add(QStringLiteral("*.jpeg"));
    }
}
