#pragma once
// Database random-play rules: a named list of SQL conditions over the media
// database (each usable after "where" in a query on AudioView). Applied, a
// rule set fills the random-play pool with every library track matching any
// of its conditions, once per matching condition. The library keeps all rule
// sets in "dbrules.dat": one INI section per rule set, keys "Rule0",
// "Rule1", ... holding the conditions in order.
#include <QString>
#include <vector>

#include "foundation/lists/string_objects.h"
#include "foundation/formats/xml_interfaces.h"

class TMemIniFile;
class TaudioTagList;
class TjukeboxDB;

class TdbRules : public TXMLerStringList {
public:
    // Empty; XML element "TrandomPlayRulesXML".
    TdbRules();

    const QString& RuleName() const { return FRuleName; }
    void SetRuleName(const QString& Value) { FRuleName = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    // When set, Enabled is part of the XML form and of AssignFrom.
    bool CarriesEnabled() const { return FCarriesEnabled; }
    void SetCarriesEnabled(bool Value) { FCarriesEnabled = Value; }

    // Tracks := the library's tracks matching each condition in turn
    // (appended, so a track matching two conditions is there twice). Every
    // failing condition adds its error text and CR LF to Error; true when
    // none failed.
    bool Apply(TjukeboxDB& Database, TaudioTagList& Tracks, QString& Error) const;
    // nullptr clears the name and the conditions.
    void AssignFrom(const TdbRules* Source);

    // With a section: "RuleName", "Enabled" and the conditions of that
    // section; without: the conditions of the section named like the rule
    // set. Every key whose text from its fifth character on is a decimal
    // number other than -1 adds its value, in key order.
    void LoadFromIni(const TMemIniFile& Ini, const QString& Section = QString());
    // Erases the section, then writes "RuleName" and "Enabled" (with a
    // section given) and "Rule" + position for every condition.
    void SaveToIni(TMemIniFile& Ini, const QString& Section = QString()) const;

    void BeforeWrite(TStringList& Lines) override;
    void BeforeRead(TStringList& Lines) override;

private:
    QString FRuleName;
    bool FEnabled = false;
    bool FCarriesEnabled = false;
};

class TdbRulesListXML;

// The rule sets, sorted by name (case ignored), owned.
class TdbRulesList : public TmyStringObjectList {
public:
    TdbRulesList();
    ~TdbRulesList() override;

    // A new rule set named Name, filed under it (the list's Add(Name) of
    // strings stays the string list's own).
    TdbRules* AddNamed(const QString& Name);
    // Files Rules (taken over) under its name.
    TdbRules* AddRules(TdbRules* Rules);
    // nullptr out of range.
    TdbRules* GetRules(int Index) const;
    // The rule set filed under Name (case ignored), nullptr when none.
    TdbRules* FindRules(const QString& Name) const;
    bool Exists(const QString& Name) const { return FindRules(Name) != nullptr; }

    // Clears; every section of an existing file becomes a rule set.
    void LoadFromFile(const QString& FileName);
    // The file holds exactly the rule sets (written through a temporary
    // file); false (logged) when it could not be written.
    bool SaveToFile(const QString& FileName) const;

    TdbRulesListXML* XMLer() const { return FXMLer.get(); }

private:
    std::unique_ptr<TdbRulesListXML> FXMLer;
};

// The list's XML form: the rule sets' own elements as children.
class TdbRulesListXML : public TmyCustomXMLer {
public:
    explicit TdbRulesListXML(TdbRulesList* List) : TmyCustomXMLer(List), FList(List) {}

    void AddChildObjects(std::vector<TmyCustomXMLer*>& List) override;
    void BeforeRead() override;
    void ReadChildNode(const QDomNode& Node) override;
    void AfterRead() override;

private:
    TdbRulesList* FList;
};
