/*
 * Tests the element layer of the mixer memory. A fixture builds synthetic tables, constructs a
 * CMixerMemory from them, calls initialize and then caches the scene and setup elements. Each test
 * drives one family of CElement calls and checks both the result code and the stored bytes or
 * marks. The families are typed values and clamping, holds and locks, view redirection, the scene
 * edit flag, change rules, linked writes, marks, second values, whole-array copies and pairing
 * hooks. Plain function-pointer callbacks cannot capture, so they report through the file-level
 * records g_rule and g_channelOn; ChangeRuleTest resets g_rule in SetUp.
 */
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/element_numbers.h"

#include "support/synthetic_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace element_test {

using namespace Elements;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Element 22 (a scene element) and element 140 (a setup element) carry one parameter of every value
// kind over 10 channels, in 3 groups, with all twelve mark kinds, a hold bitmap and second arrays.
constexpr int kScene = 22;
constexpr int kSetup = 140;
constexpr int kChannels = 10;
// Parameter indices in the order the fixture lists them. kKindParams is their count, 7, and so
// also the first invalid parameter index.
enum KindParam : int { kBit, kByte, kSByte, kWord, kSWord, kDWord, kSDWord, kKindParams };

// Every test gets a fresh memory built from the same tables, so no value, mark or flag carries
// over between tests.
class ElementTest : public ::testing::Test {
protected:
    ElementTest()
    {
        // addType takes a value kind, minimum, maximum and default, as the tests bear out. For the
        // byte type, 200 is the clamp maximum and 10 is the default that out-of-range storage
        // reads back as.
        const uint16_t byteType = t.addType(kKindByte, 0, 200, 10);
        const uint16_t sbyteType = t.addType(kKindSignedByte, -63, 63, 0);
        const uint16_t wordType = t.addType(kKindWord, 0, 1023, 823);
        const uint16_t swordType = t.addType(kKindSignedWord, -960, 120, 0);
        // The maximum of -1 never comes into play, because unsigned double words are never
        // range-checked.
        const uint16_t dwordType = t.addType(kKindDoubleWord, 0, -1, 0);
        const uint16_t sdwordType = t.addType(kKindSignedDoubleWord, 0, 51839999, 1);
        const uint16_t fullSDword = t.addType(kKindSignedDoubleWord, INT_MIN, INT_MAX, 0);
        // Name characters clamp to 32-126 and default to 32, so a stored 0 reads as 32.
        const uint16_t charType = t.addType(kKindSignedByte, 32, 126, 32);
        // -240 to 150 is the widest gain range; the GEQ limit type narrows it per channel.
        const uint16_t gainType = t.addType(kKindSignedWord, -240, 150, 0);
        const uint16_t limitType = t.addType(kKindByte, 0, 3, 0);
        const uint16_t knobType = t.addType(kKindByte, 0, 127, 0);

        for (const int number : {kScene, kSetup}) {
            SyntheticTables::Element& e = t.element(number);
            e.markKinds = 0xFFF;
            e.holdBitmap = true;
            e.secondArrays = true;
            e.channels = kChannels;
            e.groups = 3;
            // Each pair is {type, group}, and type 0 yields a one-bit value. The groups come out
            // as {bit, byte}, {signed byte, word, signed word} and {double word, signed double
            // word}, which gives maxParamsPerGroup 3 and paramGroup(kWord) 1.
            e.params = {{0, 0}, {byteType, 0}, {sbyteType, 1}, {wordType, 1}, {swordType, 1}, {dwordType, 2}, {sdwordType, 2}};
        }
        // The full signed double word range lets both the idle value 1 and the running value 0 be
        // stored as given.
        t.element(kAutomixInfo) = {.markKinds = 0x38, .memoryClass = 10, .params = {{fullSDword, 0}}};
        // This element carries the scene edit flag at parameter kMemSceneEditFlag. Because it is a
        // separate element, redirecting the scene view does not redirect the flag.
        t.element(kBackupMemoryScene) = {.markKinds = 0x7C, .holdBitmap = true, .params = {{byteType, 0}, {byteType, 0}, {0, 0}}};
        t.element(kBackupMemoryScene).memoryClass = 4;
        // Four one-bit flags. The name test toggles flag 2 for input channel names and flag 3 for
        // bus module names.
        t.element(kSetupNameAutoCopy).params = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
        t.element(kSetupNameAutoCopy).memoryClass = 3;
        // 56 channels, because the touch-sense test uses kTouchSenseSetting and the index before
        // it as channel numbers.
        t.element(kSetupPreference).channels = 56;
        t.element(kGEQ).channels = 6;
        // GEQ layout: parameters 0-3 are bits, 4-34 are gains, and 35 is the limit type that sets
        // each channel's gain range.
        t.element(kGEQ).params.assign(36, {gainType, 0});
        for (int p = 0; p < 4; ++p) {
            t.element(kGEQ).params[static_cast<size_t>(p)] = {0, 0};
        }
        t.element(kGEQ).params[35] = {limitType, 0};
        for (const int name : {kInputChannelName, kBusModuleName}) {
            t.element(name).channels = 4;
            t.element(name).params.assign(20, {charType, 0});
        }
        t.element(kSceneTitle).params.assign(16, {charType, 0});
        t.element(kInputChannelOn).channels = 4;
        t.element(kPlugin).channels = 8;
        t.element(kPlugin).params.assign(9, {knobType, 0});
        t.element(kNumModules).params.assign(10, {wordType, 0});
        // kNumModules keeps no mark kinds at all.
        t.element(kNumModules).markKinds = 0;
        t.element(kEffect).channels = 8;
        t.element(kEffect).params.assign(50, {knobType, 0});
        t.element(200).channels = 0; // an element without values

        // The memory is built only after every table entry is set, and initialize runs before any
        // element is fetched, as it does for every memory in this file.
        memory = std::make_unique<CMixerMemory>(t.tables());
        memory->initialize();
        scene = memory->element(kScene);
        setup = memory->element(kSetup);
        memory->element(kAutomixInfo)->setValue(0, 0, 1, 0); // automix sequence idle: holds lock nothing
    }

    // The automix value is inverted: 0 means running and 1 means idle. Holds turn into locks only
    // while it reads 0.
    void setAutomixRunning(bool running) { memory->element(kAutomixInfo)->setValue(0, 0, running ? 0 : 1, 0); }

    // Copies count raw bytes from the address valueLocation reports, which exposes the big-endian
    // storage. It uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function
    // returning void.
    std::vector<uint8_t> storedBytes(CElement& element, int channel, int param, size_t count)
    {
        ValueLocation location;
        EXPECT_EQ(element.valueLocation(channel, param, location), kMemOk);
        return {location.address, location.address + count};
    }

    // Reads the scene edit flag through the element that holds it.
    int editFlag() const { return memory->element(kBackupMemoryScene)->value(0, kMemSceneEditFlag); }
    void clearEditFlag() { memory->element(kBackupMemoryScene)->writeValue(0, kMemSceneEditFlag, 0, false); }

    SyntheticTables t;
    std::unique_ptr<CMixerMemory> memory;
    CElement* scene = nullptr;
    CElement* setup = nullptr;
};

// ---- Values of every kind ------------------------------------------------------------------------

struct KindCase {
    // One row per range-checked kind. Bits and unsigned double words have their own tests because
    // bits pack into bytes and double words skip the range check.
    const char* name;
    int param;
    int value;                  // within the range
    std::vector<uint8_t> bytes; // its storage at channel 3
    int below;                  // below the minimum, and the minimum it clamps to
    int minimum;
    int above;
    int maximum;
};

