/*
 * Holds a skin's named fonts; each item either carries its own font data or refers by name to
 * another item of the same list. The list creates items through GetOrAdd, which makes the list
 * their owner. GetFont uses that owner to follow references, so an item without an owner always
 * yields its own font. The font setters fire Changed only on a real difference, and multi-step
 * changes run inside ConfigUpdate so they are reported as one update. Sections are read and
 * written with the same keys, and reference items store only their "$" name and display name.
 */
#include "foundation/services/qz_font_list.h"

#include <algorithm>
#include <vector>

#include "foundation/runtime/sysutils.h"

namespace {
const QString kFontName = QStringLiteral("FontName");
const QString kColor = QStringLiteral("Color");
const QString kSize = QStringLiteral("Size");
const QString kBold = QStringLiteral("Bold");
const QString kItalic = QStringLiteral("Italic");
const QString kUnderline = QStringLiteral("Underline");
const QString kDisplayName = QStringLiteral("DisplayName");

// A "$" prefix marks a reference; the rest of the string is the name of the target item.
bool IsReference(const QString& FontName) {
    return FontName.startsWith(QLatin1Char('$'));
}
}  // namespace

void TqzFontListItem::SetFont(const TFontData& Value) {
    if (FFont == Value) return;
    FFont = Value;
    Changed();
}

void TqzFontListItem::SetFontColor(TColor Value) {
    if (FFont.Color == Value) return;
    FFont.Color = Value;
    Changed();
}

void TqzFontListItem::SetFontSize(int32_t Value) {
    if (FFont.Size == Value) return;
    FFont.Size = Value;
    Changed();
}

void TqzFontListItem::SetFontStyle(TFontStyles Value) {
    if (FFont.Style == Value) return;
    FFont.Style = Value;
    Changed();
}

// An empty value is ignored. Example: "$Title" sets RefName to "Title" and keeps FFont.Name.
// "Arial" sets the font name but leaves any RefName in force, so GetFont still follows the
// reference.
void TqzFontListItem::SetFontName(const QString& Value) {
    if (IsReference(Value)) {
        SetRefName(Value.mid(1));
    } else if (!Value.isEmpty() && Value != FFont.Name) {
        FFont.Name = Value;
        Changed();
    }
}

// Fires Changed even when the name is unchanged.
void TqzFontListItem::SetRefName(const QString& Value) {
    FRefName = Value;
    Changed();
}

const TFontData& TqzFontListItem::GetFont() {
    TqzFontListItem* current = this;
    // The list of visited items starts with this item so that a chain coming back to it stops.
    // Example: A refers to B and B refers to A. From A, B is added and followed; then A is found
    // among the visited items, and B's own font is returned.
    std::vector<const TqzFontListItem*> visited{this};
    for (;;) {
        const QString& ref = current->FRefName;
        // Also stops on a reference to the item's own name, compared case-insensitively.
        if (ref.isEmpty() || !current->FOwner || SameText(ref, current->Name())) break;
        TqzFontListItem* next = current->FOwner->FindItem(ref);
        if (!next || std::find(visited.begin(), visited.end(), next) != visited.end()) break;
        visited.push_back(next);
        current = next;
    }
    return current->FFont;
}

void TqzFontListItem::Assign(const TqzFontListItem& Source) {
    if (&Source == this) return;
    ConfigUpdate(this, [&] {
        SetRefName(Source.FRefName);
        SetFont(Source.FFont);
    });
}

QString TqzFontListItem::FontNameText() const {
    // Example: RefName "Title" gives "$Title"; with no reference, the font's own name is written.
    return FRefName.isEmpty() ? FFont.Name : QLatin1Char('$') + FRefName;
}

