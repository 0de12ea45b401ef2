#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// One range of binding indices that a named address maps to one element. Entry 0 of a parsed
// address is the main segment (offset 0, count 96); the others are the alternatives in text order.
// An in-memory table, never stored.
struct ProxySegment {
    int16_t offset = 0;    // first index covered
    int16_t count = 0;     // number of indices covered
    int16_t element = 0;   // area-local element; 0 when the names were not found
    int16_t channel = 0;   // channel, or TNamedAddress::kChannelFollowsIndex
    int16_t parameter = 0; // parameter, or one of TNamedAddress's parameter modes
    uint8_t area = 0;      // 1-5; 0 when the names were not found (the segment is then inactive)
};

// What resolving a named address needs from the memory API.
class IProxyElementInfo {
public:
    virtual ~IProxyElementInfo() = default;
    // Global element index of an area-local element; -1 when there is none.
    virtual int elementIndex(int area, int areaElement) const = 0;
    // Number of channels (instances) of a global element; 0 for an index that names none.
    virtual int channelCount(int element) const = 0;
};

// The concrete address a binding takes for one index, and whether it is active there.
struct ProxyBinding {
    bool active = false;
    int16_t segmentOffset = 0; // first index of the segment in force
    int16_t element = -4;      // area-local element
    int16_t channel = -3;
    int16_t parameter = -1;
    uint8_t area = 1;
    int connectionIndex = 0; // the index the binding connects with (halved for per-pair names)

    // Element, parameter and channel are all 0 or more and the area is one of the memory's: only
    // then may the binding read or write.
    bool isValidAddress() const
    {
        return element >= 0 && parameter >= 0 && channel >= 0 && area >= 1 && area <= 5;
    }
};

// A parsed named address: the short text by which a control names an element and parameter of
// the console's memory, and through alternatives which element serves which range of indices.
//
//   address     := channel-pair names [';'] alternative*
//   alternative := count-pair channel-pair [mode] names [';']
//   names       := element-name ['/' parameter-name] ('/' ignored-name)*
//
// A pair is two characters read as a hexadecimal byte (a character from 'A' up counts as its code
// minus 55, any other as its code minus 48) taken as signed. Channel FE follows the bound index;
// channel 7C is channel 0 with segment offset 124; count FD stands for 28. Names run up to the end,
// ';' or '/'; a missing or empty parameter name selects the element's first parameter. Modes:
// '=' two indices share a parameter (and the count doubles), '@' odd parameters, '^' even ones,
// '#' a remote strip's parameter. The second alternative always covers 12 indices.
//
// Names are looked up in the named-address registry, which must be open; names it does not know
// give a segment with area 0, which is never active. A text that ends inside an alternative, or
// that has more than eight alternatives, is refused as a whole: it has no segments, like a text
// shorter than two characters. The parser never reads past the text it is given.
class TNamedAddress {
public:
    enum class ParseResult : int {
        kOk = 0,
        kTooShort,           // fewer than two characters
        kTruncated,          // the text ends inside an alternative's count or channel pair
        kTooManyAlternatives // more than kMaxAlternatives
    };

    static constexpr int kMaxAlternatives = 8;
    static constexpr int kMaxSegments = 1 + kMaxAlternatives;
    static constexpr int kMainSegmentCount = 96;
    static constexpr int kSecondAlternativeCount = 12;

    static constexpr int16_t kChannelFollowsIndex = -2; // pair FE
    static constexpr int16_t kSplitChannelPair = 124;   // pair 7C: channel 0, segment offset 124
    static constexpr int kCountPair28 = -3;             // pair FD: count 28

    // Parameter modes of a segment.
    static constexpr int16_t kModeShared = -2;  // '=': parameter (index - offset) / 2
    static constexpr int16_t kModeOdd = -3;     // '@': parameter 2 (index - offset) + 1
    static constexpr int16_t kModeEven = -4;    // '^': parameter 2 (index - offset)
    static constexpr int16_t kModeStrip = -1000; // '#': -1000 - base parameter

    // Index at which remote strips start; '#' segments from here pick the remote layer by strip.
    static constexpr int kFirstRemoteStrip = 126;
    static constexpr int kRemoteStripsPerLayer = 24;

    TNamedAddress() = default;

    static TNamedAddress parse(std::string_view text);

    ParseResult parseResult() const { return m_result; }
    // 0 when the text was refused; else 1 + the number of alternatives.
    int segmentCount() const { return m_segmentCount; }
    std::span<const ProxySegment> segments() const
    {
        return {m_segments.data(), static_cast<size_t>(m_segmentCount)};
    }
    // 124 after a main channel pair 7C, else 0.
    int16_t segmentOffset() const { return m_segmentOffset; }

    // The address the binding takes for an index:
    // - a refused text: inactive, the initial address;
    // - a negative index or a main channel other than FE: the main segment as parsed, active when
    //   its names were found;
    // - else the first segment covering the index (the main segment covers the element's channel
    //   count when there are no alternatives), active when its names were found, with FE channels
    //   and parameter modes resolved for the index; an index no segment covers is inactive.
    // Balances of paired outputs bind the odd channel of a pair, and the names of matrices and
    // stereo outputs and inputs bind one channel per pair with the index halved.
    ProxyBinding resolve(int index, const IProxyElementInfo& info) const;

private:
    explicit TNamedAddress(ParseResult refused) : m_result(refused) {}

    ParseResult m_result = ParseResult::kTooShort;
    int m_segmentCount = 0;
    int16_t m_segmentOffset = 0;
    std::array<ProxySegment, kMaxSegments> m_segments{};
};