// Storage is big-endian two's complement: 199 is 0xC7, -63 is 0xC1, 823 is 0x0337 and -960 is
// 0xFC40. 51839999 is 0x031703FF, one below 0x03170400 = 51840000, the value in the "above"
// column.
const std::vector<KindCase> kKindCases = {
    {"byte", kByte, 199, {0xC7}, -5, 0, 201, 200},
    {"signed byte", kSByte, -63, {0xC1}, -64, -63, 100, 63},
    {"word", kWord, 823, {0x03, 0x37}, -1, 0, 1024, 1023},
    {"signed word", kSWord, -960, {0xFC, 0x40}, -2000, -960, 121, 120},
    {"signed double word", kSDWord, 51839999, {0x03, 0x17, 0x03, 0xFF}, -1, 0, 51840000, 51839999},
};

TEST_F(ElementTest, SetAndGetEveryKindBigEndian)
{
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.name);
        // Writing the same value twice shows the second write is recognised as unchanged and
        // answered with kMemNoChange.
        EXPECT_EQ(scene->setValue(3, c.param, c.value, MarkMasks::kAll), kMemOk);
        EXPECT_EQ(scene->value(3, c.param), c.value);
        EXPECT_EQ(storedBytes(*scene, 3, c.param, c.bytes.size()), c.bytes);
        EXPECT_EQ(scene->setValue(3, c.param, c.value, MarkMasks::kAll), kMemNoChange);
        // initialize leaves storage at zero rather than at type defaults: channel 2's byte reads 0
        // even though its type default is 10.
        EXPECT_EQ(scene->value(2, c.param), 0) << "neighbouring channel untouched";
    }
}

// Marks are 0 so that only the stored value matters. Each out-of-range write stores the bound
// once, and the repeat then compares equal.
TEST_F(ElementTest, ClampsToTheRangeThenReportsNoChange)
{
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scene->setValue(4, c.param, c.above, 0), kMemOk);
        EXPECT_EQ(scene->value(4, c.param), c.maximum);
        EXPECT_EQ(scene->setValue(4, c.param, c.above, 0), kMemNoChange);
        EXPECT_EQ(scene->setValue(4, c.param, c.below, 0), kMemOk);
        EXPECT_EQ(scene->value(4, c.param), c.minimum);
        EXPECT_EQ(scene->setValue(4, c.param, c.below, 0), kMemNoChange);
    }
}

TEST_F(ElementTest, BitsPackEightToAByteLeastSignificantFirst)
{
    for (const int channel : {0, 3, 9}) {
        EXPECT_EQ(scene->setValue(channel, kBit, 1, 0), kMemOk);
    }
    EXPECT_EQ(scene->setValue(9, kBit, 7, 0), kMemNoChange) << "clamped to 1, already set";
    // Ten one-bit channels need ceil(10 / 8) = 2 bytes.
    EXPECT_EQ(scene->paramArraySize(kBit), 2);
    // Channels 0 and 3 are bits 0 and 3 of byte 0, giving 0x09. Channel 9 is bit 1 of byte 1,
    // giving 0x02.
    EXPECT_EQ(storedBytes(*scene, 0, kBit, 2), (std::vector<uint8_t>{0x09, 0x02}));
    ValueLocation location;
    scene->valueLocation(9, kBit, location);
    // Width 0 identifies a packed bit, and bit gives its position in the byte: 9 - 8 = 1.
    EXPECT_EQ(location.width, 0);
    EXPECT_EQ(location.bit, 1);
    EXPECT_EQ(scene->setValue(3, kBit, 0, 0), kMemOk);
    // Clearing channel 3 removes bit 3: 0x09 without 0x08 leaves 0x01.
    EXPECT_EQ(storedBytes(*scene, 0, kBit, 1), std::vector<uint8_t>{0x01});
}

