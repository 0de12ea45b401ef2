// The extra parameters of CEffectDisp (editor indices 64-131): their descriptions, writes and marks.
// Which types have them and where their values live is effect_extra_params.h.

#include "link/effects_model/effect_disp.h"

#include "link/effects_model/effect_element_access.h"
#include "link/effects_model/effect_elements.h"
#include "link/effects_model/effect_extra_params.h"
#include "link/effects_model/effect_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace EffectElements;
using namespace EffectTables;
namespace Access = EffectElementAccess;
namespace Extra = EffectExtraParams;

namespace {

constexpr int kPositionSlotLimit = 22; // the regular views 73-78 reach slots 0-22 of "REVERB 5.1"
constexpr int kReverb51 = 43;

// Clears all nine characters, then copies at most eight, so text[8] always stays '\0' and longer
// sources are cut; "PERCENTAGE" becomes "PERCENTA".
void copyText(std::array<char, 9>& text, const char* source)
{
    text.fill('\0');
    std::memcpy(text.data(), source, std::min<size_t>(std::strlen(source), 8));
}

// Reads the word the source names and reduces it according to the source kind; with kEquals and
// operand 3, a word of 3 gives 1 and any other word gives 0.
int sourceValue(ElementArray elements, const Extra::ValueSource& source)
{
    const int value = Access::read(elements, source.element, source.channel, source.parameter);
    switch (source.kind) {
    case Extra::Source::kDirect: return value;
    case Extra::Source::kEquals: return value == source.operand ? 1 : 0;
    case Extra::Source::kBit13: return (value >> 13) & 1;
    case Extra::Source::kTime: {
        // Bits 14-26 from the first word (whose bit 13 is a flag of its own), the low 14 bits from the
        // second.
        const int low = Access::read(elements, source.element, source.channel, source.parameter + 1);
        // The flag bit is dropped first: a first word 0x2001 and a second word 5 give (1 << 14) |
        // 5 = 16389.
        return ((value & 0x1FFF) << 14) | (low & EffectWords::kWordMask);
    }
    // Any other kind, such as kNone or kRegular, yields 0, although the first word has already
    // been read.
    default: return 0;
    }
}

} // namespace

// Gives 0 when the index has no value source for this type and unit, so callers cannot tell an
// empty source from a stored 0.
int CEffectDisp::extraElementValue(int index, int type, int unit) const
{
    const Extra::ValueSource source = Extra::valueSource(index, type, unit);
    return source.kind == Extra::Source::kNone ? 0 : sourceValue(m_elements, source);
}

// Expects a row for the index; extraParameterInfo calls this only after it has checked that the
// row exists. "%3d" pads to three places, so 7 shows as "  7%".
int CEffectDisp::extraValueText(int index, int value, std::array<char, 9>& text) const
{
    const Extra::Row* row = Extra::row(index);
    char buffer[32];
    switch (row->text) {
    case Extra::kPercentText:
        std::snprintf(buffer, sizeof buffer, "%3d%%", value);
        copyText(text, buffer);
        return kOk;
    case Extra::kNumberText:
        std::snprintf(buffer, sizeof buffer, "%3d", value);
        copyText(text, buffer);
        return kOk;
    case Extra::kOnOffText:
        copyText(text, value == 1 ? "ON" : "OFF");
        return kOk;
    case Extra::kGRSelectText: {
        // A value with no selection text refuses the whole description with kNoParameter.
        const char* selection = Extra::grSelectText(value);
        if (selection == nullptr) {
            return kNoParameter;
        }
        copyText(text, selection);
        return kOk;
    }
    default:
        // Text kinds without a format leave the text as the caller cleared it.
        return kOk;
    }
}

