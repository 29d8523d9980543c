#pragma once
// Named settings items stored one per section of a settings or skin file:
// the section carrier, the item and list bases, and the Key=Value routines
// with the "#RRGGBB" colour text.
//
// Reading sections out of a file and writing them back is the caller's
// business; items start from a section already held in memory.
#include <QString>
#include <cstdint>

#include "foundation/services/graphics_types.h"
#include "foundation/objects/qz_classes.h"
#include "foundation/lists/qz_object_list.h"
#include "foundation/lists/qz_string_list.h"

// One section: Name is the section (item) name, the lines are Key=Value.
class TconfigLine : public TnamedStringList {
public:
    using TnamedStringList::TnamedStringList;
};

struct IconfigItem : virtual IInterface {
    static constexpr const char* IID = "{F97BA0D5-1812-4F9E-9F73-1E7C93A774CB}";
    virtual void LoadFromSection(TconfigLine* Section) = 0;
    // Owner: the list the item is saved from.
    virtual void SaveToSection(TconfigLine* Section, TObject* Owner) = 0;
};

struct IconfigList : virtual IInterface {
    static constexpr const char* IID = "{97135919-454B-4005-8FDC-91AF20DE0B08}";
    virtual void LoadFromSection(TconfigLine* Section) = 0;
};

class TconfigItem : public TqzChangeObject {
public:
    using TqzChangeObject::TqzChangeObject;

    const QString& DisplayName() const { return FDisplayName; }
    // DisplayName, or the item name when it is empty.
    QString GetDisplayName() const;
    void SetDisplayName(const QString& Value);

private:
    QString FDisplayName;
};

// Owning, indexed by name (ignoring case).
class TconfigItemList : public TnamedObjectList {
public:
    explicit TconfigItemList(bool OwnsObjects = true) : TnamedObjectList(OwnsObjects) {}
};

// Runs Fn between the object's BeginUpdate and EndUpdate, closing the update
// when Fn raises.
template <class Obj, class F>
void ConfigUpdate(Obj* Object, F&& Fn) {
    Object->BeginUpdate();
    try {
        Fn();
    } catch (...) {
        Object->EndUpdate();
        throw;
    }
    Object->EndUpdate();
}

// Section routines. Keys are matched ignoring case; the first line of a key
// counts.

// Replaces the value of the key's first line, else appends Key=Value.
void WriteConfigString(TStringList& Section, const QString& Key, const QString& Value);
void WriteConfigInt(TStringList& Section, const QString& Key, int32_t Value);
// "1" or "0".
void WriteConfigBool(TStringList& Section, const QString& Key, bool Value);
// The colour text of ColorToText.
void WriteConfigColor(TStringList& Section, const QString& Key, TColor Value);

// The key's value (a present key with an empty value gives ""), Default when
// the key is absent.
QString ReadConfigString(const TStringList& Section, const QString& Key, const QString& Default);
// Default when absent or not an integer.
int32_t ReadConfigInt(const TStringList& Section, const QString& Key, int32_t Default);
// An integer: any value but 0 is true; Default when absent or not an integer.
bool ReadConfigBool(const TStringList& Section, const QString& Key, bool Default);
// TextToColor of the value; an absent key gives Default.
TColor ReadConfigColor(const TStringList& Section, const QString& Key, TColor Default);

// "#RRGGBB" of the colour resolved to RGB (system colours included).
QString ColorToText(TColor Color);
// Reads "RRGGBB" with or without a leading "#", in any case, into the
// 0x00BBGGRR value. A text of any other length gives Default; a pair that is
// not hexadecimal gives black.
TColor TextToColor(const QString& Text, TColor Default);
