#pragma once

#include "memory/tables/element_descriptor.h"
#include "memory/tables/param_type.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

class CElement;
class CLibraryBase;
class CMixerMemory;

// The memory's elements indexed by global element number (0-414).
using ElementArray = std::span<CElement* const>;

// Mark kinds and masks. A mark of kind k on a value means that the value changed and consumer k has
// not dealt with it yet; a mask is a set of kinds (bit k = kind k).
namespace MarkMasks {
constexpr int kKindCount = 12;
constexpr uint32_t kAll = 0xFFF;
constexpr uint32_t kGroup = 0x001;          // kind 0: marks groups, not single values
constexpr uint32_t kLockDropped = 0x002;    // kind 1: not given to a value that is locked
constexpr uint32_t kObserver = 0x008;       // kind 3: the value must be shown again
constexpr uint32_t kTransmit = 0x020;       // kind 5: the value must be sent to the console
constexpr uint32_t kLocal = 0xFDF;          // every kind but the transmit mark
constexpr uint32_t kChannelOnGroup = 0xFFD; // every kind but kind 1: writes of the channel-on group routine
constexpr uint32_t kSceneEdit = 0xF9B;      // kinds 0, 1, 3, 4, 7-11: given to the scene edit flag
} // namespace MarkMasks

// What a change rule sees of the write in progress: the write's own working copies, so that a rule
// may redirect it to another element, channel or parameter, or change the value, before it is stored.
struct ParamChange {
    uint32_t& element;
    uint32_t& channel;
    uint32_t& param;
    int32_t& value;
};

// A change rule: true lets the (possibly rewritten) write proceed, false refuses it.
using ChangeRule = bool (*)(ElementArray elements, ParamChange& change, uint32_t marks);

// A pairing hook: told the even channel of a pair that was just formed.
using PairingHook = std::function<bool(int channel)>;

// One row of a pairing range list: parameters firstParam-lastParam of an element; how = 1 writes
// through setValueMarked (so that the element's change rule runs), anything else through setOtherValue.
struct LinkedRange {
    uint16_t element;
    uint16_t firstParam;
    uint16_t lastParam;
    uint16_t how;
};

// Where a value lives: the byte holding it, its width in bytes (0 for a bit) and, for a bit, its bit
// number within that byte (least significant bit first).
struct ValueLocation {
    uint8_t* address = nullptr;
    int width = 0;
    int bit = 0;
};

// A value's byte offset from the start of its region, with width and bit as in ValueLocation.
struct ValueOffset {
    uint32_t offset = 0;
    int width = 0;
    int bit = 0;
};

// One element of the parameter memory: the values of all its parameters for all its channels, kept in
// the console's byte order inside the memory's regions, with per-value marks for the consumers of
// changes, hold bits for automation, optional second values and the element's change rule.
//
// Elements take no locks: callers hold the memory API's mutex around every call. No operation
// allocates after construction. A bad index is a channel not below channelCount() or a parameter not
// below paramCount(); writes and marks answer kMemErrRange for it, reads a neutral value.
class CElement final {
public:
    // Allocates the element's arrays and bitmaps from the memory's regions, in a fixed order that
    // decides where the values lie (the scene region is the scene record image). The descriptor's
    // parameter list must outlive the element.
    CElement(const ElementDescriptor& descriptor, CMixerMemory& memory, int elementNumber);
    // Region memory is never freed singly; the memory releases its pools as a whole.
    virtual ~CElement();

    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;

    virtual int elementCount() const;
    virtual int elementNumber() const;
    // Eight blanks and a terminating zero; answers kMemOk.
    virtual int displayName(std::array<char, 9>& out) const;
    virtual int channelCount() const;
    virtual int groupCount() const;
    virtual int paramCount() const;

    // The range in force: the type's range, except the kGEQ band gains, whose range depends on the
    // channel's limit type outside a recall. 0 for a bad parameter.
    virtual int minValue(int param, int channel) const;
    virtual int typeMinValue(int param) const;
    virtual int maxValue(int param, int channel) const;
    virtual int typeMaxValue(int param) const;
    virtual int defaultValue(int param) const;
    // The parameter's row in the parameter-type table; -1 for a bad parameter.
    virtual int paramTypeId(int param) const;

