#pragma once
// Fuzz harnesses of the tag readers: each reads one input from memory.
// libFuzzer drives them (scripts/fuzz); a test replays the saved corpus.
#include "foundation/fuzz/fuzz_harness.h"

int FuzzId3v2(const uint8_t* data, size_t size);
int FuzzMpegFrames(const uint8_t* data, size_t size);
int FuzzMp4Atoms(const uint8_t* data, size_t size);
int FuzzApeTag(const uint8_t* data, size_t size);

// The four harnesses in a fixed order.
const TfuzzHarness* FuzzHarnesses(size_t& count);