TEST_F(ElementTest, UnsignedDoubleWordsAreNeverRangeChecked)
{
    // The values include -1 and INT_MIN, both outside the type's nominal 0 to -1 range; each is
    // stored unchanged, and a repeat write still reports kMemOk.
    for (const int value : {-1, INT_MIN, 0x7FFFFFFF, 0}) {
        EXPECT_EQ(scene->setValue(1, kDWord, value, 0), kMemOk) << value;
        EXPECT_EQ(scene->setValue(1, kDWord, value, 0), kMemOk) << "never reported unchanged";
        EXPECT_EQ(scene->value(1, kDWord), value);
    }
    scene->setValue(1, kDWord, -1, 0);
    // -1 occupies all four bytes as 0xFF.
    EXPECT_EQ(storedBytes(*scene, 1, kDWord, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(scene->setValueLinked(1, kDWord, -1), kMemOk) << "the linked write does not compare them either";
}

TEST_F(ElementTest, StoredValueOutsideTheTypeRangeReadsAsDefault)
{
    ValueLocation location;
    // The byte 250 is poked in through the raw address, bypassing setValue's clamp.
    ASSERT_EQ(scene->valueLocation(5, kByte, location), kMemOk);
    *location.address = 250; // above the byte type's maximum of 200
    // Out-of-range storage reads as the type default 10, while raw access returns the stored byte
    // itself.
    EXPECT_EQ(scene->value(5, kByte), 10);
    memory->setRawAccess(true);
    EXPECT_EQ(scene->value(5, kByte), 250);
    memory->setRawAccess(false);
}

TEST_F(ElementTest, BadIndicesAnswerRangeOrNeutralValues)
{
    // Reads with a bad channel fall back to the parameter default, reads with a bad parameter give
    // 0, and every write path answers kMemErrRange.
    EXPECT_EQ(scene->value(kChannels, kWord), 823) << "bad channel reads the default";
    EXPECT_EQ(scene->value(-1, kWord), 823);
    EXPECT_EQ(scene->value(0, kKindParams), 0) << "bad parameter reads 0";
    EXPECT_EQ(scene->setValue(kChannels, kWord, 1, 0), kMemErrRange);
    EXPECT_EQ(scene->setValue(0, -1, 1, 0), kMemErrRange);
    EXPECT_EQ(scene->setValueLinked(0, kKindParams, 1), kMemErrRange);
    EXPECT_EQ(scene->writeValue(kChannels, kWord, 1, false), kMemErrRange);
    EXPECT_EQ(scene->setOtherValue(kSetup, 0, kKindParams, 1, 0), kMemErrRange);
    // Valid element numbers run from 0 to elementCount() - 1 = 414, so 415 is rejected.
    EXPECT_EQ(scene->setOtherValue(415, 0, 0, 1, 0), kMemErrRange);
    EXPECT_EQ(scene->minValue(kKindParams, 0), 0);
    EXPECT_EQ(scene->defaultValue(-1), 0);
    EXPECT_EQ(scene->paramTypeId(kKindParams), -1);
    EXPECT_EQ(scene->paramArray(kKindParams), nullptr);

    // Element 200 has zero channels, so even channel 0 is invalid.
    CElement& empty = *memory->element(200);
    EXPECT_EQ(empty.setValue(0, 0, 1, 0), kMemErrRange) << "an element without channels accepts no channel";
    EXPECT_EQ(empty.value(0, 0), 0);
    std::vector<uint8_t> buffer(8);
    EXPECT_EQ(empty.paramValues(0, buffer), kMemErrRange);
}

TEST_F(ElementTest, ShapeAndTypeQueries)
{
    EXPECT_EQ(scene->elementCount(), 415);
    EXPECT_EQ(scene->elementNumber(), kScene);
    EXPECT_EQ(scene->channelCount(), kChannels);
    EXPECT_EQ(scene->paramCount(), kKindParams);
    EXPECT_EQ(scene->groupCount(), 3);
    // Group 1 holds three parameters, which makes it the largest group.
    EXPECT_EQ(scene->maxParamsPerGroup(), 3);
    EXPECT_EQ(scene->valueKind(kSWord), kKindSignedWord);
    EXPECT_EQ(scene->valueWidth(kSWord), 2);
    EXPECT_EQ(scene->valueWidth(kBit), 0);
    EXPECT_EQ(scene->paramGroup(kWord), 1);
    EXPECT_EQ(scene->typeMinValue(kSWord), -960);
    EXPECT_EQ(scene->typeMaxValue(kSWord), 120);
    EXPECT_EQ(scene->memoryClass(), 0u);
    // memoryClass answers with a class bit mask, here MemoryClasses::bits(3) for the setup
    // element.
    EXPECT_EQ(setup->memoryClass(), MemoryClasses::bits(3));
    EXPECT_EQ(scene->markKinds(), 0xFFFu);
    // 2 + 10 + 10 + 20 + 20 (+2 alignment) + 40 + 40 bytes from the bit array's start.
    EXPECT_EQ(scene->valueSpan(), 2 + 10 + 10 + 20 + 20 + 2 + 40 + 40);
    std::array<char, 9> text{};
    EXPECT_EQ(scene->displayName(text), kMemOk);
    // A 9-byte buffer holds eight characters plus the terminator, and the scene's name comes back
    // as eight spaces.
    EXPECT_STREQ(text.data(), "        ");
    EXPECT_EQ(scene->valueText(kKindParams, text), kMemErrRange);
}

// ---- Locks and holds -----------------------------------------------------------------------------

TEST_F(ElementTest, HeldValueIsLockedWhileAutomationRuns)
{
    // A hold alone blocks nothing. isLocked turns true only when the value is held and automix is
    // running, and a locked write leaves the old value in place.
    EXPECT_EQ(scene->setHold(2, kWord, true), kMemOk);
    EXPECT_TRUE(scene->isHeld(2, kWord));
    EXPECT_FALSE(scene->isLocked(2, kWord)) << "sequence idle";
    setAutomixRunning(true);
    EXPECT_TRUE(scene->isLocked(2, kWord));
    EXPECT_EQ(scene->setValue(2, kWord, 100, 0), kMemErrLocked);
    EXPECT_EQ(scene->value(2, kWord), 0);
    EXPECT_EQ(scene->setValue(3, kWord, 100, 0), kMemOk) << "other values are not held";

    // Recall mode lets setValue pass a lock, and setRecalling(false) restores normal checking for
    // the writes that follow.
    memory->setRecalling(true);
    EXPECT_EQ(scene->setValue(2, kWord, 100, 0), kMemOk) << "a recall ignores locks";
    memory->setRecalling(false);
    EXPECT_EQ(scene->setValueLinked(2, kWord, 200), kMemOk) << "the linked write consults no lock";

    // Releasing the hold clears the lock even though automix is still running.
    EXPECT_EQ(scene->setHold(2, kWord, false), kMemOk);
    EXPECT_EQ(scene->setValue(2, kWord, 300, 0), kMemOk);
}

TEST_F(ElementTest, HoldBitsEdgeCases)
{
    // For a bad index setHold refuses, yet isHeld answers true.
    EXPECT_EQ(scene->setHold(kChannels, 0, true), kMemErrRange);
    EXPECT_TRUE(scene->isHeld(kChannels, 0)) << "a bad index counts as held";
    // GEQ has no hold bitmap: setHold reports success but nothing becomes held, and even channel
    // 99 reads as not held.
    CElement& noHold = *memory->element(kGEQ);
    EXPECT_EQ(noHold.setHold(0, 0, true), kMemOk);
    EXPECT_FALSE(noHold.isHeld(0, 0));
    EXPECT_FALSE(noHold.isHeld(99, 0));
}

// ---- View redirection ----------------------------------------------------------------------------

TEST_F(ElementTest, RedirectedViewReadsAndWritesTheImageAndBlocksOtherElements)
{
    // 500 goes into the live scene first so that restoreView can be checked against it.
    scene->setValue(1, kWord, 500, 0);
    clearEditFlag();
    ValueOffset offset;
    // valueOffset is relative to the scene region, so the same offset indexes the image, which is
    // sized to the region's used length.
    ASSERT_EQ(scene->valueOffset(1, kWord, offset), kMemOk);
    std::vector<uint8_t> image(memory->regionUsed(MemoryClasses::bits(MemoryClasses::kScene)), 0);
    // The big-endian bytes 0x01, 0x02 read back as 0x0102 = 258.
    image[offset.offset] = 0x01;
    image[offset.offset + 1] = 0x02;

    ASSERT_EQ(memory->redirectView(image), kMemOk);
    EXPECT_EQ(scene->value(1, kWord), 0x0102);
    EXPECT_EQ(scene->setValue(1, kWord, 7, 0), kMemOk);
    // Writing 7 stores 0x00 0x07 at the offset, so the low byte lands at offset + 1.
    EXPECT_EQ(image[offset.offset + 1], 7);
    // While the view is redirected, other elements such as setup refuse writes from every path,
    // including setOtherValue from the scene.
    EXPECT_TRUE(setup->isWriteBlocked());
    EXPECT_FALSE(scene->isWriteBlocked());
    EXPECT_EQ(setup->setValue(1, kWord, 7, 0), kMemErrReadOnly);
    EXPECT_EQ(setup->writeValue(1, kWord, 7, false), kMemErrReadOnly);
    EXPECT_EQ(scene->setOtherValue(kSetup, 1, kWord, 7, 0), kMemErrReadOnly);
    EXPECT_EQ(setup->value(1, kWord), 0) << "reads of other elements are unaffected";
    EXPECT_EQ(editFlag(), 0) << "the edit flag lives outside the scene and is not written";

    // After restoreView, the scene is read from live memory again and the setup element accepts
    // writes.
    memory->restoreView();
    EXPECT_EQ(scene->value(1, kWord), 500) << "the live scene kept its value";
    EXPECT_EQ(setup->setValue(1, kWord, 7, 0), kMemOk);
}

TEST_F(ElementTest, RedirectRefusesAnImageSmallerThanTheScene)
{
    // An image one byte shorter than the scene region's used size is refused, and so is an empty
    // one.
    std::vector<uint8_t> image(memory->regionUsed(MemoryClasses::bits(MemoryClasses::kScene)) - 1);
    EXPECT_EQ(memory->redirectView(image), kMemErrSize);
    EXPECT_FALSE(memory->isViewRedirected());
    EXPECT_EQ(memory->redirectView({}), kMemErrSize);
}

// ---- Scene edit flag -----------------------------------------------------------------------------

TEST_F(ElementTest, SceneWritesRaiseTheEditFlag)
{
    // A change to a scene value sets the edit flag to 1 and marks it for the observer.
    clearEditFlag();
    EXPECT_EQ(scene->setValue(0, kByte, 5, 0), kMemOk);
    EXPECT_EQ(editFlag(), 1);
    CElement& flagElement = *memory->element(kBackupMemoryScene);
    EXPECT_TRUE(flagElement.testMark(0, kMemSceneEditFlag, MarkMasks::kObserver, false));
    EXPECT_FALSE(flagElement.testMark(0, kMemSceneEditFlag, 0x004, false)) << "kind 2 is not in mask 3995";

    struct Case {
        const char* what;
        int element;
        int param;
    };
    // Writes to the scene title, to GEQ parameter 3 and to a setup value all leave the flag down.
    for (const Case& c : {Case{"title", kSceneTitle, 3}, Case{"GEQ flat", kGEQ, 3}, Case{"setup value", kSetup, kByte}}) {
        clearEditFlag();
        CElement& element = *memory->element(c.element);
        // Choosing 34 when the value already reads 33 makes every write a real change, so kMemOk
        // proves it was stored.
        EXPECT_EQ(element.setValue(0, c.param, element.value(0, c.param) == 33 ? 34 : 33, 0), kMemOk) << c.what;
        EXPECT_EQ(editFlag(), 0) << c.what;
    }
    clearEditFlag();
    // While suppression is on, scene writes store their value but leave the flag alone.
    memory->setEditFlagSuppressed(true);
    scene->setValue(0, kByte, 6, 0);
    EXPECT_EQ(editFlag(), 0) << "suppressed";
    memory->setEditFlagSuppressed(false);
}

// ---- Special ranges and reads --------------------------------------------------------------------

TEST_F(ElementTest, GraphicEqGainRangeFollowsTheLimitType)
{
    CElement& geq = *memory->element(kGEQ);
    struct Case {
        int limit;
        int min;
        int max;
    };
    // Limit 0 allows ±150, limit 1 ±120, limit 2 ±60, and limit 3 allows -240 to 0. The loop
    // leaves channel 2 at limit 3.
    for (const Case& c : {Case{0, -150, 150}, Case{1, -120, 120}, Case{2, -60, 60}, Case{3, -240, 0}}) {
        // The limit is stored per channel, and minValue and maxValue take the parameter first and
        // the channel second.
        geq.setValue(2, kGEQLimitType, c.limit, 0);
        EXPECT_EQ(geq.minValue(10, 2), c.min) << c.limit;
        EXPECT_EQ(geq.maxValue(10, 2), c.max) << c.limit;
    }
    EXPECT_EQ(geq.setValue(2, 10, 100, 0), kMemNoChange) << "limit 3 caps gains at 0, which is stored";
    EXPECT_EQ(geq.setValue(2, 10, -300, 0), kMemOk);
    // -300 clamps to the limit-3 minimum of -240.
    EXPECT_EQ(geq.value(2, 10), -240);
    EXPECT_EQ(geq.maxValue(3, 2), 1) << "parameters outside 4-34 keep their type range";
    EXPECT_EQ(geq.maxValue(10, 0), 150) << "each channel has its own limit";

    // During a recall the gain range reverts to the type's -240 to 150, so 140 is stored even
    // though limit 3 caps gains at 0.
    memory->setRecalling(true);
    EXPECT_EQ(geq.maxValue(10, 2), 150);
    EXPECT_EQ(geq.setValue(2, 10, 140, 0), kMemOk);
    EXPECT_EQ(geq.value(2, 10), 140);
    memory->setRecalling(false);
}

TEST_F(ElementTest, TouchSenseSettingReadsZeroWhileTouchSenseIsSelected)
{
    CElement& preference = *memory->element(kSetupPreference);
    // 1 is stored in both channels; only the kTouchSenseSetting channel is masked once
    // kTouchSenseSel reads 1.
    preference.setValue(kTouchSenseSetting, 0, 1, 0);
    preference.setValue(kTouchSenseSetting - 1, 0, 1, 0);
    EXPECT_EQ(preference.value(kTouchSenseSetting, 0), 1);
    memory->element(kTouchSenseSel)->setValue(0, 0, 1, 0);
    EXPECT_EQ(preference.value(kTouchSenseSetting, 0), 0);
    EXPECT_EQ(preference.value(kTouchSenseSetting - 1, 0), 1);
}

TEST_F(ElementTest, NameCharactersAreRewrittenWhileAutoCopyIsOn)
{
    // A lambda passed as a function-pointer rule cannot capture, so the counter is a static.
    static int calls;
    calls = 0;
    auto countingRule = [](ElementArray, ParamChange&, uint32_t) {
        ++calls;
        return true;
    };
    struct Case {
        int element;
        int flag;
    };
    for (const Case& c : {Case{kInputChannelName, 2}, Case{kBusModuleName, 3}}) {
        SCOPED_TRACE(c.element);
        CElement& name = *memory->element(c.element);
        name.setChangeRule(countingRule);
        CElement& autoCopy = *memory->element(kSetupNameAutoCopy);
        calls = 0;
        // The stored 0 lies outside 32-126 and so reads as 32; writing 32 therefore counts as no
        // change.
        EXPECT_EQ(name.setValue(1, 0, 32, 0), kMemNoChange);
        autoCopy.setValue(0, c.flag, 1, 0);
        // With auto-copy on, writes to characters 0 and 7 report kMemOk even though the value is
        // the same, and each goes through the name's change rule.
        EXPECT_EQ(name.setValue(1, 0, 32, 0), kMemOk);
        EXPECT_EQ(name.setValue(1, 7, 32, 0), kMemOk);
        EXPECT_EQ(calls, 2) << "the name's rule ran for both rewrites";
        EXPECT_EQ(name.setValue(1, 8, 32, 0), kMemNoChange) << "character 8 is never rewritten";
        EXPECT_EQ(name.setValue(1, 0, 10, 0), kMemNoChange) << "clamped to the unchanged minimum";
        // The flag is cleared again so the second element starts from the same state.
        autoCopy.setValue(0, c.flag, 0, 0);
    }
}

// ---- Change rules --------------------------------------------------------------------------------

struct RuleLog {
    // calls counts invocations; marks, pendingMarks and value hold what the last call of
    // doublingRule saw.
    int calls = 0;
    uint32_t marks = 0;
    uint32_t pendingMarks = 0;
    int value = 0;
};
// Shared by doublingRule and refusingRule, which as plain functions can only report through a
// global.
RuleLog g_rule;

// Records the marks, the element's pending marks at call time and the incoming value, then doubles
// the value. Returning true lets the caller store the altered value.
bool doublingRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    ++g_rule.calls;
    g_rule.marks = marks;
    g_rule.pendingMarks = elements[0]->pendingMarks();
    g_rule.value = change.value;
    change.value *= 2;
    return true;
}

// Returning false vetoes the write, which the caller then reports as kMemNoChange.
bool refusingRule(ElementArray, ParamChange&, uint32_t)
{
    ++g_rule.calls;
    return false;
}

// Sends the write to the setup element's word and writes the scene's signed word on the side.
bool redirectingRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    // The side write carries the outer write's marks, which is why the scene's signed word ends up
    // with an observer mark.
    elements[kScene]->setOtherValue(kScene, static_cast<int>(change.channel), kSWord, 100, marks);
    // Retargeting element and param makes the caller store the value in the setup word instead of
    // the scene byte.
    change.element = kSetup;
    change.param = kWord;
    return true;
}

