// Replays the saved fuzz corpus of the foundation's harnesses (CSV, INI,
// formulas, Jet SQL): seeds and every input a fuzzing run found.
#include "foundation/fuzz/foundation_harnesses.h"
#include "testsupport/fuzz_corpus.h"

TEST(FoundationFuzzCorpus, EveryHarnessReplaysItsCorpus) {
    size_t count = 0;
    const TfuzzHarness* harnesses = FoundationFuzzHarnesses(count);
    ASSERT_EQ(count, 5u);
    testsupport::ReplayFuzzCorpus(QStringLiteral("foundation/fuzz/corpus"), harnesses, count);
}
