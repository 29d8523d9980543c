#pragma once
// Named colours of a skin (TqzColorList, TqzColorListItem): one section per
// colour with "ColorName", "Color" and "DisplayName". An item may follow
// another colour of its list by name.
#include <QString>

#include "foundation/services/config_files.h"

class TqzColorList;

class TqzColorListItem : public TconfigItem, public virtual IconfigItem {
public:
    explicit TqzColorListItem(const QString& Name = QString(), TqzColorList* Owner = nullptr)
        : TconfigItem(Name), FOwner(Owner) {}

    TColor Color() const { return FColor; }
    // Stores and notifies (the item and its list).
    void SetColor(TColor Value);
    const QString& ColorName() const { return FColorName; }
    // Empty: nothing. "$" + hex digits or "#RRGGBB": Color from the text
    // (kept when it does not parse), ColorName unchanged. Any other text,
    // with an owning list: ColorName := text, Color := that colour of the
    // list when it has one, then one change.
    void SetColorName(const QString& Value);
    TqzColorList* Owner() const { return FOwner; }
    void SetOwner(TqzColorList* Value) { FOwner = Value; }

    // Inside one update: "ColorName" (default the current one) through
    // SetColorName, then "Color", then "DisplayName".
    void LoadFromSection(TconfigLine* Section) override;
    // "ColorName", "Color" ("#RRGGBB"), "DisplayName".
    void SaveToSection(TconfigLine* Section, TObject* Owner) override;

protected:
    void DoChange() override;

private:
    TColor FColor = clBlack;
    QString FColorName;
    TqzColorList* FOwner;
};

class TqzColorList : public TconfigItemList, public virtual IconfigList {
public:
    TqzColorList() = default;

    // The named item (either case), else a new one added with this list as
    // its owner (the list notifies).
    TqzColorListItem* FindOrAdd(const QString& Name);
    // FindOrAdd and its colour inside one update: one notification.
    TqzColorListItem* SetColor(const QString& Name, TColor Color);
    // True and the colour when the name exists; Color untouched otherwise.
    bool TryGetColor(const QString& Name, TColor& Color);
    TColor GetColorDef(const QString& Name, TColor Default);
    bool FindItem(const QString& Name, TqzColorListItem*& Item);
    TqzColorListItem* FindItem(const QString& Name);
    TqzColorListItem* Items(int Index) const { return ItemAs<TqzColorListItem>(Index); }
    // Inside one update: FindOrAdd of the section's name, then its load.
    void LoadFromSection(TconfigLine* Section) override;
    void LoadItem(TconfigLine* Section) { LoadFromSection(Section); }
};
