#pragma once

#include "effects/equalizer/veq_model.h"
#include "effects/equalizer/veq_param.h"
#include "link/notifiers/mem_proxy.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <memory>
#include <vector>

class CSimpleNotifier;
class TMemAPIBasic;

// The frequency-response display of the six-band equaliser, bound to the whole kEffect element of
// one effect unit ("FEkEffect"). It reads the unit's 26 equaliser parameters (kEffectParam1-26)
// through one mapping each into its TVEQModel and draws, over its label picture, a gain scale, a
// frequency scale, each band's curve, the overall curve and a draggable point per band that is on.
//
// A press inside the graph takes the nearest band that is on; dragging moves its frequency and,
// where the band has a gain (peaking bands, and the outer bands while their type is a shelf), its
// gain; every move writes the console value and the picture follows through the graph's observers.
// Flat zeroes the gains (and turns off outer pass filters), default restores all 27 parameters,
// zoom halves or doubles the gain range. A change of the console's sample rate refreshes the model
// and writes each band frequency as v - 1 and then v, so that the console sets every band up again at
// the new rate. User-interface thread; a refresh arriving elsewhere is carried there.
class CVEQGraph : public QLabel, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    // The graph rectangle in the widget (edges included in hits).
    static constexpr QRect kGraphRect{28, 21, 474, 140};
    static constexpr double kMinimumFrequency = 20;
    static constexpr double kMaximumFrequency = 20000;
    static constexpr double kHighRateMaximumFrequency = 40000;
    static constexpr double kHighRate = 88200;
    static constexpr double kDefaultGainRange = 18;
    static constexpr int kEffectElement = 87;

    explicit CVEQGraph(QWidget* parent = nullptr, const char* name = nullptr);
    ~CVEQGraph() override;

    QSize sizeHint() const override;
    void attach() override;
    void detach() override;

    // Builds the 26 mappings with the parameters' value ranges, once (nothing while they exist).
    void buildParamMappings(TMemAPIBasic& api);
    const VEQParam* mapping(int position) const;

    const TVEQModel& model() const { return m_model; }
    double minimumFrequency() const { return kMinimumFrequency; }
    double maximumFrequency() const { return m_maximumFrequency; }
    double gainTop() const { return m_top; }
    double gainBottom() const { return m_bottom; }
    int selectedBand() const { return m_selected; }
    bool band1GainInUse() const { return m_gain1; }
    bool band6GainInUse() const { return m_gain6; }
    // The band a press at a widget point takes: the nearest band that is on; 0 when none is.
    int hitTestBand(QPoint at) const;
    // The point of a band in graph coordinates (over 473 x 139 pixels, as it is drawn).
    QPoint bandPoint(int band) const;
    // The gain a band's point shows: 0 dB for an outer band whose gain is not in use.
    double shownGain(int band) const;
    // Draws the whole graph into a picture of the widget's size.
    QPixmap render() const;

    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }
    void doFlat();
    void doDefault();
    void handle_sampleFreqChange(int value);
    void doZoomIn();
    void doZoomOut();
    void setG1Status(int type);
    void setG6Status(int type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct SDrag {
        bool pressed = false;
        QPoint press;
        bool vertical = false;
        double frequency = 0;
        double gain = 0;
        int targetPosition = -1;
        double targetValue = 0;
    };

    void refreshModel();
    void watchSampleRate();
    void setDragTarget(int position, double value);
    void writeDragValue();
    void writeParameter(int position, int value);
    void drawGainScale(QPainter& painter) const;
    void drawFrequencyScale(QPainter& painter) const;
    void drawCurves(QPainter& painter) const;
    void drawCurve(QPainter& painter, short band, const QColor& colour) const;
    void drawPoints(QPainter& painter) const;

    TVEQModel m_model;
    std::vector<std::unique_ptr<VEQParam>> m_mappings;
    QPixmap m_pointer;
    double m_maximumFrequency = kMaximumFrequency;
    double m_top = kDefaultGainRange;
    double m_bottom = -kDefaultGainRange;
    bool m_gain1 = true;
    bool m_gain6 = true;
    int m_selected = 0;
    SDrag m_drag;
};
