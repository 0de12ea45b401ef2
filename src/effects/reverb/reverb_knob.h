#pragma once

#include "link/notifiers/mem_proxy.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

class CReverbGraph;
class QMouseEvent;
class QPainter;

// One draggable parameter knob of the reverb graph: a bound object without a window that lives as a
// child of its CReverbGraph, draws itself into the graph's picture and edits one effect parameter.
// Its place on the graph shows the parameter in the graph's terms (a time on the time axis, a
// frequency on the frequency axis), and dragging it along its path writes the parameter. Every new
// value from the memory is handed to the graph's model.
//
// Knob values are in the model's units; the raw value differs by an offset for the LPF (34), the
// ratios and the low frequency (1), and the initial delay is rescaled between the knob's range and
// the raw range read when the knob is attached.
class ReverbKnob : public QObject, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    enum class Rows { Two, Three };

    ReverbKnob(int type, QPoint start, QPoint end, QPoint textOffset, int textWidth, const QString& picture, Rows rows,
               CReverbGraph* graph, const char* name);
    ~ReverbKnob() override;

    int type() const { return m_type; }
    void setRange(float minimum, float maximum);
    float minimum() const { return m_min; }
    float maximum() const { return m_max; }
    QPoint pathStart() const { return m_start; }
    QPoint pathEnd() const { return m_end; }

    // Shows a value and applies it to the graph; nothing is written to the memory.
    void setDisplayValue(int value);
    int shownValue() const { return m_shown; }

    // The knob's rectangle on the graph for the model's current value and the graph's zoom.
    QRect position() const;
    // Whether the knob can be placed in the current time span: false for a room-size or ratio knob
    // whose smallest value lies beyond it. Inactive knobs draw greyed and write nothing. (Not the
    // binding's active flag, which TMemProxyBasic::isActive() gives.)
    bool isActive() const;
    bool dragging() const { return m_dragging; }
    QString valueText() const { return m_text; }

    void draw(QPainter* painter) const;
    void pressed(QMouseEvent* event);
    void moved(QMouseEvent* event);
    void released(QMouseEvent* event);

    // Model value <-> raw parameter value.
    float knobValueOf(int raw) const;
    int rawValueOf(float value) const;
    int rawMinimum() const { return m_rawMin; }
    int rawMaximum() const { return m_rawMax; }

    // The zoom index the initial-delay drag saved (-1 when none); shared by every knob.
    static int savedZoom() { return s_savedZoom; }

    void attach() override;
    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    // Writes a knob value (as its raw value, all marks, sent) when the knob is active, bound and not
    // being refreshed.
    void setValue(float value);

private:
    bool isBound() const;
    float spanOfDrag() const;
    float knobTime() const;
    float timeAt(QPoint anchor) const;
    float frequencyAt(QPoint anchor) const;
    float frequencyOfParameter() const;
    int valueAt(QPoint anchor, QPoint pointer) const;
    QPoint timeCorner() const;
    QPoint frequencyCorner() const;
    QPoint linearCorner() const;
    void refresh();
    void updateText(int raw);
    void writeRaw(int raw);

    CReverbGraph* m_graph;
    int m_type;
    QPoint m_start;
    QPoint m_end;
    QPoint m_textOffset;
    int m_textWidth;
    QPixmap m_picture;
    Rows m_rows;
    float m_min = 0;
    float m_max = 0;
    int m_shown = 0;
    int m_rawMin = 0;
    int m_rawMax = 0;
    QString m_text = QStringLiteral("None");
    bool m_dragging = false;
    bool m_pressed = false;
    QPoint m_pressPoint;
    QRect m_pressRect;

    static int s_savedZoom;
};
