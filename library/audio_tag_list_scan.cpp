// TaudioTagList: reading media files into tags, folder scans with their
// per-folder cache files, merging and pruning, display lines and searches.
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "foundation/formats/file_names.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/clock.h"
#include "foundation/runtime/delphi_format.h"
#include "foundation/runtime/exceptions.h"
#include "foundation/runtime/log.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/services/app_log.h"
#include "library/audio_tag_list.h"
#include "library/tagger_loader.h"

namespace {

// ---- Files and folders ------------------------------------------------------

QString WithTrailingSlash(QString Path) {
    // The slash test runs on the StoredFileName form. For example, a stored "/music" gives
    // "/music/", and "/music/" is returned as it is.
    Path = StoredFileName(Path);
    if (!Path.endsWith('/')) Path += '/';
    return Path;
}

// The folder part of a file name, with its trailing "/".
QString FolderOf(const QString& FileName) {
    const QString name = StoredFileName(FileName);
    // With no slash, lastIndexOf gives -1 and left(0) yields an empty folder. For "/a/b.mp3" the
    // last slash is at 2, so left(3) gives "/a/".
    return name.left(name.lastIndexOf('/') + 1);
}

bool FileExists(const QString& FileName) {
    // QFileInfo::isFile is false for folders and for missing names, so only an existing regular
    // file (or a link to one) counts.
    return QFileInfo(FileName).isFile();
}

// Names in a stable order: ignoring ASCII case, then exactly.
bool NameLess(const QFileInfo& A, const QFileInfo& B) {
    const int r = CompareText(A.fileName(), B.fileName());
    // The exact comparison breaks ties between names that differ only in case. "a.mp3" and "A.mp3"
    // then keep a fixed order, and std::sort gets a strict ordering.
    return r != 0 ? r < 0 : CompareStr(A.fileName(), B.fileName()) < 0;
}

// The plain files of a folder in name order: no folders, no hidden files, no
// devices, pipes or sockets (reading one could block).
QFileInfoList FolderFiles(const QString& Path) {
    QFileInfoList files = QDir(Path).entryInfoList(QDir::Files, QDir::Unsorted);
    std::sort(files.begin(), files.end(), NameLess);
    return files;
}

// The subfolders in name order, without hidden ones and without symbolic
// links (which could lead round in a circle).
QFileInfoList SubFolders(const QString& Path) {
    // Without QDir::Hidden, hidden folders are left out. NoDotAndDotDot drops "." and "..", so the
    // recursion in ScanFolderTree never visits a folder again through its own entries.
    QFileInfoList dirs = QDir(Path).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    std::sort(dirs.begin(), dirs.end(), NameLess);
    return dirs;
}

// A folder whose permissions deny writing, or that this process cannot
// write, gets no cache file.
bool FolderWritable(const QString& Path) {
    const QFileInfo info(Path);
    // Any one write bit is enough to pass this first test. A folder with none of them is refused
    // without asking the system.
    if (!(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        return false;
    // access checks the process's real user rights and returns 0 only when writing into the folder
    // is allowed.
    return ::access(QFile::encodeName(Path).constData(), W_OK) == 0;
}

// One stat call per file: a warm scan does little else for a file.
bool FileTime(const QFileInfo& Info, TDateTime& Time) {
    return FileModDate(Info.filePath(), Time);
}

// A time in whole seconds; a value outside the calendar gives a number no
// file time has.
int64_t WholeSeconds(TDateTime Time) {
    // The negated test also catches NaN, which fails every comparison. The 3.0e6-day bound keeps
    // Time*86400000 below about 2.6e14, well inside int64, so llround cannot overflow.
    if (!(std::fabs(Time) < 3.0e6)) return std::numeric_limits<int64_t>::min();
    const int64_t ms = std::llround(Time * 86400000.0);
    // Negative values are rounded down, not toward zero. For example, ms = 1500 gives 1, while ms
    // = -1500 gives -((1500+999)/1000) = -2. Both follow the floor of the seconds.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

bool SameSecond(TDateTime A, TDateTime B) {
    // Times in the same floored second match: 10.2 s and 10.9 s are equal, but 10.9 s and 11.0 s
    // are not. Two out-of-range times both map to the int64 minimum and compare equal.
    return WholeSeconds(A) == WholeSeconds(B);
}

// The library's tag of a file, from a sorted file-name list; nullptr when
// the list is absent or lacks the file.
TaudioTagPtr LookupTag(const TStringList* Lookup, const QString& FileName) {
    if (!Lookup) return nullptr;
    const int i = Lookup->IndexOf(FileName);
    if (i < 0) return nullptr;
    auto* tag = dynamic_cast<TaudioTag*>(Lookup->Objects(i));
    // An object that is not a TaudioTag gives nullptr. lock() returns a pointer that shares the
    // library's ownership of the tag, or nullptr when the tag is not held by a shared_ptr.
    return tag ? tag->weak_from_this().lock() : nullptr;
}

bool MediaMatches(uint32_t MediaType, uint32_t MediaMask) {
    // Media type 0 passes any mask. Otherwise at least one bit must be shared: type 4 passes mask
    // 6 but fails mask 1.
    return MediaType == 0 || (MediaType & MediaMask) != 0;
}

void LogTo(const QString& LogFile, const QString& Line) {
    // An empty LogFile turns this logging off.
    if (!LogFile.isEmpty()) AppendTextToFile(LogFile, Line);
}

// ---- The folder cache file ----------------------------------------------------

// Reads a saved tag list; false when the file is missing or unreadable.
void LoadCacheFile(const QString& FileName, std::vector<TaudioTagPtr>& Tags) {
    TaudioTagList list;
    list.SetNoShuffle(true);
    list.LoadFromFile(FileName, false, QChar());  // a damaged file keeps what it gave
    // Tags is replaced by whatever the temporary list read, so anything it held before is dropped.
    Tags = list.Items();
}

// A cache file name is a plain name inside the folder.
bool PlainFileName(const QString& Name) {
    // "tags.dat" passes. "", ".", "..", "sub/x" and "a\\b" fail, so a cache is only ever written
    // directly inside the scanned folder.
    return !Name.isEmpty() && Name != "." && Name != ".." && !Name.contains('/') &&
           !Name.contains('\\');
}

// The cache's name with a dot before it: its temporary files are named
// after this (a left-over one is removed when the folder is scanned again).
QString HiddenCacheName(const QString& FileName) {
    const qsizetype slash = FileName.lastIndexOf('/');
    // "/m/a/cache" gives "/m/a/.cache". A name with no slash gives left(0), so "cache" becomes
    // ".cache".
    return FileName.left(slash + 1) + "." + FileName.mid(slash + 1);
}

// An existing file is replaced by a cache only when it is one (or too short
// to be anything): a media file that happens to bear the cache's name stays.
bool MayReplace(const QString& FileName) {
    QFile f(FileName);
    // A missing file may be created, and a file that cannot be opened is left alone. Otherwise the
    // first four bytes decide: fewer than four, or "ZATL", allow replacing it.
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(4);
    return head.size() < 4 || head == "ZATL";
}

// A cache can always be made again, so it is written through a temporary
// file and renamed into place without waiting for the disk.
bool SaveCacheFile(const QString& FileName, const std::vector<TaudioTagPtr>& Tags) {
    TaudioTagList list;
    list.SetNoShuffle(true);
    list.BeginUpdate();
    for (const TaudioTagPtr& t : Tags) list.AddTag(t);
    list.EndUpdate();
    QByteArray bytes;
    // The whole list is serialized into memory first, so nothing touches the disk until the bytes
    // are complete.
    TbinaryWriter out(bytes);
    list.SaveToBinaryStream(out);
    // Hidden beside the cache, so a scan never lists a left-over one.
    QTemporaryFile file(TemporaryFileTemplate(HiddenCacheName(FileName)));
    // The steps short-circuit, so the first failing one ends the save. On every false return the
    // QTemporaryFile still removes itself on destruction, because autoRemove is left on.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                             QFile::ReadOther)) {
        LogMessage("Cannot write " + FileName + ": " + file.errorString());
        return false;
    }
    // The temporary file sits in the same folder, so POSIX rename replaces an existing cache in
    // one step. A reader then sees either the old file or the new one.
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(FileName).constData()) != 0) {
        LogMessage("Cannot write " + FileName + ": " + QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    file.setAutoRemove(false);  // it is the cache now
    return true;
}

// ---- Reading one file ----------------------------------------------------------

// A new tag for the file read through the program's loader; nullptr when no
// plug-in read it.
TaudioTagPtr ReadFileTag(const TaudioTagList& List, const QString& FileName,
                         const QFileInfo& Info) {
    TtaggerRecordRef record;
    try {
        // A loader exception is logged to the list's log file and counts as an unreadable file.
        record = TaggerLoader().ReadTags(FileName, TtagReadReport::Log);
    } catch (const Exception&) {
        LogTo(List.LogFile(), "ERROR reading file: " + FileName);
        return nullptr;
    }
    // No record, or a record for a missing file, gives no tag.
    if (!record || record.FileMissing()) return nullptr;
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(FileName);
    tag->FillFromTaggerRecord(record);
    record.Reset();
    TDateTime time;
    // The modification date is set only when the file time could be read. Scans compare it with
    // later file times.
    if (FileTime(Info, time)) tag->SetModDate(time);
    // The path mask applies only when ApplyCDTrack returns false.
    if (!tag->ApplyCDTrack()) {
        const uint32_t type = tag->MediaType();
        if (type == mtAudio || type == mtKaraoke || type == mtKaraokeVideo) {
            // For audio and karaoke, the mask applies in three cases. It applies when the title is
            // empty, even with UseAudioFileMask off. It applies when the artist is empty and
            // UseAudioFileMask is on. It applies whenever OverrideTagInfo is set.
            if (tag->Title().isEmpty() || (tag->Artist().isEmpty() && List.UseAudioFileMask()) ||
                List.OverrideTagInfo())
                tag->ApplyPathMask(List.AudioFileMask(), List.AlbumFromParentFolder(),
                                   List.MediaSupportLevel(), List.ArtistFromParentFolder());
        } else if (type == mtVideo && List.UseVideoFileMask()) {
            // Video gets the video mask only when UseVideoFileMask is on.
            tag->ApplyPathMask(List.VideoFileMask(), List.AlbumFromParentFolder(),
                               List.MediaSupportLevel(), List.ArtistFromParentFolder());
        }
    }
    return tag;
}

}  // namespace

// ---- Adding files -------------------------------------------------------------------

TaudioTagPtr TaudioTagList::AddFile(const QString& FileName) {
    // The tag is added only when the loader read the file. The same nullptr is returned otherwise,
    // so the caller can tell.
    TaudioTagPtr tag = ReadFileTag(*this, FileName, QFileInfo(FileName));
    if (tag) AddTag(tag);
    return tag;
}

TaudioTagPtr TaudioTagList::InsertFile(const QString& FileName, int Index) {
    TaudioTagPtr tag = ReadFileTag(*this, FileName, QFileInfo(FileName));
    // Like AddFile, but the tag is inserted at Index instead of appended.
    if (tag) InsertTag(tag, Index);
    return tag;
}

void TaudioTagList::AddFiles(const QStringList& FileNames, bool KeepExisting) {
    DoListProcessStart("Adding Files...");
    BeginUpdate();
    try {
        // Clearing happens inside the update, so listeners see a single change for the clear and
        // the adds together.
        if (!KeepExisting) Clear();
        const int n = int(FileNames.size());
        for (int i = 0; i < n; ++i) {
            QString name = StoredFileName(FileNames[i]);
            // Names containing "://" are kept as given. Others are made absolute and cleaned:
            // "x/../a.mp3" read from "/d" becomes "/d/a.mp3".
            if (!name.isEmpty() && !name.contains(QLatin1String("://")))
                name = QDir::cleanPath(QFileInfo(name).absoluteFilePath());
            // A file the library already knows is copied from its library tag instead of read
            // again. A name that is neither known nor an existing file adds nothing.
            TaudioTagPtr tag = LookupTag(FFileLookup, name);
            if (tag)
                tag = AddCopy(*tag);
            else if (FileExists(name))
                tag = AddFile(name);
            // Progress is reported for every name, with a null tag for skipped ones.
            DoListProcess(i + 1, n, tag);
        }
    } catch (...) {
        // The update is balanced before rethrowing. DoListProcessFinished is not called on this
        // path.
        EndUpdate();
        throw;
    }
    EndUpdate();
    DoListProcessFinished();
}

// ---- Folder scans -------------------------------------------------------------------

void TaudioTagList::ScanFolder(const QString& Folder, bool KeepExisting, TStringList* Lookup,
                               bool ForceRead) {
    if (Folder.trimmed().isEmpty()) return;  // not the root of the file system
    const QString path = WithTrailingSlash(Folder);
    // This list's MediaSupportLevel is pushed into the loader before any file is read, and only
    // when the two differ.
    if (FMediaSupportLevel != TaggerLoader().MediaSupportLevel())
        TaggerLoader().SetMediaSupportLevel(FMediaSupportLevel);
    BeginUpdate();
    DoListProcessStart("Scanning Folder...");
    LogTo(FLogFile, "Scanning Folder: " + Folder);
    try {
        if (!FCancelRequested) {
            TaudioTagList found;  // the folder's new tags
            // found copies this list's reading settings, so the reads done by its AddFile use the
            // same masks, support level and log file.
            found.SetFileLookup(FFileLookup);
            found.SetMediaSupportLevel(FMediaSupportLevel);
            found.SetOnListProcess(Ev().OnListProcess);
            found.SetUseAudioFileMask(FUseAudioFileMask);
            found.SetUseVideoFileMask(FUseVideoFileMask);
            found.SetArtistFromParentFolder(FArtistFromParentFolder);
            found.SetAudioFileMask(FAudioFileMask);
            found.SetVideoFileMask(FVideoFileMask);
            found.SetAlbumFromParentFolder(FAlbumFromParentFolder);
            found.SetOverrideTagInfo(FOverrideTagInfo);
            found.SetLogFile(FLogFile);
            found.SetNoShuffle(true);
            if (!KeepExisting) Clear();
            if (FEvents && FEvents->OnDirProcess) FEvents->OnDirProcess(this, path);

            // The cache: the folder's tags by file name, as last saved.
            const QString dataFile = path + FDataFileName;
            // A forced read ignores the cache and writes it anew.
            const bool writeCache = FSaveDataFiles && PlainFileName(FDataFileName);
            const bool useCache = writeCache && !ForceRead;
            QHash<QString, TaudioTagPtr> cached;
            // Left-over temporary caches are removed whenever caches are written, even on a forced
            // read. The hidden name passed here is the one SaveCacheFile's temporary files start
            // with.
            if (writeCache) RemoveStaleTemporaryFiles(path, {"." + FDataFileName});
            if (useCache && FileExists(dataFile)) {
                std::vector<TaudioTagPtr> tags;
                LoadCacheFile(dataFile, tags);
                for (const TaudioTagPtr& t : tags) {
                    // Entries are keyed by the bare file name and given the current path again at
                    // reuse. If two entries share a name, the later one wins; a name that ends in
                    // a slash is skipped.
                    const QString name = t->Filename().mid(t->Filename().lastIndexOf('/') + 1);
                    if (!name.isEmpty()) cached.insert(name, t);
                }
            }

            // Every file: the library's tag, an unchanged cached tag, or a
            // new read. The cache is stale when the folder holds a file it
            // does not list, or a listed file's time differs, or a listed
            // file is gone.
            QFileInfoList files = FolderFiles(path);
            // QDir leaves out the names Qt cannot decode: each is told.
            for (const QString& name : UndecodableFileNames(path)) {
                const QString line = "Skipped (name not valid UTF-8): " + path + name;
                LogMessage(line);
                LogTo(FLogFile, line);
                // The count is reported once, at the end of ScanFolders.
                ++FSkippedFileNames;
            }
            files.erase(std::remove_if(files.begin(), files.end(),
                                       [&](const QFileInfo& f) {
                                           // The cache file itself, matched ignoring case, is
                                           // never read as media and never makes the cache stale.
                                           return SameText(f.fileName(), FDataFileName);
                                       }),
                        files.end());
            const int total = int(files.size());
            // Reads look for CD+G siblings in this listing.
            const TtaggerFolderListing listing(path, files);
            std::vector<TaudioTagPtr> folderTags;  // what the cache will list
            // On a forced read, stale starts true, so the cache is rewritten even when every file
            // matches.
            bool stale = ForceRead;
            int position = 0;
            for (const QFileInfo& info : files) {
                if (FCancelRequested) break;
                ++position;
                const QString name = info.fileName();
                const QString full = path + name;
                TDateTime time = 0;
                const bool timed = FileTime(info, time);
                // take removes the entry from the map. Whatever is left after the loop was listed
                // in the cache but not found in the folder.
                const TaudioTagPtr fromCache = cached.take(name);
                // Reuse needs three things: a cached entry, a readable file time, and the same
                // whole second.
                const bool unchanged = fromCache && timed && SameSecond(fromCache->ModDate(), time);
                TaudioTagPtr tag = LookupTag(Lookup, full);
                if (tag) {
                    // A library tag is read again when the read is forced, when the file time is
                    // unknown, or when the time differs. OnTagFound then reports it with true.
                    if (ForceRead || !timed || !SameSecond(tag->ModDate(), time)) {
                        try {
                            tag->ReadTags(TtagReadReport::Log);
                        } catch (const Exception&) {
                            LogTo(FLogFile, "ERROR reading file: " + full);
                        }
                        stale = true;
                        if (FEvents && FEvents->OnTagFound) FEvents->OnTagFound(this, true, tag);
                    } else if (!unchanged) {
                        stale = true;
                    }
                } else if (unchanged) {
                    // The cached tag is reused without reading the file, under its present full
                    // path.
                    tag = fromCache;
                    tag->SetFilename(full);
                    found.AddTag(tag);
                } else {
                    tag = found.AddFile(full);
                    if (tag) {
                        stale = true;
                        if (FEvents && FEvents->OnTagFound) FEvents->OnTagFound(this, false, tag);
                    } else if (fromCache) {
                        // The file was in the cache but can no longer be read, so the cache must
                        // drop it.
                        stale = true;  // listed, but no longer readable
                    }
                }
                // Library tags go into the cache list but not into found, so they are not added to
                // this list.
                if (tag) folderTags.push_back(tag);
                // Progress is reported per file, with a null tag when nothing was read.
                DoListProcess(position, total, tag);
            }
            // A cancelled scan leaves entries untaken, so leftovers count only when the loop ran
            // to the end.
            if (!cached.isEmpty() && !FCancelRequested) stale = true;  // listed files are gone

            // The cache is saved only when several things hold together. It must be stale and not
            // cancelled. At least one tag must have been found. The folder must be writable, and
            // the file must be absent or cache-like. A folder whose files have all gone keeps its
            // old cache.
            if (writeCache && stale && !FCancelRequested && !folderTags.empty() &&
                FolderWritable(path) && MayReplace(dataFile))
                SaveCacheFile(dataFile, folderTags);

            // Only the new and cached tags are added, after the cache is written.
            for (const TaudioTagPtr& t : found.Items()) AddTag(t);
        }
    } catch (const std::exception& e) {
        // Errors are logged and not rethrown, so EndUpdate and DoListProcessFinished always run.
        LogMessage("Scanning " + Folder + ": " + ExceptionMessage(e));
    } catch (...) {
        LogMessage("Scanning " + Folder + " failed");
    }
    EndUpdate();
    DoListProcessFinished();
}

void TaudioTagList::ScanFolderTree(const QString& Folder, bool KeepExisting, bool ForceRead,
                                   TStringList* Lookup) {
    // A pending cancel stops the walk before anything is cleared.
    if (FCancelRequested) return;
    BeginUpdate();
    try {
        if (!KeepExisting) Clear();
        // An empty name is no folder (not the root of the file system).
        if (Folder.trimmed().isEmpty()) {
            EndUpdate();
            return;
        }
        // KeepExisting is true here and in the recursion, so the clear above is the only one for
        // this tree.
        ScanFolder(Folder, true, Lookup, ForceRead);
        for (const QFileInfo& dir : SubFolders(WithTrailingSlash(Folder))) {
            if (FCancelRequested) break;
            // The walk is depth-first: each subfolder's whole tree is scanned before its next
            // sibling.
            ScanFolderTree(dir.filePath(), true, ForceRead, Lookup);
        }
    } catch (const std::exception& e) {
        // A std::exception is logged and the walk of this tree ends.
        LogMessage("Scanning " + Folder + ": " + ExceptionMessage(e));
    }
    EndUpdate();
}

void TaudioTagList::ScanFolders(const QStringList& Folders, bool KeepExisting, bool ForceRead,
                                TStringList* Lookup) {
    // A new run resets the cancel flag and the skip counter. CancelScan takes effect only while
    // FScanning is set.
    FScanning = true;
    FCancelRequested = false;
    FSkippedFileNames = 0;
    BeginUpdate();
    try {
        if (!KeepExisting) Clear();
        for (const QString& folder : Folders) {
            if (FCancelRequested) break;
            ScanFolderTree(folder, true, ForceRead, Lookup);
        }
    } catch (...) {
        EndUpdate();
        // The scan state is reset before rethrowing, so the next run starts from a clean state.
        FCancelRequested = false;
        FScanning = false;
        throw;
    }
    EndUpdate();
    if (FSkippedFileNames > 0)
        LogTo(FLogFile, QString("Skipped %1 files or folders whose names are not valid UTF-8")
                            .arg(FSkippedFileNames));
    FCancelRequested = false;
    FScanning = false;
}

void TaudioTagList::CancelScan() {
    // Outside a scan this does nothing, so a late request cannot stop the next scan.
    if (FScanning) FCancelRequested = true;
}

// ---- Merging and pruning ------------------------------------------------------

void TaudioTagList::MergeList(const TaudioTagList& Source, TStringList* Lookup) {
    DoListProcessStart("Merging List...");
    // The items are taken once, so the loop walks a fixed set of tags.
    const std::vector<TaudioTagPtr> tags = Source.Items();
    BeginUpdate();
    try {
        const int n = int(tags.size());
        for (int i = 0; i < n; ++i) {
            const TaudioTagPtr& source = tags[size_t(i)];
            // A tag the lookup already holds receives Source's data in place. Any other tag is
            // added as a clone.
            TaudioTagPtr held = LookupTag(Lookup, source->Filename());
            if (held)
                source->CopyTo(*held);
            else
                AddTag(source->Clone());
            if (FEvents && FEvents->OnTagFound)
                FEvents->OnTagFound(this, false, held ? held : source);
            DoListProcess(i + 1, n, held ? held : source);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    DoListProcessFinished();
}

void TaudioTagList::RemoveMissingFiles() {
    DoListProcessStart("Removing Missing Files...");
    DoBeforeChange();
    BeginUpdate();
    try {
        // A list that came from a playlist file that still exists is loaded again from that file.
        // Otherwise the file name is dropped and missing files are pruned one by one.
        if (!FFilename.isEmpty() && FileExists(FFilename)) {
            LoadM3U(FFilename, false);
        } else {
            FFilename.clear();
            const int n = GetCount();
            // The walk goes backward, so a Delete never shifts the tags still to be visited.
            for (int i = n - 1; i >= 0; --i) {
                const TaudioTagPtr tag = GetTag(i);
                if (tag && !FileExists(tag->Filename())) Delete(i);
                // With n = 3, i = 2 reports 1 and i = 0 reports 3, so progress counts upward.
                DoListProcess(n - i, n, tag);
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    DoListProcessFinished();
}

void TaudioTagList::RemoveFilesOutside(const QStringList& Folders) {
    DoListProcessStart("Removing Missing Files...");
    BeginUpdate();
    try {
        QStringList roots;
        for (const QString& f : Folders)
            if (!f.isEmpty()) roots << UpperCase(WithTrailingSlash(f));
        roots.sort();
        const int n = GetCount();
        for (int i = n - 1; i >= 0; --i) {
            const TaudioTagPtr tag = GetTag(i);
            if (!tag) continue;
            const QString folder = UpperCase(FolderOf(tag->Filename()));
            const bool inside = std::any_of(roots.begin(), roots.end(),
                                            [&](const QString& r) { return folder.startsWith(r); });
            DoListProcess(n - i, n, tag);
            // Progress is reported before the Delete, while the tag is still in the list. The
            // backward walk keeps the lower indices valid.
            if (!inside) Delete(i);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    DoListProcessFinished();
}

void TaudioTagList::SetRelativePaths(const QStringList& Roots) {
    for (const TaudioTagPtr& tag : FItems) {
        const QString& name = tag->Filename();
        for (const QString& root : Roots) {
            if (root.isEmpty()) continue;
            // The first root that matches as a prefix, ignoring case, wins. With roots "/m/" and
            // "/m/a/", "/m/a/x.mp3" becomes "a/x.mp3". A tag that matches no root keeps its old
            // relative path.
            if (SameText(name.left(root.size()), root)) {
                tag->SetRelativePath(name.mid(root.size()));
                break;
            }
        }
    }
}

// ---- Display lines and queries ------------------------------------------------

void TaudioTagList::GetDisplayStrings(TStringList& Strings, bool SkipCDFiles,
                                      uint32_t MediaMask) const {
    // Unnumbered lines in the list's own display format.
    GetDisplayStrings(Strings, SkipCDFiles, MediaMask, false, FDisplayFormat);
}

void TaudioTagList::GetDisplayStrings(TStringList& Strings, bool SkipCDFiles, uint32_t MediaMask,
                                      bool Numbered, TtagDisplayFormat Format) const {
    Strings.BeginUpdate();
    try {
        Strings.Clear();
        const int n = GetCount();
        for (int i = 0; i < n; ++i) {
            TaudioTag* tag = FItems[size_t(i)].get();
            if (!MediaMatches(tag->MediaType(), MediaMask)) continue;
            if (SkipCDFiles && IsOnCDROMDrive(tag->Filename())) continue;
            // The number is the tag's list position, not its row. Filtered tags leave gaps: the
            // eighth tag is "008 : " even if earlier ones were skipped.
            const QString number = Numbered ? QString::asprintf("%03d : ", i + 1) : QString();
            Strings.AddObject(number + tag->GetDisplayString(Format), tag);
        }
    } catch (const std::exception& e) {
        // On an error, the lines added so far are kept and EndUpdate still runs.
        LogMessage("Display lines: " + ExceptionMessage(e));
    }
    Strings.EndUpdate();
}

QString TaudioTagList::GetFirstFileName() const {
    return FItems.empty() ? QString() : FItems.front()->Filename();
}

bool TaudioTagList::FindFile(const QString& FileName, int& Index) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        // A linear, case-insensitive search that stops at the first match and sets Index to -1
        // when there is none.
        if (SameText(FItems[i]->Filename(), FileName)) {
            Index = int(i);
            return true;
        }
    }
    Index = -1;
    return false;
}

bool TaudioTagList::ContainsTitleArtist(const TaudioTag& Tag) const {
    return std::any_of(FItems.begin(), FItems.end(), [&](const TaudioTagPtr& t) {
        // Title and artist must both match, ignoring case.
        return SameText(t->Title(), Tag.Title()) && SameText(t->Artist(), Tag.Artist());
    });
}

bool TaudioTagList::IsSingleAlbum(QString& Artist) const {
    Artist.clear();
    bool result = true;
    // An empty list gives true and an empty Artist. The loop stops at the first album that differs
    // from the list's title, so Artist reflects only the tags up to that one.
    for (size_t i = 0; i < FItems.size() && result; ++i) {
        const TaudioTag& tag = *FItems[i];
        if (i == 0)
            Artist = tag.RealArtist();
        else if (tag.RealArtist() != Artist)
            Artist = "Compilation";
        result = SameText(tag.Album(), FTitle);
    }
    return result;
}

void TaudioTagList::AddFileNames(TStringList& List, bool WithTitleLine) const {
    // The title line carries no object, unlike the file lines.
    if (WithTitleLine) List.Add("[" + FTitle + "]");
    for (const TaudioTagPtr& t : FItems) List.AddObject(t->Filename(), t.get());
}

void TaudioTagList::FindByNumber(const QString& NumberText, TStringList& Results,
                                 uint32_t MediaMask, bool Append) const {
    if (!Append) Results.Clear();
    // Text that is not a number searches for track index 0, while " 12 " searches for 12.
    const int32_t number = StrToIntDef(NumberText.trimmed(), 0);
    for (const TaudioTagPtr& t : FItems)
        if (MediaMatches(t->MediaType(), MediaMask) && t->TrackIndex() == number)
            Results.AddObject(t->Title() + " - " + t->Artist(), t.get());
}

void TaudioTagList::FindByTitleWords(const QString& Query, TStringList& Results,
                                     TStringList* Exclude, bool Append, uint32_t MediaMask,
                                     bool SplitWords) const {
    const QString upper = TagUpperCase(Query);
    // With SplitWords, each space-separated word must match. Without it, the whole upper-cased
    // query is one word.
    const QStringList words =
        SplitWords ? upper.split(' ', Qt::SkipEmptyParts) : QStringList{upper};
    if (!Append) {
        Results.BeginUpdate();
        Results.Clear();
        Results.EndUpdate();
    }
    // Results are cleared first, then an empty or all-blank query returns with no hits.
    if (words.isEmpty() || words.front().isEmpty()) return;
    for (const TaudioTagPtr& t : FItems) {
        if (!MediaMatches(t->MediaType(), MediaMask)) continue;
        // Exclude acts as a set of files already listed. Each hit is added to it, so appended
        // searches list a file only once.
        if (Exclude && Exclude->IndexOf(t->Filename()) >= 0) continue;
        const QString& title = t->UpperTitle();
        const bool hit = std::all_of(words.begin(), words.end(), [&](const QString& w) {
            const qsizetype at = title.indexOf(w);
            // Each word must start the title or follow a space at its first occurrence. "LO" hits
            // "LOVE ME" and "ALL LOVE" but not "GLOW".
            return at == 0 || (at > 0 && title[at - 1] == ' ');
        });
        if (!hit) continue;
        Results.AddObject(t->Title() + " - " + t->Artist(), t.get());
        if (Exclude) Exclude->AddObject(t->Filename(), t.get());
    }
}

QString TaudioTagList::Hash() const {
    // An empty list always hashes to "0".
    if (FItems.empty()) return "0";
    auto first = [](const QString& s) -> QString {
        if (s.isEmpty()) return "#";
        // Takes the first character, keeping a surrogate pair whole, or "#" for an empty field.
        return s.left(s.size() > 1 && s[0].isHighSurrogate() && s[1].isLowSurrogate() ? 2 : 1);
    };
    const TaudioTag& a = *FItems.front();
    const TaudioTag& b = *FItems.back();
    // Built from the first and last tags only. For artist "Abba", title "Sos", an empty album and
    // duration 180 on both tags, the result is "AS#AS#180180".
    return first(a.Artist()) + first(a.Title()) + first(a.Album()) + first(b.Artist()) +
           first(b.Title()) + first(b.Album()) + QString::number(a.Duration()) +
           QString::number(b.Duration());
}
