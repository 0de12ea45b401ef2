/*
 * Turns the factory patch tables, whose rows name elements, parameters and sources by text, into
 * numeric assignments and writes them through a target. Element and parameter names are found by
 * scanning ElementKeys, and source texts by their position in a value-text table. Each table is
 * resolved once into a function-local static vector and handed out as a span. The reset functions
 * only replay those vectors through setValue, in table order.
 */
#include "link/texts/patch_reset.h"

#include "link/texts/value_text_tables.h"
#include "memory/tables/element_keys.h"
#include "memory/tables/memory_areas.h"

#include <string_view>
#include <vector>

namespace PatchReset {

namespace {

// Keys of the value-text tables in which the input rows' source texts and the output rows' bus
// texts are looked up.
constexpr int kPatchSourceKind = 19;
constexpr int kOutputBusKind = 148;

struct InputPatchRow {
    int channel;
    const char* source;
};

#define INPUT_PATCH(channel, source) InputPatchRow{channel, source},
constexpr InputPatchRow kInputPatch[] = {
#include "data/factory_input_patch.inc"
};
#undef INPUT_PATCH

struct OutputPatchRow {
    const char* elementKey;
    const char* parameterKey;
    int channel;
    const char* bus;
};

#define OUTPUT_PATCH(elementKey, parameterKey, channel, bus) OutputPatchRow{elementKey, parameterKey, channel, bus},
constexpr OutputPatchRow kOutputPatch[] = {
#include "data/factory_output_patch.inc"
};
#undef OUTPUT_PATCH

// Scans every element index and returns the first whose key equals the text. Elements without a
// key are skipped, and -1 means no element matched.
int elementOfKey(std::string_view key)
{
    for (int element = 0; element < MemoryAreas::kElementCount; ++element) {
        const char* name = ElementKeys::elementKey(element);
        if (name != nullptr && key == name) {
            return element;
        }
    }
    return -1;
}

// The parameter number is the key's position in the element's key list, and the first match wins.
int parameterOfKey(int element, std::string_view key)
{
    const ElementKeys::ParamKeyList keys = ElementKeys::paramKeys(element);
    for (int parameter = 0; parameter < keys.count; ++parameter) {
        if (key == keys[parameter]) {
            return parameter;
        }
    }
    return -1;
}

// A row whose names do not resolve is left out; the tables' tests require that none is.
std::vector<PatchAssignment> buildInputPatch()
{
    // Every input row targets the same element and parameter, so both are resolved once and only
    // the channel and source vary by row. If either name fails to resolve, every row is dropped.
    const int element = elementOfKey("kChannelInput");
    const int parameter = parameterOfKey(element, "kChannelIn");
    std::vector<PatchAssignment> rows;
    for (const InputPatchRow& row : kInputPatch) {
        const int source = ValueTextTables::indexOf(kPatchSourceKind, row.source);
        if (element >= 0 && parameter >= 0 && source >= 0) {
            rows.push_back({element, parameter, row.channel, source});
        }
    }
    return rows;
}

std::vector<PatchAssignment> buildOutputPatch()
{
    std::vector<PatchAssignment> rows;
    for (const OutputPatchRow& row : kOutputPatch) {
        const int element = elementOfKey(row.elementKey);
        const int parameter = element >= 0 ? parameterOfKey(element, row.parameterKey) : -1;
        const int bus = ValueTextTables::indexOf(kOutputBusKind, row.bus);
        if (element >= 0 && parameter >= 0 && bus >= 0) {
            // The stored value is the bus position plus one, so the list's first text (index 0) is
            // written as 1.
            rows.push_back({element, parameter, row.channel, bus + 1});
        }
    }
    return rows;
}

void writeAll(std::span<const PatchAssignment> rows, IPatchResetTarget& target)
{
    for (const PatchAssignment& row : rows) {
        target.setValue(row.element, row.parameter, row.channel, row.value);
    }
}

} // namespace

std::span<const PatchAssignment> factoryInputPatch()
{
    // The function-local static is built on the first call, even when several threads call at
    // once, and never changes afterwards. The returned span therefore stays valid for the rest of
    // the program.
    static const std::vector<PatchAssignment> rows = buildInputPatch();
    return rows;
}

std::span<const PatchAssignment> factoryOutputPatch()
{
    static const std::vector<PatchAssignment> rows = buildOutputPatch();
    return rows;
}

void resetInputPatch(IPatchResetTarget& target)
{
    writeAll(factoryInputPatch(), target);
}

void resetOutputPatch(IPatchResetTarget& target)
{
    writeAll(factoryOutputPatch(), target);
}

} // namespace PatchReset
