/*
 * Keeps a skin's named images as config items. Each item stores its file name, keeps every other
 * section key in its own line list, and holds a picture that its users set. The list creates items
 * on demand and returns pictures by name.
 */
#include "foundation/services/qz_image_list.h"

#include "foundation/runtime/sysutils.h"

namespace {
const QString kFilename = QStringLiteral("Filename");
}  // namespace

TqzImageListItem::TqzImageListItem(const QString& Name)
    : TconfigItem(Name), FExtraValues(std::make_unique<TconfigLine>()) {}

void TqzImageListItem::SetPicture(const QImage& Value) {
    FPicture = Value;
    Changed();
}

void TqzImageListItem::SetFileName(const QString& Value) {
    FFileName = Value;
    Changed();
}

void TqzImageListItem::LoadFromSection(TconfigLine* Section) {
    if (!Section) return;
    ConfigUpdate(this, [&] {
        SetName(Section->Name());
        SetFileName(ReadConfigString(*Section, kFilename, FFileName));
        for (int i = 0; i < Section->Count(); ++i) {
            const QString key = Section->Names(i);
            // Empty keys and "Filename" in any case are skipped. Extra keys already stored but
            // absent from this section remain.
            if (key.isEmpty() || SameText(key, kFilename)) continue;
            WriteConfigString(*FExtraValues, key, Section->ValueFromIndex(i));
        }
    });
}

void TqzImageListItem::SaveToSection(TconfigLine* Section, TObject*) {
    if (!Section) return;
    Section->SetName(Name());
    WriteConfigString(*Section, kFilename, FFileName);
    // Lines are appended as stored, after Filename, without checking them against keys the section
    // already has.
    for (int i = 0; i < FExtraValues->Count(); ++i) Section->Add(FExtraValues->Strings(i));
}

TqzImageListItem* TqzImageList::GetOrAdd(const QString& Name) {
    if (TqzImageListItem* item = FindItem(Name)) return item;
    auto* item = new TqzImageListItem(Name);
    Add(item);
    NotifyChanged();
    return item;
}

void TqzImageList::LoadFromSection(TconfigLine* Section) {
    if (!Section) return;
    ConfigUpdate(this, [&] { GetOrAdd(Section->Name())->LoadFromSection(Section); });
}

TqzImageListItem* TqzImageList::FindItem(const QString& Name) {
    return dynamic_cast<TqzImageListItem*>(TnamedObjectList::FindItem(Name));
}

bool TqzImageList::GetGraphic(const QString& Name, QImage& Graphic) {
    TqzImageListItem* item = FindItem(Name);
    if (!item) return false;
    // Copies the item's picture into Graphic; an item whose picture was never set gives an empty
    // QImage.
    Graphic = item->Picture();
    return true;
}
