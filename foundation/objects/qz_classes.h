#pragma once
// Named, change-notifying base objects and the plain lock object.
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/objects/event_lists.h"
#include "foundation/objects/qz_list_interface.h"
#include "foundation/runtime/tobject.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Implements interfaces without reference counting: the owner frees it.
class TnorefInterfacedObject : public TObject, public virtual IInterface {};

// A streamable object that can be assigned from another of its kind.
struct TpropTable;

class TPersistent : public TObject {
public:
    // The class's published properties, nullptr when it has none.
    virtual const TpropTable* PublishedProperties() const { return nullptr; }

    // Copies Source into this object; raises EConvertError when the classes
    // do not know each other.
    virtual void Assign(TPersistent* Source);

protected:
    virtual void AssignTo(TPersistent* Dest);
};

class TnorefInterfacedPersistent : public TPersistent, public virtual IInterface {};

class TqzNamedObject : public TnorefInterfacedObject, public virtual Inamed {
public:
    // Stores the name without any change notification.
    explicit TqzNamedObject(const QString& Name = QString()) : FName(Name) {}

    QString GetName() override { return FName; }
    void SetName(const QString& Value) override;
    const QString& Name() const { return FName; }

protected:
    // Stores the name and nothing else.
    virtual void DoSetName(const QString& Value) { FName = Value; }

private:
    QString FName;
};

class TqzChangeObject : public TqzNamedObject {
public:
    using TqzNamedObject::TqzNamedObject;

    void SetName(const QString& Value) override;

    void BeginUpdate() { ++FUpdateCount; }
    // Leaving the outermost update always notifies once; a surplus EndUpdate
    // is harmless and still notifies.
    void EndUpdate();
    // Notifies when no update is open and CanChange allows it.
    void Changed();
    int UpdateCount() const { return FUpdateCount; }

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

protected:
    virtual void DoChange();
    virtual bool CanChange() { return true; }

private:
    int FUpdateCount = 0;
    TNotifyEvent FOnChange;
};

// A change object that also tells a list of listeners.
class TqzChangeListObject : public TqzChangeObject {
public:
    using TqzChangeObject::TqzChangeObject;

    // The listener list, created on first request.
    TnotifyEventList* GetChangeEvents();
    TnotifyEventList* ChangeEvents() { return GetChangeEvents(); }

protected:
    void DoChange() override;

private:
    std::unique_ptr<TnotifyEventList> FChangeEvents;
};

// One re-entrant critical section.
class TlockObject : public TObject {
public:
    void Enter() { FLock.lock(); }
    void Leave() { FLock.unlock(); }
    bool TryEnter() { return FLock.try_lock(); }

    // BasicLockable, so std::lock_guard<TlockObject> works.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex FLock;
};
