#pragma once

#include "effects/reverb/reverb_model.h"
#include "link/notifiers/mem_proxy.h"
#include "widgets/cached_background.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QWidget>

#include <array>

class ReverbKnob;
class QPainter;

// A bound widget that draws the predicted response of the console's reverb as a box in perspective
// (time to the right, frequency into the depth, level upwards): the decay of three bands (100 Hz,
// 1 kHz, 10 kHz) as filled profiles, the decay time over frequency on the floor and the input
// filters' response on the left wall. Ten ReverbKnob children sit on the axes and edit the effect
// parameters 1-10 of the unit the graph is bound to; the numbers come from the graph's CReverbModel.
//
// The graph paints over its parent's picture (the zoom's time grid) and draws nothing but its erased
// background while the parent has none. Layers are recomputed only when a parameter that changes
// them was set, at the next paint.
class CReverbGraph : public QWidget, public CachedBackground, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(revType reverbType READ reverbType WRITE setReverbType)
    Q_PROPERTY(bool undoEnable READ undoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)

public:
    enum revType { Large_Hall = 0, Medium_Hall = 1, Warm_Room = 2, Woody_Room = 3, Plate_1 = 4, Plate_2 = 5 };
    Q_ENUM(revType)

    // Graph parameter types shared with the knobs and the model.
    enum ParameterType {
        kRevTime = 1, kDiffusion = 2, kInitialDelay = 3, kHpf = 4, kLpf = 5, kRoomSize = 6,
        kHiRatio = 7, kLoRatio = 8, kDecay = 9, kSpare = 10, kAlgorithm = 11, kLoFreq = 12,
    };
    static constexpr int kKnobCount = 10;
    static constexpr int kZoomCount = 9;
    static constexpr int kNoType = -1;

    explicit CReverbGraph(QWidget* parent = nullptr, const char* name = nullptr);
    ~CReverbGraph() override;

    // Applies one graph parameter (value truncated) to the model, zooms to fit when asked and marks
    // the layers it changes.
    void setParameter(int type, float value);
    // The model's value of a graph parameter type; 0 for other types.
    int parameter(int type) const;
    // Shows the preset of a reverb type on the knobs and in the model; writes nothing to the memory.
    void applyPreset(int type);
    static QString presetName(int type);
    // Zooms to fit the effect parameters 1, 2 and 6 of a unit, whatever the auto-zoom flag; nothing
    // without a memory API.
    void zoomToUnit(int unit);

    revType reverbType() const { return m_reverbType; }
    int zoom() const { return m_zoom; }
    bool autoZoom() const { return m_autoZoom; }
    static float spanOf(int zoom);
    float span() const { return spanOf(m_zoom); }
    int draggedType() const { return m_draggedType; }
    void setDraggedType(int type) { m_draggedType = type; }
    const CReverbModel& model() const { return m_model; }
    ReverbKnob* knob(int number) const { return m_knobs[number - 1]; }
    ReverbKnob* knobOfType(int type) const;
    ReverbKnob* knobAt(QPoint point) const;
    QColor outlineColour(int band) const { return m_outline[band]; }
    QColor fillColour(int band) const { return m_fill[band]; }

    void attach() override;
    TMemProxy* proxyAt(QMouseEvent* event) override;
    using TMemProxy::namedAddress;
    using TMemProxy::numDefaultKind;
    using TMemProxy::undoEnable;

public Q_SLOTS:
    void setZoom(int index);
    void setReverbType(const revType type);
    void setAutoZoom(bool on) { m_autoZoom = on; }
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
    void reloadMemoryAPIValues() { process(nullptr, procRefresh, 0); }
    void setUndoEnable(bool on) { TMemProxy::setUndoEnable(on); }
    void setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }

Q_SIGNALS:
    void zoomUpdated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum Layer { kBand0, kBand1, kBand2, kDecayCurve, kFilterCurve, kLayerCount };

    void createKnobs();
    void runAutoZoom(int type);
    int fittingZoom() const;
    void markLayers(int type);
    void applyDiffusionColours(int diffusion);
    void recomputeLayers();
    void computeBand(int band);
    void computeDecayCurve();
    void computeFilterCurve();
    void drawBands(QPainter& painter) const;
    void drawGuides(QPainter& painter) const;

    CReverbModel m_model;
    std::array<ReverbKnob*, kKnobCount> m_knobs{};
    ReverbKnob* m_dragged = nullptr;
    int m_zoom = 8;
    revType m_reverbType = Large_Hall;
    bool m_autoZoom = false;
    bool m_buttonReleased = true;
    int m_draggedType = kNoType;
    std::array<bool, kLayerCount> m_dirty{true, true, true, true, true};
    std::array<QPolygon, CReverbModel::kBandCount> m_bands;
    std::array<float, 280> m_bandBuffer{};
    std::array<float, 90> m_decayValues{};
    QPolygon m_decayCurve;
    std::array<float, 90> m_filterValues{};
    QPolygon m_filterCurve;
    std::array<QColor, CReverbModel::kBandCount> m_outline;
    std::array<QColor, CReverbModel::kBandCount> m_fill;
};