// Indices 73-78 show regular parameters of "REVERB 5.1" through the regular operations, so their
// result carries the value text's flags.
int CEffectDisp::regularViewInfo(int unit, int index, EffectParamInfo& info, int mask, int regularIndex)
{
    // The slot is looked up in the "REVERB 5.1" table, not the unit's own type, and any slot above
    // 22 is refused.
    const int slot = slotOfIndex(kReverb51, regularIndex);
    if (slot > kPositionSlotLimit) {
        return kNoParameter;
    }
    EffectUnitValues values;
    // One read of the unit's words feeds the value, the text and the address below; the result of
    // the read is not checked.
    readUnitValues(unit, values);
    int result = kOk;
    if ((mask & EffectParamInfo::kValue) != 0) {
        int value = 0;
        const int r = decodeParameterValue(slot, values, value);
        // A failing step returns at once, and the fields filled before it keep their new contents.
        if ((r & kOk) == 0) {
            return r;
        }
        info.value = value;
    }
    if ((mask & EffectParamInfo::kMaximum) != 0) {
        int maximum = 0;
        const int r = parameterMaximum(kReverb51, slot, maximum);
        if ((r & kOk) == 0) {
            return r;
        }
        info.maximum = maximum;
    }
    if ((mask & EffectParamInfo::kMinimum) != 0) {
        info.minimum = 0;
    }
    if ((mask & EffectParamInfo::kName) != 0) {
        // The name comes from the extra row, not from the regular parameter's own name.
        copyText(info.name, Extra::row(index)->name);
    }
    if ((mask & EffectParamInfo::kText) != 0) {
        info.text.fill('\0');
        const int r = parameterValueText(slot, values, info.text);
        if ((r & kOk) == 0) {
            return r;
        }
        // The text's picture flags are ORed into kOk so the caller receives them.
        result |= r;
    }
    if ((mask & EffectParamInfo::kElement) != 0) {
        info.element = kEffect;
    }
    if ((mask & EffectParamInfo::kChannel) != 0) {
        info.channel = unit;
    }
    if ((mask & EffectParamInfo::kParameter) != 0) {
        info.parameter = kEffectParam1 + slot;
    }
    return result;
}

// Checks the unit's type, the row and whether the index exists for the type, then fills the common
// fields. It hands regular views to regularViewInfo, otherwise it reads the value once and fills
// range, name, text, address and default from the row's kinds.
int CEffectDisp::extraParameterInfo(int unit, int index, EffectParamInfo& info, int mask)
{
    const int type = unitType(unit);
    if (type < 0) {
        return kBadType;
    }
    const Extra::Row* row = Extra::row(index);
    if (row == nullptr) {
        return kNoParameter;
    }
    // An index missing for the type answers kOk with present = 0 only when the mask asks for
    // kPresent; otherwise it gives kBadType and touches nothing.
    if (!Extra::isPresent(index, type)) {
        if ((mask & EffectParamInfo::kPresent) != 0) {
            info.present = 0;
            return kOk;
        }
        return kBadType;
    }
    if ((mask & EffectParamInfo::kEffectType) != 0) {
        info.effectType = static_cast<uint8_t>(type);
    }
    if ((mask & EffectParamInfo::kPresent) != 0) {
        info.present = 1;
    }
    if ((mask & EffectParamInfo::kControlHint) != 0) {
        info.controlHint = row->hint;
    }
    const Extra::ValueSource source = Extra::valueSource(index, type, unit);
    // effectType, present and controlHint are already filled; the source operand is the regular
    // editor index to show.
    if (source.kind == Extra::Source::kRegular) {
        return regularViewInfo(unit, index, info, mask, source.operand);
    }

    int result = kOk;
    const bool hasValue = source.kind != Extra::Source::kNone;
    // Without a source the value is 0, and it still feeds the text, so an on/off row then shows
    // "OFF".
    const int value = hasValue ? sourceValue(m_elements, source) : 0;
    // This may be null, in which case the element range and the element default are skipped and
    // those fields keep their old contents.
    const CElement* element = Access::element(m_elements, source.element);
    if (hasValue && (mask & EffectParamInfo::kValue) != 0) {
        info.value = value;
    }
    if (row->range == Extra::kElementRange && element != nullptr) {
        if ((mask & EffectParamInfo::kMaximum) != 0) {
            info.maximum = element->maxValue(source.parameter, source.channel);
        }
        if ((mask & EffectParamInfo::kMinimum) != 0) {
            info.minimum = element->minValue(source.parameter, source.channel);
        }
    } else if (row->range == Extra::kSwitchRange) {
        if ((mask & EffectParamInfo::kMaximum) != 0) {
            info.maximum = 1;
        }
        if ((mask & EffectParamInfo::kMinimum) != 0) {
            info.minimum = 0;
        }
    }
    if ((mask & EffectParamInfo::kName) != 0 && row->name[0] != '\0') {
        copyText(info.name, row->name);
    }
    // Unlike regularViewInfo, the text result is not ORed into the answer, so extra rows never
    // pass picture flags.
    if ((mask & EffectParamInfo::kText) != 0 && row->text != Extra::kNoText) {
        info.text.fill('\0');
        const int r = extraValueText(index, value, info.text);
        if ((r & kOk) == 0) {
            return r;
        }
    }
    // The address fields are set only for a row that has a value source.
    if (hasValue) {
        if ((mask & EffectParamInfo::kElement) != 0) {
            info.element = source.element;
        }
        if ((mask & EffectParamInfo::kChannel) != 0) {
            info.channel = source.channel;
        }
        if ((mask & EffectParamInfo::kParameter) != 0) {
            info.parameter = source.parameter;
        }
    }
    if ((mask & EffectParamInfo::kDefault) != 0) {
        switch (row->defaultKind) {
        case Extra::kElementDefault:
            if (element != nullptr) {
                info.defaultValue = element->defaultValue(source.parameter);
            }
            break;
        case Extra::kZeroDefault:
            info.defaultValue = 0;
            break;
        case Extra::kPresetWordDefault: {
            std::array<uint16_t, 32> words{};
            // The preset's word for this slot serves as the default; with no preset for the type,
            // or a slot outside the preset, the default is left as it was.
            const int slot = source.parameter - kEffectParam1;
            if (presetWordsOfType(type, words) && slot >= 0 && slot < kSlotCount) {
                info.defaultValue = words[static_cast<size_t>(slot)];
            }
            break;
        }
        default:
            break;
        }
    }
    return result;
}

