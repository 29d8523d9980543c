#pragma once
// Named images of a skin: one section per image with its file name and any
// further keys the image's users read.
#include <QImage>
#include <QString>
#include <memory>

#include "foundation/services/config_files.h"

class TqzImageListItem : public TconfigItem, public virtual IconfigItem {
public:
    explicit TqzImageListItem(const QString& Name = QString());

    // The picture is not loaded by the item: its users fill it from FileName.
    const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& Value);
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value);
    // Every key of the section other than "Filename".
    TconfigLine* ExtraValues() const { return FExtraValues.get(); }

    // Inside one update: the section's name, "Filename", and every other key
    // copied into ExtraValues (replacing equal keys).
    void LoadFromSection(TconfigLine* Section) override;
    // The item name, "Filename", then the extra lines as they are stored.
    void SaveToSection(TconfigLine* Section, TObject* Owner) override;

private:
    QImage FPicture;
    QString FFileName;
    std::unique_ptr<TconfigLine> FExtraValues;
};

class TqzImageList : public TconfigItemList, public virtual IconfigList {
public:
    TqzImageList() = default;

    // The named item, or a new one appended (a new item notifies twice).
    TqzImageListItem* GetOrAdd(const QString& Name);
    // Inside one update: GetOrAdd of the section's name, then its load.
    void LoadFromSection(TconfigLine* Section) override;
    TqzImageListItem* FindItem(const QString& Name);
    TqzImageListItem* GetItem(int Index) const { return ItemAs<TqzImageListItem>(Index); }
    // The named item's picture; false (Graphic unchanged) when there is none.
    bool GetGraphic(const QString& Name, QImage& Graphic);
};
