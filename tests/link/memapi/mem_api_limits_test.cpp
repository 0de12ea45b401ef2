// The limits, defaults and nominal values that the memory API gives each value, and its library entry
// operations over the libraries' entry stores.
#include "support/mem_api_fixture.h"

#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"

using namespace MemApiTest;

namespace {

// The helpers read limits and defaults straight from the element type. They bypass the memory
// API's rules for each channel and type, so the tests can compare the API's answers against the
// type's own values.
class MemApiLimitsTest : public MemApiFixture {
protected:
    int elementMinimum(int element, int parameter)
    {
        return api->mixerMemory()->element(element)->typeMinValue(parameter);
    }
    int elementMaximum(int element, int parameter)
    {
        return api->mixerMemory()->element(element)->typeMaxValue(parameter);
    }
    int elementDefault(int element, int parameter)
    {
        return api->mixerMemory()->element(element)->defaultValue(parameter);
    }
};

TEST_F(MemApiLimitsTest, GraphicEQGainRangeFollowsTheLimitType)
{
    struct Case {
        int limitType;
        int minimum;
        int maximum;
    };
    const Case cases[] = {{0, -150, 150}, {1, -120, 120}, {2, -60, 60}, {3, -240, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limitType);
        // The limit type is a value for each channel, written here at channel 2 only.
        api->setValue(kGEQ, kGEQLimitType, 2, c.limitType, kLocal, 0);
        for (const int band : {4, 20, 34}) {
            EXPECT_EQ(api->minimumValue(kGEQ, band, 2), c.minimum) << band;
            EXPECT_EQ(api->maximumValue(kGEQ, band, 2), c.maximum) << band;
        }
        // A negative channel is read as its absolute value, so -2 gives the limits of channel 2.
        EXPECT_EQ(api->minimumValue(kGEQ, 4, -2), c.minimum) << "the absolute channel";
        // Only the band gains follow the limit type. The notch frequency keeps minimum 8, and
        // parameter 3 keeps the element's maximum.
        EXPECT_EQ(api->minimumValue(kGEQ, kGEQNotchFrequency, 2), 8) << "not a band gain";
        EXPECT_EQ(api->maximumValue(kGEQ, 3, 2), elementMaximum(kGEQ, 3)) << "not a band gain";
    }
    // Channel 3 was never given a limit type, so it keeps type 0 with its -150 to 150 range.
    EXPECT_EQ(api->minimumValue(kGEQ, 4, 3), -150) << "another channel keeps its own type";
}

TEST_F(MemApiLimitsTest, CompressorKneeIsNarrowForTheFirstTwoTypes)
{
    for (const int compressor : {kInputComp, kBusComp, kAUXComp, kMatrixComp, kStereoComp}) {
        SCOPED_TRACE(compressor);
        const int full = elementMaximum(compressor, kCompKnee);
        // The knee's full maximum must exceed 5, or the narrowed value could not be told apart
        // from the full one.
        ASSERT_GT(full, 5);
        for (const int type : {0, 1, 2, 3}) {
            api->setValue(compressor, kCompType, 1, type, kLocal, 0);
            // Compressor types 0 and 1 cap the knee at 5, while types 2 and 3 keep the element's
            // maximum. The other parameters are not affected.
            EXPECT_EQ(api->maximumValue(compressor, kCompKnee, 1), type < 2 ? 5 : full) << "type " << type;
            EXPECT_EQ(api->maximumValue(compressor, 7, 1), elementMaximum(compressor, 7)) << "not the knee";
        }
    }
}

TEST_F(MemApiLimitsTest, FixedLimitsOfSingleParameters)
{
    // The VU adjustment of the backup effect has a fixed maximum of 20, and its neighbouring
    // parameter does not.
    EXPECT_EQ(api->maximumValue(kBackupEffect, kEffectVUAdjust, 0), 20);
    EXPECT_EQ(api->maximumValue(kBackupEffect, kEffectVUAdjust - 1, 0), elementMaximum(kBackupEffect, 45));
    EXPECT_EQ(api->minimumValue(kInputFader, 0, 0), 0);
    EXPECT_EQ(api->maximumValue(kInputFader, 0, 0), 1023);
    // An effect-unit address that maps to no effect parameter (the last word, which no effect type
    // uses): minimum 0, the element's maximum.
    EXPECT_EQ(api->minimumValue(kEffect, 47, 0), 0);
    EXPECT_EQ(api->maximumValue(kEffect, 47, 0), elementMaximum(kEffect, 47));
    // Element indices outside 0 to 414 give 0 for both limits instead of failing.
    EXPECT_EQ(api->minimumValue(415, 0, 0), 0);
    EXPECT_EQ(api->maximumValue(-1, 0, 0), 0);
}

TEST_F(MemApiLimitsTest, NominalValueOfTheThirtySevenLevels)
{
    int count = 0;
    for (int element = 0; element < api->elementCount(); ++element) {
        for (int parameter = 0; parameter < api->parameterCount(element); ++parameter) {
            // value starts at -1, so the check below also proves that the out value is written
            // when the answer is false, with 0.
            int value = -1;
            const bool nominal = api->nominalValue(element, parameter, 0, &value);
            EXPECT_EQ(value, nominal ? 823 : 0) << element << "/" << parameter;
            count += nominal ? 1 : 0;
        }
    }
    // A scan of every address finds exactly 37 that have a nominal value, and each of them reports
    // 823.
    EXPECT_EQ(count, 37);

    struct Case {
        int element;
        int parameter;
        bool nominal;
    };
    const Case cases[] = {
        {kInputFader, 0, true},      {kInputFader, 1, false},     {kInputAUX, 2, true},
        {kInputAUX, 35, true},       {kInputAUX, 3, false},       {kInputAUX, 0, false},
        {kBusToMatrix, 1, true},     {kBusToMatrix, 15, true},    {kBusToMatrix, 0, false},
        {kAUXToMatrix, 7, true},     {kStereoToMatrix, 9, true},  {kBusFader, 0, false},
    };
    for (const Case& c : cases) {
        int value = -1;
        // The channel here is 5 instead of 0, and the answers match the scan, so these cases do
        // not depend on the channel.
        EXPECT_EQ(api->nominalValue(c.element, c.parameter, 5, &value), c.nominal) << c.element << "/" << c.parameter;
    }
    // With a null out pointer the call still answers and writes nothing.
    EXPECT_TRUE(api->nominalValue(kInputFader, 0, 0, nullptr)) << "the out pointer may be null";
}

// ---- Defaults from library entries ---------------------------------------------------------

class MemApiDefaultTest : public MemApiLimitsTest {
protected:
    MemApiDefaultTest()
    {
        // Libraries 0, 2 and 3 get fake stores, and library 1 has none. The memory API only holds
        // pointers to these members.
        api->stores[0] = &scenes;
        api->stores[2] = &gates;
        api->stores[3] = &compressors;
    }

