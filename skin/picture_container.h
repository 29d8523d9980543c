#pragma once
// TpictureContainer, TpictureCollection, TpictureItem: named pictures that
// captions and screens refer to by name ("<img id=...>" finds them here
// first). Each item has its designed Picture and a SkinPicture that a skin
// loads at run time; the skin's picture wins while it holds an image.
#include <QImage>
#include <QString>

#include "foundation/objects/component.h"
#include "foundation/objects/published_properties.h"
#include "skin/collection.h"

class TpictureCollection;
class TpictureContainer;

class TpictureItem : public TPersistent {
public:
    explicit TpictureItem(TpictureCollection* Collection = nullptr) : FCollection(Collection) {}

    // Published: NiceName, Name, AllowColorChange, UseTransparency (Picture is
    // an owned image streamed with the item).
    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    TpictureCollection* Collection() const { return FCollection; }
    const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& Value) { FPicture = Value; }
    // Filled by the skin loader; a null image gives the designed Picture back.
    const QImage& SkinPicture() const { return FSkinPicture; }
    void SetSkinPicture(const QImage& Value) { FSkinPicture = Value; }
    const QString& NiceName() const { return FNiceName; }
    void SetNiceName(const QString& Value) { FNiceName = Value; }
    const QString& Name() const { return FName; }
    // Also the NiceName while that is empty.
    void SetName(const QString& Value);
    bool AllowColorChange() const { return FAllowColorChange; }
    void SetAllowColorChange(bool Value) { FAllowColorChange = Value; }
    bool UseTransparency() const { return FUseTransparency; }
    void SetUseTransparency(bool Value) { FUseTransparency = Value; }

    // SkinPicture when it holds an image, else Picture.
    const QImage& GetPicture() const;
    QString GetDisplayName() const { return FName; }

protected:
    // Into another picture item: Picture and NiceName.
    void AssignTo(TPersistent* Dest) override;

private:
    TpictureCollection* FCollection;
    QImage FPicture;
    QImage FSkinPicture;
    QString FNiceName;
    QString FName;
    bool FAllowColorChange = false;
    bool FUseTransparency = false;
};

class TpictureCollection : public TPersistent,
                           public TownedCollection<TpictureItem, TpictureCollection> {
public:
    explicit TpictureCollection(TpictureContainer* Owner = nullptr) : FOwner(Owner) {}

    TpictureContainer* Owner() const { return FOwner; }
    // Plain indexed access: EListError outside the collection.
    TpictureItem* GetItem(int Index) const { return Items(Index); }

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    TpictureContainer* FOwner;
};

class TpictureContainer : public TComponent {
public:
    explicit TpictureContainer(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    TpictureCollection& Items() { return FItems; }
    const TpictureCollection& Items() const { return FItems; }
    void SetItems(const TpictureCollection& Value) { FItems.AssignItems(Value); }

    // GetPicture of the first item whose Name equals Name ignoring case;
    // nullptr when there is none.
    const QImage* FindPicture(const QString& Name) const;
    // The same, but nullptr also when that picture holds no image.
    const QImage* GetGraphic(const QString& Name) const;

private:
    TpictureCollection FItems{this};
};
