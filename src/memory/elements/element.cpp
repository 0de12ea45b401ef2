/*
 * CElement stores one element's per-channel parameter values inside the shared CMixerMemory. The
 * constructor allocates the element's location tables, value arrays, optional second-value arrays,
 * and mark and hold bitmaps from the memory's regions; later accessors find each array through the
 * location tables. Reads go through paramArray, which can send scene arrays into a scene image
 * view, and validValue, which replaces an out-of-range stored value with the type's default.
 * Writes take one of three paths: setValue (clamping, lock check, change rule, marks),
 * setValueLinked (clamping plus channel-on and plugin routing), or writeValue/writeValid (plain
 * store plus the scene edit flag). Marks are per-kind bitmaps kept in step with a set-bit count
 * and a present mask, and the memory-wide switches and pairing hooks are forwarded to the shared
 * memory.
 */
#include "memory/elements/element.h"

#include "memory/base/mem_result.h"
#include "memory/base/memory_helpers.h"
#include "memory/elements/mixer_memory.h"
#include "memory/tables/element_numbers.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

using namespace Elements;

namespace {

// Only attribute bits inside MarkMasks::kAll become mark kinds of the element, so any other
// attribute bit never gets a bitmap.
constexpr uint32_t kKindsKept = MarkMasks::kAll;

// The array of one parameter holds its values for every channel: bits eight to a byte (least
// significant bit first), other kinds big-endian in their width. An unknown kind has no storage.
struct ArrayShape {
    // Units passed to allocateLocation: bytes for bits and bytes, words or double words otherwise.
    uint32_t count;
    // Unit size handed to allocateLocation together with count.
    int allocKind;
    // Total size in bytes; arrayBytes, copyParamArray and copyAllToSecond copy exactly this many.
    uint32_t bytes;
};

// For example, 10 channels of kKindBit give 2 bytes, and 10 channels of kKindWord give 10 words,
// 20 bytes.
ArrayShape arrayShape(uint32_t valueKind, uint32_t channels)
{
    switch (valueKind) {
    case kKindBit:
        // Rounds up so a partial last byte still has room: 9 channels take 2 bytes, 8 take 1.
        return {(channels + 7) / 8, kAllocBytes, (channels + 7) / 8};
    case kKindByte:
    case kKindSignedByte:
        return {channels, kAllocBytes, channels};
    case kKindWord:
    case kKindSignedWord:
        return {channels, kAllocWords, 2 * channels};
    case kKindDoubleWord:
    case kKindSignedDoubleWord:
        return {channels, kAllocDoubleWords, 4 * channels};
    default:
        // An unknown kind asks the allocator for zero units, and arrayBytes reports 0 for it.
        return {0, kAllocBytes, 0};
    }
}

// Byte of the array that holds a channel's value, and the bit within it for a bit value.
uint32_t byteIndex(uint32_t valueKind, uint32_t channel)
{
    // Width 0 stands for the bit kind, eight channels to a byte. Channel 13 of a bit array is in
    // byte 1, and channel 3 of a word array starts at byte 6.
    const int width = valueKindWidth(valueKind);
    return width == 0 ? channel >> 3 : channel * static_cast<uint32_t>(width);
}

// No bounds check: callers keep channel below the channel count. Signed kinds sign-extend, so byte
// 0xFF reads as -1 for kKindSignedByte and 255 for kKindByte; both double-word kinds reinterpret
// the 32 bits as int32.
int32_t readRaw(const uint8_t* array, uint32_t valueKind, uint32_t channel)
{
    switch (valueKind) {
    case kKindBit:
        return (array[channel >> 3] >> (channel & 7)) & 1;
    case kKindByte:
        return array[channel];
    case kKindSignedByte:
        return static_cast<int8_t>(array[channel]);
    case kKindWord:
        return MemoryHelpers::readBE16(array + 2 * channel);
    case kKindSignedWord:
        return static_cast<int16_t>(MemoryHelpers::readBE16(array + 2 * channel));
    case kKindDoubleWord:
    case kKindSignedDoubleWord:
        return static_cast<int32_t>(MemoryHelpers::readBE32(array + 4 * channel));
    default:
        return 0;
    }
}

// Stores a value in its kind's representation (a bit set for any non-zero value, bytes and words the
// low bits). With onlyIfChanged, an equal stored representation is left alone and false answered.
bool storeRaw(uint8_t* array, uint32_t valueKind, uint32_t channel, int32_t value, bool onlyIfChanged)
{
    // Cast to unsigned so that narrowing keeps the low bits: -1 stored as kKindWord becomes 0xFFFF
    // and reads back as 65535 through readRaw.
    const auto raw = static_cast<uint32_t>(value);
    switch (valueKind) {
    case kKindBit: {
        uint8_t& byte = array[channel >> 3];
        const auto mask = static_cast<uint8_t>(1u << (channel & 7));
        const uint8_t updated = raw != 0 ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
        if (onlyIfChanged && updated == byte) {
            return false;
        }
        byte = updated;
        return true;
    }
    case kKindByte:
    case kKindSignedByte: {
        const auto updated = static_cast<uint8_t>(raw);
        if (onlyIfChanged && array[channel] == updated) {
            return false;
        }
        array[channel] = updated;
        return true;
    }
    case kKindWord:
    case kKindSignedWord: {
        const auto updated = static_cast<uint16_t>(raw);
        if (onlyIfChanged && MemoryHelpers::readBE16(array + 2 * channel) == updated) {
            return false;
        }
        MemoryHelpers::writeBE16(array + 2 * channel, updated);
        return true;
    }
    case kKindDoubleWord:
    case kKindSignedDoubleWord:
        if (onlyIfChanged && MemoryHelpers::readBE32(array + 4 * channel) == raw) {
            return false;
        }
        MemoryHelpers::writeBE32(array + 4 * channel, raw);
        return true;
    default:
        // An unknown kind stores nothing, and without onlyIfChanged it still reports a change, so
        // writeValid answers kMemOk for it.
        return !onlyIfChanged;
    }
}

// Location tables hold 32-bit locations in host byte order; memcpy lets the table bytes sit at any
// alignment. Index 3 reads bytes 12 to 15.
uint32_t loadLocation(const uint8_t* table, int index)
{
    uint32_t location;
    std::memcpy(&location, table + 4 * static_cast<size_t>(index), sizeof location);
    return location;
}

void storeLocation(uint8_t* table, int index, uint32_t location)
{
    std::memcpy(table + 4 * static_cast<size_t>(index), &location, sizeof location);
}

// Bitmap bits run least significant first within each byte: bit 10 is byte 1, mask 0x04.
bool testBit(const uint8_t* bitmap, uint32_t bit)
{
    return (bitmap[bit >> 3] & (1u << (bit & 7))) != 0;
}

void setBit(uint8_t* bitmap, uint32_t bit)
{
    bitmap[bit >> 3] = static_cast<uint8_t>(bitmap[bit >> 3] | (1u << (bit & 7)));
}

void clearBit(uint8_t* bitmap, uint32_t bit)
{
    bitmap[bit >> 3] = static_cast<uint8_t>(bitmap[bit >> 3] & ~(1u << (bit & 7)));
}

// Parameter 0 of these elements is written through the memory's channel-on routine in
// setValueLinked, when one is installed.
bool isChannelOnElement(int element)
{
    switch (element) {
    case kInputChannelOn:
    case kBusChannelOn:
    case kAUXChannelOn:
    case kMatrixChannelOn:
    case kStereoChannelOn:
        return true;
    default:
        return false;
    }
}

// Eight blanks followed by the terminator in the last slot.
void fillBlanks(std::array<char, 9>& out)
{
    std::fill(out.begin(), out.end() - 1, ' ');
    out.back() = '\0';
}

} // namespace

