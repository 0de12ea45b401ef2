#pragma once

#include <QtGlobal>

#include <span>
#include <string_view>

// The constant tables behind TValueTexts, built once per process from the data files on first use.
namespace ValueTextTables {

struct TextTable {
    const char* const* texts = nullptr; // `count` texts, a null pointer, then the table's name
    int count = 0;
};

// The table of a key (a kind, or kind x 1000 + rate for kinds 6 and 7); empty for an unknown key.
TextTable find(int key);
// Every table key, ascending.
std::span<const int> keys();

struct ScaleTable {
    const quint16* values = nullptr;
    int count = 0;
};
ScaleTable findScale(int key);
std::span<const int> scaleKeys();

// Position of a text in a table; -1 when it has none.
int indexOf(int key, std::string_view text);

} // namespace ValueTextTables