    // setValue with the memory's mark-on-write flag raised for the duration, so that the value
    // actually written receives the marks.
    virtual int setValueMarked(int channel, int param, int value, uint32_t marks);
    // The checked write: kMemErrRange for a bad index, kMemErrLocked for a held value while automation
    // runs (not during a recall); then clamped to the range in force (kMemNoChange when the clamped
    // or given value is already stored, except the first eight characters of a name, which are written
    // again while the name's auto-copy switch is on; unsigned double words skip this step); then the
    // change rule, if rules are enabled, and the store of what the rule let through (without another
    // range test). kMemNoChange when the rule refuses.
    virtual int setValue(int channel, int param, int value, uint32_t marks);
    // The write of a value that arrives linked to another: clamped, kMemNoChange when unchanged, no
    // lock test and no marks. The channel-on switches go to the memory's channel-on group routine.
    virtual int setValueLinked(int channel, int param, int value);
    // The read: the default for a bad channel, 0 for a bad parameter; a stored value outside the
    // type's range reads as the default unless the memory is in raw access; unsigned double words
    // read as stored. Reads go through the memory's current view.
    virtual int value(int channel, int param) const;
    virtual int valueWidth(int param) const;
    virtual uint32_t valueKind(int param) const;
    // Eight blanks and a terminating zero; kMemErrRange for a bad parameter.
    virtual int valueText(int param, std::array<char, 9>& out) const;
    virtual int paramGroup(int param) const;
    // Every channel of one parameter: a bit parameter as its packed array bytes, other kinds as
    // host-order values of the kind's width. kMemErrRange for a bad parameter or no channels,
    // kMemErrBufferSize when out is too small.
    virtual int paramValues(int param, std::span<uint8_t> out) const;
    virtual int paramArraySize(int param) const;
    // Copies one value array of an element byte for byte over another's. kMemErrNotReady unless both
    // elements and parameters exist, the source has channels, and channel counts and kinds agree;
    // kMemErrReadOnly when the destination is write-blocked.
    virtual int copyParamArray(int srcElement, int srcParam, int dstElement, int dstParam);

    virtual int markValue(int channel, int param, uint32_t marks);
    virtual int markValueUnfiltered(int channel, int param, uint32_t marks);
    virtual int markAll(uint32_t marks);
    // Looks only at the lowest kind of the mask that the element keeps; with clear, clears the bit
    // (and the kind's present bit once its bitmap is empty).
    virtual bool testMark(int channel, int param, uint32_t marks, bool clear);
    virtual int clearMark(int channel, int param, uint32_t marks);
    virtual int clearMarks(uint32_t marks);
    virtual int valueSpan() const;
    virtual int maxParamsPerGroup() const;
    // out[0] := the group's parameter count, out[1..] := their values for the channel in parameter
    // order, firstParam := the lowest of them. out must hold maxParamsPerGroup() + 1 words
    // (kMemErrBufferSize otherwise); a bad group zeroes them and answers kMemErrRange.
    virtual int groupValues(int group, int channel, int& firstParam, std::span<int32_t> out) const;

    virtual void setRulesEnabled(bool on);
    virtual bool rulesEnabled() const;
    virtual void setLinksEnabled(bool on);
    virtual bool linksEnabled() const;
    // Joins two channels of one kind into a pair, copying the channel's settings to the partner or
    // setting both to defaults (reset); the memory's pairing flag is raised meanwhile. The pair
    // switches themselves are not written. kMemErrRange for an element that is not one of the five
    // pair elements, or a channel or partner outside it (nothing is written then); kMemErrNotReady for
    // a memory without the console's elements.
    virtual int pairChannels(int pairElement, int channel, int partner, bool reset, uint32_t marks);
    virtual uint32_t markKinds() const;
    // kMemErrRange for a bad index; kMemOk and nothing without a hold bitmap.
    virtual int setHold(int channel, int param, bool on);
    // False without a hold bitmap; true for a bad index.
    virtual bool isHeld(int channel, int param) const;
    // Held while the automix sequence runs (bit 0 of kAutomixSeqStatus clear).
    virtual bool isLocked(int channel, int param) const;
    virtual bool hasMarks(uint32_t marks) const;
    virtual void markAllValues(uint32_t marks);

    virtual int setSecondValue(int channel, int param, int value);
    virtual int secondValue(int channel, int param) const;
    virtual int copyChannelToSecond(int channel);
    virtual int copyAllToSecond();

