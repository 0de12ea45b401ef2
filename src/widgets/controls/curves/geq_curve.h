#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/curve_maths/geq_curve_model.h"

#include <QWidget>

#include <optional>

class CCurveTables;

// The combined response of a 31-band graphic EQ as a row of vertical bars, one per pixel column,
// over the palette's background picture (without one it shows only its background colour). Bound to
// a graphic-EQ element: it watches the band gains (parameters 4-34) and the display mode (35: below
// 3 a symmetric display of +-20 dB around the middle, from 3 attenuation only, 0 dB at the top and
// -40 dB at the bottom) of the bound element and channel. Display only: the editor's faders change
// the gains. Set default and restore write all 31 gains, store writes their records; the memory
// API's filter neither resets it on a Ctrl-click nor takes undo snapshots for it.
//
// Every refresh reads the 32 values and sums the bands' half-shapes (TGeqCurveModel); a paint draws
// the background and the bars of that sum. The shape table is made off the user-interface thread
// (CCurveTables); until it exists the curve shows its background only, and it draws as soon as the
// table is ready.
class CGEQCurve : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    static constexpr int kFirstGain = 4;
    static constexpr int kLimitType = 35;

    explicit CGEQCurve(QWidget* parent = nullptr, const char* name = nullptr);
    CGEQCurve(QWidget* parent, const char* name, CCurveTables& tables);
    ~CGEQCurve() override;

    QSize sizeHint() const override;
    void attach() override;
    void detach() override;

    const TGeqCurveModel::TGains& gains() const { return m_gains; }
    int mode() const { return m_mode; }
    // The sum last computed; empty before the table is ready.
    const TGeqCurveModel* model() const { return m_model ? &*m_model : nullptr; }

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
    void readValues();
    void accumulate();
    void tablesReady();

    CCurveTables& m_tables;
    std::optional<TGeqCurveModel> m_model;
    TGeqCurveModel::TGains m_gains{};
    int m_mode = 0;
};
