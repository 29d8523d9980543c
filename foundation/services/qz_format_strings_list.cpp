/*
 * Keeps named format strings that load from and save to config sections, with a list that creates
 * owned items on demand.
 */
#include "foundation/services/qz_format_strings_list.h"

namespace {
const QString kFormatString = QStringLiteral("FormatString");
const QString kDisplayName = QStringLiteral("DisplayName");
}  // namespace

void TqzFormatStringItem::SetFormatString(const QString& Value) {
    // Notifies on every call, even when the value is unchanged.
    FFormatString = Value;
    Changed();
}

// Each key defaults to the current value, so keys missing from the section leave the stored texts
// as they were.
void TqzFormatStringItem::LoadFromSection(TconfigLine* Section) {
    if (!Section) return;
    SetName(Section->Name());
    SetFormatString(ReadConfigString(*Section, kFormatString, FFormatString));
    SetDisplayName(ReadConfigString(*Section, kDisplayName, GetDisplayName()));
}

void TqzFormatStringItem::SaveToSection(TconfigLine* Section, TObject* Owner) {
    if (!Section) return;
    ConfigUpdate(this, [&] {
        // Owner is adopted only when it is a format strings list; any other Owner leaves FOwner as
        // it was.
        if (auto* list = dynamic_cast<TqzFormatStringsList*>(Owner)) FOwner = list;
        Section->SetName(Name());
        WriteConfigString(*Section, kFormatString, FFormatString);
        WriteConfigString(*Section, kDisplayName, GetDisplayName());
    });
}

TqzFormatStringItem* TqzFormatStringsList::GetOrAdd(const QString& Name) {
    if (TqzFormatStringItem* item = FindItem(Name)) return item;
    auto* item = new TqzFormatStringItem(Name);
    // Gives the new item this list as its owner before the item is added.
    item->SetOwner(this);
    Add(item);
    return item;
}

void TqzFormatStringsList::LoadFromSection(TconfigLine* Section) {
    if (!Section) return;
    ConfigUpdate(this, [&] { GetOrAdd(Section->Name())->LoadFromSection(Section); });
}

TqzFormatStringItem* TqzFormatStringsList::FindItem(const QString& Name) {
    return dynamic_cast<TqzFormatStringItem*>(TnamedObjectList::FindItem(Name));
}
