#pragma once
// Fuzz harnesses of the library's binary files, read from memory: tag lists
// ("ZATL"), lists of tag lists ("ZALL"), single tag records ("TPF0") and
// the index files ("IXTL", "IXAL", "IXAR", "IXGR", "IXYR"). See
// foundation/fuzz/fuzz_harness.h.
#include "foundation/fuzz/fuzz_harness.h"

// By the first four bytes: a tag list, a list of lists or tag records. What
// was read is saved, read back and saved again: both saves must be equal.
int FuzzTagListFile(const uint8_t* data, size_t size);
// By the first four bytes: the index file of a list, albums, artists,
// genres or years, read against a small master list; then the same round
// trip as above.
int FuzzIndexFile(const uint8_t* data, size_t size);

// The harnesses above in a fixed order.
const TfuzzHarness* LibraryFuzzHarnesses(size_t& count);
