/*
 * Keeps named display formats stored in an INI section under keys built from their names. The
 * collection finds a format by key or by name, ignoring case and taking the first match. The
 * container loads or saves every item under its key in one section, and keeps an item's current
 * format when the file lacks its key. Putting the presets back is left to the OnResetDefaults
 * handler.
 */
#include "touch/format_strings_container.h"

#include "foundation/formats/ini_files.h"
#include "platform/command_line.h"

QString TformatStringItem::Key() const {
    return AlphaNumericOnly(FNiceName);
}

void TformatStringItem::AssignTo(TPersistent* Dest) {
    if (auto* item = dynamic_cast<TformatStringItem*>(Dest)) {
        item->FFormatString = FFormatString;
        item->FNiceName = FNiceName;
        return;
    }
    TPersistent::AssignTo(Dest);
}

QString TformatStringCollection::GetFormatByKey(const QString& Key) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Key().compare(Key, Qt::CaseInsensitive) == 0) return Items(i)->formatString();
    return QString();
}

QString TformatStringCollection::GetFormatByName(const QString& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->NiceName().compare(Name, Qt::CaseInsensitive) == 0)
            return Items(i)->formatString();
    return QString();
}

void TformatStringContainer::LoadFromIniFile(const TMemIniFile& Ini, const QString& Section) {
    for (int i = 0; i < FItems.Count(); ++i) {
        TformatStringItem* item = FItems.Items(i);
        item->SetFormatString(Ini.ReadString(Section, item->Key(), item->formatString()));
    }
}

void TformatStringContainer::SaveToIniFile(TMemIniFile& Ini, const QString& Section) const {
    for (int i = 0; i < FItems.Count(); ++i) {
        const TformatStringItem* item = FItems.Items(i);
        Ini.WriteString(Section, item->Key(), item->formatString());
    }
}

void TformatStringContainer::ResetDefaults() {
    // Without a handler the formats stay as they are.
    if (FOnResetDefaults) FOnResetDefaults(this);
}