CElement::CElement(const ElementDescriptor& descriptor, CMixerMemory& memory, int elementNumber)
    : m_memory(memory)
    , m_descriptor(descriptor)
    , m_elementNumber(elementNumber)
    , m_markKinds(descriptor.attributes & kKindsKept)
    , m_hasSecondArrays(descriptor.hasSecondArrays())
    , m_isSceneElement(descriptor.memoryClass() == MemoryClasses::kScene)
    , m_hasHoldBits(descriptor.hasHoldBitmap())
{
    // The value arrays are allocated in the element's own memory class; the tables, second arrays
    // and bitmaps each go to their own class.
    const int params = m_descriptor.paramCount;
    const uint32_t channels = m_descriptor.channelCount;
    const int ownRegion = m_descriptor.memoryClass();

    // The location tables first, then each parameter's value array followed by its second array:
    // this order places the scene values exactly as the scene record lays them out.
    const MemLocation valueTable = memory.allocateLocation(static_cast<uint32_t>(params), kAllocDoubleWords,
                                                           MemoryClasses::kArrayTables);
    uint8_t* valueTableBytes = memory.bytesAt(valueTable);
    uint8_t* secondTableBytes = nullptr;
    if (m_hasSecondArrays) {
        secondTableBytes = memory.bytesAt(memory.allocateLocation(static_cast<uint32_t>(params), kAllocDoubleWords,
                                                                  MemoryClasses::kArrayTables));
    }
    m_valueTable = valueTableBytes;
    m_secondTable = secondTableBytes;

    // Each parameter's array location is recorded in the value table at the parameter's index, and
    // its second array's location in the second table at the same index.
    for (int p = 0; p < params; ++p) {
        const ArrayShape shape = arrayShape(paramType(p).valueKind, channels);
        storeLocation(valueTableBytes, p, memory.allocateLocation(shape.count, shape.allocKind, ownRegion));
        if (m_hasSecondArrays) {
            storeLocation(secondTableBytes, p,
                          memory.allocateLocation(shape.count, shape.allocKind, MemoryClasses::kSecondValues));
        }
    }

    // m_valueSpan is the byte distance from the first array's start to the last array's end. It is
    // set only when both arrays lie in the own region in ascending order: first at base+0 and a
    // 4-byte last array at base+40 give 44.
    if (params > 0) {
        const MemLocation regionBase = memory.regionLocation(ownRegion);
        const MemLocation regionEnd = regionBase + CMixerMemory::kRegionSizes[static_cast<size_t>(ownRegion)];
        const MemLocation first = arrayLocation(0);
        const MemLocation last = arrayLocation(params - 1);
        if (first >= regionBase && last >= first && last < regionEnd) {
            m_valueSpan = static_cast<int>(last + arrayBytes(params - 1) - first);
        }
    }

    auto allocateBitmap = [&memory](uint32_t bytes) {
        return memory.bytesAt(memory.allocateLocation(bytes, kAllocBytes, MemoryClasses::kBitmaps));
    };
    // Kind 0 is the group mark, one bit per group per channel: 6 groups on 4 channels take 24
    // bits, 3 bytes.
    if ((m_markKinds & MarkMasks::kGroup) != 0) {
        m_groupBitmapBytes = (uint32_t(m_descriptor.groupCount) * channels + 7) / 8;
        m_markBitmaps[0] = allocateBitmap(m_groupBitmapBytes);
    }
    // Every other mark kind and the hold bits use one bit per parameter per channel: 10 parameters
    // on 3 channels take 30 bits, 4 bytes.
    m_valueBitmapBytes = (uint32_t(params) * channels + 7) / 8;
    // Kind 0 was handled above. A kind missing from m_markKinds keeps a null bitmap, which is why
    // every mark operation first masks with m_markKinds.
    for (int kind = 1; kind < MarkMasks::kKindCount; ++kind) {
        if ((m_markKinds & (1u << kind)) != 0) {
            m_markBitmaps[static_cast<size_t>(kind)] = allocateBitmap(m_valueBitmapBytes);
        }
    }
    if (m_hasHoldBits) {
        m_holdBits = allocateBitmap(m_valueBitmapBytes);
    }

    // Counts the parameters of each group and keeps the largest count, which sets the buffer size
    // groupValues needs. Groups 0, 0, 1, 0 give 3; parameters whose group lies beyond groupCount
    // are not counted.
    std::vector<int> perGroup(m_descriptor.groupCount, 0);
    for (int p = 0; p < params; ++p) {
        const int group = m_descriptor.params.group(p);
        if (group < m_descriptor.groupCount) {
            m_maxParamsPerGroup = std::max(m_maxParamsPerGroup, ++perGroup[static_cast<size_t>(group)]);
        }
    }
}

CElement::~CElement() = default;

// ---- Shape and types ---------------------------------------------------------------------------

int CElement::elementCount() const { return m_memory.elementCount(); }
int CElement::elementNumber() const { return m_elementNumber; }
int CElement::channelCount() const { return m_descriptor.channelCount; }
int CElement::groupCount() const { return m_descriptor.groupCount; }
int CElement::paramCount() const { return m_descriptor.paramCount; }
uint32_t CElement::markKinds() const { return m_markKinds; }
int CElement::valueSpan() const { return m_valueSpan; }
int CElement::maxParamsPerGroup() const { return m_maxParamsPerGroup; }
uint32_t CElement::memoryClass() const { return m_descriptor.attributes & ElementAttributes::kMemoryClassMask; }

int CElement::displayName(std::array<char, 9>& out) const
{
    // This element answers eight blanks for every name.
    fillBlanks(out);
    return kMemOk;
}