    FakeEntryStore scenes;
    FakeEntryStore gates;
    FakeEntryStore compressors;
};

TEST_F(MemApiDefaultTest, GateDefaultsComeFromThePresetOfTheGateType)
{
    constexpr int kThreshold = 1;
    // The key is entry, element, parameter and channel. Gate type 0 reads entry 1 and type 1 reads
    // entry 2, always at channel 0.
    gates.values[{1, kInputGate, kThreshold, 0}] = 11;
    gates.values[{2, kInputGate, kThreshold, 0}] = 22;

    EXPECT_EQ(api->defaultValue(kInputGate, kThreshold, 9), 11);
    // The gate type is a value for each channel. Channel 9 moves to type 1 and channel 8 stays at
    // type 0.
    api->setValue(kInputGate, kGateType, 9, 1, kLocal, 0);
    EXPECT_EQ(api->defaultValue(kInputGate, kThreshold, 9), 22) << "type 1: preset entry 2, read at channel 0";
    EXPECT_EQ(api->defaultValue(kInputGate, kThreshold, 8), 11) << "another channel keeps type 0";
}

TEST_F(MemApiDefaultTest, CompressorDefaultsComeFromThePresetOfTheCompressorType)
{
    constexpr int kRatio = 5;
    for (int entry = 1; entry <= 4; ++entry) {
        // Compressor types 0 to 3 read entries 1 to 4. The values are stored at channel 0 although
        // the type is set on channel 3.
        compressors.values[{entry, kBusComp, kRatio, 0}] = 100 + entry;
    }
    const int expectedEntry[] = {1, 2, 3, 4};
    for (int type = 0; type < 4; ++type) {
        api->setValue(kBusComp, kCompType, 3, type, kLocal, 0);
        EXPECT_EQ(api->defaultValue(kBusComp, kRatio, 3), 100 + expectedEntry[type]) << "type " << type;
    }
}

TEST_F(MemApiDefaultTest, PanDefaultsComeFromTheInitialSceneAtTheSameChannel)
{
    // Pan defaults read scene entry 1 at the channel asked for, and channel -12 reads the same
    // value as 12.
    scenes.values[{1, kInputChannelPan, 0, 12}] = 7;
    scenes.values[{1, kStereoToMatrixPan, 2, 1}] = 9;
    EXPECT_EQ(api->defaultValue(kInputChannelPan, 0, 12), 7);
    EXPECT_EQ(api->defaultValue(kInputChannelPan, 0, -12), 7);
    EXPECT_EQ(api->defaultValue(kStereoToMatrixPan, 2, 1), 9);
}

TEST_F(MemApiDefaultTest, ElementDefaultWhenNoLibraryGivesOne)
{
    // The entry holds no such value.
    EXPECT_EQ(api->defaultValue(kInputChannelPan, 0, 13), elementDefault(kInputChannelPan, 0));
    // The library does not exist.
    api->stores.erase(3);
    // Once store 3 is removed, compressor defaults fall back to the element's default.
    EXPECT_EQ(api->defaultValue(kInputComp, kCompKnee, 0), elementDefault(kInputComp, kCompKnee));
    // Elements without library defaults.
    gates.values[{1, kInputFader, 0, 0}] = 500;
    EXPECT_EQ(api->defaultValue(kInputFader, 0, 0), elementDefault(kInputFader, 0));
    int value = -1;
    EXPECT_FALSE(api->libraryDefault(kInputFader, 0, 0, &value));
    // A failed libraryDefault leaves the out value as it was.
    EXPECT_EQ(value, -1);
}

// ---- Library entries -----------------------------------------------------------------------

class MemApiLibraryEntryTest : public MemApiLimitsTest {
protected:
    MemApiLibraryEntryTest()
    {
        // Only libraries 4 and 11 have stores in this fixture, so every other library counts as
        // missing.
        api->stores[4] = &eqs;
        api->stores[11] = &automix;
    }

