#pragma once

#include "link/notifiers/mem_proxy.h"
#include "widgets/curve_maths/eq_curve_model.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <optional>

class CCurveTables;

// The response of a four-band parametric EQ as a filled curve over 128 frequency columns, bound to a
// whole EQ element: it watches parameters 0-14 of the bound element and channel (mode, the bands'
// Q, frequency and gain, the pass-filter switches), not the parameter of its address.
//
// Every notified change posts one redraw (a burst of notifications redraws once); the redraw reads
// the 15 parameters and the limits of frequency and gain, computes the curve (TEqCurveModel) and
// draws it over the background (the palette's picture, captured at the first drawing) into the
// picture that paintEvent shows: the area under the curve as one polygon, the curve over it as one
// line. A resize redraws a curve drawn before. A redraw posted for a curve deleted meanwhile is
// dropped.
//
// A left-button drag moves the band whose frequency is nearest the press: sideways its frequency, up
// and down its gain (the gain that brings the curve to the pointer); both are written on every
// move and the curve follows through the refresh. Undo snapshots (store) and Ctrl-click resets (set
// default) cover all 15 parameters.
//
// The shape table is made off the user-interface thread (CCurveTables); until it exists the curve
// shows its background and ignores presses, and it draws as soon as the table is ready.
class CEqCurve : public QWidget, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    static constexpr int kParameterCount = 15;
    static constexpr int kMode = 0;
    static constexpr int kHighPassOn = 4;
    static constexpr int kLowPassOn = 14;
    // The Q, frequency and gain parameters of each band.
    static constexpr int kBandParameters[TEqCurveModel::kBandCount][3] = {{1, 2, 3}, {5, 6, 7}, {8, 9, 10}, {11, 12, 13}};
    static const QColor kFillColour;
    static const QColor kLineColour;

    explicit CEqCurve(QWidget* parent = nullptr, const char* name = nullptr);
    CEqCurve(QWidget* parent, const char* name, CCurveTables& tables);
    ~CEqCurve() override;

    QSize sizeHint() const override;
    void attach() override;
    void detach() override;

    // The state the curve was last drawn from; empty before the table is ready.
    const TEqCurveModel* model() const { return m_model ? &*m_model : nullptr; }
    const TEqCurveModel::TParams& params() const { return m_params; }
    bool dragging() const { return m_dragging; }
    int selectedBand() const { return m_selectedBand; }
    bool redrawPending() const { return m_redrawPending; }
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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static void redrawNow(CEqCurve* curve);
    void postRedraw();
    void tablesReady();
    void readParameters();
    void drawCurve();
    QPixmap background();

    CCurveTables& m_tables;
    std::optional<TEqCurveModel> m_model;
    TEqCurveModel::TParams m_params;
    QPixmap m_background;
    QPixmap m_picture;
    QPoint m_pressPoint;
    bool m_dragging = false;
    bool m_redrawPending = false;
    bool m_drawnOnce = false;
    int m_selectedBand = 0;
    int m_pressFrequency = 0;
    int m_pressCurveValue = 0;
};
