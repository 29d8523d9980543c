/*
 * Gives the table interfaces their shared helpers: a lookup by name built from FieldIndex and
 * GetFieldValue, resolution of field names into index-and-type definitions against one row, and a
 * case-insensitive search of a list for its first named item.
 */
#include "foundation/lists/qz_table_interface.h"

#include "foundation/runtime/sysutils.h"
#include "foundation/runtime/tobject.h"

bool IobjectTableRow::GetValueByName(const QString& Name, Variant& Value) {
    const int i = FieldIndex(Name);
    if (i < 0) {
        Value = Variant(QString());
        return false;
    }
    Value = GetFieldValue(i);
    return true;
}

void ResolveFieldDefs(IobjectTableRow* Row, const QStringList& FieldNames, TtableFieldDefArray& Defs) {
    // assign resets every entry, so no FieldType or Value from an earlier call survives.
    Defs.assign(size_t(FieldNames.size()), TtableFieldDef{});
    for (qsizetype i = 0; i < FieldNames.size(); ++i) {
        Defs[size_t(i)].Name = FieldNames[i];
        ResolveFieldDef(Row, Defs[size_t(i)]);
    }
}

bool ResolveFieldDef(IobjectTableRow* Row, TtableFieldDef& Def) {
    Def.FieldIndex = Row ? Row->FieldIndex(Def.Name) : -1;
    if (Def.FieldIndex < 0) {
        // Any negative index, not only -1, is stored as -1.
        Def.FieldIndex = -1;
        Def.FieldType = fldUnresolved;
        return false;
    }
    Def.FieldType = Row->FieldType(Def.FieldIndex);
    return true;
}

bool FindByName(IobjectList* List, const QString& Name, int& Index) {
    Index = -1;
    if (!List) return false;
    const int n = List->GetCount();
    for (int i = 0; i < n; ++i) {
        // Items for which Supports yields nothing are skipped rather than ending the search.
        auto* named = Supports<Inamed>(List->GetItem(i));
        if (named && SameText(named->GetName(), Name)) {
            Index = i;
            return true;
        }
    }
    return false;
}
