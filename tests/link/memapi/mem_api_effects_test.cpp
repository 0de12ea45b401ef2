// The memory API with the effect parameter model: element-87 addresses read, written and described
// through the model, effect value texts, effect-unit placement, and the effect-unit rules that run at
// the memory reset and after every effect library recall.
#include "support/mem_api_fixture.h"

#include "hostsdk/image_server.h"
#include "link/effects_model/effect_disp.h"
#include "link/effects_model/effect_param_info.h"
#include "memory/base/mem_result.h"
#include "memory/elements/element.h"
#include "memory/elements/mixer_memory.h"
#include "memory/libraries/effect_library.h"
#include "memory/libraries/library_base.h"

#include <QImage>
#include <QPixmap>

#include <array>
#include <string>

using namespace MemApiTest;

namespace {

// kEffect parameters.
constexpr int kEffectParam1 = 16; // + storage slot
constexpr int kEffectMix = 48;
constexpr int kEffectType = 49;
constexpr int kEffectBPM = 50;
constexpr int kEffectUtility = 53;
// kBackupEffect
constexpr int kEffectTempoBasePrm1 = 11;
constexpr int kEffectTempoBaseBPM = 43;

// Effect types and the slots of "MONO DELAY" (type 7): DELAY in slots 0-1 (index 0), FB.GAIN slot 2
// (index 1), HPF slot 4 (index 4), SYNC slot 6 (index 6), NOTE slot 7 (index 7); slots 8 and up unused.
constexpr int kMonoDelay = 7;
constexpr int kChorus = 12;
constexpr int kReverb51 = 43;
constexpr int kTezla31 = 54;
constexpr int kDravo = 57;

constexpr int kEffectLibrary = 6;
constexpr int kUnit = 2;

class MemApiEffectsTest : public MemApiFixture {
protected:
    CLibraryBase& effectLibrary() { return *api->mixerMemory()->libraries()[kEffectLibrary]; }

    // Recalls the factory preset of a type into a unit through the effect library, as the library
    // window does: under the lock, with every mark; the marks it leaves are cleared.
    int recallPreset(int unit, int type)
    {
        api->lock();
        const int result = effectLibrary().recall(0, unit, CEffectLibrary::presetEntryForType(type), kAll);
        clearAllMarks();
        api->unlock();
        api->forgetCalls();
        api->clearDocumentModified();
        return result;
    }

    void clearAllMarks()
    {
        api->lock();
        for (int number = 0; number < api->mixerMemory()->elementCount(); ++number) {
            if (CElement* element = api->mixerMemory()->element(number)) {
                element->clearMarks(kAll);
            }
        }
        api->unlock();
    }

    // A word as stored, without the effect mapping.
    int word(int unit, int slot) { return api->storedValue(kEffect, kEffectParam1 + slot, unit); }
    void storeWord(int unit, int slot, int value)
    {
        api->storeReceivedValue(kEffect, kEffectParam1 + slot, -1 - unit, value, kLocal);
        ASSERT_EQ(word(unit, slot), value);
    }
    int baseWord(int unit, int slot) { return api->storedValue(kBackupEffect, kEffectTempoBasePrm1 + slot, unit); }

    bool marked(int element, int parameter, int channel, int kind)
    {
        return api->testMark(element, parameter, channel, kind, false);
    }

    QString effectText(int unit, int index, int value = 0)
    {
        QString text;
        QPixmap image;
        EXPECT_TRUE(api->formatEffectParameter(unit, index, text, image, value));
        return text;
    }
};

// ---- The model's life --------------------------------------------------------------------------

TEST_F(MemApiEffectsTest, ModelWorksOnTheMemoryOfTheApiAndSurvivesEveryReset)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        api->lock();
        ASSERT_NE(api->effectDisp(), nullptr);
        EXPECT_EQ(api->effectDisp()->elements().data(), api->mixerMemory()->elements().data());
        api->unlock();

        ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);
        EXPECT_EQ(api->getValue(kEffect, kEffectParam1, kUnit), 13650) << "DELAY through the model";
        api->resetMemory();
    }
}

