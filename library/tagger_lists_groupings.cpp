/*
 * Sorts the tags of a master list into groups (albums, artists, genres and years) and reads and
 * writes those groupings as index files. TtagGroupList is the shared base: it holds each group
 * through a shared pointer in FHeld, indexes groups by a key of their title in FByTitle, and
 * caches exact-title lookups in FExact. Albums are also keyed by title plus folder, so one album
 * name in two folders makes two albums. Genre and year groups each carry their own artist and
 * album lists, and the update counts opened while groups are created are closed later in DoChange.
 * Each index load clears the list, reads a header and count, then each entry, and adds what it
 * read through AddLoadedLists, all inside BeginUpdate and EndUpdate.
 */
#include "library/tagger_lists_groupings.h"

#include <QFileInfo>
#include <algorithm>

#include "foundation/formats/binary_stream.h"
#include "foundation/formats/file_names.h"
#include "foundation/runtime/log.h"
#include "foundation/runtime/sysutils.h"
#include "library/tag_list_files.h"

// Titles for groups without a value. kCompilationsName is also the album artist of every
// compilation, and a loaded album whose artist equals it is marked as a compilation.
const QString kNotTaggedName = QStringLiteral("[Not Tagged]");
const QString kUndefinedName = QStringLiteral("[Undefined]");
const QString kNoYearName = QStringLiteral("[No Year]");
const QString kNoDecadeName = QStringLiteral("[No Decade]");
const QString kCompilationsName = QStringLiteral("[Compilations]");

