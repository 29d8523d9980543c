#pragma once
// TformatStringContainer: the named display formats (written in the
// track-text code language) that lists and trees render their tracks with.
// An item's key in its settings section is its NiceName reduced to letters
// and digits, so "Track List" and "Track-List" share the key "TrackList".
#include <QString>

#include "foundation/objects/component.h"
#include "foundation/objects/qz_classes.h"
#include "skin/collection.h"

class TMemIniFile;
class TformatStringCollection;
class TformatStringContainer;

class TformatStringItem : public TPersistent {
public:
    explicit TformatStringItem(TformatStringCollection* Collection = nullptr)
        : FCollection(Collection) {}

    TformatStringCollection* Collection() const { return FCollection; }
    const QString& formatString() const { return FFormatString; }
    void SetFormatString(const QString& Value) { FFormatString = Value; }
    const QString& NiceName() const { return FNiceName; }
    void SetNiceName(const QString& Value) { FNiceName = Value; }
    QString GetDisplayName() const { return FNiceName; }
    // NiceName reduced to letters and digits.
    QString Key() const;

protected:
    // Into another format-string item: formatString and NiceName; any other
    // destination raises the assignment error.
    void AssignTo(TPersistent* Dest) override;

private:
    TformatStringCollection* FCollection;
    QString FFormatString;
    QString FNiceName;
};

class TformatStringCollection
    : public TPersistent,
      public TownedCollection<TformatStringItem, TformatStringCollection> {
public:
    explicit TformatStringCollection(TformatStringContainer* Owner = nullptr) : FOwner(Owner) {}

    TformatStringContainer* Owner() const { return FOwner; }
    // EListError outside the collection.
    TformatStringItem* GetItem(int Index) const { return Items(Index); }
    // The first item whose key equals Key ignoring case; empty when none does.
    QString GetFormatByKey(const QString& Key) const;
    // The first item whose NiceName equals Name ignoring case; empty when none does.
    QString GetFormatByName(const QString& Name) const;

private:
    TformatStringContainer* FOwner;
};

class TformatStringContainer : public TComponent {
public:
    explicit TformatStringContainer(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    TformatStringCollection& Items() { return FItems; }
    const TformatStringCollection& Items() const { return FItems; }
    void SetItems(const TformatStringCollection& Value) { FItems.AssignItems(Value); }

    // Each item's key, its current format as the default.
    void LoadFromIniFile(const TMemIniFile& Ini, const QString& Section);
    void SaveToIniFile(TMemIniFile& Ini, const QString& Section) const;
    // OnResetDefaults puts the presets back.
    void ResetDefaults();

    const TNotifyEvent& OnResetDefaults() const { return FOnResetDefaults; }
    void SetOnResetDefaults(TNotifyEvent Handler) { FOnResetDefaults = std::move(Handler); }

private:
    TformatStringCollection FItems{this};
    TNotifyEvent FOnResetDefaults;
};
