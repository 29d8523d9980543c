/*
 * Implements the skin's named colours and their list. An item's colour is set directly, parsed
 * from "$hex" or "#" text, or looked up by name in its owning list, and every item change is
 * passed on to that list through DoChange. The list finds items by name and adds missing ones
 * owned by itself. It loads a section through FindOrAdd inside one ConfigUpdate, so the several
 * setters a section runs end in a single notification.
 */
#include "skin/qz_color_list.h"

namespace {
const QString kColorName = QStringLiteral("ColorName");
const QString kColor = QStringLiteral("Color");
const QString kDisplayName = QStringLiteral("DisplayName");

// "$" and one to eight hexadecimal digits, as a 32-bit value.
bool ParseDollarHex(const QString& Text, TColor& Value) {
    const QString digits = Text.mid(1);
    if (digits.isEmpty() || digits.size() > 8) return false;
    bool ok = false;
    const uint32_t v = digits.toUInt(&ok, 16);
    if (!ok) return false;
    Value = TColor(v);
    return true;
}
}  // namespace

void TqzColorListItem::SetColor(TColor Value) {
    FColor = Value;
    Changed();
}

void TqzColorListItem::SetColorName(const QString& Value) {
    // Empty text leaves both the name and the colour as they were.
    if (Value.isEmpty()) return;
    // The "$" and "#" forms change only the colour, and ColorName keeps its old value. A "$" text
    // that does not parse changes nothing.
    if (Value.startsWith(QLatin1Char('$'))) {
        TColor c;
        if (ParseDollarHex(Value, c)) SetColor(c);
        return;
    }
    if (Value.startsWith(QLatin1Char('#'))) {
        SetColor(TextToColor(Value, FColor));
        return;
    }
    // Without an owning list a name cannot be resolved, so it is ignored and not even stored.
    if (!FOwner) return;
    FColorName = Value;
    TColor c;
    // FColor is assigned directly rather than through SetColor, so only the single Changed below
    // fires. An unknown name still becomes ColorName but keeps the old colour.
    if (FOwner->TryGetColor(Value, c)) FColor = c;
    Changed();
}

void TqzColorListItem::DoChange() {
    // After the base handling the owner is told, so listeners on the list see edits to single
    // items.
    TconfigItem::DoChange();
    if (FOwner) FOwner->NotifyChanged();
}

void TqzColorListItem::LoadFromSection(TconfigLine* Section) {
    if (!Section) return;
    ConfigUpdate(this, [&] {
        // ColorName is read first, so when both keys are present the "Color" value read next wins
        // over the colour resolved from the name. Missing keys default to the current values.
        SetColorName(ReadConfigString(*Section, kColorName, FColorName));
        SetColor(ReadConfigColor(*Section, kColor, FColor));
        SetDisplayName(ReadConfigString(*Section, kDisplayName, GetDisplayName()));
    });
}

void TqzColorListItem::SaveToSection(TconfigLine* Section, TObject*) {
    if (!Section) return;
    // The section carries the item's name, so the list's LoadFromSection finds this same item
    // again through Section->Name().
    Section->SetName(Name());
    WriteConfigString(*Section, kColorName, FColorName);
    WriteConfigColor(*Section, kColor, FColor);
    WriteConfigString(*Section, kDisplayName, GetDisplayName());
}

TqzColorListItem* TqzColorList::FindOrAdd(const QString& Name) {
    if (TqzColorListItem* item = FindItem(Name)) return item;
    // The new item gets this list as owner, so it can resolve colour names and notify the list.
    auto* item = new TqzColorListItem(Name, this);
    Add(item);
    return item;
}

TqzColorListItem* TqzColorList::SetColor(const QString& Name, TColor Color) {
    TqzColorListItem* item = nullptr;
    ConfigUpdate(this, [&] {
        item = FindOrAdd(Name);
        item->SetColor(Color);
    });
    return item;
}

bool TqzColorList::TryGetColor(const QString& Name, TColor& Color) {
    TqzColorListItem* item = FindItem(Name);
    // Color is left untouched for an unknown name; GetColorDef relies on this to return its
    // Default.
    if (item) Color = item->Color();
    return item != nullptr;
}

TColor TqzColorList::GetColorDef(const QString& Name, TColor Default) {
    TColor c = Default;
    TryGetColor(Name, c);
    return c;
}

bool TqzColorList::FindItem(const QString& Name, TqzColorListItem*& Item) {
    Item = FindItem(Name);
    return Item != nullptr;
}

TqzColorListItem* TqzColorList::FindItem(const QString& Name) {
    // A found object that is not a TqzColorListItem casts to nullptr and counts as missing.
    return dynamic_cast<TqzColorListItem*>(TnamedObjectList::FindItem(Name));
}

void TqzColorList::LoadFromSection(TconfigLine* Section) {
    if (!Section) return;
    // An existing item of that name is reloaded in place; an unknown name adds a new item first.
    ConfigUpdate(this, [&] { FindOrAdd(Section->Name())->LoadFromSection(Section); });
}
