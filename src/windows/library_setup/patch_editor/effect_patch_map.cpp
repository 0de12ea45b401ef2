/*
 * Converts between the numbering schemes of an effect patch: port indices and one-based unit and
 * port pairs, output indices and source indices, confirmation kinds, and the entries removed when
 * a port changes. Destination numbers are resolved through a run table included from an .inc file
 * and walked in kDestinationOrder. reverseLookup uses that table to find, for each output code,
 * the first destination that reads it.
 */
#include "windows/library_setup/patch_editor/effect_patch_map.h"

#include "widgets/controls/choosers/patch_confirmation.h"

#include <iterator>

namespace {

// A block of destinations, laid out channel by channel with consecutive parameters within each
// channel.
struct DestinationRun {
    int entries;
    int firstChannel;
    int channels;
    int element;
    int firstParameter;
    int parameters;
};

constexpr DestinationRun kRuns[] = {
#define RUN(entries, firstChannel, channels, element, firstParameter, parameters) \
    {entries, firstChannel, channels, element, firstParameter, parameters},
#include "windows/library_setup/patch_editor/effect_patch_destinations.inc"
#undef RUN
};

// Runs 2-7 come first in destination order, then runs 0 and 1.
constexpr int kDestinationOrder[] = {2, 3, 4, 5, 6, 7, 0, 1};
constexpr int kFirstInputEntry = 223;
constexpr int kLastInputEntry = 250;

EffectDestination entryOf(const DestinationRun& run, int e)
{
    // Entry e is parameter e mod parameters on channel e div parameters; with 4 parameters, entry
    // 9 is firstParameter+1 on firstChannel+2.
    return {run.element, run.firstParameter + e % run.parameters, run.firstChannel + e / run.parameters};
}

} // namespace

int EffectPatchMap::portIndex(int unit, int port)
{
    // Units 1 and 2 have 8 ports each (indices 0 to 15), and later units have 2 each from 16 on;
    // unit 4, port 2 gives 16+2+1=19.
    return unit <= 2 ? 8 * (unit - 1) + (port - 1) : 16 + 2 * (unit - 3) + (port - 1);
}

void EffectPatchMap::portOf(int index, int* unit, int* port)
{
    PatchConfirmation::effectPort(index, unit, port);
    // Adding one to both makes the unit and port one-based.
    ++*unit;
    ++*port;
}

int EffectPatchMap::sourceIndexOfOutput(int output)
{
    // Outputs 0, 1, 8, 9 and 16 upward map to consecutive sources 0, 1, 2, 3, 4 and on; output 18
    // is source 6.
    if (output == 0 || output == 1) {
        return output;
    }
    if (output == 8 || output == 9) {
        return output - 6;
    }
    if (output >= 16 && output < kPorts) {
        return output - 12;
    }
    return -1;
}

int EffectPatchMap::outputOfSourceIndex(int source)
{
    // Inverts sourceIndexOfOutput: source 3 gives output 9 and source 5 gives output 17.
    if (source < 2) {
        return source;
    }
    if (source < 4) {
        return source + 6;
    }
    return source + 12;
}

int EffectPatchMap::outputConfirmKind(int output)
{
    int unit = 0;
    int port = 0;
    portOf(output, &unit, &port);
    // Ten kinds are set aside per unit; unit 2, port 3 gives kFirstOutputKind+13.
    return kFirstOutputKind + 10 * (unit - 1) + (port - 1);
}

int EffectPatchMap::inputConfirmKind(int input)
{
    // Uses the same offset as the output kind, rebased onto kFirstInputKind.
    return outputConfirmKind(input) - kFirstOutputKind + kFirstInputKind;
}

QList<int> EffectPatchMap::removedOutputEntries(int output)
{
    int unit = 0;
    int port = 0;
    portOf(output, &unit, &port);
    int first = kFirstInputEntry;
    int last = kLastInputEntry;
    // Ports 1 and 2 remove only the unit's own block of input entries, 8 for units 1 and 2 and 2
    // for later units; unit 3, port 1 gives entries 239 and 240. Other ports remove the whole
    // range from 223 to 250.
    if (port <= 2) {
        const int own = portIndex(unit, 1);
        first = kFirstInputEntry + own;
        last = first + (unit <= 2 ? 8 : 2) - 1;
    }
    QList<int> values;
    // Entries are listed from the highest to the lowest.
    for (int value = last; value >= first; --value) {
        values.append(value);
    }
    return values;
}

QList<int> EffectPatchMap::removedInputEntries(int input)
{
    int unit = 0;
    int port = 0;
    portOf(input, &unit, &port);
    // Each unit owns two source codes, and the higher one is listed first.
    const int first = kFirstSourceCode + 2 * (unit - 1);
    return {first + 1, first};
}

EffectDestination EffectPatchMap::destination(int d)
{
    if (d < 0) {
        return {};
    }
    for (int row : kDestinationOrder) {
        const DestinationRun& run = kRuns[row];
        // d is used up run by run; if the first run in order has 10 entries, d=12 becomes entry 2
        // of the next run.
        if (d < run.entries) {
            return entryOf(run, d);
        }
        d -= run.entries;
    }
    // Numbers past the last run give the default destination, as negative numbers do.
    return {};
}

QMap<int, int> EffectPatchMap::reverseLookup(const Reader& read)
{
    QMap<int, int> lookup;
    for (int d = 0; d < kDestinations; ++d) {
        int code = read(destination(d));
        // Destinations from kChannelDestinations on hold source codes, which are converted to the
        // matching output code so that both kinds share the same keys.
        if (d >= kChannelDestinations) {
            if (code < kFirstSourceCode || code > kLastSourceCode) {
                continue;
            }
            code = kFirstOutputCode + outputOfSourceIndex(code - kFirstSourceCode);
        } else if (code < kFirstOutputCode || code > kLastOutputCode) {
            continue;
        }
        // Only the first destination found for each code is kept.
        if (!lookup.contains(code)) {
            lookup.insert(code, d);
        }
    }
    return lookup;
}
