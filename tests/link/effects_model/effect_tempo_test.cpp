// Tempo synchronisation: notes and times or frequencies that follow each other while SYNC is on, the
// tempo base, and tempo changes that recompute the linked values from it.
#include "effect_test_support.h"

namespace effect_tempo_test {

using namespace EffectElements;

namespace {

// The one effect unit that every fixture test loads and reads.
constexpr int kUnit = 1;

// Adds tempo helpers to the effect-memory fixture. setTempo sets parameter index 66 with mask
// 0xFFF and asserts result 1. tempo reads kEffectBPM back from effect memory.
class EffectTempoTest : public EffectMemoryTest {
protected:
    void setTempo(int bpm) { ASSERT_EQ(disp->setParameter(kUnit, 66, bpm, 0xFFF), 1) << bpm; }
    int tempo() { return effect().value(kUnit, kEffectBPM); }
};

// Pure conversions between times, notes and frequencies at a given BPM. Halving the tempo doubles
// a note's time: 5000 at 120 becomes 10000 at 60. Each note from 1 to 14 must survive the round
// trip.
TEST(EffectTempoConversionTest, NotesTimesAndFrequencies)
{
    EXPECT_EQ(CEffectDisp::timeToNote(5000, 120), 9) << "a quarter note at 120 BPM";
    EXPECT_EQ(CEffectDisp::timeToNote(0, 120), 0);
    EXPECT_EQ(CEffectDisp::timeToNote(1, 120), 1);
    EXPECT_EQ(CEffectDisp::timeToNote(1000000, 300), 14);
    EXPECT_EQ(CEffectDisp::noteToTime(9, 120), 5000);
    EXPECT_EQ(CEffectDisp::noteToTime(9, 60), 10000);
    EXPECT_EQ(CEffectDisp::noteToTime(14, 25), 192000);
    EXPECT_EQ(CEffectDisp::noteToTime(0, 120), 0);
    EXPECT_EQ(CEffectDisp::noteToTime(15, 120), 0) << "no such note";
    EXPECT_EQ(CEffectDisp::noteToFrequency(0, 120), 239) << "8/48 of a beat at 120 BPM is 12 Hz";
    EXPECT_EQ(CEffectDisp::frequencyToNote(239, 120), 0);
    EXPECT_EQ(CEffectDisp::frequencyToNote(0, 120), 12);
    EXPECT_EQ(CEffectDisp::noteToFrequency(12, 25), 0);
    EXPECT_EQ(CEffectDisp::noteToTime(9, 0), CEffectDisp::noteToTime(9, 25)) << "a tempo of 0 counts as 25";
    for (int note = 1; note <= 14; ++note) {
        EXPECT_EQ(CEffectDisp::timeToNote(CEffectDisp::noteToTime(note, 120), 120), note) << note;
    }
}

TEST_F(EffectTempoTest, MonoDelayFollowsItsNoteAndTheTempo)
{
    load(kUnit, 7);
    ASSERT_EQ(disp->setParameter(kUnit, 6, 1, 0xFFF), 1); // SYNC on
    ASSERT_EQ(disp->setParameter(kUnit, 7, 9, 0xFFF), 1); // NOTE: a quarter
    EXPECT_EQ(twoWords(kUnit, 0), 5000) << "500.0 ms";
    EXPECT_EQ((baseWord(kUnit, 0) << 14) | baseWord(kUnit, 1), 5000) << "the tempo base was refreshed";
    EXPECT_EQ(backup().value(kUnit, kEffectTempoBaseBPM), 120);
    setTempo(60);
    EXPECT_EQ(twoWords(kUnit, 0), 10000);
    EXPECT_EQ(tempo(), 60);
    setTempo(120);
    EXPECT_EQ(twoWords(kUnit, 0), 5000);
    setTempo(77);
    setTempo(133);
    setTempo(120);
    EXPECT_EQ(twoWords(kUnit, 0), 5000) << "every change starts from the base: no rounding accumulates";
    EXPECT_EQ(word(kUnit, 7), 9) << "the note stays";
}

TEST_F(EffectTempoTest, WithSyncOffTheNoteAloneChanges)
{
    load(kUnit, 7);
    setTwoWords(kUnit, 0, 3000);
    ASSERT_EQ(disp->setParameter(kUnit, 7, 9, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 7), 9);
    EXPECT_EQ(twoWords(kUnit, 0), 3000);
    setTempo(60);
    EXPECT_EQ(tempo(), 60);
    EXPECT_EQ(twoWords(kUnit, 0), 3000) << "without SYNC the tempo leaves the time alone";
}

// Time 2500 at 120 BPM is half of a quarter's 5000, so the note becomes 6. The base takes the new
// time.
TEST_F(EffectTempoTest, ChangingTheTimeWithSyncOnSetsTheNote)
{
    load(kUnit, 7);
    ASSERT_EQ(disp->setParameter(kUnit, 6, 1, 0xFFF), 1);
    ASSERT_EQ(disp->setParameter(kUnit, 0, 2500, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 7), 6) << "an eighth note (24/48) at 120 BPM";
    EXPECT_EQ((baseWord(kUnit, 0) << 14) | baseWord(kUnit, 1), 2500);
}

// The delay is at most 27300. From a base of 27300, tempo 60 would double it, so the tempo is
// raised to 120 × 27300 / 27300. From 13650, tempo 40 would give 81900, so the tempo becomes 60,
// whose time of 27300 still fits.
TEST_F(EffectTempoTest, ALongBaseDelayRaisesTheRequestedTempo)
{
    load(kUnit, 7);
    ASSERT_EQ(disp->setParameter(kUnit, 6, 1, 0xFFF), 1);
    ASSERT_EQ(disp->setParameter(kUnit, 0, 27300, 0xFFF), 1);
    setTempo(60);
    EXPECT_EQ(tempo(), 120) << "120 x 27300 / 27300";
    EXPECT_EQ(twoWords(kUnit, 0), 27300);
    ASSERT_EQ(disp->setParameter(kUnit, 0, 13650, 0xFFF), 1);
    setTempo(40);
    EXPECT_EQ(tempo(), 60) << "the longest delay that still fits";
    EXPECT_EQ(twoWords(kUnit, 0), 27300);
}

// Frequencies scale with (raw + 1), and the maximum raw value is 799. From 600 at 120 BPM, the
// highest allowed tempo is 120 × 800 / 601, which is 159 in integer division, instead of 300.
TEST_F(EffectTempoTest, AHighBaseFrequencyLowersTheRequestedTempo)
{
    load(kUnit, 12); // CHORUS: FREQ in slot 0, SYNC slot 12, NOTE slot 13
    ASSERT_EQ(disp->setParameter(kUnit, 12, 1, 0xFFF), 1);
    ASSERT_EQ(disp->setParameter(kUnit, 0, 600, 0xFFF), 1);
    setTempo(300);
    EXPECT_EQ(tempo(), 120 * 800 / 601);
    EXPECT_LE(word(kUnit, 0), 799);
}

TEST_F(EffectTempoTest, NotesDriveFrequencies)
{
    load(kUnit, 12);
    ASSERT_EQ(disp->setParameter(kUnit, 12, 1, 0xFFF), 1);
    ASSERT_EQ(disp->setParameter(kUnit, 13, 0, 0xFFF), 1);
    ASSERT_EQ(disp->setParameter(kUnit, 13, 2, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 0), CEffectDisp::noteToFrequency(2, 120));
    EXPECT_EQ(baseWord(kUnit, 0), word(kUnit, 0));
    setTempo(60);
    // The frequency is rescaled from its base as (raw + 1) × new / base tempo, rounded by the +5
    // over tenths, minus 1.
    EXPECT_EQ(word(kUnit, 0), (60 * (CEffectDisp::noteToFrequency(2, 120) + 1) * 10 / 120 + 5) / 10 - 1);
}

// STEREO DELAY times are one word with a maximum of 13500. At 30 BPM note 14 is too long, so the
// longest note that fits, 7, is chosen. At 33 BPM the nearest note, 8, overshoots, so its time is
// clamped to 13500.
TEST_F(EffectTempoTest, ANoteIsLimitedToTheLongestTime)
{
    load(kUnit, 8); // STEREO DELAY: DELAY L/R one word up to 13500, NOTE L slot 8
    ASSERT_EQ(disp->setParameter(kUnit, 7, 1, 0xFFF), 1);
    effect().setValue(kUnit, kEffectBPM, 30, 0);
    ASSERT_EQ(disp->setParameter(kUnit, 8, 14, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 8), 7) << "the note of 1350.0 ms at 30 BPM";
    EXPECT_EQ(word(kUnit, 0), CEffectDisp::noteToTime(7, 30));

    effect().setValue(kUnit, kEffectBPM, 33, 0);
    ASSERT_EQ(disp->setParameter(kUnit, 8, 14, 0xFFF), 1);
    EXPECT_EQ(word(kUnit, 8), 8);
    EXPECT_GT(CEffectDisp::noteToTime(8, 33), 13500) << "the nearest note is a little longer than the maximum";
    EXPECT_EQ(word(kUnit, 0), 13500) << "so its time is kept within the range";
}

// Turning SYNC on derives the notes from the present values: time 5000 gives note 9 and frequency
// 239 gives note 0. It also stores both values as the tempo base.
TEST_F(EffectTempoTest, SwitchingSyncOnRecomputesTheNotes)
{
    load(kUnit, 9); // MOD.DELAY: DELAY two words, FREQ slot 4, SYNC slot 9, DLY.NOTE 10, MOD.NOTE 11
    setTwoWords(kUnit, 0, 5000);
    setWord(kUnit, 4, 239);
    ASSERT_EQ(disp->setParameter(kUnit, 8, 1, 0xFFF), 1); // SYNC (index 8)
    EXPECT_EQ(word(kUnit, 10), 9);
    EXPECT_EQ(word(kUnit, 11), 0);
    EXPECT_EQ((baseWord(kUnit, 0) << 14) | baseWord(kUnit, 1), 5000);
    EXPECT_EQ(baseWord(kUnit, 4), 239);
}

// Tempo is clamped to 25–300. Stepping down 100 from 300 gives 200. A reverb has no tempo row:
// setParameter returns 4, setTempo returns 2, and the tempo stays unchanged.
TEST_F(EffectTempoTest, TempoLimitsAndTypesWithoutTempo)
{
    load(kUnit, 65); // ZARN40: a tempo row without links
    setTempo(10);
    EXPECT_EQ(tempo(), 25);
    setTempo(1000);
    EXPECT_EQ(tempo(), 300);
    EXPECT_EQ(disp->stepParameter(kUnit, 66, -100, 0xFFF), 1);
    EXPECT_EQ(tempo(), 200);

    load(kUnit, 0);
    const int before = tempo();
    EXPECT_EQ(disp->setParameter(kUnit, 66, 100, 0xFFF), 4) << "a reverb has no tempo";
    EXPECT_EQ(disp->setTempo(kUnit, 66, 100, 0xFFF), 2);
    EXPECT_EQ(tempo(), before);
}

// A tempo change marks kEffectBPM and parameters 16 and 17, the two words of the slot-0 delay at
// slot + 16, with 0x020. Parameter 23, the note in slot 7, stays unmarked.
TEST_F(EffectTempoTest, SetTempoMarksTheTempoAndTheChangedTimes)
{
    load(kUnit, 7);
    ASSERT_EQ(disp->setParameter(kUnit, 6, 1, 0xFFF), 1);
    ASSERT_EQ(disp->setParameter(kUnit, 7, 9, 0xFFF), 1);
    clearAllMarks();
    setTempo(90);
    EXPECT_TRUE(effect().testMark(kUnit, kEffectBPM, 0x020, false));
    EXPECT_TRUE(effect().testMark(kUnit, 16, 0x020, false));
    EXPECT_TRUE(effect().testMark(kUnit, 17, 0x020, false));
    EXPECT_FALSE(effect().testMark(kUnit, 23, 0x020, false)) << "the note did not change";
}

} // namespace

} // namespace effect_tempo_test
