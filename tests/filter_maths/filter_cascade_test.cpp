/*
 * Checks the filter cascade designs at 48 kHz through the magnitude response that responseDb
 * reports, and through the state the designs leave: order, even order, odd flag, second-order
 * sections and the first-order section. Each design call replaces the earlier one, as the shelf
 * designed over a third-order high pass shows. Shelf designs are kept in one table so that every
 * shelf can be run against the same checks.
 */
#include "widgets/filter_maths/filter_cascade.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr double kFs = 48000;
constexpr double kNyquist = kFs / 2;

using Design = std::function<void(TFilterCascade&, double f, double g)>;

struct ShelfCase {
    const char* name;
    Design design;
};

// Each entry wraps one shelf design with the same frequency and gain arguments; the tests below
// pick entries by position, so order matters.
const ShelfCase kShelves[] = {
    {"low shelf, first order", [](TFilterCascade& c, double f, double g) { c.setLowShelfFirstOrder(f, g, kFs); }},
    {"low shelf, first order, edge", [](TFilterCascade& c, double f, double g) { c.setLowShelfFirstOrderEdge(f, g, kFs); }},
    {"low shelf", [](TFilterCascade& c, double f, double g) { c.setLowShelf(f, g, kFs); }},
    {"high shelf, first order", [](TFilterCascade& c, double f, double g) { c.setHighShelfFirstOrder(f, g, kFs); }},
    {"high shelf", [](TFilterCascade& c, double f, double g) { c.setHighShelf(f, g, kFs); }},
};

TEST(FilterCascade, ConstructsAtOrderTwoWithOneZeroedSection)
{
    TFilterCascade c;
    EXPECT_EQ(c.order(), 2);
    EXPECT_EQ(c.evenOrder(), 2);
    EXPECT_EQ(c.oddFlag(), 0);
    ASSERT_EQ(c.sectionCount(), 1);
    EXPECT_EQ(c.section(0).b0, 0.0);
    // A default cascade's section is all zero, so its response reads as the -100 dB floor instead
    // of minus infinity.
    EXPECT_EQ(c.responseDb(1000, kFs), -100.0) << "an all-zero numerator has no magnitude";
}

TEST(FilterCascade, ShelvesAtZeroGainAreExactlyFlat)
{
    for (const ShelfCase& shelf : kShelves) {
        SCOPED_TRACE(shelf.name);
        TFilterCascade c;
        shelf.design(c, 800, 0);
        const TFilterCascade::TSection& s = c.section(0);
        // b1 = -a1 and b2 = -a2 give a numerator that cancels the denominator, which the 0 dB
        // responses at 20, 800 and 15000 Hz confirm.
        EXPECT_DOUBLE_EQ(s.b0, 1.0);
        EXPECT_DOUBLE_EQ(s.b1, -s.a1);
        EXPECT_DOUBLE_EQ(s.b2, -s.a2);
        for (double f : {20.0, 800.0, 15000.0}) {
            EXPECT_NEAR(c.responseDb(f, kFs), 0.0, 1e-9);
        }
    }
}

TEST(FilterCascade, FirstOrderLowShelfBoostAndCutAreMirrorImages)
{
    TFilterCascade boost;
    TFilterCascade cut;
    boost.setLowShelfFirstOrder(1000, 12, kFs);
    cut.setLowShelfFirstOrder(1000, -12, kFs);
    // A 12 dB first-order shelf is 9.26 dB at its 1000 Hz corner, reaches the full 12 dB at 0 Hz
    // and 0 dB at Nyquist; the cut mirrors it.
    EXPECT_NEAR(boost.responseDb(1000, kFs), 9.26, 0.005);
    EXPECT_NEAR(cut.responseDb(1000, kFs), -9.26, 0.005);
    EXPECT_NEAR(boost.responseDb(0, kFs), 12.0, 1e-9);
    EXPECT_NEAR(cut.responseDb(0, kFs), -12.0, 1e-9);
    EXPECT_NEAR(boost.responseDb(kNyquist, kFs), 0.0, 1e-9);
    EXPECT_NEAR(cut.responseDb(kNyquist, kFs), 0.0, 1e-9);
}

TEST(FilterCascade, ShelfCutsAreTheExactInverseOfTheirBoosts)
{
    for (const ShelfCase& shelf : kShelves) {
        // Only the edge variant is skipped, because its cut moves the transition and so is not the
        // inverse of its boost.
        if (std::string(shelf.name).find("edge") != std::string::npos) {
            continue; // the edge form's cut moves its transition; checked below
        }
        SCOPED_TRACE(shelf.name);
        TFilterCascade boost;
        TFilterCascade cut;
        shelf.design(boost, 2500, 9);
        shelf.design(cut, 2500, -9);
        for (double f : {30.0, 700.0, 2500.0, 9000.0, 20000.0}) {
            EXPECT_NEAR(boost.responseDb(f, kFs), -cut.responseDb(f, kFs), 1e-9) << f;
        }
    }
}

