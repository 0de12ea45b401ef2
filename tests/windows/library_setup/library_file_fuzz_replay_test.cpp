// The committed corpus of the library-file fuzz target, replayed through the target's body, which
// aborts when a refused file changed the table or a read table does not write and read back to itself.
#include "corpus_replay.h"

#include <gtest/gtest.h>

int fuzzLibraryFile(const uint8_t* data, size_t size);

TEST(LibraryFileFuzzReplay, CorpusKeepsTheReaderContract)
{
    EXPECT_GT(replayCorpus("library_file", fuzzLibraryFile), 0);
}
