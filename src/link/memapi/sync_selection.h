#pragma once

#include <QMap>

// What a synchronisation or a fetch covers: for each bulk data type letter, the entry numbers of
// that type. An entry is selected when it is present with true. Whoever a selection is handed to
// owns it from then on.
class SyncSelection : public QMap<int, QMap<int, bool>> {
public:
    using QMap<int, QMap<int, bool>>::QMap;

    bool isSelected(int letter, int number) const
    {
        const auto type = constFind(letter);
        return type != constEnd() && type->value(number, false);
    }
};