    // Where the value lives in its own array (not redirected); kMemErrRange and cleared output for a
    // bad index.
    virtual int valueLocation(int channel, int param, ValueLocation& out) const;
    // The parameter's value array as the memory's current view shows it: a scene element's array
    // inside the redirected record image while the view is redirected. nullptr for a bad parameter.
    virtual uint8_t* paramArray(int param) const;
    // True for an element outside the scene class while the memory's view is redirected.
    virtual bool isWriteBlocked() const;
    // Sets the value's bit in every bitmap of the mask that the element keeps (the group bit for
    // kind 0). kMemErrRange for a bad index.
    virtual int setMarks(int channel, int param, uint32_t marks);
    // A scene value's byte offset from the scene region start; kMemErrRange and cleared output for
    // other elements or a bad index.
    virtual int valueOffset(int channel, int param, ValueOffset& out) const;
    virtual uint8_t* sceneRegionStart() const;
    virtual int secondValueOffset(int channel, int param, ValueOffset& out) const;
    virtual uint8_t* secondRegionStart() const;
    virtual bool isRecalling() const;
    virtual bool isSceneRecalling() const;
    virtual bool isPairing() const;
    virtual void setEditFlagSuppressed(bool on);
    virtual bool editFlagSuppressed() const;
    // The memory class in the top four bits.
    virtual uint32_t memoryClass() const;
    virtual void setPairingHooksEnabled(bool on);
    virtual void setInputPairingHook(PairingHook hook);
    virtual void setBusPairingHook(PairingHook hook);
    virtual void setAuxPairingHook(PairingHook hook);
    virtual bool callInputPairingHook(int channel);
    virtual bool callBusPairingHook(int channel);
    virtual bool callAuxPairingHook(int channel);
    virtual std::span<CLibraryBase* const> libraries() const;
    // Writes a value of any element on behalf of a rule: only when it differs, not clamped, the target's
    // rule not called; on success the target value receives the marks. kMemErrRange for a bad target
    // index, kMemNoChange and kMemErrReadOnly from the store as they are.
    virtual int setOtherValue(int element, int channel, int param, int value, uint32_t marks);
    virtual void setChangeRule(ChangeRule rule);
    // The installed rule; nullptr for none.
    ChangeRule changeRule() const { return m_changeRule; }
    // True without a rule, otherwise the rule's answer for this element's write; stores nothing and
    // does not consult the rules-enabled flag.
    virtual bool applyChangeRule(int channel, int param, int value, uint32_t marks);
    // The marks of the setValue in progress; kAll when none is.
    virtual uint32_t pendingMarks() const;
    // For every parameter of every range: with reset both channels receive the parameter's default,
    // otherwise the partner receives the channel's value. Ranges naming no element are skipped.
    virtual void copyLinkedRanges(std::span<const LinkedRange> ranges, int channel, int partner, bool reset,
                                  uint32_t marks);
    // The AUX send set-up of an AUX pairing; part of the pairing steps (see pairChannels).
    virtual void pairAuxSends(int aux, int partner, bool reset, uint32_t marks);
    // The raw store through the current view: kMemErrRange for a bad index, kMemErrReadOnly while
    // write-blocked; with onlyIfChanged, kMemNoChange when the stored value is already equal. A scene
    // write raises the scene edit flag unless suppressed or exempt.
    virtual int writeValue(int channel, int param, int value, bool onlyIfChanged);

    // Whether a stored write of the parameter raises the scene edit flag (while the memory does not
    // suppress it): true for a scene element's parameters that are not exempt.
    bool raisesSceneEditFlag(int param) const { return m_isSceneElement && !isEditFlagExempt(param); }
    // Raises the scene edit flag and marks it, as a stored scene write does. A writer that suppressed
    // the flag over a batch of writes raises it once after them.
    void raiseSceneEditFlag();

    // The mark bitmap of a kind (empty when the element does not keep it); for inspection.
    std::span<const uint8_t> markBitmap(int kind) const;
    bool isSceneElement() const { return m_isSceneElement; }
    const ElementDescriptor& descriptor() const { return m_descriptor; }

private:
    bool validIndex(int channel, int param) const
    {
        return static_cast<unsigned>(channel) < m_descriptor.channelCount
            && static_cast<unsigned>(param) < m_descriptor.paramCount;
    }
    const ParamType& paramType(int param) const;
    uint32_t arrayLocation(int param) const;
    uint32_t secondArrayLocation(int param) const;
    uint8_t* rawArray(int param) const;
    uint32_t arrayBytes(int param) const;
    int readStored(int channel, int param) const;
    uint32_t valueBit(int channel, int param) const;
    uint32_t groupBit(int channel, int param) const;
    uint32_t bitmapBytes(int kind) const;
    void setMarkBit(int kind, uint32_t bit);
    void clearMarkBit(int kind, uint32_t bit);
    int lowestKeptKind(uint32_t marks) const;
    bool rewritesUnchangedName(int param) const;
    bool isEditFlagExempt(int param) const;
    // For a valid index (channel and param checked) of a parameter of the given type: the stored
    // value as value() reads it, the range clamp of a write, and the raw store of writeValue.
    int validValue(int channel, int param, const ParamType& type) const;
    int clampedOrUnchanged(int channel, int param, const ParamType& type, int& value, bool allowNameRewrite) const;
    int writeValid(int channel, int param, const ParamType& type, int value, bool onlyIfChanged);
    // The range in force for a parameter of the given type (see minValue and maxValue).
    int minInForce(int param, int channel, const ParamType& type) const;
    int maxInForce(int param, int channel, const ParamType& type) const;

    CMixerMemory& m_memory;
    ElementDescriptor m_descriptor;
    int m_elementNumber;
    uint32_t m_markKinds;
    const uint8_t* m_valueTable = nullptr;  // per parameter a 4-byte location of its value array
    const uint8_t* m_secondTable = nullptr; // the same for the second arrays
    int m_valueSpan = 0;
    int m_maxParamsPerGroup = 0;
    uint32_t m_groupBitmapBytes = 0;
    uint32_t m_valueBitmapBytes = 0;
    uint32_t m_marksPresent = 0; // bit k set while bitmap k holds a set bit
    std::array<uint32_t, MarkMasks::kKindCount> m_markCounts{}; // set bits per bitmap
    std::array<uint8_t*, MarkMasks::kKindCount> m_markBitmaps{};
    uint8_t* m_holdBits = nullptr;
    bool m_hasSecondArrays;
    bool m_isSceneElement;
    bool m_hasHoldBits;
    ChangeRule m_changeRule = nullptr;
};
