#pragma once

#include <cstdint>
#include <vector>

// The bytes of one library entry: a copy held by an undo record or by a table of the library
// document. An empty entry keeps a placeholder that is never read as entry data: for the automix
// layout a 1024-byte automix header titled "[   No Data!   ]", otherwise that title and its
// terminating zero (17 bytes).
//
// An entry read from a file can have data that fails its checks (wrong length, bad checksum, a
// short automix header): it keeps its bytes, so that nothing read is lost, but is marked invalid and
// is never handed on as entry data.
class LibraryEntryData {
public:
    enum ELayout : bool {
        kRecordLayout = false,
        kAutomixLayout = true,
    };

    static constexpr int kAutomixHeaderSize = 1024;
    static constexpr int kAutomixTitleOffset = 40;
    static constexpr int kAutomixTitleEndOffset = 56;

    explicit LibraryEntryData(ELayout layout = kRecordLayout);

    // A copy of length bytes with data; null data or a length of 0 or less makes the entry empty.
    void setData(const uint8_t* data, int length);
    // Empty, with the placeholder of the layout.
    void setEmpty();
    void setValid(bool valid) { m_valid = valid; }

    const uint8_t* data() const { return m_bytes.data(); }
    uint8_t* data() { return m_bytes.data(); }
    // Bytes in the buffer (the placeholder's size for an empty entry).
    int length() const { return static_cast<int>(m_bytes.size()); }
    bool hasData() const { return m_hasData; }
    bool isValid() const { return m_valid; }
    bool automixLayout() const { return m_layout == kAutomixLayout; }

private:
    std::vector<uint8_t> m_bytes;
    ELayout m_layout;
    bool m_hasData = false;
    bool m_valid = true;
};
