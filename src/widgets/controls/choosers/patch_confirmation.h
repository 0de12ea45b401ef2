#pragma once

#include <QString>

class TMemAPIBasic;

// The questions a patch chooser asks before it patches a destination that may already be fed: what
// is patched there now (read from the memory) and, when the chooser showed a patch before, that this
// patch will be cancelled.
class PatchConfirmation {
public:
    enum ESourceRule : int { Output, TwoTrack, EffectInput, Input };

    struct Question {
        QString text;
        // The destination is fed already, or an existing patch is cancelled.
        bool warning = false;
    };

    PatchConfirmation() = delete;

    // "CH1".."CH96", "BUS1".., "AUX1".., "MATRIX1-L".."MATRIX4-R", "STEREO-L"/"-R"; "Illigal" for
    // any other channel.
    static QString channelName(int channel);
    // The name of a source value under a rule: "NONE" for 0, and the value in parentheses for a
    // value no rule names.
    static QString sourceName(ESourceRule rule, int value);
    // The unit (0-7) and the input (output) number of an effect-input (effect-output) index 0-27.
    static void effectPort(int index, int* unit, int* number);

    // The insert out of channel to the destination of position `destination` (its value), with the
    // chosen text; previousEntry is the entry the chooser showed when it opened.
    static Question insertOut(TMemAPIBasic& api, int channel, int destination, const QString& chosen,
                              int previousEntry);
    // Output x (10 * unit + output) of the effects to a destination.
    static Question effectOut(TMemAPIBasic& api, int output, int destination, const QString& chosen,
                              int previousEntry);

private:
    enum EChooser : int { kInsertOut, kEffectOut };
    // The name of the source at a destination; empty when nothing is patched there or the destination
    // is not one the chooser kind reads.
    static QString presentSource(TMemAPIBasic& api, EChooser chooser, int destination);
};
