/*
 * Gives each object a readable class name from its run-time type, demangled through the C++ ABI
 * and stripped of namespace prefixes.
 */
#include "foundation/runtime/tobject.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

QString TObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    // Drop namespace qualification ("(anonymous namespace)::TFoo" -> "TFoo").
    if (!name.contains('<')) {
        // Template names are left whole, since the "::" inside their arguments would cut them in
        // the wrong place.
        const qsizetype p = name.lastIndexOf("::");
        if (p >= 0) name = name.mid(p + 2);
    }
    return name;
}
