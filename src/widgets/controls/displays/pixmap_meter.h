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
#include <vector>

// A meter shown as one slice of a picture strip cut into nSubImages equal slices (stacked top to
// bottom, or side by side): the level, compared with a list of ascending bounds, selects the slice.
// The bounds come from a scale table of the memory API (meterTableId) or from the meter's own list
// (boundList, hexadecimal, ";"-separated; nSubImages - 1 bounds are compared). Deliveries off the
// user-interface thread carry their bytes there inside a posted event. A meter never writes to the
// memory.
class CPixmapMeter : public QWidget, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString imageList READ imageList WRITE setImageList)
    Q_PROPERTY(QString pathPrefix READ pathPrefix WRITE setPathPrefix)
    Q_PROPERTY(SubDirection subDirection READ subDirection WRITE setSubDirection)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(QString boundList READ boundList WRITE setBoundList)
    Q_PROPERTY(int meterTableId READ meterTableId WRITE setMeterTableId)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    enum SubDirection { ColImages = 0, RowImages = 1 };
    Q_ENUM(SubDirection)

    explicit CPixmapMeter(QWidget* parent = nullptr, const char* name = nullptr);
    ~CPixmapMeter() override;

    QString imageList() const { return m_names.join(QLatin1Char(';')); }
    QString pathPrefix() const { return m_pathPrefix; }
    SubDirection subDirection() const { return m_direction; }
    int nSubImages() const { return m_nSubImages; }
    QString boundList() const { return m_boundText; }
    int meterTableId() const { return m_tableId; }
    int currentImage() const { return m_current; }
    int shownSlice() const { return m_shownSlice; }
    const std::vector<uint16_t>& bounds() const { return m_bounds; }
    // The number of compared bounds not greater than a 14-bit level.
    int levelIndex(int level) const;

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
    void setCurrentImage(int index);
    virtual void resetMeter();
    virtual void onlineChange(bool online);
    void setImageList(const QString& names);
    void setPathPrefix(const QString& prefix);
    void setBoundList(const QString& text);
    // Takes effect at the next attach.
    void setMeterTableId(int key) { m_tableId = key; }
    void setSubDirection(SubDirection direction);
    // Counts below 1 count as 1; a new count refills the own bounds with 0xFFFF and parses the list.
    void setnSubImages(int count);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void parseBounds();
    void reslice();
    void takeLevel(const UINT8* data);
    void showLevelIndex(int index);

    QStringList m_names;
    QString m_pathPrefix;
    QString m_boundText;
    QList<QPixmap> m_pictures;
    std::vector<uint16_t> m_bounds{0};
    // The memory API's table chosen at attach (valid until the memory API shuts down); null for the
    // own bounds, which are always read as they are now.
    const quint16* m_table = nullptr;
    int m_tableSearched = 0;
    int m_levelIndex = 0;
    int m_current = 0;
    int m_shownSlice = 0;
    int m_nSubImages = 1;
    int m_tableId = 0;
    SubDirection m_direction = ColImages;
    MeterSubscription m_subscription;
    PostedBytesInbox m_inbox{this, 2, [this](const uint8_t* bytes) { takeLevel(bytes); }};
};
