#pragma once
// The library's groupings: albums (with compilation detection), artists
// (each with its albums, and display names mapped through a mapping list),
// genres and years or decades (each with its own artists and albums). Every
// grouping is a titled collection of tag lists that refer to the library's
// shared tags; groups are found by title through a hash, and a grouping
// built inside one update sorts and notifies once at its end.
//
// Grouping never writes the artist of a tag: the artist an album stands for
// is kept on the album (AlbumArtist).
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/objects/event_lists.h"
#include "foundation/objects/published_properties.h"
#include "foundation/lists/string_list.h"
#include "library/audio_tag_list.h"
#include "library/audio_tag_list_list.h"

class TbinaryReader;
class TbinaryWriter;
class QTreeWidgetItem;

// Group names of tags without a value.
extern const QString kNotTaggedName;     // "[Not Tagged]"
extern const QString kUndefinedName;     // "[Undefined]"
extern const QString kNoYearName;        // "[No Year]"
extern const QString kNoDecadeName;      // "[No Decade]"
extern const QString kCompilationsName;  // "[Compilations]"

// The base of the groupings: a list of tag lists whose lists it keeps alive
// by shared ownership (a list may belong to several groupings: an artist's
// albums are albums of the album grouping), found by title through a hash.
// The collection's own OwnsObjects never frees a list here. Groups are
// found by their title: a grouping's lists are renamed through RenameList
// (never by setting a held list's title directly), and they are added
// through the grouping, not the base AddList.
class TtagGroupList : public TaudioTagListList {
public:
    using ListPtr = std::shared_ptr<TaudioTagList>;

    explicit TtagGroupList(TComponent* AOwner = nullptr);
    // Empties the collection without notifying.
    ~TtagGroupList() override;

    // nullptr out of range.
    ListPtr GetListPtr(int Index) const;
    // The first list of that title in collection order (ignoring case);
    // nullptr when none.
    TaudioTagList* GetListByTitle(const QString& Title) const;
    // The lists of that title (ignoring case) in collection order.
    std::vector<TaudioTagList*> ListsByTitle(const QString& Title) const;
    // Whether the collection holds this list.
    bool Holds(const TaudioTagList* List) const;

    void Delete(int Index) override;
    void Clear() override;
    // Retitles a held list and moves it to its new place; the title lookups
    // follow.
    void RenameList(TaudioTagList* List, const QString& Title) override;

protected:
    // Adds at the list's title place (AddList), or at the end when AtEnd
    // (the caller knows it belongs there); Changed follows. A list already
    // held is not added again.
    void AddListSorted(const ListPtr& List, bool AtEnd = false);
    // Adds lists read from an index file in collection order (lists of one
    // title keep that order); Add adds one (AddListSorted and more).
    template <class P>
    void AddLoadedLists(const std::vector<P>& Lists,
                        const std::function<void(const P&, bool AtEnd)>& Add) {
        std::vector<TaudioTagList*> lists;
        lists.reserve(Lists.size());
        for (const P& list : Lists) lists.push_back(list.get());
        AddListsInOrder(lists, [&](size_t Index, bool AtEnd) { Add(Lists[Index], AtEnd); });
    }
    // Through the hash of held lists.
    bool HoldsList(const TaudioTagList* List) const override;

private:
    static QString Key(const QString& Title) { return Title.toCaseFolded(); }

    QHash<const TaudioTagList*, ListPtr> FHeld;
    const TaudioTagList* FAdding = nullptr;
    // Exact title -> GetListByTitle's answer (saves case folding on the
    // common path); emptied whenever an answer may change.
    mutable QHash<QString, TaudioTagList*> FExact;
    // Title key -> lists in the order they were added (a list goes before
    // the lists of an equal title, so collection order is the reverse).
    QHash<QString, std::vector<TaudioTagList*>> FByTitle;
};

// ---- Albums -------------------------------------------------------------

class TaudioTagAlbum;
using TaudioTagAlbumPtr = std::shared_ptr<TaudioTagAlbum>;

class TaudioTagAlbum : public TaudioTagList {
public:
    explicit TaudioTagAlbum(TComponent* AOwner = nullptr);

    bool IsCompilation() const { return FIsCompilation; }
    void SetIsCompilation(bool Value) { FIsCompilation = Value; }
    // "[Compilations]" for a compilation, else the artist the album was
    // created with.
    const QString& AlbumArtist() const { return FAlbumArtist; }
    void SetAlbumArtist(const QString& Value) { FAlbumArtist = Value; }
    bool SortByTrack() const { return FSortByTrack; }
    // Also SortType: tstTrackTitle when set, tstArtist when not.
    void SetSortByTrack(bool Flag);

