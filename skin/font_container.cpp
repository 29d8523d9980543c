/*
 * Gives skin fonts and colours their named items, owned collections of them, and the
 * TfontContainer component that holds one collection of each. Each class publishes its properties
 * through a static TpropTable of getter and setter lambdas and copies itself through AssignTo. The
 * collections read and write their items in one INI section under keys built from the items' nice
 * names; reading uses the current values as defaults, so a sparse file changes only what it names.
 */
#include "skin/font_container.h"

#include "foundation/formats/ini_files.h"
#include "foundation/runtime/sysutils.h"
#include "platform/command_line.h"
#include "skin/html_text.h"

namespace {

// These casts assume the object belongs to the table's class; no check is made.
TfontItem* F(TObject* o) {
    return static_cast<TfontItem*>(o);
}
TcolorItem* C(TObject* o) {
    return static_cast<TcolorItem*>(o);
}
TfontContainer* K(TObject* o) {
    return static_cast<TfontContainer*>(o);
}

// An INI key or section as the skin file stores it.
QString Key(const QString& Text) {
    // Every section and key passes through here, so reading and writing agree on the same
    // spelling.
    return AlphaNumericOnly(Text);
}

}  // namespace

// ---- TfontItem -------------------------------------------------------------

const TpropTable& TfontItem::Table() {
    // HTMLTag has a null setter, so it is read-only; Color travels as a 4-byte int32 and is cast
    // back to TColor on write.
    static const TpropTable table{
        "TfontItem",
        nullptr,
        {
            PropText(
                "HTMLTag", [](TObject* o) { return Variant(F(o)->HTMLTag()); }, nullptr),
            PropText(
                "NiceName", [](TObject* o) { return Variant(F(o)->NiceName()); },
                [](TObject* o, const Variant& v) { F(o)->SetNiceName(v.ToString()); }),
            PropInteger(
                "Color", "TColor", 4, false,
                [](TObject* o) { return Variant(int32_t(F(o)->Color())); },
                [](TObject* o, const Variant& v) { F(o)->SetColor(TColor(v.ToInt32())); }),
            PropText(
                "ColorNiceName", [](TObject* o) { return Variant(F(o)->ColorNiceName()); },
                [](TObject* o, const Variant& v) { F(o)->SetColorNiceName(v.ToString()); }),
            PropText(
                "Mask", [](TObject* o) { return Variant(F(o)->Mask()); },
                [](TObject* o, const Variant& v) { F(o)->SetMask(v.ToString()); }),
        }};
    return table;
}

QString TfontItem::HTMLTag() const {
    // Derived from the font on every call, not stored.
    return FontToHTMLTag(FFont);
}

void TfontItem::AssignTo(TPersistent* Dest) {
    // Any other destination falls back to TPersistent::AssignTo; all five fields are copied.
    auto* d = dynamic_cast<TfontItem*>(Dest);
    if (!d) return TPersistent::AssignTo(Dest);
    d->FFont = FFont;
    d->FNiceName = FNiceName;
    d->FColor = FColor;
    d->FColorNiceName = FColorNiceName;
    d->FMask = FMask;
}

// ---- TfontCollection -------------------------------------------------------

TfontItem* TfontCollection::GetItem(int Index) const {
    // Clamps instead of throwing: an empty collection or negative index gives nullptr, an index
    // past the end the last item, so 7 of 3 items gives item 2.
    if (Count() == 0 || Index < 0) return nullptr;
    return Items(Index >= Count() ? Count() - 1 : Index);
}

TfontItem* TfontCollection::FindByMask(const QString& Text) const {
    // SameText comparison; the first match wins, so a duplicate mask hides later items.
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->Mask(), Text)) return Items(i);
    return nullptr;
}

TfontItem* TfontCollection::FindByNiceName(const QString& Text) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->NiceName(), Text)) return Items(i);
    return nullptr;
}

const TFontData& TfontCollection::GetFontByMask(const QString& Mask,
                                                const TFontData& DefaultFont) const {
    const TfontItem* item = FindByMask(Mask);
    // The reference is to the item's font or to DefaultFont, so it is valid only while that object
    // lives.
    return item ? item->font() : DefaultFont;
}

