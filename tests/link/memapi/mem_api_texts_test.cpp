// The memory API's value texts and display formats, and its patch resets: the texts follow the
// console's sampling rate and the control's channel, effect kinds reach the effect parameter texts,
// and the factory patch is written as a user's writes.
#include "support/link_thread_fixture.h"
#include "support/mem_api_fixture.h"

#include "link/memapi/mem_api.h"
#include "link/notifiers/simple_notifier.h"
#include "memory/tables/named_address_registry.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace mem_api_texts_test {

using namespace LinkTest;
using MemApiTest::kBackupCurrentFs;
using MemApiTest::kBackupKeySelect;
using MemApiTest::kKeySelectEffUnit;
using MemApiTest::kLocal;

namespace {

// Parameter index of the rate code in kBackupCurrentFs; setRate writes its channel 0.
constexpr int kCurrentFs = 0;

// Records the effect parameters that formatValue hands on.
class EffectTextsMemAPI : public TMemAPI {
public:
    EffectTextsMemAPI() : TMemAPI(nullptr) {}
    ~EffectTextsMemAPI() override { shutDown(); }

    // Answers with the unit, index and value it was given, so a test can read what formatValue
    // worked out from a channel and a kind.
    bool formatEffectParameter(int unit, int index, QString& text, QPixmap&, int value) override
    {
        text = QStringLiteral("unit %1 index %2 value %3").arg(unit).arg(index).arg(value);
        return true;
    }
};

class MemApiTextsTest : public ::testing::Test {
protected:
    // Starts from "untouched" so a kind that leaves the text alone fails the comparison.
    QString format(int channel, int kind, int value, int flags = 0)
    {
        QString text = QStringLiteral("untouched");
        QPixmap image;
        EXPECT_TRUE(api->formatValue(channel, kind, text, image, value, flags));
        return text;
    }
    // Sampling-rate codes of kBackupCurrentFs: 0 44.1 kHz, 1 48 kHz, 2 88.2 kHz, 3 96 kHz.
    void setRate(int code) { api->setValue(kBackupCurrentFs, kCurrentFs, 0, code, kLocal, 0); }

