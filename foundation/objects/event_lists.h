#pragma once
// Multicast event lists: any number of bound methods of one event shape,
// called in the order they were added when the owner fires the list.
//
// A handler is identified by (object, member function), so Remove finds it
// again from the same pair and RemoveByCode from the member function alone.
// Firing is safe against changes made by the handlers themselves: a handler
// removed during a firing is not called if it has not been reached yet,
// handlers added during a firing wait for the next one, and every other
// handler is called exactly once.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/runtime/tobject.h"
#include "platform/messages.h"

// The code half of a method pointer: the bytes of a member-function pointer,
// or of any other tag that identifies a handler.
struct TMethodCode {
    std::array<unsigned char, 16> Bytes{};
    bool operator==(const TMethodCode&) const = default;
};

template <class M>
TMethodCode MethodCode(M member) {
    static_assert(sizeof(M) <= sizeof(TMethodCode::Bytes), "member pointer too large");
    TMethodCode code;
    std::memcpy(code.Bytes.data(), &member, sizeof(M));
    return code;
}

// Identity of a subscription: the object (Data) and the code.
struct TMethodKey {
    const void* Data = nullptr;
    TMethodCode Code;
    bool operator==(const TMethodKey&) const = default;
};

// A bound method (Delphi's method pointer) of a given shape.
template <class... Args>
struct TMethod {
    TMethodKey Key;
    std::function<void(Args...)> Fn;
    explicit operator bool() const { return bool(Fn); }
    void operator()(Args... args) const { Fn(std::forward<Args>(args)...); }
};

// Binds a member function and its object in one call.
template <class Obj, class... Args>
TMethod<Args...> Method(Obj* object, void (Obj::*member)(Args...)) {
    TMethod<Args...> m;
    m.Key.Data = object;
    m.Key.Code = MethodCode(member);
    m.Fn = [object, member](Args... args) { (object->*member)(std::forward<Args>(args)...); };
    return m;
}

// A handler given as any callable, identified by an owner and a tag of the
// caller's choosing (for handlers that are not member functions).
template <class... Args, class F>
TMethod<Args...> MethodOf(const void* owner, const void* tag, F&& fn) {
    TMethod<Args...> m;
    m.Key.Data = owner;
    m.Key.Code = MethodCode(tag);
    m.Fn = std::forward<F>(fn);
    return m;
}

// What a list does when a handler raises.
enum class TeventRaisePolicy {
    StopAndSwallow,  // log, stop this firing, return normally
    Propagate,       // stop this firing and pass the exception to the caller
};

class TcustomEventList : public TObject {
public:
    TcustomEventList() = default;
    ~TcustomEventList() override;

    int Count() const { return int(FItems.size()); }
    // Frees every subscription, from the last to the first.
    void Clear();
    // Removes every subscription with this object and code.
    void Remove(const TMethodKey& key);
    template <class... Args>
    void Remove(const TMethod<Args...>& method) { Remove(method.Key); }
    template <class Obj, class... Args>
    void Remove(Obj* object, void (Obj::*member)(Args...)) {
        Remove(TMethodKey{object, MethodCode(member)});
    }
    // Removes every subscription with this code, whatever its object.
    void RemoveByCode(const TMethodCode& code);
    template <class Obj, class... Args>
    void RemoveByCode(void (Obj::*member)(Args...)) { RemoveByCode(MethodCode(member)); }

protected:
    struct Entry {
        TMethodKey Key;
        bool Alive = true;
        virtual ~Entry() = default;
    };
    int AddEntry(std::shared_ptr<Entry> entry);
    // The subscriptions at the start of a firing.
    std::vector<std::shared_ptr<Entry>> Snapshot() const { return FItems; }
    const std::vector<std::shared_ptr<Entry>>& Entries() const { return FItems; }
    static void LogHandlerError(const char* what);

private:
    std::vector<std::shared_ptr<Entry>> FItems;
};

template <TeventRaisePolicy Policy, class... Args>
class TtypedEventList : public TcustomEventList {
public:
    using Handler = TMethod<Args...>;

    // Appends a subscription (duplicates are allowed and called twice);
    // returns its position.
    int Add(const Handler& handler) {
        auto e = std::make_shared<TypedEntry>();
        e->Key = handler.Key;
        e->Fn = handler.Fn;
        return AddEntry(std::move(e));
    }
    template <class Obj>
    int Add(Obj* object, void (Obj::*member)(Args...)) { return Add(Method(object, member)); }

    // Calls the handlers in order of subscription.
    void Notify(Args... args) {
        const auto snapshot = Snapshot();
        for (const auto& entry : snapshot) {
            if (!entry->Alive) continue;
            auto* typed = static_cast<TypedEntry*>(entry.get());
            if constexpr (Policy == TeventRaisePolicy::Propagate) {
                typed->Fn(args...);
            } else {
                try {
                    typed->Fn(args...);
                } catch (const std::exception& e) {
                    LogHandlerError(e.what());
                    return;
                } catch (...) {
                    LogHandlerError("unknown exception");
                    return;
                }
            }
        }
    }

    // Calls one handler; does nothing when Index is not below Count.
    void CallOne(int index, Args... args) {
        if (index < 0 || index >= Count()) return;
        auto entry = Entries()[size_t(index)];
        static_cast<TypedEntry*>(entry.get())->Fn(args...);
    }

private:
    struct TypedEntry : Entry {
        std::function<void(Args...)> Fn;
    };
};

using TNotifyMethod = TMethod<TObject*>;

// Sender. A raising handler stops the firing; the exception is swallowed.
class TnotifyEventList : public TtypedEventList<TeventRaisePolicy::StopAndSwallow, TObject*> {};
// Sender, Key (character or virtual-key code), var Handled. Stops, swallowed.
class TkeyPressEventList
    : public TtypedEventList<TeventRaisePolicy::StopAndSwallow, TObject*, uint16_t&, bool&> {};
// Player, NewState. Exceptions reach the caller of Notify.
class TnewStateChangeEventList : public TtypedEventList<TeventRaisePolicy::Propagate, TObject*, uint8_t> {};
// Player, FileName. Propagates.
class TfileEventList : public TtypedEventList<TeventRaisePolicy::Propagate, TObject*, const QString&> {};
// Player, Volume. Propagates.
class TnewVolumeChangeEventList : public TtypedEventList<TeventRaisePolicy::Propagate, TObject*, int32_t> {};
// Form, Message. Propagates.
class TmessageEventList : public TtypedEventList<TeventRaisePolicy::Propagate, TObject*, TMessage&> {};
// Sender; used through the base operations by the application globals.
class TpropertyChangeEventList : public TtypedEventList<TeventRaisePolicy::Propagate, TObject*> {};
