/*
 * Builds the dual phaser editor from the CPhaserForm helpers. The constructor calls build, then
 * languageChange, then finishConstruction. build lays the background first, then the two rows
 * described by kRows, then phaser B's sweep switches, both on/off switches and the mode dial. Each
 * row's dials drive their read-outs through connectReadout, and initEditor later installs the
 * value-to-text functions on those read-outs.
 */
#include "effects/phaser/dual_phaser.h"

#include "effects/phaser/phaser_texts.h"
#include "widgets/controls/dials/dial_high_precision.h"
#include "widgets/controls/dials/dial_switch.h"
#include "widgets/controls/buttons/toggle_control_images.h"

#include <tuple>

namespace {

// The two rows of the form: what differs between LFO 1 with phaser A and LFO 2 with phaser B.
struct PhaserRow {
    // Object names of the row's controls and read-outs; languageChange finds controls by these
    // names to give them their addresses.
    const char* rate;
    const char* shape;
    const char* depth;
    const char* feedback;
    const char* onOff;
    const char* rateReadout;
    const char* depthReadout;
    const char* feedbackReadout;
    // Pixel positions in the form: dialY is shared by the rate, depth and feedback dials, shapeY
    // places the shape switch, depthX the depth dial, onOffY the on/off switch and readoutY all
    // three read-outs.
    int dialY;
    int shapeY;
    int depthX;
    int onOffY;
    int readoutY;
    // Picture file names in the editor's picture folder; syncImage goes only to the rate read-out,
    // levelBackground backs the depth and feedback read-outs, and font draws all three.
    const char* rateImage;
    const char* shapeImage;
    const char* depthImage;
    const char* feedbackImage;
    const char* onOffImage;
    const char* rateBackground;
    const char* syncImage;
    const char* levelBackground;
    const char* font;
};

// Row 0 is the upper row (LFO 1, phaser A) and row 1 the lower; buildRow and the loop in build
// index this table, so its order must match the member arrays.
constexpr PhaserRow kRows[] = {
    {"LFO1_RATE", "LFO1_SHAPE", "Phaser_A_DEPTH", "Phaser_A_FEEDBACK", "Phaser_A_ON_OFF", "cIndicator_LFO1_RATE",
     "cIndicator_Phaser_A_DEPTH", "cIndicator_Phaser_A_FEEDBACK", 50, 55, 150, 50, 105, "dph_Vo_Rate_1.png",
     "dph_Sw_Shape_1.png", "dph_Vo_Depth_A.png", "dph_Vo_Feedback_A.png", "dph_Sw_onoff_A.png",
     "dph_Fontback_hz_1.png", "dph_Fontback_Sync_1.png", "dph_Fontback_top.png", "dph_Font_top.png"},
    {"LFO2_RATE", "LFO2_SHAPE", "Phaser_B_DEPTH", "Phaser_B_FEEDBACK", "Phaser_B_ON_OFF", "cIndicator_LFO2_RATE",
     "cIndicator_Phaser_B_DEPTH", "cIndicator_Phaser_B_FEEDBACK", 137, 143, 151, 138, 193, "dph_Vo_Rate_2.png",
     "dph_Sw_Shape_2.png", "dph_Vo_Depth_B.png", "dph_Vo_Feedback_B.png", "dph_Sw_onoff_B.png",
     "dph_Fontback_hz_2.png", "dph_Fontback_Sync_2.png", "dph_Fontback_under.png", "dph_Font_under.png"},
};
// Top of the depth and feedback range 0 to 250, which is 251 values, the number of entries in the
// level and depth text tables.
constexpr int kLevelMaximum = 250;
// Area given to setEffective for the depth and feedback dials, in the dial's own coordinates from
// (0, 0) to (60, 58).
const QRect kKnobArea(QPoint(0, 0), QPoint(60, 58));

} // namespace

