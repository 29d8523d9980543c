#pragma once
// Property lists: named Variant values in a name-indexed owning list, for the
// open-ended extra fields of tracks and media items. Names ignore case and
// stay unique (the last value set wins), also inside an open update.
#include <QString>
#include <QStringList>

#include "foundation/objects/qz_classes.h"
#include "foundation/lists/qz_object_list.h"
#include "foundation/runtime/variant.h"

struct IqzProperty : virtual Inamed {
    static constexpr const char* IID = "{C996281F-FADD-45AD-AE64-D61CE8C474EF}";
    virtual Variant GetValue() = 0;
};

class TqzProperty : public TqzNamedObject, public virtual IqzProperty {
  public:
    explicit TqzProperty(const QString& Name = QString(), const Variant& Value = Variant())
        : TqzNamedObject(Name), FValue(Value) {}

    const Variant& Value() const { return FValue; }
    void SetValue(const Variant& Value) { FValue = Value; }

    // Inamed, IqzProperty
    QString GetName() override { return TqzNamedObject::GetName(); }
    void SetName(const QString& Value) override { TqzNamedObject::SetName(Value); }
    Variant GetValue() override { return FValue; }

  private:
    Variant FValue;
};

struct IqzPropertyList : virtual IInterface {
    static constexpr const char* IID = "{E63F124C-6160-4A1A-B3DB-36DBF4EC3C50}";
    virtual int GetCount() = 0;
    // By list position; EListError out of range.
    virtual IqzProperty* GetProperty(int Index) = 0;
    // nullptr when there is no such property.
    virtual IqzProperty* GetPropertyByName(const QString& Name) = 0;
    virtual Variant GetValueByIndex(int Index) = 0;
    // An empty string when there is no such property.
    virtual Variant ValueOf(const QString& Name) = 0;
};

class TqzPropertyList : public TnamedObjectList, public virtual IqzPropertyList {
  public:
    TqzPropertyList() : TnamedObjectList(true) {}

    // The property at a list position (nullptr for an item that is no
    // property); EListError out of range.
    TqzProperty* Properties(int Index) const { return ItemAs<TqzProperty>(Index); }
    // The property of that name (either case), nullptr when absent.
    TqzProperty* FindProperty(const QString& Name);

    // Replaces the value of an existing property (no notification) or adds a
    // new property (one notification). Returns the property.
    TqzProperty* SetValue(const QString& Name, const Variant& Value);
    // Found flag; Value is left unchanged when there is no such property.
    bool GetValue(const QString& Name, Variant& Value);
    // The value of the first of Names that exists, in the order given.
    bool GetFirstValue(const QStringList& Names, Variant& Value);
    // A copy of Default when there is no such property.
    Variant ValueOfDefault(const QString& Name, const Variant& Default);

    // Clears the list (notifying), then inside one update copies every
    // property of another property list, or every line of a string list
    // split at its first name=value separator (a line without one is a name
    // with an empty value; the value is text). Any other source leaves the
    // list empty. Assigning a list from itself changes nothing.
    void AssignFrom(TObject* Source);

    // IqzPropertyList
    int GetCount() override { return Count(); }
    IqzProperty* GetProperty(int Index) override { return Properties(Index); }
    IqzProperty* GetPropertyByName(const QString& Name) override { return FindProperty(Name); }
    Variant GetValueByIndex(int Index) override;
    Variant ValueOf(const QString& Name) override;
};
