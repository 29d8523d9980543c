#pragma once
// Lists of the full paths of the files in a folder (optionally with its
// subfolders) that match a set of wildcard masks, optionally in random
// order, handed out one after another, starting over at the end.
#include <QString>
#include <memory>

#include "foundation/lists/string_objects.h"

class TMemIniFile;

class TfilenameList : public TmyStringList {
public:
    TfilenameList();
    ~TfilenameList() override;

    // Scans Folder into the list (appended to it with Append): MaskList
    // becomes a copy of Masks when given; every matching plain file that is
    // not hidden is listed once, folder by folder in name order; symbolic
    // links to folders are not followed. Shuffles when RandomSort, saves to
    // FileName when AutoSave. One change notification at the end.
    void Scan(const QString& Folder, bool Recursive, bool Append,
              const TStringList* Masks = nullptr);
    void ScanFolder(const QString& Folder, bool Append);
    void Rescan();

    // The file at Position, then Position moves on (wrapping, reshuffling a
    // random list at each new pass). Name is left alone when the list is empty.
    void GetNextFilename(QString& Name);

    int Position() const { return FPosition; }
    // Below 0: the last index; at or past the end: 0 (and a reshuffle).
    void SetPosition(int N);

    bool Recursive() const { return FRecursive; }
    void SetRecursive(bool Value) { FRecursive = Value; }
    bool RandomSort() const { return FRandomSort; }
    // Shuffles at once when true; notifies.
    void SetRandomSort(bool Value);
    const QString& RootDir() const { return FRootDir; }
    // Rescans when AutoRescan and no scan update is open.
    void SetRootDir(const QString& Dir);
    bool AutoSave() const { return FAutoSave; }
    void SetAutoSave(bool Value) { FAutoSave = Value; }
    bool AutoRescan() const { return FAutoRescan; }
    void SetAutoRescan(bool Value) { FAutoRescan = Value; }
    const QString& FileName() const { return FFileName; }
    // Sorted, duplicates ignored.
    TmyStringList* MaskList() const { return FMaskList.get(); }
    int ScanUpdateCount() const { return FScanUpdateCount; }

    // The scan update: defers automatic rescans; closing the last one rescans
    // when AutoRescan. (The list's own update is TmyStringList's.)
    void BeginUpdate();
    void EndUpdate();

    // Settings keys "RootDir", "RandomSort", "Recursive", "MaskList".
    void LoadSettings(TMemIniFile& Ini, const QString& Section);
    void SaveSettings(TMemIniFile& Ini, const QString& Section) const;

    // Loads the lines when the file exists (else keeps the list), remembers
    // the name, shuffles when RandomSort.
    void LoadFromFile(const QString& FileName);
    // Writes the lines (through a temporary file) and remembers the name.
    void SaveToFile(const QString& FileName);

protected:
    // Appends the files of Folder and, when Recursive, of its subfolders.
    virtual void CollectFiles(const QString& Folder);

private:
    bool FRecursive = false;
    bool FRandomSort = false;
    QString FRootDir;
    std::unique_ptr<TmyStringList> FMaskList;
    int FScanUpdateCount = 0;
    bool FAutoSave = false;
    QString FFileName;
    bool FAutoRescan = false;
    int FPosition = 0;
};

// Preset to the picture files Qt can read as bitmaps.
class TimagesFilenameList : public TfilenameList {
public:
    TimagesFilenameList();
};
