#pragma once
// Named fonts of a skin: one section per font with its name, colour, size
// and style, or a reference ("$" + name) to another font item.
#include <QString>

#include "foundation/services/config_files.h"

class TqzFontList;

class TqzFontListItem : public TconfigItem, public virtual IconfigItem {
public:
    explicit TqzFontListItem(const QString& Name = QString()) : TconfigItem(Name) {}

    // The item's own font.
    const TFontData& Font() const { return FFont; }
    void SetFont(const TFontData& Value);
    void SetFontColor(TColor Value);
    void SetFontSize(int32_t Value);
    void SetFontStyle(TFontStyles Value);
    // "$" + name makes the item a reference to that item (RefName); any other
    // non-empty value becomes the font's name and leaves RefName as it is.
    void SetFontName(const QString& Value);

    TqzFontList* Owner() const { return FOwner; }
    void SetOwner(TqzFontList* Value) { FOwner = Value; }
    // The name of the font item this one stands for; empty when the item has
    // its own font.
    const QString& RefName() const { return FRefName; }
    void SetRefName(const QString& Value);

    // The own font, unless RefName names another item of the owner: then
    // that item's font, following its reference in turn. A missing item ends
    // the chain at the font reached so far, and so does a chain that comes
    // back to an item already visited.
    const TFontData& GetFont();

    // From another item: RefName and the font (one update).
    void Assign(const TqzFontListItem& Source);
    void Assign(const TFontData& Source) { SetFont(Source); }

    // Inside one update: the section's name, "FontName"; for a font of its
    // own "Color", "Size" and each style key that is present ("Bold",
    // "Italic", "Underline" set or clear their style), and the own font
    // replaces any reference; finally "DisplayName".
    void LoadFromSection(TconfigLine* Section) override;
    // "FontName" ("$" + RefName for a reference); for an own font "Color",
    // "Size", "Bold", "Italic", "Underline"; then "DisplayName".
    void SaveToSection(TconfigLine* Section, TObject* Owner) override;

private:
    // The "FontName" value as it is saved.
    QString FontNameText() const;

    TFontData FFont;
    TqzFontList* FOwner = nullptr;
    QString FRefName;
};

class TqzFontList : public TconfigItemList, public virtual IconfigList {
public:
    TqzFontList() = default;

    // The named item, or a new one appended with this list as its owner.
    TqzFontListItem* GetOrAdd(const QString& Name);
    // GetOrAdd, then Assign, inside one update.
    TqzFontListItem* SetFont(const QString& Name, const TqzFontListItem& Source);
    TqzFontListItem* SetFont(const QString& Name, const TFontData& Source);
    // GetOrAdd, then the font name, colour, size and style, inside one update.
    TqzFontListItem* SetFontValues(const QString& Name, const QString& FontName, TFontStyles Style,
                                   int32_t Size, TColor Color);
    // Inside one update: GetOrAdd of the section's name, then its load.
    void LoadFromSection(TconfigLine* Section) override;

    // When the named item exists: Font := its GetFont, true.
    bool GetFontOf(const QString& Name, TFontData& Font);
    TFontData GetFontOrDefault(const QString& Name, const TFontData& Default);
    // The named item's GetFont, nullptr when there is none.
    const TFontData* GetFontByName(const QString& Name);
    TqzFontListItem* FindItem(const QString& Name);
    TqzFontListItem* GetItem(int Index) const { return ItemAs<TqzFontListItem>(Index); }
};
