/*
 * Fills and empties one library entry's byte buffer: setData copies real bytes and marks the entry
 * valid with data, while setEmpty, also run by the constructor, lays down the layout's
 * placeholder.
 */
#include "windows/library_setup/operators/library_entry_data.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kNoDataTitle = "[   No Data!   ]";

} // namespace

LibraryEntryData::LibraryEntryData(ELayout layout)
    : m_layout(layout)
{
    setEmpty();
}

void LibraryEntryData::setData(const uint8_t* data, int length)
{
    if (data == nullptr || length <= 0) {
        setEmpty();
        return;
    }
    m_bytes.assign(data, data + length);
    m_hasData = true;
    m_valid = true;
}

void LibraryEntryData::setEmpty()
{
    if (m_layout == kAutomixLayout) {
        m_bytes.assign(kAutomixHeaderSize, 0);
        // The 16-character title goes at offset 40 of the zeroed 1024-byte header, so it ends at
        // offset 56.
        std::copy(kNoDataTitle.begin(), kNoDataTitle.end(), m_bytes.begin() + kAutomixTitleOffset);
    } else {
        m_bytes.assign(kNoDataTitle.begin(), kNoDataTitle.end());
        m_bytes.push_back(0);
    }
    m_hasData = false;
    m_valid = true;
}