TEST(FilterCascade, ShelvesReachTheirGainAtTheShelvedEnd)
{
    struct Case {
        const char* name;
        Design design;
        double shelvedEnd, otherEnd;
    };
    const Case cases[] = {
        {"low first order", kShelves[0].design, 0, kNyquist},
        {"low first order edge", kShelves[1].design, 0, kNyquist},
        {"low second order", kShelves[2].design, 0, kNyquist},
        {"high first order", kShelves[3].design, kNyquist, 0},
        {"high second order", kShelves[4].design, kNyquist, 0},
    };
    for (const Case& c : cases) {
        for (double g : {6.0, -6.0}) {
            SCOPED_TRACE(std::string(c.name) + (g > 0 ? " boost" : " cut"));
            TFilterCascade cascade;
            c.design(cascade, 1000, g);
            // A low shelf reaches its full gain at 0 Hz and 0 dB at Nyquist; a high shelf does the
            // reverse, for both boost and cut.
            EXPECT_NEAR(cascade.responseDb(c.shelvedEnd, kFs), g, 1e-9);
            EXPECT_NEAR(cascade.responseDb(c.otherEnd, kFs), 0.0, 1e-9);
        }
    }
}

TEST(FilterCascade, ButterworthPassFiltersAreThreeDecibelsDownAtTheirFrequency)
{
    TFilterCascade highPass;
    highPass.setHighPass(3, 500, kFs);
    // An odd order keeps one second-order section plus a first-order part marked by the odd flag;
    // order 5 needs two sections.
    EXPECT_EQ(highPass.order(), 3);
    EXPECT_EQ(highPass.sectionCount(), 1);
    EXPECT_EQ(highPass.oddFlag(), 1);
    EXPECT_NEAR(highPass.responseDb(500, kFs), -3.01, 0.005);
    EXPECT_NEAR(highPass.responseDb(kNyquist, kFs), 0.0, 1e-9);
    // 50 Hz is about 3.3 octaves below 500 Hz, so at 18 dB per octave it lies near -60 dB.
    EXPECT_LT(highPass.responseDb(50, kFs), -59.0) << "third order: 18 dB per octave";

    TFilterCascade lowPass;
    lowPass.setLowPass(2, 5000, kFs);
    EXPECT_EQ(lowPass.sectionCount(), 1);
    EXPECT_EQ(lowPass.oddFlag(), 0);
    EXPECT_NEAR(lowPass.responseDb(5000, kFs), -3.01, 0.005);
    EXPECT_NEAR(lowPass.responseDb(0, kFs), 0.0, 1e-9);

    TFilterCascade fifth;
    fifth.setLowPass(5, 2000, kFs);
    EXPECT_EQ(fifth.sectionCount(), 2);
    EXPECT_NEAR(fifth.responseDb(2000, kFs), -3.01, 0.005);
}

TEST(FilterCascade, AShelfDesignedIntoAThirdOrderCascadeDropsTheOddSection)
{
    TFilterCascade c;
    c.setHighPass(3, 500, kFs);
    // Designing the shelf resets the cascade to order 2 and clears the first-order part, so it
    // leaves the same response as a fresh cascade.
    c.setLowShelf(200, 6, kFs);
    EXPECT_EQ(c.order(), 2);
    EXPECT_EQ(c.oddFlag(), 0);
    EXPECT_EQ(c.firstOrderSection().c0, 0.0);
    TFilterCascade plain;
    plain.setLowShelf(200, 6, kFs);
    EXPECT_DOUBLE_EQ(c.responseDb(60, kFs), plain.responseDb(60, kFs));
}

TEST(FilterCascade, OnePoleFilters)
{
    TFilterCascade lowPass;
    lowPass.setOnePoleLowPass(1000, kFs);
    EXPECT_EQ(lowPass.order(), 1);
    EXPECT_EQ(lowPass.sectionCount(), 0);
    EXPECT_NEAR(lowPass.responseDb(0, kFs), 0.0, 1e-9);
    EXPECT_LT(lowPass.responseDb(10000, kFs), -10.0);

    TFilterCascade highPass;
    // A coefficient of 0.2 gives 0.9 for c0 and d1 and -0.9 for c1.
    highPass.setOnePoleHighPassCoefficient(0.2);
    EXPECT_DOUBLE_EQ(highPass.firstOrderSection().c0, 0.9);
    EXPECT_DOUBLE_EQ(highPass.firstOrderSection().c1, -0.9);
    EXPECT_DOUBLE_EQ(highPass.firstOrderSection().d1, 0.9);
    // The zero at 0 Hz gives no magnitude, so the response is the -100 dB floor.
    EXPECT_EQ(highPass.responseDb(0, kFs), -100.0) << "a zero at DC gives the floor, not minus infinity";
}

} // namespace
