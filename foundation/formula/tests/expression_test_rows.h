/*
 * Test rows that implement IobjectTableRow over a shared list of field names and a vector of
 * Variants, plus a table that creates and owns them and a helper that reads one field back as
 * text. TtestTable gives every row it adds the same names pointer, so rows of one table share a
 * layout while rows of different tables can differ. At construction each row copies its text and
 * integer values into side vectors, so FieldAddress can hand out a stable pointer to a QString or
 * int32_t. Values of any other kind report fldDate and have no address.
 */
#pragma once
// Small table rows for the expression, selection and search tests: named
// fields holding Variants; texts and 32-bit integers are stored in the
// object (types 0 and 1, with their addresses) like the tag rows do.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "foundation/lists/qz_object_list.h"
#include "foundation/lists/qz_table_interface.h"
#include "foundation/runtime/sysutils.h"

class TtestRow : public TObject, public virtual IobjectTableRow {
public:
    // The side vectors get the same length as the values so indexes line up; slots for other kinds
    // stay empty or zero. Only the constructor touches them, so the addresses FieldAddress returns
    // stay valid for the row's life.
    TtestRow(std::shared_ptr<const QStringList> Names, std::vector<Variant> Values)
        : FNames(std::move(Names)), FValues(std::move(Values)) {
        FTexts.resize(FValues.size());
        FInts.resize(FValues.size());
        for (size_t i = 0; i < FValues.size(); ++i) {
            if (FValues[i].IsText()) FTexts[i] = FValues[i].TextRef();
            if (FValues[i].VarType() == varInteger) FInts[i] = FValues[i].ToInt32();
        }
    }

    int FieldCount() override { return int(FValues.size()); }
    QString FieldName(int Index) override {
        // The names come from the shared list, which may be longer or shorter than the values; an
        // index outside it gives an empty name.
        return Index >= 0 && Index < FNames->size() ? (*FNames)[Index] : QString();
    }
    // Returns the first name that SameText accepts, so the tests' "title" finds "Title"; -1 when
    // none does.
    int FieldIndex(const QString& Name) override {
        for (int i = 0; i < FNames->size(); ++i)
            if (SameText((*FNames)[i], Name)) return i;
        return -1;
    }
    // Anything neither text nor varInteger, such as a double or a Boolean, is reported as fldDate.
    uint8_t FieldType(int Index) override {
        if (Index < 0 || Index >= FieldCount()) return fldNoField;
        if (FValues[size_t(Index)].IsText()) return fldText;
        if (FValues[size_t(Index)].VarType() == varInteger) return fldInteger;
        return fldDate;
    }
    Variant GetFieldValue(int Index) override {
        // An index out of range gives an empty text Variant rather than failing.
        if (Index < 0 || Index >= FieldCount()) return Variant(QString());
        return FValues[size_t(Index)];
    }
    const void* FieldAddress(int Index) override {
        // The range check inside FieldType also guards the vector index, because only the text and
        // integer cases index into the side vectors.
        switch (FieldType(Index)) {
            case fldText: return &FTexts[size_t(Index)];
            case fldInteger: return &FInts[size_t(Index)];
            default: return nullptr;
        }
    }
    TObject* GetObject() override { return this; }

    // No range check: callers must pass 0 to FieldCount() - 1.
    const Variant& Value(int Index) const { return FValues[size_t(Index)]; }

private:
    std::shared_ptr<const QStringList> FNames;
    std::vector<Variant> FValues;
    std::vector<QString> FTexts;
    std::vector<int32_t> FInts;
};

// A list of rows sharing one layout; the list owns them.
class TtestTable {
public:
    explicit TtestTable(const QStringList& Names) : FNames(std::make_shared<const QStringList>(Names)) {}
    TtestRow* Add(std::vector<Variant> Values) {
        // The row is allocated here and handed to the owning list; the returned pointer stays
        // valid while the list holds it.
        auto* row = new TtestRow(FNames, std::move(Values));
        FList.Add(row);
        return row;
    }
    TqzObjectList& List() { return FList; }
    TtestRow* Row(int i) { return static_cast<TtestRow*>(FList.Items(i)); }

private:
    std::shared_ptr<const QStringList> FNames;
    TqzObjectList FList{true};
};

// The values of one field over a list of rows, as text.
inline QStringList FieldTexts(const TqzObjectList& list, int field) {
    QStringList out;
    for (TObject* o : list.ItemArray()) {
        auto* row = dynamic_cast<TtestRow*>(o);
        // Objects that are not TtestRow give "<not a row>" instead of being skipped, so the output
        // has one entry per list item.
        out << (row ? VarToStr(row->Value(field)) : QStringLiteral("<not a row>"));
    }
    return out;
}
