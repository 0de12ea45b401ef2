#pragma once

#include "effects/frame/effect_editor_frame.h"

#include <QHash>
#include <QString>

class CDial;
class CLabelDisplay;
class CMovieWidget;
class CPixmapMeter;
class CPixmapSwitcher;
class CPullDownMenu;
class CToggleControl;

// The editor of the modelled tape deck ("Dravo", 533 x 270): a left and a right tape machine, each
// with its tape-type menu (0 "Swiss 70", 1 "Swiss 78", 2 "Swiss 85", 3 "America 70") and dials
// whose pictures follow that type, the tape animation (old or new tape, full or half speed), two
// level meters and two VU meters, and switches for recording, old/new tape, speed and make-up.
//
// - Every picture of a side shows the side's tape type (updateLeftView / updateRightView).
// - The record switch chooses the machines' picture group ("_r_" while recording), the level
//   meters' sources (kMeterVU3/4, or kMeterVU5/6 while recording) and which side's tape type the
//   meters and the VU-adjust dial show (the right one while recording).
// - The VU-adjust switch swaps the VU-adjust dial and the lower meter pair: never both visible.
class Dravo : public CEffectEditorFrame {
    Q_OBJECT

public:
    static constexpr int kTapeTypes = 4;

    explicit Dravo(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // The speed switch's state.
    virtual bool playbackSpeed() const;

    int leftImage() const { return m_leftImage; }
    int rightImage() const { return m_rightImage; }
    int meterMode() const { return m_meterMode; }
    bool vuAdjustView() const { return m_vuAdjustView; }
    // The tape animation; its opener points it at the folder the animation files ship in.
    CMovieWidget* tapeMovie() const { return m_movie; }
    // The label colour of a tape type: red for the Swiss 70 and 78, white for the others.
    static QColor fontColourOf(int tapeType);

    template <typename T>
    T* formWidget(const char* name) const
    {
        return qobject_cast<T*>(m_widgets.value(QString::fromLatin1(name)));
    }

public Q_SLOTS:
    // Both sides show tape type n.
    void setCurrentImage(int n);
    // A side's menu chose tape type n.
    void setLeftImage(int n);
    void setRightImage(int n);
    void handleRecord(bool on);
    void doVUChange();
    void updateVUControls();
    void setLeftFontColor(int n);
    void setRightFontColor(int n);
    // Points the level meters at the sources of a record state; nothing without a memory API.
    void meterModeChange(int mode);
    void setPlaybackSpeed(bool full);
    void languageChange() override;

Q_SIGNALS:
    void updateLeftView(int n);
    void updateRightView(int n);

protected:
    void initEditor() override;
    // Takes the record state from the console and the animation speed from the speed switch.
    void setUpForUnit() override;
    // Uncovering showed every child: the VU-adjust choice holds again.
    void refreshWhileWorking() override;

private:
    void build();
    void connectParts();
    void applyColour(const char* label, const QColor& colour);
    void placeRightMachine();

    QHash<QString, QWidget*> m_widgets;
    CPixmapSwitcher* m_leftMachine = nullptr;
    CPixmapSwitcher* m_rightMachine = nullptr;
    CToggleControl* m_record = nullptr;
    CToggleControl* m_speed = nullptr;
    CMovieWidget* m_movie = nullptr;
    CDial* m_vuAdjustDial = nullptr;
    CPixmapMeter* m_levelMeters[2] = {};
    CPixmapMeter* m_vuMeters[2] = {};
    int m_leftImage = 1;
    int m_rightImage = 1;
    int m_meterMode = 0;
    bool m_vuAdjustView = false;
};
