/*
 * Tests the equaliser graph widget against an effect unit: how memory values reach its model, how
 * dragging a band's handle writes frequency and gain to the console, which band a press picks, the
 * gain zoom limits, what a sample-rate change writes, and the flat and default commands. Each test
 * builds a bare graph on a window at its form geometry. bind() must run before anything that reads
 * mappings or expects live values. A console-side connection records every write received for the
 * unit into writes, and tests drain the cable before checking what was or was not sent.
 */
#include "veq_fixture.h"

#include "effects/equalizer/veq_frequency_table.h"
#include "effects/equalizer/veq_graph.h"
#include "effects/equalizer/veq_graph_scales.h"
#include "effects/equalizer/veq_positions.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace VEQTest;
using namespace VEQGraphScales;

namespace {

// Each band takes four consecutive kEffectParamN numbers ending in its on switch: band 1 uses 1 to
// 4, band 3 uses 9 to 12.
constexpr int kBand1Type = 1;  // kEffectParam1
constexpr int kBand1On = 4;
constexpr int kBand3Frequency = 10;
constexpr int kBand3Gain = 11;
constexpr int kBand3On = 12;

class VEQGraphTest : public VEQBindingTest {
protected:
    VEQGraphTest()
    {
        window.resize(530, 400);
        graph = new CVEQGraph(&window, "VEQGraphBG");
        graph->setNamedAddress(QStringLiteral("FEkEffect"));
        graph->setPixmap(NS_Utilities::loadPixmap(QStringLiteral("VEQGraphbackground.png")));
        graph->setGeometry(9, 197, 512, 179);
        // Only writes to the unit's effect element are recorded. With window as context, the
        // connection ends when the window is destroyed.
        QObject::connect(&cable.console, &TConsoleEmulator::parameterReceived, &window,
                         [this](int element, int parameter, int channel, int value) {
                             if (element == kEffect && channel == kUnit)
                                 writes.push_back({parameter, value});
                         });
    }

