/*
 * Decides value by value whether a scene recall may overwrite a parameter and whether a global
 * paste copies it. Both filters find the parameter's row in the constant category table through a
 * per-element index that is built on first use. They then test the category set's mode switch and
 * individual bits, and the mark on the row's category element. The recall filter picks the scene
 * or global set from a preference and refuses protected values. For group elements on a linked
 * pair, it first copies the protected value across the pair. The mode rules keep each setting's
 * all-parameters switch and individual bits complementary, and keep the paste destination range
 * ordered and bounded.
 */
#include "memory/rules/recall_safe_filter.h"

#include "memory/rules/change_rules.h"
#include "memory/rules/rule_elements.h"

#include <algorithm>
#include <vector>

namespace RecallSafe {

namespace {

// Elements and parameters the filters read that the rule elements do not name.
constexpr int kInputSurroundLink = 1; // kInputSurround kSurroundLink
constexpr int kCompLinkParam = 2;     // kCompLink of every compressor element

// Each SAFE_ROW line of the included data file expands to one aggregate-initialised row, so the
// table's row order is the order of that file.
constexpr SafeCategoryRow kSafeCategoryTable[] = {
#define SAFE_ROW(element, firstParam, lastParam, modeBits, category, linkCheck) \
    SafeCategoryRow{element, firstParam, lastParam, modeBits, category, linkCheck},
#include "data/recall_safe_categories.inc"
#undef SAFE_ROW
};

// Every row names a parameter range that reads forwards; rows of one element do not overlap, so the
// first row holding a parameter is its only row.
consteval bool rowsAreWellFormed()
{
    const size_t count = std::size(kSafeCategoryTable);
    for (size_t i = 0; i < count; ++i) {
        const SafeCategoryRow& a = kSafeCategoryTable[i];
        // The low nibble of category indexes categoryElements, so it must be below kCategoryCount.
        // The high nibble must be 0 to 2 because categoryAllows only knows those channel choices.
        if (a.firstParam > a.lastParam || (a.category & 0x0F) >= kCategoryCount || (a.category >> 4) > 2) {
            return false;
        }
        for (size_t j = i + 1; j < count; ++j) {
            const SafeCategoryRow& b = kSafeCategoryTable[j];
            // Two inclusive ranges meet when each starts no later than the other ends. For
            // example, 3..5 and 5..9 share parameter 5, so that pair of rows fails the check.
            if (a.element == b.element && a.firstParam <= b.lastParam && b.firstParam <= a.lastParam) {
                return false;
            }
        }
    }
    return true;
}
// Evaluated at compile time, so a malformed or overlapping row in the data file stops the build
// instead of giving an ambiguous lookup.
static_assert(rowsAreWellFormed(), "a recall-safe category row is malformed or overlaps another");

// The rows of each element, for a lookup that does not walk the whole table for every recalled value.
struct RowIndex {
    std::vector<uint16_t> rows;                  // row numbers, grouped by element
    std::vector<std::pair<uint16_t, uint16_t>> of; // per element: first entry in rows, count
};

const RowIndex& rowIndex()
{
    // A function-local static, built once on the first lookup. For element e, rows[of[e].first]
    // onward holds of[e].second table indices in table order. For example, if elements 0 and 1 own
    // three rows and element 2 owns rows 4 and 7, then of[2] is {3, 2}. Elements without rows get
    // a count of 0.
    static const RowIndex index = [] {
        RowIndex built;
        uint16_t highest = 0;
        for (const SafeCategoryRow& row : kSafeCategoryTable) {
            highest = std::max(highest, row.element);
        }
        // Sized to the highest element in the table, so any element up to it indexes of directly.
        // Larger elements are rejected in findSafeRow.
        built.of.assign(size_t(highest) + 1, {0, 0});
        for (uint16_t element = 0; element <= highest; ++element) {
            const auto first = static_cast<uint16_t>(built.rows.size());
            for (size_t i = 0; i < std::size(kSafeCategoryTable); ++i) {
                if (kSafeCategoryTable[i].element == element) {
                    built.rows.push_back(static_cast<uint16_t>(i));
                }
            }
            built.of[element] = {first, static_cast<uint16_t>(built.rows.size() - first)};
        }
        return built;
    }();
    return index;
}

// An element number past the array, including a negative one after the cast to size_t, or an empty
// slot reads as 0. Absent elements therefore count as unmarked, switched off or unlinked.
int valueAt(ElementArray elements, int element, int channel, int param)
{
    if (static_cast<size_t>(element) >= elements.size() || elements[static_cast<size_t>(element)] == nullptr) {
        return 0;
    }
    return elements[static_cast<size_t>(element)]->value(channel, param);
}

bool isGroupElement(int element)
{
    using namespace RuleElements;
    return element == kInputGroup || element == kBusOutGroup || element == kAUXOutGroup;
}

const CategorySet& recallSafeSetInForce(ElementArray elements)
{
    // Any nonzero value on preference channel 51 selects the global set. Zero selects the scene
    // set.
    return valueAt(elements, RuleElements::kSetupPreference, kGlobalRecallSafeChannel, RuleElements::kPreference) != 0
        ? globalRecallSafeSet
        : sceneRecallSafeSet;
}

// Writes the partner's (or this channel's) value with the full set operation, so that the group
// rules keep the pair's group membership consistent.
void copyAcrossPair(ElementArray elements, int element, int param, int from, int to, uint32_t marks)
{
    CElement* target = elements[static_cast<size_t>(element)];
    target->setValue(to, param, target->value(from, param), marks);
}

} // namespace

const CategorySet sceneRecallSafeSet = {
    14, kRecallSafeMode, 14, kRecallSafeIndMode,
    {7, 8, 9, 10, 11, 12, 13, 98, 96, 97, 99, 100, 101, 102},
    0,
};

const CategorySet globalRecallSafeSet = {
    234, kRecallSafeMode, 234, kRecallSafeIndMode,
    {227, 228, 229, 230, 231, 232, 233, 250, 248, 249, 251, 252, 253, 254},
    0,
};

const CategorySet globalPasteSet = {
    364, kGlobalPasteMode, 364, kGlobalPasteIndMode,
    {350, 351, 352, 353, 354, 355, 356, 359, 357, 358, 360, 361, 362, 363},
    0,
};

std::span<const SafeCategoryRow> safeCategoryTable()
{
    return kSafeCategoryTable;
}

bool findSafeRow(int element, int param, const SafeCategoryRow*& row)
{
    // Reset first, so a false return always leaves row null.
    row = nullptr;
    const RowIndex& index = rowIndex();
    if (element < 0 || static_cast<size_t>(element) >= index.of.size()) {
        return false;
    }
    const auto [first, count] = index.of[static_cast<size_t>(element)];
    // first + count is computed in int, so the sum cannot wrap in uint16_t.
    for (uint16_t i = first; i < first + count; ++i) {
        const SafeCategoryRow& candidate = kSafeCategoryTable[index.rows[i]];
        if (param >= candidate.firstParam && param <= candidate.lastParam) {
            row = &candidate;
            return true;
        }
    }
    return false;
}

bool categoryAllows(ElementArray elements, const CategorySet& set, const SafeCategoryRow& row, int channel)
{
    // Rows with modeBits 0 skip the mode test. Otherwise the row counts in all-parameters mode, or
    // through individual bit n - 1. For example, with modeBits 0x23 and the switch off, n is 3 and
    // bit 2 of the individual value decides. A value of 0b100 lets the row count.
    if (row.modeBits != 0) {
        const bool allMode = (row.modeBits & kModeAll) != 0 && valueAt(elements, set.controlElement, 0, set.modeParam) != 0;
        if (!allMode) {
            const int n = row.modeBits & kModeIndexMask;
            // With n 0, the row belongs only to the all-parameters mode, so with that mode off it
            // never counts.
            if (n == 0) {
                return false;
            }
            const int bits = valueAt(elements, set.indElement, 0, set.indModeParam);
            if (((bits >> (n - 1)) & 1) == 0) {
                return false;
            }
        }
    }
    const int categoryElement = set.categoryElements[row.category & 0x0F];
    int where = channel;
    // Picks which channel of the category element holds the mark. For example, category 0x23 on
    // channel 5 reads categoryElements[3] at channel 5 / 2 = 2. Category 0x13 reads channel 0 for
    // every channel.
    switch (row.category >> 4) {
    case 1: where = 0; break;
    case 2: where = channel / 2; break;
    default: break;
    }
    return valueAt(elements, categoryElement, where, set.categoryParam) != 0;
}

bool safeForPair(ElementArray elements, const CategorySet& set, int element, int param, int channel, uint32_t marks)
{
    const SafeCategoryRow* row = nullptr;
    if (!findSafeRow(element, param, row)) {
        return false;
    }
    // Without a link check, a row is never linked, so the partner's mark is not consulted.
    const bool linked = row->linkCheck != nullptr && row->linkCheck(elements, channel);
    const bool grouped = isGroupElement(element);
    const int partner = ChangeRules::partnerOf(channel);
    // The value's own mark is tested first. When it protects a linked group row, the partner takes
    // this channel's current value. Only when the own mark fails does the partner's mark protect,
    // and then this channel takes the partner's value.
    if (categoryAllows(elements, set, *row, channel)) {
        if (grouped && linked) {
            copyAcrossPair(elements, element, param, channel, partner, marks);
        }
        return true;
    }
    if (linked && categoryAllows(elements, set, *row, partner)) {
        if (grouped) {
            copyAcrossPair(elements, element, param, partner, channel, marks);
        }
        return true;
    }
    return false;
}

bool categoryRowAllows(ElementArray elements, const CategorySet& set, int element, int param, int channel)
{
    const SafeCategoryRow* row = nullptr;
    return findSafeRow(element, param, row) && categoryAllows(elements, set, *row, channel);
}

bool recallSafeFilter(ElementArray elements, int element, int param, int channel, int value, uint32_t marks)
{
    (void)value;
    const CategorySet& set = recallSafeSetInForce(elements);
    // The on switch is read from channel 0 of the set's control element. While it is 0, nothing is
    // protected.
    if (valueAt(elements, set.controlElement, 0, kRecallSafeEnable) == 0) {
        return true;
    }
    // Inverted because the filter returns true to write the value, while safeForPair returns true
    // to protect it.
    return !safeForPair(elements, set, element, param, channel, marks);
}

bool globalPasteFilter(ElementArray elements, int element, int param, int channel)
{
    return categoryRowAllows(elements, globalPasteSet, element, param, channel);
}

// ---- Link checks --------------------------------------------------------------------------------

bool noPartnerLink(ElementArray, int)
{
    return false;
}

bool inputPaired(ElementArray elements, int channel)
{
    return valueAt(elements, RuleElements::kInputPair, channel, RuleElements::kPair) != 0;
}

// Here pairing counts only when kPair is exactly 1, whereas inputPaired accepts any nonzero kPair.
bool inputGateLinked(ElementArray elements, int channel)
{
    return valueAt(elements, RuleElements::kInputPair, channel, RuleElements::kPair) == 1
        || valueAt(elements, RuleElements::kInputGate, channel, RuleElements::kGateLink) == 1;
}

bool inputCompLinked(ElementArray elements, int channel)
{
    return valueAt(elements, RuleElements::kInputPair, channel, RuleElements::kPair) == 1
        || valueAt(elements, RuleElements::kInputComp, channel, kCompLinkParam) == 1;
}

bool inputSurroundLinked(ElementArray elements, int channel)
{
    return valueAt(elements, RuleElements::kInputPair, channel, RuleElements::kPair) == 1
        || valueAt(elements, RuleElements::kInputSurround, channel, kInputSurroundLink) == 1;
}

bool busPaired(ElementArray elements, int channel)
{
    return valueAt(elements, RuleElements::kBusPair, channel, RuleElements::kPair) != 0;
}

bool busCompLinked(ElementArray elements, int channel)
{
    return valueAt(elements, RuleElements::kBusPair, channel, RuleElements::kPair) == 1
        || valueAt(elements, RuleElements::kBusComp, channel, kCompLinkParam) == 1;
}

bool auxPaired(ElementArray elements, int channel)
{
    return valueAt(elements, RuleElements::kAUXPair, channel, RuleElements::kPair) != 0;
}

bool auxCompLinked(ElementArray elements, int channel)
{
    return valueAt(elements, RuleElements::kAUXPair, channel, RuleElements::kPair) == 1
        || valueAt(elements, RuleElements::kAUXComp, channel, kCompLinkParam) == 1;
}

// ---- Mode rules ---------------------------------------------------------------------------------

namespace {

// The shared part of both mode rules: the switch "all parameters" (modeParam) is 1 exactly when no
// individual bit (indParam) is set. Writing the switch 0 while no bit is set would leave neither
// mode in force, so it is refused.
bool modeSwitchRule(ElementArray elements, ParamChange& change, uint32_t marks, int modeParam, int indParam)
{
    using ChangeRules::setOther;
    const int element = ChangeRules::elementOf(change);
    const int channel = ChangeRules::channelOf(change);
    const int param = ChangeRules::paramOf(change);
    // Writing the switch to 1 clears every individual bit and is accepted. Writing it to 0 is
    // accepted only when some bit is already set.
    if (param == modeParam) {
        if (change.value != 0) {
            setOther(elements, element, channel, indParam, 0, marks);
            return true;
        }
        return ChangeRules::valueOf(elements, element, channel, indParam) != 0;
    }
    if (param == indParam) {
        // Each write of the individual bits sets the switch to their opposite. For example, 0b0101
        // sets the switch to 0, and 0 sets it to 1.
        setOther(elements, element, channel, modeParam, change.value == 0 ? 1 : 0, marks);
    }
    return true;
}

} // namespace

bool recallSafeEnableRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    // Recalled values are written as stored, without the switch and bit being forced together.
    if (ChangeRules::isRecalling(elements)) {
        return true;
    }
    return modeSwitchRule(elements, change, marks, kRecallSafeMode, kRecallSafeIndMode);
}