int CElement::valueText(int param, std::array<char, 9>& out) const
{
    // The unsigned cast turns a negative param into a huge number, so this one comparison rejects
    // both negative and too-large indexes; the same pattern recurs below.
    if (static_cast<unsigned>(param) >= m_descriptor.paramCount) {
        return kMemErrRange;
    }
    fillBlanks(out);
    return kMemOk;
}

const ParamType& CElement::paramType(int param) const
{
    // A type row beyond the loaded table yields this all-zero bit type, so later reads and range
    // checks stay defined. The param itself is not range-checked here; public callers check it
    // first.
    static constexpr ParamType kNoType{kKindBit, 0, 0, 0, 0};
    const std::span<const ParamType> types = m_memory.tables().types;
    const uint16_t row = m_descriptor.params.paramTypeId(param);
    return row < types.size() ? types[row] : kNoType;
}

int CElement::typeMinValue(int param) const
{
    return static_cast<unsigned>(param) < m_descriptor.paramCount ? paramType(param).min : 0;
}

int CElement::typeMaxValue(int param) const
{
    return static_cast<unsigned>(param) < m_descriptor.paramCount ? paramType(param).max : 0;
}

int CElement::defaultValue(int param) const
{
    return static_cast<unsigned>(param) < m_descriptor.paramCount ? paramType(param).defaultValue : 0;
}

int CElement::paramTypeId(int param) const
{
    // -1 marks an out-of-range parameter, since 0 can be a valid type id.
    return static_cast<unsigned>(param) < m_descriptor.paramCount ? m_descriptor.params.paramTypeId(param) : -1;
}

uint32_t CElement::valueKind(int param) const
{
    return static_cast<unsigned>(param) < m_descriptor.paramCount ? paramType(param).valueKind : 0;
}

int CElement::valueWidth(int param) const
{
    return valueKindWidth(valueKind(param));
}

int CElement::paramGroup(int param) const
{
    return static_cast<unsigned>(param) < m_descriptor.paramCount ? m_descriptor.params.group(param) : 0;
}

int CElement::paramArraySize(int param) const
{
    return static_cast<unsigned>(param) < m_descriptor.paramCount ? static_cast<int>(arrayBytes(param)) : 0;
}

uint32_t CElement::arrayBytes(int param) const
{
    // No range check on param; callers that take outside input check it first.
    return arrayShape(paramType(param).valueKind, m_descriptor.channelCount).bytes;
}

// The kGEQ band gains follow the channel's limit type outside a recall; a recall may bring any gain
// of the type's full range.
int CElement::minValue(int param, int channel) const
{
    if (static_cast<unsigned>(param) >= m_descriptor.paramCount) {
        return 0;
    }
    // The range is the one in force now, so a kGEQ gain's bounds change with its channel's limit
    // type and widen during a recall.
    return minInForce(param, channel, paramType(param));
}

int CElement::maxValue(int param, int channel) const
{
    if (static_cast<unsigned>(param) >= m_descriptor.paramCount) {
        return 0;
    }
    return maxInForce(param, channel, paramType(param));
}

// For a kGEQ gain outside a recall, limit type 1 gives -120..120, 2 gives -60..60, 3 gives
// -240..0, and any other value gives -150..150. With limit type 3, a write of 50 is clamped to 0.
int CElement::minInForce(int param, int channel, const ParamType& type) const
{
    if (m_elementNumber == kGEQ && param >= kGEQFirstGain && param <= kGEQLastGain && !m_memory.isRecalling()) {
        // Reads the limit type of the same channel through value, so a stored limit type outside
        // its range reads as its default.
        switch (value(channel, kGEQLimitType)) {
        case 1: return -120;
        case 2: return -60;
        case 3: return -240;
        default: return -150;
        }
    }
    return type.min;
}

int CElement::maxInForce(int param, int channel, const ParamType& type) const
{
    if (m_elementNumber == kGEQ && param >= kGEQFirstGain && param <= kGEQLastGain && !m_memory.isRecalling()) {
        switch (value(channel, kGEQLimitType)) {
        case 1: return 120;
        case 2: return 60;
        case 3: return 0;
        default: return 150;
        }
    }
    return type.max;
}

// ---- Storage -----------------------------------------------------------------------------------

uint32_t CElement::arrayLocation(int param) const
{
    return loadLocation(m_valueTable, param);
}

uint32_t CElement::secondArrayLocation(int param) const
{
    return loadLocation(m_secondTable, param);
}

// Always the mirror's bytes, with no view redirection; valueLocation uses it so addresses never
// point into a scene image.
uint8_t* CElement::rawArray(int param) const
{
    return m_memory.bytesAt(arrayLocation(param));
}

uint8_t* CElement::paramArray(int param) const
{
    if (static_cast<unsigned>(param) >= m_descriptor.paramCount) {
        return nullptr;
    }
    const MemLocation location = arrayLocation(param);
    // While the view is redirected, reads and writes of scene elements go to the image. Example:
    // an array at scene base + 0x120 with 0x400 bytes used maps to viewBase + 0x120. An array
    // beyond the used part stays in the mirror.
    if (m_isSceneElement && m_memory.isViewRedirected()) {
        // The image covers the used part of the scene region, so every array inside it has its
        // place in the image at the same offset.
        const MemLocation base = m_memory.regionLocation(MemoryClasses::kScene);
        if (location >= base && location - base < m_memory.regionUsed(MemoryClasses::bits(MemoryClasses::kScene))) {
            return m_memory.viewBase() + (location - base);
        }
    }
    return m_memory.bytesAt(location);
}

bool CElement::isWriteBlocked() const
{
    // Non-scene elements refuse writes while a view redirect is active, since only scene arrays
    // are sent to the image.
    return !m_isSceneElement && m_memory.isViewRedirected();
}

int CElement::readStored(int channel, int param) const
{
    // The stored representation as it is: no parameter or channel check and no range validation.
    return readRaw(paramArray(param), paramType(param).valueKind, static_cast<uint32_t>(channel));
}

int CElement::value(int channel, int param) const
{
    if (static_cast<unsigned>(param) >= m_descriptor.paramCount) {
        return 0;
    }
    if (static_cast<unsigned>(channel) >= m_descriptor.channelCount) {
        // An out-of-range channel reads as the type's default rather than as stored bytes.
        return paramType(param).defaultValue;
    }
    return validValue(channel, param, paramType(param));
}

