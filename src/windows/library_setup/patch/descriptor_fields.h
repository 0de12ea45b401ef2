#pragma once

#include <QString>

class TMemAPIBasic;

// Reading the fields of the patch grid's text tables: numbers and named addresses.
class DescriptorFields {
public:
    DescriptorFields() = delete;

    // A decimal number with blanks and tabs around it allowed; text that is not a number reads as 0.
    static int number(const QString& field);

    // The global element index and the parameter a named address names, as a binding of the address
    // would take them (its channel part is ignored). False, with both left as they were, when there is
    // no memory API or the address names no parameter.
    static bool resolveAddress(const TMemAPIBasic* api, const QString& address, int* element, int* parameter);
};
