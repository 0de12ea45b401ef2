/*
 * Names the notifier and sets its channel span before any attach.
 */
#include "link/notifiers/proxy_notifier.h"

CProxyNotifier::CProxyNotifier(QObject* parent, const QString& name, int channelCount)
    : CSimpleNotifierRange(parent)
{
    setObjectName(name);
    setChannelCount(channelCount);
}

CProxyNotifier::~CProxyNotifier() = default;
