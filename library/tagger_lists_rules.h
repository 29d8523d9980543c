#pragma once
// Named filter rules that derive a tag list from another by genre, year,
// artist and folder (TtagListRules), and the collection of rule sets stored
// as an INI file, one section per rule set (TtagListRulesCollection).
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/lists/string_list.h"
#include "library/audio_tag_list.h"

class TMemIniFile;

// The file the jukebox keeps its rule sets in.
extern const QString kRulesFileName;  // "rules.dat"

class TtagListRules : public TObject {
public:
    TtagListRules();
    ~TtagListRules() override;

    QString Name;
    bool UseArtists = false;
    bool NotArtist = false;
    bool UseGenres = false;
    bool NotGenres = false;
    bool UsePaths = false;
    bool NotPaths = false;
    bool UseYear = false;
    bool NotYear = false;
    int32_t FromYear = 0;
    int32_t ToYear = 9999;
    // The path rule is read from and written to INI files.
    bool PathsAllowed = true;

    // Sorted, no duplicates, ignoring case.
    TStringList& Artists() { return *FArtists; }
    const TStringList& Artists() const { return *FArtists; }
    TStringList& Genres() { return *FGenres; }
    const TStringList& Genres() const { return *FGenres; }
    // Folder prefixes ("\" reads as "/").
    TStringList& Paths() { return *FPaths; }
    const TStringList& Paths() const { return *FPaths; }

    TaudioTagListProcessStartEvent OnStart;
    TaudioTagListProcessEvent OnProgress;
    TNotifyEvent OnFinished;

    // Inside one update of Target: Source's tags pass the enabled filters in
    // the order genres, year, artists, paths; Target is then cleared and
    // filled with them (clones when AsCopies).
    void Apply(const TaudioTagList& Source, TaudioTagList& Target, bool AsCopies);
    // The lists, years, flags and name; nullptr assigns the defaults.
    void Assign(const TtagListRules* Source);
    void Clear();
    bool IsActive() const { return UseArtists || UseGenres || UsePaths || UseYear; }
    void LoadFromIni(const TMemIniFile& Ini, const QString& Section);
    void SaveToIni(TMemIniFile& Ini, const QString& Section) const;

    // Whether one tag passes each rule (enabled or not).
    bool PassesGenres(const TaudioTag& Tag) const;
    bool PassesYear(const TaudioTag& Tag) const;
    bool PassesArtists(const TaudioTag& Tag) const;
    bool PassesPaths(const TaudioTag& Tag) const;

private:
    std::unique_ptr<TStringList> FArtists;
    std::unique_ptr<TStringList> FGenres;
    std::unique_ptr<TStringList> FPaths;
};

class TtagListRulesCollection : public TObject {
public:
    TtagListRulesCollection();
    ~TtagListRulesCollection() override;

    // Appends (the collection owns it) and notifies; returns it.
    TtagListRules* Add(std::unique_ptr<TtagListRules> Rules);
    // Frees and notifies when held.
    void Remove(TtagListRules* Rules);
    void Clear();
    void BeginUpdate() { ++FUpdateCount; }
    // At 0 (never below) notifies.
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    int GetCount() const { return int(FItems.size()); }
    // nullptr out of range.
    TtagListRules* GetRules(int Index) const;
    int IndexOf(const TtagListRules* Rules) const;
    // The names with their rule sets, sorted by name.
    void GetRuleNames(TStringList& Strings) const;
    // The last rule set of that name (ignoring case); nullptr when none.
    TtagListRules* GetRulesByName(const QString& Name) const;
    bool HasRules(const QString& Name) const { return GetRulesByName(Name) != nullptr; }

    // Every section of the file becomes a rule set, in file order (the
    // collection is emptied first). False when the file exists but could
    // not be read.
    bool LoadFromFile(const QString& FileName);
    // One section per rule set; written through a temporary file. False
    // (logged) when it could not be written.
    bool SaveToFile(const QString& FileName) const;
    void LoadFromIni(const TMemIniFile& Ini);
    void SaveToIni(TMemIniFile& Ini) const;

    TNotifyEvent OnChange;

private:
    void Changed();

    std::vector<std::unique_ptr<TtagListRules>> FItems;
    int FUpdateCount = 0;
};
