/*
 * Turns a named-address text into a table of index ranges and maps a binding index onto one of
 * them. parse reads the main channel pair and names through a Cursor and looks the names up with
 * readAndLookUpNames. It then reads each alternative, placing it at the offset just after the
 * previous segment's count. resolve reads only that table and the element info it is given: it
 * picks the segment covering the index, resolves FE channels and parameter modes for that index,
 * then applies pairing rules for particular global elements.
 */
#include "link/texts/named_address.h"

#include "memory/tables/named_address_registry.h"

#include <string>

namespace {

// Global element numbers that resolution treats specially.
constexpr int kMatrixBalance = 67;
constexpr int kStereoBalance = 77;
constexpr int kMatrixModuleName = 121;
constexpr int kStereoOutModuleName = 122;
constexpr int kStereoInChannelName = 127;

// Reads a text front to back; every read checks what is left first.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    // The subtraction cannot wrap, because m_pos never passes the end. consume and readNamePart
    // stop at the end, and parse checks that two or four characters remain before calling
    // parseHexByte.
    size_t remaining() const { return m_text.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_text.size(); }
    // There is no bounds check here, so every caller tests atEnd first.
    char peek() const { return m_text[m_pos]; }
    bool consume(char c)
    {
        if (!atEnd() && peek() == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // Two characters as a signed byte. Characters are not validated: a character from 'A' up
    // counts as its code minus 55, any other as its code minus 48. The caller checks that two
    // characters remain.
    int8_t parseHexByte()
    {
        const auto digit = [](char c) {
            const int code = static_cast<unsigned char>(c);
            // For example, the pair 7C gives 7 and 12, so 7 * 16 + 12 = 124. The pair FE gives 15
            // * 16 + 14 = 254.
            return code >= 'A' ? code - 55 : code - 48;
        };
        // The mask keeps the result within a byte even for characters that are not hex digits,
        // whose digit values can fall outside 0 to 15.
        const int byte = (digit(m_text[m_pos]) * 16 + digit(m_text[m_pos + 1])) & 0xFF;
        m_pos += 2;
        // Going through uint8_t makes 128 to 255 negative, so FE (254) becomes -2, which is
        // kChannelFollowsIndex.
        return static_cast<int8_t>(static_cast<uint8_t>(byte));
    }

    // A name up to the end, ';' or '/'.
    std::string_view readNamePart()
    {
        const size_t start = m_pos;
        // A name may be empty, for example when ';' comes straight after the channel pair.
        while (!atEnd() && peek() != ';' && peek() != '/') {
            ++m_pos;
        }
        return m_text.substr(start, m_pos - start);
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// The names of a segment: element name, optional parameter name, further '/' parts ignored, and
// an optional ';'. Looked up in the registry; false when the registry does not know them.
bool readAndLookUpNames(Cursor& cursor, MemAddress& address)
{
    const std::string_view elementName = cursor.readNamePart();
    std::string_view parameterName;
    if (cursor.consume('/')) {
        parameterName = cursor.readNamePart();
        // Extra parts are consumed so that the cursor ends on the next alternative's count pair.
        while (cursor.consume('/')) {
            cursor.readNamePart();
        }
    }
    // Only one ';' is taken. A second one would be read as the first character of the next
    // alternative's count pair.
    cursor.consume(';');

    // The registry compares C strings: a name with a NUL inside must not match the key before it.
    if (elementName.find('\0') != std::string_view::npos || parameterName.find('\0') != std::string_view::npos) {
        return false;
    }
    const std::string element(elementName);
    const std::string parameter(parameterName);
    // An empty parameter name is passed as nullptr rather than as an empty C string.
    return lookupNamedAddress(address, element.c_str(), parameter.empty() ? nullptr : parameter.c_str());
}

} // namespace

TNamedAddress TNamedAddress::parse(std::string_view text)
{
    TNamedAddress parsed;
    // Fewer than two characters cannot hold the main channel pair. The segment count stays 0, so
    // resolve returns the default, inactive binding.
    if (text.size() < 2) {
        parsed.m_result = ParseResult::kTooShort;
        return parsed;
    }

    Cursor cursor(text);
    ProxySegment& main = parsed.m_segments[0];
    int16_t channel = cursor.parseHexByte();
    // The segment offset of 124 is reported only by resolve's early return, because the channel
    // becomes 0 and is never FE.
    if (channel == kSplitChannelPair) {
        channel = 0;
        parsed.m_segmentOffset = kSplitChannelPair;
    }
    MemAddress address;
    // The main segment is kept even when lookup fails. It then has area 0 and is inactive, and
    // parsing carries on with the alternatives.
    const bool found = readAndLookUpNames(cursor, address);
    main.offset = 0;
    main.count = kMainSegmentCount;
    main.channel = channel;
    main.element = found ? static_cast<int16_t>(address.element) : 0;
    main.parameter = found ? address.param : 0;
    main.area = found ? address.area : 0;

    int alternatives = 0;
    // Alternatives follow the main 96 indices back to back. A first alternative with count 10
    // covers 96 to 105, and the next one starts at 106.
    int runningOffset = kMainSegmentCount;
    while (!cursor.atEnd()) {
        if (alternatives == kMaxAlternatives) {
            // A refusal returns a fresh object with no segments, which drops any segments already
            // filled in.
            return TNamedAddress{ParseResult::kTooManyAlternatives};
        }
        // Four characters are needed for the count and channel pairs. The names after them may be
        // empty.
        if (cursor.remaining() < 4) {
            return TNamedAddress{ParseResult::kTruncated};
        }
        ProxySegment& segment = parsed.m_segments[static_cast<size_t>(1 + alternatives)];
        int count = cursor.parseHexByte();
        if (count == kCountPair28) {
            count = 28;
        }
        segment.channel = cursor.parseHexByte();

        int mode = 0;
        if (cursor.consume('=')) {
            mode = kModeShared;
            // Two indices share each parameter, so a count pair of 0C covers 24 indices.
            count *= 2;
        } else if (cursor.consume('@')) {
            mode = kModeOdd;
        } else if (cursor.consume('^')) {
            mode = kModeEven;
        } else if (cursor.consume('#')) {
            mode = kModeStrip;
        }

        MemAddress alternative;
        const bool alternativeFound = readAndLookUpNames(cursor, alternative);
        if (!alternativeFound) {
            // With unknown names the segment gets area 0 and no mode, so it is inactive. Its count
            // still advances runningOffset, so later segments keep their offsets.
            alternative = MemAddress{};
            mode = 0;
        }
        if (mode == kModeStrip) {
            // The base parameter is folded into the mode. A base of 3 is stored as -1003, and
            // resolve gets 3 back as kModeStrip minus the stored value.
            mode = kModeStrip - alternative.param;
        }
        if (alternatives == 1) {
            // This replaces the second alternative's count whatever its pair was, including any
            // doubling from '='.
            count = kSecondAlternativeCount;
        }
        segment.offset = static_cast<int16_t>(runningOffset);
        segment.count = static_cast<int16_t>(count);
        segment.element = static_cast<int16_t>(alternative.element);
        segment.parameter = static_cast<int16_t>(mode != 0 ? mode : alternative.param);
        segment.area = alternative.area;
        runningOffset += count;
        ++alternatives;
    }

    parsed.m_result = ParseResult::kOk;
    parsed.m_segmentCount = 1 + alternatives;
    return parsed;
}

ProxyBinding TNamedAddress::resolve(int index, const IProxyElementInfo& info) const
{
    ProxyBinding binding;
    binding.connectionIndex = index;
    if (m_segmentCount == 0) {
        return binding;
    }

    const ProxySegment& main = m_segments[0];
    binding.element = main.element;
    binding.channel = main.channel;
    binding.parameter = main.parameter;
    binding.area = main.area;
    binding.segmentOffset = m_segmentOffset;
    if (index < 0 || main.channel != kChannelFollowsIndex) {
        binding.active = main.area != 0;
        return binding;
    }

    // Segment search reports the offset of the segment it finds. A 7C main never gets here,
    // because its channel is 0.
    binding.segmentOffset = 0;
    const ProxySegment* inForce = nullptr;
    for (int i = 0; i < m_segmentCount; ++i) {
        const ProxySegment& segment = m_segments[static_cast<size_t>(i)];
        int count = segment.count;
        // With no alternatives, the main segment covers as many indices as its element has
        // channels, instead of 96. Unknown names give a count of 0, so no index matches.
        if (i == 0 && m_segmentCount == 1) {
            count = segment.area != 0 ? info.channelCount(info.elementIndex(segment.area, segment.element)) : 0;
        }
        // The first segment in text order that covers the index wins.
        if (segment.offset <= index && index < segment.offset + count) {
            inForce = &segment;
            break;
        }
    }
    // No segment covers the index, so the binding keeps the main segment's address but stays
    // inactive.
    if (inForce == nullptr) {
        return binding;
    }
    binding.element = inForce->element;
    binding.channel = inForce->channel;
    binding.parameter = inForce->parameter;
    binding.area = inForce->area;
    binding.segmentOffset = inForce->offset;
    binding.active = inForce->area != 0;

    // The segment covers the index, so these differences are small.
    const int d = index - binding.segmentOffset;
    if (binding.channel == kChannelFollowsIndex) {
        binding.channel = static_cast<int16_t>(d);
    }
    // With d = 4, '=' gives parameter 2, '@' gives 9 and '^' gives 8.
    if (binding.parameter == kModeShared) {
        binding.parameter = static_cast<int16_t>(d / 2);
    } else if (binding.parameter == kModeOdd) {
        binding.parameter = static_cast<int16_t>(2 * d + 1);
    } else if (binding.parameter == kModeEven) {
        binding.parameter = static_cast<int16_t>(2 * d);
    } else if (binding.parameter <= kModeStrip) {
        const int base = kModeStrip - binding.parameter;
        // With a base of 3 and d = 30, the parameter is 3 + 30 % 24 = 9.
        binding.parameter = static_cast<int16_t>(base + d % kRemoteStripsPerLayer);
        // For an FE channel, channel plus offset is the index itself. Index 150 in a segment at
        // 126 gives channel (150 - 126) / 24 = 1, the second remote layer.
        if (binding.channel + binding.segmentOffset >= kFirstRemoteStrip) {
            binding.channel = static_cast<int16_t>(
                (binding.channel + binding.segmentOffset - kFirstRemoteStrip) / kRemoteStripsPerLayer);
        }
    }

    const int element = info.elementIndex(binding.area, binding.element);
    // A balance with parameter 0 on an even channel moves to the odd channel of its pair, so
    // channel 4 becomes 5.
    if ((element == kMatrixBalance || element == kStereoBalance) && binding.parameter == 0
        && binding.channel >= 0 && binding.channel % 2 == 0) {
        binding.channel = static_cast<int16_t>(binding.channel + 1);
    }
    // These names exist once per pair, so channel 5 becomes 2 and connection index 11 becomes 5.
    if (element == kMatrixModuleName || element == kStereoOutModuleName || element == kStereoInChannelName) {
        binding.channel = static_cast<int16_t>(binding.channel / 2);
        binding.connectionIndex = index / 2;
    }
    return binding;
}
