/*
 * Checks two generated lookup tables against fixed figures. The equaliser table is read through
 * entry(shape, k), with k from 0 to 255 and the centre at 127. The graphic-equaliser table picks a
 * width class and step from a gain through select(), then gives a record and a rising run of
 * values for each class and step. The first half checks runs of equal entries and where they stop,
 * the half-widths of the two peaking sets (shapes from 0 and from 45), symmetry and falling
 * skirts. The second half checks how gains map to classes, steps and lengths, and the form of
 * every half-shape.
 */
#include "widgets/curve_maths/eq_shape_table.h"
#include "widgets/curve_maths/geq_shape_table.h"

#include <gtest/gtest.h>

#include <string>

namespace shape_tables_test {

namespace {

// Every figure stated for the generated response shapes, in one table each.
TEST(ShapeTables, MeetEveryStatedAnchor)
{
    // Going by the run labels, shapes 41 to 44 are the low shelf, high shelf, low-pass and
    // high-pass. Each peaking set holds as many shapes as the half-width arrays below have values
    // (41).
    const TEqShapeTable& eq = kEqShapeTable();

    // Entries: shape, first and last entry of a run, the value every entry of the run holds.
    struct EntryRun {
        const char* what;
        // first and last are both inclusive, so a single entry has first == last, as in shape 0's
        // centre run 127..127 holding 512.
        int shape, first, last, value;
    };
    // A row without a label of its own belongs with the labelled row above it; its shape and entry
    // are still printed on failure.
    const EntryRun runs[] = {
        {"peaking shapes: 512 at the centre", 0, 127, 127, 512},
        {"", 20, 127, 127, 512},
        {"", 40, 127, 127, 512},
        {"", 45, 127, 127, 512},
        {"", 85, 127, 127, 512},
        {"next to the centre", 0, 126, 126, 409},
        {"", 0, 128, 128, 409},
        {"", 1, 128, 128, 423},
        {"", 2, 128, 128, 437},
        {"", 20, 128, 128, 510},
        {"", 40, 128, 128, 511},
        {"", 45, 128, 128, 383},
        {"", 46, 128, 128, 400},
        {"", 85, 128, 128, 512},
        {"low shelf: 511 up to entry 85", 41, 0, 85, 511},
        {"low shelf: 428 at the centre", 41, 127, 127, 428},
        {"low shelf: 0 from entry 205", 41, 205, 255, 0},
        {"high shelf: 0 below entry 50", 42, 0, 49, 0},
        {"high shelf: 428 at the centre", 42, 127, 127, 428},
        {"high shelf: 511 from entry 169", 42, 169, 255, 511},
        {"low-pass: 0 up to entry 106", 43, 0, 106, 0},
        {"low-pass: -85 at the centre", 43, 127, 127, -85},
        {"low-pass: -1798 from entry 190", 43, 190, 255, -1798},
        {"high-pass: -1798 up to entry 64", 44, 0, 64, -1798},
        {"high-pass: -85 at the centre", 44, 127, 127, -85},
        {"high-pass: 0 from entry 148", 44, 148, 255, 0},
    };
    for (const EntryRun& run : runs) {
        for (int k = run.first; k <= run.last; ++k) {
            // Every entry of the run is checked, so the low shelf's run 205..255 checks 51
            // entries, each against 0.
            EXPECT_EQ(eq.entry(run.shape, k), run.value) << run.what << " shape " << run.shape << " entry " << k;
        }
    }
    // The runs end where stated.
    EXPECT_NE(eq.entry(41, 86), 511);
    // Each check here reads the entry just past a run's open end, so that together with the runs
    // above it fixes the exact boundary. For example, shape 41 reaches 0 at entry 205 and not at
    // 204.
    EXPECT_NE(eq.entry(41, 204), 0);
    EXPECT_NE(eq.entry(42, 50), 0);
    EXPECT_NE(eq.entry(42, 168), 511);
    EXPECT_NE(eq.entry(43, 107), 0);
    EXPECT_NE(eq.entry(43, 189), -1798);
    EXPECT_NE(eq.entry(44, 65), -1798);
    EXPECT_NE(eq.entry(44, 147), 0);

    // Half-widths of the peaking shapes: columns from the centre to the first entry at or below 256,
    // on both sides.
    const int firstSet[] = {3,  3,  4,  4,  4,  5,  5,  6,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 18, 19, 20,
                            22, 23, 26, 27, 29, 31, 33, 35, 37, 38, 41, 42, 45, 46, 48, 50, 52, 55, 57, 58};
    // Index q of this array belongs to shape 45 + q, while index q of the first array belongs to
    // shape q.
    const int secondSet[] = {3,  3,  3,  3,  4,  4,  5,  5,  6,  6,  7,  8,  8,  9,  10, 11, 12, 14, 16, 17, 18,
                             20, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 49, 52, 55, 56, 58};
    // Steps d outward from 127 while the entry stays above 256, half the 512 peak. For example,
    // firstSet[0] = 3 means entries 125 to 129 exceed 256, while 124 and 128 + 2 = 130 do not.
    auto halfWidth = [&](int shape, int direction) {
        int d = 0;
        while (eq.entry(shape, 127 + direction * d) > 256) {
            ++d;
        }
        return d;
    };
    for (int q = 0; q < TEqShapeTable::kPeakingCount; ++q) {
        // Both directions are checked against one expected value, so each peaking shape must be
        // equally wide on either side.
        for (int direction : {-1, 1}) {
            EXPECT_EQ(halfWidth(q, direction), firstSet[q]) << "first set, Q index " << q;
            EXPECT_EQ(halfWidth(45 + q, direction), secondSet[q]) << "second set, Q index " << q;
        }
        // First set: symmetric, falling to 0 on both sides.
        for (int d = 1; d <= 127; ++d) {
            // This checks a mirror image about 127 and a fall that never rises moving outward;
            // with the zero ends checked below, every first-set shape reaches exactly 0 at both
            // edges.
            EXPECT_EQ(eq.entry(q, 127 - d), eq.entry(q, 127 + d)) << "shape " << q;
            EXPECT_LE(eq.entry(q, 127 + d), eq.entry(q, 126 + d)) << "shape " << q;
        }
        EXPECT_EQ(eq.entry(q, 0), 0) << "shape " << q;
        EXPECT_EQ(eq.entry(q, 255), 0) << "shape " << q;
    }
    // Second set: the widest shapes' skirts reach 1 to 8 at both ends.
    for (int shape = 80; shape <= 85; ++shape) {
        // Unlike the first set, the six widest second-set shapes keep a small positive skirt at
        // entries 0 and 255.
        for (int k : {0, 255}) {
            EXPECT_GE(eq.entry(shape, k), 1) << "shape " << shape << " entry " << k;
            EXPECT_LE(eq.entry(shape, k), 8) << "shape " << shape << " entry " << k;
        }
    }

    const TGeqShapeTable& geq = kGeqShapeTable();
    // Gain magnitudes (tenths of a dB): class, step, length N and peak of the first and last gain.
    struct GeqRow {
        // Gains run from gainFrom to gainTo inclusive. nFrom and nTo are the lengths at stepFrom
        // and stepTo. For example, gains 90 to 159 give class 3, steps 8 to 14, and lengths 127 up
        // to 155.
        int gainFrom, gainTo, widthClass, stepFrom, stepTo, nFrom, nTo;
    };
    const GeqRow rows[] = {
        {1, 10, 7, 0, 0, 80, 80},       {11, 19, 6, 0, 0, 76, 76},       {20, 29, 6, 1, 1, 92, 92},
        {30, 35, 6, 2, 2, 102, 102},    {36, 39, 5, 2, 2, 98, 98},       {40, 49, 5, 3, 3, 106, 106},
        {50, 59, 5, 4, 4, 113, 113},    {60, 60, 5, 5, 5, 119, 119},     {61, 69, 4, 5, 5, 114, 114},
        {70, 79, 4, 6, 6, 120, 120},    {80, 85, 4, 7, 7, 125, 125},     {86, 89, 3, 7, 7, 121, 121},
        {90, 159, 3, 8, 14, 127, 155},  {160, 160, 3, 15, 15, 160, 160}, {161, 169, 2, 15, 15, 155, 155},
        {170, 170, 2, 16, 16, 160, 160}, {171, 179, 1, 16, 16, 155, 155}, {180, 180, 1, 17, 17, 159, 159},
        {181, 249, 0, 17, 23, 155, 183},
    };
    for (const GeqRow& row : rows) {
        const std::string gains = std::to_string(row.gainFrom) + "-" + std::to_string(row.gainTo);
        for (int gain = row.gainFrom; gain <= row.gainTo; ++gain) {
            // Within a row the step is only bounded, not fixed, so a row can span several steps.
            const TGeqShapeTable::TSelection s = TGeqShapeTable::select(gain);
            EXPECT_EQ(s.widthClass, row.widthClass) << gain;
            EXPECT_GE(s.step, row.stepFrom) << gain;
            EXPECT_LE(s.step, row.stepTo) << gain;
        }
        EXPECT_EQ(geq.length(row.widthClass, row.stepFrom), row.nFrom) << gains;
        EXPECT_EQ(geq.length(row.widthClass, row.stepTo), row.nTo) << gains;
        // Lengths grow strictly with the step inside each row.
        for (int step = row.stepFrom + 1; step <= row.stepTo; ++step) {
            EXPECT_GT(geq.length(row.widthClass, step), geq.length(row.widthClass, step - 1)) << gains;
        }
    }
    // Every half-shape: the record 0, L, N = 271 - L values; the peak 512 x (step + 1) last; the
    // values fall to 1 at the outer end; half-width 5 to 8 points.
    for (int c = 0; c < TGeqShapeTable::kClassCount; ++c) {
        for (int step = 0; step < TGeqShapeTable::kStepCount; ++step) {
            const std::string shape = "class " + std::to_string(c) + " step " + std::to_string(step);
            const auto record = geq.record(c, step);
            const auto values = geq.values(c, step);
            const int n = static_cast<int>(values.size());
            ASSERT_GE(n, 9) << shape;
            EXPECT_EQ(record[0], 0) << shape;
            // With 155 values, record[1] is 271 - 155 = 116.
            EXPECT_EQ(record[1], 271 - n) << shape;
            // The last value is the peak, so step 23 peaks at 512 x 24 = 12288.
            EXPECT_EQ(values[static_cast<size_t>(n - 1)], 512 * (step + 1)) << shape;
            EXPECT_EQ(values[0], 1) << shape;
            int half = 0;
            // Counts back from the peak while the values stay above half of it, 256 x (step + 1).
            while (values[static_cast<size_t>(n - 1 - half)] > 256 * (step + 1)) {
                ++half;
            }
            EXPECT_GE(half, 5) << shape;
            EXPECT_LE(half, 8) << shape;
            for (int i = 1; i < n; ++i) {
                // Values never fall from the first (1) to the peak, so each half-shape rises
                // toward its centre.
                EXPECT_GE(values[static_cast<size_t>(i)], values[static_cast<size_t>(i - 1)]) << shape;
            }
        }
    }
}

} // namespace

} // namespace shape_tables_test
