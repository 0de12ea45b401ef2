#pragma once

#include "memory/elements/element.h"

#include <array>
#include <cstdint>
#include <span>

// Recall safe and global paste: two console settings that decide, value by value, what a scene recall
// may overwrite (recall safe: the marked channels and units are left alone) and what a global paste
// writes (the marked channels and units are pasted). Both read one constant category table, which
// names for each run of scene parameters the channel kind or unit that marks it and the mode in which
// the mark counts, and one of three category sets, which names the elements holding the marks and the
// mode switches.
namespace RecallSafe {

// Whether a channel is linked with its pair partner (channel XOR 1).
using LinkCheck = bool (*)(ElementArray elements, int channel);

// One row of the category table.
struct SafeCategoryRow {
    uint16_t element;
    uint8_t firstParam; // inclusive
    uint8_t lastParam;  // inclusive
    // 0: counts in every mode. Otherwise bit 5 is set (the all-parameters mode) and bits 0-4 hold n:
    // n >= 1 also selects the row through individual-mode bit n - 1.
    uint8_t modeBits;
    // Bits 0-3: the index of the category element in the set; bits 4-7: the channel of that element
    // to read: 0 the value's channel, 1 channel 0, 2 the value's channel / 2.
    uint8_t category;
    LinkCheck linkCheck; // nullptr: never linked
};

constexpr uint8_t kModeAll = 0x20;
constexpr uint8_t kModeIndexMask = 0x1F;
constexpr int kCategoryCount = 14;

// The elements one setting reads: its mode switch, its individual-mode bits and the elements whose
// values mark channels and units, by category index.
struct CategorySet {
    uint16_t controlElement;
    uint16_t modeParam; // 1 = every row of a marked channel; 0 = the rows the individual bits select
    uint16_t indElement;
    uint16_t indModeParam;
    std::array<uint16_t, kCategoryCount> categoryElements;
    uint16_t categoryParam;
};

// kRecallSafeEnable, the on switch of a recall-safe set (parameter 0 of its control element).
constexpr int kRecallSafeEnable = 0;
constexpr int kRecallSafeMode = 1;
constexpr int kRecallSafeIndMode = 2;
constexpr int kGlobalPasteMode = 0;
constexpr int kGlobalPasteIndMode = 1;
constexpr int kGlobalPasteDstMin = 2;
constexpr int kGlobalPasteDstMax = 3;
// kSetupPreference channel that makes scene recall use the global recall-safe set.
constexpr int kGlobalRecallSafeChannel = 51;
// The destination range of a global paste never spans more entries than this.
constexpr int kGlobalPasteMaxSpan = 10;

extern const CategorySet sceneRecallSafeSet;
extern const CategorySet globalRecallSafeSet;
extern const CategorySet globalPasteSet;

// The whole table (163 rows: inputs, buses, AUX, matrices, stereo, then units and masters).
std::span<const SafeCategoryRow> safeCategoryTable();

// The row whose element matches and whose parameter range holds the parameter; false for none.
bool findSafeRow(int element, int param, const SafeCategoryRow*& row);
// Whether the set's mode lets the row count and the row's category element marks the channel.
bool categoryAllows(ElementArray elements, const CategorySet& set, const SafeCategoryRow& row, int channel);
// True when the value is protected: its channel is marked, or its linked partner is. A protected group
// membership of a linked pair is made equal on both channels, the marked channel's value winning (the
// full set operation with the marks, so that the group rules run).
bool safeForPair(ElementArray elements, const CategorySet& set, int element, int param, int channel, uint32_t marks);
// findSafeRow, then categoryAllows; false without a row.
bool categoryRowAllows(ElementArray elements, const CategorySet& set, int element, int param, int channel);

// The recall filter of scene recall: true writes the value. Every value passes while the recall-safe
// switch of the set in force (global when kSetupPreference channel 51 is on, scene otherwise) is off.
bool recallSafeFilter(ElementArray elements, int element, int param, int channel, int value, uint32_t marks);
// The filter of a global paste: true for the values of marked channels and units; no pair handling.
bool globalPasteFilter(ElementArray elements, int element, int param, int channel);

// The link checks of the table.
bool noPartnerLink(ElementArray elements, int channel);
bool inputPaired(ElementArray elements, int channel);
bool inputGateLinked(ElementArray elements, int channel);
bool inputCompLinked(ElementArray elements, int channel);
bool inputSurroundLinked(ElementArray elements, int channel);
bool busPaired(ElementArray elements, int channel);
bool busCompLinked(ElementArray elements, int channel);
bool auxPaired(ElementArray elements, int channel);
bool auxCompLinked(ElementArray elements, int channel);

// kAUXnOn of kInputAUX: 0, 3, ..., 33.
constexpr bool isAuxOnParameter(int param)
{
    return param >= 0 && param <= 33 && param % 3 == 0;
}
// The On parameters of the to-matrix elements: 0, 2, ..., 14.
constexpr bool isMatrixOnParameter(int param)
{
    return param >= 0 && param <= 14 && param % 2 == 0;
}

// ---- Mode rules -------------------------------------------------------------------------------

// kSceneRecallSafeEnable and kGlobalRecallSafeEnable: the mode switch is 1 exactly when no individual
// bit is set. Every write passes unchanged while a recall runs.
bool recallSafeEnableRule(ElementArray elements, ParamChange& change, uint32_t marks);
// kGlobalPasteEnable: the same for the paste modes, and the destination range (DstMin to DstMax)
// kept ordered and at most ten entries wide, the value just written winning.
bool globalPasteEnableRule(ElementArray elements, ParamChange& change, uint32_t marks);

} // namespace RecallSafe