void TqzFontListItem::LoadFromSection(TconfigLine* Section) {
    if (!Section) return;
    ConfigUpdate(this, [&] {
        SetName(Section->Name());
        // The current FontNameText is the default, so a section without the key keeps the item's
        // reference or font name.
        const QString fontName = ReadConfigString(*Section, kFontName, FontNameText());
        SetFontName(fontName);
        if (!IsReference(fontName)) {
            // A plain font name has to clear the reference, because SetFontName leaves it in
            // place. Each value defaults to the current one, so absent keys keep the font as it
            // was.
            if (!FRefName.isEmpty()) SetRefName(QString());
            SetFontColor(ReadConfigColor(*Section, kColor, FFont.Color));
            SetFontSize(ReadConfigInt(*Section, kSize, FFont.Size));
            TFontStyles style = FFont.Style;
            const std::pair<const QString*, TFontStyle> keys[] = {
                {&kBold, fsBold}, {&kItalic, fsItalic}, {&kUnderline, fsUnderline}};
            // Each style key defaults to whether the style is already set, so only keys that are
            // present change it.
            for (const auto& [key, s] : keys)
                style.Set(s, ReadConfigBool(*Section, *key, style.Contains(s)));
            SetFontStyle(style);
        }
        SetDisplayName(ReadConfigString(*Section, kDisplayName, GetDisplayName()));
    });
}

void TqzFontListItem::SaveToSection(TconfigLine* Section, TObject*) {
    if (!Section) return;
    Section->SetName(Name());
    WriteConfigString(*Section, kFontName, FontNameText());
    // Reference items skip the font values, which LoadFromSection does not read for them.
    if (FRefName.isEmpty()) {
        WriteConfigColor(*Section, kColor, FFont.Color);
        WriteConfigInt(*Section, kSize, FFont.Size);
        WriteConfigBool(*Section, kBold, FFont.Style.Contains(fsBold));
        WriteConfigBool(*Section, kItalic, FFont.Style.Contains(fsItalic));
        WriteConfigBool(*Section, kUnderline, FFont.Style.Contains(fsUnderline));
    }
    WriteConfigString(*Section, kDisplayName, GetDisplayName());
}

TqzFontListItem* TqzFontList::GetOrAdd(const QString& Name) {
    if (TqzFontListItem* item = FindItem(Name)) return item;
    auto* item = new TqzFontListItem(Name);
    // The owner must be set for GetFont to resolve this item's references.
    item->SetOwner(this);
    Add(item);
    return item;
}

TqzFontListItem* TqzFontList::SetFont(const QString& Name, const TqzFontListItem& Source) {
    TqzFontListItem* item = nullptr;
    ConfigUpdate(this, [&] {
        item = GetOrAdd(Name);
        item->Assign(Source);
    });
    return item;
}

TqzFontListItem* TqzFontList::SetFont(const QString& Name, const TFontData& Source) {
    TqzFontListItem* item = nullptr;
    ConfigUpdate(this, [&] {
        item = GetOrAdd(Name);
        item->Assign(Source);
    });
    return item;
}

TqzFontListItem* TqzFontList::SetFontValues(const QString& Name, const QString& FontName,
                                            TFontStyles Style, int32_t Size, TColor Color) {
    TqzFontListItem* item = nullptr;
    ConfigUpdate(this, [&] {
        item = GetOrAdd(Name);
        // A nested update, so the item's four setters report as one change inside the list's
        // update.
        ConfigUpdate(item, [&] {
            item->SetFontName(FontName);
            item->SetFontColor(Color);
            item->SetFontSize(Size);
            item->SetFontStyle(Style);
        });
    });
    return item;
}

void TqzFontList::LoadFromSection(TconfigLine* Section) {
    if (!Section) return;
    ConfigUpdate(this, [&] { GetOrAdd(Section->Name())->LoadFromSection(Section); });
}

bool TqzFontList::GetFontOf(const QString& Name, TFontData& Font) {
    TqzFontListItem* item = FindItem(Name);
    // Font is left untouched when the name is unknown; GetFontOrDefault relies on that.
    if (item) Font = item->GetFont();
    return item != nullptr;
}

TFontData TqzFontList::GetFontOrDefault(const QString& Name, const TFontData& Default) {
    TFontData font = Default;
    GetFontOf(Name, font);
    return font;
}

const TFontData* TqzFontList::GetFontByName(const QString& Name) {
    TqzFontListItem* item = FindItem(Name);
    // Points into whichever item ends the reference chain, so it is valid only while that item
    // exists.
    return item ? &item->GetFont() : nullptr;
}

TqzFontListItem* TqzFontList::FindItem(const QString& Name) {
    // Gives nullptr both for unknown names and for names held by items of another type.
    return dynamic_cast<TqzFontListItem*>(TnamedObjectList::FindItem(Name));
}
