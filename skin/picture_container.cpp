/*
 * Implements the picture items and their lookup by name: each item's published properties are read
 * and written through a table of getter and setter lambdas, and the container scans its collection
 * for a name matching ignoring case.
 */
#include "skin/picture_container.h"

#include "foundation/runtime/sysutils.h"

namespace {
TpictureItem* P(TObject* o) {
    return static_cast<TpictureItem*>(o);
}
}  // namespace

const TpropTable& TpictureItem::Table() {
    // Built once on first use; P casts the object straight to TpictureItem, so the table serves
    // objects of that class.
    static const TpropTable table{
        "TpictureItem",
        nullptr,
        {
            PropText(
                "NiceName", [](TObject* o) { return Variant(P(o)->NiceName()); },
                [](TObject* o, const Variant& v) { P(o)->SetNiceName(v.ToString()); }),
            PropText(
                "Name", [](TObject* o) { return Variant(P(o)->Name()); },
                [](TObject* o, const Variant& v) { P(o)->SetName(v.ToString()); }),
            PropBoolean(
                "AllowColorChange", [](TObject* o) { return Variant(P(o)->AllowColorChange()); },
                [](TObject* o, const Variant& v) { P(o)->SetAllowColorChange(v.ToBool()); })
                .WithDefault(0),
            PropBoolean(
                "UseTransparency", [](TObject* o) { return Variant(P(o)->UseTransparency()); },
                [](TObject* o, const Variant& v) { P(o)->SetUseTransparency(v.ToBool()); })
                .WithDefault(0),
        }};
    return table;
}

void TpictureItem::SetName(const QString& Value) {
    FName = Value;
    // NiceName follows Name only while empty: SetName("a") then SetName("b") leaves NiceName "a".
    if (FNiceName.isEmpty()) FNiceName = Value;
}

const QImage& TpictureItem::GetPicture() const {
    return FSkinPicture.isNull() ? FPicture : FSkinPicture;
}

void TpictureItem::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<TpictureItem*>(Dest);
    if (!d) return TPersistent::AssignTo(Dest);
    // Name, SkinPicture and the two flags are not copied.
    d->FPicture = FPicture;
    d->FNiceName = FNiceName;
}

void TpictureCollection::AssignTo(TPersistent* Dest) {
    auto* d = dynamic_cast<TpictureCollection*>(Dest);
    if (!d) return TPersistent::AssignTo(Dest);
    d->AssignItems(*this);
}

const QImage* TpictureContainer::FindPicture(const QString& Name) const {
    for (int i = 0; i < FItems.Count(); ++i)
        if (SameText(FItems.Items(i)->Name(), Name)) return &FItems.Items(i)->GetPicture();
    return nullptr;
}

const QImage* TpictureContainer::GetGraphic(const QString& Name) const {
    const QImage* picture = FindPicture(Name);
    return picture && !picture->isNull() ? picture : nullptr;
}
