/*
 * Filters tag lists through named rule sets and stores those sets in INI form. A TtagListRules
 * holds three sorted name lists (artists, genres, folder prefixes) and a year range. Each test has
 * a Use flag that turns it on and a Not flag that inverts it. Apply runs the enabled tests in turn
 * over a copy of the source's tag pointers, then refills the target with the tags that passed.
 * TtagListRulesCollection owns the rule sets and maps each one to an INI section of its name. It
 * holds back change notices between BeginUpdate and EndUpdate, so a whole load reports only once.
 */
#include "library/tagger_lists_rules.h"

#include <QFileInfo>

#include "foundation/formats/ini_files.h"
#include "foundation/runtime/log.h"
#include "foundation/runtime/sysutils.h"
#include "foundation/services/utils.h"

const QString kRulesFileName = QStringLiteral("rules.dat");

namespace {

// Each name list stays sorted and drops duplicates: adding a name that is already present does
// nothing, and IndexOf searches the sorted list.
std::unique_ptr<TStringList> SortedNames() {
    auto list = std::make_unique<TStringList>();
    list->SetSorted(true);
    list->SetDuplicates(dupIgnore);
    return list;
}

}  // namespace

// ---- TtagListRules -------------------------------------------------------------

TtagListRules::TtagListRules()
    : FArtists(SortedNames()), FGenres(SortedNames()), FPaths(SortedNames()) {}

TtagListRules::~TtagListRules() = default;

// The != acts as an exclusive or of the match with the Not flag. A tag passes when its genre is
// listed or, with NotGenres set, when it is not. An empty list therefore passes nothing, or
// everything once NotGenres is set.
bool TtagListRules::PassesGenres(const TaudioTag& Tag) const {
    return (FGenres->IndexOf(Tag.GenreString()) >= 0) != NotGenres;
}

// Date text that is not a whole number, such as a full date, reads as 0. Example with FromYear
// 1990 and ToYear 1999: "1995" passes and "2001" fails, and NotYear flips both answers. With the
// defaults 0 and 9999, a tag whose date is not a number still passes.
bool TtagListRules::PassesYear(const TaudioTag& Tag) const {
    const int32_t y = StrToIntDef(Tag.Date(), 0);
    return (FromYear <= y && y <= ToYear) != NotYear;
}

bool TtagListRules::PassesArtists(const TaudioTag& Tag) const {
    return (FArtists->IndexOf(Tag.Artist()) >= 0) != NotArtist;
}

// Slashes become backslashes on both sides, so either separator matches the other, and the prefix
// test ignores case. Example: the prefix "/music/Rock" takes "\Music\rock\a.mp3". With no prefixes
// nothing matches, so a tag passes only when NotPaths is set.
bool TtagListRules::PassesPaths(const TaudioTag& Tag) const {
    const QString file = SlashesToBackslashes(Tag.Filename());
    bool in = false;
    for (int i = 0; i < FPaths->Count() && !in; ++i)
        in = file.startsWith(SlashesToBackslashes(FPaths->Strings(i)), Qt::CaseInsensitive);
    return in != NotPaths;
}

// The target's update stays open for the whole run and is closed both on a throw and on the normal
// path, so the target's listeners hear a single change.
void TtagListRules::Apply(const TaudioTagList& Source, TaudioTagList& Target, bool AsCopies) {
    Target.BeginUpdate();
    try {
        if (OnStart) OnStart(this, QStringLiteral("Applying Rules"));
        std::vector<TaudioTagPtr> work = Source.Items();
        // Each enabled test builds a new vector of survivors and swaps it in, so it sees only what
        // the earlier tests kept. A disabled test is skipped whole and sends no progress. One tag
        // can therefore be reported once per enabled test.
        auto step = [&](bool enabled, bool (TtagListRules::*passes)(const TaudioTag&) const) {
            if (!enabled) return;
            std::vector<TaudioTagPtr> kept;
            kept.reserve(work.size());
            // last is -1 for an empty work list, so the loop body never runs.
            const int last = int(work.size()) - 1;
            for (int i = 0; i <= last; ++i) {
                if (OnProgress) OnProgress(this, i, last, work[size_t(i)]);
                if ((this->*passes)(*work[size_t(i)])) kept.push_back(work[size_t(i)]);
            }
            work.swap(kept);
        };
        step(UseGenres, &TtagListRules::PassesGenres);
        step(UseYear, &TtagListRules::PassesYear);
        step(UseArtists, &TtagListRules::PassesArtists);
        step(UsePaths, &TtagListRules::PassesPaths);
        // As AddList of the (unnamed) work list does.
        Target.Clear();
        Target.SetFilename(QString());
        for (const TaudioTagPtr& tag : work) {
            // AddCopy gives the target its own clone of each tag; AddTag puts the same tag object
            // into the target.
            if (AsCopies)
                Target.AddCopy(*tag);
            else
                Target.AddTag(tag);
        }
        if (OnFinished) OnFinished(this);
    } catch (...) {
        Target.EndUpdate();
        throw;
    }
    Target.EndUpdate();
}