    // Nothing for nullptr. Marks the album a compilation by the compilation
    // mode (1: a tag of another main artist; 2: a tag in a compilation
    // folder), then adds the tag.
    bool AddTag(const TaudioTagPtr& Tag) override;

private:
    bool FIsCompilation = false;
    QString FAlbumArtist;
    bool FSortByTrack = true;
};

class TaudioTagAlbumList : public TtagGroupList {
public:
    explicit TaudioTagAlbumList(TComponent* AOwner = nullptr);

    // Tags without Album are not grouped. The album of that title whose
    // first tag lies in the tag's folder gets the tag; else a new album
    // (the tag's RealArtist as album artist).
    void AddTag(const TaudioTagPtr& Tag);
    // Adds at the title's place; nullptr is ignored.
    TaudioTagAlbum* AddAlbum(const TaudioTagAlbumPtr& Album);
    // A new empty album inside its own update (closed by the next change
    // processing of the collection), added at its place.
    TaudioTagAlbum* CreateAlbum(const QString& Title, const QString& AlbumArtist);
    // nullptr out of range.
    TaudioTagAlbum* GetAlbum(int Index) const;
    TaudioTagAlbumPtr GetAlbumPtr(int Index) const;
    // In compilation mode 3: an album whose tags' artists disagree is a
    // compilation. Two artists agree when equal ignoring case, or, when
    // their lengths differ, when their first words are; the shorter of two
    // agreeing artists becomes the reference.
    void DetectCompilations();
    // One child per album (the album's title) under Node. Defined in hm_ui
    // (ui/grouping_tree_items.cpp).
    void AddToTreeView(QTreeWidgetItem* Node) const;
    // The tracks of every album whose title holds every query word at a word
    // start, appended as display lines (tdfArtistTitleAlbumTrack).
    void FindAlbumsByWords(const QString& Query, TStringList& Results, uint32_t MediaMask,
                           bool SplitWords) const;

    void Delete(int Index) override;
    void Clear() override;

    // Index files ("IXAL": per album its title, album artist and IXTL
    // block). Loading empties the collection first, refers to Master's tags
    // by position and returns false for a wrong magic or damaged data
    // (keeping the groups read before it). Files are written through a
    // temporary file; false for an empty name or a failed write.
    void SaveIndexToStream(TbinaryWriter& Out) const;
    bool LoadIndexFromStream(TbinaryReader& In, const TaudioTagList& Master);
    bool SaveIndexFile(const QString& FileName) const;
    bool LoadIndexFile(const QString& FileName, const TaudioTagList& Master);

protected:
    // Closes every album's pending update, DetectCompilations, notifies.
    void DoChange() override;

private:
    static QString FolderKey(const QString& Title, QStringView Folder);
    void AddLoaded(const std::vector<TaudioTagAlbumPtr>& Albums);
    QHash<QString, TaudioTagAlbum*> FByFolder;  // title as written + folder of the first tag
};

// ---- Artists ------------------------------------------------------------

class TaudioTagArtist : public TaudioTagList {
public:
    explicit TaudioTagArtist(TComponent* AOwner = nullptr);
    ~TaudioTagArtist() override;

    // The artist's albums (albums of an album collection, shared).
    TaudioTagAlbumList& Albums() { return *FAlbums; }
    const TaudioTagAlbumList& Albums() const { return *FAlbums; }
    bool IsAlpha() const { return FIsAlpha; }
    void SetIsAlpha(bool Value) { FIsAlpha = Value; }
    QString GetArtistName() const { return Title(); }
    // Unless IncludeCD, an artist whose tags all lie on optical drives adds
    // nothing (nullptr). Else a node with the artist's name and, WithAlbums,
    // one child per album (leaving out optical-only ones unless IncludeCD).
    // Defined in hm_ui (ui/grouping_tree_items.cpp).
    QTreeWidgetItem* AddToTreeView(QTreeWidgetItem* Node, bool WithAlbums, bool IncludeCD) const;

private:
    std::unique_ptr<TaudioTagAlbumList> FAlbums;
    bool FIsAlpha = false;
};
using TaudioTagArtistPtr = std::shared_ptr<TaudioTagArtist>;

