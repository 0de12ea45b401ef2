#pragma once

#include <cstdint>
#include <string>

// The 4-byte binary address of a parameter as the named-address registry answers it.
struct MemAddress {
    uint16_t element = 0; // area-local element number
    uint8_t param = 0;    // parameter index
    uint8_t area = 0;     // 1-4
};

// One row of an element's key table; the table ends with {nullptr, 0xFFFF, 0xFFFF, 0xFF}.
struct NamedAddressEntry {
    const char* paramName;
    uint16_t element;
    uint16_t param;
    uint32_t area;
};

// The process-wide named-address registry: element key and parameter key to MemAddress and back.
// Users open it before their first lookup and close it when done; while no user has it open,
// lookups answer false. Lookups take no lock: the tables are complete before the first open and
// never change afterwards.

// Adds a user; answers the new use count.
int openNamedAddressRegistry();

// Removes a user; answers the new use count. At 0 the registry is closed. A close without a matching
// open leaves the count at 0.
int closeNamedAddressRegistry();

// Key pair to address. A null parameter key means parameter 0. Keys compare exactly (case-sensitive).
bool lookupNamedAddress(MemAddress& out, const char* elementKey, const char* paramKey);

// Address to key pair.
bool namedAddressNames(const MemAddress& address, std::string& elementKey, std::string& paramKey);