// Copies every rule field except PathsAllowed and the events, which keep the receiver's values.
// With nullptr the rules return to Clear's defaults and PathsAllowed goes back to true.
void TtagListRules::Assign(const TtagListRules* Source) {
    if (!Source) {
        Clear();
        PathsAllowed = true;
        return;
    }
    FArtists->Assign(*Source->FArtists);
    FGenres->Assign(*Source->FGenres);
    FPaths->Assign(*Source->FPaths);
    FromYear = Source->FromYear;
    ToYear = Source->ToYear;
    UseArtists = Source->UseArtists;
    NotArtist = Source->NotArtist;
    UseGenres = Source->UseGenres;
    NotGenres = Source->NotGenres;
    UsePaths = Source->UsePaths;
    NotPaths = Source->NotPaths;
    UseYear = Source->UseYear;
    NotYear = Source->NotYear;
    Name = Source->Name;
}

void TtagListRules::Clear() {
    FArtists->Clear();
    FGenres->Clear();
    FPaths->Clear();
    UseArtists = NotArtist = UseGenres = NotGenres = false;
    UsePaths = NotPaths = UseYear = NotYear = false;
    FromYear = 0;
    ToYear = 9999;
    Name.clear();
}

// A key missing from the section takes the same default that Clear sets. With PathsAllowed false,
// the path list and both of its flags keep their current values.
void TtagListRules::LoadFromIni(const TMemIniFile& Ini, const QString& Section) {
    FArtists->SetCommaText(Ini.ReadString(Section, QStringLiteral("Artists"), QString()));
    UseArtists = Ini.ReadBool(Section, QStringLiteral("UseArtists"), false);
    NotArtist = Ini.ReadBool(Section, QStringLiteral("NotArtist"), false);
    FGenres->SetCommaText(Ini.ReadString(Section, QStringLiteral("Genres"), QString()));
    UseGenres = Ini.ReadBool(Section, QStringLiteral("UseGenres"), false);
    NotGenres = Ini.ReadBool(Section, QStringLiteral("NotGenres"), false);
    if (PathsAllowed) {
        FPaths->SetCommaText(Ini.ReadString(Section, QStringLiteral("Paths"), QString()));
        UsePaths = Ini.ReadBool(Section, QStringLiteral("UsePaths"), false);
        NotPaths = Ini.ReadBool(Section, QStringLiteral("NotPaths"), false);
    }
    UseYear = Ini.ReadBool(Section, QStringLiteral("UseYear"), false);
    FromYear = Ini.ReadInteger(Section, QStringLiteral("FromYear"), 0);
    ToYear = Ini.ReadInteger(Section, QStringLiteral("ToYear"), 9999);
    NotYear = Ini.ReadBool(Section, QStringLiteral("NotYear"), false);
}

void TtagListRules::SaveToIni(TMemIniFile& Ini, const QString& Section) const {
    Ini.WriteString(Section, QStringLiteral("Artists"), FArtists->CommaText());
    Ini.WriteBool(Section, QStringLiteral("UseArtists"), UseArtists);
    Ini.WriteString(Section, QStringLiteral("Genres"), FGenres->CommaText());
    Ini.WriteBool(Section, QStringLiteral("UseGenres"), UseGenres);
    if (PathsAllowed) {
        Ini.WriteString(Section, QStringLiteral("Paths"), FPaths->CommaText());
        Ini.WriteBool(Section, QStringLiteral("UsePaths"), UsePaths);
    }
    Ini.WriteBool(Section, QStringLiteral("UseYear"), UseYear);
    Ini.WriteInteger(Section, QStringLiteral("FromYear"), FromYear);
    Ini.WriteInteger(Section, QStringLiteral("ToYear"), ToYear);
    Ini.WriteBool(Section, QStringLiteral("NotArtist"), NotArtist);
    Ini.WriteBool(Section, QStringLiteral("NotGenres"), NotGenres);
    Ini.WriteBool(Section, QStringLiteral("NotYear"), NotYear);
    Ini.WriteBool(Section, QStringLiteral("NotPaths"), NotPaths);
}

