#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"
#include "widgets/controls/displays/meter_subscription.h"
#include "widgets/controls/displays/posted_bytes_inbox.h"

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class CSimpleNotifier;

// A lamp on one of the console's meters: it shows picture 0 (off) while the editor is offline or the
// watched switch (stateNamedAddress) is off, else picture 1 while the level reaches the threshold and
// picture 2 while it stays below. The threshold is an entry of a scale table chosen by the value at
// thresholdNamedAddress, or thresholdLevel without a table. Deliveries off the user-interface thread
// carry their bytes there inside a posted event. A meter never writes to the memory.
class CThresholdMeter : public QWidget, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString imageList READ imageList WRITE setImageList)
    Q_PROPERTY(QString pathPrefix READ pathPrefix WRITE setPathPrefix)
    Q_PROPERTY(int meterThresholdTableId READ meterThresholdTableId WRITE setMeterThresholdTableId)
    Q_PROPERTY(int thresholdLevel READ thresholdLevel WRITE setThresholdLevel)
    Q_PROPERTY(QString stateNamedAddress READ stateNamedAddress WRITE setStateNamedAddress)
    Q_PROPERTY(QString thresholdNamedAddress READ thresholdNamedAddress WRITE setThresholdNamedAddress)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    explicit CThresholdMeter(QWidget* parent = nullptr, const char* name = nullptr);
    ~CThresholdMeter() override;

    QString imageList() const { return m_names.join(QLatin1Char(';')); }
    QString pathPrefix() const { return m_pathPrefix; }
    int meterThresholdTableId() const { return m_tableId; }
    int thresholdLevel() const { return m_thresholdLevel; }
    QString stateNamedAddress() const { return m_stateAddress; }
    QString thresholdNamedAddress() const { return m_thresholdAddress; }
    int currentPicture() const { return m_current; }
    int level() const { return m_level; }
    bool isOnline() const { return m_online; }
    // The picture the present level, state, threshold and online flag ask for.
    int pictureIndex() const;

    void attach() override;
    void detach() override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    void resetMeter();
    void setImageList(const QString& names);
    void setPathPrefix(const QString& prefix);
    void triggerUpdate();
    void changeState(int value);
    void changeThreshold(int value);
    // Take effect at the next attach.
    void setStateNamedAddress(const QString& address) { m_stateAddress = address; }
    void setThresholdNamedAddress(const QString& address) { m_thresholdAddress = address; }
    void setMeterThresholdTableId(int key) { m_tableId = key; }
    void onlineChange(bool online);
    // Stored in 16 bits; used from the next evaluation.
    void setThresholdLevel(int level) { m_thresholdLevel = uint16_t(level); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void loadTable();
    void reloadPictures();
    void selectPicture(int index);
    void deleteWatchers();
    void takeLevel(const UINT8* data);

    QStringList m_names;
    QString m_pathPrefix;
    QList<QPixmap> m_pictures;
    int m_level = 0;
    int m_current = 0;
    QString m_stateAddress;
    QString m_thresholdAddress;
    CSimpleNotifier* m_stateWatcher = nullptr;
    CSimpleNotifier* m_thresholdWatcher = nullptr;
    int m_state = 0;
    int m_threshold = 0;
    int m_lastUsable = 0;
    bool m_online = false;
    uint16_t m_thresholdLevel = 0;
    int m_tableId = 0;
    const quint16* m_table = nullptr;
    MeterSubscription m_subscription;
    PostedBytesInbox m_inbox{this, 2, [this](const uint8_t* bytes) { takeLevel(bytes); }};
};