namespace {

// The folder of a file name with its trailing separator ("\" counts as one).
QStringView FolderView(const QString& FileName) {
    // With no separator the view is empty, so all bare file names share one folder. For
    // "C:/m/a.mp3" it gives "C:/m/". The view points into FileName's characters, so it is valid
    // only while that string lives.
    const qsizetype p = LastSeparator(FileName);
    return p < 0 ? QStringView() : QStringView(FileName).left(p + 1);
}


// With no separator p is -1 and mid(0) gives the whole name; "C:/m/a.mp3" gives "a.mp3".
QString FileNameOnly(const QString& FileName) {
    const qsizetype p = LastSeparator(FileName);
    return FileName.mid(p + 1);
}

bool SameTextCI(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Closes a pending update of a list (its change processing runs once).
void CloseUpdate(TaudioTagList& List) {
    while (List.UpdateCount() > 0) List.EndUpdate();
}

// The upper-case query words: split at spaces (empty words dropped) or the
// whole query as one word.
QStringList QueryWords(const QString& Query, bool SplitWords) {
    const QString upper = TagUpperCase(Query);
    // "  abba  gold" gives ["ABBA", "GOLD"]. An empty query gives no words when split, and
    // WordsMatch then accepts every text.
    if (SplitWords) return upper.split(' ', Qt::SkipEmptyParts);
    return QStringList{upper};
}

// Every word's first occurrence in Upper (an upper-case text) is at its
// start or follows a space.
bool WordsMatch(const QStringList& Words, const QString& Upper) {
    // Only the first occurrence is tested: "ROCK" in "BEDROCK ROCK" is first found after "D", so
    // the text fails even though a later "ROCK" starts a word. The order of the words does not
    // matter.
    for (const QString& w : Words) {
        const qsizetype p = Upper.indexOf(w);
        if (p < 0) return false;
        if (p > 0 && Upper[p - 1] != ' ') return false;
    }
    return true;
}

// Appends the tags that pass MediaMask as display lines with their tags.
void AppendDisplayLines(const TaudioTagList& List, TStringList& Results, uint32_t MediaMask,
                        TtagDisplayFormat Format) {
    for (const TaudioTagPtr& tag : List.Items()) {
        // A tag with media type 0 passes any mask; any other tag needs at least one bit in common
        // with MediaMask. For example, mask 0x3 skips type 0x4.
        if (tag->MediaType() != 0 && (tag->MediaType() & MediaMask) == 0) continue;
        Results.AddObject(tag->GetDisplayString(Format), tag.get());
    }
}

}  // namespace

// ---- TtagGroupList -----------------------------------------------------------

TtagGroupList::TtagGroupList(TComponent* AOwner) : TaudioTagListList(AOwner) {}

TtagGroupList::~TtagGroupList() {
    // The base would detach lists that the shared pointers below have
    // already freed: empty the collection while they are alive.
    SetNoChange(true);
    // Errors from clearing are logged instead of leaving the destructor.
    try {
        TtagGroupList::Clear();
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Freeing a grouping: %1").arg(QString::fromUtf8(e.what())));
    }
}

TtagGroupList::ListPtr TtagGroupList::GetListPtr(int Index) const {
    // An empty pointer is returned when the list at Index is not held by this collection.
    return FHeld.value(GetList(Index));
}

bool TtagGroupList::Holds(const TaudioTagList* List) const {
    // A null list is never held.
    return List && FHeld.contains(List);
}

bool TtagGroupList::HoldsList(const TaudioTagList* List) const {
    // The list being added is registered before AddList asks.
    return List != FAdding && Holds(List);
}

TaudioTagList* TtagGroupList::GetListByTitle(const QString& Title) const {
    // A cache hit skips the key lookup. The cache stays correct because every change that can
    // alter which list a key returns first (adding in front, rename, delete, clear) empties it.
    if (auto exact = FExact.constFind(Title); exact != FExact.cend()) return *exact;
    auto it = FByTitle.constFind(Key(Title));
    // The back of a key's vector is the list most recently added in front, and it is also cached
    // under the exact title asked for.
    if (it == FByTitle.cend() || it->empty()) return nullptr;
    FExact.insert(Title, it->back());
    return it->back();
}

std::vector<TaudioTagList*> TtagGroupList::ListsByTitle(const QString& Title) const {
    std::vector<TaudioTagList*> lists = FByTitle.value(Key(Title));
    // Reversed so the lists come in the order GetListByTitle prefers them: element 0 is what it
    // returns, and lists added with AtEnd follow in the order they were added.
    std::reverse(lists.begin(), lists.end());
    return lists;
}

void TtagGroupList::AddListSorted(const ListPtr& List, bool AtEnd) {
    // A list is held once (linking albums twice adds nothing twice).
    if (!List || Holds(List.get())) return;
    // FHeld keeps the group alive for as long as this collection holds it.
    FHeld.insert(List.get(), List);
    std::vector<TaudioTagList*>& same = FByTitle[Key(List->Title())];
    if (AtEnd) {
        // Placed at the front of the vector, which is the last place lookups reach.
        same.insert(same.begin(), List.get());  // the last of its title
    } else {
        // When the vector is empty, no cached title can map to this key, so the cache is kept.
        if (!same.empty()) FExact.clear();  // the new list comes first now
        same.push_back(List.get());
    }
    FAdding = List.get();
    // If the base add throws, FAdding is cleared before rethrowing so that HoldsList does not go
    // on ignoring this list.
    try {
        if (AtEnd)
            AppendList(List.get());
        else
            AddList(List.get(), -1);
    } catch (...) {
        FAdding = nullptr;
        throw;
    }
    FAdding = nullptr;
}

void TtagGroupList::RenameList(TaudioTagList* List, const QString& Title) {
    // Lists this collection does not hold are renamed by the base alone.
    if (!List || !Holds(List)) {
        TaudioTagListList::RenameList(List, Title);
        return;
    }
    // The old key is taken before the base changes the title.
    const QString oldKey = Key(List->Title());
    auto same = FByTitle.find(oldKey);
    if (same != FByTitle.end()) {
        std::erase(same.value(), List);
        if (same.value().empty()) FByTitle.erase(same);
    }
    // Pushed to the back, so the renamed list is the first one found under its new title.
    FByTitle[Key(Title)].push_back(List);
    FExact.clear();
    FAdding = List;  // the base adds it again at its new place
    try {
        TaudioTagListList::RenameList(List, Title);
    } catch (...) {
        FAdding = nullptr;
        throw;
    }
    FAdding = nullptr;
}

void TtagGroupList::Delete(int Index) {
    TaudioTagList* list = GetList(Index);
    // An index with no list leaves everything unchanged.
    if (!list) return;
    // Kept alive until the base has let go of it.
    const ListPtr keep = FHeld.take(list);
    FExact.clear();
    auto it = FByTitle.find(Key(list->Title()));
    if (it != FByTitle.end()) {
        it->erase(std::remove(it->begin(), it->end(), list), it->end());
        if (it->empty()) FByTitle.erase(it);
    }
    // With OwnsObjects off during the base's Delete, the list's life is left to the shared
    // pointers; the old setting is restored afterwards.
    const bool owns = OwnsObjects();
    SetOwnsObjects(false);
    TaudioTagListList::Delete(Index);
    SetOwnsObjects(owns);
}

void TtagGroupList::Clear() {
    // The base is cleared first so the lists are still alive while it lets go of them; dropping
    // FHeld then releases them.
    TaudioTagListList::Clear();
    FHeld.clear();
    FByTitle.clear();
    FExact.clear();
}

// ---- TaudioTagAlbum ----------------------------------------------------------

TaudioTagAlbum::TaudioTagAlbum(TComponent* AOwner) : TaudioTagList(AOwner) {
    SetNoShuffle(true);
}

void TaudioTagAlbum::SetSortByTrack(bool Flag) {
    FSortByTrack = Flag;
    // True sorts by track and title; false sorts by artist.
    SetSortType(Flag ? tstTrackTitle : tstArtist);
}

bool TaudioTagAlbum::AddTag(const TaudioTagPtr& Tag) {
    if (!Tag) return false;
    if (!FIsCompilation) {
        // Once an album is a compilation, no tag is checked again. Mode 3 is handled per album
        // list in DetectCompilations, and other modes do nothing here.
        switch (GetCompilationMode()) {
            case 1:
                // Mode 1: the first tag whose real artist differs (case-insensitively) from a
                // non-empty album artist makes the album a compilation. For example, album artist
                // "ABBA" and a tag by "Queen" give "[Compilations]".
                if (!FAlbumArtist.isEmpty() && !SameTextCI(FAlbumArtist, Tag->RealArtist())) {
                    FAlbumArtist = kCompilationsName;
                    FIsCompilation = true;
                }
                break;
            case 2: {
                // Folder names are matched between separators; "\" in a
                // Windows name reads as "/".
                const QString upper = StoredFileName(TagUpperCase(Tag->Filename()));
                for (const QString& folder : CompilationFolders()) {
                    // Mode 2: a folder counts only as a whole path part. "Various" matches
                    // "D:/MUSIC/VARIOUS/X.MP3" but not ".../VARIOUS HITS/...". The flag is
                    // reassigned on each pass, so it stays false when no folder matches.
                    FIsCompilation = upper.contains('/' + TagUpperCase(folder) + '/');
                    if (FIsCompilation) {
                        FAlbumArtist = kCompilationsName;
                        break;
                    }
                }
                break;
            }
            default:
                break;
        }
    }
    // The sort type follows SortByTrack; re-sorting for every tag when it
    // already does would cost a sort per tag.
    if (SortType() != (FSortByTrack ? tstTrackTitle : tstArtist)) SetSortByTrack(FSortByTrack);
    // The result is the base add's.
    return TaudioTagList::AddTag(Tag);
}

// ---- TaudioTagAlbumList ----------------------------------------------------

TaudioTagAlbumList::TaudioTagAlbumList(TComponent* AOwner) : TtagGroupList(AOwner) {}

QString TaudioTagAlbumList::FolderKey(const QString& Title, QStringView Folder) {
    // Returns the title as written, a NUL, then the folder. The NUL keeps "A" + "B/" apart from
    // "AB" + "/". For example, "Gold" and "C:/m/" give "Gold", NUL, "C:/m/".
    QString key;
    key.reserve(Title.size() + 1 + Folder.size());
    key.append(Title).append(QChar(0)).append(Folder);
    return key;
}

TaudioTagAlbum* TaudioTagAlbumList::GetAlbum(int Index) const {
    // Relies on every list here being an album, as AddAlbum and AddLoaded add them.
    return static_cast<TaudioTagAlbum*>(GetList(Index));
}

TaudioTagAlbumPtr TaudioTagAlbumList::GetAlbumPtr(int Index) const {
    return std::static_pointer_cast<TaudioTagAlbum>(GetListPtr(Index));
}

TaudioTagAlbum* TaudioTagAlbumList::AddAlbum(const TaudioTagAlbumPtr& Album) {
    if (!Album) return nullptr;
    // An empty album has no folder yet and is not keyed by folder. A newer album with the same key
    // replaces the older entry.
    if (Album->GetCount() > 0)
        FByFolder.insert(FolderKey(Album->Title(), FolderView(Album->GetTag(0)->Filename())),
                         Album.get());
    AddListSorted(Album);
    return Album.get();
}

TaudioTagAlbum* TaudioTagAlbumList::CreateAlbum(const QString& Title, const QString& AlbumArtist) {
    auto album = std::make_shared<TaudioTagAlbum>();
    // The update is left open; DoChange closes it once the album's tags are in.
    album->BeginUpdate();
    album->SetTitle(Title);
    album->SetAlbumArtist(AlbumArtist);
    album->SetSortType(tstTrackTitle);
    album->SetSorted(true);
    return AddAlbum(album);
}

void TaudioTagAlbumList::AddTag(const TaudioTagPtr& Tag) {
    // Tags without an album name join no album.
    if (!Tag || Tag->Album().isEmpty()) return;
    const QStringView folder = FolderView(Tag->Filename());
    // An album's folder is the folder of its first tag.
    auto inFolder = [&](const TaudioTagList* list) {
        return list->GetCount() > 0 && FolderView(list->GetTag(0)->Filename()) == folder;
    };
    // Fast path: the album last used for this title (as written) and folder.
    const QString key = FolderKey(Tag->Album(), folder);
    TaudioTagAlbum* album = FByFolder.value(key);
    // A cached album is dropped if this list no longer holds it, its first tag is now in another
    // folder, or its title no longer matches the tag's album case-insensitively.
    if (album && !(Holds(album) && inFolder(album) && SameTextCI(album->Title(), Tag->Album())))
        album = nullptr;
    if (!album) {
        // Candidates come in lookup order, and the first one in the tag's folder wins. Tags titled
        // "Gold" in "C:/a/" and "C:/b/" therefore end up in two albums.
        for (TaudioTagList* list : ListsByTitle(Tag->Album())) {
            if (inFolder(list)) {
                album = static_cast<TaudioTagAlbum*>(list);
                break;
            }
        }
        // A new album takes its album artist from the real artist of the tag that started it.
        if (!album) album = CreateAlbum(Tag->Album(), Tag->RealArtist());
        // Later tags with the same title and folder then skip the search.
        FByFolder.insert(key, album);
    }
    album->AddTag(Tag);
}

void TaudioTagAlbumList::DetectCompilations() {
    // Only mode 3 compares the artists within each album.
    if (GetCompilationMode() != 3) return;
    auto firstWord = [](const QString& s) {
        const qsizetype p = s.indexOf(' ');
        return p < 0 ? s : s.left(p);
    };
    for (int i = 0; i < GetCount(); ++i) {
        TaudioTagAlbum* album = GetAlbum(i);
        if (album->GetCount() == 0) continue;
        // The reference starts as the first tag's artist. Names of equal length must match
        // case-insensitively; otherwise only their first words must. For example, "Queen" and
        // "Queen & David Bowie" agree, while "Abba" and "Queen" make a compilation.
        QString reference = album->GetTag(0)->Artist();
        for (const TaudioTagPtr& tag : album->Items()) {
            const QString& artist = tag->Artist();
            const bool agree = artist.size() == reference.size()
                                   ? SameTextCI(artist, reference)
                                   : SameTextCI(firstWord(artist), firstWord(reference));
            if (!agree) {
                album->SetIsCompilation(true);
                album->SetAlbumArtist(kCompilationsName);
                break;
            }
            // The reference becomes the shorter of two agreeing names, so later tags are compared
            // with the shortest name seen. After "Queen & David Bowie", a tag by "Queen" makes
            // "Queen" the reference.
            if (artist.size() < reference.size()) reference = artist;
        }
    }
}

void TaudioTagAlbumList::DoChange() {
    // The updates left open by CreateAlbum are closed first, so each album's change processing
    // runs before compilations are detected and the base's own processing runs.
    for (int i = 0; i < GetCount(); ++i) CloseUpdate(*GetAlbum(i));
    DetectCompilations();
    TtagGroupList::DoChange();
}

void TaudioTagAlbumList::Delete(int Index) {
    // The album is looked up only when there are folder keys to remove.
    TaudioTagAlbum* album = FByFolder.isEmpty() ? nullptr : GetAlbum(Index);
    if (album && album->GetCount() > 0) {
        auto it = FByFolder.find(FolderKey(album->Title(), FolderView(album->GetTag(0)->Filename())));
        // The key is removed only when it still points at this album; another album may have
        // replaced it under the same key.
        if (it != FByFolder.end() && *it == album) FByFolder.erase(it);
    }
    TtagGroupList::Delete(Index);
}

void TaudioTagAlbumList::Clear() {
    // The raw album pointers go before the base frees the albums.
    FByFolder.clear();
    TtagGroupList::Clear();
}

void TaudioTagAlbumList::FindAlbumsByWords(const QString& Query, TStringList& Results,
                                           uint32_t MediaMask, bool SplitWords) const {
    const QStringList words = QueryWords(Query, SplitWords);
    for (int i = 0; i < GetCount(); ++i) {
        const TaudioTagAlbum* album = GetAlbum(i);
        // Albums are matched on their title alone. Every tag of a matching album that passes
        // MediaMask is added.
        if (WordsMatch(words, TagUpperCase(album->Title())))
            AppendDisplayLines(*album, Results, MediaMask, tdfArtistTitleAlbumTrack);
    }
}

// ---- TaudioTagArtist ---------------------------------------------------------

TaudioTagArtist::TaudioTagArtist(TComponent* AOwner)
    : TaudioTagList(AOwner), FAlbums(std::make_unique<TaudioTagAlbumList>()) {
    SetNoShuffle(true);
}

TaudioTagArtist::~TaudioTagArtist() = default;

// ---- TaudioTagArtistList -----------------------------------------------------

TaudioTagArtistList::TaudioTagArtistList(TComponent* AOwner)
    : TtagGroupList(AOwner),
      FMappings(std::make_unique<TStringList>()),
      FMappedNames(std::make_unique<TStringList>()) {
    // Mappings are sorted, duplicate lines are ignored, and each change goes to MappingsChanged.
    FMappings->SetSorted(true);
    FMappings->SetDuplicates(dupIgnore);
    FMappings->SetOnChange([this](TObject* Sender) { MappingsChanged(Sender); });
    FMappedNames->SetSorted(true);
    FMappedNames->SetDuplicates(dupIgnore);
}

TaudioTagArtistList::~TaudioTagArtistList() {
    // Detached first, so that freeing FMappings cannot call back into a list being destroyed.
    FMappings->SetOnChange(nullptr);
}

void TaudioTagArtistList::SetMappingListFile(const QString& Value) {
    FMappingListFile = Value;
    try {
        // An empty name or a path that is not a regular file clears the mappings. A load error is
        // logged and also clears them.
        if (!Value.isEmpty() && QFileInfo(Value).isFile())
            FMappings->LoadFromFile(Value);
        else
            FMappings->Clear();
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Artist mappings %1: %2").arg(Value, QString::fromUtf8(e.what())));
        FMappings->Clear();
    }
}

bool TaudioTagArtistList::SaveMappings() const {
    try {
        // On failure the error is logged and false is returned.
        FMappings->SaveToFile(FMappingListFile);
        return true;
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Artist mappings %1: %2")
                       .arg(FMappingListFile, QString::fromUtf8(e.what())));
        return false;
    }
}

