#pragma once

#include "windows/selected_channel/window/named_parameter.h"

class TMemAPIBasic;

// The patch destinations that the insert out of an input channel (0-95) can feed, numbered as the
// insert-out chooser numbers them: 0 none, 1-96 slot s output o (1 + 16 (s - 1) + (o - 1)), 97-104
// the omni outputs, 105-110 the digital two-track outputs, 111-118 and 119-126 the eight inputs of
// effect units 1 and 2, 127-138 the two inputs of each of effect units 3-8.
//
// A destination holds the source code of what feeds it; the insert out of input channel c is
// c + 31 in the slot, omni and two-track outputs and c + 13 in the effect inputs.
class InsertOutPatch {
public:
    static constexpr int kDestinationCount = 138;

    struct Destination {
        NamedParameter parameter; // invalid for "none"
        int channel = -1;
        int sourceOffset = 0;
        bool isValid() const { return parameter.isValid() && channel >= 0; }
    };

    explicit InsertOutPatch(const TMemAPIBasic& api);

    // The destination of a chooser value; invalid for 0 and for values beyond the destinations.
    Destination decodeInsertOutIndex(int value) const;
    // The code of input channel c's insert out in a destination.
    static int insertOutSourceCode(int channel, const Destination& destination)
    {
        return channel + destination.sourceOffset;
    }

    // Scans the destinations in chooser order: 0 when none holds the channel's insert out, the
    // chooser value of the one that does, or the negative of the first value as soon as a second is
    // found. 0 for a channel outside 0-95.
    int getInsertOutPatch(const TMemAPIBasic& api, int channel) const;
    // Writes 0 (no source) into every destination holding the channel's insert out; true when at
    // least one was written.
    bool clearInsertOutPatch(TMemAPIBasic& api, int channel) const;
    // Writes the channel's insert out into the destination of a chooser value (nothing for an
    // invalid one).
    void writeInsertOutPatch(TMemAPIBasic& api, int channel, int value) const;

private:
    NamedParameter m_slotOutput;
    NamedParameter m_omniOutput;
    NamedParameter m_twoTrackOutput;
    NamedParameter m_effectInput;
};
