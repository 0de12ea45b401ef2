#pragma once

#include "hostsdk/mp_notification_sink.h"
#include "link/component/comp_aggregate.h"

// The host's notifications to the editor. The editor acts on one: the host's MIDI port configuration
// changed, after which the link re-reads the port lists and selects its ports again.
class CompIMPNotificationSink : public CompAggregate<IMPNotificationSink, IID_IMPNotificationSink> {
public:
    explicit CompIMPNotificationSink(CompIMPInitialise* outer);

    // S_FALSE for any other notification (and for a null id). On the user-interface thread the port
    // refresh runs at once and its result is answered; from another thread it is posted there and
    // the answer is S_FALSE.
    HRESULT MPNotify(const GUID* id) override;

    // The port refresh of the editor object; 1 without a link.
    int refreshPorts();
};

