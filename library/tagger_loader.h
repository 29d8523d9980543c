#pragma once
// TtaggerLoader: loads the tagger plug-ins ("TAG_*.so", prefix in any case)
// of its plug-in folder, keeps their enabled state in "TAG_Settings.ini",
// maps file extensions to plug-ins and reads a file's tags through the right
// one. One loader serves the whole program (TaggerLoader()).
//
// A plug-in keeps one static record, so every call into a plug-in holds that
// plug-in's lock: a TtaggerRecordRef carries the lock for as long as the
// caller reads values from the record. The loader never holds its own lock
// while it waits for a plug-in's.
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/objects/component.h"
#include "foundation/objects/qz_classes.h"
#include "library/tagger_record.h"

class QWidget;
class TStringList;

// A text handed over by a plug-in (UTF-8, else Windows-1252), read up to its
// terminator or a sane limit; "" for nullptr.
QString TaggerText(const char* Text);

// One loaded plug-in library and its record. Shared (TtaggerPluginPtr): the
// loader's lists and every TtaggerRecordRef hold it. Neither the library
// handle nor the record is owned: a library whose entry point was called
// stays mapped until the process ends (see TtaggerLoader::Load), and the
// record belongs to the library, so both stay valid for as long as any
// holder keeps the plug-in.
class TtaggerPlugin : public TObject {
public:
    TtaggerPlugin(const QString& FileName, void* Handle, TaggerRecord* Record)
        : FFileName(FileName), FHandle(Handle), FRecord(Record) {}

    TaggerRecord* Record() const { return FRecord; }
    void* Handle() const { return FHandle; }
    const QString& FileName() const { return FFileName; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    // The record's display name, file types and version ("1.2" for 258).
    QString Name() const { return TaggerText(FRecord->Name); }
    QString FileTypes() const { return TaggerText(FRecord->FileTypes); }
    QString VersionText() const;
    // The extensions the plug-in serves (without dot), in its order, empty
    // ones included; calls the plug-in.
    QStringList Extensions();

    // Serialises the calls into the plug-in (re-entrant for its own thread).
    std::recursive_mutex& Lock() { return FLock; }

private:
    QString FFileName;
    void* FHandle;
    TaggerRecord* FRecord;
    bool FEnabled = true;
    std::recursive_mutex FLock;
};
using TtaggerPluginPtr = std::shared_ptr<TtaggerPlugin>;

// The record of a plug-in, with the plug-in's lock held while the reference
// lives. Empty ("nil") when there is no record.
class TtaggerRecordRef {
public:
    TtaggerRecordRef() = default;
    explicit TtaggerRecordRef(TtaggerPluginPtr Plugin);
    TtaggerRecordRef(TtaggerRecordRef&&) noexcept = default;
    TtaggerRecordRef& operator=(TtaggerRecordRef&&) noexcept = default;

    explicit operator bool() const { return FPlugin != nullptr; }
    TaggerRecord* Record() const { return FPlugin ? FPlugin->Record() : nullptr; }
    TaggerRecord* operator->() const { return Record(); }
    const TtaggerPluginPtr& Plugin() const { return FPlugin; }
    // The record stands for a file that does not exist: its texts are empty,
    // its numbers zero (genre 255) and its extra fields and tag type are not
    // the file's.
    bool FileMissing() const { return FFileMissing; }
    void SetFileMissing(bool Value) { FFileMissing = Value; }
    // The file's modification time when ReadTags read it (ms since the
    // epoch); false when no file was read.
    bool FileModified(int64_t& MsSinceEpoch) const {
        MsSinceEpoch = FModifiedMs;
        return FHasModified;
    }
    void SetFileModified(int64_t MsSinceEpoch) {
        FModifiedMs = MsSinceEpoch;
        FHasModified = true;
    }
    // Releases the lock; the reference is empty afterwards.
    void Reset();

private:
    TtaggerPluginPtr FPlugin;
    std::unique_lock<std::recursive_mutex> FLock;
    bool FFileMissing = false;
    bool FHasModified = false;
    int64_t FModifiedMs = 0;
};

// While it lives, this thread's tag reads look for a file's CD+G sibling
// (TtaggerLoader::ReadTags) among Files, the files of Folder, instead of
// listing the folder: a scan hands over the listing it already has. Files
// must outlive the object.
struct TknownFolder;
class TtaggerFolderListing {
public:
    TtaggerFolderListing(const QString& Folder, const QFileInfoList& Files);
    ~TtaggerFolderListing();
    TtaggerFolderListing(const TtaggerFolderListing&) = delete;
    TtaggerFolderListing& operator=(const TtaggerFolderListing&) = delete;

private:
    std::unique_ptr<TknownFolder> FKnown;
    TknownFolder* FPrevious;
};

// Where a failed tag read is reported: a message box (interactive use) or
// the log (scans, which never show a box per file).
enum class TtagReadReport { Dialog, Log };

class TtaggerLoader : public TComponent {
public:
    explicit TtaggerLoader(TComponent* AOwner = nullptr);
    // Unloads (saving the settings).
    ~TtaggerLoader() override;

