#pragma once
// Rows and tables: any object with named fields is a row, any list of rows
// is a table, so that one expression language, one sorter and one search
// serve tracks, media items, CSV lines and lists alike.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "foundation/objects/qz_list_interface.h"
#include "foundation/runtime/variant.h"

// Field-type codes.
enum : uint8_t {
    fldText = 0,        // text stored in the object; FieldAddress is a QString*
    fldInteger = 1,     // 32-bit signed integer stored in the object; FieldAddress is an int32_t*
    fldDate = 3,        // date or year value
    fldStringCell = 5,  // text cell of a string row
    fldCount = 6,       // computed count
    fldNoField = 8,     // index out of range
    fldUnresolved = 9,  // a name that did not resolve (set by ResolveFieldDef)
};

struct IobjectTableRow : virtual IInterface {
    static constexpr const char* IID = "{FE38B2B3-65BA-4AA4-AB67-8264D2EDA687}";
    virtual int FieldCount() = 0;
    // Empty for an index out of range.
    virtual QString FieldName(int Index) = 0;
    // -1 when no field has that name.
    virtual int FieldIndex(const QString& Name) = 0;
    // fldNoField for an index out of range.
    virtual uint8_t FieldType(int Index) = 0;
    // An empty string for an index out of range.
    virtual Variant GetFieldValue(int Index) = 0;
    // FieldIndex, then GetFieldValue; false and an empty string when no field has that name.
    virtual bool GetValueByName(const QString& Name, Variant& Value);
    // Address of the field's storage, nullptr where the value is computed.
    virtual const void* FieldAddress(int Index) = 0;
    virtual TObject* GetObject() = 0;
};

struct IindexList;

struct IobjectTable : virtual IInterface {
    static constexpr const char* IID = "{5FC85CA6-8A20-427E-B3E1-9348B2E57A1D}";
    virtual int GetCount() = 0;
    // The row of item Index, nullptr when it is not a row.
    virtual IobjectTableRow* GetRow(int Index) = 0;
    virtual TObject* GetObject() = 0;
    // The row that serves as the table's field template.
    virtual IobjectTableRow* GetFirstRow() = 0;
};

struct IindexedObjectTable : virtual IobjectTable {
    static constexpr const char* IID = "{CAF2A18B-FF13-44FE-A6A7-A9BEEC97487E}";
    virtual IindexList* GetIndexes() = 0;
};

struct TtableFieldDef {
    QString Name;
    uint8_t FieldType = fldText;
    int32_t FieldIndex = -1;
    Variant Value;
};
using TtableFieldDefArray = std::vector<TtableFieldDef>;

// One entry per name, each resolved against Row.
void ResolveFieldDefs(IobjectTableRow* Row, const QStringList& FieldNames, TtableFieldDefArray& Defs);
// Resolves Def.Name: FieldIndex and FieldType, or -1 and fldUnresolved.
bool ResolveFieldDef(IobjectTableRow* Row, TtableFieldDef& Def);
// Linear search for the first item whose name equals Name ignoring case.
bool FindByName(IobjectList* List, const QString& Name, int& Index);
