/*
 * Implements the property list: lookups go through the name index via FindItem, SetValue
 * overwrites a found property or appends one and patches the index, the getters build on GetValue,
 * and AssignFrom refills the list.
 */
#include "foundation/lists/qz_property_list.h"

#include "foundation/lists/string_list.h"

TqzProperty* TqzPropertyList::FindProperty(const QString& Name) {
    TObject* item;
    return FindItem(Name, item) ? dynamic_cast<TqzProperty*>(item) : nullptr;
}

TqzProperty* TqzPropertyList::SetValue(const QString& Name, const Variant& Value) {
    if (TqzProperty* existing = FindProperty(Name)) {
        existing->SetValue(Value);
        return existing;
    }
    // The lookup left the name index current: note where the new name sorts,
    // so the index takes the appended property without a rebuild.
    TobjectListIndex* index = GetIndexList()->Index(0);
    int position = -1;
    // With an out-of-date index or no comparer, position stays -1 and the next lookup rebuilds the
    // index instead.
    if (index->IsCurrent() && index->Comparer()) {
        TqzNamedObject probe(Name);
        TobjectComparer* comparer = index->Comparer();
        qzsort::BinarySearch(
            index->GetCount(), [index](int i) { return index->GetObject(i); },
            [comparer, &probe](TObject* item) { return comparer->Compare(item, &probe); },
            position);
    }
    auto* property = new TqzProperty(Name, Value);
    Add(property);
    // Must follow Add, because InsertLastItemEntry takes the list's last item and keeps the index
    // current despite Add's change.
    if (position >= 0) index->InsertLastItemEntry(position);
    return property;
}

bool TqzPropertyList::GetValue(const QString& Name, Variant& Value) {
    const TqzProperty* property = FindProperty(Name);
    if (!property) return false;
    Value = property->Value();
    return true;
}

bool TqzPropertyList::GetFirstValue(const QStringList& Names, Variant& Value) {
    // The first name found wins; later names are not looked up.
    for (const QString& name : Names)
        if (GetValue(name, Value)) return true;
    return false;
}

Variant TqzPropertyList::ValueOf(const QString& Name) {
    return ValueOfDefault(Name, Variant(QString()));
}

Variant TqzPropertyList::ValueOfDefault(const QString& Name, const Variant& Default) {
    // GetValue leaves the value untouched when the name is absent, so starting from Default
    // returns Default.
    Variant value = Default;
    GetValue(Name, value);
    return value;
}

Variant TqzPropertyList::GetValueByIndex(int Index) {
    const TqzProperty* property = Properties(Index);
    return property ? property->Value() : Variant();
}

void TqzPropertyList::AssignFrom(TObject* Source) {
    if (Source == this) return;
    // Clear runs before BeginUpdate, so it notifies by itself; the copy then notifies once at
    // EndUpdate.
    Clear();
    BeginUpdate();
    // The update is closed before rethrowing, so a failing SetValue cannot leave notifications
    // held back.
    try {
        if (auto* properties = dynamic_cast<TqzPropertyList*>(Source)) {
            for (int i = 0; i < properties->Count(); ++i)
                if (const TqzProperty* p = properties->Properties(i))
                    SetValue(p->Name(), p->Value());
        } else if (auto* lines = dynamic_cast<TStringList*>(Source)) {
            const QChar separator = lines->NameValueSeparator();
            for (int i = 0; i < lines->Count(); ++i) {
                const QString& line = lines->Strings(i);
                // Only the first separator splits: "a=b=c" gives name "a" and value "b=c".
                const qsizetype at = line.indexOf(separator);
                if (at < 0)
                    SetValue(line, Variant(QString()));
                else
                    SetValue(line.left(at), Variant(line.mid(at + 1)));
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}
