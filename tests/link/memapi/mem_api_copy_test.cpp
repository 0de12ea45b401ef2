// Channel copy and paste through the memory API.
#include "support/mem_api_fixture.h"

#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "platform/hresult.h"

using namespace MemApiTest;

namespace {

class MemApiCopyTest : public MemApiFixture {
protected:
    // Writes a value with the change rules off, then clears its marks, so a test sees only the
    // marks a paste sets and the value is not altered by the rules on the way.
    void write(int element, int parameter, int channel, int value)
    {
        // The lock is held while rules are off so nothing else changes memory in between.
        api->lock();
        CMixerMemory& memory = *api->mixerMemory();
        const bool rules = memory.rulesEnabled();
        memory.setRulesEnabled(false);
        memory.element(element)->setValue(channel, parameter, value, 0);
        memory.setRulesEnabled(rules);
        memory.element(element)->clearMarks(kAll);
        api->unlock();
    }
};

TEST_F(MemApiCopyTest, PasteNeedsACopy)
{
    EXPECT_FALSE(api->canPasteChannel());
    // Pasting with nothing copied fails.
    EXPECT_EQ(api->pasteChannel(96 + 5), E_FAIL);
    // Channel 126 is outside the copyable range, and a refused copy leaves nothing to paste.
    EXPECT_EQ(api->copyChannel(126), kMemErrRange);
    EXPECT_FALSE(api->canPasteChannel()) << "a refused copy leaves nothing to paste";
}

TEST_F(MemApiCopyTest, CopiedChannelIsPastedWithLocalMarks)
{
    write(kBusFader, 0, 2, 612);
    // Channel 96 + 2 is bus 2, the same bus channel written above.
    ASSERT_EQ(api->copyChannel(96 + 2), kMemOk);
    EXPECT_TRUE(api->canPasteChannel());

    ASSERT_EQ(api->pasteChannel(96 + 5), kMemOk);
    EXPECT_EQ(api->getValue(kBusFader, 0, 5), 612);
    EXPECT_TRUE(api->testMark(kBusFader, 0, 5, kNotify, false)) << "shown again";
    EXPECT_FALSE(api->testMark(kBusFader, 0, 5, kTransmit, false))
        << "not sent value by value: the channel goes to the console as one library transfer";

    // 104 + 5 is an AUX channel, a different kind from the copied bus, so the paste is refused.
    EXPECT_EQ(api->pasteChannel(104 + 5), kMemErrKind) << "a bus into an AUX";
    EXPECT_TRUE(api->canPasteChannel()) << "a paste does not consume the copy";
}

} // namespace