int CElement::validValue(int channel, int param, const ParamType& type) const
{
    // While the kTouchSenseSel element holds 1 at its value (0, 0), the touch-sense setting reads
    // as 0 whatever is stored. The touchSense != this test keeps an element from asking itself.
    if (m_elementNumber == kSetupPreference && channel == kTouchSenseSetting && param == 0) {
        const CElement* touchSense = m_memory.element(kTouchSenseSel);
        if (touchSense != nullptr && touchSense != this && touchSense->value(0, 0) == 1) {
            return 0;
        }
    }
    const int stored = readRaw(paramArray(param), type.valueKind, static_cast<uint32_t>(channel));
    // Double words, and any read in raw-access mode, come back unchecked. Otherwise a stored value
    // outside the type range reads as the default: with range 0..10, a stored 200 reads as the
    // default.
    if (type.valueKind == kKindDoubleWord || m_memory.rawAccess() || (stored >= type.min && stored <= type.max)) {
        return stored;
    }
    return type.defaultValue;
}

int CElement::writeValue(int channel, int param, int value, bool onlyIfChanged)
{
    // No clamping, lock check, change rule or marks on this path; only the index and the write
    // block are checked.
    if (!validIndex(channel, param)) {
        return kMemErrRange;
    }
    return writeValid(channel, param, paramType(param), value, onlyIfChanged);
}

int CElement::writeValid(int channel, int param, const ParamType& type, int value, bool onlyIfChanged)
{
    // Checked before storing, so a blocked write leaves both the mirror and the image untouched.
    if (isWriteBlocked()) {
        return kMemErrReadOnly;
    }
    if (!storeRaw(paramArray(param), type.valueKind, static_cast<uint32_t>(channel), value, onlyIfChanged)) {
        return kMemNoChange;
    }
    // The edit flag is raised only after a real change, unless flags are suppressed or the
    // parameter is exempt.
    if (m_isSceneElement && !m_memory.editFlagSuppressed() && !isEditFlagExempt(param)) {
        raiseSceneEditFlag();
    }
    return kMemOk;
}

// Titles, reserved bytes, the checksum, group levels, the GEQ flat switch, effect titles and the
// targets of external units and remote layers change without making the scene count as edited.
bool CElement::isEditFlagExempt(int param) const
{
    switch (m_elementNumber) {
    case kSceneTitle:
    case kSceneReserved:
    case kSceneCheckSum:
        return true;
    case kSceneInputGroup:
    case kInputGroup:
        return param == 24;
    case kSceneOutputGroup:
    case kBusOutGroup:
    case kAUXOutGroup:
    case kMatrixOutGroup:
    case kStereoOutGroup:
        return param == 16;
    case kGEQ:
        return param == 3;
    case kEffect:
        return param <= 15;
    case kTavor:
        return param == 0;
    case kRemote:
        return param == kRemoteTarget;
    default:
        return false;
    }
}

void CElement::raiseSceneEditFlag()
{
    CElement* flag = m_memory.element(kBackupMemoryScene);
    // The test flag != this stops the flag element from raising itself. onlyIfChanged means the
    // kSceneEdit mark is set only when the flag goes from 0 to 1, not on every later scene write.
    if (flag != nullptr && flag != this && flag->writeValue(0, kMemSceneEditFlag, 1, true) == kMemOk) {
        flag->markValue(0, kMemSceneEditFlag, MarkMasks::kSceneEdit);
    }
}

// The first eight characters of a name (four short, four long) are written again while the name's
// auto-copy switch is on, so that the name's change rule copies it on even when it did not change.
bool CElement::rewritesUnchangedName(int param) const
{
    // Only parameters 0 to 7, the eight name characters, are rewritten.
    if (param >= 8) {
        return false;
    }
    int flagParam;
    switch (m_elementNumber) {
    case kInputChannelName:
    case kStereoInChannelName:
        flagParam = 2;
        break;
    default:
        // These are ranges of element numbers, so every element numbered between each pair of
        // constants counts as a name of that kind.
        if (m_elementNumber >= kBusModuleName && m_elementNumber <= kStereoOutModuleName) {
            flagParam = 3;
        } else if (m_elementNumber >= kSetupPortNameAD && m_elementNumber <= kSetupPortNameA2Tr) {
            flagParam = 0;
        } else if (m_elementNumber >= kSetupPortNameSlotOut && m_elementNumber <= kSetupPortNameD2TrOut) {
            flagParam = 1;
        } else {
            return false;
        }
    }
    // Without the auto-copy element, or with its switch not at 1, an unchanged name is not
    // rewritten.
    const CElement* autoCopy = m_memory.element(kSetupNameAutoCopy);
    return autoCopy != nullptr && autoCopy->value(0, flagParam) == 1;
}

// Clamps value to the range in force; kMemNoChange when the result is what is stored already, except
// for an in-range name character that its auto-copy switch writes again.
int CElement::clampedOrUnchanged(int channel, int param, const ParamType& type, int& value,
                                 bool allowNameRewrite) const
{
    // The stored value passes through validValue, so an invalid stored value compares as the
    // default. With a range of -60..60 and 60 stored, a request of 100 is clamped to 60 and
    // answers kMemNoChange.
    const int stored = validValue(channel, param, type);
    const int high = maxInForce(param, channel, type);
    const int low = minInForce(param, channel, type);
    if (value > high) {
        value = high;
    } else if (value < low) {
        value = low;
    } else if (value == stored && allowNameRewrite && rewritesUnchangedName(param)) {
        return kMemOk;
    }
    return value == stored ? kMemNoChange : kMemOk;
}

// ---- Writes ------------------------------------------------------------------------------------

int CElement::setValueMarked(int channel, int param, int value, uint32_t marks)
{
    // Saves and restores the memory-wide switch so that a nested call leaves the outer caller's
    // setting as it was.
    const bool previous = m_memory.markOnWrite();
    m_memory.setMarkOnWrite(true);
    const int result = setValue(channel, param, value, marks);
    m_memory.setMarkOnWrite(previous);
    return result;
}

