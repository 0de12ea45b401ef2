#pragma once

#include <QList>
#include <QMap>

#include <functional>

// One patch parameter that an effect output can feed.
struct EffectDestination {
    int element = -1;
    int parameter = -1;
    int channel = -1;
};

// How the console's effect routing maps to the effect patch page. The console keeps routing on the
// receiving side: every destination's patch parameter names its source. Outputs of effect units are
// sources with the codes 121-148; outputs 1 and 2 of every unit also feed effect inputs, as effect
// sources with the codes 139-154. Units 1 and 2 have eight ports each, units 3-8 two.
//
// Destinations are numbered as the output pop-ups list them: 0-221 the channel destinations (input
// channels, channel, bus, AUX, matrix and stereo insert inputs), 222-249 the effect inputs.
class EffectPatchMap {
public:
    static constexpr int kPorts = 28;
    static constexpr int kFirstOutputCode = 121;
    static constexpr int kLastOutputCode = 148;
    static constexpr int kFirstSourceCode = 139;
    static constexpr int kLastSourceCode = 154;
    static constexpr int kChannelDestinations = 222;
    static constexpr int kDestinations = kChannelDestinations + kPorts;
    static constexpr int kFirstOutputKind = 400;
    static constexpr int kFirstInputKind = 300;

    EffectPatchMap() = delete;

    // The port index (0-27) of unit 1-8, port 1-8; and back.
    static int portIndex(int unit, int port);
    static void portOf(int index, int* unit, int* port);
    // The effect-source index (0-15) of output k; -1 for outputs 3-8 of units 1 and 2.
    static int sourceIndexOfOutput(int output);
    // The output index of effect-source index s (0-15).
    static int outputOfSourceIndex(int source);
    // The confirmation kind of the pop-up of output (input) k: 400 (300) + 10 (unit - 1) + port - 1.
    static int outputConfirmKind(int output);
    static int inputConfirmKind(int input);

    // The effect-input entries (pop-up values 223-250) that output k's pop-up does not offer, highest
    // first: the unit's own inputs, or every effect input for an output without an effect-source code.
    static QList<int> removedOutputEntries(int output);
    // The sources (values) input j's pop-up does not offer, highest first: its own unit's outputs.
    static QList<int> removedInputEntries(int input);

    // Destination d (0-249); an invalid destination outside.
    static EffectDestination destination(int d);

    // The first destination (in destination order) of every output code that feeds one: output code
    // to destination number. Values outside the output and effect-source codes are ignored.
    using Reader = std::function<int(const EffectDestination&)>;
    static QMap<int, int> reverseLookup(const Reader& read);
};
