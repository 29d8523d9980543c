#pragma once
// String lists that are lists (IbaseList), named sections, and table rows.
#include "foundation/lists/qz_table_interface.h"
#include "foundation/lists/string_list.h"

class TqzStringList : public TStringList, public virtual IbaseList {
public:
    using TStringList::TStringList;
    int GetCount() override { return Count(); }
};

// The carrier of one named section.
class TnamedStringList : public TqzStringList, public virtual Inamed {
public:
    explicit TnamedStringList(const QString& Name = QString()) : FName(Name) {}
    QString GetName() override { return FName; }
    void SetName(const QString& Value) override { FName = Value; }
    const QString& Name() const { return FName; }

private:
    QString FName;
};

// A string list read as a row: either name=value lines, or cells whose
// field names are the lines of a header row.
class TstringTableRow : public TqzStringList, public virtual IobjectTableRow {
public:
    TstringTableRow() = default;

    bool NameValueMode() const { return FNameValueMode; }
    void SetNameValueMode(bool Value) { FNameValueMode = Value; }
    // The row naming the fields (not owned); nullptr for a header row itself.
    TstringTableRow* HeaderRow() const { return FHeaderRow; }
    void SetHeaderRow(TstringTableRow* Value) { FHeaderRow = Value; }

    int FieldCount() override { return Count(); }
    QString FieldName(int Index) override;
    int FieldIndex(const QString& Name) override;
    uint8_t FieldType(int Index) override;
    Variant GetFieldValue(int Index) override;
    bool GetValueByName(const QString& Name, Variant& Value) override;
    const void* FieldAddress(int) override { return nullptr; }
    TObject* GetObject() override { return this; }
    int GetCount() override { return Count(); }

private:
    bool FNameValueMode = false;
    TstringTableRow* FHeaderRow = nullptr;
};
