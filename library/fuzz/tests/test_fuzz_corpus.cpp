// Replays the saved fuzz corpus of the library's file readers (tag lists,
// lists of lists, tag records, index files).
#include "library/fuzz/library_harnesses.h"
#include "testsupport/fuzz_corpus.h"

TEST(LibraryFuzzCorpus, EveryHarnessReplaysItsCorpus) {
    size_t count = 0;
    const TfuzzHarness* harnesses = LibraryFuzzHarnesses(count);
    ASSERT_EQ(count, 2u);
    testsupport::ReplayFuzzCorpus(QStringLiteral("library/fuzz/corpus"), harnesses, count);
}
