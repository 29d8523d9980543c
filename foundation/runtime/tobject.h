#pragma once
// Root of the object model: every object that lists hold, events send or
// interfaces are asked of derives from TObject. Capability queries are
// dynamic_casts (see Supports); nothing is reference counted.
#include <QString>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The class's own name ("TqzObjectList"), taken from the run-time type.
    virtual QString ClassName() const;
};

// Returns the interface (or class) I of an object, or nullptr when it lacks it.
// Sorts and lookups ask this for every comparison, mostly of objects of one
// class, so the answer for the last class seen is remembered: the place of
// I inside an object of a given class never changes.
template <class I, class T>
I* Supports(T* object) {
    static_assert(std::is_polymorphic_v<T>);
    if (!object) return nullptr;
    thread_local const std::type_info* cachedType = nullptr;
    thread_local std::ptrdiff_t cachedOffset = 0;
    thread_local bool cachedFound = false;
    using Mutable = std::remove_const_t<T>;
    auto* obj = const_cast<Mutable*>(object);
    const std::type_info* type = &typeid(*obj);
    char* whole = static_cast<char*>(dynamic_cast<void*>(obj));
    if (type == cachedType) return cachedFound ? reinterpret_cast<I*>(whole + cachedOffset) : nullptr;
    I* result = dynamic_cast<I*>(obj);
    cachedType = type;
    cachedFound = result != nullptr;
    cachedOffset = result ? reinterpret_cast<char*>(result) - whole : 0;
    return result;
}
template <class I, class T>
const I* Supports(const T* object) {
    return Supports<I>(const_cast<T*>(object));
}

// Frees an object and clears the pointer (Delphi FreeAndNil).
template <class T>
void FreeAndNil(T*& object) {
    T* tmp = object;
    object = nullptr;
    delete tmp;
}
