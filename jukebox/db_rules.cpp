/*
 * Stores random-play rule sets as string lists of SQL conditions and moves them between the media
 * database, INI files and XML. TdbRules keeps a name and an optional Enabled flag beside its
 * conditions, and Apply runs each condition through the database into a track list. TdbRulesList
 * owns the rule sets, sorted and keyed by name; it loads each INI section of a file as one set and
 * saves every set back to one file. TdbRulesListXML opens an update and clears the list in
 * BeforeRead, adds one rule set per readable child node, and closes the update in AfterRead, so
 * those calls come as a bracket.
 */
#include "jukebox/db_rules.h"

#include <QFileInfo>

#include "foundation/runtime/exceptions.h"
#include "foundation/formats/ini_files.h"
#include "foundation/runtime/log.h"
#include "foundation/lists/name_values.h"
#include "jukebox/media_database.h"
#include "library/audio_tag_list.h"

namespace {

// The key's text from its fifth character on as a decimal number; false
// when it is none or does not fit 32 bits.
bool RuleKeyNumber(const QString& Key, int& Number) {
    // Key.mid(4) drops the first four characters: for "Rule12" rest is "12", for "Rule-1" it is
    // "-1", and a key of four characters or fewer gives an empty rest.
    const QString rest = Key.mid(4);
    qsizetype i = (rest.startsWith(u'-') || rest.startsWith(u'+')) ? 1 : 0;
    // An empty rest, or a lone sign with no digits after it, is refused here.
    if (i >= rest.size()) return false;
    // Only ASCII digits may follow the optional sign, so "Rule1a" or "Rule 1" is refused before
    // toInt sees it.
    for (qsizetype k = i; k < rest.size(); ++k)
        if (rest[k] < u'0' || rest[k] > u'9') return false;
    bool ok = false;
    // toInt still reports failure when the digits exceed the 32-bit range, e.g. "Rule99999999999".
    Number = rest.toInt(&ok);
    return ok;
}

}  // namespace

// ---- TdbRules ---------------------------------------------------------------

TdbRules::TdbRules() {
    XMLer()->SetElementName(QStringLiteral("TrandomPlayRulesXML"));
}

bool TdbRules::Apply(TjukeboxDB& Database, TaudioTagList& Tracks, QString& Error) const {
    Error.clear();
    // Clear and every append happen inside one BeginUpdate/EndUpdate bracket, so the earlier
    // tracks are replaced, not kept.
    Tracks.BeginUpdate();
    Tracks.Clear();
    for (int i = 0; i < Count(); ++i) {
        QString error;
        // Each condition has its own error text, so one failure does not hide another; a false
        // result with empty error text is not reported and does not make Apply return false.
        if (!Database.QueryFileNames(Strings(i), QString(), error, true, nullptr, &Tracks) &&
            !error.isEmpty())
            Error += error + QStringLiteral("\r\n");
    }
    Tracks.EndUpdate();
    return Error.isEmpty();
}

void TdbRules::AssignFrom(const TdbRules* Source) {
    // Clear comes first, so the conditions are replaced rather than merged.
    BeginUpdate();
    Clear();
    if (!Source) {
        FRuleName.clear();
    } else {
        FRuleName = Source->FRuleName;
        for (int i = 0; i < Source->Count(); ++i) Add(Source->Strings(i));
        // FEnabled is copied only when this object carries Enabled; the source's CarriesEnabled
        // plays no part.
        if (FCarriesEnabled) FEnabled = Source->FEnabled;
    }
    EndUpdate();
}

void TdbRules::LoadFromIni(const TMemIniFile& Ini, const QString& Section) {
    QString section = Section;
    // With a section, name and flag come from its keys; without one, the current name chooses the
    // section, so RuleName must already be set, as AddNamed does in LoadFromFile.
    if (!Section.isEmpty()) {
        FRuleName = Ini.ReadString(Section, QStringLiteral("RuleName"), QString());
        FEnabled = Ini.ReadBool(Section, QStringLiteral("Enabled"), false);
    } else {
        section = FRuleName;
    }
    TStringList keys;
    Ini.ReadSection(section, keys);
    BeginUpdate();
    Clear();
    for (int i = 0; i < keys.Count(); ++i) {
        int number;
        // Numbers only filter keys and are not used as positions, so "Rule5" read before "Rule0"
        // keeps that file order.
        if (RuleKeyNumber(keys[i], number) && number != -1)
            Add(Ini.ReadString(section, keys[i], QString()));
    }
    EndUpdate();
}

