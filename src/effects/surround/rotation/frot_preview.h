#pragma once

#include "effects/surround/rotation/frot_mem_proxy.h"
#include "effects/surround/rotation/frot_motion.h"
#include "widgets/cached_background.h"

#include <QTimer>
#include <QWidget>

// The small animated picture of the field-rotation editor: it plays the effect's motion on its own,
// independently of the console, from the unit's keys, speeds and play modes (FrotMotion), drawing
// the field as an ellipse with its direction line, the two offset keys and the offset's path between
// them. It only reads the parameters; it writes nothing.
//
// Its single-shot timer runs from construction for the preview's whole life, shown or hidden, so that
// the picture is at the right phase whenever it is shown: every 45 ms a tick, 1000 ms at the start
// and at the end of a cycle. User-interface thread only.
class CFrotPreview : public QWidget, public CachedBackground, public CFrotMemProxy {
    Q_OBJECT

public:
    static constexpr int kWidth = 112;
    static constexpr int kHeight = 109;

    explicit CFrotPreview(QWidget* parent = nullptr, const char* name = nullptr);
    ~CFrotPreview() override;

    void attach() override;
    const FrotMotion& motion() const { return m_motion; }
    QTimer* rateTimer() { return &m_rateTimer; }

public Q_SLOTS:
    void setIpModeOffset(int value);
    void setRotMode(int value);
    void setRadiusKey1(int value);
    void setRadiusKey2(int value);
    void setRratioKey1(int value);
    void setRratioKey2(int value);
    void setOffsetXKey1(int value);
    void setOffsetXKey2(int value);
    void setOffsetYKey1(int value);
    void setOffsetYKey2(int value);
    void setSpRadius(int value);
    void setSpRRatio(int value);
    void setSpOffset(int value);
    void setSpDegree(int value);
    void setPbModeRadius(int value);
    void setPbModeRRatio(int value);
    void setPbModeOffset(int value);
    void setPbModeDegree(int value);
    void setRadius(int value);
    void setRratio(int value);
    void setOffsetX(int value);
    void setOffsetY(int value);
    void setDegree(int value);
    void setDegreeStep(int step);
    void process(const UINT8* data, int operation, UInt32 extra) override;
    void rateTimerSlot();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restartCycle();
    void keysChanged();
    void schedule(int interval);

    FrotMotion m_motion;
    QTimer m_rateTimer;
};