TEST_F(MemApiEffectsTest, ResetSetsUpTheUnitsWithoutLeavingMarks)
{
    ASSERT_EQ(recallPreset(0, kReverb51), 0);
    ASSERT_EQ(api->getValue(kEffect, kEffectUtility, 7), 0) << "unit 8 gave its resources to REVERB 5.1";

    api->resetMemory();
    for (int unit = 0; unit < 8; ++unit) {
        EXPECT_EQ(api->getValue(kEffect, kEffectUtility, unit), 1) << "every unit works again: " << unit;
        for (int slot = 0; slot < 32; ++slot) {
            ASSERT_EQ(baseWord(unit, slot), word(unit, slot)) << "the tempo base: " << unit << "/" << slot;
        }
        EXPECT_EQ(api->storedValue(kBackupEffect, kEffectTempoBaseBPM, unit),
                  api->storedValue(kEffect, kEffectBPM, unit));
    }
    EXPECT_FALSE(elementMarked(kEffect, kAll));
    EXPECT_FALSE(elementMarked(kBackupEffect, kAll));

    // The recall hooks are registered again on the new memory contents.
    ASSERT_EQ(recallPreset(0, kReverb51), 0);
    for (const int unit : {5, 6, 7}) {
        EXPECT_EQ(api->getValue(kEffect, kEffectUtility, unit), 0) << unit;
    }
    EXPECT_EQ(api->getValue(kEffect, kEffectUtility, 4), 1);
}

// ---- Element-87 addresses ---------------------------------------------------------------------------

TEST_F(MemApiEffectsTest, AddressesDescribeTheParameterOfTheUnitsType)
{
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);

    EffectParamInfo info;
    const int mask = EffectParamInfo::kValue | EffectParamInfo::kMaximum | EffectParamInfo::kName
        | EffectParamInfo::kElement | EffectParamInfo::kChannel | EffectParamInfo::kParameter
        | EffectParamInfo::kPresent | EffectParamInfo::kEffectType;
    ASSERT_TRUE(api->effectParameterInfo(&info, kEffect, kEffectParam1, kUnit, mask));
    EXPECT_EQ(info.value, 13650) << "both words of DELAY";
    EXPECT_EQ(info.maximum, 27300);
    EXPECT_STREQ(info.name.data(), "DELAY   ");
    EXPECT_EQ(info.element, kEffect);
    EXPECT_EQ(info.channel, kUnit);
    EXPECT_EQ(info.parameter, kEffectParam1);
    EXPECT_EQ(info.present, 1);
    EXPECT_EQ(info.effectType, kMonoDelay);

    // The second word of DELAY and slots the type leaves unused map to nothing: they read raw.
    EXPECT_FALSE(api->effectParameterInfo(&info, kEffect, kEffectParam1 + 1, kUnit, mask));
    EXPECT_FALSE(api->effectParameterInfo(&info, kEffect, kEffectParam1 + 8, kUnit, mask));
    EXPECT_FALSE(api->effectParameterInfo(nullptr, kEffect, kEffectParam1, 8, mask)) << "there is no unit 9";
    EXPECT_TRUE(api->effectParameterInfo(nullptr, kEffect, kEffectParam1, kUnit, mask)) << "no record wanted";

    struct Case {
        int parameter;
        int value;
        int minimum;
        int maximum;
    };
    const Case cases[] = {
        {kEffectParam1, 13650, 0, 27300},   // DELAY, two words
        {kEffectParam1 + 1, 13650, 0, -1},  // its second word, raw: the element's range
        {kEffectParam1 + 2, 99, 0, 198},    // FB.GAIN
        {kEffectParam1 + 7, 0, 0, 14},      // NOTE
        {kEffectParam1 + 8, 0, 0, -1},      // unused: raw
        {kEffectMix, 100, 0, -1},           // "MIX BAL.", an extra parameter with the element's range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        EXPECT_EQ(api->getValue(kEffect, c.parameter, kUnit), c.value);
        EXPECT_EQ(api->getValue(kEffect, c.parameter, -kUnit), c.value) << "a negative channel";
        EXPECT_EQ(api->minimumValue(kEffect, c.parameter, kUnit), c.minimum);
        if (c.maximum >= 0) {
            EXPECT_EQ(api->maximumValue(kEffect, c.parameter, kUnit), c.maximum);
        } else {
            api->lock();
            const int elementMaximum = api->mixerMemory()->element(kEffect)->maxValue(c.parameter, kUnit);
            api->unlock();
            EXPECT_EQ(api->maximumValue(kEffect, c.parameter, kUnit), elementMaximum);
        }
    }
}