    // The order matters: proxies are bound to the unit first, then mappings are built from the
    // api, then the current values are pushed into the model through them.
    void bind()
    {
        api->bindMemoryProxies(&window, kUnit);
        graph->buildParamMappings(*api);
        graph->reloadMemoryAPIValues();
    }
    // The widget point of a band's handle.
    QPoint handleOf(int band) const
    {
        const TVEQModel& model = graph->model();
        return {CVEQGraph::kGraphRect.left()
                    + freqToPixel(model.bandFrequency(short(band)), 20, graph->maximumFrequency(), 474),
                CVEQGraph::kGraphRect.top() + dbToPixel(graph->shownGain(band), graph->gainTop(), graph->gainBottom(), 140)};
    }
    void press(QPoint at) { mouse(graph, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    // A move carries no button of its own but reports the left button as held, so it counts as a
    // drag.
    void moveTo(QPoint at) { mouse(graph, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) { mouse(graph, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // Midpoint of a gain's raw range, rounded down, which is the value flat writes.
    int middleGain(int number) const { return minimum(number) + (maximum(number) - minimum(number)) / 2; }

    QWidget window;
    CVEQGraph* graph = nullptr;
    std::vector<std::pair<int, int>> writes; // parameters and values the console received for the unit
};

} // namespace

TEST_F(VEQGraphTest, WithTheDefaultModelEveryPointSitsOnTheZeroLine)
{
    const double frequencies[] = {100, 200, 400, 800, 1600, 3200};
    for (int band = 1; band <= 6; ++band) {
        // Default band frequencies double from 100 Hz; y 69 is 0 dB on a 139-pixel axis.
        EXPECT_EQ(graph->bandPoint(band), QPoint(freqToPixel(frequencies[band - 1], 20, 20000, 473), 69)) << band;
    }
    for (double f : {20.0, 100.0, 1000.0, 20000.0})
        EXPECT_NEAR(graph->model().response(f, 0), 0, 1e-9);
}

TEST_F(VEQGraphTest, ARefreshFeedsTheUnitsValuesThroughTheirMappings)
{
    bind();
    const TVEQModel& model = graph->model();
    for (int band = 1; band <= 6; ++band) {
        // The position tables are zero-based, so adding one gives the kEffectParamN number of the
        // band's frequency.
        const int frequencyNumber = VEQPositions::kFrequencyPosition[band - 1] + 1;
        EXPECT_NEAR(model.bandFrequency(short(band)), VEQFrequencyTable::frequency(memoryValue(frequencyNumber)), 1e-3)
            << band;
        const VEQParam* gain = graph->mapping(VEQPositions::kGainPosition[band - 1]);
        ASSERT_NE(gain, nullptr);
        EXPECT_EQ(gain->minimumValue(), minimum(VEQPositions::kGainPosition[band - 1] + 1));
        // Gains are compared through the mapping's toReal, so the model holds real decibels rather
        // than raw memory values.
        EXPECT_NEAR(model.bandGain(short(band)), gain->toReal(memoryValue(VEQPositions::kGainPosition[band - 1] + 1)), 1e-4);
    }
    EXPECT_EQ(model.bandType(1), memoryValue(kBand1Type));

    // A raw frequency of 72 reaches the model as 1000 Hz.
    setFromEditor(kBand3Frequency, 72);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return std::fabs(graph->model().bandFrequency(3) - 1000) < 1e-6; }))
        << "a frequency value of 72 shows 1000 Hz";
}

TEST_F(VEQGraphTest, ADragWritesTheBandsFrequencyAndGainToTheConsole)
{
    bind();
    // Band 3 is turned on at 1 kHz and a middle gain so that its handle position is known.
    setFromEditor(kBand3On, 1);
    setFromEditor(kBand3Frequency, 72);
    setFromEditor(kBand3Gain, middleGain(kBand3Gain));
    ASSERT_TRUE(LinkTest::waitUntil([&] { return graph->model().bandOn(3) == 1; }));
    const QPoint handle = handleOf(3);
    ASSERT_EQ(graph->hitTestBand(handle), 3);

    press(handle);
    EXPECT_EQ(graph->selectedBand(), 3);
    moveTo(handle + QPoint(40, -28));
    // Each expected value is derived the same way: the start pixel is offset by the move,
    // converted back to hertz or decibels, then turned into a raw value by mapping 9 or 10. These
    // are the zero-based positions of kEffectParam10 and kEffectParam11.
    const int expectedFrequency = graph->mapping(9)->toValue(float(pixelToFreq(freqToPixel(1000, 20, 20000, 474) + 40, 20, 20000, 474)));
    const int expectedGain = graph->mapping(10)->toValue(float(pixelToDb(dbToPixel(0, 18, -18, 140) - 28, 18, -18, 140)));
    EXPECT_GT(expectedFrequency, 72);
    EXPECT_TRUE(consoleReaches(kBand3Frequency, expectedFrequency)) << consoleValue(kBand3Frequency);
    EXPECT_TRUE(consoleReaches(kBand3Gain, expectedGain)) << consoleValue(kBand3Gain);
    release(handle + QPoint(40, -28));
    // Releasing clears the selection to 0.
    EXPECT_EQ(graph->selectedBand(), 0);
}

TEST_F(VEQGraphTest, DraggingBeyondTheRightEdgeWritesTheLastTableIndex)
{
    bind();
    setFromEditor(kBand3On, 1);
    setFromEditor(kBand3Frequency, 72);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return graph->model().bandOn(3) == 1; }));
    const QPoint handle = handleOf(3);
    press(handle);
    moveTo(handle + QPoint(600, 0));
    // The graph writes the last table index (136); the memory holds a band frequency to 19.95 kHz
    // (index 124) at 44.1 kHz.
    EXPECT_TRUE(consoleReaches(kBand3Frequency, 124)) << consoleValue(kBand3Frequency);
    EXPECT_EQ(memoryValue(kBand3Frequency), 124);
    release(handle);
}