void TdbRules::SaveToIni(TMemIniFile& Ini, const QString& Section) const {
    // Without a section the name is the section, matching LoadFromIni without one.
    const QString section = Section.isEmpty() ? FRuleName : Section;
    // Erasing first drops stale keys: saving two conditions over a section holding Rule0 to Rule4
    // leaves only Rule0 and Rule1.
    Ini.EraseSection(section);
    if (!Section.isEmpty()) {
        Ini.WriteString(section, QStringLiteral("RuleName"), FRuleName);
        Ini.WriteBool(section, QStringLiteral("Enabled"), FEnabled);
    }
    for (int i = 0; i < Count(); ++i)
        Ini.WriteString(section, QStringLiteral("Rule%1").arg(i), Strings(i));
}

void TdbRules::BeforeWrite(TStringList& Lines) {
    Lines.Add(MakeNameValue(QStringLiteral("RuleName"), FRuleName));
    // Enabled joins the XML form only when carried, mirroring BeforeRead.
    if (FCarriesEnabled) Lines.Add(MakeNameValueBool(QStringLiteral("Enabled"), FEnabled));
}

void TdbRules::BeforeRead(TStringList& Lines) {
    FRuleName = Lines.Values(QStringLiteral("RuleName"));
    // Enabled is read only when carried, so the lines BeforeWrite produced are read with the same
    // rule.
    if (FCarriesEnabled) FEnabled = TextToBool(Lines.Values(QStringLiteral("Enabled")));
}

// ---- TdbRulesList -------------------------------------------------------------

TdbRulesList::TdbRulesList()
    : TmyStringObjectList(true), FXMLer(std::make_unique<TdbRulesListXML>(this)) {
    // Duplicate names are accepted, so two sets with one name can both be filed; FindRules then
    // returns whichever IndexOf finds.
    SetDuplicates(dupAccept);
    SetSorted(true);
}

TdbRulesList::~TdbRulesList() = default;

TdbRules* TdbRulesList::AddNamed(const QString& Name) {
    auto* rules = new TdbRules();
    rules->SetRuleName(Name);
    return AddRules(rules);
}

TdbRules* TdbRulesList::AddRules(TdbRules* Rules) {
    if (Rules) AddObject(Rules->RuleName(), Rules);
    return Rules;
}

TdbRules* TdbRulesList::GetRules(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    // dynamic_cast yields nullptr for an object that is not a TdbRules.
    return dynamic_cast<TdbRules*>(Objects(Index));
}

TdbRules* TdbRulesList::FindRules(const QString& Name) const {
    const int index = IndexOf(Name);
    return index < 0 ? nullptr : GetRules(index);
}

void TdbRulesList::LoadFromFile(const QString& FileName) {
    BeginUpdate();
    Clear();
    // A missing file leaves the list empty and logs nothing.
    if (QFileInfo::exists(FileName)) {
        try {
            const TMemIniFile ini(FileName);
            TStringList sections;
            ini.ReadSections(sections);
            // AddNamed files each set under its section name, and LoadFromIni without a section
            // then reads back that same section by the name.
            for (int i = 0; i < sections.Count(); ++i) AddNamed(sections[i])->LoadFromIni(ini);
        } catch (const std::exception& e) {
            LogMessage(QStringLiteral("Cannot read the rule sets of \"%1\": %2")
                           .arg(FileName, ExceptionMessage(e)));
        }
    }
    EndUpdate();
}

bool TdbRulesList::SaveToFile(const QString& FileName) const {
    try {
        // The old content is dropped anyway: it is not read.
        TMemIniFile ini;
        // The empty ini only takes the target name here; UpdateFile writes it at the end.
        ini.Rename(FileName, false);
        for (int i = 0; i < Count(); ++i)
            if (const TdbRules* rules = GetRules(i)) rules->SaveToIni(ini);
        ini.UpdateFile();
        return true;
    } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Cannot save the rule sets to \"%1\": %2")
                       .arg(FileName, ExceptionMessage(e)));
        // Failure is logged and returned as false, not thrown.
        return false;
    }
}

// ---- TdbRulesListXML ------------------------------------------------------------

void TdbRulesListXML::AddChildObjects(std::vector<TmyCustomXMLer*>& List) {
    // Children follow the list's sorted order; entries that are not TdbRules are skipped.
    for (int i = 0; i < FList->Count(); ++i)
        if (TdbRules* rules = FList->GetRules(i)) List.push_back(rules->XMLer());
}

void TdbRulesListXML::BeforeRead() {
    FList->BeginUpdate();
    // This update stays open until AfterRead, so child nodes are added inside it.
    FList->Clear();
}

void TdbRulesListXML::ReadChildNode(const QDomNode& Node) {
    auto rules = std::make_unique<TdbRules>();
    // The new set is released to the list only when the node was read; otherwise the unique_ptr
    // deletes it.
    if (ReadXMLerNode(Node, rules->XMLer())) FList->AddRules(rules.release());
}

void TdbRulesListXML::AfterRead() {
    FList->EndUpdate();
}
