#pragma once
// Published properties: one static table per class describes the properties
// that are streamed, shown and reached by name (component streams, XML
// forms, scripts, automation). A class's table chains to its base class's,
// so the order is the base class's properties first, then the class's own in
// declaration order.
#include <QString>
#include <cstdint>
#include <vector>

#include "foundation/runtime/variant.h"

class TObject;
class TStringList;

enum class TpropKind : uint8_t {
    Integer,      // signed or unsigned, 1, 2, 4 or 8 bytes
    Enumeration,  // stored as its ordinal; names in EnumNames
    Set,          // bit set over an enumeration; names in EnumNames
    Boolean,
    Text,
    Float,        // single, double or extended
    DateTime,     // a TDateTime (double)
    StringList,   // a TStringList the object owns
};

enum class TfloatKind : uint8_t { Single, Double, Extended };

struct TpropInfo {
    const char* Name = "";
    TpropKind Kind = TpropKind::Integer;
    uint8_t Size = 4;  // bytes of an integer, enumeration or set
    bool Unsigned = false;
    TfloatKind FloatKind = TfloatKind::Double;
    const char* TypeName = "";  // the property's type as the class declares it
    const char* const* EnumNames = nullptr;
    int EnumCount = 0;
    bool HasDefault = false;  // an ordinal with a declared default is not stored at that value
    int64_t Default = 0;
    bool Stored = true;       // false: never written to a component stream
    Variant (*Get)(TObject*) = nullptr;
    void (*Set)(TObject*, const Variant&) = nullptr;  // nullptr: read-only
    TStringList* (*GetList)(TObject*) = nullptr;     // StringList kind

    bool ReadOnly() const { return Set == nullptr && Kind != TpropKind::StringList; }
    TpropInfo NotStored() const {
        TpropInfo p = *this;
        p.Stored = false;
        return p;
    }
    TpropInfo WithDefault(int64_t value) const {
        TpropInfo p = *this;
        p.HasDefault = true;
        p.Default = value;
        return p;
    }
};

struct TpropTable {
    const char* ClassName;
    const TpropTable* Parent;
    std::vector<TpropInfo> Props;
};

// Builders for table entries.
TpropInfo PropInteger(const char* name, const char* typeName, uint8_t size, bool isUnsigned,
                      Variant (*get)(TObject*), void (*set)(TObject*, const Variant&));
TpropInfo PropBoolean(const char* name, Variant (*get)(TObject*), void (*set)(TObject*, const Variant&));
TpropInfo PropText(const char* name, Variant (*get)(TObject*), void (*set)(TObject*, const Variant&));
TpropInfo PropFloat(const char* name, const char* typeName, TfloatKind kind, Variant (*get)(TObject*),
                    void (*set)(TObject*, const Variant&));
TpropInfo PropDateTime(const char* name, Variant (*get)(TObject*), void (*set)(TObject*, const Variant&));
TpropInfo PropEnum(const char* name, const char* typeName, const char* const* names, int count,
                   Variant (*get)(TObject*), void (*set)(TObject*, const Variant&));
TpropInfo PropSet(const char* name, const char* typeName, const char* const* names, int count,
                  Variant (*get)(TObject*), void (*set)(TObject*, const Variant&));
TpropInfo PropStringList(const char* name, TStringList* (*getList)(TObject*));

// Every published property of the table and its ancestors, in stream order.
std::vector<const TpropInfo*> GetPropList(const TpropTable* table);
// The property of that name (ignoring case), nullptr when none.
const TpropInfo* FindPropInfo(const TpropTable* table, const QString& name);
// The value of a property; a string list gives its text (lines + CR LF).
Variant GetPropValue(TObject* object, const TpropInfo& prop);
// Sets a property from a value converted to its kind; EConvertError or a
// variant error when the value does not convert, EPropertyError for a
// read-only property.
void SetPropValue(TObject* object, const TpropInfo& prop, const Variant& value);
// An enumeration's ordinal from its name (ignoring case), -1 when unknown.
int GetEnumValue(const TpropInfo& prop, const QString& name);
