#pragma once
// A fuzz harness: one function that takes one input from memory. libFuzzer
// drives each (scripts/fuzz, the clang tree in fuzz/); a test of the normal
// tree replays the saved corpus through the same functions.
//
// A harness returns 0. Library errors (Exception) are expected answers to
// bad input and are caught inside; crashes, hangs, sanitizer reports, other
// exceptions and a broken round trip (the harness aborts) are findings.
#include <cstddef>
#include <cstdint>

struct TfuzzHarness {
    const char* Name;  // also the corpus folder's name
    int (*Run)(const uint8_t*, size_t);
};