TEST_F(VEQGraphTest, AHighPassBandMovesOnlySideways)
{
    bind();
    setFromEditor(kBand1Type, 0);
    setFromEditor(kBand1On, 1);
    // The high-pass band's handle must sit on 0 dB, so the checks below depend on this.
    graph->setG1Status(0);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return graph->model().bandOn(1) == 1 && graph->model().bandType(1) == 0; }));
    const int gainBefore = consoleValue(3);
    const QPoint handle = handleOf(1);
    // On a 140-pixel axis from +18 to -18 dB, 0 dB is 70 pixels down.
    EXPECT_EQ(handle.y(), CVEQGraph::kGraphRect.top() + 70) << "drawn and grabbed at 0 dB";
    press(handle);
    ASSERT_EQ(graph->selectedBand(), 1);
    const double frequency = graph->model().bandFrequency(1);
    moveTo(handle + QPoint(20, -40));
    // mapping(1) belongs to kEffectParam2, band 1's frequency.
    const int expected = graph->mapping(1)->toValue(float(pixelToFreq(freqToPixel(frequency, 20, 20000, 474) + 20, 20, 20000, 474)));
    EXPECT_TRUE(consoleReaches(2, expected)) << "the frequency follows";
    // Draining first ensures no write is still in flight before checking that band 1's gain was
    // never sent.
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_EQ(consoleValue(3), gainBefore) << "no gain written for a pass filter";
    for (const auto& [parameter, value] : writes)
        EXPECT_NE(parameter, effectParameter(3)) << value;
    release(handle);
}

TEST_F(VEQGraphTest, APressTakesTheNearestBandThatIsOnAndOutsideTheGraphNothing)
{
    bind();
    // Turns all six bands off through their on switches, then turns band 3 back on.
    for (int number : {4, 8, 12, 16, 20, 24})
        setFromEditor(number, 0);
    setFromEditor(kBand3On, 1);
    ASSERT_TRUE(LinkTest::waitUntil([&] { return graph->model().bandOn(3) == 1 && graph->model().bandOn(6) == 0; }));
    ASSERT_TRUE(consoleReaches(kBand3On, 1));
    ASSERT_TRUE(cable.drain(*api));
    writes.clear();
    // The point is far from band 3, yet band 3 is picked because it is the only band that is on.
    press(QPoint(490, 30));
    EXPECT_EQ(graph->selectedBand(), 3) << "the only band that is on, however far";
    release(QPoint(490, 30));
    // (10, 10) lies outside the graph area, so nothing is selected and the drag after it writes
    // nothing.
    press(QPoint(10, 10));
    EXPECT_EQ(graph->selectedBand(), 0);
    moveTo(QPoint(200, 100));
    release(QPoint(200, 100));
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_TRUE(writes.empty()) << "a press outside the graph writes nothing";
}

TEST_F(VEQGraphTest, TheZoomHalvesAndDoublesTheGainRangeWithinItsLimits)
{
    // Each zoom in halves the range from 18 down to 1.125, which is 18 / 16, and a further step
    // leaves it there.
    const double in[] = {9, 4.5, 2.25, 1.125, 1.125};
    for (double top : in) {
        graph->doZoomIn();
        EXPECT_EQ(graph->gainTop(), top);
        EXPECT_EQ(graph->gainBottom(), -top);
    }
    // Each zoom out doubles the range up to 72, which is 18 × 4, and stops there.
    const double out[] = {2.25, 4.5, 9, 18, 36, 72, 72};
    for (double top : out) {
        graph->doZoomOut();
        EXPECT_EQ(graph->gainTop(), top);
    }
}