class ChangeRuleTest : public ElementTest {
protected:
    // Resets the global log so each test counts only its own rule calls.
    void SetUp() override { g_rule = {}; }
};

TEST_F(ChangeRuleTest, RuleSeesTheWriteAndMayChangeIt)
{
    scene->setChangeRule(doublingRule);
    // The marks 0x28 reach the rule both as its argument and through pendingMarks, which revert to
    // MarkMasks::kAll once the write finishes.
    EXPECT_EQ(scene->setValue(1, kByte, 30, 0x28), kMemOk);
    EXPECT_EQ(scene->value(1, kByte), 60);
    EXPECT_EQ(g_rule.calls, 1);
    EXPECT_EQ(g_rule.value, 30) << "the rule sees the clamped value";
    EXPECT_EQ(g_rule.marks, 0x28u);
    EXPECT_EQ(g_rule.pendingMarks, 0x28u) << "pending marks are the write's during the rule";
    EXPECT_EQ(scene->pendingMarks(), MarkMasks::kAll) << "and all marks again afterwards";

    g_rule = {};
    // 500 clamps to 200, the rule doubles it to 400, and the byte keeps 400 & 0xFF = 144 because
    // no range check follows the rule.
    EXPECT_EQ(scene->setValue(1, kByte, 500, 0), kMemOk);
    EXPECT_EQ(g_rule.value, 200);
    EXPECT_EQ(scene->value(1, kByte), 400 & 0xFF) << "a rewritten value is stored without another range test";
}

