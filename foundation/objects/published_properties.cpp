/*
 * Builders fill a TpropInfo for each property kind. The lookups walk a table's Parent chain.
 * GetPropValue and SetPropValue dispatch on Kind through the table's getter and setter, and
 * SetPropValue first converts the incoming Variant to the property's kind and range-checks
 * integers and enumerations.
 */
#include "foundation/objects/published_properties.h"

#include "foundation/runtime/exceptions.h"
#include "foundation/lists/string_list.h"
#include "foundation/runtime/sysutils.h"

// Size and Unsigned recorded here set the range that SetPropValue checks before calling the
// setter.
TpropInfo PropInteger(const char* name, const char* typeName, uint8_t size, bool isUnsigned,
                      Variant (*get)(TObject*), void (*set)(TObject*, const Variant&)) {
    TpropInfo p;
    p.Name = name;
    p.Kind = TpropKind::Integer;
    p.TypeName = typeName;
    p.Size = size;
    p.Unsigned = isUnsigned;
    p.Get = get;
    p.Set = set;
    return p;
}

TpropInfo PropBoolean(const char* name, Variant (*get)(TObject*), void (*set)(TObject*, const Variant&)) {
    TpropInfo p;
    p.Name = name;
    p.Kind = TpropKind::Boolean;
    p.TypeName = "Boolean";
    p.Size = 1;
    p.Get = get;
    p.Set = set;
    return p;
}

TpropInfo PropText(const char* name, Variant (*get)(TObject*), void (*set)(TObject*, const Variant&)) {
    TpropInfo p;
    p.Name = name;
    p.Kind = TpropKind::Text;
    p.TypeName = "string";
    p.Get = get;
    p.Set = set;
    return p;
}

TpropInfo PropFloat(const char* name, const char* typeName, TfloatKind kind, Variant (*get)(TObject*),
                    void (*set)(TObject*, const Variant&)) {
    TpropInfo p;
    p.Name = name;
    p.Kind = TpropKind::Float;
    p.TypeName = typeName;
    p.FloatKind = kind;
    p.Get = get;
    p.Set = set;
    return p;
}

TpropInfo PropDateTime(const char* name, Variant (*get)(TObject*), void (*set)(TObject*, const Variant&)) {
    TpropInfo p = PropFloat(name, "TDateTime", TfloatKind::Double, get, set);
    p.Kind = TpropKind::DateTime;
    return p;
}

TpropInfo PropEnum(const char* name, const char* typeName, const char* const* names, int count,
                   Variant (*get)(TObject*), void (*set)(TObject*, const Variant&)) {
    TpropInfo p;
    p.Name = name;
    p.Kind = TpropKind::Enumeration;
    p.TypeName = typeName;
    p.Size = 1;
    p.EnumNames = names;
    p.EnumCount = count;
    p.Get = get;
    p.Set = set;
    return p;
}

TpropInfo PropSet(const char* name, const char* typeName, const char* const* names, int count,
                  Variant (*get)(TObject*), void (*set)(TObject*, const Variant&)) {
    TpropInfo p = PropEnum(name, typeName, names, count, get, set);
    p.Kind = TpropKind::Set;
    // Storage grows with the name count: 8 names or fewer take 1 byte, up to 16 take 2, more take
    // 4. For example, 10 names give 2.
    p.Size = count <= 8 ? 1 : count <= 16 ? 2 : 4;
    return p;
}

TpropInfo PropStringList(const char* name, TStringList* (*getList)(TObject*)) {
    TpropInfo p;
    p.Name = name;
    p.Kind = TpropKind::StringList;
    p.TypeName = "TStrings";
    p.GetList = getList;
    return p;
}

std::vector<const TpropInfo*> GetPropList(const TpropTable* table) {
    std::vector<const TpropTable*> chain;
    // The chain is gathered from derived to base and then read in reverse, so base properties come
    // first; TComponent's table, having no parent, gives Name then Tag.
    for (const TpropTable* t = table; t; t = t->Parent) chain.push_back(t);
    std::vector<const TpropInfo*> props;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const TpropInfo& p : (*it)->Props) props.push_back(&p);
    return props;
}

