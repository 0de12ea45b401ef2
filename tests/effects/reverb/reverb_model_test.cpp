/*
 * Tests the reverb tables, the decay envelopes of each algorithm and the parameter model that
 * feeds them. ReverbTables gives reverb times and frequencies by index. CReverbModel clamps each
 * setter into its range and passes the values on to the envelope of its current algorithm, which
 * the tests read back through envelope(). The envelope tests follow its level from a ramp into
 * stored segments, then past the stored buffer along the last slope. They then check that each
 * *For inverse maps a knob time back to the parameter that produced it, and clamps times that are
 * out of range or NaN.
 */
#include "effects/reverb/reverb_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The Large Hall preset applied as the graph applies it.
CReverbModel largeHall()
{
    CReverbModel model;
    model.setType(0);
    // With room size 30 on algorithm 0, index 26 gives 2900 ms, as in the first row of the
    // reverb-time cases.
    model.setRevTimeIndex(26);
    model.setDiffusion(10);
    // 200 reads back as 20 ms of initial delay, which the end-time and knob-time tests add to the
    // reverb time.
    model.setInitialDelay(200);
    model.setHpf(0);
    model.setLpf(43);
    model.setRoomSize(30);
    model.setHiRatio(8);
    model.setLoRatio(12);
    // Decay 51 is the base decay, at which the knee equals the measured ramp length (see the knee
    // test).
    model.setDecay(51);
    model.setLoFreq(32);
    return model;
}

// One expected result of ReverbTables::reverbTime: algorithm, room size and time index in, whole
// milliseconds out.
struct ReverbTimeCase {
    int algorithm;
    int roomSize;
    int index;
    int milliseconds;
};

} // namespace

TEST(ReverbTablesTest, ReverbTimeScalesByRoomSizeAndRoundsInSinglePrecision)
{
    // Room 30 is the unscaled size, so room 31 and room 29 move 2900 ms to 3002 and 2799. The rows
    // at index 0 and index 69 pin the table's ends at 300 ms and 30 s.
    const ReverbTimeCase cases[] = {
        {0, 30, 26, 2900}, {0, 31, 26, 3002}, {0, 29, 26, 2799}, {1, 19, 2, 500},
        {2, 15, 25, 2800}, {0, 30, 0, 300},   {0, 30, 69, 30000}, {5, 3, 26, 2900},
        {0, 30, 47, 5000}, {0, 30, 48, 5500}, {0, 30, 58, 11000}, {0, 30, 68, 25000},
    };
    for (const ReverbTimeCase& c : cases) {
        EXPECT_EQ(ReverbTables::reverbTime(c.algorithm, c.roomSize, c.index), c.milliseconds)
            << "algorithm " << c.algorithm << " room " << c.roomSize << " index " << c.index;
    }
}