int CElement::setValue(int channel, int param, int value, uint32_t marks)
{
    if (!validIndex(channel, param)) {
        return kMemErrRange;
    }
    // Locks are ignored during a recall, so a recall can write held values.
    if (!m_memory.isRecalling() && isLocked(channel, param)) {
        return kMemErrLocked;
    }
    const ParamType& type = paramType(param);
    // Double words skip both clamping and the no-change test, so equal double words are written
    // again.
    if (type.valueKind != kKindDoubleWord && clampedOrUnchanged(channel, param, type, value, true) == kMemNoChange) {
        return kMemNoChange;
    }

    // A rule may make a nested full write; when that ends, the marks of the write around it are pending
    // again, not all marks, so that what the outer rule writes with the pending marks stays as local as
    // the outer write.
    const uint32_t outerMarks = m_memory.pendingMarks();
    m_memory.setPendingMarks(marks);
    uint32_t element = static_cast<uint32_t>(m_elementNumber);
    uint32_t writeChannel = static_cast<uint32_t>(channel);
    uint32_t writeParam = static_cast<uint32_t>(param);
    int32_t newValue = value;
    CElement* target = this;
    int result;
    // When a rule is installed and rules are on, the write goes to element, writeChannel,
    // writeParam and newValue as they stand after the rule ran. That target write uses writeValue,
    // so the value is neither clamped nor lock-checked again.
    if (m_changeRule != nullptr && m_memory.rulesEnabled()) {
        ParamChange change{element, writeChannel, writeParam, newValue};
        // A false answer from the rule means nothing is written and no marks are set: result is
        // kMemNoChange, so the marking branch below is skipped.
        if (!m_changeRule(m_memory.elements(), change, marks)) {
            target = nullptr;
            result = kMemNoChange;
        } else {
            target = m_memory.element(static_cast<int>(element));
            result = target != nullptr
                ? target->writeValue(static_cast<int>(writeChannel), static_cast<int>(writeParam), newValue, false)
                : kMemErrRange;
        }
    } else {
        result = writeValid(channel, param, type, value, false);
    }
    // Marks go to the element and index actually written, which may differ from this one after a
    // rule.
    if (result == kMemOk && m_memory.markOnWrite()) {
        target->setMarks(static_cast<int>(writeChannel), static_cast<int>(writeParam), marks);
    }
    // Restored on every path after the save, since nothing between them returns early.
    m_memory.setPendingMarks(outerMarks);
    return result;
}

// Unlike setValue, this path checks no locks, sets no marks and does not touch the pending marks.
// The name rewrite is not allowed here.
int CElement::setValueLinked(int channel, int param, int value)
{
    if (!validIndex(channel, param)) {
        return kMemErrRange;
    }
    const ParamType& type = paramType(param);
    if (type.valueKind != kKindDoubleWord && clampedOrUnchanged(channel, param, type, value, false) == kMemNoChange) {
        return kMemNoChange;
    }
    // Parameter 0 of a channel-on element goes to the installed routine with the kChannelOnGroup
    // mark, and kMemOk is answered whatever the routine did. Without a routine it becomes a plain
    // write.
    if (param == 0 && isChannelOnElement(m_elementNumber)) {
        if (const ChannelOnRoutine routine = m_memory.channelOnRoutine()) {
            routine(m_memory.elements(), m_elementNumber, channel, value, MarkMasks::kChannelOnGroup);
            return kMemOk;
        }
        return writeValue(channel, param, value, false);
    }
    // Plugin knob data passes through the change rule with no marks before the write.
    if (m_elementNumber == kPlugin && param >= kPluginFirstKnobData && param <= kPluginLastKnobData
        && m_changeRule != nullptr && m_memory.rulesEnabled()) {
        uint32_t element = static_cast<uint32_t>(m_elementNumber);
        uint32_t writeChannel = static_cast<uint32_t>(channel);
        uint32_t writeParam = static_cast<uint32_t>(param);
        int32_t newValue = value;
        ParamChange change{element, writeChannel, writeParam, newValue};
        if (!m_changeRule(m_memory.elements(), change, 0)) {
            return kMemNoChange;
        }
        CElement* target = m_memory.element(static_cast<int>(element));
        return target != nullptr
            ? target->writeValue(static_cast<int>(writeChannel), static_cast<int>(writeParam), newValue, false)
            : kMemErrRange;
    }
    return writeValue(channel, param, value, false);
}

int CElement::setOtherValue(int element, int channel, int param, int value, uint32_t marks)
{
    // Writes another element directly: no clamping, no lock check, no rule. onlyIfChanged makes
    // marks follow only a real change.
    CElement* target = m_memory.element(element);
    if (target == nullptr || !target->validIndex(channel, param)) {
        return kMemErrRange;
    }
    const int result = target->writeValue(channel, param, value, true);
    if (result == kMemOk) {
        target->setMarks(channel, param, marks);
    }
    return result;
}

void CElement::setChangeRule(ChangeRule rule)
{
    m_changeRule = rule;
}

bool CElement::applyChangeRule(int channel, int param, int value, uint32_t marks)
{
    // Without a rule the change is accepted. rulesEnabled is not checked here, unlike in setValue.
    if (m_changeRule == nullptr) {
        return true;
    }
    uint32_t element = static_cast<uint32_t>(m_elementNumber);
    uint32_t changeChannel = static_cast<uint32_t>(channel);
    uint32_t changeParam = static_cast<uint32_t>(param);
    int32_t changeValue = value;
    ParamChange change{element, changeChannel, changeParam, changeValue};
    return m_changeRule(m_memory.elements(), change, marks);
}

uint32_t CElement::pendingMarks() const
{
    return m_memory.pendingMarks();
}

// ---- Whole arrays ------------------------------------------------------------------------------

int CElement::paramValues(int param, std::span<uint8_t> out) const
{
    // Both bit arrays and an element with no channels are rejected.
    if (static_cast<unsigned>(param) >= m_descriptor.paramCount || m_descriptor.channelCount == 0) {
        return kMemErrRange;
    }
    const uint32_t kind = paramType(param).valueKind;
    const int width = valueKindWidth(kind);
    // Bit arrays need their packed size; other kinds need width bytes per channel, so 4 channels
    // of words need 8 bytes.
    const size_t needed = width == 0 ? arrayBytes(param) : size_t(m_descriptor.channelCount) * size_t(width);
    if (out.size() < needed) {
        return kMemErrBufferSize;
    }
    if (width == 0) {
        // Bit arrays are copied as stored, without validation.
        MemoryHelpers::copyBytes(paramArray(param), out.data(), needed);
        return kMemOk;
    }
    uint8_t* next = out.data();
    for (int channel = 0; channel < m_descriptor.channelCount; ++channel) {
        // Other kinds go through value, so an out-of-range entry becomes the default, and each
        // entry is written in host byte order at its width.
        const auto raw = static_cast<uint32_t>(value(channel, param));
        if (width == 1) {
            *next = static_cast<uint8_t>(raw);
        } else if (width == 2) {
            const auto word = static_cast<uint16_t>(raw);
            std::memcpy(next, &word, sizeof word);
        } else {
            std::memcpy(next, &raw, sizeof raw);
        }
        next += width;
    }
    return kMemOk;
}

// A raw byte copy between two arrays: no validation, marks or scene edit flag. Both sides go
// through paramArray, so either side may be the scene image.
int CElement::copyParamArray(int srcElement, int srcParam, int dstElement, int dstParam)
{
    const CElement* source = m_memory.element(srcElement);
    CElement* destination = m_memory.element(dstElement);
    if (source == nullptr || destination == nullptr || source->channelCount() == 0
        || static_cast<unsigned>(srcParam) >= source->m_descriptor.paramCount
        || static_cast<unsigned>(dstParam) >= destination->m_descriptor.paramCount
        || source->channelCount() != destination->channelCount()
        || source->valueKind(srcParam) != destination->valueKind(dstParam)) {
        // Equal channel counts and equal kinds make the two arrays the same byte size, so
        // source->arrayBytes is safe as the copy length.
        return kMemErrNotReady;
    }
    if (destination->isWriteBlocked()) {
        return kMemErrReadOnly;
    }
    MemoryHelpers::copyBytes(source->paramArray(srcParam), destination->paramArray(dstParam),
                             source->arrayBytes(srcParam));
    return kMemOk;
}