const TpropInfo* FindPropInfo(const TpropTable* table, const QString& name) {
    // The derived table is searched first, so a derived property hides a base one of the same
    // name; names are compared ignoring case.
    for (const TpropTable* t = table; t; t = t->Parent)
        for (const TpropInfo& p : t->Props)
            if (name.compare(QLatin1StringView(p.Name), Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

Variant GetPropValue(TObject* object, const TpropInfo& prop) {
    // A string list is read through GetList as its text; a missing getter or list gives an empty
    // string. Other kinds without a getter give an empty Variant.
    if (prop.Kind == TpropKind::StringList) {
        TStringList* list = prop.GetList ? prop.GetList(object) : nullptr;
        return Variant(list ? list->Text() : QString());
    }
    return prop.Get ? prop.Get(object) : Variant();
}

int GetEnumValue(const TpropInfo& prop, const QString& name) {
    // The first name that matches wins.
    for (int i = 0; i < prop.EnumCount; ++i)
        if (SameText(QString::fromLatin1(prop.EnumNames[i]), name)) return i;
    return -1;
}

void SetPropValue(TObject* object, const TpropInfo& prop, const Variant& value) {
    // A string-list property needs no Set: the owned list is refilled from the text, and nothing
    // happens when there is no list.
    if (prop.Kind == TpropKind::StringList) {
        TStringList* list = prop.GetList ? prop.GetList(object) : nullptr;
        if (list) list->SetText(value.ToString());
        return;
    }
    if (!prop.Set) throw EPropertyError(QString("Property %1 is read-only").arg(QString::fromLatin1(prop.Name)));
    switch (prop.Kind) {
        case TpropKind::Integer: {
            if (prop.Unsigned) {
                const uint64_t v = value.ToUInt64();
                // Any bit above Size*8 overflows: with Size 1, 255 passes but 256 >> 8 is 1 and
                // raises. Size 8 skips the check.
                if (prop.Size < 8 && v >> (prop.Size * 8)) throw EVariantOverflowError("Overflow while converting variant");
                prop.Set(object, Variant(static_cast<unsigned long long>(v)));
            } else {
                const int64_t v = value.ToInt64();
                if (prop.Size < 8) {
                    // Signed range is -lim to lim-1: with Size 1, lim is 128, so 127 passes and
                    // 128 raises.
                    const int64_t lim = int64_t(1) << (prop.Size * 8 - 1);
                    if (v < -lim || v >= lim) throw EVariantOverflowError("Overflow while converting variant");
                }
                prop.Set(object, Variant(static_cast<long long>(v)));
            }
            return;
        }
        case TpropKind::Enumeration: {
            int ordinal = -1;
            // Text is tried as a name first. An unknown name falls back to number conversion, so
            // "2" gives ordinal 2, and then the ordinal must lie below EnumCount.
            if (value.IsText()) ordinal = GetEnumValue(prop, value.ToString());
            if (ordinal < 0) ordinal = value.ToInt32();
            if (ordinal < 0 || ordinal >= prop.EnumCount)
                throw EConvertError(QString("Invalid property value for %1").arg(QString::fromLatin1(prop.Name)));
            prop.Set(object, Variant(ordinal));
            return;
        }
        case TpropKind::Set:
            // The set is passed on as its 64-bit integer; only the setter interprets the bits.
            prop.Set(object, Variant(static_cast<long long>(value.ToInt64())));
            return;
        case TpropKind::Boolean:
            prop.Set(object, Variant(value.ToBool()));
            return;
        case TpropKind::Text:
            prop.Set(object, Variant(value.ToString()));
            return;
        case TpropKind::Float:
            prop.Set(object, Variant(value.ToDouble()));
            return;
        case TpropKind::DateTime:
            prop.Set(object, Variant::FromDate(value.ToDateTime()));
            return;
        // String lists returned earlier; this case only keeps the switch complete.
        case TpropKind::StringList:
            return;
    }
}
