#pragma once

#include <span>

// Where the factory patch is written: the memory API's normal set operation (every mark, so the
// change rules run and the values are sent). The caller holds the memory API's lock around a reset.
class IPatchResetTarget {
public:
    virtual ~IPatchResetTarget() = default;
    virtual int setValue(int element, int parameter, int channel, int value) = 0;
};

// The factory input and output patch, from the tables in data/factory_*_patch.inc. Sources are given
// there by their texts in the patch-source list (input) and the output-bus list (output); the values
// written are their positions, and the output-bus list is counted from 1 (0 is no source).
namespace PatchReset {

struct PatchAssignment {
    int element; // global element index
    int parameter;
    int channel;
    int value;
};

// The assignments in table order; built once, on first use.
std::span<const PatchAssignment> factoryInputPatch();
std::span<const PatchAssignment> factoryOutputPatch();

// Writes every assignment of the table through the target, in table order; a refused write does not
// stop the others.
void resetInputPatch(IPatchResetTarget& target);
void resetOutputPatch(IPatchResetTarget& target);

} // namespace PatchReset
