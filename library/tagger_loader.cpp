/*
 * Loads tagger plug-ins from the shared libraries named TAG_*.so in one folder and routes tag
 * reads to them by file extension. Load opens each library, takes its TaggerRecord from the entry
 * point and runs Init. It keeps the plug-ins whose support levels match the loader's, sorted by
 * name, dropping any later file whose name is already taken. Settings and the extension table are
 * then built from that list. Loading, settings, extension queries, reads and Done call a record
 * under its plug-in's recursive mutex. ReadTags returns a TtaggerRecordRef that keeps holding that
 * mutex while the caller reads the record. The loader's own lock guards only its lists, which are
 * copied out before any plug-in is called.
 */
#include "library/tagger_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstring>

#include "foundation/runtime/exceptions.h"
#include "foundation/formats/file_names.h"
#include "foundation/formats/ini_files.h"
#include "foundation/runtime/log.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/runtime/text_encoding.h"
#include "platform/dialog_service.h"

// The files of the folder a scan is reading, when it said so
// (TtaggerFolderListing); this thread's. Their lower-cased names are made on
// the first look-up.
struct TknownFolder {
    // The trailing "/" lets it compare directly with the part of a file name up to and including
    // its last slash.
    QString Folder;  // with its trailing "/"
    // Borrowed from the scan: the listing object must outlive this record.
    const QFileInfoList* Files = nullptr;
    QSet<QString> Names;
    // Set once Names has been filled from Files, so a folder nobody asks about is never hashed.
    bool NamesMade = false;
};
// This thread's innermost listing. Each TtaggerFolderListing saves the one before it and restores
// it, so listings nest like a stack.
static thread_local TknownFolder* gKnownFolder = nullptr;

