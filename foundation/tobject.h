#pragma once
// Root of the object model: every object that lists hold, events send or
// interfaces are asked of derives from TObject. Capability queries are
// dynamic_casts (see Supports); nothing is reference counted.
#include <QString>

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
template <class I, class T>
I* Supports(T* object) {
    return object ? dynamic_cast<I*>(object) : nullptr;
}
template <class I, class T>
const I* Supports(const T* object) {
    return object ? dynamic_cast<const I*>(object) : nullptr;
}

// Frees an object and clears the pointer (Delphi FreeAndNil).
template <class T>
void FreeAndNil(T*& object) {
    T* tmp = object;
    object = nullptr;
    delete tmp;
}
