#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"
#include "widgets/controls/displays/meter_subscription.h"
#include "widgets/controls/displays/posted_bytes_inbox.h"
#include "widgets/range_control.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <span>

// A bar meter of one of the console's level or gain-reduction meters. It subscribes to the memory
// API's meter hub while it is bound and shows the level the hub delivers (about ten times a second)
// as the lit part of its meter picture, and the held peak as one lit segment of the same picture.
//
// The level is shown on a scale of N points (the range control holds the level index 0..N): 12
// points for a vertical picture, 32 for a horizontal one or in 32-point mode, and the gain-reduction
// scale (12 points, the bar hanging from the top or growing from the right, no peak) in reduction
// mode, where the reduction picture stands in for the meter picture. A meter repaints only when its
// level index or its peak index changes.
//
// Deliveries off the user-interface thread carry their bytes there inside a posted event. A meter
// never writes to the memory; Ctrl-click resets and undo snapshots pass it by.
class CMeter : public QWidget, public RangeControl, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QPixmap meterImage READ meterImage WRITE setMeterImage)
    Q_PROPERTY(QPixmap reductionImage READ reductionImage WRITE setReductionImage)
    Q_PROPERTY(bool reductionMode READ reductionMode WRITE setReductionMode)
    Q_PROPERTY(bool points32Mode READ points32Mode WRITE setPoints32Mode)
    Q_PROPERTY(meterChMode chMode READ chMode WRITE setChMode)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    enum meterChMode { anyCh = 0, evenCh = 1, oddCh = 2 };
    Q_ENUM(meterChMode)

    enum EScale : int { k12Point = 0, k32Point = 1, kReduction = 2 };

    // The reset level of a gain-reduction meter (nothing lit).
    static constexpr uint16_t kReductionResetLevel = 65535;

    explicit CMeter(QWidget* parent = nullptr, const char* name = nullptr);
    ~CMeter() override;

    // The entries of a scale, ascending.
    static std::span<const uint16_t> scaleEntries(EScale scale);
    // The number of a scale's entries not greater than a value (0..N), by binary search.
    static int scalePosition(EScale scale, uint16_t value);

    const QPixmap& meterImage() const { return m_meterImage; }
    const QPixmap& reductionImage() const { return m_reductionImage; }
    // The picture drawn: the reduction picture in reduction mode when there is one, else the meter
    // picture.
    const QPixmap& shownImage() const;
    bool reductionMode() const { return m_reductionMode; }
    bool points32Mode() const { return m_points32Mode; }
    meterChMode chMode() const { return m_chMode; }
    bool isVertical() const { return m_vertical; }
    EScale scale() const { return m_scale; }
    int scalePoints() const { return maxValue(); }
    int levelIndex() const { return value(); }
    int peakIndex() const { return m_peakIndex; }
    uint16_t rawLevel() const { return m_rawLevel; }
    int step() const { return m_step; }
    // The channel the meter subscribes: the bound channel mapped by chMode.
    int meterChannel() const;
    // Where the meter draws, in widget coordinates: the lit bar and the peak segment (empty when
    // not drawn). Follow the last redraw.
    QRect litRect() const { return m_litRect; }
    QRect peakRect() const { return m_peakRect; }
    // Redraws since construction (each changed level or peak costs one).
    int redrawCount() const { return m_redraws; }

    void attach() override;
    void detach() override;
    // Input, bus, AUX, matrix and stereo meters (indexes below 126) connect without an address.
    bool connectsWhileInactive(int index) const override;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    // Fixes the widget to the picture's size and takes the orientation from it (narrower than high
    // is vertical); re-initialises the scale.
    void setMeterImage(const QPixmap& picture);
    void setReductionImage(const QPixmap& picture) { m_reductionImage = picture; }
    void setReductionMode(bool on);
    void setPoints32Mode(bool on);
    // Ignored while the meter is bound (active): detach, set the mode, bind again.
    void setChMode(meterChMode mode);
    // Nothing lit, no peak; scale and step are kept.
    void resetMeter();
    void onlineChange(bool online);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void valueChange() override;

private:
    void initScale();
    void takeSample(const UINT8* data);
    void redraw();
    void swapPicturesForMode();
    void computeGeometry();

    QPixmap m_meterImage;
    QPixmap m_reductionImage;
    bool m_vertical = true;
    bool m_swapped = false;
    bool m_reductionMode = false;
    bool m_points32Mode = false;
    meterChMode m_chMode = anyCh;
    EScale m_scale = k12Point;
    uint16_t m_rawLevel = 0;
    uint16_t m_rawPeak = 0;
    uint16_t m_lastRawPeak = 0;
    int m_peakIndex = 0;
    int m_step = 0;
    bool m_redrawNeeded = false;
    MeterSubscription m_subscription;
    PostedBytesInbox m_inbox{this, 4, [this](const uint8_t* bytes) { takeSample(bytes); }};
    QRect m_litRect;
    QRect m_peakRect;
    int m_redraws = 0;
};
