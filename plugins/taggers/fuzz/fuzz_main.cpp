// libFuzzer entry of one harness (HM_HARNESS names it).
#include "plugins/taggers/fuzz/fuzz_harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HM_HARNESS(data, size);
    return 0;
}