// Dispatches on the editor index: plain and clamped writes, the tempo, choice buttons, flag and
// two-word times, Doppler times through the working values, and inverted switches.
int CEffectDisp::setExtraParameter(int unit, int index, int value, uint32_t marks)
{
    const int type = unitType(unit);
    if (type < 0) {
        return kBadType;
    }
    if (!Extra::isPresent(index, type)) {
        return kNoParameter;
    }
    // Turns writeElement's answer into kOk or kWriteRefused using the access layer's rule.
    const auto answer = [](int written) { return Access::writeAccepted(written) ? kOk : kWriteRefused; };
    const Extra::ValueSource source = Extra::valueSource(index, type, unit);
    switch (index) {
    case 64:
    case 65:
    case 67:
    case 72:
    case 79:
    case 85:
    case 98:
    case 102:
    case 131:
        return answer(writeElement(source.element, source.channel, source.parameter, value, marks));
    case 66:
        return setTempo(unit, index, value, marks);
    case 81:
    case 82:
    case 83:
    case 87:
    case 88:
    case 93:
        // Switch values are clamped, so 5 stores 1 and -3 stores 0.
        return answer(writeElement(source.element, source.channel, source.parameter, std::clamp(value, 0, 1), marks));
    case 94:
    case 95:
    case 96:
        if (value != 1) {
            return kNoParameter; // a choice button: only pressing it (1) selects
        }
        // The stored word is the choice's operand, not the value pressed.
        return answer(writeElement(kEffect, unit, source.parameter, source.operand, marks));
    case 97: {
        const int word = readElement(kEffect, unit, source.parameter);
        // Only bit 13 changes: with a word of 0x1234, value 1 stores 0x3234 and value 0 stores
        // 0x1234.
        const int flagged = (word & 0x1FFF) | (value != 0 ? 0x2000 : 0);
        return answer(writeElement(kEffect, unit, source.parameter, flagged, marks));
    }
    case 103: {
        // The first word keeps its flag (bit 13) and takes bits 14-26 of the time.
        const int first = readElement(kEffect, unit, source.parameter);
        // A time of 20000 stores 1 in the low bits of the first word and 3616 in the second. The
        // answer is kOk whatever either write returns.
        writeElement(kEffect, unit, source.parameter, (first & 0x2000) | ((value >> 14) & 0x1FFF), marks);
        writeElement(kEffect, unit, source.parameter + 1, value & EffectWords::kWordMask, marks);
        return kOk;
    }
    case 104:
    case 105:
    case 106: {
        // These three work on the working values so that applyDopplerRules can adjust the related
        // times before writeUnitValues stores and marks every changed word.
        EffectUnitValues values;
        readUnitValues(unit, values);
        const int slot = source.parameter - kEffectParam1;
        // Only index 104 keeps the flag bit of its first word; 105 and 106 clear it.
        const int keptFlag = index == 104 ? (values.values[static_cast<size_t>(slot)] & 0x2000) : 0;
        values.values[static_cast<size_t>(slot)] = static_cast<uint16_t>(keptFlag | ((value >> 14) & 0x1FFF));
        values.values[static_cast<size_t>(slot + 1)] = static_cast<uint16_t>(value & EffectWords::kWordMask);
        applyDopplerRules(unit, slot, values);
        return writeUnitValues(unit, values, marks);
    }
    case 107:
    case 108: {
        const int limited = std::clamp(value, 0, 1);
        // Index 107 is inverted (1 stores 0, 0 stores 1); 108 stores the clamped value as it is.
        const int stored = index == 107 ? (limited == 0 ? 1 : 0) : (limited == 1 ? 1 : 0);
        return answer(writeElement(kEffect, unit, source.parameter, stored, marks));
    }
    default:
        break;
    }
    // The two ranges together cover 112-130, which are written unclamped.
    if ((index >= 112 && index <= 116) || (index >= 117 && index <= 130)) {
        return answer(writeElement(kEffect, unit, source.parameter, value, marks));
    }
    return kNoParameter;
}

