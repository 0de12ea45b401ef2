// Key texts come from window forms: any bytes must resolve or be refused without reading past them.
#include "reader_fuzz.h"

#include "memory/tables/named_address_registry.h"

#include <cstddef>
#include <cstdint>
#include <string>

int fuzzNamedAddressLookup(const uint8_t* data, size_t size)
{
    // Opened once per process on first use; the answer is not needed.
    static const int opened = openNamedAddressRegistry();
    (void)opened;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Everything before the first slash is the element key, for example "abc/def" gives "abc" and
    // "def"; with no slash the whole text is the element and the parameter key is null. c_str()
    // stops each key at any zero byte.
    const size_t slash = text.find('/');
    const std::string element = text.substr(0, slash);
    MemAddress address;
    if (slash == std::string::npos) {
        lookupNamedAddress(address, element.c_str(), nullptr);
    } else {
        lookupNamedAddress(address, element.c_str(), text.substr(slash + 1).c_str());
    }
    std::string elementKey;
    std::string paramKey;
    // Bytes 0-1 form the first field big-endian (01 02 gives 0x0102); bytes 2 and 3 fill the next
    // two.
    if (size >= 4) {
        namedAddressNames(MemAddress{static_cast<uint16_t>(data[0] << 8 | data[1]), data[2], data[3]}, elementKey, paramKey);
    }
    return 0;
}

#ifndef CALVAN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzNamedAddressLookup(data, size);
}
#endif
