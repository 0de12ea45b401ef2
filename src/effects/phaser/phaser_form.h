#pragma once

#include "effects/frame/effect_editor_frame.h"
#include "widgets/controls/displays/indicator.h"

#include <QList>
#include <QString>

class CDialHighPrecision;
class CDialSwitch;
class COnOffButtonImages;
class CToggleControlImages;
class QLabel;

// What the phaser editors share: a picture of the unit's front panel with image dials, image
// switches, a foot switch and small read-outs that show a dial's value while the pointer is over the
// dial, while it is held and for the read-out's display time after each change. Every picture comes
// from the editor's own picture folder.
class CPhaserForm : public CEffectEditorFrame {
    Q_OBJECT

public:
    // Speed and rate dials: 0 is the off position below the range, the tempo-synchronised setting.
    static constexpr int kSwitchMaximum = 251;
    static constexpr double kSwitchMinDegree = -132.0;
    static constexpr double kSwitchMaxDegree = 150.0;
    static constexpr double kSwitchOffDegree = -156.0;
    // Read-outs without a text of their own show value / 25 with two decimals.
    static constexpr int kReadoutDivisor = 25;

    ~CPhaserForm() override;

    const QList<CIndicator*>& readouts() const { return m_readouts; }

public Q_SLOTS:
    void languageChange() override;

protected:
    CPhaserForm(QWidget* parent, const char* name, Qt::WindowFlags flags, int effectType, QSize size,
                const char* className, const char* caption, const char* folder);

    QPixmap picture(const char* name) const;
    QLabel* addBackground(const char* name, const char* pictureName);
    // An image-lookup dial with a strip of subImages pictures; fixed at its place when asked.
    CDialHighPrecision* addDial(const char* name, const QRect& place, const char* image, int subImages, bool fixed);
    // A speed or rate dial (CDialSwitch) with its off position.
    CDialSwitch* addSwitchDial(const char* name, const QRect& place, const char* image, int subImages, bool fixed);
    // A text read-out over a background picture, drawn with a font picture; a sync picture, when
    // given, shows at value 0.
    CIndicator* addReadout(const char* name, const QRect& place, const char* background, const char* syncImage,
                           const char* font, QPoint fontOffset);
    // A read-out that shows one picture per value.
    CIndicator* addPictureReadout(const char* name, const QRect& place, const char* image, int subImages);
    // The dial drives the read-out: held, hovered and changed.
    void connectReadout(CDialHighPrecision* dial, CIndicator* readout);
    COnOffButtonImages* addFootSwitch(const char* name, const QRect& place, const char* image, const QRect& effective);
    CToggleControlImages* addSwitch(const char* name, const QRect& place, const char* image, int subImages);
    // Installs a value-to-text function on read-outs.
    static void setTexts(std::initializer_list<CIndicator*> readouts, TValueLookupFunc function);

    // Uncovering shows every child: the read-outs that show nothing now are hidden again.
    void refreshWhileWorking() override;

private:
    const char* m_className;
    const char* m_caption;
    const QString m_folder;
    QList<CIndicator*> m_readouts;
};