    FakeEntryStore eqs;
    FakeEntryStore automix;
    // A 16-byte buffer filled with zeros, used as both source and destination of entry data.
    std::array<char, 16> buffer{};
};

TEST_F(MemApiLibraryEntryTest, OperationsReachTheLibrarysStore)
{
    EXPECT_EQ(api->readLibraryEntry(4, 3, buffer.data(), 16), 0);
    // The fake records the arguments that reach the store, and the two flags arrive as 1 and 0.
    // The call for library 11 reaches automix and not eqs.
    EXPECT_EQ(api->writeLibraryEntry(11, 5, buffer.data(), 12, 77, true, false), 0);
    EXPECT_TRUE(api->libraryEntryUsed(4, 3));
    EXPECT_FALSE(api->libraryEntryUsed(4, 2));
    // Each store logs only its own calls. libraryEntryUsed leaves no entry in the log.
    EXPECT_EQ(eqs.calls, (std::vector<std::string>{"read 3 16"}));
    EXPECT_EQ(automix.calls, (std::vector<std::string>{"write 5 12 77 1 0"}));
}

TEST_F(MemApiLibraryEntryTest, WriteModifiesTheDocument)
{
    EXPECT_EQ(api->writeLibraryEntry(4, 3, buffer.data(), 16, 0, false, false), 0);
    EXPECT_TRUE(api->isDocumentModified());
    api->clearDocumentModified();
    eqs.writeResult = -11;
    // A store's failure code comes back unchanged. clearDocumentModified() before it separates
    // this write from the first.
    EXPECT_EQ(api->writeLibraryEntry(4, 3, buffer.data(), 16, 0, false, false), -11) << "the store's result";
}

TEST_F(MemApiLibraryEntryTest, EraseClearsOnlyWhatItCouldUnprotect)
{
    EXPECT_EQ(api->eraseLibraryEntry(4, 3, kAll), 0);
    // An erase first unprotects the entry and then clears it, and the same marks travel to both
    // calls.
    EXPECT_EQ(eqs.calls, (std::vector<std::string>{"protect 3 0 4095", "clear 3 4095"}));

    eqs.calls.clear();
    eqs.protectResult = -5; // a read-only entry
    // When unprotecting fails, the entry is not cleared and the store's code is returned.
    EXPECT_EQ(api->eraseLibraryEntry(4, 1, kAll), -5);
    EXPECT_EQ(eqs.calls, (std::vector<std::string>{"protect 1 0 4095"}));
}

TEST_F(MemApiLibraryEntryTest, BadArgumentsAndMissingLibrariesAreRefused)
{
    struct Case {
        int library;
        int entry;
        int result;
    };
    // Libraries -1 and 12 lie outside 0 to 11, and entry -1 is invalid: all three give -1.
    // Libraries 5 and 0 are valid but have no store here, and give -3.
    const Case cases[] = {{-1, 1, -1}, {12, 1, -1}, {4, -1, -1}, {5, 1, -3}, {0, 1, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.library << "/" << c.entry);
        EXPECT_EQ(api->readLibraryEntry(c.library, c.entry, buffer.data(), 16), c.result);
        EXPECT_EQ(api->writeLibraryEntry(c.library, c.entry, buffer.data(), 16, 0, false, false), c.result);
        EXPECT_EQ(api->eraseLibraryEntry(c.library, c.entry, kAll), c.result);
        EXPECT_FALSE(api->libraryEntryUsed(c.library, c.entry));
    }
    // A null buffer or a negative length is refused with -1 before the store is called. The empty
    // call log and the unmodified document prove it.
    EXPECT_EQ(api->readLibraryEntry(4, 1, nullptr, 16), -1);
    EXPECT_EQ(api->readLibraryEntry(4, 1, buffer.data(), -1), -1);
    EXPECT_EQ(api->writeLibraryEntry(4, 1, nullptr, 16, 0, false, false), -1);
    EXPECT_TRUE(eqs.calls.empty());
    EXPECT_FALSE(api->isDocumentModified());
}

} // namespace
