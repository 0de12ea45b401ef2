// The pan, surround and monitoring rules: pan modes and links, the AUX-pan redirect, the surround mode,
// the link patterns of a surround-linked pair, bass management, monitor bus solo, SPL 85, oscillator,
// dim count, control-room sources and the bus-assignment permutations.
#include "memory/rules/surround_rules.h"

#include "rule_test_support.h"

#include <gtest/gtest.h>

namespace surround_rules_test {

using namespace RuleElements;
using namespace RuleTest;
using SurroundRules::partnerSurroundDirection;
using SurroundRules::partnerSurroundPosition;
using SurroundRules::partnerSurroundShape;

namespace {

// Callers pass the even number, so the flags cover a pair such as 6 and 7.
std::vector<Value> pairedInputs(int even)
{
    return {{kInputPair, even, kPair, 1}, {kInputPair, even + 1, kPair, 1}};
}

// pairedAux(2) flags AUX 2 and 3, which the pan rows address as AUX pair 1 in kInputAUXPan,
// kScenePanLink and kScenePanMode; pairedAux(4) is pair 2.
std::vector<Value> pairedAux(int even)
{
    return {{kAUXPair, even, kPair, 1}, {kAUXPair, even + 1, kPair, 1}};
}

std::vector<Value> join(std::initializer_list<std::vector<Value>> parts)
{
    std::vector<Value> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// ---- Link patterns ------------------------------------------------------------------------------

TEST(SurroundPatterns, PartnerPositionOfEveryPatternFromEvenAndOddChannels)
{
    // fromEven is the partner computed from channel 4, fromOdd from channel 5, both in direction 0
    // from X 20 and Y 10.
    struct Case {
        int pattern;
        SurroundRules::Position fromEven, fromOdd;
    };
    // As maps of (20, 10): pattern 0 copies, 1 negates Y, 2 negates X, 3 swaps X and Y, 4 swaps
    // and negates both, 5 negates both. Patterns 6 and 7 turn by a quarter and depend on the side:
    // 6 gives (10, -20) from the even channel and the opposite turn, (-10, 20), from the odd one;
    // 7 is the reverse.
    const Case cases[] = {
        {0, {20, 10}, {20, 10}},   {1, {20, -10}, {20, -10}}, {2, {-20, 10}, {-20, 10}}, {3, {10, 20}, {10, 20}},
        {4, {-10, -20}, {-10, -20}}, {5, {-20, -10}, {-20, -10}}, {6, {10, -20}, {-10, 20}}, {7, {-10, 20}, {10, -20}},
    };
    for (const Case& c : cases) {
        const SurroundRules::Position even = partnerSurroundPosition(4, 0, c.pattern, 20, 10);
        const SurroundRules::Position odd = partnerSurroundPosition(5, 0, c.pattern, 20, 10);
        EXPECT_EQ(even.x, c.fromEven.x) << "pattern " << c.pattern;
        EXPECT_EQ(even.y, c.fromEven.y) << "pattern " << c.pattern;
        EXPECT_EQ(odd.x, c.fromOdd.x) << "pattern " << c.pattern;
        EXPECT_EQ(odd.y, c.fromOdd.y) << "pattern " << c.pattern;
    }
}

// Each channel of a linked pair gives back the other: the odd channel's partner of the even channel's
// partner is the even channel's own position (and shape), for every pattern and direction.
TEST(SurroundPatterns, EachChannelOfThePairGivesBackTheOther)
{
    // Worked for pattern 6 from channel 6: (17, -41) becomes (-41, -17), and channel 7's opposite
    // turn takes it back to (17, -41). Patterns 0-5 undo themselves, as the table above shows for
    // direction 0, so parity does not matter for them.
    for (int pattern = 0; pattern < 8; ++pattern) {
        for (int direction = 0; direction < 7; ++direction) {
            const SurroundRules::Position there = partnerSurroundPosition(6, direction, pattern, 17, -41);
            const SurroundRules::Position back = partnerSurroundPosition(7, direction, pattern, there.x, there.y);
            EXPECT_EQ(back.x, 17) << pattern;
            EXPECT_EQ(back.y, -41) << pattern;

            // The direction map must undo itself too, because the shape coming back is computed in
            // the partner's direction, not the original one.
            const int partnerDirection = partnerSurroundDirection(pattern, direction);
            EXPECT_EQ(partnerSurroundDirection(pattern, partnerDirection), direction) << pattern << "/" << direction;
            // The offsets must come back unchanged as well. A swapping pattern therefore moves
            // offset X to offset Y and back, as the linking row below shows with offset 3.
            const SurroundRules::Shape shape = partnerSurroundShape(6, direction, pattern, 30, 45, 5, -7);
            const SurroundRules::Shape shapeBack = partnerSurroundShape(7, partnerDirection, pattern, shape.width,
                                                                        shape.depth, shape.offsetX, shape.offsetY);
            EXPECT_EQ(shapeBack.width, 30) << pattern << "/" << direction;
            EXPECT_EQ(shapeBack.depth, 45) << pattern << "/" << direction;
            EXPECT_EQ(shapeBack.offsetX, 5);
            EXPECT_EQ(shapeBack.offsetY, -7);
        }
    }
}

TEST(SurroundPatterns, PartnerDirectionAndShape)
{
    // By the round trip above these are exchanges: pattern 1 swaps directions 2 and 3, pattern 3
    // swaps 4 and 5, pattern 6 swaps 0 and 1, while pattern 5 keeps 3.
    EXPECT_EQ(partnerSurroundDirection(1, 2), 3);
    EXPECT_EQ(partnerSurroundDirection(3, 4), 5);
    EXPECT_EQ(partnerSurroundDirection(6, 0), 1);
    EXPECT_EQ(partnerSurroundDirection(5, 3), 3);
    EXPECT_EQ(partnerSurroundDirection(7, 6), 6) << "direction 6 never changes";
    EXPECT_EQ(partnerSurroundDirection(9, 2), 2) << "a pattern outside the table leaves the direction";

    struct Case {
        int channel, direction, pattern, width, depth;
    };
    // From width 30 and depth 45: pattern 2 keeps direction 0 and negates width in direction 5.
    // Pattern 1 negates depth in direction 4, and pattern 3 swaps to 45, 30. Pattern 4 swaps, then
    // negates width in direction 4 or depth in direction 5. Under pattern 6 the even channel
    // negates depth in direction 5 and the odd one width in direction 4.
    const Case cases[] = {
        {4, 0, 2, 30, 45}, {4, 5, 2, -30, 45}, {4, 4, 1, 30, -45}, {4, 0, 3, 45, 30},  {4, 4, 4, -45, 30},
        {4, 5, 4, 45, -30}, {4, 4, 6, 45, 30}, {5, 4, 6, -45, 30}, {4, 5, 6, 45, -30}, {5, 5, 6, 45, 30},
        {5, 4, 7, 45, 30},  {4, 4, 7, -45, 30}, {5, 5, 7, 45, -30}, {4, 5, 5, -30, 45},
    };
    for (const Case& c : cases) {
        const SurroundRules::Shape shape = partnerSurroundShape(c.channel, c.direction, c.pattern, 30, 45, 0, 0);
        EXPECT_EQ(shape.width, c.width) << "channel " << c.channel << " direction " << c.direction << " pattern " << c.pattern;
        EXPECT_EQ(shape.depth, c.depth) << "channel " << c.channel << " direction " << c.direction << " pattern " << c.pattern;
    }
}

// ---- Pan ----------------------------------------------------------------------------------------

TEST(PanRules, ChannelPanOfAPairMovesByThePanMode)
{
    // kPanModeChannel 2 moves the partner the opposite way and 1 the same way; with no mode only
    // the written channel moves. First row: input 0 asked from 0 to 50 would take partner -40 to
    // -90, but the partner stops at -63, so the move is cut to 23. In the third row the partner
    // already sits at 63, the cut move is 0 and the write is refused. AUX pair 0, linked but not a
    // stereo pair, keeps pan 0.
    runCases({
        {"opposite direction: the move is cut to keep the partner in range",
         join({pairedInputs(0), {{kScenePanMode, 0, kPanModeChannel, 2}, {kInputChannelPan, 1, kChannelPan, -40}}}),
         {kInputChannelPan, 0, kChannelPan, 50}, kMemOk,
         {{kInputChannelPan, 0, kChannelPan, 23}, {kInputChannelPan, 1, kChannelPan, -63}}},
        {"same direction", join({pairedInputs(2), {{kScenePanMode, 0, kPanModeChannel, 1}, {kInputChannelPan, 3, kChannelPan, 10}}}),
         {kInputChannelPan, 2, kChannelPan, -20}, kMemOk,
         {{kInputChannelPan, 2, kChannelPan, -20}, {kInputChannelPan, 3, kChannelPan, -10}}},
        {"a move cut to nothing is refused",
         join({pairedInputs(2), {{kScenePanMode, 0, kPanModeChannel, 1}, {kInputChannelPan, 3, kChannelPan, 63}}}),
         {kInputChannelPan, 2, kChannelPan, 30}, kMemNoChange,
         {{kInputChannelPan, 2, kChannelPan, 0}, {kInputChannelPan, 3, kChannelPan, 63}}},
        {"independent mode moves only the channel", join({pairedInputs(2), {{kInputChannelPan, 3, kChannelPan, 10}}}),
         {kInputChannelPan, 2, kChannelPan, -20}, kMemOk,
         {{kInputChannelPan, 2, kChannelPan, -20}, {kInputChannelPan, 3, kChannelPan, 10}}},
        {"an unpaired channel ignores the pan mode", {{kScenePanMode, 0, kPanModeChannel, 1}},
         {kInputChannelPan, 2, kChannelPan, -20}, kMemOk,
         {{kInputChannelPan, 2, kChannelPan, -20}, {kInputChannelPan, 3, kChannelPan, 0}}},
        {"a recall stores the pan alone",
         join({pairedInputs(0), {{kScenePanMode, 0, kPanModeChannel, 2}, {kInputChannelPan, 1, kChannelPan, -40}}}),
         {kInputChannelPan, 0, kChannelPan, 50}, kMemOk,
         {{kInputChannelPan, 0, kChannelPan, 50}, {kInputChannelPan, 1, kChannelPan, -40}}, {.recalling = true}},
        {"pan-linked AUX pans of stereo AUX pairs follow channel and partner",
         join({pairedInputs(0), pairedAux(2),
               {{kScenePanMode, 0, kPanModeChannel, 2}, {kScenePanLink, 0, 1, 1}, {kScenePanLink, 0, 0, 1}}}),
         {kInputChannelPan, 0, kChannelPan, 30}, kMemOk,
         {{kInputAUXPan, 0, 1, 30}, {kInputAUXPan, 1, 1, -30}, {kInputAUXPan, 0, 0, 0}}},
    });
}

// An AUX pan is taken only for a stereo AUX pair that does not follow surround. With kScenePanLink
// on for that pair, the write becomes a write of the input's channel pan, which then drives the
// AUX pan. A redirected value equal to the current channel pan is refused.
TEST(PanRules, AuxPans)
{
    // Last row: AUX pair 2 has pan mode 2, opposite, so input 10 asked from 0 to -30 would push
    // partner 11 from 50 to 80. The move is therefore cut to -13 and the partner stops at 63. In
    // the row above, input 7's redirected pan 30 puts paired input 6's channel and AUX pans at
    // -30.
    runCases({
        {"an AUX that is not a stereo pair has no pan", {}, {kInputAUXPan, 4, 1, 20}, kMemNoChange,
         {{kInputAUXPan, 4, 1, 0}}},
        {"an AUX that follows surround has no pan", join({pairedAux(2), {{kAUXPair, 2, kPairFS, 1}}}),
         {kInputAUXPan, 4, 1, 20}, kMemNoChange, {{kInputAUXPan, 4, 1, 0}}},
        {"a stereo AUX pair's pan is stored", pairedAux(2), {kInputAUXPan, 4, 1, 20}, kMemOk, {{kInputAUXPan, 4, 1, 20}}},
        {"a pan-linked AUX pan is redirected to the channel pan",
         join({pairedAux(0), {{kScenePanLink, 0, 0, 1}}}), {kInputAUXPan, 7, 0, 30}, kMemOk,
         {{kInputChannelPan, 7, kChannelPan, 30}, {kInputAUXPan, 7, 0, 30}}},
        {"a redirected write equal to the channel pan is refused",
         join({pairedAux(0), {{kScenePanLink, 0, 0, 1}, {kInputChannelPan, 7, kChannelPan, 30}}}),
         {kInputAUXPan, 7, 0, 30}, kMemNoChange, {{kInputAUXPan, 7, 0, 0}}},
        {"a redirected write moves the input pair by the channel pan mode",
         join({pairedAux(0), pairedInputs(6), {{kScenePanLink, 0, 0, 1}, {kScenePanMode, 0, kPanModeChannel, 2}}}),
         {kInputAUXPan, 7, 0, 30}, kMemOk,
         {{kInputChannelPan, 7, kChannelPan, 30}, {kInputChannelPan, 6, kChannelPan, -30}, {kInputAUXPan, 6, 0, -30}}},
        {"an unlinked AUX pan of an input pair moves by the AUX pair's pan mode",
         join({pairedAux(4), pairedInputs(10), {{kScenePanMode, 0, 2, 2}, {kInputAUXPan, 11, 2, 50}}}),
         {kInputAUXPan, 10, 2, -30}, kMemOk, {{kInputAUXPan, 10, 2, -13}, {kInputAUXPan, 11, 2, 63}}},
    });
}

// kScenePanMode holds one mode per AUX pair plus kPanModeChannel, and kScenePanLink marks the AUX
// pairs that share the channel mode. A mode written to a linked pair goes to the channel mode and
// every other linked pair. The channel mode goes to every linked pair, and unlinked pairs keep
// their own mode.
TEST(PanRules, PanModesAndLinks)
{
    // The first row also expects kKeySelectPanLink to drop from 1 to 0. The last row shows linking
    // AUX pair 2 copying the channel mode and each input's channel pan into that pair's mode and
    // AUX pans, checked at inputs 0 and 95.
    runCases({
        {"a linked pair's mode reaches the other linked pairs and the channel mode",
         {{kScenePanLink, 0, 1, 1}, {kScenePanLink, 0, 3, 1}, {kBackupKeySelect, 0, kKeySelectPanLink, 1}},
         {kScenePanMode, 0, 1, 2}, kMemOk,
         {{kScenePanMode, 0, 3, 2}, {kScenePanMode, 0, kPanModeChannel, 2}, {kScenePanMode, 0, 0, 0},
          {kBackupKeySelect, 0, kKeySelectPanLink, 0}}},
        {"an unlinked pair's mode stays its own", {{kScenePanLink, 0, 3, 1}}, {kScenePanMode, 0, 1, 2}, kMemOk,
         {{kScenePanMode, 0, 3, 0}, {kScenePanMode, 0, kPanModeChannel, 0}}},
        {"the channel mode reaches every linked pair", {{kScenePanLink, 0, 4, 1}}, {kScenePanMode, 0, kPanModeChannel, 1},
         kMemOk, {{kScenePanMode, 0, 4, 1}, {kScenePanMode, 0, 0, 0}}},
        {"linking a pair gives it the channel mode and every input's channel pan",
         {{kScenePanMode, 0, kPanModeChannel, 1}, {kInputChannelPan, 0, kChannelPan, 12},
          {kInputChannelPan, 95, kChannelPan, -9}},
         {kScenePanLink, 0, 2, 1}, kMemOk,
         {{kScenePanMode, 0, 2, 1}, {kInputAUXPan, 0, 2, 12}, {kInputAUXPan, 95, 2, -9}}},
    });
}

// With surround mode 1 and kKeySelectPanLink on, a channel pan write moves kSurroundX of the
// selected channel's pair. kKeySelectEffLink on, or a different selected channel, leaves the
// panner alone.
TEST(PanRules, SelectedChannelPanMovesTheSurroundPanner)
{
    const std::vector<Value> panner = {{kSceneSurroundMode, 0, kSurroundMode, 1},
                                       {kBackupKeySelect, 0, kKeySelectPanLink, 1}};
    // In the partner row channel 13 is selected and channel 12 written. X 20 goes to channel 12,
    // and pattern 2 mirrors it to -20 on channel 13 with Y 10 copied. Channel 13's pan then
    // follows its new X.
    runCases({
        {"the selected channel's X follows its pan", join({panner, {{kBackupKeySelect, 0, kKeySelectSelCh, 12}}}),
         {kInputChannelPan, 12, kChannelPan, 40}, kMemOk, {{kInputSurround, 12, kSurroundX, 40}}},
        {"a surround-linked partner follows by its pattern",
         join({panner,
               {{kBackupKeySelect, 0, kKeySelectSelCh, 13}, {kInputSurround, 12, kSurroundLink, 1},
                {kInputSurround, 12, kSurroundPattLink, 2}, {kInputSurround, 12, kSurroundY, 10}}}),
         {kInputChannelPan, 12, kChannelPan, 20}, kMemOk,
         {{kInputSurround, 12, kSurroundX, 20}, {kInputSurround, 13, kSurroundX, -20}, {kInputSurround, 13, kSurroundY, 10},
          {kInputChannelPan, 13, kChannelPan, -20}}},
        {"not while the effect link is on",
         join({panner, {{kBackupKeySelect, 0, kKeySelectSelCh, 12}, {kBackupKeySelect, 0, kKeySelectEffLink, 1}}}),
         {kInputChannelPan, 12, kChannelPan, 40}, kMemOk, {{kInputSurround, 12, kSurroundX, 0}}},
        {"not for another channel", join({panner, {{kBackupKeySelect, 0, kKeySelectSelCh, 11}}}),
         {kInputChannelPan, 12, kChannelPan, 40}, kMemOk, {{kInputSurround, 12, kSurroundX, 0}}},
    });
}

// ---- Surround -----------------------------------------------------------------------------------

TEST(SurroundRules, LinkedPairDerivesThePartner)
{
    // With both link flags set, a write to either channel derives the other by the pair's
    // kSurroundPattLink pattern, matching the positions tested above. The odd-channel pattern 6
    // row runs that map in reverse. Divergence has its own link, which copies front to rear.
    const std::vector<Value> linked4 = {{kInputSurround, 4, kSurroundLink, 1}, {kInputSurround, 5, kSurroundLink, 1}};
    // Linking row, pattern 3 (swap) from channel 6: direction 4 becomes 5, and X 20, Y 10 become
    // 10, 20. Width 30, depth 45 become 45, 30, and offset X 3 moves to offset Y. In the direction
    // row, direction 5 resets channel 4 to width -63, depth 63 and offset 0, and the partner gets
    // direction 4 with 63 and -63. A negative width stays only in direction 5, a negative depth
    // only in direction 4; elsewhere they become 0.
    runCases({
        {"pattern 2 mirrors X", join({linked4, {{kInputSurround, 4, kSurroundPattLink, 2}, {kInputSurround, 4, kSurroundY, 10}}}),
         {kInputSurround, 4, kSurroundX, 20}, kMemOk, {{kInputSurround, 5, kSurroundX, -20}, {kInputSurround, 5, kSurroundY, 10}}},
        {"pattern 6 from the even channel", join({linked4, {{kInputSurround, 4, kSurroundPattLink, 6}, {kInputSurround, 4, kSurroundY, 10}}}),
         {kInputSurround, 4, kSurroundX, 20}, kMemOk, {{kInputSurround, 5, kSurroundX, 10}, {kInputSurround, 5, kSurroundY, -20}}},
        {"pattern 6 from the odd channel", join({linked4, {{kInputSurround, 5, kSurroundPattLink, 6}, {kInputSurround, 5, kSurroundY, -20}}}),
         {kInputSurround, 5, kSurroundX, 10}, kMemOk, {{kInputSurround, 4, kSurroundX, 20}, {kInputSurround, 4, kSurroundY, 10}}},
        {"unlinked, the partner stays", {{kInputSurround, 4, kSurroundPattLink, 2}}, {kInputSurround, 4, kSurroundX, 20},
         kMemOk, {{kInputSurround, 5, kSurroundX, 0}}},
        {"linking copies the partner values of every setting",
         {{kInputSurround, 6, kSurroundPattLink, 3}, {kInputSurround, 6, kSurroundDirection, 4},
          {kInputSurround, 6, kSurroundX, 20}, {kInputSurround, 6, kSurroundY, 10}, {kInputSurround, 6, kSurroundWidth, 30},
          {kInputSurround, 6, kSurroundDepth, 45}, {kInputSurround, 6, kSurroundOffsetX, 3}},
         {kInputSurround, 6, kSurroundLink, 1}, kMemOk,
         {{kInputSurround, 7, kSurroundLink, 1}, {kInputSurround, 7, kSurroundDirection, 5}, {kInputSurround, 7, kSurroundX, 10},
          {kInputSurround, 7, kSurroundY, 20}, {kInputSurround, 7, kSurroundWidth, 45}, {kInputSurround, 7, kSurroundDepth, 30},
          {kInputSurround, 7, kSurroundOffsetX, 0}, {kInputSurround, 7, kSurroundOffsetY, 3}}},
        {"a new pattern of a linked pair re-derives the partner",
         join({linked4, {{kInputSurround, 4, kSurroundX, 20}, {kInputSurround, 4, kSurroundY, 10}}}),
         {kInputSurround, 4, kSurroundPattLink, 5}, kMemOk,
         {{kInputSurround, 5, kSurroundPattLink, 5}, {kInputSurround, 5, kSurroundX, -20}, {kInputSurround, 5, kSurroundY, -10}}},
        {"a direction resets the shape, and the partner's by the pattern",
         join({linked4, {{kInputSurround, 4, kSurroundPattLink, 3}, {kInputSurround, 4, kSurroundOffsetX, 9}}}),
         {kInputSurround, 4, kSurroundDirection, 5}, kMemOk,
         {{kInputSurround, 4, kSurroundWidth, -63}, {kInputSurround, 4, kSurroundDepth, 63},
          {kInputSurround, 4, kSurroundOffsetX, 0}, {kInputSurround, 5, kSurroundDirection, 4},
          {kInputSurround, 5, kSurroundWidth, 63}, {kInputSurround, 5, kSurroundDepth, -63}}},
        {"a negative width only in direction 5", {{kInputSurround, 4, kSurroundDirection, 3}},
         {kInputSurround, 4, kSurroundWidth, -30}, kMemOk, {{kInputSurround, 4, kSurroundWidth, 0}}},
        {"a negative width in direction 5 stays", {{kInputSurround, 4, kSurroundDirection, 5}},
         {kInputSurround, 4, kSurroundWidth, -30}, kMemOk, {{kInputSurround, 4, kSurroundWidth, -30}}},
        {"a negative depth only in direction 4", {{kInputSurround, 4, kSurroundDirection, 5}},
         {kInputSurround, 4, kSurroundDepth, -30}, kMemOk, {{kInputSurround, 4, kSurroundDepth, 0}}},
        {"linked divergences follow each other", {{kInputSurround, 8, kSurroundDivLink, 1}},
         {kInputSurround, 8, kSurroundDiv, 20}, kMemOk, {{kInputSurround, 8, kSurroundDivRear, 20}}},
        {"linking the divergences copies the front to the rear", {{kInputSurround, 8, kSurroundDiv, 20}},
         {kInputSurround, 8, kSurroundDivLink, 1}, kMemOk, {{kInputSurround, 8, kSurroundDivRear, 20}}},
    });
}

TEST(SurroundRules, SelectedChannelSurroundMovesThePan)
{
    // The reverse path: surround mode 2 with the panner link on and channel 20 selected, so a
    // surround write moves the channel pan.
    const std::vector<Value> panner = {{kSceneSurroundMode, 0, kSurroundMode, 2},
                                       {kBackupKeySelect, 0, kKeySelectPanLink, 1},
                                       {kBackupKeySelect, 0, kKeySelectSelCh, 20}};
    // The X row also expects AUX pair 0's linked AUX pan, which the channel pan rule writes. In
    // the Y row pattern 3 swaps, so channel 20's new Y of 33 becomes partner 21's X and then 21's
    // pan. In a recall the pan stays 0.
    runCases({
        {"X moves the selected channel's pan (its rule runs: the AUX pans follow)",
         join({panner, pairedAux(0), {{kScenePanLink, 0, 0, 1}}}), {kInputSurround, 20, kSurroundX, -25}, kMemOk,
         {{kInputChannelPan, 20, kChannelPan, -25}, {kInputAUXPan, 20, 0, -25}}},
        {"Y of a linked channel moves the partner's pan to its new X",
         join({panner, {{kInputSurround, 20, kSurroundLink, 1}, {kInputSurround, 20, kSurroundPattLink, 3},
                        {kInputSurround, 20, kSurroundX, 5}}}),
         {kInputSurround, 20, kSurroundY, 33}, kMemOk,
         {{kInputSurround, 21, kSurroundX, 33}, {kInputChannelPan, 21, kChannelPan, 33}}},
        {"not during a recall", panner, {kInputSurround, 20, kSurroundX, -25}, kMemOk,
         {{kInputChannelPan, 20, kChannelPan, 0}}, {.recalling = true}},
    });
}

// The mode caps the AUX that may follow surround at 4, 6, 8 and none for modes 1, 2, 3 and 0,
// clearing flags above the cap. It also sets the monitor matrix to 1, 0, 3 and 2 for those modes.
// The mode 1 row switches monitor bus solo off and monitor bus 6 on, and mode 0 ends
// kKeySelectPanLink.
TEST(SurroundRules, SurroundMode)
{
    // Follow flags on AUX 0, 3, 5 and 7 sit on either side of each mode's cap, so each row shows
    // where the cut falls.
    const std::vector<Value> following = {{kAUXPair, 0, kPairFS, 1}, {kAUXPair, 3, kPairFS, 1}, {kAUXPair, 5, kPairFS, 1},
                                          {kAUXPair, 7, kPairFS, 1}, {kSetupSurrMonitor, 0, kMonitorBusSolo, 1},
                                          {kSetupSurrMoniBus, 6, kMonitorBusOn, 0},
                                          {kBackupKeySelect, 0, kKeySelectPanLink, 1}};
    runCases({
        {"mode 1: 4 AUX may follow", following, {kSceneSurroundMode, 0, kSurroundMode, 1}, kMemOk,
         {{kSetupSurrMonitor, 0, kMonitorMatrix, 1}, {kAUXPair, 3, kPairFS, 1}, {kAUXPair, 5, kPairFS, 0},
          {kAUXPair, 7, kPairFS, 0}, {kSetupSurrMonitor, 0, kMonitorBusSolo, 0}, {kSetupSurrMoniBus, 6, kMonitorBusOn, 1},
          {kBackupKeySelect, 0, kKeySelectPanLink, 1}}},
        {"mode 2: 6 AUX", following, {kSceneSurroundMode, 0, kSurroundMode, 2}, kMemOk,
         {{kSetupSurrMonitor, 0, kMonitorMatrix, 0}, {kAUXPair, 5, kPairFS, 1}, {kAUXPair, 7, kPairFS, 0}}},
        {"mode 3: 8 AUX", following, {kSceneSurroundMode, 0, kSurroundMode, 3}, kMemOk,
         {{kSetupSurrMonitor, 0, kMonitorMatrix, 3}, {kAUXPair, 7, kPairFS, 1}}},
        {"mode 0: none, and the surround pan link ends",
         join({following, {{kSceneSurroundMode, 0, kSurroundMode, 2}}}), {kSceneSurroundMode, 0, kSurroundMode, 0},
         kMemOk, {{kSetupSurrMonitor, 0, kMonitorMatrix, 2}, {kAUXPair, 0, kPairFS, 0}, {kBackupKeySelect, 0, kKeySelectPanLink, 0}}},
    });

    // Scene recall asks the rule for the mode's side effects without storing anything.
    const auto memory = makeRuleMemory();
    // The mode is stored with no rule run, so the matrix has not yet followed it when the rule is
    // asked.
    storeWithoutRules(*memory, {{kSceneSurroundMode, 0, kSurroundMode, 3}});
    EXPECT_TRUE(memory->element(kSceneSurroundMode)->applyChangeRule(0, kSurroundMode, 3, MarkMasks::kAll));
    EXPECT_EQ(valueOf(*memory, kSetupSurrMonitor, 0, kMonitorMatrix), 3);
}

// ---- Monitoring ---------------------------------------------------------------------------------

TEST(MonitorRules, MonitorMatrixAndBassManagement)
{
    // Bass management on with pattern 6, a preset whose filter and amplifier settings the rows
    // show to be fixed.
    const std::vector<Value> fixedPreset = {{kSetupSurrMonitor, 0, kBassManageOn, 1},
                                            {kSetupSurrMonitor, 0, kBassManagePattern, 6}};
    // Matrix writes outside the mode's range still answer kMemOk and end at an allowed value: mode
    // 0 turns 0 into 2, mode 2 turns 3 into 0, and mode 1 ends at 1. Patterns 3 and 4 write their
    // presets unless recalling. Switching on pattern 7 sets LPF2 to 2 and keeps amplifier 0, while
    // pattern 6 resets amplifier 5 to 10. A fixed preset refuses filter and amplifier writes
    // outside a recall; pattern 2 takes any filter.
    runCases({
        {"mode 0 forces matrix 2", {}, {kSetupSurrMonitor, 0, kMonitorMatrix, 0}, kMemOk,
         {{kSetupSurrMonitor, 0, kMonitorMatrix, 2}}},
        {"mode 1 allows 1 and 2", {{kSceneSurroundMode, 0, kSurroundMode, 1}, {kSetupSurrMonitor, 0, kMonitorMatrix, 1}},
         {kSetupSurrMonitor, 0, kMonitorMatrix, 3}, kMemOk, {{kSetupSurrMonitor, 0, kMonitorMatrix, 1}}},
        {"mode 2 allows 0-2", {{kSceneSurroundMode, 0, kSurroundMode, 2}}, {kSetupSurrMonitor, 0, kMonitorMatrix, 3},
         kMemOk, {{kSetupSurrMonitor, 0, kMonitorMatrix, 0}}},
        {"mode 3 allows 0-3", {{kSceneSurroundMode, 0, kSurroundMode, 3}}, {kSetupSurrMonitor, 0, kMonitorMatrix, 1},
         kMemOk, {{kSetupSurrMonitor, 0, kMonitorMatrix, 1}}},
        {"pattern 4 sets its preset", {}, {kSetupSurrMonitor, 0, kBassManagePattern, 4}, kMemOk,
         {{kSetupSurrMonitor, 0, kBassManageHPF, 0}, {kSetupSurrMonitor, 0, kBassManageHPF2, 0},
          {kSetupSurrMonitor, 0, kBassManageHPF3, 0}, {kSetupSurrMonitor, 0, kBassManageLPF1, 0},
          {kSetupSurrMonitor, 0, kBassManageLPF2, 3}, {kSetupSurrMonitor, 0, kBassManageATT, 0},
          {kSetupSurrMonitor, 0, kBassManageATT2, 0}, {kSetupSurrMonitor, 0, kBassManageAMP, 0}}},
        {"pattern 3's attenuation", {}, {kSetupSurrMonitor, 0, kBassManagePattern, 3}, kMemOk,
         {{kSetupSurrMonitor, 0, kBassManageLPF1, 3}, {kSetupSurrMonitor, 0, kBassManageATT, -3},
          {kSetupSurrMonitor, 0, kBassManageATT2, -3}, {kSetupSurrMonitor, 0, kBassManageAMP, 10}}},
        {"a recalled pattern leaves the settings", {}, {kSetupSurrMonitor, 0, kBassManagePattern, 4}, kMemOk,
         {{kSetupSurrMonitor, 0, kBassManageLPF2, 1}}, {.recalling = true}},
        {"switching on a fixed preset keeps an amplifier that may stay",
         {{kSetupSurrMonitor, 0, kBassManagePattern, 7}, {kSetupSurrMonitor, 0, kBassManageAMP, 0}},
         {kSetupSurrMonitor, 0, kBassManageOn, 1}, kMemOk,
         {{kSetupSurrMonitor, 0, kBassManageAMP, 0}, {kSetupSurrMonitor, 0, kBassManageLPF2, 2}}},
        {"and resets one that may not", {{kSetupSurrMonitor, 0, kBassManagePattern, 6}, {kSetupSurrMonitor, 0, kBassManageAMP, 5}},
         {kSetupSurrMonitor, 0, kBassManageOn, 1}, kMemOk,
         {{kSetupSurrMonitor, 0, kBassManageAMP, 10}, {kSetupSurrMonitor, 0, kBassManageATT, -3}}},
        {"a fixed preset refuses its filters", fixedPreset, {kSetupSurrMonitor, 0, kBassManageLPF1, 0}, kMemNoChange,
         {{kSetupSurrMonitor, 0, kBassManageLPF1, 1}}},
        {"a fixed preset refuses another amplifier setting", fixedPreset, {kSetupSurrMonitor, 0, kBassManageAMP, 4},
         kMemNoChange, {{kSetupSurrMonitor, 0, kBassManageAMP, 10}}},
        {"a free preset takes any filter", {{kSetupSurrMonitor, 0, kBassManageOn, 1}, {kSetupSurrMonitor, 0, kBassManagePattern, 2}},
         {kSetupSurrMonitor, 0, kBassManageLPF1, 0}, kMemOk, {{kSetupSurrMonitor, 0, kBassManageLPF1, 0}}},
        {"a recall takes any filter", fixedPreset, {kSetupSurrMonitor, 0, kBassManageLPF1, 0}, kMemOk,
         {{kSetupSurrMonitor, 0, kBassManageLPF1, 0}}, {.recalling = true}},
    });
}

// Bus solo chooses among the buses the mode uses: 4 in mode 1, 6 in mode 2, 7 in mode 3. Switching
// it on turns those buses on. With all on, a write to one of them, even of 0, leaves only that one
// on; with one on, another replaces it. Turning off the only one brings all back. Buses past the
// mode, and all buses while bus solo is off, switch freely.
TEST(MonitorRules, MonitorBusSolo)
{
    const std::vector<Value> soloMode1 = {{kSceneSurroundMode, 0, kSurroundMode, 1}, {kSetupSurrMonitor, 0, kMonitorBusSolo, 1}};
    // Entries go to buses 0, 1, 2 and so on in order, so buses({0, 0, 1, 0}) means only bus 2 is
    // on.
    auto buses = [](std::initializer_list<int> on) {
        std::vector<Value> values;
        int bus = 0;
        for (const int v : on) {
            values.push_back({kSetupSurrMoniBus, bus++, kMonitorBusOnBK, v});
        }
        return values;
    };
    runCases({
        {"switching the bus solo on selects the mode's buses", {{kSceneSurroundMode, 0, kSurroundMode, 2}},
         {kSetupSurrMonitor, 0, kMonitorBusSolo, 1}, kMemOk, buses({1, 1, 1, 1, 1, 1, 0, 0})},
        {"mode 3 leaves the last bus out", {{kSceneSurroundMode, 0, kSurroundMode, 3}}, {kSetupSurrMonitor, 0, kMonitorBusSolo, 1},
         kMemOk, buses({1, 1, 1, 1, 1, 1, 1, 0})},
        {"with every bus on, one bus solos", join({soloMode1, buses({1, 1, 1, 1})}), {kSetupSurrMoniBus, 2, kMonitorBusOnBK, 0},
         kMemOk, buses({0, 0, 1, 0})},
        {"with one bus on, another takes its place", join({soloMode1, buses({0, 0, 1, 0})}),
         {kSetupSurrMoniBus, 0, kMonitorBusOnBK, 1}, kMemOk, buses({1, 0, 0, 0})},
        {"deselecting the only bus brings every bus back", join({soloMode1, buses({0, 0, 1, 0})}),
         {kSetupSurrMoniBus, 2, kMonitorBusOnBK, 0}, kMemOk, buses({1, 1, 1, 1})},
        {"buses beyond the mode are free", join({soloMode1, buses({1, 1, 1, 1})}), {kSetupSurrMoniBus, 6, kMonitorBusOnBK, 1},
         kMemOk, buses({1, 1, 1, 1, 0, 0, 1})},
        {"without bus solo every switch is free", {{kSceneSurroundMode, 0, kSurroundMode, 1}},
         {kSetupSurrMoniBus, 1, kMonitorBusOnBK, 1}, kMemOk, buses({0, 1, 0, 0})},
    });
}

// Monitor level 1 refuses SPL 85, while level 90 becomes the reference and sets the snap. A
// reference of 1 is refused while SPL 85 is on, outside a recall. The snap cannot be cleared while
// level and reference match, nor set without SPL 85.
TEST(MonitorRules, SplReferenceAndOscillator)
{
    // A reference of 126 against level 127 counts as a match and sets the snap. The rotating
    // oscillator switches the oscillator on and off with it, and switching the oscillator off
    // stops rotation. An oscillator bus write during rotation leaves the bus 0 and turns both
    // rotation and oscillator off.
    runCases({
        {"SPL 85 needs a monitor level", {{kBackupMonitor, 0, kMonitorSurrLevel, 1}}, {kSetupSurrMonitor, 0, kSurrMonitorSPL85, 1},
         kMemNoChange, {{kSetupSurrMonitor, 0, kSurrMonitorSPL85, 0}}},
        {"SPL 85 takes the monitor level as its reference", {{kBackupMonitor, 0, kMonitorSurrLevel, 90}},
         {kSetupSurrMonitor, 0, kSurrMonitorSPL85, 1}, kMemOk,
         {{kSetupSurrMonitor, 0, kMonitorSurrSPL85Level, 90}, {kSetupSurrMonitor, 0, kSnapToSPL85, 1}}},
        {"SPL 85 off releases the snap", {{kSetupSurrMonitor, 0, kSurrMonitorSPL85, 1}, {kSetupSurrMonitor, 0, kSnapToSPL85, 1}},
         {kSetupSurrMonitor, 0, kSurrMonitorSPL85, 0}, kMemOk, {{kSetupSurrMonitor, 0, kSnapToSPL85, 0}}},
        {"a new reference snaps when it matches the level",
         {{kSetupSurrMonitor, 0, kSurrMonitorSPL85, 1}, {kBackupMonitor, 0, kMonitorSurrLevel, 127}},
         {kSetupSurrMonitor, 0, kMonitorSurrSPL85Level, 126}, kMemOk, {{kSetupSurrMonitor, 0, kSnapToSPL85, 1}}},
        {"a reference of 1 is refused while SPL 85 is on", {{kSetupSurrMonitor, 0, kSurrMonitorSPL85, 1}},
         {kSetupSurrMonitor, 0, kMonitorSurrSPL85Level, 1}, kMemNoChange, {{kSetupSurrMonitor, 0, kMonitorSurrSPL85Level, 0}}},
        {"the snap cannot be released while the levels match",
         {{kSetupSurrMonitor, 0, kSurrMonitorSPL85, 1}, {kSetupSurrMonitor, 0, kSnapToSPL85, 1},
          {kBackupMonitor, 0, kMonitorSurrLevel, 80}, {kSetupSurrMonitor, 0, kMonitorSurrSPL85Level, 80}},
         {kSetupSurrMonitor, 0, kSnapToSPL85, 0}, kMemNoChange, {{kSetupSurrMonitor, 0, kSnapToSPL85, 1}}},
        {"nor set without SPL 85", {}, {kSetupSurrMonitor, 0, kSnapToSPL85, 1}, kMemNoChange, {{kSetupSurrMonitor, 0, kSnapToSPL85, 0}}},
        {"a recall stores its reference as it comes, also 1", {{kSetupSurrMonitor, 0, kSurrMonitorSPL85, 1}},
         {kSetupSurrMonitor, 0, kMonitorSurrSPL85Level, 1}, kMemOk, {{kSetupSurrMonitor, 0, kMonitorSurrSPL85Level, 1}},
         {.recalling = true}},
        {"and its snap", {}, {kSetupSurrMonitor, 0, kSnapToSPL85, 1}, kMemOk, {{kSetupSurrMonitor, 0, kSnapToSPL85, 1}},
         {.recalling = true}},
        {"the monitor level moves the snap", {{kSetupSurrMonitor, 0, kSurrMonitorSPL85, 1}, {kSetupSurrMonitor, 0, kMonitorSurrSPL85Level, 70}},
         {kBackupMonitor, 0, kMonitorSurrLevel, 70}, kMemOk, {{kSetupSurrMonitor, 0, kSnapToSPL85, 1}}},
        {"the rotating oscillator switches the oscillator on", {}, {kSetupSurrMonitor, 0, kSpeakerOscRotOn, 1}, kMemOk,
         {{kSetupSurrMonitor, 0, kSpeakerOscOn, 1}}},
        {"and off", {{kSetupSurrMonitor, 0, kSpeakerOscRotOn, 1}, {kSetupSurrMonitor, 0, kSpeakerOscOn, 1}},
         {kSetupSurrMonitor, 0, kSpeakerOscRotOn, 0}, kMemOk, {{kSetupSurrMonitor, 0, kSpeakerOscOn, 0}}},
        {"the oscillator off stops the rotation", {{kSetupSurrMonitor, 0, kSpeakerOscRotOn, 1}, {kSetupSurrMonitor, 0, kSpeakerOscOn, 1}},
         {kSetupSurrMonitor, 0, kSpeakerOscOn, 0}, kMemOk, {{kSetupSurrMonitor, 0, kSpeakerOscRotOn, 0}}},
        {"a bus switch stops the rotation instead of changing",
         {{kSetupSurrMonitor, 0, kSpeakerOscRotOn, 1}, {kSetupSurrMonitor, 0, kSpeakerOscOn, 1}},
         {kSetupSurrMoniBus, 3, kSpeakerOscBus, 1}, kMemOk,
         {{kSetupSurrMoniBus, 3, kSpeakerOscBus, 0}, {kSetupSurrMonitor, 0, kSpeakerOscRotOn, 0}, {kSetupSurrMonitor, 0, kSpeakerOscOn, 0}}},
    });
}

// A monitor-level write without mark kind 2 is refused.
TEST(MonitorRules, MonitorLevelNeedsThePanelMark)
{
    const auto memory = makeRuleMemory();
    CElement& monitor = *memory->element(kBackupMonitor);
    // The refused write leaves the level at 0, and the same write with the full mask succeeds.
    EXPECT_EQ(monitor.setValue(0, kMonitorSurrLevel, 50, MarkMasks::kAll & ~0x004u), kMemNoChange);
    EXPECT_EQ(monitor.value(0, kMonitorSurrLevel), 0);
    EXPECT_EQ(monitor.setValue(0, kMonitorSurrLevel, 50, MarkMasks::kAll), kMemOk);
}

TEST(MonitorRules, PatchPointsAndBusAssignment)
{
    // The identity 5.1 assignment, bus k holding role k for buses 0-5, so each row starts from a
    // complete permutation.
    std::vector<Value> permutation;
    for (int bus = 0; bus < 6; ++bus) {
        permutation.push_back({kSetupSurrBusAssign, bus, kSurr51BusAssign, bus});
    }
    // The names take patch format 0 as 5.1, 1 as 6.1 and 2 as stereo, refusing slots the format
    // lacks. An assignment swaps: bus 1 taking role 4 gives its old role 1 to bus 4. A recall
    // stores the role as given and leaves bus 4 holding 4 too, a duplicate of the kind the next
    // test makes whole.
    runCases({
        {"a 5.1 patch beyond six speakers is refused", {}, {kSetupSurrMonitorPatch, 0, 7, 3}, kMemNoChange,
         {{kSetupSurrMonitorPatch, 0, 7, 0}}},
        {"stereo beyond two is refused", {}, {kSetupSurrMonitorPatch, 2, 11, 3}, kMemNoChange, {{kSetupSurrMonitorPatch, 2, 11, 0}}},
        {"6.1 channel 8 is refused", {}, {kSetupSurrMonitorPatch, 1, 32, 3}, kMemNoChange, {{kSetupSurrMonitorPatch, 1, 32, 0}}},
        {"a patch the format has is stored", {}, {kSetupSurrMonitorPatch, 0, 5, 3}, kMemOk, {{kSetupSurrMonitorPatch, 0, 5, 3}}},
        {"an assignment swaps with the bus that held the value", permutation, {kSetupSurrBusAssign, 1, kSurr51BusAssign, 4},
         kMemOk, {{kSetupSurrBusAssign, 1, kSurr51BusAssign, 4}, {kSetupSurrBusAssign, 4, kSurr51BusAssign, 1}}},
        {"a bus beyond the format is refused", permutation, {kSetupSurrBusAssign, 6, kSurr51BusAssign, 3}, kMemNoChange,
         {{kSetupSurrBusAssign, 6, kSurr51BusAssign, 0}}},
        {"a value no other bus holds is refused", {{kSetupSurrBusAssign, 0, kSurr31BusAssign, 1}},
         {kSetupSurrBusAssign, 0, kSurr31BusAssign, 2}, kMemNoChange, {{kSetupSurrBusAssign, 0, kSurr31BusAssign, 1}}},
        {"a recall stores a bus's role as it comes", permutation, {kSetupSurrBusAssign, 1, kSurr51BusAssign, 4}, kMemOk,
         {{kSetupSurrBusAssign, 1, kSurr51BusAssign, 4}, {kSetupSurrBusAssign, 4, kSurr51BusAssign, 4}}, {.recalling = true}},
    });
}

// What a recall leaves is made whole by the stored roles alone: each format's assignment is a
// permutation again, the buses beyond the format keep theirs.
TEST(MonitorRules, BusAssignmentsMadeWhole)
{
    struct Case {
        const char* name;
        int param;
        std::vector<int> stored;
        std::vector<int> whole;
    };
    // 6.1 row: bus 0 keeps 6, and buses 2 and 3 first hold 1 and 0, leaving 2, 3, 4 and 5. Bus 1,
    // the second holder of 6, takes 2, and buses 4, 5 and 6, later holders of 0, take 3, 4 and 5.
    // In the last row buses 2 and 3 repeat 3 and 2 and take the roles left, 0 and 1.
    const Case cases[] = {
        {"a permutation stays", kSurr51BusAssign, {5, 3, 1, 0, 2, 4}, {5, 3, 1, 0, 2, 4}},
        {"one role on every bus gives the factory order", kSurr31BusAssign, {0, 0, 0, 0}, {0, 1, 2, 3}},
        {"the buses after the first holder take the roles left, lowest first", kSurr61BusAssign, {6, 6, 1, 0, 0, 0, 0},
         {6, 2, 1, 0, 3, 4, 5}},
        {"the first of two buses keeps a role", kSurr31BusAssign, {3, 2, 3, 2}, {3, 2, 0, 1}},
    };
    // Bus 7 lies past every format used here (the 6.1 row fills buses 0-6), so its stored 1 must
    // survive.
    constexpr int kBeyondEveryFormat = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto memory = makeRuleMemory();
        std::vector<Value> stored = {{kSetupSurrBusAssign, kBeyondEveryFormat, c.param, 1}};
        for (size_t bus = 0; bus < c.stored.size(); ++bus) {
            stored.push_back({kSetupSurrBusAssign, int(bus), c.param, c.stored[bus]});
        }
        storeWithoutRules(*memory, stored);
        SurroundRules::makeBusAssignmentsWhole(memory->elements(), MarkMasks::kAll);
        for (size_t bus = 0; bus < c.whole.size(); ++bus) {
            EXPECT_EQ(valueOf(*memory, kSetupSurrBusAssign, int(bus), c.param), c.whole[bus]) << "bus " << bus;
        }
        EXPECT_EQ(valueOf(*memory, kSetupSurrBusAssign, kBeyondEveryFormat, c.param), 1) << "a bus beyond the format";
    }
}

TEST(MonitorRules, ControlRoomSources)
{
    runCases({
        {"the standard control room saves and clears the sources",
         {{kBackupMonitor, 0, kMonitorStdStOut, 1}, {kBackupMonitor, 0, kMonitorStdAUX12, 1}},
         {kBackupMonitor, 0, kMonitorStdCr, 1}, kMemOk,
         {{kBackupMonitor, 0, kMonitorStdStOut, 0}, {kBackupMonitor, 0, kMonitorStdAUX12, 0},
          {kBackupMonitor, 0, kMonitorStdStOutBak, 1}, {kBackupMonitor, 0, kMonitorStdAUX12Bak, 1},
          {kBackupMonitor, 0, kMonitorStdAUX11Bak, 0}}},
        {"leaving it restores them", {{kBackupMonitor, 0, kMonitorStdCr, 1}, {kBackupMonitor, 0, kMonitorStdStOutBak, 1}},
         {kBackupMonitor, 0, kMonitorStdCr, 0}, kMemOk, {{kBackupMonitor, 0, kMonitorStdStOut, 1}}},
        {"a source switched on leaves it", {{kBackupMonitor, 0, kMonitorStdCr, 1}, {kBackupMonitor, 0, kMonitorStdAUX11Bak, 1}},
         {kBackupMonitor, 0, kMonitorStdStOut, 1}, kMemOk,
         {{kBackupMonitor, 0, kMonitorStdCr, 0}, {kBackupMonitor, 0, kMonitorStdAUX11, 1}, {kBackupMonitor, 0, kMonitorStdStOut, 1}}},
        {"AUX 11 and 12 go together while paired", pairedAux(10), {kBackupMonitor, 0, kMonitorStdAUX12, 1}, kMemOk,
         {{kBackupMonitor, 0, kMonitorStdAUX11, 1}}},
        {"and apart while not", {}, {kBackupMonitor, 0, kMonitorStdAUX12, 1}, kMemOk, {{kBackupMonitor, 0, kMonitorStdAUX11, 0}}},
        {"a digital 2TR input without lock is refused", {{kBackupD2TrIn, 1, kD2TrInStatus, 1}},
         {kBackupMonitor, 0, kMonitorCrMoni, 2}, kMemNoChange, {{kBackupMonitor, 0, kMonitorCrMoni, 0}}},
        {"a locked one is taken", {{kBackupD2TrIn, 1, kD2TrInStatus, 3}}, {kBackupMonitor, 0, kMonitorCrMoni, 2}, kMemOk,
         {{kBackupMonitor, 0, kMonitorCrMoni, 2}}},
        {"other sources need no input", {}, {kBackupMonitor, 0, kMonitorCrMoni, 4}, kMemOk, {{kBackupMonitor, 0, kMonitorCrMoni, 4}}},
    });
}

// Talkback, slate and the oscillator each hold the dim; the last one released lets it go.
TEST(MonitorRules, DimCountFollowsTheSwitchesThatHoldIt)
{
    // kDimmBack counts the switches holding the dim, and kMonitorCrDim is the dim itself.
    // Talkback, slate and the oscillator each add one when switched on.
    const auto memory = makeRuleMemory();
    CElement& monitor = *memory->element(kBackupMonitor);
    CElement& osc = *memory->element(kBackupOscSetting);
    auto dim = [&] { return valueOf(*memory, kBackupDimmBack, 0, kDimmBack); };
    auto crDim = [&] { return monitor.value(0, kMonitorCrDim); };

    EXPECT_EQ(monitor.setValue(0, kMonitorTalkBack, 1, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(dim(), 1);
    EXPECT_EQ(crDim(), 1);
    EXPECT_EQ(monitor.setValue(0, kMonitorSlate, 1, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(dim(), 2);
    EXPECT_EQ(osc.setValue(0, kOscSettingOn, 1, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(dim(), 3);

    // With the count at 3, switching the dim off by hand leaves it on and recounts only talkback
    // and slate, so the count drops to 2.
    EXPECT_EQ(monitor.setValue(0, kMonitorCrDim, 0, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(crDim(), 1) << "talkback and slate keep the dim";
    EXPECT_EQ(dim(), 2) << "the oscillator's count is set to the two switches";

    // Each release takes one off, and the dim goes off when slate, the last holder, brings the
    // count to 0.
    EXPECT_EQ(monitor.setValue(0, kMonitorTalkBack, 0, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(dim(), 1);
    EXPECT_EQ(crDim(), 1);
    EXPECT_EQ(monitor.setValue(0, kMonitorSlate, 0, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(dim(), 0);
    EXPECT_EQ(crDim(), 0) << "the last switch releases the dim";

    // The oscillator was already out of the count after the recount, so switching it off leaves 0.
    EXPECT_EQ(osc.setValue(0, kOscSettingOn, 0, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(dim(), 0) << "a count of 0 stays";

    // A dim switched on by hand with no holder counts one, and switching it off returns the count
    // to 0.
    EXPECT_EQ(monitor.setValue(0, kMonitorCrDim, 1, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(dim(), 1) << "a dim switched on by hand counts one";
    EXPECT_EQ(monitor.setValue(0, kMonitorCrDim, 0, MarkMasks::kAll), kMemOk);
    EXPECT_EQ(dim(), 0);
}

TEST(MonitorRules, BassPresetReappliedAfterReset)
{
    const auto memory = makeRuleMemory();
    // The stored state has bass management on with pattern 7 but LPF2 at 0, which no rule checked.
    // The pass restores pattern 7's LPF2 of 2 and keeps amplifier 0, which that pattern allows.
    storeWithoutRules(*memory, {{kSetupSurrMonitor, 0, kBassManageOn, 1},
                                {kSetupSurrMonitor, 0, kBassManagePattern, 7},
                                {kSetupSurrMonitor, 0, kBassManageAMP, 0},
                                {kSetupSurrMonitor, 0, kBassManageLPF2, 0}});
    SurroundRules::reapplyBassManagePattern(memory->elements(), MarkMasks::kAll);
    EXPECT_EQ(valueOf(*memory, kSetupSurrMonitor, 0, kBassManageLPF2), 2);
    EXPECT_EQ(valueOf(*memory, kSetupSurrMonitor, 0, kBassManageAMP), 0) << "pattern 7 keeps an amplifier at 0";

    // With bass management off the pass writes nothing, so LPF2 stays 0.
    storeWithoutRules(*memory, {{kSetupSurrMonitor, 0, kBassManageOn, 0}, {kSetupSurrMonitor, 0, kBassManageLPF2, 0}});
    SurroundRules::reapplyBassManagePattern(memory->elements(), MarkMasks::kAll);
    EXPECT_EQ(valueOf(*memory, kSetupSurrMonitor, 0, kBassManageLPF2), 0) << "bass management off: nothing";
}

} // namespace

} // namespace surround_rules_test
