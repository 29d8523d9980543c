#pragma once
// TbitmapContainer, TbitmapCollection, TbitmapItem: named bitmaps designed
// into a window (key faces, arrows, rating stars), fetched by position or by
// name. Each item owns its bitmap; setting one copies it.
#include <QImage>
#include <QString>

#include "foundation/objects/component.h"
#include "skin/collection.h"

class TbitmapCollection;
class TbitmapContainer;

class TbitmapItem : public TPersistent {
public:
    explicit TbitmapItem(TbitmapCollection* Collection = nullptr) : FCollection(Collection) {}

    TbitmapCollection* Collection() const { return FCollection; }
    const QImage& Bitmap() const { return FBitmap; }
    QImage& Bitmap() { return FBitmap; }
    void SetBitmap(const QImage& Value) { FBitmap = Value.copy(); }
    const QString& NiceName() const { return FNiceName; }
    void SetNiceName(const QString& Value) { FNiceName = Value; }

protected:
    // Into another bitmap item: a copy of the bitmap and the NiceName; any
    // other destination raises EConvertError.
    void AssignTo(TPersistent* Dest) override;

private:
    TbitmapCollection* FCollection;
    QImage FBitmap;
    QString FNiceName;
};

class TbitmapCollection : public TPersistent, public TownedCollection<TbitmapItem, TbitmapCollection> {
public:
    explicit TbitmapCollection(TbitmapContainer* Owner = nullptr) : FOwner(Owner) {}

    TbitmapContainer* Owner() const { return FOwner; }
    // EListError outside the collection.
    TbitmapItem* GetItem(int Index) const { return Items(Index); }

private:
    TbitmapContainer* FOwner;
};

class TbitmapContainer : public TComponent {
public:
    explicit TbitmapContainer(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

    TbitmapCollection& Items() { return FItems; }
    const TbitmapCollection& Items() const { return FItems; }
    // Replaces the items with copies of Value's.
    void SetItems(const TbitmapCollection& Value) { FItems.AssignItems(Value); }

    // The bitmap of the first item whose NiceName equals Name ignoring case;
    // nullptr when there is none. Owned by the item.
    QImage* GetBitmapByName(const QString& Name);

private:
    TbitmapCollection FItems{this};
};
