#pragma once

#include "link/notifiers/simple_notifier.h"

// The notifier through which the console asks for a window: bound to one kOstrlWindow parameter, it
// announces every value the console writes there, also a value equal to the last one (each write is
// a request, so the same value twice toggles the window twice). A refresh on another thread is
// carried to the user-interface thread, so the connected window slots always run there. Only value
// changes are acted on; default, restore, store and nominal operations are ignored.
class COstrlNotifier : public CSimpleNotifier {
    Q_OBJECT

public:
    explicit COstrlNotifier(QObject* parent = nullptr);

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    // Writes the value to the console also when it is unchanged; announces nothing.
    void setValue(int value) override;
};