void TfontCollection::ReadItemFromIni(TFontData& TargetFont, const TMemIniFile& Ini,
                                      const TFontData& DefaultFont, const QString& NiceName,
                                      const QString& Section) {
    const QString section = Key(Section);
    const QString p = Key(NiceName);
    // DefaultFont may be TargetFont itself: read every default first.
    const TFontData def = DefaultFont;
    // Keys are the nice name plus a suffix: NiceName Title reads TitleName, TitleColor, TitleSize,
    // TitleBold and TitleItalic.
    TargetFont.Name = Ini.ReadString(section, Key(p + "Name"), def.Name);
    TargetFont.Color =
        HTMLHexToColor(Ini.ReadString(section, Key(p + "Color"), ColorToHTMLHex(def.Color)), 0);
    TargetFont.Size = Ini.ReadInteger(section, Key(p + "Size"), def.Size);
    // Only the bold and italic bits are set; other style flags of TargetFont are kept.
    TargetFont.Style.Set(fsBold,
                         Ini.ReadBool(section, Key(p + "Bold"), def.Style.Contains(fsBold)));
    TargetFont.Style.Set(fsItalic,
                         Ini.ReadBool(section, Key(p + "Italic"), def.Style.Contains(fsItalic)));
}

void TfontCollection::WriteItemToIni(const TFontData& Font, TMemIniFile& Ini,
                                     const QString& NiceName, const QString& Section) {
    const QString section = Key(Section);
    const QString p = Key(NiceName);
    Ini.WriteString(section, Key(p + "Color"), ColorToHTMLHex(Font.Color));
    Ini.WriteInteger(section, Key(p + "Size"), Font.Size);
    Ini.WriteString(section, Key(p + "Name"), Font.Name);
    Ini.WriteBool(section, Key(p + "Bold"), Font.Style.Contains(fsBold));
    Ini.WriteBool(section, Key(p + "Italic"), Font.Style.Contains(fsItalic));
}

void TfontCollection::ReadFromIni(const TMemIniFile& Ini, const QString& Section) {
    for (int i = 0; i < Count(); ++i) {
        TfontItem* item = Items(i);
        // The item's own font is its default, so missing keys keep current values. Items with an
        // empty NiceName are read too, under bare suffix keys, though WriteToIni skips them.
        ReadItemFromIni(item->font(), Ini, item->font(), item->NiceName(), Section);
        // The item colour is stored apart from its font, under NiceName plus ColorNiceName: Title
        // and Shadow give the key TitleShadow.
        const QString colorKey = Key(item->NiceName() + item->ColorNiceName());
        item->SetColor(HTMLHexToColor(
            Ini.ReadString(Key(Section), colorKey, ColorToHTMLHex(item->Color())), 0));
    }
}

void TfontCollection::WriteToIni(TMemIniFile& Ini, const QString& Section) const {
    for (int i = 0; i < Count(); ++i) {
        const TfontItem* item = Items(i);
        // Items without a nice name are not written, nor colours of items without a ColorNiceName.
        if (item->NiceName().isEmpty()) continue;
        WriteItemToIni(item->font(), Ini, item->NiceName(), Section);
        if (item->ColorNiceName().isEmpty()) continue;
        const QString colorKey = Key(item->NiceName() + item->ColorNiceName());
        // A name of symbols only leaves no key to write.
        if (!colorKey.isEmpty())
            Ini.WriteString(Key(Section), colorKey, ColorToHTMLHex(item->Color()));
    }
}

void TfontCollection::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<TfontCollection*>(Dest);
    if (!d) return TPersistent::AssignTo(Dest);
    // AssignItems clears the destination first and copies each item through its Assign.
    d->AssignItems(*this);
}

// ---- TcolorItem ------------------------------------------------------------