void TaudioTagArtistList::MappingsChanged(TObject*) {
    // Outside an update the display names are rebuilt. FBuildingNames stops a rebuild from
    // starting inside another.
    if (UpdateCount() == 0 && !FBuildingNames) BuildMappedNames();
}

TaudioTagArtist* TaudioTagArtistList::GetArtist(int Index) const {
    return static_cast<TaudioTagArtist*>(GetList(Index));
}

TaudioTagArtist* TaudioTagArtistList::GetArtistByName(const QString& Name) const {
    return static_cast<TaudioTagArtist*>(GetListByTitle(Name));
}

void TaudioTagArtistList::AddTag(const TaudioTagPtr& Tag) {
    if (!Tag) return;
    QString name = Tag->Artist();
    // A tag without an artist goes to "[Not Tagged]" and gets its file name as title when it has
    // none.
    if (name.isEmpty()) {
        name = kNotTaggedName;
        if (Tag->Title().isEmpty()) Tag->SetTitle(FileNameOnly(Tag->Filename()));
    }
    QString key = name;
    // An alpha list groups tags by the first letter of the title: an ASCII digit or A–Z (after
    // upper-casing) gives that character, and anything else gives "~". "99 Luftballons" goes to
    // "9", "émile" goes to "~", and a tag without a title joins no group.
    if (FIsAlphaList) {
        if (Tag->Title().isEmpty()) return;
        const QChar c = Tag->Title()[0].toUpper();
        key = (c.isDigit() && c.unicode() < 128) || (c >= 'A' && c <= 'Z') ? QString(c)
                                                                          : QStringLiteral("~");
    }
    if (TaudioTagArtist* artist = GetArtistByName(key)) {
        artist->AddTag(Tag);
        return;
    }
    auto artist = std::make_shared<TaudioTagArtist>();
    // The update is left open; BuildMappedNames closes it through CloseUpdate.
    artist->BeginUpdate();
    artist->AddTag(Tag);
    artist->SetIsAlpha(FIsAlphaList);
    artist->SetTitle(key);
    AddListSorted(artist);
}

