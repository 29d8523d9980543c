// libFuzzer entry of one harness (HM_HARNESS names its function, declared
// in HM_HARNESS_HEADER).
#include HM_HARNESS_HEADER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HM_HARNESS(data, size);
    return 0;
}