TEST(ReverbTablesTest, NearestFrequencyIndexSplitsAtTheGeometricMiddle)
{
    // The split falls at the geometric middle of neighbouring entries. Between 20 and 22 Hz that
    // is about 20.98, so 20.9 stays at index 0 and 21 goes to 1; 1048 stays at 34 (1000 Hz) and
    // 1049 goes to 35. Values past either end, negatives and NaN land on 0 or 60.
    const std::pair<float, int> cases[] = {
        {20.9f, 0},  {21.0f, 1},      {10.0f, 0},  {20.0f, 0},
        {22.0f, 1},  {1000.0f, 34},   {1048.0f, 34}, {1049.0f, 35},
        {20000.0f, 60}, {30000.0f, 60}, {-5.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& [frequency, index] : cases) {
        EXPECT_EQ(ReverbTables::nearestFrequencyIndex(frequency), index) << frequency << " Hz";
    }
}

TEST(ReverbTablesTest, ParameterFrequenciesHoldTheirIndexRanges)
{
    // Indices outside a parameter's range are pulled into it, so these give the same frequencies
    // as the clamped setters below: 70 gives 8000 Hz, 10 gives 1000 Hz and 0 gives 22 Hz. A first
    // argument of 3 gives 0.
    EXPECT_FLOAT_EQ(ReverbTables::reverbFrequency(4, 70), 8000.0f);
    EXPECT_FLOAT_EQ(ReverbTables::reverbFrequency(5, 10), 1000.0f);
    EXPECT_FLOAT_EQ(ReverbTables::reverbFrequency(12, 0), 22.0f);
    EXPECT_FLOAT_EQ(ReverbTables::reverbFrequency(12, 60), 18000.0f);
    EXPECT_FLOAT_EQ(ReverbTables::reverbFrequency(3, 10), 0.0f);
}

TEST(ReverbEnvelopeTest, LoadedEnvelopesHaveTheirLengthsRampsAndSlopes)
{
    // A default model already holds a loaded envelope for each of algorithms 0, 1 and 2.
    const CReverbModel model;
    struct Expected {
        int length;
        float rampLength;
        float finalRate;
    };
    // Ramp lengths are written in samples at 44.1 kHz and divided down to milliseconds. Final
    // rates are per sample, so 44.1 times a rate is the per-millisecond slope that finalSlope
    // returns.
    const Expected expected[] = {{1909, 8199 / 44.1f, -2.620852e-05f}, {517, 2808 / 44.1f, -0.000318f},
                                 {2113, 1219 / 44.1f, -2.2e-05f}};
    for (int a = 0; a < 3; ++a) {
        const CReverbEnvelope& envelope = model.envelope(a);
        EXPECT_EQ(envelope.length(), expected[a].length) << a;
        EXPECT_NEAR(envelope.rampLength(), expected[a].rampLength, 1e-3) << a;
        EXPECT_NEAR(envelope.finalSlope(), 44.1f * expected[a].finalRate, 1e-7) << a;
        const auto buffer = envelope.buffer();
        // Entry 0 continues the line through entries 1 and 2 backwards. Entry 100 equals
        // level(100), so the buffer holds one entry per millisecond.
        EXPECT_FLOAT_EQ(buffer[0], 2 * buffer[1] - buffer[2]) << "first entry extrapolated";
        EXPECT_FLOAT_EQ(buffer[100], envelope.level(100));
    }
}

TEST(ReverbEnvelopeTest, LevelFollowsTheRampThenTheSegments)
{
    const CReverbModel model;
    const CReverbEnvelope& hall = model.envelope(0);
    // 10 ms = 441 samples on the ramp; 200 ms = 8820 samples, 621 into the first segment.
    EXPECT_NEAR(hall.level(10), 20 * std::log10(441 * 2.593975), 1e-4);
    // Amplitudes are linear and are turned into dB with 20 log10. Here the first segment starts at
    // amplitude 21268 and decays at its per-sample rate for 621 samples.
    EXPECT_NEAR(hall.level(200), 20 * std::log10(21268 * std::exp(621 * -8.585911e-05)), 1e-4);
    // Past the last segment its decay goes on.
    EXPECT_NEAR(hall.level(3000), 20 * std::log10(211 * std::exp((132300 - 8199 - 72000) * -2.620852e-05)), 1e-3);
    EXPECT_EQ(hall.level(0), CReverbEnvelope::kSilentDb) << "no amplitude, no log of zero";
}

TEST(ReverbEnvelopeTest, BandTimeBeyondTheStoredEnvelopeContinuesTheLastSlope)
{
    const CReverbModel model = largeHall();
    const CReverbEnvelope& hall = model.envelope();
    // A band time t maps to the buffer position u = t × scale + offset; the lines below invert
    // this to pick t for a wanted u.
    const float scale = hall.bandScale(1);
    const float offset = hall.bandOffset(1);
    const float length = static_cast<float>(hall.length());
    const float t = (length + 500 - offset) / scale; // u = L + 500
    // Beyond the buffer, the final slope (natural-log amplitude per millisecond) is multiplied by
    // 20/ln 10 ≈ 8.6859 to give dB, and is added once for each of the 500 extra units.
    const float expected = hall.buffer().back() + 500 * hall.finalSlope() * 8.685889638f;
    EXPECT_NEAR(hall.bandLevel(1, t), expected, 1e-2);
    const float inside = (1000.5f - offset) / scale; // u = 1000.5: halfway between two entries
    // The point must lie after the knee, so that the buffer rather than the ramp gives its level.
    // Halfway between entries 1000 and 1001, the expected level is their mean.
    ASSERT_GT(inside, hall.knee());
    EXPECT_NEAR(hall.bandLevel(1, inside), (hall.buffer()[1000] + hall.buffer()[1001]) / 2, 1e-2);
}

TEST(ReverbEnvelopeTest, KneeIsContinuousAndItsFractionIsLimited)
{
    CReverbModel model = largeHall();
    const CReverbEnvelope& hall = model.envelope();
    // At the base decay, the knee, the knee scaled by the ramp, and the knee mapped into band 0
    // all meet at rampLength, so the ramp joins the segments without a step.
    EXPECT_NEAR(hall.knee(), hall.rampLength(), 1e-3) << "at the base decay the knee is the measured ramp";
    EXPECT_NEAR(hall.knee() * hall.rampScale(), hall.rampLength(), 1e-3);
    EXPECT_NEAR(hall.knee() * hall.bandScale(0) + hall.bandOffset(0), hall.rampLength(), 1e-2);
    // The room's short ramp at its 0.5 s base: decay 63 would stretch it to 0.65 of the reverb time.
    model.setType(1);
    // Algorithm 1 with room size 19 and index 2 gives the 500 ms reverb time listed in the
    // reverb-time cases.
    model.setRoomSize(19);
    model.setRevTimeIndex(2);
    model.setDecay(63);
    const CReverbEnvelope& room = model.envelope();
    // kneeFraction reports more than 0.4, yet knee() holds at 0.4 × 500 ms = 200 ms.
    EXPECT_GT(room.kneeFraction(), 0.4f);
    EXPECT_FLOAT_EQ(room.knee(), 0.4f * 500);
}

TEST(ReverbModelTest, SettersHoldTheirRanges)
{
    CReverbModel model;
    // Setters clamp instead of rejecting: type 7 becomes 2, hpf 70 becomes 52 (8000 Hz), lpf 10
    // becomes 34 (1000 Hz) and loFreq 0 becomes 1 (22 Hz).
    model.setType(7);
    EXPECT_EQ(model.type(), 2);
    model.setHpf(70);
    EXPECT_EQ(model.hpf(), 52);
    EXPECT_FLOAT_EQ(model.hpfHz(), 8000.0f);
    model.setLpf(10);
    EXPECT_EQ(model.lpf(), 34);
    EXPECT_FLOAT_EQ(model.lpfHz(), 1000.0f);
    model.setLoFreq(0);
    EXPECT_EQ(model.loFreq(), 1);
    EXPECT_FLOAT_EQ(model.loFreqHz(), 22.0f);
    // Member pointers pair each setter with its getter, so one loop can drive both limits of all
    // eight.
    const std::pair<void (CReverbModel::*)(int), int (CReverbModel::*)() const> setters[] = {
        {&CReverbModel::setRevTimeIndex, &CReverbModel::revTimeIndex}, {&CReverbModel::setInitialDelay, &CReverbModel::initialDelay},
        {&CReverbModel::setDiffusion, &CReverbModel::diffusion},       {&CReverbModel::setRoomSize, &CReverbModel::roomSize},
        {&CReverbModel::setDecay, &CReverbModel::decay},               {&CReverbModel::setHiRatio, &CReverbModel::hiRatio},
        {&CReverbModel::setLoRatio, &CReverbModel::loRatio},           {&CReverbModel::setSpare, &CReverbModel::spare},
    };
    // The limits follow the order of the setters: the two ratios and spare start at 1, the rest at
    // 0.
    const std::pair<int, int> limits[] = {{0, 69}, {0, 1250}, {0, 10}, {0, 31}, {0, 63}, {1, 10}, {1, 14}, {1, 127}};
    // -50 and 5000 lie outside every range, so each getter must return exactly its lower and then
    // its upper limit.
    for (size_t i = 0; i < std::size(setters); ++i) {
        (model.*setters[i].first)(-50);
        EXPECT_EQ((model.*setters[i].second)(), limits[i].first) << i;
        (model.*setters[i].first)(5000);
        EXPECT_EQ((model.*setters[i].second)(), limits[i].second) << i;
    }
    model.setInitialDelay(200);
    EXPECT_FLOAT_EQ(model.initialDelayMs(), 20.0f);
    EXPECT_FLOAT_EQ(model.envelope().initialDelay(), 20.0f);
}

TEST(ReverbModelTest, RatioTenIsFlatAndLowerRatiosShortenTheirBand)
{
    CReverbModel model = largeHall();
    // With ratio 10 on both shelves every band factor is 1, so the decay-time curve is flat at the
    // 2920 ms end time (2900 + 20) across all 90 points.
    model.setHiRatio(10);
    model.setLoRatio(10);
    for (int band = 0; band < 3; ++band) {
        EXPECT_NEAR(model.envelope().bandFactor(band), 1.0f, 1e-5) << band;
    }
    std::vector<float> decay(90);
    model.decayTimeCurve(decay.data(), 90);
    EXPECT_NEAR(decay[0], 2920.0f, 0.1f);
    EXPECT_NEAR(decay[89], 2920.0f, 0.1f);

    // Hi ratio 5 leaves band 0 at 1 but shortens band 2 to between 0.5 and 0.8 of its time.
    model.setHiRatio(5);
    EXPECT_NEAR(model.envelope().bandFactor(0), 1.0f, 1e-3);
    EXPECT_LT(model.envelope().bandFactor(2), 0.8f);
    EXPECT_GT(model.envelope().bandFactor(2), 0.5f);
    model.decayTimeCurve(decay.data(), 90);
    // Near half the sample rate the first-order shelf reaches its full -6.02 dB (factor 0.5).
    EXPECT_NEAR((decay[89] - 20) / 2900, 0.5f, 0.05f);
    EXPECT_NEAR(20 * std::log10((decay[89] - 20) / 2900), -6.02f, 0.6f);
}

TEST(ReverbModelTest, SwitchingAlgorithmCarriesTheParametersToTheNewEnvelope)
{
    // Switching to algorithm 1 after the hall preset moves every parameter onto the new envelope,
    // which recomputes its reverb time for algorithm 1.
    CReverbModel model = largeHall();
    model.setType(1);
    const CReverbEnvelope& room = model.envelope();
    EXPECT_EQ(room.algorithm(), 1);
    EXPECT_EQ(room.revTimeIndex(), 26);
    EXPECT_EQ(room.roomSize(), 30);
    EXPECT_EQ(room.decay(), 51);
    EXPECT_FLOAT_EQ(room.initialDelay(), 20.0f);
    EXPECT_EQ(room.hiRatio(), 8);
    EXPECT_EQ(room.loRatio(), 12);
    EXPECT_EQ(room.reverbTime(), ReverbTables::reverbTime(1, 30, 26));
}

TEST(ReverbModelTest, LargeHallEndsAfterDelayPlusReverbTime)
{
    const CReverbModel model = largeHall();
    // The end time is the 20 ms delay plus 2900 ms. The ratio knobs step 290 ms, a tenth of the
    // reverb time, per ratio unit after the delay.
    EXPECT_FLOAT_EQ(model.envelope().endTime(), 2920.0f);
    EXPECT_FLOAT_EQ(model.envelope().roomSizeKnobTime(), 2920.0f);
    EXPECT_FLOAT_EQ(model.envelope().hiRatioKnobTime(), 20 + 8 * 290.0f);
    EXPECT_FLOAT_EQ(model.envelope().loRatioKnobTime(), 20 + 12 * 290.0f);
}

TEST(ReverbModelTest, BandValuesAreSilentBeforeTheDelayThenDecay)
{
    CReverbModel model = largeHall();
    // 4000 ms over 280 points is one point every 14.29 ms.
    model.setTimeSpan(4000);
    model.setPointCount(280);
    std::vector<float> values(280);
    model.bandValues(1, values.data());
    const float filters = values[0] + 96; // the input filters' response at 1 kHz: the 2.8 kHz low-pass
    // values[0] is the -96 dB floor shifted by the filters' response, so adding 96 leaves only
    // that response.
    EXPECT_NEAR(filters, -0.52f, 0.05f);
    EXPECT_FLOAT_EQ(values[1], values[0]) << "20 ms of delay covers the points at 0 and 14.3 ms";
    EXPECT_GT(values[10], values[0] + 40) << "the reverb has built up";
    EXPECT_LT(values[10], 0.5f);
    EXPECT_LT(values[250], values[40]) << "and decays";
    for (float v : values) {
        EXPECT_TRUE(std::isfinite(v));
        // No point falls below that filtered floor, apart from a tolerance for rounding.
        EXPECT_GE(v, -96 + filters - 1e-3);
    }
}

TEST(ReverbModelTest, FilterCurveShowsTheInputFiltersAndItsFloor)
{
    CReverbModel model = largeHall();
    // The high-pass at 8 kHz sits above the low-pass at 1 kHz, so both ends of the curve fall well
    // below 0 dB.
    model.setHpf(52);
    model.setLpf(34);
    std::vector<float> curve(90);
    model.filterCurve(curve.data(), 90);
    // Point 45 of 90 lands at 20·√1000 ≈ 632 Hz, the middle of a logarithmic axis that starts at
    // 20 Hz.
    EXPECT_NEAR(CReverbModel::curveFrequency(45, 90), 20 * std::sqrt(1000.0f), 1e-2);
    for (float v : curve) {
        // Every point stays between the -96 dB floor and 0 dB.
        EXPECT_GE(v, -96.0f);
        EXPECT_LT(v, 0.01f);
    }
    EXPECT_LT(curve[0], -40.0f) << "20 Hz under an 8 kHz high-pass";
    EXPECT_LT(curve[89], -20.0f) << "20 kHz over a 1 kHz low-pass";
}

TEST(ReverbModelTest, DecayKnobSitsAtTheKneeOrJustAfterTheDelay)
{
    CReverbModel model = largeHall();
    model.setTimeSpan(4000);
    model.setPointCount(280);
    const float step = 4000.0f / 280;
    // Knee end 20 + 185.9 ms = 14 whole steps; delay 20 ms = 1 step + 3.
    EXPECT_FLOAT_EQ(model.decayKnobTime(), 14 * step);
    model.setDecay(0);
    EXPECT_FLOAT_EQ(model.decayKnobTime(), 4 * step);
    // A zero time span places the knob at 0.
    model.setTimeSpan(0);
    EXPECT_EQ(model.decayKnobTime(), 0.0f);
}

TEST(ReverbInverseTest, InversesReturnTheParameterOfTheirKnobTime)
{
    CReverbModel model = largeHall();
    const CReverbEnvelope& hall = model.envelope();
    // Feeding the hall's own end time back returns index 26.
    EXPECT_EQ(hall.revTimeIndexFor(hall.endTime()), 26);
    EXPECT_EQ(hall.revTimeIndexFor(20 + 2949), 26) << "2.949 s is nearer 2.9";
    EXPECT_EQ(hall.revTimeIndexFor(20 + 2950), 26) << "a tie takes the lower entry";
    EXPECT_EQ(hall.revTimeIndexFor(20 + 2951), 27);
    EXPECT_EQ(hall.revTimeIndexFor(100000), 69);
    // Probing 1 ms past each knob still returns its value. Room 31's 3002 ms and room 29's 2799
    // ms, each plus the delay, return 31 and 29.
    EXPECT_EQ(hall.roomSizeFor(hall.roomSizeKnobTime() + 1), 30);
    EXPECT_EQ(hall.roomSizeFor(20 + 3002 + 1), 31);
    EXPECT_EQ(hall.roomSizeFor(20 + 2799 + 1), 29);
    EXPECT_EQ(hall.hiRatioFor(hall.hiRatioKnobTime() + 1), 8);
    EXPECT_EQ(hall.loRatioFor(hall.loRatioKnobTime() + 1), 12);
    // hall still refers to the model's envelope, and the test relies on it picking up decay 40 and
    // then decay 51.
    model.setDecay(40);
    EXPECT_EQ(hall.decayFor(hall.kneeEnd()), 40);
    model.setDecay(51);
    EXPECT_EQ(hall.decayFor(hall.kneeEnd()), 51);
}

TEST(ReverbInverseTest, InversesClampAndNeverTakeTheLogOfANonPositiveTime)
{
    const CReverbModel model = largeHall();
    const CReverbEnvelope& hall = model.envelope();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Drags left of the 20 ms initial delay, onto it, and far right.
    for (float t : {-100.0f, 0.0f, 19.0f, 20.0f, nan}) {
        // Every time at or before the 20 ms delay, and NaN, gives each inverse its lowest value.
        EXPECT_EQ(hall.roomSizeFor(t), 0) << t;
        EXPECT_EQ(hall.roomSizeRealFor(t), 0.0f) << t;
        EXPECT_EQ(hall.decayFor(t), 0) << t;
        EXPECT_EQ(hall.hiRatioFor(t), 1) << t;
        EXPECT_EQ(hall.hiRatioRealFor(t), 1.0f) << t;
        EXPECT_EQ(hall.loRatioFor(t), 1) << t;
        EXPECT_EQ(hall.revTimeIndexFor(t), 0) << t;
    }
    // A drag far to the right gives each parameter its top value: 31, 10, 14 and 63.
    EXPECT_EQ(hall.roomSizeFor(1e6f), 31);
    EXPECT_EQ(hall.hiRatioFor(1e6f), 10);
    EXPECT_EQ(hall.loRatioFor(1e6f), 14);
    EXPECT_FLOAT_EQ(hall.loRatioRealFor(1e6f), 14.0f);
    EXPECT_EQ(hall.decayFor(1e6f), 63);
    // Results are clamped to 0…1250 units. 20.7 ms gives 200 and 124.9 ms gives 1240, not 207 and
    // 1249.
    const std::pair<float, int> delays[] = {{-3, 0}, {0.05f, 0}, {20.7f, 200}, {124.9f, 1240}, {500, 1250}, {nan, 0}};
    for (const auto& [t, value] : delays) {
        EXPECT_EQ(CReverbEnvelope::initialDelayFor(t), value) << t;
    }
}
