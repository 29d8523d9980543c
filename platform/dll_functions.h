#pragma once
// Calling an entry point of a shared library by name. The library stays
// loaded for the life of the process.
#include <QString>
#include <cstdint>

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);

// Loads DllFile, looks up FunctionName and calls it without arguments,
// returning its result; E_FAIL when the file is missing, does not load,
// lacks the function, or the call raises.
HRESULT CallDllFunction(const QString& DllFile, const QString& FunctionName);
// Calls the library's "DllRegisterServer".
HRESULT RegisterComServer(const QString& DllFile);