int CEffectDisp::testExtraMark(int unit, int index, uint32_t kind, bool clear)
{
    const int type = unitType(unit);
    if (type < 0) {
        return kBadType;
    }
    if (!Extra::isPresent(index, type)) {
        return kNoParameter;
    }
    // The non-short-circuit order calls testMark on every one of the 24 words even after a mark is
    // found, so a clearing test clears them all.
    if (index == 89) {
        CElement* effect = Access::element(m_elements, kEffect);
        if (effect == nullptr) {
            return kNoParameter;
        }
        bool marked = false;
        for (int param = kEffectParam1; param < kEffectParam1 + 24; ++param) {
            marked = effect->testMark(unit, param, kind, clear) || marked;
        }
        return marked ? 1 : 0;
    }
    // Testing and clearing ask markSource with false, while marking asks with true.
    const Extra::ValueSource source = Extra::markSource(index, type, unit, false);
    CElement* element = Access::element(m_elements, source.element);
    if (source.kind == Extra::Source::kNone || element == nullptr) {
        return kNoParameter;
    }
    return element->testMark(source.channel, source.parameter, kind, clear) ? 1 : 0;
}

// Unlike testExtraMark, the mark source is looked up before the presence check, and both checks
// give kNoParameter.
int CEffectDisp::markExtra(int unit, int index, uint32_t marks)
{
    const int type = unitType(unit);
    if (type < 0) {
        return kBadType;
    }
    const Extra::ValueSource source = Extra::markSource(index, type, unit, true);
    if (!Extra::isPresent(index, type) || source.kind == Extra::Source::kNone) {
        return kNoParameter;
    }
    return markOperation(source.element, source.channel, source.parameter, kMarkValue, marks);
}

int CEffectDisp::clearExtraMark(int unit, int index, uint32_t marks)
{
    const int type = unitType(unit);
    if (type < 0) {
        return kBadType;
    }
    const Extra::ValueSource source = Extra::markSource(index, type, unit, false);
    if (!Extra::isPresent(index, type) || source.kind == Extra::Source::kNone) {
        return kNoParameter;
    }
    return markOperation(source.element, source.channel, source.parameter, kClearMark, marks);
}

// Index 89 is the only index whose test covers several words.
int CEffectDisp::testEqualizerMarks(int unit, uint32_t kind, bool clear)
{
    return testExtraMark(unit, 89, kind, clear);
}
