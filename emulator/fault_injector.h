#pragma once

#include "link/sysex/sysex_protocol.h"

#include <cstdint>

// Damages the console emulator's outgoing messages on purpose, so that tests can watch how the
// editor copes with a console that misbehaves. Plain C++; the emulator passes every outgoing message
// through apply() with the kind of message it is.
class TFaultInjector {
public:
    enum Fault : unsigned {
        kNoFault = 0,
        kWrongDevice = 1u << 0,   // the status byte names the next device number (n + 1, modulo 16)
        kWrongChecksum = 1u << 1, // the checksum byte before F7 is off by one (checksummed messages only)
        kTruncated = 1u << 2,     // bytes are missing before F7 (truncation(), one by default)
        kMissingEnd = 1u << 3,    // the final F7 is not sent
        kSilence = 1u << 4,       // the message is not sent at all
    };
    enum MessageKind : unsigned {
        kHeartbeatMessage = 1u << 0,
        kParameterMessage = 1u << 1,
        kMeterMessage = 1u << 2,
        kTimeMessage = 1u << 3,
        kLibraryBlockMessage = 1u << 4,
        kBulkMessage = 1u << 5,
        kOtherMessage = 1u << 6,
        kAllMessages = 0x7F,
    };
    static constexpr int kUntilCleared = -1;

    // Switches on the faults (a combination of Fault bits; kNoFault clears them) for the next
    // messageCount outgoing messages of the target kinds, or until changed with kUntilCleared.
    void setFaults(unsigned faults, int messageCount = kUntilCleared);
    void clear() { setFaults(kNoFault); }
    unsigned faults() const { return m_faults; }
    int remainingMessages() const { return m_remaining; }

    // The kinds of message the faults apply to (MessageKind bits); every kind by default.
    void setTargets(unsigned kinds) { m_targets = kinds; }
    unsigned targets() const { return m_targets; }

    // Bytes removed before F7 by kTruncated; at least 1. A message keeps at least F0 and F7.
    void setTruncation(int bytes) { m_truncation = bytes < 1 ? 1 : bytes; }
    int truncation() const { return m_truncation; }

    // Applies the active faults to a message of the given kind. False when the message must not be
    // sent (silence); the message is then left as it was.
    bool apply(Sysex::Bytes& message, MessageKind kind);

private:
    unsigned m_faults = kNoFault;
    int m_remaining = kUntilCleared;
    unsigned m_targets = kAllMessages;
    int m_truncation = 1;
};
