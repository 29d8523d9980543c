#pragma once
// TfontContainer, TfontCollection, TfontItem, TcolorCollection, TcolorItem:
// the named fonts and colours of the bitmap skin. A font item has a short
// Mask by which captions switch to it (html_text.h); a container keeps its
// fonts and colours in one section of the skin file.
//
// Section names and keys pass through AlphaNumericOnly. With P the item's
// NiceName so reduced, a font item writes P+"Color", P+"Size", P+"Name",
// P+"Bold", P+"Italic" (colours "#RRGGBB", Booleans 1 and 0), then, when it
// names its colour, AlphaNumericOnly(NiceName + ColorNiceName) with the
// item's Color. A colour item is "color" + its NiceName. Reading takes the
// current values as defaults, so missing keys change nothing; underline and
// character set are never stored.
#include <QString>

#include "foundation/objects/component.h"
#include "foundation/objects/published_properties.h"
#include "platform/drawing/graphics_types.h"
#include "skin/collection.h"

class TMemIniFile;
class TfontCollection;
class TcolorCollection;
class TfontContainer;

class TfontItem : public TPersistent {
public:
    explicit TfontItem(TfontCollection* Collection = nullptr) : FCollection(Collection) {}

    // Published: HTMLTag (read-only), NiceName, Color, ColorNiceName, Mask.
    // The font itself is an owned object streamed with the item.
    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    TfontCollection* Collection() const { return FCollection; }
    // FontToHTMLTag of the font.
    QString HTMLTag() const;
    const TFontData& font() const { return FFont; }
    TFontData& font() { return FFont; }
    void SetFont(const TFontData& Value) { FFont = Value; }
    // Display name and the stem of the item's keys.
    const QString& NiceName() const { return FNiceName; }
    void SetNiceName(const QString& Value) { FNiceName = Value; }
    // A colour that goes with the font (a background behind it).
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    // Display name of Color; empty when the item has no colour of its own.
    const QString& ColorNiceName() const { return FColorNiceName; }
    void SetColorNiceName(const QString& Value) { FColorNiceName = Value; }
    // The tag by which captions switch to the font ("HD", "AR"); may be empty.
    const QString& Mask() const { return FMask; }
    void SetMask(const QString& Value) { FMask = Value; }
    QString GetDisplayName() const { return FNiceName; }

protected:
    // Into another font item: the font, NiceName, Color, ColorNiceName, Mask.
    void AssignTo(TPersistent* Dest) override;

private:
    TfontCollection* FCollection;
    TFontData FFont;
    QString FNiceName;
    TColor FColor = clBlack;
    QString FColorNiceName;
    QString FMask;
};

class TfontCollection : public TPersistent, public TownedCollection<TfontItem, TfontCollection> {
public:
    explicit TfontCollection(TfontContainer* Owner = nullptr) : FOwner(Owner) {}

    TfontContainer* Owner() const { return FOwner; }
    // Index at or past the end gives the last item; nullptr when the
    // collection is empty or Index is negative (callers check).
    TfontItem* GetItem(int Index) const;
    // The first item whose Mask, resp. NiceName, equals Text ignoring case.
    TfontItem* FindByMask(const QString& Text) const;
    TfontItem* FindByNiceName(const QString& Text) const;
    // The font of FindByMask(Mask), else DefaultFont.
    const TFontData& GetFontByMask(const QString& Mask, const TFontData& DefaultFont) const;

    // Every item in order: the five font keys into its font, then its
    // colour key into Color.
    void ReadFromIni(const TMemIniFile& Ini, const QString& Section);
    // Every item with a NiceName: its font keys, then its colour key when it
    // has a ColorNiceName.
    void WriteToIni(TMemIniFile& Ini, const QString& Section) const;
    // The keys Name, Color, Size, Bold, Italic of one item into TargetFont,
    // DefaultFont's values where a key is missing.
    static void ReadItemFromIni(TFontData& TargetFont, const TMemIniFile& Ini,
                                const TFontData& DefaultFont, const QString& NiceName,
                                const QString& Section);
    // The keys Color, Size, Name, Bold, Italic, in that order.
    static void WriteItemToIni(const TFontData& Font, TMemIniFile& Ini, const QString& NiceName,
                               const QString& Section);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    TfontContainer* FOwner;
};

class TcolorItem : public TPersistent {
public:
    explicit TcolorItem(TcolorCollection* Collection = nullptr) : FCollection(Collection) {}

    // Published: color, NiceName, Description.
    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    TcolorCollection* Collection() const { return FCollection; }
    TColor color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    const QString& NiceName() const { return FNiceName; }
    void SetNiceName(const QString& Value) { FNiceName = Value; }
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    QString GetDisplayName() const { return FNiceName; }

protected:
    // Into another colour item: color and NiceName (not Description).
    void AssignTo(TPersistent* Dest) override;

private:
    TcolorCollection* FCollection;
    TColor FColor = clBlack;
    QString FNiceName;
    QString FDescription;
};

class TcolorCollection : public TPersistent, public TownedCollection<TcolorItem, TcolorCollection> {
public:
    explicit TcolorCollection(TfontContainer* Owner = nullptr) : FOwner(Owner) {}

    // The container when set, else the second owner.
    TPersistent* GetOwner() const;
    TfontContainer* Container() const { return FOwner; }
    TPersistent* SecondOwner() const { return FSecondOwner; }
    void SetSecondOwner(TPersistent* Value) { FSecondOwner = Value; }
    // Plain indexed access: EListError outside the collection.
    TcolorItem* GetItem(int Index) const { return Items(Index); }
    // The first item whose NiceName equals Text ignoring case, else nullptr.
    TcolorItem* FindByNiceName(const QString& Text) const;

    // Key AlphaNumericOnly("color" + NiceName) per item.
    void ReadFromIni(const TMemIniFile& Ini, const QString& Section);
    void WriteToIni(TMemIniFile& Ini, const QString& Section) const;

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    TfontContainer* FOwner;
    TPersistent* FSecondOwner = nullptr;
};

class TfontContainer : public TComponent {
public:
    explicit TfontContainer(TComponent* AOwner = nullptr);

    // Published: NiceName, Category (Items and Colors are owned collections).
    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    TfontCollection& Items() { return FItems; }
    const TfontCollection& Items() const { return FItems; }
    void SetItems(const TfontCollection& Value) { FItems.AssignItems(Value); }
    TcolorCollection& Colors() { return FColors; }
    const TcolorCollection& Colors() const { return FColors; }
    void SetColors(const TcolorCollection& Value) { FColors.AssignItems(Value); }
    // The section name in the skin file.
    const QString& NiceName() const { return FNiceName; }
    void SetNiceName(const QString& Value) { FNiceName = Value; }
    const QString& Category() const { return FCategory; }
    void SetCategory(const QString& Value) { FCategory = Value; }

    // The item FindByMask(Name) finds, else a new one with Mask and NiceName
    // Name; then the font's name, colour, size and style are set.
    TfontItem* AddFont(const QString& Name, const QString& FontName, TColor Color, int Size,
                       TFontStyles Style);

protected:
    // Into another container: Items, NiceName, Category, Colors.
    void AssignTo(TPersistent* Dest) override;

private:
    TfontCollection FItems{this};
    QString FNiceName;
    QString FCategory;
    TcolorCollection FColors{this};
};