    std::unique_ptr<EffectTextsMemAPI> api = std::make_unique<EffectTextsMemAPI>();
};

TEST_F(MemApiTextsTest, TableAndNumericKinds)
{
    struct Case {
        int channel;
        int kind;
        int value;
        int flags;
        const char* text;
    };
    // Traced rows: kind 5 reads 0 as -INF and 1023 as 10.00dB, channels 100 to 125 give 0.00dB for
    // the same 1023, and values outside 0..1023 get "Table 5"; kind 90 ends at 180, read as
    // 18.0dB, so 181 falls to "Table 9"; negative kinds build the text from the value, so kind -1
    // turns -125 into -12.5dB.
    const Case cases[] = {
        {10, 5, 0, 0, "-INF"},
        {10, 5, 1023, 0, "10.00dB"},
        {100, 5, 1023, 0, "0.00dB"}, // a bus fader shows the output fader's texts
        {125, 5, 1023, 0, "0.00dB"},
        {126, 5, 1023, 0, "10.00dB"},
        {10, 5, -1, 0, "Table 5"},
        {10, 5, 1024, 0, "Table 5"},
        {0, 8, 16, 0, "Table 8"},
        {0, 90, 180, 0, "18.0dB"},
        {0, 90, 181, 0, "Table 9"},
        {0, 4, 63, 0, "Center"},
        {0, -1, -125, 0, "-12.5dB"},
        {0, -3, 0, 1, "HARD"},
        {0, -3, 0, 0, "1dB"},
        {0, -5, 0, 0, "0%"},
        {0, -5, 5, 0, "+5%"},
        {0, -10, -7, 0, "-7"},
        {0, 3000, 12, 0, "12"}, // a kind that names no table shows the number
        {0, -50, 12, 0, "12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format(c.channel, c.kind, c.value, c.flags).toStdString(), c.text)
            << "kind " << c.kind << " value " << c.value << " channel " << c.channel;
    }
}

TEST_F(MemApiTextsTest, DurationsFollowTheConsolesRateWithoutRebinding)
{
    struct Case {
        int rateCode;
        const char* firstShort;
        const char* lastShort;
        const char* firstLong;
        const char* lastLong;
        const char* perSample; // kind -7 for 96 samples
    };
    // The texts shorten as the rate code rises, e.g. the last short step goes from 2.13 s at code
    // 0 to 981ms at code 3.
    const Case cases[] = {
        {0, "0.02ms", "2.13 s", "6ms", "46.0s", "2.2ms"},
        {1, "0.02ms", "1.96s", "5ms", "42.3s", "2.0ms"},
        {2, "0.01ms", "1.06s", "3ms", "23.0s", "1.1ms"},
        {3, "0.01ms", "981ms", "3ms", "21.1s", "1.0ms"},
    };
    // One API serves all four rates, so each row checks that the texts follow a rate written after
    // construction.
    for (const Case& c : cases) {
        setRate(c.rateCode);
        EXPECT_EQ(format(0, 6, 0).toStdString(), c.firstShort) << c.rateCode;
        EXPECT_EQ(format(0, 6, 215).toStdString(), c.lastShort) << c.rateCode;
        EXPECT_EQ(format(0, 7, 0).toStdString(), c.firstLong) << c.rateCode;
        EXPECT_EQ(format(0, 7, 159).toStdString(), c.lastLong) << c.rateCode;
        EXPECT_EQ(format(0, -7, 96).toStdString(), c.perSample) << c.rateCode;
        // Only the texts change with the rate; the counts stay 216 and 160, and the table read
        // directly ends in the same text formatValue gave.
        EXPECT_EQ(api->valueTextCount(6), 216);
        EXPECT_EQ(api->valueTextCount(7), 160);
        EXPECT_STREQ(api->valueTextTable(6)[215], c.lastShort);
    }
}

TEST_F(MemApiTextsTest, TablesAndCounts)
{
    const char* const* pan = api->valueTextTable(4);
    ASSERT_NE(pan, nullptr);
    // Index 127 holds a null and index 128 holds the "Table 4" placeholder behind it.
    EXPECT_EQ(api->valueTextCount(4), 127);
    EXPECT_STREQ(pan[0], "L63");
    EXPECT_EQ(pan[127], nullptr);
    EXPECT_STREQ(pan[128], "Table 4");

    // The pan pointer comes with a count of 0, so a caller bounded by the count reads none of it.
    EXPECT_EQ(api->valueTextTable(3000), pan) << "an unknown kind yields the pan table";
    EXPECT_EQ(api->valueTextCount(3000), 0);
    EXPECT_EQ(api->valueTextTable(509), api->valueTextTable(5));
    // 181 entries: the 0..180 range that formatValue accepts for kind 90.
    EXPECT_EQ(api->valueTextCount(90), 181);
    EXPECT_STREQ(api->valueTextTable(90)[0], "0.0dB");
}

TEST_F(MemApiTextsTest, ScaleTables)
{
    int last = -1;
    const quint16* scale = api->scaleTable(1, last);
    ASSERT_NE(scale, nullptr);
    // 99 entries, from 132 at index 0 to 65535 at the last.
    EXPECT_EQ(last, 98);
    EXPECT_EQ(scale[0], 132);
    EXPECT_EQ(scale[last], 65535);

    last = -1;
    // An unknown kind resets last to 0, overwriting the -1.
    EXPECT_EQ(api->scaleTable(77, last), nullptr);
    EXPECT_EQ(last, 0);
}

TEST_F(MemApiTextsTest, EffectKindsReachTheEffectParameterTexts)
{
    api->setValue(kBackupKeySelect, kKeySelectEffUnit, 0, 5, kLocal, 0);
    // -105 gives index 4 and -101 gives index 0, so the index is -101 minus the kind; channel -2
    // takes the key-select unit 5, and any other channel is the unit itself.
    EXPECT_EQ(format(-2, -105, 7), QStringLiteral("unit 5 index 4 value 7")) << "channel -2: the current unit";
    EXPECT_EQ(format(3, -101, 0), QStringLiteral("unit 3 index 0 value 0"));
    // Only the low byte of 0x1205, 0x05, is kept, as index 5.
    EXPECT_EQ(format(2, 0x1205, 9), QStringLiteral("unit 2 index 5 value 9")) << "kinds above 4095: the low byte";
    // The override wins over the key-select unit for channel -2.
    api->setEffectUnitOverride(1);
    EXPECT_EQ(format(-2, -101, 1), QStringLiteral("unit 1 index 0 value 1")) << "a window opener's unit";
    api->setEffectUnitOverride(-1);
}

// ---- Patch resets ------------------------------------------------------------------------------------

class MemApiPatchResetTest : public ::testing::Test {
protected:
    MemApiPatchResetTest() { api->setMidiOutput(new LoggingOutput(log)); }

    // Maps a registry name pair to the API's flat element index and its parameter.
    std::pair<int, int> address(const char* element, const char* parameter) const
    {
        MemAddress found;
        EXPECT_TRUE(lookupNamedAddress(found, element, parameter)) << element;
        return {api->elementIndex(found.area, found.element), found.param};
    }

    std::shared_ptr<SentLog> log = std::make_shared<SentLog>();
    std::unique_ptr<TMemAPI> api = std::make_unique<TMemAPI>(nullptr);
    QObject owner;
};

TEST_F(MemApiPatchResetTest, InputPatchIsWrittenSentAndNotifiedAfterTheLock)
{
    const auto [element, parameter] = address("kChannelInput", "kChannelIn");
    // Zeroing every channel first makes each of the 96 factory values a change.
    for (int channel = 0; channel < 96; ++channel) {
        api->setValue(element, parameter, channel, 0, kLocal, 0);
    }
    CSimpleNotifier* last = createNotifier(api.get(), &owner, QStringLiteral("FEkChannelInput/kChannelIn"), 95, nullptr);
    ASSERT_EQ(last->cachedValue(), 0);
    const size_t sentBefore = log->messages().size();

    api->resetInputPatch();
    // Factory values: channel 0 gets 1, 24 gets 25, 32 gets 41, 72 gets 121 and 95 gets 158.
    EXPECT_EQ(api->getValue(element, parameter, 0), 1) << "AD1";
    EXPECT_EQ(api->getValue(element, parameter, 24), 25) << "S1-1";
    EXPECT_EQ(api->getValue(element, parameter, 32), 41) << "S2-1";
    EXPECT_EQ(api->getValue(element, parameter, 72), 121) << "FX1-1";
    EXPECT_EQ(api->getValue(element, parameter, 95), 158) << "2TA2R";
    // The messages reach the log after resetInputPatch returns, so this waits; 96 new ones means
    // one per channel.
    EXPECT_TRUE(waitUntil([&] { return log->messages().size() >= sentBefore + 96; })) << "every channel is sent";
    EXPECT_TRUE(waitUntil([&] { return last->cachedValue() == 158; })) << "bound controls follow";
}

TEST_F(MemApiPatchResetTest, OutputPatchIsWritten)
{
    api->resetOutputPatch();
    const auto [slot, slotOut1] = address("kSlotOutput", "kSlotOut1");
    const auto [omni, omniOut] = address("kOmniOutput", "kOmniOut");
    const auto [digital, digitalOut] = address("kDigital2trOut", "kDigital2trOutIndex");
    // Outputs 1..8 and 9..16 of each slot channel both read 1..8, and the two-track index
    // alternates 29 and 30 by channel.
    for (int channel = 0; channel < 6; ++channel) {
        for (int n = 0; n < 16; ++n) {
            EXPECT_EQ(api->getValue(slot, slotOut1 + n, channel), n % 8 + 1) << channel << " " << n;
        }
        EXPECT_EQ(api->getValue(digital, digitalOut, channel), channel % 2 + 29) << channel;
    }
    for (int channel = 0; channel < 8; ++channel) {
        EXPECT_EQ(api->getValue(omni, omniOut, channel), channel + 9) << channel;
    }
}

} // namespace

} // namespace mem_api_texts_test
