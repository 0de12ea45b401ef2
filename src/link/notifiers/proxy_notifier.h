#pragma once

#include "link/notifiers/simple_notifier_range.h"

#include <QString>

// A run-of-channels notifier that a widget owns, named so that its owner can find it.
class CProxyNotifier : public CSimpleNotifierRange {
    Q_OBJECT

public:
    CProxyNotifier(QObject* parent, const QString& name, int channelCount);
    ~CProxyNotifier() override;
};