class TaudioTagArtistList : public TtagGroupList {
public:
    explicit TaudioTagArtistList(TComponent* AOwner = nullptr);
    ~TaudioTagArtistList() override;

    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    // ---- Published
    const QString& MappingListFile() const { return FMappingListFile; }
    // Loads Mappings from the file when it exists, else empties them.
    void SetMappingListFile(const QString& Value);
    bool IsAlphaList() const { return FIsAlphaList; }
    void SetIsAlphaList(bool Value) { FIsAlphaList = Value; }
    bool UseCompilations() const { return FUseCompilations; }
    void SetUseCompilations(bool Value) { FUseCompilations = Value; }
    bool UseNoName() const { return FUseNoName; }
    void SetUseNoName(bool Value) { FUseNoName = Value; }
    bool MapThe() const { return FMapThe; }
    void SetMapThe(bool Value) { FMapThe = Value; }
    bool MappingsNoDuplicates() const { return FMappingsNoDuplicates; }
    void SetMappingsNoDuplicates(bool Value) { FMappingsNoDuplicates = Value; }

    // Lines Name=DisplayName (sorted, no duplicates); a change rebuilds the
    // mapped names unless an update is open.
    TStringList& Mappings() { return *FMappings; }
    // Display name with its artist (sorted, no duplicates).
    const TStringList& MappedNames() const { return *FMappedNames; }

    // The artist (or, IsAlphaList, the first character of the title) the
    // tag belongs to gets it; a new artist is made when there is none.
    void AddTag(const TaudioTagPtr& Tag);
    TaudioTagArtist* CreateArtist(const QString& Name);
    // nullptr out of range.
    TaudioTagArtist* GetArtist(int Index) const;
    // The first artist of that name, ignoring case; nullptr when none.
    TaudioTagArtist* GetArtistByName(const QString& Name) const;
    // Inside one update: the "[Compilations]" (UseCompilations) and
    // "[Not Tagged]" (UseNoName) artists are made when missing, then every
    // album whose AlbumArtist names an artist joins that artist's albums.
    void LinkAlbums(const TaudioTagAlbumList& AlbumList);
    void BuildMappedNames();
    void GetMappedNames(TStringList& Strings) const;
    // Writes Mappings to MappingListFile; false when it could not.
    bool SaveMappings() const;

    // Searches over the mapped names (see the source for the rules).
    void FindArtistsByWords(const QString& Query, TStringList& Results, uint32_t MediaMask,
                            bool SplitWords) const;
    void FindArtistNames(const QString& Text, bool Append, TStringList& Strings,
                         bool Anywhere) const;
    void FindArtistAlbums(const QString& Text, TStringList& Results, int MinTracks,
                          bool Anywhere) const;
    void GetArtistAlbums(TStringList& Results, int MinTracks) const;
    void FindAlbumsByWords(const QString& Query, TStringList& Results, int MinTracks) const;

    // MappedNames emptied, then the artists.
    void Clear() override;

    // Index files ("IXAR": per artist its name and IXTL block).
    void SaveIndexToStream(TbinaryWriter& Out) const;
    bool LoadIndexFromStream(TbinaryReader& In, const TaudioTagList& Master);
    bool SaveIndexFile(const QString& FileName) const;
    bool LoadIndexFile(const QString& FileName, const TaudioTagList& Master);

protected:
    // Only outside an update.
    void DoChange() override;

private:
    void MappingsChanged(TObject* Sender);
    void AddArtistDirect(const QString& Name);

    QString FMappingListFile;
    bool FIsAlphaList = false;
    bool FUseCompilations = true;
    bool FUseNoName = true;
    bool FMapThe = false;
    bool FMappingsNoDuplicates = false;
    std::unique_ptr<TStringList> FMappings;
    std::unique_ptr<TStringList> FMappedNames;
    bool FBuildingNames = false;
};

// ---- Genres and years ---------------------------------------------------

// A genre or a year: its tags with the group's own artists and albums.
class TaudioTagCategory : public TaudioTagList {
public:
    explicit TaudioTagCategory(TComponent* AOwner = nullptr);
    ~TaudioTagCategory() override;

    // UseArtists and UseAlbums after the tag list's own.
    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    bool UseArtists() const { return FUseArtists; }
    void SetUseArtists(bool Value) { FUseArtists = Value; }
    bool UseAlbums() const { return FUseAlbums; }
    void SetUseAlbums(bool Value) { FUseAlbums = Value; }
    TaudioTagArtistList& Artists() { return *FArtists; }
    const TaudioTagArtistList& Artists() const { return *FArtists; }
    TaudioTagAlbumList& Albums() { return *FAlbums; }
    const TaudioTagAlbumList& Albums() const { return *FAlbums; }
    // While set, tags go to the group only (index files load the artists
    // and albums of their own).
    bool Loading() const { return FLoading; }
    void SetLoading(bool Value) { FLoading = Value; }