int CElement::groupValues(int group, int channel, int& firstParam, std::span<int32_t> out) const
{
    // The buffer must hold a count word plus the largest group's values, even when the asked group
    // is smaller.
    const size_t words = static_cast<size_t>(m_maxParamsPerGroup) + 1;
    if (out.size() < words) {
        return kMemErrBufferSize;
    }
    // For an invalid group the required words are zeroed so the caller reads a count of 0.
    if (static_cast<unsigned>(group) >= m_descriptor.groupCount) {
        std::fill_n(out.begin(), words, 0);
        return kMemErrRange;
    }
    int count = 0;
    firstParam = 0;
    // The result is out[0] = count and out[1..count] = values in parameter order. For a group of
    // parameters 4, 5 and 9, out is {3, v4, v5, v9} and firstParam is 4. The channel is not
    // checked here; a bad channel gives defaults through value.
    for (int p = 0; p < m_descriptor.paramCount; ++p) {
        if (m_descriptor.params.group(p) == group) {
            if (count == 0) {
                firstParam = p;
            }
            out[static_cast<size_t>(++count)] = value(channel, p);
        }
    }
    out[0] = count;
    return kMemOk;
}

// ---- Marks -------------------------------------------------------------------------------------

uint32_t CElement::valueBit(int channel, int param) const
{
    // Channel-major numbering: with 10 parameters, channel 2 parameter 3 is bit 23. The value mark
    // bitmaps and the hold bits both use it.
    return static_cast<uint32_t>(param) + static_cast<uint32_t>(channel) * m_descriptor.paramCount;
}

// The group bit of a value; ~0u for a parameter whose group lies outside the element's group count.
uint32_t CElement::groupBit(int channel, int param) const
{
    const uint32_t group = m_descriptor.params.group(param);
    if (group >= m_descriptor.groupCount) {
        return ~0u;
    }
    // With 6 groups, channel 2 group 1 is bit 13.
    return group + static_cast<uint32_t>(channel) * m_descriptor.groupCount;
}

uint32_t CElement::bitmapBytes(int kind) const
{
    return kind == 0 ? m_groupBitmapBytes : m_valueBitmapBytes;
}

int CElement::lowestKeptKind(uint32_t marks) const
{
    // Only one kind is considered: for marks 0b0110 with both kinds kept, kind 1 is used. testMark
    // and hasMarks therefore test just the lowest kept kind.
    const uint32_t kept = marks & m_markKinds;
    return kept == 0 ? -1 : std::countr_zero(kept);
}

void CElement::setMarkBit(int kind, uint32_t bit)
{
    uint8_t* bitmap = m_markBitmaps[static_cast<size_t>(kind)];
    // The count rises only when a bit goes from 0 to 1, so it always equals the number of set
    // bits.
    if (!testBit(bitmap, bit)) {
        setBit(bitmap, bit);
        ++m_markCounts[static_cast<size_t>(kind)];
    }
    // The present bit is set even if the bit was already on.
    m_marksPresent |= 1u << kind;
}

// The count of set bits lets the present bit follow the bitmap without scanning it.
void CElement::clearMarkBit(int kind, uint32_t bit)
{
    uint8_t* bitmap = m_markBitmaps[static_cast<size_t>(kind)];
    if (testBit(bitmap, bit)) {
        clearBit(bitmap, bit);
        if (--m_markCounts[static_cast<size_t>(kind)] == 0) {
            m_marksPresent &= ~(1u << kind);
        }
    }
}

std::span<const uint8_t> CElement::markBitmap(int kind) const
{
    // A kind without a bitmap, or outside the kind range, yields an empty span.
    if (kind < 0 || kind >= MarkMasks::kKindCount || m_markBitmaps[static_cast<size_t>(kind)] == nullptr) {
        return {};
    }
    return {m_markBitmaps[static_cast<size_t>(kind)], bitmapBytes(kind)};
}

int CElement::setMarks(int channel, int param, uint32_t marks)
{
    if (!validIndex(channel, param)) {
        return kMemErrRange;
    }
    // Kinds the element does not keep are dropped silently. The group kind is handled apart
    // because it numbers its bits by group, not by parameter.
    uint32_t kept = marks & m_markKinds;
    if ((kept & MarkMasks::kGroup) != 0) {
        if (const uint32_t bit = groupBit(channel, param); bit != ~0u) {
            setMarkBit(0, bit);
        }
        kept &= ~MarkMasks::kGroup;
    }
    // Every other kind marks the same bit of its own bitmap.
    const uint32_t bit = valueBit(channel, param);
    const uint32_t byte = bit >> 3;
    const auto mask = static_cast<uint8_t>(1u << (bit & 7));
    while (kept != 0) {
        const int kind = std::countr_zero(kept);
        // Clears the lowest set bit, the kind just taken.
        kept &= kept - 1;
        // The same bookkeeping as setMarkBit, inlined because every kind shares one byte index and
        // one mask.
        uint8_t& marked = m_markBitmaps[static_cast<size_t>(kind)][byte];
        if ((marked & mask) == 0) {
            marked = static_cast<uint8_t>(marked | mask);
            ++m_markCounts[static_cast<size_t>(kind)];
        }
        m_marksPresent |= 1u << kind;
    }
    return kMemOk;
}

int CElement::markValue(int channel, int param, uint32_t marks)
{
    // Marks with no kAll bit are an error, while kinds the element does not keep are accepted
    // silently.
    if ((marks & MarkMasks::kAll) == 0 || !validIndex(channel, param)) {
        return kMemErrRange;
    }
    if ((marks & m_markKinds) == 0) {
        return kMemOk;
    }
    // Outside a recall, kLockDropped is not set on a locked value; the other kinds still are.
    if ((marks & MarkMasks::kLockDropped) != 0 && !m_memory.isRecalling() && isLocked(channel, param)) {
        marks &= ~MarkMasks::kLockDropped;
    }
    return setMarks(channel, param, marks);
}

int CElement::markValueUnfiltered(int channel, int param, uint32_t marks)
{
    // The same as markValue without the lock filter, and it still answers kMemOk when no kind is
    // kept.
    if ((marks & MarkMasks::kAll) == 0 || !validIndex(channel, param)) {
        return kMemErrRange;
    }
    return setMarks(channel, param, marks);
}

