/*
 * Checks that PatchReset restores the factory input and output patches through IPatchResetTarget.
 * A recording target keeps every setValue call in order. Each test builds the full expected
 * sequence itself, taking addresses from the named-address registry and turning them into global
 * element numbers with MemoryAreas::globalElement. The two sequences are compared whole, so both
 * the values and the order of the writes count.
 */
#include "link/texts/patch_reset.h"

#include "memory/tables/memory_areas.h"
#include "memory/tables/named_address_registry.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace patch_reset_test {

namespace {

using Write = std::tuple<int, int, int, int>; // element, parameter, channel, value

// Appends each write in call order and reports success with 0 for every one.
class RecordingTarget : public IPatchResetTarget {
public:
    int setValue(int element, int parameter, int channel, int value) override
    {
        writes.emplace_back(element, parameter, channel, value);
        return 0;
    }
    std::vector<Write> writes;
};

// Global element and parameter of a key pair, from the registry.
std::pair<int, int> addressOf(const char* element, const char* parameter)
{
    // The registry is opened and closed around every lookup, and a name it does not know fails the
    // test.
    openNamedAddressRegistry();
    MemAddress address;
    EXPECT_TRUE(lookupNamedAddress(address, element, parameter));
    closeNamedAddressRegistry();
    return {MemoryAreas::globalElement(address.area, address.element), address.param};
}

TEST(PatchResetTest, InputPatchRestoresTheFactorySources)
{
    // The factory sources as positions of the patch-source list.
    std::vector<int> sources;
    // Appends first through last inclusive, so run(1, 32) adds 32 positions.
    const auto run = [&sources](int first, int last) {
        for (int n = first; n <= last; ++n) {
            sources.push_back(n);
        }
    };
    run(1, 32);
    run(41, 48);
    run(57, 64);
    run(73, 80);
    run(89, 96);
    run(105, 112);
    run(121, 122);
    run(129, 130);
    run(137, 152);
    run(155, 158);
    // The ten runs add up to 96 sources, one per input channel; channel 32 gets source 41, since
    // the first run fills channels 0 to 31.
    ASSERT_EQ(sources.size(), 96u);

    const auto [element, parameter] = addressOf("kChannelInput", "kChannelIn");
    std::vector<Write> expected;
    for (int channel = 0; channel < 96; ++channel) {
        expected.emplace_back(element, parameter, channel, sources[static_cast<size_t>(channel)]);
    }
    RecordingTarget target;
    PatchReset::resetInputPatch(target);
    EXPECT_EQ(target.writes, expected);
}

TEST(PatchResetTest, OutputPatchRestoresTheFactoryBuses)
{
    std::vector<Write> expected;
    const int slotOutput = addressOf("kSlotOutput", "kSlotOut1").first;
    for (int channel = 0; channel < 6; ++channel) {
        for (int parameter = 0; parameter < 16; ++parameter) {
            // Each of the six slot outputs gets 16 parameters, and parameter % 8 + 1 repeats 1 to
            // 8, so parameter 9 gets 2.
            expected.emplace_back(slotOutput, parameter, channel, parameter % 8 + 1);
        }
    }
    const auto [omni, omniParameter] = addressOf("kOmniOutput", "kOmniOut");
    for (int channel = 0; channel < 8; ++channel) {
        // Omni channels 0 to 7 receive 9 to 16.
        expected.emplace_back(omni, omniParameter, channel, channel + 9);
    }
    const auto [digital, digitalParameter] = addressOf("kDigital2trOut", "kDigital2trOutIndex");
    for (int channel = 0; channel < 6; ++channel) {
        // The six digital outputs alternate between 29 and 30.
        expected.emplace_back(digital, digitalParameter, channel, channel % 2 + 29);
    }
    RecordingTarget target;
    PatchReset::resetOutputPatch(target);
    EXPECT_EQ(target.writes, expected);
    // expected[15] is the last write of slot channel 0, parameter 15, which must be what the
    // registry calls kSlotOut16, tying the zero-based loop to the registry's numbering.
    EXPECT_EQ(std::get<1>(expected[15]), addressOf("kSlotOutput", "kSlotOut16").second);
}

} // namespace

} // namespace patch_reset_test