TaudioTagArtist* TaudioTagArtistList::CreateArtist(const QString& Name) {
    // Unlike AddTag and AddArtistDirect, the new artist is not left in an update.
    auto artist = std::make_shared<TaudioTagArtist>();
    artist->SetTitle(Name);
    artist->SetIsAlpha(FIsAlphaList);
    AddListSorted(artist);
    return artist.get();
}

void TaudioTagArtistList::AddArtistDirect(const QString& Name) {
    // An existing artist of that name is kept as it is. The empty new artist is left in an update,
    // like the ones made by AddTag.
    if (GetArtistByName(Name)) return;
    auto artist = std::make_shared<TaudioTagArtist>();
    artist->BeginUpdate();
    artist->SetTitle(Name);
    artist->SetIsAlpha(FIsAlphaList);
    AddListSorted(artist);
}

void TaudioTagArtistList::LinkAlbums(const TaudioTagAlbumList& AlbumList) {
    BeginUpdate();
    try {
        // These artists are made first, so compilation albums and untagged albums find an artist
        // to link to.
        if (FUseCompilations) AddArtistDirect(kCompilationsName);
        if (FUseNoName) AddArtistDirect(kNotTaggedName);
        std::vector<TaudioTagArtist*> touched;
        for (int i = 0; i < AlbumList.GetCount(); ++i) {
            TaudioTagAlbumPtr album = AlbumList.GetAlbumPtr(i);
            // An album goes to the artist whose title matches its album artist; albums with no
            // such artist are skipped.
            TaudioTagArtist* artist = GetArtistByName(album->AlbumArtist());
            if (!artist) continue;
            // Each artist's album list gets only one update, opened here, and all are closed after
            // the loop, so each one's change processing runs once.
            if (artist->Albums().UpdateCount() == 0) {
                artist->Albums().BeginUpdate();
                touched.push_back(artist);
            }
            artist->Albums().AddAlbum(album);
        }
        for (TaudioTagArtist* artist : touched) artist->Albums().EndUpdate();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TaudioTagArtistList::BuildMappedNames() {
    FBuildingNames = true;
    // Name -> display name (first line of a name wins).
    QHash<QString, QString> mappings;
    for (int i = 0; i < FMappings->Count(); ++i) {
        const QString line = FMappings->Strings(i);
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        // Each "name=display" line becomes a case-folded name key. Lines without "=" are ignored.
        const QString key = line.left(eq).toCaseFolded();
        if (!mappings.contains(key)) mappings.insert(key, line.mid(eq + 1));
    }
    struct Entry {
        QString Name;
        TaudioTagArtist* Artist;
    };
    std::vector<Entry> entries;
    // The reserve is only a hint; an artist can give up to three entries (mapped name, "The"
    // moved, own name).
    entries.reserve(size_t(GetCount()) * 2);
    for (int i = 0; i < GetCount(); ++i) {
        TaudioTagArtist* artist = GetArtist(i);
        // Closes the updates left open by AddTag and AddArtistDirect.
        CloseUpdate(*artist);
        const QString name = artist->Title();
        bool keep = true;
        auto mapped = mappings.constFind(name.toCaseFolded());
        if (mapped != mappings.cend()) {
            QString display = *mapped;
            // An empty display part moves the first word to the end: "John Smith" gives "Smith,
            // John", "Mary Ann Jones" gives "Ann Jones, Mary", and a one-word name stays as it is.
            if (display.isEmpty()) {
                const qsizetype p = name.indexOf(' ');
                display = p < 0 ? name : name.mid(p + 1) + QStringLiteral(", ") + name.left(p);
            }
            entries.push_back({display, artist});
            // With MappingsNoDuplicates a mapped artist gets only its mapped name, and the "The"
            // rule below is skipped.
            keep = !FMappingsNoDuplicates;
        }
        if (FMapThe && keep && name.startsWith(QStringLiteral("the "), Qt::CaseInsensitive)) {
            // "The Beatles" gives "Beatles, The".
            entries.push_back({name.mid(4) + QStringLiteral(", The"), artist});
            keep = !FMappingsNoDuplicates;
        }
        if (keep) entries.push_back({name, artist});
    }
    // Sorted without duplicates; the first artist keeps a display name.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    FMappedNames->BeginUpdate();
    // The list is filled unsorted from entries that are already in order, and set sorted again
    // afterwards.
    FMappedNames->SetSorted(false);
    FMappedNames->Clear();
    FMappedNames->SetCapacity(int(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        // Names equal apart from case are kept once, and the stable sort lets the artist that came
        // first in the collection keep the name.
        if (i > 0 && entries[i].Name.compare(entries[i - 1].Name, Qt::CaseInsensitive) == 0)
            continue;
        FMappedNames->AddObject(entries[i].Name, entries[i].Artist);
    }
    FMappedNames->SetSorted(true);
    FMappedNames->EndUpdate();
    FBuildingNames = false;
}

void TaudioTagArtistList::GetMappedNames(TStringList& Strings) const {
    // The caller gets a copy of the names, each with its artist as object.
    Strings.Assign(*FMappedNames);
}

void TaudioTagArtistList::FindArtistsByWords(const QString& Query, TStringList& Results,
                                             uint32_t MediaMask, bool SplitWords) const {
    const QStringList words = QueryWords(Query, SplitWords);
    for (int i = 0; i < FMappedNames->Count(); ++i) {
        // Matching is on display names, so an artist listed as both "The Beatles" and "Beatles,
        // The" has its tags added twice for the query "beatles".
        if (!WordsMatch(words, TagUpperCase(FMappedNames->Strings(i)))) continue;
        if (auto* artist = dynamic_cast<TaudioTagArtist*>(FMappedNames->Objects(i)))
            AppendDisplayLines(*artist, Results, MediaMask, tdfArtistTitle);
    }
}

void TaudioTagArtistList::FindArtistNames(const QString& Text, bool Append, TStringList& Strings,
                                          bool Anywhere) const {
    const QString upper = TagUpperCase(Text);
    Strings.BeginUpdate();
    // With Append the matches are added after the strings already there.
    if (!Append) Strings.Clear();
    for (int i = 0; i < FMappedNames->Count(); ++i) {
        const QString name = TagUpperCase(FMappedNames->Strings(i));
        // An empty text matches every name. Otherwise the name must start with the text, or
        // contain it when Anywhere. "bea" as a prefix finds "Beatles, The" but not "The Beatles".
        if (upper.isEmpty() || (Anywhere ? name.contains(upper) : name.startsWith(upper)))
            Strings.AddObject(FMappedNames->Strings(i), FMappedNames->Objects(i));
    }
    Strings.EndUpdate();
}

void TaudioTagArtistList::FindArtistAlbums(const QString& Text, TStringList& Results,
                                           int MinTracks, bool Anywhere) const {
    TStringList names;
    FindArtistNames(Text, false, names, Anywhere);
    Results.BeginUpdate();
    for (int i = 0; i < names.Count(); ++i) {
        auto* artist = dynamic_cast<TaudioTagArtist*>(names.Objects(i));
        if (!artist) continue;
        for (int a = 0; a < artist->Albums().GetCount(); ++a) {
            TaudioTagAlbum* album = artist->Albums().GetAlbum(a);
            // One line per album with at least MinTracks tags, labelled with the artist's display
            // name. MinTracks 0 keeps every album.
            if (album->GetCount() >= MinTracks) Results.AddObject(names.Strings(i), album);
        }
    }
    Results.EndUpdate();
}

void TaudioTagArtistList::GetArtistAlbums(TStringList& Results, int MinTracks) const {
    // An empty text lists the albums of every artist name.
    FindArtistAlbums(QString(), Results, MinTracks, false);
}

void TaudioTagArtistList::FindAlbumsByWords(const QString& Query, TStringList& Results,
                                            int MinTracks) const {
    const QString query = TagUpperCase(Query);
    const QStringList words = query.split(' ', Qt::SkipEmptyParts);
    // Joining the split words again collapses runs of spaces.
    const QString wordText = words.join(' ');
    struct Hit {
        QString Artist;
        TaudioTagAlbum* Album;
    };
    std::vector<Hit> hits;
    for (int i = 0; i < FMappedNames->Count(); ++i) {
        auto* artist = dynamic_cast<TaudioTagArtist*>(FMappedNames->Objects(i));
        if (!artist) continue;
        for (int a = 0; a < artist->Albums().GetCount(); ++a) {
            TaudioTagAlbum* album = artist->Albums().GetAlbum(a);
            // Each album is tested against the artist's display name and its title together.
            const QString text =
                TagUpperCase(FMappedNames->Strings(i) + QStringLiteral(" ") + album->Title());
            if (TaudioTag::MatchesAllWords(wordText, text, true) && album->GetCount() >= MinTracks)
                hits.push_back({FMappedNames->Strings(i), album});
        }
    }
    // The stable sort keeps each artist's albums in their list order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.Artist.compare(b.Artist, Qt::CaseInsensitive) < 0;
    });
    Results.BeginUpdate();
    for (const Hit& h : hits) Results.AddObject(h.Artist, h.Album);
    Results.EndUpdate();
}

void TaudioTagArtistList::Clear() {
    // The display names point at artists, so they go before the base frees those artists.
    FMappedNames->Clear();
    TtagGroupList::Clear();
}

void TaudioTagArtistList::DoChange() {
    // Change processing is passed on only when no update is open.
    if (UpdateCount() == 0) TtagGroupList::DoChange();
}

// ---- Genres and years --------------------------------------------------------

TaudioTagCategory::TaudioTagCategory(TComponent* AOwner)
    : TaudioTagList(AOwner),
      FArtists(std::make_unique<TaudioTagArtistList>()),
      FAlbums(std::make_unique<TaudioTagAlbumList>()) {
    SetNoShuffle(true);
    // Each genre or year always gets a "[Compilations]" artist in LinkAlbums, but never a "[Not
    // Tagged]" one.
    FArtists->SetOwnsObjects(true);
    FArtists->SetListsOwnObjects(false);
    FArtists->SetUseCompilations(true);
    FArtists->SetUseNoName(false);
    FAlbums->SetOwnsObjects(true);
    FAlbums->SetListsOwnObjects(false);
}

TaudioTagCategory::~TaudioTagCategory() = default;

bool TaudioTagCategory::AddTag(const TaudioTagPtr& Tag) {
    // While loading, the artist and album lists are read from the stream, so tags are not filed
    // into them here. Albums are built only when artists are used too.
    if (!FLoading && FUseArtists) {
        FArtists->AddTag(Tag);
        if (FUseAlbums) FAlbums->AddTag(Tag);
    }
    return TaudioTagList::AddTag(Tag);
}

void TaudioTagCategory::Clear() {
    // The sub-lists are cleared before the group's own tags.
    FArtists->Clear();
    FAlbums->Clear();
    TaudioTagList::Clear();
}

TaudioTagCategoryList::TaudioTagCategoryList(TComponent* AOwner)
    : TtagGroupList(AOwner), FNames(std::make_unique<TStringList>()) {
    // Names are sorted, one per group.
    FNames->SetSorted(true);
    FNames->SetDuplicates(dupIgnore);
}

TaudioTagCategoryList::~TaudioTagCategoryList() = default;

void TaudioTagCategoryList::GetNames(TStringList& Strings) const {
    Strings.Assign(*FNames);
}

TaudioTagCategory* TaudioTagCategoryList::GetCategory(int Index) const {
    return static_cast<TaudioTagCategory*>(GetList(Index));
}

TaudioTagCategory* TaudioTagCategoryList::GetCategoryByName(const QString& Name) const {
    return static_cast<TaudioTagCategory*>(GetListByTitle(Name));
}

TaudioTagCategory* TaudioTagCategoryList::CreateCategory(const QString& Name) {
    // NewCategory gives the genre or year type of the concrete list.
    std::shared_ptr<TaudioTagCategory> group = NewCategory();
    // Its artists and albums are built inside the group's update too; the
    // next change processing of the collection closes all three.
    group->BeginUpdate();
    group->Artists().BeginUpdate();
    group->Albums().BeginUpdate();
    group->SetTitle(Name);
    group->SetUseArtists(true);
    group->SetUseAlbums(true);
    AddListSorted(group);
    return group.get();
}

void TaudioTagCategoryList::AddTag(const TaudioTagPtr& Tag) {
    if (!Tag) return;
    // KeyOf may change the tag, for example by filling in an empty title.
    const QString key = KeyOf(*Tag);
    TaudioTagCategory* group = GetCategoryByName(key);
    if (!group) group = CreateCategory(key);
    group->AddTag(Tag);
}

void TaudioTagCategoryList::LinkSubgroups() {
    // Call this once the tags are in: each group's albums are linked to its artists, and then the
    // artists' display names are built.
    for (int i = 0; i < GetCount(); ++i) {
        TaudioTagCategory* group = GetCategory(i);
        group->Artists().LinkAlbums(group->Albums());
        group->Artists().BuildMappedNames();
    }
}

void TaudioTagCategoryList::Clear() {
    FNames->Clear();
    TtagGroupList::Clear();
}

void TaudioTagCategoryList::DoChange() {
    FNames->BeginUpdate();
    // The names are rebuilt from scratch on each change, one per group, with the group as object.
    FNames->Clear();
    for (int i = 0; i < GetCount(); ++i) {
        TaudioTagCategory* group = GetCategory(i);
        // Closes the three updates that CreateCategory opened, then sorts each group by title.
        CloseUpdate(*group);
        while (group->Artists().UpdateCount() > 0) group->Artists().EndUpdate();
        while (group->Albums().UpdateCount() > 0) group->Albums().EndUpdate();
        FNames->AddObject(group->Title(), group);
        group->SortBy(tstTitle);
    }
    FNames->EndUpdate();
    TtagGroupList::DoChange();
}

TaudioTagGenre* TaudioTagGenreList::CreateGenre(const QString& Name) {
    return static_cast<TaudioTagGenre*>(CreateCategory(Name));
}

TaudioTagGenre* TaudioTagGenreList::GetGenre(int Index) const {
    return static_cast<TaudioTagGenre*>(GetCategory(Index));
}

TaudioTagGenre* TaudioTagGenreList::GetGenreByName(const QString& Name) const {
    return static_cast<TaudioTagGenre*>(GetCategoryByName(Name));
}

QString TaudioTagGenreList::KeyOf(TaudioTag& Tag) const {
    // An empty genre goes to "[Undefined]", and the tag gets its file name as title when it has
    // none.
    if (!Tag.GenreString().isEmpty()) return Tag.GenreString();
    if (Tag.Title().isEmpty()) Tag.SetTitle(FileNameOnly(Tag.Filename()));
    return kUndefinedName;
}

std::shared_ptr<TaudioTagCategory> TaudioTagGenreList::NewCategory() const {
    return std::make_shared<TaudioTagGenre>();
}

TaudioTagYear* TaudioTagYearList::CreateYear(const QString& Name) {
    return static_cast<TaudioTagYear*>(CreateCategory(Name));
}

TaudioTagYear* TaudioTagYearList::GetYear(int Index) const {
    return static_cast<TaudioTagYear*>(GetCategory(Index));
}

TaudioTagYear* TaudioTagYearList::GetYearByName(const QString& Name) const {
    return static_cast<TaudioTagYear*>(GetCategoryByName(Name));
}

QString TaudioTagYearList::KeyOf(TaudioTag& Tag) const {
    const QString& date = Tag.Date();
    switch (FMode) {
        case ymYears:
            return date.isEmpty() ? kNoYearName : date;
        case ymDecades:
            // Decades keep the first three characters: "1987" and "1987-05-01" both give "1980's".
            return date.isEmpty() ? kNoDecadeName : date.left(3) + QStringLiteral("0's");
    }
    // A mode outside both cases gives "[Undefined]".
    return kUndefinedName;
}

std::shared_ptr<TaudioTagCategory> TaudioTagYearList::NewCategory() const {
    return std::make_shared<TaudioTagYear>();
}

// ---- Index files -------------------------------------------------------------
namespace {

// Smallest entry of each index: name (4) and an empty IXTL block (8); an
// album adds its artist (4), a genre or year an empty IXAR and IXAL (16).
constexpr int64_t kMinArtistEntry = 12;
constexpr int64_t kMinAlbumEntry = 16;
constexpr int64_t kMinCategoryEntry = 28;

template <class L>
bool SaveIndexBytes(const L& List, const QString& FileName) {
    // With an empty name nothing is written. The whole index is built in memory and written in one
    // call.
    if (FileName.isEmpty()) return false;
    QByteArray bytes;
    TbinaryWriter out(bytes);
    List.SaveIndexToStream(out);
    return SaveBytesToFile(FileName, bytes);
}

template <class L>
bool LoadIndexBytes(L& List, const QString& FileName, const TaudioTagList& Master) {
    // A missing or unreadable file leaves the list empty and returns false. Errors are logged, and
    // the update is closed in every case.
    List.BeginUpdate();
    bool ok = false;
    try {
        List.Clear();
        QByteArray bytes;
        if (LoadBytesFromFile(FileName, bytes)) {
            TbinaryReader in(bytes);
            ok = List.LoadIndexFromStream(in, Master);
        }
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Index file %1: %2").arg(FileName, QString::fromUtf8(e.what())));
        ok = false;
    }
    List.EndUpdate();
    return ok;
}

}  // namespace

void TaudioTagAlbumList::SaveIndexToStream(TbinaryWriter& Out) const {
    // Per album: title, album artist, then the album's own tag block, in the order
    // LoadIndexFromStream reads them.
    WriteIndexHeader(Out, "IXAL", int32_t(GetCount()));
    for (int i = 0; i < GetCount(); ++i) {
        const TaudioTagAlbum* album = GetAlbum(i);
        WriteIndexString(Out, album->Title());
        WriteIndexString(Out, album->AlbumArtist());
        album->SaveIndexToStream(Out);
    }
}

bool TaudioTagAlbumList::LoadIndexFromStream(TbinaryReader& In, const TaudioTagList& Master) {
    BeginUpdate();
    bool ok = false;
    std::vector<TaudioTagAlbumPtr> read;
    try {
        Clear();
        int32_t count = 0;
        // The count is passed to CountFits together with the smallest possible album entry.
        if (ReadIndexHeader(In, "IXAL", count) && CountFits(In, count, kMinAlbumEntry)) {
            ok = true;
            for (int32_t i = 0; i < count && ok; ++i) {
                QString title, artist;
                ok = ReadIndexString(In, title) && ReadIndexString(In, artist);
                if (!ok) break;
                auto album = std::make_shared<TaudioTagAlbum>();
                album->BeginUpdate();
                album->SetTitle(title);
                album->SetAlbumArtist(artist);
                // The compilation flag is not stored in the file; it is restored from the album
                // artist.
                album->SetIsCompilation(artist == kCompilationsName);
                album->SetSortType(tstTrackTitle);
                album->SetSorted(true);
                ok = album->LoadIndexFromStream(In, Master);
                // An album whose tag block failed is still kept, and the loop then stops.
                read.push_back(album);
            }
        }
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Album index: %1").arg(QString::fromUtf8(e.what())));
        ok = false;
    }
    // Called after the catch, so albums read before an error are still added.
    AddLoaded(read);
    EndUpdate();
    return ok;
}

void TaudioTagAlbumList::AddLoaded(const std::vector<TaudioTagAlbumPtr>& Albums) {
    // Albums of one title keep the order they were saved in.
    AddLoadedLists<TaudioTagAlbumPtr>(Albums, [this](const TaudioTagAlbumPtr& Album, bool AtEnd) {
        // The first album saved for a title and folder is the one found.
        if (Album->GetCount() > 0) {
            const QString key =
                FolderKey(Album->Title(), FolderView(Album->GetTag(0)->Filename()));
            // Front additions always take the folder key; an AtEnd album takes it only when no
            // album has it yet.
            if (!AtEnd || !FByFolder.contains(key)) FByFolder.insert(key, Album.get());
        }
        AddListSorted(Album, AtEnd);
    });
}

bool TaudioTagAlbumList::SaveIndexFile(const QString& FileName) const {
    return SaveIndexBytes(*this, FileName);
}

bool TaudioTagAlbumList::LoadIndexFile(const QString& FileName, const TaudioTagList& Master) {
    return LoadIndexBytes(*this, FileName, Master);
}

void TaudioTagArtistList::SaveIndexToStream(TbinaryWriter& Out) const {
    // Per artist: title, then the artist's tag block.
    WriteIndexHeader(Out, "IXAR", int32_t(GetCount()));
    for (int i = 0; i < GetCount(); ++i) {
        const TaudioTagArtist* artist = GetArtist(i);
        WriteIndexString(Out, artist->Title());
        artist->SaveIndexToStream(Out);
    }
}

bool TaudioTagArtistList::LoadIndexFromStream(TbinaryReader& In, const TaudioTagList& Master) {
    BeginUpdate();
    bool ok = false;
    std::vector<TaudioTagArtistPtr> read;
    try {
        Clear();
        int32_t count = 0;
        if (ReadIndexHeader(In, "IXAR", count) && CountFits(In, count, kMinArtistEntry)) {
            ok = true;
            for (int32_t i = 0; i < count && ok; ++i) {
                QString name;
                if (!(ok = ReadIndexString(In, name))) break;
                auto artist = std::make_shared<TaudioTagArtist>();
                artist->SetTitle(name);
                artist->SetIsAlpha(FIsAlphaList);
                // The artist's albums are not in this index; LinkAlbums links them again.
                ok = artist->LoadIndexFromStream(In, Master);
                read.push_back(artist);
            }
        }
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Artist index: %1").arg(QString::fromUtf8(e.what())));
        ok = false;
    }
    AddLoadedLists<TaudioTagArtistPtr>(
        read, [this](const TaudioTagArtistPtr& List, bool AtEnd) { AddListSorted(List, AtEnd); });
    EndUpdate();
    return ok;
}

bool TaudioTagArtistList::SaveIndexFile(const QString& FileName) const {
    return SaveIndexBytes(*this, FileName);
}

bool TaudioTagArtistList::LoadIndexFile(const QString& FileName, const TaudioTagList& Master) {
    return LoadIndexBytes(*this, FileName, Master);
}

void TaudioTagCategoryList::SaveIndexToStream(TbinaryWriter& Out) const {
    const QByteArray magic = Magic();
    // The header tag comes from Magic() of the concrete list. Per group: name, the group's tags,
    // then its artist and album indexes, each with its own header.
    WriteIndexHeader(Out, magic.constData(), int32_t(GetCount()));
    for (int i = 0; i < GetCount(); ++i) {
        const TaudioTagCategory* group = GetCategory(i);
        WriteIndexString(Out, group->Title());
        group->SaveIndexToStream(Out);
        group->Artists().SaveIndexToStream(Out);
        group->Albums().SaveIndexToStream(Out);
    }
}

bool TaudioTagCategoryList::LoadIndexFromStream(TbinaryReader& In, const TaudioTagList& Master) {
    BeginUpdate();
    bool ok = false;
    std::vector<std::shared_ptr<TaudioTagCategory>> read;
    try {
        Clear();
        const QByteArray magic = Magic();
        int32_t count = 0;
        if (ReadIndexHeader(In, magic.constData(), count) &&
            CountFits(In, count, kMinCategoryEntry)) {
            ok = true;
            for (int32_t i = 0; i < count && ok; ++i) {
                QString name;
                if (!(ok = ReadIndexString(In, name))) break;
                std::shared_ptr<TaudioTagCategory> group = NewCategory();
                group->SetTitle(name);
                // While loading is set, AddTag leaves the artist and album lists alone; they are
                // read from the stream right after.
                group->SetLoading(true);
                // The chain stops at the first block that fails, and the group read so far is
                // still kept.
                ok = group->LoadIndexFromStream(In, Master) &&
                     group->Artists().LoadIndexFromStream(In, Master) &&
                     group->Albums().LoadIndexFromStream(In, Master);
                group->SetLoading(false);
                read.push_back(group);
            }
        }
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Group index: %1").arg(QString::fromUtf8(e.what())));
        ok = false;
    }
    AddLoadedLists<std::shared_ptr<TaudioTagCategory>>(
        read, [this](const std::shared_ptr<TaudioTagCategory>& List, bool AtEnd) {
            AddListSorted(List, AtEnd);
        });
    EndUpdate();
    return ok;
}

bool TaudioTagCategoryList::SaveIndexFile(const QString& FileName) const {
    return SaveIndexBytes(*this, FileName);
}

bool TaudioTagCategoryList::LoadIndexFile(const QString& FileName, const TaudioTagList& Master) {
    return LoadIndexBytes(*this, FileName, Master);
}

// ---- Published properties ----------------------------------------------------
namespace {

// Casts used by the property accessors below.
TaudioTagArtistList* AL(TObject* o) {
    return static_cast<TaudioTagArtistList*>(o);
}
TaudioTagCategoryList* CL(TObject* o) {
    return static_cast<TaudioTagCategoryList*>(o);
}
TaudioTagCategory* CG(TObject* o) {
    return static_cast<TaudioTagCategory*>(o);
}

// Names for PropEnum, indexed by the year mode's integer value.
const char* const kYearModeNames[] = {"ymYears", "ymDecades"};

// Makes a boolean property named Name, read through Name() and written through SetName(), with its
// default.
#define HM_BOOL_PROP(Name, Cast, Default)                                              \
    PropBoolean(                                                                       \
        #Name, [](TObject* o) { return Variant(Cast(o)->Name()); },                    \
        [](TObject* o, const Variant& v) { Cast(o)->Set##Name(v.ToBool()); })          \
        .WithDefault(Default)

}  // namespace

// Published settings of the artist list, added to those of the base list. UseCompilations and
// UseNoName default to on.
const TpropTable& TaudioTagArtistList::Table() {
    static const TpropTable table{
        "TaudioTagArtistList",
        &TaudioTagListList::Table(),
        {
            PropText(
                "MappingListFile", [](TObject* o) { return Variant(AL(o)->MappingListFile()); },
                [](TObject* o, const Variant& v) { AL(o)->SetMappingListFile(v.ToString()); }),
            HM_BOOL_PROP(IsAlphaList, AL, 0),
            HM_BOOL_PROP(UseCompilations, AL, 1),
            HM_BOOL_PROP(UseNoName, AL, 1),
            HM_BOOL_PROP(MapThe, AL, 0),
            HM_BOOL_PROP(MappingsNoDuplicates, AL, 0),
        }};
    return table;
}

// UseArtists and UseAlbums default to on, as they are set in CreateCategory.
const TpropTable& TaudioTagCategoryList::Table() {
    static const TpropTable table{
        "TaudioTagCategoryList",
        &TaudioTagListList::Table(),
        {
            HM_BOOL_PROP(UseArtists, CL, 1),
            HM_BOOL_PROP(UseAlbums, CL, 1),
        }};
    return table;
}

// Mode defaults to years.
const TpropTable& TaudioTagYearList::Table() {
    static const TpropTable table{
        "TaudioTagYearList",
        &TaudioTagCategoryList::Table(),
        {
            PropEnum(
                "Mode", "TaudioTagYearMode", kYearModeNames, 2,
                [](TObject* o) { return Variant(int(static_cast<TaudioTagYearList*>(o)->Mode())); },
                [](TObject* o, const Variant& v) {
                    static_cast<TaudioTagYearList*>(o)->SetMode(TaudioTagYearMode(v.ToInt32()));
                })
                .WithDefault(ymYears),
        }};
    return table;
}

// A category's own UseArtists and UseAlbums, both defaulting to on.
const TpropTable& TaudioTagCategory::Table() {
    static const TpropTable table{
        "TaudioTagCategory",
        &TaudioTagList::Table(),
        {
            HM_BOOL_PROP(UseArtists, CG, 1),
            HM_BOOL_PROP(UseAlbums, CG, 1),
        }};
    return table;
}

// Genre is published but not stored with the other properties.
const TpropTable& TaudioTagGenre::Table() {
    static const TpropTable table{
        "TaudioTagGenre",
        &TaudioTagCategory::Table(),
        {
            PropText(
                "Genre", [](TObject* o) { return Variant(static_cast<TaudioTagGenre*>(o)->Genre()); },
                [](TObject* o, const Variant& v) {
                    static_cast<TaudioTagGenre*>(o)->SetGenre(v.ToString());
                })
                .NotStored(),
        }};
    return table;
}

// Year is published but not stored with the other properties.
const TpropTable& TaudioTagYear::Table() {
    static const TpropTable table{
        "TaudioTagYear",
        &TaudioTagCategory::Table(),
        {
            PropText(
                "Year", [](TObject* o) { return Variant(static_cast<TaudioTagYear*>(o)->Year()); },
                [](TObject* o, const Variant& v) {
                    static_cast<TaudioTagYear*>(o)->SetYear(v.ToString());
                })
                .NotStored(),
        }};
    return table;
}

#undef HM_BOOL_PROP