TEST_F(MemApiEffectsTest, DefaultsComeFromTheTypesFactoryPreset)
{
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);
    ASSERT_EQ(api->setValue(kEffect, kEffectParam1, kUnit, 20000, kLocal, 1), 0);
    EXPECT_EQ(api->defaultValue(kEffect, kEffectParam1, kUnit), 13650);
    EXPECT_EQ(api->defaultValue(kEffect, kEffectParam1 + 2, kUnit), 99);
}

TEST_F(MemApiEffectsTest, WritesGoThroughTheModelAndAreAlwaysTransmitted)
{
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);

    // Above the maximum: the model limits the value and writes both words, marked for the console
    // even with send 0.
    EXPECT_EQ(api->setValue(kEffect, kEffectParam1, kUnit, 30000, kLocal, 0), 0);
    EXPECT_EQ(api->getValue(kEffect, kEffectParam1, kUnit), 27300);
    EXPECT_EQ(word(kUnit, 0), 27300 >> 14);
    EXPECT_EQ(word(kUnit, 1), 27300 & 0x3FFF);
    for (const int slot : {0, 1}) {
        EXPECT_TRUE(marked(kEffect, kEffectParam1 + slot, kUnit, kTransmit)) << slot;
        EXPECT_TRUE(marked(kEffect, kEffectParam1 + slot, kUnit, kNotify)) << slot;
    }
    EXPECT_FALSE(marked(kEffect, kEffectParam1 + 2, kUnit, kNotify)) << "only the words of DELAY";
    EXPECT_TRUE(api->isDocumentModified());
    EXPECT_EQ(api->notified(), (std::vector<Address>{{kEffect, kEffectParam1, kUnit}}));

    // The same value again changes nothing.
    clearAllMarks();
    api->forgetCalls();
    api->clearDocumentModified();
    EXPECT_EQ(api->setValue(kEffect, kEffectParam1, kUnit, 27300, kLocal, 1), 0);
    EXPECT_FALSE(elementMarked(kEffect, kAll));
    EXPECT_TRUE(api->notified().empty());
    EXPECT_FALSE(api->isDocumentModified());

    // An address that maps to nothing is written as the element's value.
    EXPECT_EQ(api->setValue(kEffect, kEffectParam1 + 8, kUnit, 77, kLocal, 0), 0);
    EXPECT_EQ(word(kUnit, 8), 77);
    EXPECT_FALSE(marked(kEffect, kEffectParam1 + 8, kUnit, kTransmit)) << "send 0: not transmitted";
}

TEST_F(MemApiEffectsTest, TempoSynchronisationThroughTheAddresses)
{
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);
    ASSERT_EQ(api->setValue(kEffect, kEffectBPM, kUnit, 120, kLocal, 1), 0);
    ASSERT_EQ(api->setValue(kEffect, kEffectParam1 + 6, kUnit, 1, kLocal, 1), 0) << "SYNC on";

    // A quarter note at 120 BPM is 500.0 ms; the tempo base follows.
    ASSERT_EQ(api->setValue(kEffect, kEffectParam1 + 7, kUnit, 9, kLocal, 1), 0);
    EXPECT_EQ(api->getValue(kEffect, kEffectParam1, kUnit), 5000);
    EXPECT_EQ(baseWord(kUnit, 1), 5000);

    // The tempo (extra index 66 at kEffectBPM) recomputes the linked time from the base.
    ASSERT_EQ(api->setValue(kEffect, kEffectBPM, kUnit, 60, kLocal, 1), 0);
    EXPECT_EQ(api->getValue(kEffect, kEffectParam1, kUnit), 10000);
    ASSERT_EQ(api->setValue(kEffect, kEffectBPM, kUnit, 120, kLocal, 1), 0);
    EXPECT_EQ(api->getValue(kEffect, kEffectParam1, kUnit), 5000);
    EXPECT_EQ(effectText(kUnit, 66), QStringLiteral("120 BPM"));
}

