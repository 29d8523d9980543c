// Entry points for the CallDllFunction tests.
#include <cstdint>
#include <stdexcept>

namespace {
// Incremented by DllRegisterServer and read by RegisterCalls, so a test can check that the entry
// point ran.
int32_t gRegisterCalls = 0;
}

extern "C" {
__attribute__((visibility("default"))) int32_t ReturnFortyTwo() {
    return 42;
}
__attribute__((visibility("default"))) int32_t DllRegisterServer() {
    ++gRegisterCalls;
    return 0;
}
__attribute__((visibility("default"))) int32_t RegisterCalls() {
    return gRegisterCalls;
}
// Throws across the C boundary so a test can see how a failing entry point is reported.
__attribute__((visibility("default"))) int32_t Raises() {
    throw std::runtime_error("entry point failed");
}
}
