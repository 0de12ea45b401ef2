#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/curve_maths/gate_curve_model.h"

#include <QWidget>

#include <vector>

// The gate section's static transfer curve for gate and ducking, one pixel per dB from the
// bottom-left corner (input -72 dB in the left column, output -72 dB in the bottom row), bound to the
// threshold parameter; it also watches range (7) and type (5) of the same element and channel.
// Display only: it edits nothing, and set default, restore, store and set nominal do nothing.
//
// Every refresh reads the values and limits and repaints, changed or not. The curve is not scaled to
// the widget: a narrower widget shows less of it. The segments are computed when the values or the
// size change; a paint draws the palette's background picture and the stored segments.
class CGateCurve : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    static constexpr int kRange = 7;
    static constexpr int kType = 5;
    static const QColor kLineColour;

    explicit CGateCurve(QWidget* parent = nullptr, const char* name = nullptr);
    ~CGateCurve() override;

    QSize sizeHint() const override;
    void attach() override;
    void detach() override;

    // The values last read, threshold and range limited to their limits.
    const TGateCurveModel::TParams& params() const { return m_params; }
    const std::vector<TGateCurveModel::TSegment>& segments() const { return m_segments; }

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
    void resizeEvent(QResizeEvent* event) override;

private:
    void computeSegments();

    TGateCurveModel::TParams m_params;
    std::vector<TGateCurveModel::TSegment> m_segments;
};
