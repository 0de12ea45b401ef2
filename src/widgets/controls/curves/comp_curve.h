#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/curve_maths/comp_curve_model.h"

#include <QPixmap>
#include <QWidget>

// The compressor section's static transfer curve (output level against input level, -72 to +18 dB on
// both axes) for its four types, bound to the threshold parameter; it also watches gain (7), knee or
// width (8), ratio (6) and type (3) of the same element and channel. Display only: it edits nothing,
// and set default, restore, store and set nominal do nothing.
//
// The curve is drawn after attach (from the cached values, all zero at first: the diagonal) and again
// after each refresh that changed any of its cached values or limits, over the background (the
// palette's picture, captured at the first drawing), into the picture that paintEvent shows.
class CCompCurve : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    static constexpr int kGain = 7;
    static constexpr int kKnee = 8;
    static constexpr int kRatio = 6;
    static constexpr int kType = 3;
    static const QColor kLineColour;

    explicit CCompCurve(QWidget* parent = nullptr, const char* name = nullptr);
    ~CCompCurve() override;

    QSize sizeHint() const override;
    void attach() override;
    void detach() override;

    const TCompCurveModel::TParams& params() const { return m_params; }
    // How many times the curve was drawn.
    int drawCount() const { return m_drawCount; }
    const QPixmap& curvePicture() const { return m_picture; }

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The cached numbers: threshold, gain, knee and ratio with their limits, and the type.
    struct TCache {
        int threshold = 0, thresholdMin = 0, thresholdMax = 0;
        int gain = 0, gainMin = 0, gainMax = 0;
        int knee = 0, kneeMin = 0, kneeMax = 0;
        int ratio = 0, ratioMin = 0, ratioMax = 0;
        int type = 0;
        bool operator==(const TCache&) const = default;
    };

    static void drawIfPending(CCompCurve* curve);
    TCache readCache() const;
    void drawCurve();
    QPixmap background();

    TCache m_cache;
    TCompCurveModel::TParams m_params;
    QPixmap m_background;
    QPixmap m_picture;
    int m_drawCount = 0;
    bool m_drawPending = false;
};