int CElement::markAll(uint32_t marks)
{
    if ((marks & MarkMasks::kAll) == 0) {
        return kMemErrRange;
    }
    if ((marks & m_markKinds) != 0) {
        markAllValues(marks);
    }
    return kMemOk;
}

void CElement::markAllValues(uint32_t marks)
{
    uint32_t kept = marks & m_markKinds;
    while (kept != 0) {
        const int kind = std::countr_zero(kept);
        kept &= kept - 1;
        // Group kinds cover groupCount bits per channel; the others cover paramCount bits per
        // channel.
        const uint32_t perChannel = kind == 0 ? m_descriptor.groupCount : m_descriptor.paramCount;
        const uint32_t bits = perChannel * m_descriptor.channelCount;
        // An empty bitmap is skipped, so its present bit stays clear.
        if (bits == 0) {
            continue;
        }
        uint8_t* bitmap = m_markBitmaps[static_cast<size_t>(kind)];
        // Whole bytes are filled first; a partial tail byte gets only its low bits. With 30 bits,
        // bytes 0 to 2 become 0xFF and byte 3 gains 0x3F, and the count becomes 30.
        MemoryHelpers::fillBytes(bitmap, bits / 8, 0xFF);
        if (bits % 8 != 0) {
            bitmap[bits / 8] = static_cast<uint8_t>(bitmap[bits / 8] | ((1u << (bits % 8)) - 1));
        }
        m_markCounts[static_cast<size_t>(kind)] = bits;
        m_marksPresent |= 1u << kind;
    }
}

bool CElement::testMark(int channel, int param, uint32_t marks, bool clear)
{
    if ((marks & MarkMasks::kAll) == 0 || !validIndex(channel, param)) {
        return false;
    }
    // With several kinds in marks, only the lowest kept one is tested and cleared.
    const int kind = lowestKeptKind(marks);
    if (kind < 0) {
        return false;
    }
    const uint32_t bit = kind == 0 ? groupBit(channel, param) : valueBit(channel, param);
    if (bit == ~0u || !testBit(m_markBitmaps[static_cast<size_t>(kind)], bit)) {
        return false;
    }
    if (clear) {
        clearMarkBit(kind, bit);
    }
    return true;
}

int CElement::clearMark(int channel, int param, uint32_t marks)
{
    if ((marks & MarkMasks::kAll) == 0 || !validIndex(channel, param)) {
        return kMemErrRange;
    }
    uint32_t kept = marks & m_markKinds;
    while (kept != 0) {
        const int kind = std::countr_zero(kept);
        kept &= kept - 1;
        // A group kind for a parameter without a valid group is skipped.
        const uint32_t bit = kind == 0 ? groupBit(channel, param) : valueBit(channel, param);
        if (bit != ~0u) {
            clearMarkBit(kind, bit);
        }
    }
    return kMemOk;
}

int CElement::clearMarks(uint32_t marks)
{
    // Zero channels is an error even when the bitmaps are empty.
    if ((marks & MarkMasks::kAll) == 0 || m_descriptor.channelCount == 0) {
        return kMemErrRange;
    }
    uint32_t kept = marks & m_markKinds;
    while (kept != 0) {
        const int kind = std::countr_zero(kept);
        kept &= kept - 1;
        MemoryHelpers::zeroBytes(m_markBitmaps[static_cast<size_t>(kind)], bitmapBytes(kind));
        m_markCounts[static_cast<size_t>(kind)] = 0;
        m_marksPresent &= ~(1u << kind);
    }
    return kMemOk;
}

bool CElement::hasMarks(uint32_t marks) const
{
    // Answers from the present mask alone, without reading the bitmap, and only for the lowest
    // kept kind in marks.
    if (m_descriptor.channelCount == 0) {
        return false;
    }
    const int kind = lowestKeptKind(marks & MarkMasks::kAll);
    return kind >= 0 && (m_marksPresent & (1u << kind)) != 0;
}

// ---- Hold bits ---------------------------------------------------------------------------------

int CElement::setHold(int channel, int param, bool on)
{
    if (!validIndex(channel, param)) {
        return kMemErrRange;
    }
    // Without a hold bitmap the call does nothing but still answers kMemOk.
    if (m_holdBits != nullptr) {
        if (on) {
            setBit(m_holdBits, valueBit(channel, param));
        } else {
            clearBit(m_holdBits, valueBit(channel, param));
        }
    }
    return kMemOk;
}

bool CElement::isHeld(int channel, int param) const
{
    if (m_holdBits == nullptr) {
        return false;
    }
    // With a hold bitmap, an invalid index counts as held.
    return !validIndex(channel, param) || testBit(m_holdBits, valueBit(channel, param));
}

bool CElement::isLocked(int channel, int param) const
{
    // A held value is locked only while the kAutomixInfo element exists and bit 0 of its sequence
    // status is clear.
    if (!isHeld(channel, param)) {
        return false;
    }
    const CElement* automixInfo = m_memory.element(kAutomixInfo);
    return automixInfo != nullptr && (automixInfo->value(0, kAutomixSeqStatus) & 1) == 0;
}

// ---- Second values -----------------------------------------------------------------------------

int CElement::setSecondValue(int channel, int param, int value)
{
    if (!m_hasSecondArrays || !validIndex(channel, param)) {
        return kMemErrRange;
    }
    const uint32_t kind = paramType(param).valueKind;
    // Clamped to the range in force, so the kGEQ limit types apply; double words are stored as
    // given.
    if (kind != kKindDoubleWord) {
        const int high = maxValue(param, channel);
        const int low = minValue(param, channel);
        value = value > high ? high : value < low ? low : value;
    }
    // Second arrays are always in the mirror: there is no view redirection, no write block, no
    // marks and no edit flag.
    uint8_t* array = m_memory.bytesAt(secondArrayLocation(param));
    return storeRaw(array, kind, static_cast<uint32_t>(channel), value, true) ? kMemOk : kMemNoChange;
}

int CElement::secondValue(int channel, int param) const
{
    if (!m_hasSecondArrays || !validIndex(channel, param)) {
        return 0;
    }
    return readRaw(m_memory.bytesAt(secondArrayLocation(param)), paramType(param).valueKind,
                   static_cast<uint32_t>(channel));
}

int CElement::copyChannelToSecond(int channel)
{
    if (!m_hasSecondArrays || !m_isSceneElement || static_cast<unsigned>(channel) >= m_descriptor.channelCount) {
        return kMemErrRange;
    }
    // Copies through value and setSecondValue, so invalid stored values become defaults and each
    // value is clamped on the way.
    for (int p = 0; p < m_descriptor.paramCount; ++p) {
        setSecondValue(channel, p, value(channel, p));
    }
    return kMemOk;
}

