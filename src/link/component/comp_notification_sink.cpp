/*
 * Acts only on the host's port-configuration notification, refreshing the editor's ports directly
 * on the user-interface thread and otherwise posting a wrapper of this object to run the refresh
 * there.
 */
#include "link/component/comp_notification_sink.h"

#include "hostsdk/app_server.h"
#include "link/component/comp_aggregate_impl.h"
#include "link/component/simple_marshaller.h"

template class CompAggregate<IMPNotificationSink, IID_IMPNotificationSink>;

CompIMPNotificationSink::CompIMPNotificationSink(CompIMPInitialise* outer)
    : CompAggregate(outer, "CompIMPNotificationSink")
{
}

HRESULT CompIMPNotificationSink::MPNotify(const GUID* id)
{
    if (!id || *id != MPNOTIFY_PortConfigurationChanged)
        return S_FALSE;
    if (isGuiThread())
        return refreshPorts();
    (new TObjWrapper(this))->post();
    return S_FALSE;
}

int CompIMPNotificationSink::refreshPorts()
{
    return editor()->refreshPorts();
}