TEST_F(ChangeRuleTest, RefusalAnswersNoChangeAndStoresNothing)
{
    scene->setChangeRule(refusingRule);
    // A refused write stores nothing and sets no mark, even through setValueMarked.
    EXPECT_EQ(scene->setValueMarked(1, kByte, 30, MarkMasks::kObserver), kMemNoChange);
    EXPECT_EQ(scene->value(1, kByte), 0);
    EXPECT_FALSE(scene->hasMarks(MarkMasks::kObserver));
    // 0 equals the stored value, so the rule is skipped and the count stays at 1.
    EXPECT_EQ(scene->setValue(1, kByte, 0, 0), kMemNoChange);
    EXPECT_EQ(g_rule.calls, 1) << "an unchanged value never reaches the rule";
}

TEST_F(ChangeRuleTest, DisabledRulesAreNotAsked)
{
    scene->setChangeRule(refusingRule);
    // With rules disabled on this element, the write goes straight to storage.
    scene->setRulesEnabled(false);
    EXPECT_EQ(scene->setValue(1, kByte, 30, 0), kMemOk);
    EXPECT_EQ(scene->value(1, kByte), 30);
    EXPECT_EQ(g_rule.calls, 0);
    scene->setRulesEnabled(true);
}

TEST_F(ChangeRuleTest, RedirectedWriteIsStoredAndMarkedWhereItLands)
{
    scene->setChangeRule(redirectingRule);
    EXPECT_EQ(scene->setValueMarked(2, kByte, 30, MarkMasks::kObserver), kMemOk);
    EXPECT_EQ(setup->value(2, kWord), 30);
    EXPECT_EQ(scene->value(2, kByte), 0);
    EXPECT_TRUE(setup->testMark(2, kWord, MarkMasks::kObserver, false));
    EXPECT_EQ(scene->value(2, kSWord), 100) << "what the rule wrote on the side stays";
    EXPECT_TRUE(scene->testMark(2, kSWord, MarkMasks::kObserver, false));
}

TEST_F(ChangeRuleTest, SetOtherValueWritesOnlyChangesAndAlwaysMarks)
{
    // testMark with clear set to true removes the mark it finds, so the later hasMarks reflects
    // only the repeated write.
    EXPECT_EQ(scene->setOtherValue(kSetup, 3, kWord, 700, MarkMasks::kTransmit), kMemOk);
    EXPECT_TRUE(setup->testMark(3, kWord, MarkMasks::kTransmit, true));
    EXPECT_EQ(scene->setOtherValue(kSetup, 3, kWord, 700, MarkMasks::kTransmit), kMemNoChange);
    EXPECT_FALSE(setup->hasMarks(MarkMasks::kTransmit)) << "an unchanged value is not marked";
    // 5000 is above the word maximum of 1023 but is stored as 0x1388.
    EXPECT_EQ(scene->setOtherValue(kSetup, 3, kWord, 5000, 0), kMemOk);
    EXPECT_EQ(storedBytes(*setup, 3, kWord, 2), (std::vector<uint8_t>{0x13, 0x88})) << "not clamped";
}

TEST_F(ChangeRuleTest, MarkOnWriteMarksOnlyForSetValueMarked)
{
    // setValue hands its marks to the rule but leaves the value unmarked. setValueMarked raises
    // markOnWrite for the duration of the write and then lowers it again.
    EXPECT_EQ(scene->setValue(1, kWord, 5, MarkMasks::kObserver), kMemOk);
    EXPECT_FALSE(scene->hasMarks(MarkMasks::kObserver));
    EXPECT_EQ(scene->setValueMarked(1, kWord, 6, MarkMasks::kObserver), kMemOk);
    EXPECT_TRUE(scene->testMark(1, kWord, MarkMasks::kObserver, false));
    EXPECT_FALSE(memory->markOnWrite()) << "the flag is lowered after the write";
}

TEST_F(ChangeRuleTest, ApplyChangeRuleAsksWithoutStoring)
{
    // Without a rule the answer is true; with a rule it is the rule's verdict. The value is never
    // stored either way.
    EXPECT_TRUE(scene->applyChangeRule(1, kByte, 30, 0)) << "no rule";
    scene->setChangeRule(doublingRule);
    EXPECT_TRUE(scene->applyChangeRule(1, kByte, 30, 0));
    EXPECT_EQ(scene->value(1, kByte), 0);
    scene->setChangeRule(refusingRule);
    scene->setRulesEnabled(false);
    EXPECT_FALSE(scene->applyChangeRule(1, kByte, 30, 0)) << "the enabled flag is not consulted";
    scene->setRulesEnabled(true);
}

// ---- Linked writes -------------------------------------------------------------------------------

struct ChannelOnCall {
    // The -1 defaults distinguish a routine that was never called from a call made with zeros.
    int element = -1;
    int channel = -1;
    int value = -1;
    uint32_t marks = 0;
};
ChannelOnCall g_channelOn;

void recordChannelOn(ElementArray, int element, int channel, int value, uint32_t marks)
{
    g_channelOn = {element, channel, value, marks};
}

TEST_F(ElementTest, LinkedWriteClampsAndReportsUnchangedValues)
{
    // 100 clamps to the signed byte maximum of 63.
    EXPECT_EQ(scene->setValueLinked(1, kSByte, 100), kMemOk);
    EXPECT_EQ(scene->value(1, kSByte), 63);
    EXPECT_EQ(scene->setValueLinked(1, kSByte, 100), kMemNoChange);
    EXPECT_FALSE(scene->hasMarks(MarkMasks::kAll)) << "no marks on this path";
}

