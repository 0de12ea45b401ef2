/*
 * Damages outgoing messages as set by setFaults(); apply() counts only messages of the target
 * kinds, and applies silence first, so a withheld message stays untouched, then device, checksum,
 * truncation and end.
 */
#include "fault_injector.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr size_t kStatusOffset = 2;
constexpr size_t kBulkHeaderBytes = 4; // F0 43 0n 7E

// Bulk dumps are the messages that carry a checksum, in the byte before F7.
bool hasChecksum(const Sysex::Bytes& message)
{
    return message.size() > kBulkHeaderBytes + 2 && message[1] == Sysex::kManufacturer
        && (message[kStatusOffset] & 0xF0) == Sysex::kClassBulkDump && message[3] == Sysex::kBulkModelGroup
        && message.back() == Sysex::kEnd;
}

} // namespace

void TFaultInjector::setFaults(unsigned faults, int messageCount)
{
    m_faults = faults;
    m_remaining = faults == kNoFault ? kUntilCleared : messageCount;
    // A count of 0 switches the faults off at once rather than faulting nothing until cleared.
    if (m_remaining == 0) {
        m_faults = kNoFault;
        m_remaining = kUntilCleared;
    }
}

bool TFaultInjector::apply(Sysex::Bytes& message, MessageKind kind)
{
    if (m_faults == kNoFault || (m_targets & kind) == 0) {
        return true;
    }
    const unsigned faults = m_faults;
    // The count drops before damaging, so the last counted message still gets the saved faults.
    if (m_remaining > 0 && --m_remaining == 0) {
        m_faults = kNoFault;
        m_remaining = kUntilCleared;
    }
    if (faults & kSilence) {
        return false;
    }
    if ((faults & kWrongDevice) && message.size() > kStatusOffset) {
        const uint8_t status = message[kStatusOffset];
        // Only the low nibble moves: status 0F becomes 00.
        message[kStatusOffset] = uint8_t((status & 0xF0) | ((status + 1) & 0x0F));
    }
    if ((faults & kWrongChecksum) && hasChecksum(message)) {
        uint8_t& checksum = message[message.size() - 2];
        // Masked to 7 bits: checksum 7F becomes 00.
        checksum = uint8_t((checksum + 1) & 0x7F);
    }
    if ((faults & kTruncated) && message.size() > 2) {
        const size_t removable = message.size() - 2; // everything between F0 and the last byte
        // With truncation 20 on a 10-byte message, cut is 8, leaving F0 and the last byte.
        const size_t cut = std::min(removable, size_t(m_truncation));
        message.erase(message.end() - 1 - std::ptrdiff_t(cut), message.end() - 1);
    }
    if ((faults & kMissingEnd) && !message.empty() && message.back() == Sysex::kEnd) {
        message.pop_back();
    }
    return true;
}
