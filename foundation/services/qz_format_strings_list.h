#pragma once
// Named track-text format strings: one section per format with its
// display name.
#include <QString>

#include "foundation/services/config_files.h"

class TqzFormatStringsList;

class TqzFormatStringItem : public TconfigItem, public virtual IconfigItem {
public:
    explicit TqzFormatStringItem(const QString& Name = QString()) : TconfigItem(Name) {}

    TqzFormatStringsList* Owner() const { return FOwner; }
    void SetOwner(TqzFormatStringsList* Value) { FOwner = Value; }
    const QString& FormatString() const { return FFormatString; }
    void SetFormatString(const QString& Value);

    // The section's name, "FormatString" and "DisplayName", each change
    // notifying on its own.
    void LoadFromSection(TconfigLine* Section) override;
    // Inside one update: Owner (when it is a format strings list) becomes the
    // item's owner; the section's name, "FormatString", "DisplayName".
    void SaveToSection(TconfigLine* Section, TObject* Owner) override;

private:
    TqzFormatStringsList* FOwner = nullptr;
    QString FFormatString;
};

class TqzFormatStringsList : public TconfigItemList, public virtual IconfigList {
public:
    TqzFormatStringsList() = default;

    // The named item, or a new one appended with this list as its owner.
    TqzFormatStringItem* GetOrAdd(const QString& Name);
    // Inside one update: GetOrAdd of the section's name, then its load.
    void LoadFromSection(TconfigLine* Section) override;
    TqzFormatStringItem* FindItem(const QString& Name);
    TqzFormatStringItem* GetItem(int Index) const { return ItemAs<TqzFormatStringItem>(Index); }
};