// The console sets a band up when its frequency changes. A change of the sample rate refreshes the
// graph at the new rate and writes each band frequency one step away and back: the memory passes
// through v - 1 to v, the console hears of every band and ends where it was. Binding writes nothing.
TEST_F(VEQGraphTest, ARateChangeWritesEachBandFrequencyOneStepAwayAndBack)
{
    // Band frequencies use numbers 4N - 2, and each band gets a distinct raw value.
    const int frequencyNumbers[6] = {2, 6, 10, 14, 18, 22};
    const int frequencies[6] = {20, 40, 60, 72, 90, 110};
    for (int band = 0; band < 6; ++band) {
        setFromEditor(frequencyNumbers[band], frequencies[band]);
        ASSERT_TRUE(consoleReaches(frequencyNumbers[band], frequencies[band]));
    }
    writes.clear();
    // Binding after the values are set must not echo anything back to the console.
    bind();
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_TRUE(writes.empty()) << "the binding wrote to the console";

    std::map<int, std::vector<int>> passed; // the values each band frequency took in the memory
    for (int number : frequencyNumbers) {
        // Notifiers record every value each band frequency takes in memory, in order.
        CSimpleNotifier* watcher = createNotifier(api.get(), &window,
                                                  QStringLiteral("FEkEffect/kEffectParam%1").arg(number), kUnit, nullptr);
        QObject::connect(watcher, &CSimpleNotifier::valueChanged, &window,
                         [&passed, number](int value) { passed[number].push_back(value); });
    }
    writes.clear();
    const QImage before = graph->grab().toImage();
    // The next two checks expect this console setting to give an 88.2 kHz rate and a 40 kHz top
    // frequency.
    setAtConsole(291, 0, 0, 2);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return graph->maximumFrequency() == 40000; }));
    EXPECT_EQ(graph->model().sampleRate(), 88200);
    ASSERT_TRUE(cable.drain(*api));
    EXPECT_NE(graph->grab().toImage(), before) << "the picture shows the new rate";
    for (int band = 0; band < 6; ++band) {
        SCOPED_TRACE(band + 1);
        const int number = frequencyNumbers[band];
        const int v = frequencies[band];
        // Each band passes through exactly v - 1 and then back to v.
        EXPECT_EQ(passed[number], (std::vector<int>{v - 1, v}));
        EXPECT_EQ(memoryValue(number), v);
        // Scans the writes backwards for the last one to each band's frequency parameter, which
        // must carry v.
        EXPECT_TRUE(LinkTest::waitUntil([&] {
            const auto last = std::find_if(writes.rbegin(), writes.rend(),
                                           [&](const auto& write) { return write.first == effectParameter(number); });
            return last != writes.rend() && last->second == v;
        })) << "the console heard of the band and ends at its value";
        EXPECT_EQ(consoleValue(number), v);
    }
    // A further setting moves the rate to 96 kHz.
    setAtConsole(291, 0, 0, 3);
    EXPECT_TRUE(LinkTest::waitUntil([&] { return graph->model().sampleRate() == 96000; }));
}

TEST_F(VEQGraphTest, FlatZeroesTheGainsAndTurnsOffOuterPassFilters)
{
    bind();
    // Band 1 becomes a type-2 band that is on, so flat must leave it on.
    setFromEditor(kBand1Type, 2);
    setFromEditor(kBand1On, 1);
    setFromEditor(21, 0); // band 6 a low-pass
    setFromEditor(24, 1);
    setFromEditor(kBand3Gain, maximum(kBand3Gain));
    setFromEditor(5, 7); // band 2 Q
    ASSERT_TRUE(LinkTest::waitUntil([&] { return graph->model().bandType(6) == 0 && graph->model().bandType(1) == 2; }));
    graph->doFlat();
    // Gains use numbers 4N - 1; each must reach the middle of its range.
    for (int number : {3, 7, 11, 15, 19, 23})
        EXPECT_TRUE(consoleReaches(number, middleGain(number))) << number;
    EXPECT_TRUE(consoleReaches(24, 0)) << "a low-pass band 6 is turned off";
    EXPECT_EQ(memoryValue(kBand1On), 1) << "a band-1 shelf stays on";
    EXPECT_EQ(memoryValue(5), 7) << "Q untouched";
}

TEST_F(VEQGraphTest, DefaultRestoresAllTwentySevenParameters)
{
    bind();
    setFromEditor(5, 3);
    // One minus the current value flips a 0/1 switch, so the value differs from its default
    // whichever it was.
    setFromEditor(27, 1 - memoryValue(27));
    setFromEditor(kBand3Frequency, 100);
    graph->doDefault();
    for (int number = 1; number <= 27; ++number) {
        const int expected = api->defaultValue(kEffect, effectParameter(number), kUnit);
        EXPECT_EQ(memoryValue(number), expected) << number;
        EXPECT_TRUE(consoleReaches(number, expected)) << number;
    }
}