TEST_F(ElementTest, LinkedChannelOnGoesToTheGroupRoutineEvenWithRulesDisabled)
{
    CElement& channelOn = *memory->element(kInputChannelOn);
    // With the routine installed, a linked write to the channel-on element goes to the routine
    // with MarkMasks::kChannelOnGroup, even with rules off memory-wide.
    memory->setChannelOnRoutine(recordChannelOn);
    memory->setRulesEnabled(false);
    g_channelOn = {};
    EXPECT_EQ(channelOn.setValueLinked(2, 0, 1), kMemOk);
    EXPECT_EQ(g_channelOn.element, kInputChannelOn);
    EXPECT_EQ(g_channelOn.channel, 2);
    EXPECT_EQ(g_channelOn.value, 1);
    EXPECT_EQ(g_channelOn.marks, MarkMasks::kChannelOnGroup);
    EXPECT_EQ(channelOn.value(2, 0), 0) << "the routine writes the switch, not the element";

    // Removing the routine makes the same linked write store the switch directly.
    memory->setChannelOnRoutine(nullptr);
    EXPECT_EQ(channelOn.setValueLinked(2, 0, 1), kMemOk);
    EXPECT_EQ(channelOn.value(2, 0), 1) << "without a routine the switch is stored";
}

TEST_F(ChangeRuleTest, LinkedPluginKnobDataAskTheRuleWithoutMarks)
{
    CElement& plugin = *memory->element(kPlugin);
    plugin.setChangeRule(doublingRule);
    // Preset to 99 so that a call passing marks 0 is visible.
    g_rule.marks = 99;
    // Only knob-data parameters go through the rule on a linked write, and they carry marks 0; the
    // rule's doubled 40 is what gets stored.
    EXPECT_EQ(plugin.setValueLinked(0, kPluginFirstKnobData, 20), kMemOk);
    EXPECT_EQ(g_rule.calls, 1);
    EXPECT_EQ(g_rule.marks, 0u);
    EXPECT_EQ(plugin.value(0, kPluginFirstKnobData), 40);
    EXPECT_EQ(plugin.setValueLinked(0, kPluginFirstKnobData - 1, 20), kMemOk);
    EXPECT_EQ(g_rule.calls, 1) << "other parameters bypass the rule";
    EXPECT_EQ(plugin.value(0, kPluginFirstKnobData - 1), 20);
    plugin.setChangeRule(refusingRule);
    // A refusal on the linked path also answers kMemNoChange and stores nothing.
    EXPECT_EQ(plugin.setValueLinked(0, kPluginLastKnobData, 20), kMemNoChange);
    EXPECT_EQ(plugin.value(0, kPluginLastKnobData), 0);
}

// ---- Marks ---------------------------------------------------------------------------------------

TEST_F(ElementTest, ValueMarksAndGroupMarks)
{
    // A value mark is set per channel and parameter, and hasMarks reports it per kind.
    EXPECT_EQ(scene->markValue(2, kWord, MarkMasks::kObserver), kMemOk);
    EXPECT_TRUE(scene->hasMarks(MarkMasks::kObserver));
    EXPECT_TRUE(scene->testMark(2, kWord, MarkMasks::kObserver, false));
    EXPECT_FALSE(scene->testMark(2, kSWord, MarkMasks::kObserver, false));
    EXPECT_FALSE(scene->testMark(3, kWord, MarkMasks::kObserver, false));
    EXPECT_FALSE(scene->hasMarks(MarkMasks::kTransmit));

    // Kind 0 marks the group: parameters 2-4 share group 1.
    EXPECT_EQ(scene->markValue(2, kSByte, MarkMasks::kGroup), kMemOk);
    EXPECT_TRUE(scene->testMark(2, kSWord, MarkMasks::kGroup, false));
    EXPECT_FALSE(scene->testMark(2, kByte, MarkMasks::kGroup, false));
    EXPECT_FALSE(scene->testMark(1, kSWord, MarkMasks::kGroup, false));
    // Group 1 on channel 2 with 3 groups gives bit 1 + 2 × 3 = 7, which is 0x80 in byte 0.
    EXPECT_EQ(scene->markBitmap(0)[0], 1u << (1 + 2 * 3 - 0)) << "bit group + channel x groupCount";
}

TEST_F(ElementTest, TestMarkDecidesOnTheLowestKeptKind)
{
    struct Case {
        const char* what;
        uint32_t kept;
        bool expected;
    };
    // The value carries kind 5 only; the mask asks for kinds 3 and 5.
    for (const Case& c : {Case{"kinds 3 and 5 kept: kind 3 decides", 0x28, false},
                          Case{"only kind 5 kept: kind 5 decides", 0x20, true},
                          Case{"neither kept", 0x100, false}}) {
        // Each case builds fresh tables and a fresh memory, so the element keeps only the kinds in
        // c.kept.
        SyntheticTables tables;
        tables.element(kScene).markKinds = c.kept;
        CMixerMemory local(tables.tables());
        local.initialize();
        CElement& element = *local.element(kScene);
        element.markValue(0, 0, MarkMasks::kTransmit);
        // testMark and hasMarks agree in every case. With 0x28 kept, kind 3 answers false; with
        // only 0x20 kept, kind 5 answers true.
        EXPECT_EQ(element.testMark(0, 0, 0x28, false), c.expected) << c.what;
        EXPECT_EQ(element.hasMarks(0x28), c.expected) << c.what;
    }
}

TEST_F(ElementTest, ClearingTheLastMarkClearsMarksPresent)
{
    scene->markValue(1, kByte, MarkMasks::kTransmit);
    scene->markValue(7, kSDWord, MarkMasks::kTransmit);
    // testMark with clear set to true clears the mark after reporting it, and hasMarks stays true
    // until that kind's last mark is gone.
    EXPECT_TRUE(scene->testMark(1, kByte, MarkMasks::kTransmit, true));
    EXPECT_FALSE(scene->testMark(1, kByte, MarkMasks::kTransmit, false)) << "cleared";
    EXPECT_TRUE(scene->hasMarks(MarkMasks::kTransmit)) << "one mark left";
    EXPECT_TRUE(scene->testMark(7, kSDWord, MarkMasks::kTransmit, true));
    EXPECT_FALSE(scene->hasMarks(MarkMasks::kTransmit));

    scene->markValue(4, kWord, MarkMasks::kObserver | MarkMasks::kTransmit);
    // Clearing with MarkMasks::kAll removes both kinds at once.
    EXPECT_EQ(scene->clearMark(4, kWord, MarkMasks::kAll), kMemOk);
    EXPECT_FALSE(scene->hasMarks(MarkMasks::kObserver));
    EXPECT_FALSE(scene->hasMarks(MarkMasks::kTransmit));
}

TEST_F(ElementTest, MarkAllSetsOnlyValidBitsAndClearMarksEmptiesThem)
{
    // markAll sets value marks and group marks together but never writes past the last valid bit.
    EXPECT_EQ(scene->markAll(MarkMasks::kGroup | MarkMasks::kObserver), kMemOk);
    // 7 parameters x 10 channels = 70 bits: 9 bytes, the last holding bits 64-69 only.
    const auto values = scene->markBitmap(3);
    // The last byte 0x3F covers bits 64-69; for groups, 30 bits leave 0x3F in the fourth byte.
    ASSERT_EQ(values.size(), 9u);
    EXPECT_THAT(values, ElementsAre(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F));
    // 3 groups x 10 channels = 30 bits.
    EXPECT_THAT(scene->markBitmap(0), ElementsAre(0xFF, 0xFF, 0xFF, 0x3F));
    EXPECT_TRUE(scene->testMark(9, kSDWord, MarkMasks::kObserver, false));
    EXPECT_FALSE(scene->hasMarks(MarkMasks::kTransmit));

    // clearMarks clears only the kinds asked for, so the group marks survive.
    EXPECT_EQ(scene->clearMarks(MarkMasks::kObserver), kMemOk);
    EXPECT_FALSE(scene->hasMarks(MarkMasks::kObserver));
    EXPECT_THAT(scene->markBitmap(3), ElementsAreArray(std::vector<uint8_t>(9, 0)));
    EXPECT_TRUE(scene->hasMarks(MarkMasks::kGroup));

    // All 70 transmit marks are cleared one at a time, and hasMarks drops only after the last one.
    scene->markAll(MarkMasks::kTransmit);
    int cleared = 0;
    for (int channel = 0; channel < kChannels; ++channel) {
        for (int param = 0; param < kKindParams; ++param) {
            EXPECT_TRUE(scene->hasMarks(MarkMasks::kTransmit)) << "until the last mark is cleared";
            cleared += scene->testMark(channel, param, MarkMasks::kTransmit, true) ? 1 : 0;
        }
    }
    EXPECT_EQ(cleared, kChannels * kKindParams);
    EXPECT_FALSE(scene->hasMarks(MarkMasks::kTransmit));
}

