#pragma once

#include "effects/surround/doppler/atdp_mem_proxy.h"
#include "widgets/cached_background.h"

#include <QPixmap>
#include <QWidget>

#include <vector>

// The small graph of the auto-doppler editor that shows how the pitch of the moving source changes,
// as the listener hears it, from the start time to the end time, with a tagged marker at the transit
// time. It is drawn from the unit's trajectory in the trajectory store and changes only when the
// window calls calculatePitch(); its binding watches nothing. User-interface thread only.
class CPitchGraph : public QWidget, public CachedBackground, public AutoDopplerHelpers::CATDPMemProxy {
    Q_OBJECT

public:
    static constexpr int kWidth = 103;
    static constexpr int kHeight = 78;

    explicit CPitchGraph(QWidget* parent = nullptr, const char* name = nullptr);

    int markerColumn() const { return m_markerColumn; }
    bool dopplerFlag() const { return m_doppler; }
    const std::vector<int>& samples() const { return m_samples; }
    const QPixmap& tagPicture() const { return m_tag; }

public Q_SLOTS:
    void calculatePitch();
    void process(const UINT8* data, int operation, UInt32 extra) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_tag;
    int m_markerColumn = -1;
    bool m_doppler = true;
    std::vector<int> m_samples;
};
