#pragma once
// TComponent: a persistent object with a name, a tag and an optional owner
// that frees it. Objects shared through smart pointers are made without an
// owner.
#include <QString>
#include <cstdint>
#include <vector>

#include "foundation/objects/qz_classes.h"

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    // Frees the components it owns and leaves its owner's list.
    ~TComponent() override;

    // Published: Name (not stored in streams; a stream carries it in the
    // record header) and Tag (default 0).
    static const TpropTable& Table();
    const TpropTable* PublishedProperties() const override { return &Table(); }

    TComponent* Owner() const { return FOwner; }
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    intptr_t Tag() const { return FTag; }
    void SetTag(intptr_t Value) { FTag = Value; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int Index) const;
    // The owned component with that name (ignoring case), nullptr when none.
    TComponent* FindComponent(const QString& Name) const;

private:
    TComponent* FOwner;
    QString FName;
    intptr_t FTag = 0;
    std::vector<TComponent*> FComponents;
};
