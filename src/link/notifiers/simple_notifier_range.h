#pragma once

#include "link/notifiers/simple_notifier.h"

// A notifier of one parameter over a run of channels: from its bound channel on, channel count
// channels, each registered with its own hub. Its process() and value() follow the bound channel.
class CSimpleNotifierRange : public CSimpleNotifier {
    Q_OBJECT

public:
    explicit CSimpleNotifierRange(QObject* parent = nullptr);
    ~CSimpleNotifierRange() override;

    int channelCount() const { return m_channelCount; }

    // Registers channel + count - 1 down to channel.
    void attach() override;
    // Unregisters the same channels in the same order when active; active is cleared in any case.
    void detach() override;

public Q_SLOTS:
    // Stores the count; the registrations follow at the next attach.
    void setChannelCount(int count) { m_channelCount = count; }

private:
    int m_channelCount = 1;
};
