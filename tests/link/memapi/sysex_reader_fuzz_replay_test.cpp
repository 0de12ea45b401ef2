// The committed fuzz corpus of the system-exclusive reader, replayed through the body the fuzz
// target runs; the body aborts when the reader breaks its contract.
#include "corpus_replay.h"
#include "sysex_reader_fuzz.h"

#include <gtest/gtest.h>

namespace {

TEST(SysexReaderFuzzCorpus, ReplaysClean)
{
    EXPECT_GT(replayCorpus("sysex_reader", fuzzSysexReader), 0);
}

} // namespace