bool globalPasteEnableRule(ElementArray elements, ParamChange& change, uint32_t marks)
{
    using ChangeRules::setOther;
    using ChangeRules::valueOf;
    const int element = ChangeRules::elementOf(change);
    const int channel = ChangeRules::channelOf(change);
    const int value = change.value;
    switch (ChangeRules::paramOf(change)) {
    case kGlobalPasteDstMin: {
        const int high = valueOf(elements, element, channel, kGlobalPasteDstMax);
        // A new minimum above the stored maximum raises the maximum to it. For example, min 25
        // with max 20 gives 25..25. A span of 10 or more pulls the maximum in, so min 5 with max
        // 20 gives 5..14, exactly ten entries.
        if (high < value) {
            setOther(elements, element, channel, kGlobalPasteDstMax, value, marks);
        } else if (high - value >= kGlobalPasteMaxSpan) {
            setOther(elements, element, channel, kGlobalPasteDstMax, value + kGlobalPasteMaxSpan - 1, marks);
        }
        return true;
    }
    case kGlobalPasteDstMax: {
        const int low = valueOf(elements, element, channel, kGlobalPasteDstMin);
        // This mirrors the minimum case. For example, max 3 with min 8 lowers the minimum to 3,
        // and max 30 with min 5 raises the minimum to 21, leaving 21..30.
        if (value < low) {
            setOther(elements, element, channel, kGlobalPasteDstMin, value, marks);
        } else if (value - low >= kGlobalPasteMaxSpan) {
            setOther(elements, element, channel, kGlobalPasteDstMin, value - kGlobalPasteMaxSpan + 1, marks);
        }
        return true;
    }
    default:
        // Every other parameter, including the mode switch and the individual bits, goes through
        // the shared mode rule using the paste parameter numbers 0 and 1.
        return modeSwitchRule(elements, change, marks, kGlobalPasteMode, kGlobalPasteIndMode);
    }
}

} // namespace RecallSafe