namespace {

// Longest text taken from a plug-in's pointer.
constexpr size_t kMaxTaggerText = 1 << 20;
// Most extensions asked of one plug-in.
constexpr int32_t kMaxExtensions = 1024;

// Only a dot after the last slash starts an extension: "a/b.c/track" gives "", "x.tar.gz" gives
// "gz", and a name that ends in "." gives "".
QString ExtensionOf(const QString& FileName) {
    const qsizetype slash = FileName.lastIndexOf('/');
    const qsizetype dot = FileName.lastIndexOf('.');
    return dot > slash ? FileName.mid(dot + 1) : QString();
}

// Adds a "/" only when the folder lacks one; an empty folder leaves Name unchanged.
QString JoinPath(const QString& Folder, const QString& Name) {
    if (Folder.isEmpty() || Folder.endsWith('/')) return Folder + Name;
    return Folder + '/' + Name;
}

// Whether a file named like FileName with extension Extension exists beside
// it, in any case. A scan reads the files of one folder in a row: it hands
// over the listing it made, else the listing of the last folder asked is
// kept and used again while the folder's time stays the same. A listing made
// less than 50 ms after the folder changed is not kept: a file added within
// the same tick of the file-system clock would not change that time.
bool SiblingExistsAnyCase(const QString& FileName, QLatin1StringView Extension) {
    const qsizetype slash = FileName.lastIndexOf('/');
    const qsizetype dot = FileName.lastIndexOf('.');
    // With no dot after the last slash, the whole name is the stem. So "/m/Song.MP3" with ".cdg"
    // looks for "song.cdg", and "/m/track" looks for "track.cdg".
    const qsizetype stemEnd = dot > slash ? dot : FileName.size();
    QString wanted;
    wanted.reserve(stemEnd - slash - 1 + Extension.size());
    wanted.append(QStringView(FileName).mid(slash + 1, stemEnd - slash - 1));
    wanted.append(Extension);
    wanted = std::move(wanted).toLower();
    // The hint applies only when the file's folder part is exactly the listed folder; any other
    // file falls through to the cached listing.
    if (TknownFolder* known = gKnownFolder;
        known && slash >= 0 && QStringView(FileName).left(slash + 1) == known->Folder) {
        if (!known->NamesMade) {
            known->Names.reserve(known->Files->size());
            for (const QFileInfo& f : *known->Files) known->Names.insert(f.fileName().toLower());
            known->NamesMade = true;
        }
        return known->Names.contains(wanted);
    }

    // A bare name is looked up in the working folder.
    const QString folder = slash >= 0 ? FileName.left(slash + 1) : QStringLiteral("./");
    struct stat info;
    // A folder that is missing or is not a directory gives false and leaves the cache untouched.
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // Nanoseconds, the same unit as listed below, so the two values can be subtracted.
    const int64_t changed = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;

    thread_local QString cachedFolder;
    thread_local int64_t cachedChanged = -1;
    thread_local QSet<QString> cachedNames;
    if (folder != cachedFolder || changed != cachedChanged) {
        // A listing is reused while the folder's time stays the same; that is
        // safe once the listing began clearly after the folder's last change,
        // since any later change stamps the folder with a later time.
        const int64_t listed = QDateTime::currentMSecsSinceEpoch() * 1000000;
        cachedNames.clear();
        for (const QString& name :
             QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            cachedNames.insert(name.toLower());
        // Example: a folder that changed 20 ms before the listing began is not settled. That
        // listing still answers this call, but the cache key is blanked so the next call lists the
        // folder again.
        const bool settled = listed - changed > int64_t(50) * 1000000;
        cachedFolder = settled ? folder : QString();
        cachedChanged = settled ? changed : -1;
    }
    return cachedNames.contains(wanted);
}

// False for a missing path and for anything but a regular file, directories included; the
// modification time is truncated to milliseconds.
bool IsRegularFile(const QByteArray& FileName8, int64_t& ModifiedMs) {
    struct stat info;
    if (::stat(FileName8.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    ModifiedMs = int64_t(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return true;
}

// A library opened with dlopen, closed again unless Keep was called.
struct TlibraryCloser {
    void operator()(void* Handle) const { dlclose(Handle); }
};
using TlibraryHandle = std::unique_ptr<void, TlibraryCloser>;

// Once any code of a plug-in has run, its library stays mapped until the
// process ends: it may have made objects (Qt's among them) that must not
// lose their code. The handle is then only a name for the mapping.
void* Keep(TlibraryHandle& Library) {
    // release gives the pointer back without closing it, so the unique_ptr's dlclose never runs.
    return Library.release();
}

// Holding the plug-in's lock keeps Done from overlapping any other call into the plug-in.
// Swallowing exceptions lets the remaining plug-ins still be told.
void CallDone(TtaggerPlugin& Plugin) {
    std::lock_guard<std::recursive_mutex> g(Plugin.Lock());
    try {
        if (Plugin.Record()->Done) Plugin.Record()->Done();
    } catch (...) {
        LogMessage(QString("Tagger plug-in %1: error in Done").arg(Plugin.FileName()));
    }
}

}  // namespace

// strnlen stops at kMaxTaggerText, so text with no terminator within 1 MiB is cut off there. A
// null pointer gives an empty string.
QString TaggerText(const char* Text) {
    if (!Text) return QString();
    return DecodeAnsiText(Text, qsizetype(strnlen(Text, kMaxTaggerText)));
}

// ---- TtaggerFolderListing ----------------------------------------------------

TtaggerFolderListing::TtaggerFolderListing(const QString& Folder, const QFileInfoList& Files)
    : FKnown(std::make_unique<TknownFolder>()), FPrevious(gKnownFolder) {
    // Only a pointer to Files is kept, so the caller's list must live as long as this listing.
    FKnown->Folder = Folder.endsWith('/') ? Folder : Folder + '/';
    FKnown->Files = &Files;
    gKnownFolder = FKnown.get();
}

TtaggerFolderListing::~TtaggerFolderListing() {
    // This restores the outer listing, which requires a thread's listings to end in the reverse
    // order of their creation.
    gKnownFolder = FPrevious;
}

// ---- TtaggerPlugin -----------------------------------------------------------

QString TtaggerPlugin::VersionText() const {
    // The high byte is the major version and the low byte the minor: 0x0102 reads "1.2", and
    // higher bits are ignored.
    const int32_t version = FRecord->Version;
    return QString("%1.%2").arg((version >> 8) & 0xFF).arg(version & 0xFF);
}

QStringList TtaggerPlugin::Extensions() {
    QStringList list;
    std::lock_guard<std::recursive_mutex> g(FLock);
    if (!FRecord->GetExtensionCount || !FRecord->GetExtension) return list;
    // A negative count gives no extensions, and a count above kMaxExtensions is cut to it.
    const int32_t count = std::clamp(FRecord->GetExtensionCount(), int32_t(0), kMaxExtensions);
    char buffer[TAGGER_EXTENSION_BUFFER_SIZE];
    for (int32_t i = 0; i < count; ++i) {
        // The buffer is zeroed before each call and its last byte forced to 0 afterwards. A
        // plug-in that writes nothing thus yields an empty string, and one that fills the buffer
        // is still terminated.
        std::memset(buffer, 0, sizeof buffer);
        FRecord->GetExtension(i, buffer, sizeof buffer);
        buffer[sizeof buffer - 1] = 0;
        list << TaggerText(buffer);
    }
    return list;
}

// ---- TtaggerRecordRef --------------------------------------------------------

TtaggerRecordRef::TtaggerRecordRef(TtaggerPluginPtr Plugin) : FPlugin(std::move(Plugin)) {
    // The plug-in's lock is held for the whole life of the ref. Because it is recursive, the same
    // thread can call the plug-in again while other threads wait.
    if (FPlugin) FLock = std::unique_lock<std::recursive_mutex>(FPlugin->Lock());
}

void TtaggerRecordRef::Reset() {
    // The lock is released before the plug-in pointer is dropped, because the mutex lives inside
    // the plug-in, which reset may free.
    if (FLock.owns_lock()) FLock.unlock();
    FLock = {};
    FPlugin.reset();
    FFileMissing = false;
    FHasModified = false;
}

// ---- TtaggerLoader ------------------------------------------------------------

TtaggerLoader::TtaggerLoader(TComponent* AOwner) : TComponent(AOwner) {}

TtaggerLoader::~TtaggerLoader() {
    try {
        // Runs Done for every plug-in. Only std::exception is caught here, since a destructor must
        // not throw.
        Unload();
    } catch (const std::exception& e) {
        LogMessage(QString("Unloading the tagger plug-ins: %1").arg(ExceptionMessage(e)));
    }
}

void TtaggerLoader::SetPluginFolder(const QString& Value) {
    FPluginFolder = Value;
    Load();
}

QString TtaggerLoader::SettingsFolder() const {
    // Falls back to the plug-in folder when no settings folder is set or it is not an existing
    // directory.
    return !FSettingsFolder.isEmpty() && QFileInfo(FSettingsFolder).isDir() ? FSettingsFolder
                                                                            : FPluginFolder;
}

QString TtaggerLoader::SettingsFileName() const {
    return JoinPath(SettingsFolder(), "TAG_Settings.ini");
}

void TtaggerLoader::SetSupportLevel(uint32_t Value) {
    FSupportLevel = Value;
    Load();
}

void TtaggerLoader::SetMediaSupportLevel(uint32_t Value) {
    // Reloads only when the set of kept files would change. Example: candidate A has media bit 1
    // and B has bit 2. Going from level 1 to 5 keeps only A, so just the value is stored; going to
    // 3 adds B and reloads.
    if (Value == FMediaSupportLevel && FLoaded) return;
    const bool sameSet =
        FLoaded && KeptFiles(FSupportLevel, Value) == KeptFiles(FSupportLevel, FMediaSupportLevel);
    FMediaSupportLevel = Value;
    if (!sameSet) Load();
}

QStringList TtaggerLoader::KeptFiles(uint32_t Support, uint32_t Media) const {
    std::lock_guard<std::recursive_mutex> g(FLock);
    QStringList files;
    for (const Tcandidate& c : FCandidates)
        if ((c.SupportLevel & Support) && (c.MediaSupportLevel & Media)) files << c.FileName;
    return files;
}

std::vector<TtaggerPluginPtr> TtaggerLoader::Snapshot() const {
    std::lock_guard<std::recursive_mutex> g(FLock);
    return FPlugins;
}

int TtaggerLoader::GetCount() const {
    std::lock_guard<std::recursive_mutex> g(FLock);
    return int(FPlugins.size());
}

TtaggerPluginPtr TtaggerLoader::GetPlugin(int Index) const {
    std::lock_guard<std::recursive_mutex> g(FLock);
    return Index >= 0 && Index < int(FPlugins.size()) ? FPlugins[size_t(Index)] : nullptr;
}

TaggerRecord* TtaggerLoader::GetRecord(int Index) const {
    const TtaggerPluginPtr plugin = GetPlugin(Index);
    return plugin ? plugin->Record() : nullptr;
}

void TtaggerLoader::Unload() {
    // Settings are saved while the plug-ins are still listed, because SaveSettings takes them from
    // the list.
    if (GetCount() > 0) SaveSettings();
    std::vector<TtaggerPluginPtr> plugins;
    {
        std::lock_guard<std::recursive_mutex> g(FLock);
        // The lists are emptied under the lock, and Done runs after the lock is released, each
        // under its plug-in's own lock. A plug-in still held by a TtaggerRecordRef makes that Done
        // wait until the ref lets go.
        plugins.swap(FPlugins);
        FExtensions.clear();
    }
    for (const TtaggerPluginPtr& p : plugins) CallDone(*p);
}

void TtaggerLoader::Load() {
    Unload();
    std::vector<TtaggerPluginPtr> kept;
    std::vector<Tcandidate> candidates;
    const QDir folder(FPluginFolder);
    if (!FPluginFolder.isEmpty() && folder.exists()) {
        const QFileInfoList files =
            folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& file : files) {
            const QString name = file.fileName();
            // Only files named TAG_*.so, in any case, are tried. QDir::Name supplies them in name
            // order, which decides which of two equally named plug-ins is kept.
            if (!name.startsWith("TAG_", Qt::CaseInsensitive) ||
                !name.endsWith(".so", Qt::CaseInsensitive))
                continue;
            const QString path = file.absoluteFilePath();
            TlibraryHandle library(
                dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL));
            if (!library) {
                LogMessage(QString("Tagger plug-in %1 not loaded: %2")
                               .arg(path, QString::fromLocal8Bit(dlerror())));
                continue;
            }
            auto getTagger =
                reinterpret_cast<TaggerGetTaggerProc>(dlsym(library.get(), TAGGER_ENTRY_POINT));
            if (!getTagger) continue;  // closed again: none of its code ran
            // Libraries stay mapped until the process ends from here on:
            // unloading one that made Qt objects can crash.
            void* handle = Keep(library);
            TaggerRecord* record = nullptr;
            try {
                // An exception thrown from the entry point counts as no record.
                record = getTagger();
            } catch (...) {
                record = nullptr;
            }
            if (!record) continue;
            auto plugin = std::make_shared<TtaggerPlugin>(path, handle, record);
            bool initialised = false;
            {
                std::lock_guard<std::recursive_mutex> g(plugin->Lock());
                try {
                    // Init runs under the plug-in's lock. A false answer, a throw or a missing
                    // Init all leave the plug-in out, and Done is still called on it.
                    initialised =
                        record->Init && TaggerBoolValue(record->Init(AppHandle(), handle));
                } catch (...) {
                    initialised = false;
                }
            }
            if (!initialised) {
                CallDone(*plugin);
                continue;
            }
            // Recorded before the level test, so KeptFiles can later tell, without reloading,
            // which plug-ins another level would keep.
            candidates.push_back({path, record->SupportLevel, record->MediaSupportLevel});
            // A plug-in is kept only when it shares at least one bit with the support level and at
            // least one with the media support level.
            if (!(record->SupportLevel & FSupportLevel) ||
                !(record->MediaSupportLevel & FMediaSupportLevel)) {
                CallDone(*plugin);
                continue;
            }
            const QString pluginName = plugin->Name();
            // kept stays sorted under CompareText, and lower_bound finds both where this plug-in
            // belongs and whether its name is already taken.
            const auto at = std::lower_bound(kept.begin(), kept.end(), pluginName,
                                             [](const TtaggerPluginPtr& p, const QString& n) {
                                                 return CompareText(p->Name(), n) < 0;
                                             });
            if (at != kept.end() && CompareText((*at)->Name(), pluginName) == 0) {
                LogMessage(QString("Tagger plug-in %1 left out: another plug-in is named \"%2\"")
                               .arg(path, pluginName));
                CallDone(*plugin);
                continue;
            }
            kept.insert(at, plugin);
        }
    }
    {
        // Published in one step under the loader's lock, so readers see either the empty state or
        // the whole new list.
        std::lock_guard<std::recursive_mutex> g(FLock);
        FPlugins = std::move(kept);
        FCandidates = std::move(candidates);
        FLoaded = true;
    }
    // Settings must come before the extension table because they set Enabled, and a disabled
    // plug-in contributes no extensions.
    LoadSettings();
    BuildExtensions();
}

void TtaggerLoader::LoadSettings() {
    // Works on a copy of the list so the loader's lock is not held while plug-ins run.
    const std::vector<TtaggerPluginPtr> plugins = Snapshot();
    if (plugins.empty()) return;
    const QString fileName = SettingsFileName();
    // Saves stopped before their rename left temporary files behind.
    if (!SettingsFolder().isEmpty())
        RemoveStaleTemporaryFiles(SettingsFolder(), {QFileInfo(fileName).fileName()});
    std::unique_ptr<TMemIniFile> ini;
    try {
        // If the file cannot be read, the error is logged and an empty INI is used instead, so
        // every plug-in reads Enabled as true.
        ini = std::make_unique<TMemIniFile>(fileName);
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot read %1: %2").arg(fileName, ExceptionMessage(e)));
        ini = std::make_unique<TMemIniFile>();
    }
    const QByteArray name8 = QFile::encodeName(fileName);
    for (const TtaggerPluginPtr& p : plugins) {
        // Each plug-in's section is named after the plug-in. After the loader's key, the plug-in
        // reads the same file itself, given its path in the local 8-bit file encoding.
        p->SetEnabled(ini->ReadBool(p->Name(), "Enabled", true));
        std::lock_guard<std::recursive_mutex> g(p->Lock());
        try {
            if (p->Record()->LoadSettings) p->Record()->LoadSettings(name8.constData());
        } catch (...) {
            LogMessage(QString("Tagger plug-in %1: error in LoadSettings").arg(p->FileName()));
        }
    }
}

void TtaggerLoader::SaveSettings() {
    // With FSettingsReadOnly set, nothing is written, neither by the loader nor by the plug-ins.
    if (FSettingsReadOnly) return;
    const std::vector<TtaggerPluginPtr> plugins = Snapshot();
    const QString fileName = SettingsFileName();
    // The loader's keys first: each plug-in then reads the file and adds its own.
    try {
        TMemIniFile ini(fileName);
        const QString before = ini.Text();
        for (const TtaggerPluginPtr& p : plugins) {
            try {
                ini.WriteBool(p->Name(), "Enabled", p->Enabled());
            } catch (const EIniFileException& e) {
                LogMessage(QString("Tagger plug-in %1: %2").arg(p->FileName(), e.Message()));
            }
        }
        // The file is rewritten only when some value changed.
        if (ini.Text() != before) ini.UpdateFile();
    } catch (const std::exception& e) {
        LogMessage(QString("Cannot write %1: %2").arg(fileName, ExceptionMessage(e)));
    }
    const QByteArray name8 = QFile::encodeName(fileName);
    for (const TtaggerPluginPtr& p : plugins) {
        std::lock_guard<std::recursive_mutex> g(p->Lock());
        try {
            if (p->Record()->SaveSettings) p->Record()->SaveSettings(name8.constData());
        } catch (...) {
            LogMessage(QString("Tagger plug-in %1: error in SaveSettings").arg(p->FileName()));
        }
    }
}

void TtaggerLoader::BuildExtensions() {
    std::vector<std::pair<QString, TtaggerPluginPtr>> table;
    // Plug-ins come in name order, so when two claim the same extension, the first by name serves
    // it. The table is built outside the loader's lock because Extensions takes each plug-in's
    // lock.
    for (const TtaggerPluginPtr& p : Snapshot()) {
        if (!p->Enabled()) continue;
        for (const QString& ext : p->Extensions())
            if (!ext.isEmpty()) table.emplace_back(ext, p);
    }
    std::lock_guard<std::recursive_mutex> g(FLock);
    FExtensions = std::move(table);
}

TtaggerPluginPtr TtaggerLoader::PluginForFile(const QString& FileName) const {
    // A file with no extension gets no plug-in, and extensions are matched ignoring case.
    const QString ext = ExtensionOf(FileName);
    if (ext.isEmpty()) return nullptr;
    std::lock_guard<std::recursive_mutex> g(FLock);
    for (const auto& [extension, plugin] : FExtensions)
        if (SameText(extension, ext)) return plugin;
    return nullptr;
}

TtaggerRecordRef TtaggerLoader::FindRecord(const QString& FileName) {
    return TtaggerRecordRef(PluginForFile(FileName));
}

// On success, the returned ref still holds the plug-in's lock, so the caller reads the record's
// fields before any other thread can call that plug-in. An empty ref means there is no plug-in,
// the read failed or an error occurred.
TtaggerRecordRef TtaggerLoader::ReadTags(const QString& FileName, TtagReadReport Report) {
    TtaggerPluginPtr plugin = PluginForFile(FileName);
    if (!plugin) return {};
    bool failed = false;
    {
        TtaggerRecordRef ref(std::move(plugin));
        TaggerRecord* record = ref.Record();
        try {
            const QByteArray name8 = QFile::encodeName(FileName);
            int64_t modified = 0;
            if (IsRegularFile(name8, modified)) {
                // A plug-in with no Read, or one that reports failure, gives an empty ref;
                // returning destroys ref and releases the lock.
                if (!record->Read || !TaggerBoolValue(record->Read(name8.constData()))) return {};
                ref.SetFileModified(modified);
                // A file with a .cdg file of the same stem beside it, in any case, is marked as
                // CDG media.
                if (SiblingExistsAnyCase(FileName, QLatin1StringView(".cdg")))
                    record->MediaType = TAGGER_MEDIA_CDG;
                return ref;
            }
            // Nothing of the file read before may reach the caller.
            for (TaggerTextProc clear : {record->GetArtist, record->GetTitle, record->GetAlbum,
                                         record->GetGenre, record->GetComment, record->GetYear})
                if (clear) clear("");
            record->TrackNo = 0;
            record->GenreIndex = TAGGER_NO_GENRE;
            record->BitRate = 0;
            record->Duration = 0;
            record->SampleRate = 0;
            record->Channels = 0;
            record->MediaType = 0;
            // The ref is still returned, flagged as missing, so the caller can tell a missing file
            // from one no plug-in reads.
            ref.SetFileMissing(true);
            return ref;
        } catch (...) {
            failed = true;
        }
    }
    // Reported with the plug-in free again: a message box runs its own loop.
    if (failed) {
        const QString text = "Error in file: " + FileName;
        // Report chooses between a message box and the log.
        if (Report == TtagReadReport::Dialog)
            ShowMessageBox(text, "Tag Read Error", MB_OK);
        else
            LogMessage("Tag Read Error: " + text);
    }
    return {};
}

void TtaggerLoader::GetExtensions(TStringList& Strings) const {
    std::vector<std::pair<QString, TtaggerPluginPtr>> table;
    {
        std::lock_guard<std::recursive_mutex> g(FLock);
        // Copied under the lock; the string list is then filled outside it, each entry holding its
        // plug-in as a raw pointer the list does not own.
        table = FExtensions;
    }
    Strings.BeginUpdate();
    Strings.Clear();
    for (const auto& [extension, plugin] : table) Strings.AddObject(extension, plugin.get());
    Strings.EndUpdate();
}

QString TtaggerLoader::GetPatterns(TtaggerPlugin& Plugin) {
    QStringList patterns;
    for (const QString& ext : Plugin.Extensions())
        if (!ext.isEmpty()) patterns << "*." + ext;
    return patterns.join(';');
}

QString TtaggerLoader::GetAllPatterns() {
    QStringList all;
    for (const TtaggerPluginPtr& p : Snapshot()) {
        const QString patterns = GetPatterns(*p);
        if (!patterns.isEmpty()) all << patterns;
    }
    return all.join(';');
}

QString TtaggerLoader::GetFilterItem(TtaggerPlugin& Plugin) {
    const QString patterns = GetPatterns(Plugin);
    // Example: FileTypes "Audio" with the extensions mp3 and ogg gives "Audio
    // (*.mp3;*.ogg)|*.mp3;*.ogg".
    return Plugin.FileTypes() + " (" + patterns + ")|" + patterns;
}

QString TtaggerLoader::GetFileFilter(const QString& Extra) {
    // Descriptions and patterns alternate, separated by "|". Extra is joined to the combined
    // patterns, and every loaded plug-in, enabled or not, adds its own pair.
    QString filter = "All Supported Files|" + GetAllPatterns();
    if (!Extra.isEmpty()) filter += ";" + Extra;
    for (const TtaggerPluginPtr& p : Snapshot()) filter += "|" + GetFilterItem(*p);
    return filter;
}

QString TtaggerLoader::GetExtensionText(TtaggerPlugin& Plugin) {
    QStringList list = Plugin.Extensions();
    list.removeAll(QString());
    return list.join(',');
}

// ---- The program's loader -------------------------------------------------------
namespace {

// Guards only the creation and handover of the instance, not its use.
std::mutex& GlobalLock() {
    static std::mutex m;
    return m;
}
// Owned through a pointer that no static destructor frees: plug-ins are
// only told Done while the program still runs (FreeTaggerLoader); a loader
// the program never frees lives to the end of the process.
std::unique_ptr<TtaggerLoader>& GlobalLoader() {
    static auto* loader = new std::unique_ptr<TtaggerLoader>;
    return *loader;
}

}  // namespace

TtaggerLoader& TaggerLoader() {
    std::lock_guard<std::mutex> g(GlobalLock());
    std::unique_ptr<TtaggerLoader>& loader = GlobalLoader();
    // Created on first use. After FreeTaggerLoader, a reference taken earlier must not be used,
    // and the next call creates a new loader.
    if (!loader) loader = std::make_unique<TtaggerLoader>();
    return *loader;
}

void FreeTaggerLoader() {
    std::unique_ptr<TtaggerLoader> loader;
    {
        std::lock_guard<std::mutex> g(GlobalLock());
        // Moving the loader out under the lock leaves the global empty, so a concurrent
        // TaggerLoader call creates a fresh loader instead of reaching the one being freed.
        loader = std::move(GlobalLoader());
    }
    // Unloads (plug-ins' Done) with the lock free again.
}