TEST_F(MemApiEffectsTest, ReceivedValuesOfMappedAddressesGoThroughTheModel)
{
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);

    // The value of the whole parameter, written with the caller's marks but never for the console;
    // the observers of both words are told.
    EXPECT_EQ(api->storeReceivedValue(kEffect, kEffectParam1, kUnit, 20000, kAll), 0);
    EXPECT_EQ(api->getValue(kEffect, kEffectParam1, kUnit), 20000);
    EXPECT_EQ(word(kUnit, 0), 20000 >> 14);
    EXPECT_EQ(word(kUnit, 1), 20000 & 0x3FFF);
    EXPECT_TRUE(marked(kEffect, kEffectParam1 + 1, kUnit, kNotify));
    EXPECT_FALSE(elementMarked(kEffect, kTransmit));
    EXPECT_EQ(api->received(), (std::vector<Address>{{kEffect, kEffectParam1, kUnit},
                                                     {kEffect, kEffectParam1 + 1, kUnit}}));

    // A one-word parameter tells its own observers only; an unchanged value nobody.
    api->forgetCalls();
    EXPECT_EQ(api->storeReceivedValue(kEffect, kEffectParam1 + 2, kUnit, 120, kLocal), 0);
    EXPECT_EQ(api->received(), (std::vector<Address>{{kEffect, kEffectParam1 + 2, kUnit}}));
    api->forgetCalls();
    EXPECT_EQ(api->storeReceivedValue(kEffect, kEffectParam1 + 2, kUnit, 120, kLocal), kMemNoChange);
    EXPECT_TRUE(api->received().empty());

    // Words the type does not use as a parameter of their own are refused and left alone; the raw
    // form (channel -1 - unit) stores them as they are.
    for (const int slot : {1, 8, 31}) {
        SCOPED_TRACE(slot);
        const int before = word(kUnit, slot);
        EXPECT_EQ(api->storeReceivedValue(kEffect, kEffectParam1 + slot, kUnit, before + 1, kLocal),
                  TMemAPI::kErrEffectParamUnmapped);
        EXPECT_EQ(word(kUnit, slot), before);
        EXPECT_EQ(api->storeReceivedValue(kEffect, kEffectParam1 + slot, -1 - kUnit, before + 1, kLocal), 0);
        EXPECT_EQ(word(kUnit, slot), before + 1);
    }
}

TEST_F(MemApiEffectsTest, UnitsHoldingNoValidTypeMapNothing)
{
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);
    // A corrupt record's type code, seen as it is stored.
    api->lock();
    api->mixerMemory()->element(kEffect)->writeValue(kUnit, kEffectType, 68, false);
    api->mixerMemory()->setRawAccess(true);
    api->unlock();
    EXPECT_FALSE(api->effectParameterInfo(nullptr, kEffect, kEffectParam1, kUnit, EffectParamInfo::kValue));
    EXPECT_EQ(api->getValue(kEffect, kEffectParam1, kUnit), word(kUnit, 0)) << "the raw word";
    EXPECT_EQ(api->storeReceivedValue(kEffect, kEffectParam1, kUnit, 5, kLocal), TMemAPI::kErrEffectParamUnmapped);
    EXPECT_TRUE(api->isEffectParameterUnused(kUnit, 0));
    QString text;
    QPixmap image;
    api->formatEffectParameter(kUnit, 0, text, image, 0);
    EXPECT_EQ(text, QStringLiteral("INF")) << "no text to show";
    api->formatEffectAddress(kEffect, kEffectParam1, kUnit, text, image, 0);
    EXPECT_EQ(text, QStringLiteral("None"));
    api->lock();
    api->mixerMemory()->setRawAccess(false);
    api->unlock();
}

TEST_F(MemApiEffectsTest, UnusedParametersOfTheUnitsType)
{
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);
    ASSERT_EQ(recallPreset(kUnit + 1, 0), 0); // REVERB HALL: no tempo
    struct Case {
        int unit;
        int index;
        bool unused;
    };
    const Case cases[] = {
        {kUnit, 0, false},      {kUnit, 3, true},       {kUnit, 7, false},      {kUnit, 8, true},
        {kUnit, 40, true},      {kUnit, 64, false},     {kUnit, 66, false},     {kUnit + 1, 66, true},
        {kUnit + 1, 15, false}, {kUnit + 1, 10, true},  {kUnit, 200, true},     {9, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(api->isEffectParameterUnused(c.unit, c.index), c.unused) << c.unit << "/" << c.index;
    }
}