TEST_F(ElementTest, MarkArgumentErrors)
{
    // A zero mask is a range error for marking and clearing, and testMark answers false for it.
    EXPECT_EQ(scene->markValue(0, 0, 0), kMemErrRange);
    EXPECT_EQ(scene->markValue(kChannels, 0, MarkMasks::kObserver), kMemErrRange);
    EXPECT_EQ(scene->markValueUnfiltered(0, kKindParams, MarkMasks::kObserver), kMemErrRange);
    EXPECT_EQ(scene->setMarks(kChannels, 0, MarkMasks::kObserver), kMemErrRange);
    EXPECT_EQ(scene->clearMark(0, 0, 0), kMemErrRange);
    EXPECT_EQ(scene->markAll(0), kMemErrRange);
    EXPECT_EQ(scene->clearMarks(0), kMemErrRange);
    EXPECT_FALSE(scene->testMark(0, 0, 0, true));
    EXPECT_FALSE(scene->testMark(kChannels, 0, MarkMasks::kObserver, true));
    CElement& plain = *memory->element(kSetupPreference); // keeps kinds 3 and 5 only
    // Marking succeeds, yet kind 0x100 is not one the element keeps, so nothing is set.
    EXPECT_EQ(plain.markValue(0, 0, 0x100), kMemOk) << "a kind the element does not keep is ignored";
    EXPECT_FALSE(plain.hasMarks(0x100));
    CElement& empty = *memory->element(200);
    // An element without channels rejects clearMarks, and markAllValues leaves it with no marks.
    EXPECT_EQ(empty.clearMarks(MarkMasks::kObserver), kMemErrRange);
    empty.markAllValues(MarkMasks::kObserver);
    EXPECT_FALSE(empty.hasMarks(MarkMasks::kObserver)) << "no channels, nothing marked";
}

TEST_F(ElementTest, LockedValuesDoNotReceiveKindOne)
{
    // While the value is locked, markValue drops kind 1 (0x002) but keeps the other kinds.
    // markValueUnfiltered and recall mode both bypass this filter.
    scene->setHold(2, kWord, true);
    setAutomixRunning(true);
    EXPECT_EQ(scene->markValue(2, kWord, 0x002 | MarkMasks::kObserver), kMemOk);
    EXPECT_FALSE(scene->testMark(2, kWord, 0x002, false));
    EXPECT_TRUE(scene->testMark(2, kWord, MarkMasks::kObserver, false));
    EXPECT_EQ(scene->markValueUnfiltered(2, kWord, 0x002), kMemOk);
    EXPECT_TRUE(scene->testMark(2, kWord, 0x002, true));
    memory->setRecalling(true);
    scene->markValue(2, kWord, 0x002);
    EXPECT_TRUE(scene->testMark(2, kWord, 0x002, false)) << "not filtered during a recall";
    memory->setRecalling(false);
}

// ---- Second values -------------------------------------------------------------------------------

TEST_F(ElementTest, SecondValuesClampAndReportUnchanged)
{
    // -2000 clamps to -960. Second values live in their own array, so the main value stays 0.
    EXPECT_EQ(scene->setSecondValue(1, kSWord, -2000), kMemOk);
    EXPECT_EQ(scene->secondValue(1, kSWord), -960);
    EXPECT_EQ(scene->setSecondValue(1, kSWord, -960), kMemNoChange);
    EXPECT_EQ(scene->value(1, kSWord), 0) << "the value itself is untouched";
    EXPECT_EQ(scene->setSecondValue(1, kDWord, -1), kMemOk) << "unsigned double words unclamped";
    EXPECT_EQ(scene->secondValue(1, kDWord), -1);
    EXPECT_EQ(scene->setSecondValue(kChannels, 0, 1), kMemErrRange);
    EXPECT_EQ(scene->secondValue(kChannels, 0), 0);
    // GEQ has no second arrays, so second-value writes fail and reads give 0.
    CElement& noSecond = *memory->element(kGEQ);
    EXPECT_EQ(noSecond.setSecondValue(0, 4, 1), kMemErrRange);
    EXPECT_EQ(noSecond.secondValue(0, 4), 0);
}

TEST_F(ElementTest, CopyToSecondValues)
{
    // copyChannelToSecond copies only channel 3, so channel 4 waits for copyAllToSecond.
    scene->setValue(3, kSByte, -20, 0);
    scene->setValue(3, kWord, 600, 0);
    scene->setValue(4, kWord, 700, 0);
    EXPECT_EQ(scene->copyChannelToSecond(3), kMemOk);
    EXPECT_EQ(scene->secondValue(3, kSByte), -20);
    EXPECT_EQ(scene->secondValue(3, kWord), 600);
    EXPECT_EQ(scene->secondValue(4, kWord), 0);
    EXPECT_EQ(scene->copyAllToSecond(), kMemOk);
    EXPECT_EQ(scene->secondValue(4, kWord), 700);
    EXPECT_EQ(scene->copyChannelToSecond(kChannels), kMemErrRange);
    EXPECT_EQ(setup->copyChannelToSecond(0), kMemErrRange) << "scene elements only";
    EXPECT_EQ(setup->copyAllToSecond(), kMemErrRange);
}

// ---- Whole arrays and groups ---------------------------------------------------------------------

TEST_F(ElementTest, ParamValuesCopiesAllChannels)
{
    // Channels 0 and 8 each set bit 0 of their byte, giving 0x01 and 0x01.
    scene->setValue(0, kBit, 1, 0);
    scene->setValue(8, kBit, 1, 0);
    std::vector<uint8_t> bits(2);
    EXPECT_EQ(scene->paramValues(kBit, bits), kMemOk);
    EXPECT_THAT(bits, ElementsAre(0x01, 0x01));

    scene->setValue(1, kSWord, -2, 0);
    // Multi-byte values come out in host order, one per channel; 2 × 10 bytes are needed, so 19
    // fails.
    std::vector<uint8_t> words(2 * kChannels);
    EXPECT_EQ(scene->paramValues(kSWord, words), kMemOk);
    int16_t second;
    std::memcpy(&second, words.data() + 2, 2);
    EXPECT_EQ(second, -2) << "host order";

    std::vector<uint8_t> small(2 * kChannels - 1);
    EXPECT_EQ(scene->paramValues(kSWord, small), kMemErrBufferSize);
    EXPECT_EQ(scene->paramValues(kKindParams, words), kMemErrRange);
}