int CElement::copyAllToSecond()
{
    if (!m_hasSecondArrays || !m_isSceneElement || m_descriptor.channelCount == 0) {
        return kMemErrRange;
    }
    for (int p = 0; p < m_descriptor.paramCount; ++p) {
        // A raw byte copy, so invalid values are copied as they are. When the view is redirected,
        // paramArray makes the source the scene image.
        MemoryHelpers::copyBytes(paramArray(p), m_memory.bytesAt(secondArrayLocation(p)), arrayBytes(p));
    }
    return kMemOk;
}

// ---- Locations ---------------------------------------------------------------------------------

int CElement::valueLocation(int channel, int param, ValueLocation& out) const
{
    // Zeroed first, so a failed call leaves no stale address.
    out = {};
    if (!validIndex(channel, param)) {
        return kMemErrRange;
    }
    const uint32_t kind = paramType(param).valueKind;
    // A bit value at channel 13 gives byte 1, bit 5, width 0. The address is in the mirror even
    // while the view is redirected.
    out.address = rawArray(param) + byteIndex(kind, static_cast<uint32_t>(channel));
    out.width = valueKindWidth(kind);
    out.bit = out.width == 0 ? channel & 7 : 0;
    return kMemOk;
}

int CElement::valueOffset(int channel, int param, ValueOffset& out) const
{
    out = {};
    // Only scene elements have offsets, counted from the scene region's start.
    if (!m_isSceneElement || !validIndex(channel, param)) {
        return kMemErrRange;
    }
    const MemLocation base = m_memory.regionLocation(MemoryClasses::kScene);
    const MemLocation location = arrayLocation(param);
    // Only the array's start is checked against the region size. An array at base + 0x40 of words
    // gives channel 3 offset 0x46 and width 2.
    if (location < base || location - base >= CMixerMemory::kRegionSizes[MemoryClasses::kScene]) {
        return kMemErrRange;
    }
    const uint32_t kind = paramType(param).valueKind;
    out.offset = location - base + byteIndex(kind, static_cast<uint32_t>(channel));
    out.width = valueKindWidth(kind);
    out.bit = out.width == 0 ? channel & 7 : 0;
    return kMemOk;
}

int CElement::secondValueOffset(int channel, int param, ValueOffset& out) const
{
    out = {};
    if (!m_isSceneElement || !m_hasSecondArrays || !validIndex(channel, param)) {
        return kMemErrRange;
    }
    // The same as valueOffset, but counted from the start of the second-values region.
    const MemLocation base = m_memory.regionLocation(MemoryClasses::kSecondValues);
    const MemLocation location = secondArrayLocation(param);
    if (location < base || location - base >= CMixerMemory::kRegionSizes[MemoryClasses::kSecondValues]) {
        return kMemErrRange;
    }
    const uint32_t kind = paramType(param).valueKind;
    out.offset = location - base + byteIndex(kind, static_cast<uint32_t>(channel));
    out.width = valueKindWidth(kind);
    out.bit = out.width == 0 ? channel & 7 : 0;
    return kMemOk;
}

uint8_t* CElement::sceneRegionStart() const { return m_memory.sceneRegionStart(); }
uint8_t* CElement::secondRegionStart() const { return m_memory.secondRegionStart(); }

// ---- Memory-wide switches ----------------------------------------------------------------------

void CElement::setRulesEnabled(bool on) { m_memory.setRulesEnabled(on); }
bool CElement::rulesEnabled() const { return m_memory.rulesEnabled(); }
void CElement::setLinksEnabled(bool on) { m_memory.setLinksEnabled(on); }
bool CElement::linksEnabled() const { return m_memory.linksEnabled(); }
bool CElement::isRecalling() const { return m_memory.isRecalling(); }
bool CElement::isSceneRecalling() const { return m_memory.isSceneRecalling(); }
bool CElement::isPairing() const { return m_memory.isPairing(); }
void CElement::setEditFlagSuppressed(bool on) { m_memory.setEditFlagSuppressed(on); }
bool CElement::editFlagSuppressed() const { return m_memory.editFlagSuppressed(); }
void CElement::setPairingHooksEnabled(bool on) { m_memory.setPairingHooksEnabled(on); }
void CElement::setInputPairingHook(PairingHook hook) { m_memory.setInputPairingHook(std::move(hook)); }
void CElement::setBusPairingHook(PairingHook hook) { m_memory.setBusPairingHook(std::move(hook)); }
void CElement::setAuxPairingHook(PairingHook hook) { m_memory.setAuxPairingHook(std::move(hook)); }
std::span<CLibraryBase* const> CElement::libraries() const { return m_memory.libraries(); }

namespace {

// With hooks enabled an installed hook decides; otherwise the answer is the enabled switch itself.
bool callHook(const CMixerMemory& memory, const PairingHook& hook, int channel)
{
    // Enabled with a hook: the hook's answer. Enabled without a hook: true. Disabled: false.
    if (memory.pairingHooksEnabled() && hook) {
        return hook(channel);
    }
    return memory.pairingHooksEnabled();
}

} // namespace

bool CElement::callInputPairingHook(int channel) { return callHook(m_memory, m_memory.inputPairingHook(), channel); }
bool CElement::callBusPairingHook(int channel) { return callHook(m_memory, m_memory.busPairingHook(), channel); }
bool CElement::callAuxPairingHook(int channel) { return callHook(m_memory, m_memory.auxPairingHook(), channel); }

// ---- Pairing -----------------------------------------------------------------------------------

// pairChannels and pairAuxSends live in pairing.cpp with the range lists of the five pair elements.

void CElement::copyLinkedRanges(std::span<const LinkedRange> ranges, int channel, int partner, bool reset,
                                uint32_t marks)
{
    // Ranges whose element does not exist are skipped. Parameters run from firstParam to lastParam
    // inclusive.
    for (const LinkedRange& range : ranges) {
        CElement* element = m_memory.element(range.element);
        if (element == nullptr) {
            continue;
        }
        auto write = [&](int target, int param, int value) {
            // With how == 1, the write goes through setValueMarked: clamping, lock check, change
            // rule and marks. Any other value writes directly through setOtherValue, with marks
            // only on a real change.
            if (range.how == 1) {
                element->setValueMarked(target, param, value, marks);
            } else {
                setOtherValue(range.element, target, param, value, marks);
            }
        };
        for (int param = range.firstParam; param <= range.lastParam; ++param) {
            // A reset writes each parameter's default to both channels; otherwise the channel's
            // current value is copied onto the partner.
            if (reset) {
                write(channel, param, element->defaultValue(param));
                write(partner, param, element->defaultValue(param));
            } else {
                write(partner, param, element->value(channel, param));
            }
        }
    }
}