// ---- Effect texts -----------------------------------------------------------------------------------

TEST_F(MemApiEffectsTest, ParameterTextsAreTheModelsTextsSimplified)
{
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);
    ASSERT_EQ(recallPreset(kUnit + 1, kTezla31), 0);
    ASSERT_EQ(api->setValue(kEffect, kEffectParam1 + 4, kUnit + 1, 120, kLocal, 0), 0) << "RATIO 1: infinite";
    struct Case {
        int unit;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {kUnit, 64, "100%"},     // "MIX BAL."
        {kUnit, 4, "Thru"},      // HPF 0, '  Thru  '
        {kUnit, 0, "1365.0ms"},  // DELAY
        {kUnit, 66, "120 BPM"},  // the tempo
        {kUnit + 1, 4, "INF"},   // an infinite ratio has no text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(effectText(c.unit, c.index), QString::fromLatin1(c.text)) << c.unit << "/" << c.index;
    }
    // The text shows the value in the memory, not the value argument.
    EXPECT_EQ(effectText(kUnit, 64, 5), QStringLiteral("100%"));

    // Value controls reach the texts through their kinds: -(101 + index), or above 4095 with the
    // index in the low byte; channel -2 is the current effect unit.
    QString text;
    QPixmap image;
    api->formatValue(kUnit, -(101 + 64), text, image, 0, 0);
    EXPECT_EQ(text, QStringLiteral("100%"));
    api->formatValue(kUnit, 0x1000 | 4, text, image, 0, 0);
    EXPECT_EQ(text, QStringLiteral("Thru"));
    api->setEffectUnitOverride(kUnit + 1);
    api->formatValue(-2, -(101 + 4), text, image, 0, 0);
    EXPECT_EQ(text, QStringLiteral("INF")) << "unit 4's TEZLA31 RATIO 1";
    api->setEffectUnitOverride(-1);
}

TEST_F(MemApiEffectsTest, NotesAreShownAsPictures)
{
    CImageServer::addPicture(QStringLiteral("images/005.png"), QImage(3, 2, QImage::Format_ARGB32));
    CImageServer::addPicture(QStringLiteral("images/105.png"), QImage(4, 2, QImage::Format_ARGB32));
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);
    ASSERT_EQ(recallPreset(kUnit + 1, kChorus), 0);

    QString text;
    QPixmap image;
    ASSERT_TRUE(api->formatEffectParameter(kUnit, 7, text, image, 5)); // a time note
    EXPECT_EQ(text, QStringLiteral("005.png"));
    EXPECT_EQ(image.size(), QSize(3, 2));
    ASSERT_TRUE(api->formatEffectParameter(kUnit + 1, 13, text, image, 5)); // a frequency note: series 100
    EXPECT_EQ(text, QStringLiteral("105.png"));
    EXPECT_EQ(image.size(), QSize(4, 2));
    image = QPixmap();
    ASSERT_TRUE(api->formatEffectParameter(kUnit, 7, text, image, 99));
    EXPECT_EQ(text, QStringLiteral("099.png"));
    EXPECT_TRUE(image.isNull()) << "a picture that exists nowhere";
    CImageServer::clear();
}

TEST_F(MemApiEffectsTest, AddressTextsFollowTheAddressToIndexRule)
{
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);
    struct Case {
        int element;
        int parameter;
        int unit;
        const char* text;
    };
    const Case cases[] = {
        {kEffect, kEffectMix, kUnit, "100%"},
        {kEffect, kEffectParam1 + 4, kUnit, "Thru"},
        {kEffect, kEffectParam1, kUnit, "1365.0ms"},
        {kEffect, kEffectParam1 + 1, kUnit, "1365.0ms"}, // the second word names the value
        {kEffect, kEffectParam1 + 8, kUnit, "None"},     // not used by the type
        {kEffect, kEffectParam1 + 2, 8, "None"},         // no unit 9
        {kInputFader, 0, kUnit, "None"},
    };
    for (const Case& c : cases) {
        QString text = QStringLiteral("old");
        QPixmap image;
        EXPECT_TRUE(api->formatEffectAddress(c.element, c.parameter, c.unit, text, image, 0));
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.element << "/" << c.parameter << "/" << c.unit;
    }
}