// ---- TtagListRulesCollection ---------------------------------------------------

TtagListRulesCollection::TtagListRulesCollection() = default;

TtagListRulesCollection::~TtagListRulesCollection() = default;

// No notice goes out while an update is open; EndUpdate calls this again once the count is back to
// 0.
void TtagListRulesCollection::Changed() {
    if (FUpdateCount == 0 && OnChange) OnChange(this);
}

TtagListRules* TtagListRulesCollection::Add(std::unique_ptr<TtagListRules> Rules) {
    if (!Rules) return nullptr;
    FItems.push_back(std::move(Rules));
    TtagListRules* added = FItems.back().get();
    Changed();
    return added;
}

// Erasing the owning pointer frees the rule set, so Rules must not be used after this call. A
// pointer the collection does not hold is ignored, and no notice is sent.
void TtagListRulesCollection::Remove(TtagListRules* Rules) {
    const int i = IndexOf(Rules);
    if (i < 0) return;
    FItems.erase(FItems.begin() + i);
    Changed();
}

void TtagListRulesCollection::Clear() {
    FItems.clear();
    Changed();
}

// An unbalanced call cannot push the count below 0. Every call that ends at 0 sends a notice, even
// if nothing changed in between.
void TtagListRulesCollection::EndUpdate() {
    if (--FUpdateCount <= 0) {
        FUpdateCount = 0;
        Changed();
    }
}

TtagListRules* TtagListRulesCollection::GetRules(int Index) const {
    return Index >= 0 && Index < GetCount() ? FItems[size_t(Index)].get() : nullptr;
}

int TtagListRulesCollection::IndexOf(const TtagListRules* Rules) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Rules) return int(i);
    return -1;
}

void TtagListRulesCollection::GetRuleNames(TStringList& Strings) const {
    Strings.BeginUpdate();
    Strings.Clear();
    for (const auto& rules : FItems) Strings.AddObject(rules->Name, rules.get());
    Strings.Sort();
    Strings.EndUpdate();
}

// Searching from the back makes the last of several equally named sets win.
TtagListRules* TtagListRulesCollection::GetRulesByName(const QString& Name) const {
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->Name.compare(Name, Qt::CaseInsensitive) == 0) return it->get();
    return nullptr;
}

// The old sets are freed and every section is read inside one update, so listeners get one notice
// at the end, even when a read throws. The name is set after the read because the rule's own
// LoadFromIni leaves Name alone.
void TtagListRulesCollection::LoadFromIni(const TMemIniFile& Ini) {
    BeginUpdate();
    try {
        FItems.clear();
        TStringList sections;
        Ini.ReadSections(sections);
        for (int i = 0; i < sections.Count(); ++i) {
            auto rules = std::make_unique<TtagListRules>();
            rules->LoadFromIni(Ini, sections[i]);
            rules->Name = sections[i];
            Add(std::move(rules));
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TtagListRulesCollection::SaveToIni(TMemIniFile& Ini) const {
    for (const auto& rules : FItems) rules->SaveToIni(Ini, rules->Name);
}

// A path that is not a file is read as an empty INI, which gives an empty collection and still
// returns true. On a std::exception the message is logged and the collection is emptied, with a
// notice.
bool TtagListRulesCollection::LoadFromFile(const QString& FileName) {
    try {
        TMemIniFile ini(QFileInfo(FileName).isFile() ? FileName : QString());
        LoadFromIni(ini);
        return true;
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Rules %1: %2").arg(FileName, QString::fromUtf8(e.what())));
        BeginUpdate();
        FItems.clear();
        EndUpdate();
        return false;
    }
}

bool TtagListRulesCollection::SaveToFile(const QString& FileName) const {
    try {
        TMemIniFile ini;
        ini.Rename(FileName, false);
        SaveToIni(ini);
        ini.UpdateFile();
        return true;
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Rules %1: %2").arg(FileName, QString::fromUtf8(e.what())));
        return false;
    }
}