DualPhaser::DualPhaser(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CPhaserForm(parent, name, flags, 67, QSize(530, 210), "DualPhaser", "Dual Phaser", "DualPhaser")
{
    // The controls must exist before languageChange, which looks them up by object name to set
    // their addresses.
    build();
    languageChange();
    finishConstruction(name);
}

void DualPhaser::build()
{
    addBackground("textLabel1", "dph_Back.png");
    buildRow(0);
    buildRow(1);
    // The two sweep switches differ only in name, x position and picture; both are three-picture
    // vertical switches with reversed switching, at y 135.
    const std::tuple<const char*, int, const char*> sweeps[] = {{"Phaser_B_SWEEP_LFO_LFO2", 297, "dph_Sw_Lfo.png"},
                                                                {"Phaser_B_SWEEP_NORM_REV", 329, "dph_Sw_Synk.png"}};
    for (const auto& [name, x, image] : sweeps) {
        CToggleControlImages* sweep = addSwitch(name, QRect(x, 135, 28, 54), image, 3);
        sweep->setOperation(CToggleControlBase::VerticalSwitch);
        sweep->setSWReverse(true);
    }
    // Both on/off switches share the column at x 384 and differ only in y and picture.
    for (const PhaserRow& row : kRows) {
        CToggleControlImages* onOff = addSwitch(row.onOff, QRect(384, row.onOffY, 22, 50), row.onOffImage, 3);
        onOff->setOperation(CToggleControlBase::VerticalSwitch);
    }
    // Four positions, 1 to 4, over a 90-degree sweep with opposite turning; the four scope
    // rectangles are in form coordinates, since they lie inside the dial's place at (439, 135).
    m_mode = addDial("ModeDial", QRect(439, 135, 52, 60), "dph_Vo_Mode.png", 4, false);
    m_mode->setRange(1, 4);
    m_mode->setMinDegree(-45.0);
    m_mode->setMaxDegree(45.0);
    m_mode->setOpposite(true);
    m_mode->setEffective(QRect(QPoint(0, 0), QPoint(46, 60)));
    m_mode->setEffectiveScope1(QRect(QPoint(439, 141), QPoint(451, 154)));
    m_mode->setEffectiveScope2(QRect(QPoint(452, 135), QPoint(462, 149)));
    m_mode->setEffectiveScope3(QRect(QPoint(463, 135), QPoint(475, 149)));
    m_mode->setEffectiveScope4(QRect(QPoint(476, 141), QPoint(490, 154)));
}

// Creates one row's controls and read-outs from kRows[index] and stores them at the same index of
// the member arrays; index must be 0 or 1.
void DualPhaser::buildRow(int index)
{
    const PhaserRow& row = kRows[index];
    const auto i = size_t(index);
    // The rate dial comes from addSwitchDial, so it has the shared switch range and off position;
    // its effective area is 60 x 60 although its place is 58 high.
    m_rates[i] = addSwitchDial(row.rate, QRect(36, row.dialY, 60, 58), row.rateImage, 51, false);
    m_rates[i]->setEffective(QRect(QPoint(0, 0), QPoint(60, 60)));
    CToggleControlImages* shape = addSwitch(row.shape, QRect(106, row.shapeY, 21, 52), row.shapeImage, 3);
    shape->setOperation(CToggleControlBase::VerticalSwitch);
    shape->setTurnoverOrder(true);

    // Only the depth dial's x differs between the rows (150 or 151); the feedback dial sits at x
    // 217 in both.
    m_depths[i] = addDial(row.depth, QRect(row.depthX, row.dialY, 60, 57), row.depthImage, 51, false);
    m_depths[i]->setMinDegree(-144.0);
    m_depths[i]->setMaxDegree(144.0);
    // Only phaser A's depth dial gets a magnification of 0.25; phaser B's keeps the dial's own
    // setting.
    if (index == 0)
        m_depths[i]->setMagnification(0.25);
    m_feedbacks[i] = addDial(row.feedback, QRect(217, row.dialY, 60, 57), row.feedbackImage, 51, false);
    m_feedbacks[i]->setMinDegree(-150.0);
    m_feedbacks[i]->setMaxDegree(150.0);
    for (CDialHighPrecision* dial : {m_depths[i], m_feedbacks[i]}) {
        dial->setRange(0, kLevelMaximum);
        dial->setHighPrecision(true);
        dial->setEffective(kKnobArea);
    }

    // Only the rate read-out gets a sync picture; the depth and feedback read-outs pass nullptr,
    // so addReadout skips that step.
    m_rateReadouts[i] = addReadout(row.rateReadout, QRect(44, row.readoutY, 44, 13), row.rateBackground, row.syncImage,
                                   row.font, QPoint(4, 2));
    m_depthReadouts[i] = addReadout(row.depthReadout, QRect(164, row.readoutY, 34, 13), row.levelBackground, nullptr,
                                    row.font, QPoint(4, 2));
    m_feedbackReadouts[i] = addReadout(row.feedbackReadout, QRect(230, row.readoutY, 34, 13), row.levelBackground,
                                       nullptr, row.font, QPoint(4, 2));
    // The rate dial is a CDialSwitch passed as a CDialHighPrecision; each read-out now follows its
    // dial's value, press and hover.
    connectReadout(m_rates[i], m_rateReadouts[i]);
    connectReadout(m_depths[i], m_depthReadouts[i]);
    connectReadout(m_feedbacks[i], m_feedbackReadouts[i]);
}

// LFO 1 and LFO 2 read their rates from separate tables, while the depth and feedback read-outs of
// both phasers each share one function.
void DualPhaser::initEditor()
{
    setTexts({m_rateReadouts[0]}, dualLfo1RateText);
    setTexts({m_rateReadouts[1]}, dualLfo2RateText);
    setTexts({m_depthReadouts[0], m_depthReadouts[1]}, dualDepthText);
    setTexts({m_feedbackReadouts[0], m_feedbackReadouts[1]}, dualFeedbackText);
}