TEST_F(MemApiEffectsTest, UnitTexts)
{
    ASSERT_EQ(recallPreset(0, kReverb51), 0);
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);
    std::array<char, 13> name{};
    ASSERT_EQ(api->getEffectTypeName(kUnit, name), 1);
    EXPECT_EQ(std::string(name.data()), "MONO DELAY  ");
    ASSERT_EQ(api->getEffectTypeName(7, name), 1);
    EXPECT_EQ(std::string(name.data()), "Not Work !! ");
    EXPECT_EQ(api->getEffectTypeName(8, name), 2);

    std::array<char, 9> inOut{};
    ASSERT_EQ(api->formatEffectInOut(kMonoDelay, inOut), 1);
    EXPECT_EQ(std::string(inOut.data()), "1IN/2OUT");
    EXPECT_EQ(api->formatEffectInOut(68, inOut), 2);

    std::array<uint8_t, 32> map{};
    EXPECT_EQ(api->getEffectUnitIOMap(0, map), 1);
    EXPECT_EQ(api->getEffectUnitIOMap(8, map), 2);
}

// ---- Placement --------------------------------------------------------------------------------------

TEST_F(MemApiEffectsTest, PlacementOfTypesOnUnits)
{
    struct Case {
        int unit;
        int type;
        int placement;
    };
    const Case cases[] = {
        {0, kReverb51, 2}, {1, 44, 2}, {2, kReverb51, 1}, {0, 45, 0}, {3, 45, 1}, {0, 61, 1},
        {3, kChorus, 0},   {0, 62, 0}, {2, 64, 1},        {8, 0, 1},  {0, 68, 1}, {-1, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(api->effectUnitPlacement(c.unit, c.type), c.placement) << c.unit << "/" << c.type;
    }

    std::array<char, 13> text{};
    ASSERT_EQ(api->effectToSacrifice(0, kReverb51, kChorus, kChorus, text), 2);
    EXPECT_EQ(std::string(text.data(), text.size()), "Effect 6,7,8.");
    EXPECT_EQ(api->effectToSacrifice(1, kChorus, kChorus, kChorus, text), 1);
    EXPECT_EQ(api->effectToSacrifice(2, kReverb51, kChorus, kChorus, text), 8);
}

TEST_F(MemApiEffectsTest, PlacementRefusalsAndUnavailableUnits)
{
    // REVERB 5.1 on unit 1 takes the resources of units 6, 7 and 8.
    ASSERT_EQ(recallPreset(0, kReverb51), 0);
    EXPECT_EQ(api->checkEffectTypeForUnit(6, kChorus), kMemErrEffectUnavailable);
    EXPECT_EQ(api->checkEffectTypeForUnit(4, kChorus), kMemOk);
    EXPECT_EQ(api->checkEffectTypeForUnit(2, kReverb51), kMemErrEffectPlacement);
    EXPECT_EQ(api->checkEffectTypeForUnit(0, 61), kMemErrEffectPlacement);
    EXPECT_EQ(api->checkEffectTypeForUnit(8, kChorus), kMemErrEffectPlacement);

    // A recall that the unit cannot hold is refused and changes nothing.
    const int typeBefore = api->getValue(kEffect, kEffectType, 3);
    EXPECT_EQ(recallPreset(3, kReverb51), kMemErrEffectPlacement);
    EXPECT_EQ(api->getValue(kEffect, kEffectType, 3), typeBefore);

    // A type that the unit holds only in another configuration is recalled onto a unit that does not
    // work.
    ASSERT_EQ(recallPreset(6, kChorus), 0);
    EXPECT_EQ(api->getValue(kEffect, kEffectType, 6), kChorus);
    EXPECT_EQ(api->getValue(kEffect, kEffectUtility, 6), 0);
}

// ---- Recall hooks -----------------------------------------------------------------------------------

TEST_F(MemApiEffectsTest, EffectLibraryRecallFixesUpTheRecalledUnit)
{
    // A tape deck stored with inconsistent level bookkeeping, and another tempo base.
    ASSERT_EQ(recallPreset(kUnit, kDravo), 0);
    storeWord(kUnit, 1, 500);   // REC LVL
    storeWord(kUnit, 11, 7);    // the last record level
    storeWord(kUnit, 12, 9);    // record + reproduce level
    api->lock();
    ASSERT_EQ(effectLibrary().store(0, kUnit, 70, kAll), kMemOk);
    api->unlock();
    EXPECT_EQ(word(kUnit, 12), 9) << "a store leaves the words alone";
    EXPECT_EQ(word(kUnit, 11), 7);

    api->lock();
    ASSERT_EQ(effectLibrary().recall(0, 4, 70, kAll), kMemOk);
    api->unlock();
    EXPECT_EQ(word(4, 12), 500 + word(4, 5)) << "record + reproduce level";
    EXPECT_EQ(word(4, 11), 500);
    EXPECT_EQ(word(kUnit, 12), 9) << "only the recalled unit";
}

TEST_F(MemApiEffectsTest, EffectLibraryRecallTakesTheTempoBase)
{
    ASSERT_EQ(recallPreset(kUnit, kMonoDelay), 0);
    storeWord(kUnit, 1, 4321); // DELAY, without the model: the base keeps the old time
    ASSERT_NE(baseWord(kUnit, 1), 4321);
    api->lock();
    ASSERT_EQ(effectLibrary().store(0, kUnit, 70, kAll), kMemOk);
    ASSERT_EQ(effectLibrary().recall(0, 5, 70, kAll), kMemOk);
    api->unlock();
    for (int slot = 0; slot < 32; ++slot) {
        EXPECT_EQ(baseWord(5, slot), word(5, slot)) << "tempo base " << slot;
    }
    EXPECT_EQ(api->storedValue(kBackupEffect, kEffectTempoBaseBPM, 5), api->storedValue(kEffect, kEffectBPM, 5));
    EXPECT_NE(baseWord(kUnit, 1), 4321) << "the stored unit keeps its base";
}

TEST_F(MemApiEffectsTest, EffectLibraryRecallUpdatesEveryUnitsUtility)
{
    ASSERT_EQ(recallPreset(1, kReverb51), 0);
    ASSERT_EQ(recallPreset(0, kReverb51), 0);
    for (int unit = 0; unit < 8; ++unit) {
        EXPECT_EQ(api->getValue(kEffect, kEffectUtility, unit), unit < 2 ? 1 : 0) << unit;
    }
    ASSERT_EQ(recallPreset(0, kChorus), 0);
    EXPECT_EQ(api->getValue(kEffect, kEffectUtility, 4), 1) << "a one-unit type on unit 1: units 3-5 work again";
    EXPECT_EQ(api->getValue(kEffect, kEffectUtility, 5), 0);
}

} // namespace