    const QString& PluginFolder() const { return FPluginFolder; }
    // Stores the folder and reloads.
    void SetPluginFolder(const QString& Value);
    // The stored folder when it exists, else PluginFolder.
    QString SettingsFolder() const;
    void SetSettingsFolder(const QString& Value) { FSettingsFolder = Value; }
    // SettingsFolder + "/TAG_Settings.ini".
    QString SettingsFileName() const;
    // Read-only settings are read but never written: SaveSettings does
    // nothing (a tool that changes no setting and has no settings folder).
    bool SettingsReadOnly() const { return FSettingsReadOnly; }
    void SetSettingsReadOnly(bool Value) { FSettingsReadOnly = Value; }
    uint32_t SupportLevel() const { return FSupportLevel; }
    // Stores the level and reloads.
    void SetSupportLevel(uint32_t Value);
    uint32_t MediaSupportLevel() const { return FMediaSupportLevel; }
    // Stores the level; reloads only when it changes which plug-ins are kept.
    void SetMediaSupportLevel(uint32_t Value);
    // Never raised by the loader.
    const TNotifyEvent& PluginsUpdated() const { return FPluginsUpdated; }
    void SetPluginsUpdated(TNotifyEvent Handler) { FPluginsUpdated = std::move(Handler); }
    intptr_t AppHandle() const { return 0; }

    // Unload, then loads every plug-in of the folder whose levels share a bit
    // with the loader's, reads the settings and builds the extension table.
    // A library without the entry point is closed again at once; one whose
    // entry point ran stays mapped until the process ends, kept or not.
    void Load();
    // Saves the settings (when plug-ins are loaded), calls each plug-in's
    // Done and forgets it; the libraries stay mapped.
    void Unload();
    int GetCount() const;
    // In name order; nullptr out of range.
    TtaggerPluginPtr GetPlugin(int Index) const;
    TaggerRecord* GetRecord(int Index) const;
    // "Enabled" of each plug-in's section (default true), then each
    // plug-in's own settings.
    void LoadSettings();
    // "Enabled" of each plug-in's section, then each plug-in's own settings.
    // The file is written only when its content changes; nothing is written
    // when the settings are read-only.
    void SaveSettings();
    // The extension table: every non-empty extension of each enabled
    // plug-in, in name order.
    void BuildExtensions();

    // Reads a file through the enabled plug-in for its extension. Empty for
    // a file without extension, without a plug-in, or that the plug-in could
    // not read; a file that does not exist gives the plug-in's record with
    // empty texts and zero numbers. An error is reported as "Error in file: "
    // + FileName ("Tag Read Error") through Report and gives an empty result.
    TtaggerRecordRef ReadTags(const QString& FileName,
                              TtagReadReport Report = TtagReadReport::Dialog);
    // The record of the enabled plug-in for the file's extension, without
    // reading; empty when none.
    TtaggerRecordRef FindRecord(const QString& FileName);

    // One line per entry of the extension table, the plug-in as object. The
    // objects are not owned by Strings and stay valid only until the next
    // Load or Unload; keep a GetPlugin result to hold a plug-in longer.
    void GetExtensions(TStringList& Strings) const;
    // "*.ext" for each extension of the plug-in, joined by ";".
    QString GetPatterns(TtaggerPlugin& Plugin);
    // The patterns of every loaded plug-in, enabled or not.
    QString GetAllPatterns();
    // FileTypes + " (" + patterns + ")|" + patterns.
    QString GetFilterItem(TtaggerPlugin& Plugin);
    // "All Supported Files|" + every pattern (+ ";" + Extra), then
    // "|" + each plug-in's filter item in name order.
    QString GetFileFilter(const QString& Extra);
    // The non-empty extensions joined by ",".
    QString GetExtensionText(TtaggerPlugin& Plugin);

    // The plug-in dialog, modal. Defined with the dialog in hm_ui
    // (ui/frm_plugins.cpp): only a program that links it can call this.
    void ShowPluginDialog(QWidget* Parent = nullptr);

private:
    struct Tcandidate {
        QString FileName;
        uint32_t SupportLevel;
        uint32_t MediaSupportLevel;
    };
    std::vector<TtaggerPluginPtr> Snapshot() const;
    TtaggerPluginPtr PluginForFile(const QString& FileName) const;
    QStringList KeptFiles(uint32_t Support, uint32_t Media) const;

    QString FPluginFolder;
    QString FSettingsFolder;
    bool FSettingsReadOnly = false;
    uint32_t FSupportLevel = 0;
    uint32_t FMediaSupportLevel = 0;
    TNotifyEvent FPluginsUpdated;

    mutable std::recursive_mutex FLock;      // guards the three lists
    std::vector<TtaggerPluginPtr> FPlugins;  // sorted by name
    std::vector<std::pair<QString, TtaggerPluginPtr>> FExtensions;
    std::vector<Tcandidate> FCandidates;  // every plug-in the last Load found
    bool FLoaded = false;
};

// The program's loader, made on first use.
TtaggerLoader& TaggerLoader();
// Unloads and frees the program's loader (at the end of the program).
void FreeTaggerLoader();
