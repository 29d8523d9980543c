/*
 * Reads a string list as a table row in one of two modes: name=value lines, where a field's name
 * and value come from either side of the separator, or cells, where a field is found by the
 * position of its name in a separate header row.
 */
#include "foundation/lists/qz_string_list.h"

QString TstringTableRow::FieldName(int Index) {
    if (Index < 0 || Index >= Count()) return QString();
    return FNameValueMode ? Names(Index) : Strings(Index);
}

int TstringTableRow::FieldIndex(const QString& Name) {
    if (FNameValueMode) return IndexOfName(Name);
    return FHeaderRow ? FHeaderRow->IndexOf(Name) : IndexOf(Name);
}

uint8_t TstringTableRow::FieldType(int Index) {
    return (Index >= 0 && Index < Count()) ? fldStringCell : fldNoField;
}

Variant TstringTableRow::GetFieldValue(int Index) {
    if (Index < 0 || Index >= Count()) return Variant(QString());
    return Variant(FNameValueMode ? ValueFromIndex(Index) : Strings(Index));
}

bool TstringTableRow::GetValueByName(const QString& Name, Variant& Value) {
    if (FNameValueMode) {
        const int i = IndexOfName(Name);
        Value = Variant(i >= 0 ? ValueFromIndex(i) : QString());
        return i >= 0;
    }
    // Unlike FieldIndex, a row with no header gives false here instead of searching its own lines;
    // the bounds check covers a header row that is longer than this row.
    const int i = FHeaderRow ? FHeaderRow->IndexOf(Name) : -1;
    if (i < 0 || i >= Count()) {
        Value = Variant(QString());
        return false;
    }
    Value = Variant(Strings(i));
    return true;
}