namespace {

TEST_F(MemApiEffectsTest, SceneRecallClampsTheEqualiserToTheSamplingRate)
{
    constexpr int kQuorvel5 = 56;
    constexpr int kSceneLibrary = 0;
    constexpr int kCurrentFs = 0;
    CLibraryBase* scenes = api->mixerMemory()->libraries()[kSceneLibrary];
    ASSERT_NE(scenes, nullptr);
    ASSERT_EQ(recallPreset(kUnit, kQuorvel5), 0);

    struct Case {
        int fsCode;
        int limit;
    };
    for (const Case c : {Case{3, 136}, Case{1, 124}}) {
        SCOPED_TRACE(c.fsCode);
        api->storeReceivedValue(kBackupCurrentFs, kCurrentFs, -1, c.fsCode, kLocal);
        ASSERT_EQ(api->storedValue(kBackupCurrentFs, kCurrentFs, 0), c.fsCode);
        storeWord(kUnit, 1, 140); // LO F, above every limit
        storeWord(kUnit, 5, 60);  // MID1 F, below
        api->lock();
        ASSERT_EQ(scenes->store(0, 0, 5, kAll), kMemOk);
        api->unlock();
        EXPECT_EQ(word(kUnit, 1), 140) << "a store leaves the words alone";
        api->lock();
        ASSERT_EQ(scenes->recall(0, 0, 5, kAll), kMemOk);
        api->unlock();
        EXPECT_EQ(word(kUnit, 1), c.limit);
        EXPECT_EQ(word(kUnit, 5), 60);
    }
}

} // namespace
