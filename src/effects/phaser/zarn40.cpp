/*
 * Builds the Zarn40 editor: a foot switch, a speed switch dial with a text read-out, and a
 * four-position mode dial with a picture read-out. The constructor builds the widgets, binds
 * addresses through languageChange, then calls finishConstruction. In initEditor only the speed
 * read-out gets a text function; the mode read-out shows one of its four pictures.
 */
#include "effects/phaser/zarn40.h"

#include "effects/phaser/phaser_texts.h"
#include "widgets/controls/dials/dial_high_precision.h"
#include "widgets/controls/dials/dial_switch.h"
#include "widgets/controls/buttons/on_off_button_images.h"

Zarn40::Zarn40(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CPhaserForm(parent, name, flags, 65, QSize(200, 250), "Zarn40", "Zarn40", "Zarn40")
{
    build();
    languageChange();
    finishConstruction(name);
}

void Zarn40::build()
{
    addBackground("textLabel4", "zr4_Back.png");
    m_foot = addFootSwitch("cOnOffButtonImages_Foot", QRect(84, 146, 46, 67), "zr4_Sw_Foot4.png",
                           QRect(QPoint(1, 23), QPoint(31, 53)));

    m_speed = addSwitchDial("cDialSwitch_SPEED", QRect(119, 23, 62, 66), "zr4_Vo_Speed.png", 52, true);
    // Starts the speed at 1, the first rate entry, rather than at the sync position 0.
    m_speed->setValue(1);
    m_speed->setNotchTarget(3.7);
    m_speed->setNotchesVisible(false);
    m_speed->setEffective(QRect(QPoint(0, 0), QPoint(50, 50)));
    m_speedReadout = addReadout("cIndicator_SPEED", QRect(124, 88, 44, 13), "zr4_Fontback_hz.png",
                                "zr4_Fontback_Sync.png", "zr4_Font.png", QPoint(4, 2));

    m_mode = addDial("cDialHighPrecision_MODE", QRect(26, 23, 65, 66), "zr4_Vo_Mode.png", 4, true);
    // Mode positions run 0 to 3 in single steps, with clockwise turning off; the scope rectangles
    // are in form coordinates, inside the dial's place at (26, 23).
    m_mode->setRange(0, 3);
    m_mode->setSteps(1, 1);
    m_mode->setClockwise(false);
    m_mode->setEffective(QRect(QPoint(0, 0), QPoint(50, 50)));
    m_mode->setEffectiveScope1(QRect(QPoint(26, 64), QPoint(39, 83)));
    m_mode->setEffectiveScope2(QRect(QPoint(40, 72), QPoint(53, 88)));
    m_mode->setEffectiveScope3(QRect(QPoint(54, 72), QPoint(70, 88)));
    m_mode->setEffectiveScope4(QRect(QPoint(71, 64), QPoint(88, 83)));
    m_modeReadout = addPictureReadout("cIndicator_MODE", QRect(20, 88, 72, 13), "zr4_Fontback_Mode.png", 4);

    connectReadout(m_speed, m_speedReadout);
    connectReadout(m_mode, m_modeReadout);
}

void Zarn40::initEditor()
{
    setTexts({m_speedReadout}, zarn40SpeedText);
}
