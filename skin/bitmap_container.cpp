/*
 * Copies bitmap items into one another (the bitmap itself, not a shared one) and finds a
 * container's bitmap by case-insensitive name.
 */
#include "skin/bitmap_container.h"

#include "foundation/runtime/sysutils.h"

void TbitmapItem::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<TbitmapItem*>(Dest);
    if (!d) return TPersistent::AssignTo(Dest);
    d->FBitmap = FBitmap.copy();
    d->FNiceName = FNiceName;
}

QImage* TbitmapContainer::GetBitmapByName(const QString& Name) {
    for (int i = 0; i < FItems.Count(); ++i)
        if (SameText(FItems.Items(i)->NiceName(), Name)) return &FItems.Items(i)->Bitmap();
    return nullptr;
}
