/*
 * Loads a shared library by absolute path and calls a named no-argument entry. Each failure
 * returns E_FAIL; only a failed load and an exception are logged.
 */
#include "platform/dll_functions.h"

#include <dlfcn.h>
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "platform/log.h"

HRESULT CallDllFunction(const QString& DllFile, const QString& FunctionName) {
    if (!QFileInfo(DllFile).isFile()) return E_FAIL;
    // dlopen searches the library paths for a name without a slash, so the path is made absolute
    // first.
    const QByteArray path = QFile::encodeName(QFileInfo(DllFile).absoluteFilePath());
    // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here rather than
    // during the call.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        LogMessage("Cannot load " + DllFile + ": " + QString::fromLocal8Bit(dlerror()));
        return E_FAIL;
    }
    using Tentry = HRESULT (*)();
    auto entry = reinterpret_cast<Tentry>(dlsym(handle, FunctionName.toUtf8().constData()));
    if (!entry) return E_FAIL;
    // The handle is never closed, so the entry stays callable.
    try {
        return entry();
    } catch (const std::exception& e) {
        LogMessage(DllFile + " " + FunctionName + " raised: " + QString::fromUtf8(e.what()));
    } catch (...) {
        LogMessage(DllFile + " " + FunctionName + " raised an unknown exception");
    }
    return E_FAIL;
}

HRESULT RegisterComServer(const QString& DllFile) {
    return CallDllFunction(DllFile, "DllRegisterServer");
}
