/*
 * Builds the vintage phaser editor from the CPhaserForm helpers and keeps the colour knob's
 * pictures in step with the mode switch and the stage dial. The constructor builds the widgets and
 * binds their addresses through languageChange. It then connects the mode switch's state changes
 * and the stage dial's value changes to ChageColorDialImage before finishConstruction. The four
 * level dials come from kLevels, each with a read-out at the same index, and kColour marks the
 * colour dial.
 */
#include "effects/phaser/vintage_phaser.h"

#include "effects/phaser/phaser_texts.h"
#include "widgets/cached_background.h"
#include "widgets/controls/dials/dial_high_precision.h"
#include "widgets/controls/dials/dial_switch.h"
#include "widgets/controls/buttons/on_off_button_images.h"
#include "widgets/controls/buttons/toggle_control_images.h"

namespace {

// One level dial: its object name, its read-out's object name, its x position (the read-out sits 4
// pixels to the right of it) and its picture strip.
struct LevelDial {
    const char* dial;
    const char* readout;
    int x;
    const char* image;
};

constexpr LevelDial kLevels[] = {
    {"cDialHighPrecision_MANUAL", "cIndicator_MANUAL", 85, "vph_Vo_Manual.png"},
    {"cDialHighPrecision1_DEPTH", "cIndicator_DEPTH", 143, "vph_Vo_Depth.png"},
    {"cDialHighPrecision_FEEDBACK", "cIndicator_FEEDBACK", 201, "vph_Vo_Feedback.png"},
    {"cDialHighPrecision_COLOR", "cIndicator_COLOR", 259, "vph_Vo_Color.png"},
};
// Index of the colour entry in kLevels and the member arrays; only this dial gets a taller fixed
// place, a lower effective area and pictures that change with mode and stage.
constexpr int kColour = 3;
// Level dials run 0 to 250, matching the 251 entries of the level text table.
constexpr int kVintageLevelMaximum = 250;

} // namespace

VintagePhaser::VintagePhaser(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CPhaserForm(parent, name, flags, 66, QSize(330, 250), "VintagePhaser", "Vintage Phaser", "VintagePhaser")
{
    build();
    languageChange();
    connect(m_mode, &CToggleControlBase::stateChanged, this, &VintagePhaser::ChageColorDialImage);
    connect(m_stage, &QAbstractSlider::valueChanged, this, &VintagePhaser::ChageColorDialImage);
    finishConstruction(name);
}

void VintagePhaser::build()
{
    addBackground("textLabel1", "vph_Back.png");
    m_mode = addSwitch("cToggleControlImages_MODE", QRect(53, 108, 49, 15), "vph_Sw_Mode.png", 2);
    // The speed dial uses a 52-picture strip and is fixed at its place; its effective area is 44 x
    // 44.
    m_speed = addSwitchDial("cDialSwitch_SPEED", QRect(27, 49, 48, 52), "vph_Vo_Speed.png", 52, true);
    m_speed->setEffective(QRect(QPoint(0, 0), QPoint(44, 44)));
    for (size_t i = 0; i < std::size(kLevels); ++i) {
        const bool colour = int(i) == kColour;
        // The colour dial is 55 high from y 38 and the others 44 high from y 49, so every level
        // dial ends at y 93.
        const QRect place = colour ? QRect(kLevels[i].x, 38, 48, 55) : QRect(kLevels[i].x, 49, 48, 44);
        CDialHighPrecision* dial = addDial(kLevels[i].dial, place, kLevels[i].image, 51, colour);
        dial->setRange(0, kVintageLevelMaximum);
        dial->setMinDegree(-150.0);
        dial->setMaxDegree(150.0);
        dial->setHighPrecision(true);
        // The colour dial's effective area starts 8 pixels down to match its taller place.
        dial->setEffective(colour ? QRect(QPoint(0, 8), QPoint(44, 52)) : QRect(QPoint(0, 0), QPoint(44, 44)));
        m_levels[i] = dial;
    }
    // Stage positions run 0 to 3 in single steps over 90 degrees, from -150 to -60; the scope
    // rectangles are in form coordinates, inside the dial's place at (32, 152).
    m_stage = addDial("cDialHighPrecision_STAGE", QRect(32, 152, 89, 83), "vph_Vo_Stage.png", 4, true);
    m_stage->setRange(0, 3);
    m_stage->setSteps(1, 1);
    m_stage->setMinDegree(-150.0);
    m_stage->setMaxDegree(-60.0);
    m_stage->setOpposite(true);
    m_stage->setEffective(QRect(QPoint(0, 0), QPoint(78, 82)));
    m_stage->setEffectiveScope1(QRect(QPoint(51, 215), QPoint(69, 231)));
    m_stage->setEffectiveScope2(QRect(QPoint(37, 201), QPoint(55, 214)));
    m_stage->setEffectiveScope3(QRect(QPoint(32, 184), QPoint(51, 200)));
    m_stage->setEffectiveScope4(QRect(QPoint(35, 167), QPoint(55, 183)));

    m_speedReadout = addReadout("cIndicator_SPEED", QRect(26, 95, 46, 16), "vph_Fontback_hz.png",
                                "vph_Fontback_Sync.png", "vph_Font.png", QPoint(5, 3));
    for (size_t i = 0; i < std::size(kLevels); ++i) {
        m_levelReadouts[i] = addReadout(kLevels[i].readout, QRect(kLevels[i].x + 4, 95, 36, 16), "vph_Fontback.png",
                                        nullptr, "vph_Font.png", QPoint(5, 3));
    }
    m_foot = addFootSwitch("cOnOffButtonImages_FOOT", QRect(196, 106, 59, 123), "vph_Sw_Foot4.png",
                           QRect(QPoint(1, 55), QPoint(54, 121)));
    m_foot->setClickDelay(0);

    // The speed dial is a CDialSwitch passed as a CDialHighPrecision, like the level dials after
    // it.
    connectReadout(m_speed, m_speedReadout);
    for (size_t i = 0; i < std::size(kLevels); ++i)
        connectReadout(m_levels[i], m_levelReadouts[i]);
}

void VintagePhaser::initEditor()
{
    setTexts({m_speedReadout}, vintageSpeedText);
    setTexts({m_levelReadouts[0], m_levelReadouts[1], m_levelReadouts[2], m_levelReadouts[3]}, vintageLevelText);
}

bool VintagePhaser::colourActive(bool modeOn, int stage)
{
    // For example, colourActive(true, 3) is false and colourActive(false, 3) is true; mode on with
    // stage 0 is also inactive.
    return modeOn ? stage == 1 || stage == 2 : stage == 3;
}

void VintagePhaser::ChageColorDialImage()
{
    CIndicator* readout = m_levelReadouts[kColour];
    // The read-out is disabled while its background and font are swapped and enabled again
    // afterwards; the dial only changes its picture list, so its value and binding stay as they
    // are.
    readout->setEnabled(false);
    // Reads the current switch state and stage value itself, so either signal can trigger it
    // regardless of its argument.
    const bool active = colourActive(m_mode->getState(), m_stage->value());
    m_levels[kColour]->setImageList(QString::fromLatin1(active ? "vph_Vo_Color.png" : "vph_Vo_Color_dis.png"));
    CachedBackground::setWindowPicture(readout, picture(active ? "vph_Fontback.png" : "vph_Fontback_dis.png"));
    readout->setFontImage(picture(active ? "vph_Font.png" : "vph_Font_dis.png"));
    readout->setEnabled(true);
}