    // Unless Loading: to the artists (UseArtists) and, UseAlbums as well,
    // to the albums; then to the group.
    bool AddTag(const TaudioTagPtr& Tag) override;
    // Artists and albums, then the group.
    void Clear() override;

private:
    bool FUseArtists = true;
    bool FUseAlbums = true;
    std::unique_ptr<TaudioTagArtistList> FArtists;
    std::unique_ptr<TaudioTagAlbumList> FAlbums;
    bool FLoading = false;
};

class TaudioTagGenre : public TaudioTagCategory {
public:
    using TaudioTagCategory::TaudioTagCategory;
    // Genre (the title), then UseArtists and UseAlbums.
    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }
    QString Genre() const { return Title(); }
    void SetGenre(const QString& Value) { SetTitle(Value); }
};

class TaudioTagYear : public TaudioTagCategory {
public:
    using TaudioTagCategory::TaudioTagCategory;
    // Year (the title), then UseArtists and UseAlbums.
    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }
    QString Year() const { return Title(); }
    void SetYear(const QString& Value) { SetTitle(Value); }
};

// Base of the genre and year collections.
class TaudioTagCategoryList : public TtagGroupList {
public:
    explicit TaudioTagCategoryList(TComponent* AOwner = nullptr);
    ~TaudioTagCategoryList() override;

    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    // Stored settings: every new group gets its own UseArtists and
    // UseAlbums switched on.
    bool UseArtists() const { return FUseArtists; }
    void SetUseArtists(bool Value) { FUseArtists = Value; }
    bool UseAlbums() const { return FUseAlbums; }
    void SetUseAlbums(bool Value) { FUseAlbums = Value; }
    // Group name with its group (sorted, no duplicates).
    const TStringList& Names() const { return *FNames; }
    void GetNames(TStringList& Strings) const;

    // The group of the tag's key gets it; a new group is made when none.
    void AddTag(const TaudioTagPtr& Tag);
    // nullptr out of range or when none.
    TaudioTagCategory* GetCategory(int Index) const;
    TaudioTagCategory* GetCategoryByName(const QString& Name) const;
    // A new empty group (UseArtists and UseAlbums on) inside its own
    // update, added at its place.
    TaudioTagCategory* CreateCategory(const QString& Name);
    // For each group: its artists link its albums and build their mapped
    // names.
    void LinkSubgroups();

    void Clear() override;

    // Index files ("IXGR" / "IXYR": per group its name, IXTL block, then
    // its artists as an "IXAR" index and its albums as an "IXAL" index).
    void SaveIndexToStream(TbinaryWriter& Out) const;
    bool LoadIndexFromStream(TbinaryReader& In, const TaudioTagList& Master);
    bool SaveIndexFile(const QString& FileName) const;
    bool LoadIndexFile(const QString& FileName, const TaudioTagList& Master);

protected:
    // The group name of a tag (may set an empty Title from the file name).
    virtual QString KeyOf(TaudioTag& Tag) const = 0;
    virtual std::shared_ptr<TaudioTagCategory> NewCategory() const = 0;
    virtual QByteArray Magic() const = 0;
    // Rebuilds Names (closing each group's pending update and sorting it
    // by title once), then notifies.
    void DoChange() override;

private:
    bool FUseArtists = true;
    bool FUseAlbums = true;
    std::unique_ptr<TStringList> FNames;
};

class TaudioTagGenreList : public TaudioTagCategoryList {
public:
    using TaudioTagCategoryList::TaudioTagCategoryList;
    TaudioTagGenre* CreateGenre(const QString& Name);
    TaudioTagGenre* GetGenre(int Index) const;
    TaudioTagGenre* GetGenreByName(const QString& Name) const;

protected:
    QString KeyOf(TaudioTag& Tag) const override;
    std::shared_ptr<TaudioTagCategory> NewCategory() const override;
    QByteArray Magic() const override { return QByteArrayLiteral("IXGR"); }
};

enum TaudioTagYearMode : int { ymYears = 0, ymDecades = 1 };

class TaudioTagYearList : public TaudioTagCategoryList {
public:
    using TaudioTagCategoryList::TaudioTagCategoryList;

    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }
    TaudioTagYearMode Mode() const { return FMode; }
    void SetMode(TaudioTagYearMode Value) { FMode = Value; }
    TaudioTagYear* CreateYear(const QString& Name);
    TaudioTagYear* GetYear(int Index) const;
    TaudioTagYear* GetYearByName(const QString& Name) const;

protected:
    QString KeyOf(TaudioTag& Tag) const override;
    std::shared_ptr<TaudioTagCategory> NewCategory() const override;
    QByteArray Magic() const override { return QByteArrayLiteral("IXYR"); }

private:
    TaudioTagYearMode FMode = ymYears;
};