const TpropTable& TcolorItem::Table() {
    static const TpropTable table{
        "TcolorItem",
        nullptr,
        {
            PropInteger(
                "color", "TColor", 4, false,
                [](TObject* o) { return Variant(int32_t(C(o)->color())); },
                [](TObject* o, const Variant& v) { C(o)->SetColor(TColor(v.ToInt32())); }),
            PropText(
                "NiceName", [](TObject* o) { return Variant(C(o)->NiceName()); },
                [](TObject* o, const Variant& v) { C(o)->SetNiceName(v.ToString()); }),
            PropText(
                "Description", [](TObject* o) { return Variant(C(o)->Description()); },
                [](TObject* o, const Variant& v) { C(o)->SetDescription(v.ToString()); }),
        }};
    return table;
}

void TcolorItem::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<TcolorItem*>(Dest);
    if (!d) return TPersistent::AssignTo(Dest);
    // Only colour and nice name are copied; the destination's Description stays as it was.
    d->FColor = FColor;
    d->FNiceName = FNiceName;
}

// ---- TcolorCollection ------------------------------------------------------

TPersistent* TcolorCollection::GetOwner() const {
    // FOwner when set, else FSecondOwner.
    if (FOwner) return FOwner;
    return FSecondOwner;
}

TcolorItem* TcolorCollection::FindByNiceName(const QString& Text) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->NiceName(), Text)) return Items(i);
    return nullptr;
}

void TcolorCollection::ReadFromIni(const TMemIniFile& Ini, const QString& Section) {
    for (int i = 0; i < Count(); ++i) {
        TcolorItem* item = Items(i);
        // The key is color plus the nice name, so NiceName Background reads colorBackground.
        const QString key = Key("color" + item->NiceName());
        item->SetColor(
            HTMLHexToColor(Ini.ReadString(Key(Section), key, ColorToHTMLHex(item->color())), 0));
    }
}

void TcolorCollection::WriteToIni(TMemIniFile& Ini, const QString& Section) const {
    for (int i = 0; i < Count(); ++i) {
        const TcolorItem* item = Items(i);
        if (item->NiceName().isEmpty()) continue;
        Ini.WriteString(Key(Section), Key("color" + item->NiceName()),
                        ColorToHTMLHex(item->color()));
    }
}

void TcolorCollection::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<TcolorCollection*>(Dest);
    if (!d) return TPersistent::AssignTo(Dest);
    d->AssignItems(*this);
}

// ---- TfontContainer --------------------------------------------------------

TfontContainer::TfontContainer(TComponent* AOwner) : TComponent(AOwner) {}

const TpropTable& TfontContainer::Table() {
    static const TpropTable table{
        "TfontContainer",
        &TComponent::Table(),
        {
            PropText(
                "NiceName", [](TObject* o) { return Variant(K(o)->NiceName()); },
                [](TObject* o, const Variant& v) { K(o)->SetNiceName(v.ToString()); }),
            PropText(
                "Category", [](TObject* o) { return Variant(K(o)->Category()); },
                [](TObject* o, const Variant& v) { K(o)->SetCategory(v.ToString()); }),
        }};
    return table;
}

TfontItem* TfontContainer::AddFont(const QString& Name, const QString& FontName, TColor Color,
                                   int Size, TFontStyles Style) {
    // Name serves as the mask and, for a new item, the nice name; an existing item with that mask
    // in any case is reused and its font overwritten, while its separate Color and ColorNiceName
    // stay.
    TfontItem* item = FItems.FindByMask(Name);
    if (!item) {
        item = FItems.Add();
        item->SetMask(Name);
        item->SetNiceName(Name);
    }
    TFontData& font = item->font();
    font.Name = FontName;
    font.Color = Color;
    font.Size = Size;
    font.Style = Style;
    return item;
}

void TfontContainer::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<TfontContainer*>(Dest);
    if (!d) return TComponent::AssignTo(Dest);
    // Fonts and colours are replaced by copies; the destination's own items are discarded.
    d->FItems.AssignItems(FItems);
    d->FNiceName = FNiceName;
    d->FCategory = FCategory;
    d->FColors.AssignItems(FColors);
}