TEST_F(ElementTest, GroupValuesListsTheGroupsParameters)
{
    // For group 1 on channel 5, out[0] is the parameter count 3 followed by the values 7, 8 and 9;
    // first receives the group's first parameter index.
    scene->setValue(5, kSByte, 7, 0);
    scene->setValue(5, kWord, 8, 0);
    scene->setValue(5, kSWord, 9, 0);
    std::vector<int32_t> out(4, -1);
    int first = -1;
    EXPECT_EQ(scene->groupValues(1, 5, first, out), kMemOk);
    EXPECT_EQ(first, kSByte);
    EXPECT_THAT(out, ElementsAre(3, 7, 8, 9));
    // Group 3 does not exist (only 0-2), and the output is zeroed along with the error.
    EXPECT_EQ(scene->groupValues(3, 5, first, out), kMemErrRange);
    EXPECT_THAT(out, ElementsAre(0, 0, 0, 0));
    std::vector<int32_t> small(3);
    // Three slots cannot hold the count plus three values.
    EXPECT_EQ(scene->groupValues(1, 5, first, small), kMemErrBufferSize);
}

TEST_F(ElementTest, CopyParamArrayNeedsMatchingShapes)
{
    scene->setValue(6, kWord, 1000, 0);
    // Arguments are the source element and parameter, then the destination element and parameter.
    // Kind and channel count must match, and 1000 then appears in setup's channel 6.
    EXPECT_EQ(scene->copyParamArray(kScene, kWord, kSetup, kWord), kMemOk);
    EXPECT_EQ(setup->value(6, kWord), 1000);
    EXPECT_EQ(scene->copyParamArray(kScene, kWord, kSetup, kSWord), kMemErrNotReady) << "kinds differ";
    // GEQ has 6 channels against the scene's 10.
    EXPECT_EQ(scene->copyParamArray(kScene, kWord, kGEQ, 4), kMemErrNotReady) << "channel counts differ";
    EXPECT_EQ(scene->copyParamArray(kScene, kKindParams, kSetup, kWord), kMemErrNotReady);
    EXPECT_EQ(scene->copyParamArray(200, 0, kSetup, kBit), kMemErrNotReady) << "no channels";
    EXPECT_EQ(scene->copyParamArray(kScene, kWord, 999, 0), kMemErrNotReady);
    std::vector<uint8_t> image(memory->regionUsed(MemoryClasses::bits(MemoryClasses::kScene)));
    // While the view is redirected, the setup destination is write-blocked.
    memory->redirectView(image);
    EXPECT_EQ(scene->copyParamArray(kScene, kWord, kSetup, kWord), kMemErrReadOnly);
    memory->restoreView();
}

TEST_F(ElementTest, LocationsAndOffsets)
{
    ValueLocation location;
    ASSERT_EQ(scene->valueLocation(3, kSDWord, location), kMemOk);
    EXPECT_EQ(location.width, 4);
    ValueLocation first;
    scene->valueLocation(0, kSDWord, first);
    // Channel 3 of a four-byte array lies 3 × 4 = 12 bytes past channel 0.
    EXPECT_EQ(location.address - first.address, 12);

    ValueOffset offset;
    ValueOffset start;
    ASSERT_EQ(scene->valueOffset(3, kSDWord, offset), kMemOk);
    scene->valueOffset(0, kBit, start);
    // The signed double words fill the last 40 bytes of the 144-byte span, so channel 3 sits 144 -
    // 40 + 12 = 116 bytes after the bit array's start.
    EXPECT_EQ(offset.offset - start.offset, static_cast<uint32_t>(scene->valueSpan() - 40 + 12));
    // sceneRegionStart plus a value offset yields the same address that valueLocation reports.
    EXPECT_EQ(memory->sceneRegionStart() + offset.offset, location.address);
    // On failure the offset is set to 0 and the location's address to nullptr.
    EXPECT_EQ(setup->valueOffset(0, 0, offset), kMemErrRange) << "scene elements only";
    EXPECT_EQ(offset.offset, 0u);
    EXPECT_EQ(scene->valueLocation(kChannels, 0, location), kMemErrRange);
    EXPECT_EQ(location.address, nullptr);

    // 0x0304 is stored big-endian, so its low byte 0x04 sits at offset + 1 in the second region.
    ASSERT_EQ(scene->secondValueOffset(2, kWord, offset), kMemOk);
    scene->setSecondValue(2, kWord, 0x0304);
    EXPECT_EQ(memory->secondRegionStart()[offset.offset + 1], 0x04);
    EXPECT_EQ(setup->secondValueOffset(2, kWord, offset), kMemErrRange);
}

// ---- Pairing -------------------------------------------------------------------------------------

TEST_F(ChangeRuleTest, CopyLinkedRangesCopiesOrResetsBothChannels)
{
    scene->setValue(2, kByte, 50, 0);
    scene->setValue(2, kSByte, 20, 0);
    setup->setValue(2, kWord, 100, 0);
    setup->setChangeRule(doublingRule);
    // Each range lists element, first and last parameter, and a mode. Mode 0 copies the scene's
    // byte through signed byte directly; mode 1 writes setup's word through its rule, doubling 100
    // to 200.
    const std::vector<LinkedRange> ranges = {{kScene, kByte, kSByte, 0}, {kSetup, kWord, kWord, 1}};

    // Copies from channel 2 to channel 3 without resetting, marking each written value for the
    // observer.
    scene->copyLinkedRanges(ranges, 2, 3, false, MarkMasks::kObserver);
    EXPECT_EQ(scene->value(3, kByte), 50);
    EXPECT_EQ(scene->value(3, kSByte), 20);
    EXPECT_TRUE(scene->testMark(3, kByte, MarkMasks::kObserver, false));
    EXPECT_EQ(setup->value(3, kWord), 200) << "how = 1 runs the element's rule";
    EXPECT_TRUE(setup->testMark(3, kWord, MarkMasks::kObserver, false));

    // With reset set, both channels receive type defaults: 10 for the byte and 0 for the signed
    // byte.
    scene->copyLinkedRanges(ranges, 2, 3, true, 0);
    for (const int channel : {2, 3}) {
        EXPECT_EQ(scene->value(channel, kByte), 10);
        EXPECT_EQ(scene->value(channel, kSByte), 0);
    }
}

TEST_F(ElementTest, PairChannelsRefusesOtherElements)
{
    // The scene element answers kMemErrRange even when given its own number.
    EXPECT_EQ(scene->pairChannels(kScene, 0, 1, false, 0), kMemErrRange);
}

TEST_F(ElementTest, PairingHooksAnswerTheEnabledFlagUntilInstalled)
{
    // With no hook installed, the call returns the enabled flag, which initialisation sets.
    EXPECT_TRUE(scene->callInputPairingHook(4)) << "enabled by initialisation, no hook";
    int told = -1;
    // Pairing hooks accept a capturing lambda, unlike change rules, and the hook's return value
    // becomes the call's answer.
    scene->setBusPairingHook([&told](int channel) {
        told = channel;
        return false;
    });
    EXPECT_FALSE(scene->callBusPairingHook(6));
    EXPECT_EQ(told, 6);
    // Once hooks are disabled, every call answers false without invoking the hook.
    scene->setPairingHooksEnabled(false);
    EXPECT_FALSE(scene->callAuxPairingHook(2));
    EXPECT_FALSE(scene->callBusPairingHook(2));
    EXPECT_EQ(told, 6) << "a disabled hook is not called";
}

} // namespace

} // namespace element_test
