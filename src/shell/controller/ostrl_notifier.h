#pragma once

#include "link/notifiers/simple_notifier.h"

// The notifier through which the console asks for a window: bound to one kOstrlWindow parameter, it
// announces every value the console writes there, also a value equal to the last one (each write is
// a request, so the same value twice toggles the window twice). A refresh on another thread is
// carried to the user-interface thread, so the connected window slots always run there. Only value
// changes are acted on; default, restore, store and nominal operations are ignored.
//
// A refresh announces the console's requests that arrived since the last one it served, once each
// (TMemAPIBasic::windowRequestCount), whatever the refreshes were for: the notice of a state that
// the editor's windows wrote at the address, even one that arrives after the write, announces
// nothing, and two requests told in one refresh toggle twice. The requests before binding are not
// announced, and a refresh while the windows' openers are blocked (a window writes its state) leaves
// the requests for the next one.
class COstrlNotifier : public CSimpleNotifier {
    Q_OBJECT

public:
    explicit COstrlNotifier(QObject* parent = nullptr);

    void attach() override;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    // Writes the value to the console also when it is unchanged; announces nothing.
    void setValue(int value) override;

private:
    int m_requestsServed = 0; // user-interface thread, and binding under the memory API's lock
};
