/*
 * Draws the effect editors' keys, radio groups, toggles, lamps, switchers and a tape animation in
 * each of their states, one panel per test, then saves a screenshot of the window and compares
 * regions of it. Each test builds a Panel on the fixture's window, which sets the background
 * picture and the column captions. Controls are placed with Panel::cell and labelled per row. Each
 * control is then put into a state by setOn or setState, by a mouse press that is never released,
 * or by values written through the fixture's memory API and console cable. Screenshot::of captures
 * the window, and areaOf cuts a control's rectangle out of the image, so that states can be
 * compared pixel by pixel.
 */
#include "widgets/cached_background.h"
#include "widgets/controls/displays/animation_player.h"
#include "widgets/controls/buttons/button_group.h"
#include "widgets/controls/buttons/circle_button.h"
#include "widgets/controls/displays/hotspot_label.h"
#include "widgets/controls/displays/movie_widget.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/buttons/on_off_button_images.h"
#include "widgets/controls/displays/pixmap_switcher.h"
#include "widgets/controls/buttons/radio_button.h"
#include "widgets/controls/buttons/radio_button_images.h"
#include "widgets/controls/displays/state_display_widget.h"
#include "widgets/controls/buttons/toggle_control.h"
#include "widgets/controls/buttons/toggle_control_images.h"

#include "button_fixture.h"
#include "support/screenshot.h"

#include "ui_support/utilities_pictures.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace button_screenshot_test {

using namespace ButtonTest;
using LinkTest::expire;
using MemApiTest::kBackupKeySelect;
using MemApiTest::kKeySelectSelCh;

namespace {

// The panel grid has columns 64 pixels apart starting at x 80 and rows 40 pixels apart starting at
// y 24; the 80 pixels on the left hold the row captions.
constexpr int kColumn = 64;
constexpr int kRow = 40;
constexpr int kLeft = 80;
constexpr int kTop = 24;

QPixmap picture(const char* name)
{
    return NS_Utilities::loadPixmap(QString::fromLatin1(name));
}

// A panel of the effect editors' background with a caption per row and column, so that a person
// looking at the picture sees which state each control is in.
class Panel {
public:
    Panel(QWidget& window, QSize size, const QStringList& columns)
        : m_window(window)
    {
        // A fixed size gives every run a screenshot of the same size. The background picture is
        // stored for the window, and the radio test reads it back with backgroundPictureOf to
        // check that the group shows it.
        window.setFixedSize(size);
        CachedBackground::setWindowPicture(&window, picture("15000_EE_0.png"));
        for (int column = 0; column < columns.size(); ++column) {
            // Column captions sit in a 14-pixel strip at the top, one column wide each; for
            // example, column 2 spans x 208 to 272.
            caption(columns[column], QRect(kLeft + column * kColumn, 4, kColumn, 14));
        }
    }

    QLabel* caption(const QString& text, const QRect& where)
    {
        // Labels are children of the window, so the window owns and deletes them.
        auto* label = new QLabel(text, &m_window);
        label->setGeometry(where);
        label->setStyleSheet(QStringLiteral("color: rgb(230, 230, 230); font-size: 9px;"));
        return label;
    }
    // Row captions fill the margin left of the first column: they start at x 6 and are 72 pixels
    // wide (kLeft - 8).
    void rowCaption(int row, const QString& text) { caption(text, QRect(6, kTop + row * kRow, kLeft - 8, 16)); }
    // Gives the top-left corner of a control's slot; for example, cell(2, 3) is (272, 104).
    static QPoint cell(int row, int column) { return QPoint(kLeft + column * kColumn, kTop + row * kRow); }

private:
    QWidget& m_window;
};

// A round key of four sections: frame 0 unlit, frame s with section s lit (1 top, 2 bottom, 3 left,
// 4 right), drawn here because the host's picture set has no round key.
QPixmap circleStrip()
{
    // Five 33-pixel frames are stacked vertically in one 33 x 165 strip, and frame f starts at y =
    // 33 f.
    constexpr int kSide = 33;
    QPixmap strip(kSide, kSide * 5);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt counts pie angles counter-clockwise from three o'clock, in sixteenths of a degree. A
    // 90-degree pie starting at 45 covers the top quarter, at 225 the bottom, at 135 the left and
    // at 315 the right. Entry 0 is never used, because frame 0 has no lit section.
    const int startAngles[] = {0, 45, 225, 135, 315};
    for (int frame = 0; frame < 5; ++frame) {
        const QRectF circle(1, frame * kSide + 1, kSide - 2, kSide - 2);
        painter.setPen(QPen(QColor(20, 20, 20), 1.5));
        painter.setBrush(QColor(70, 74, 80));
        painter.drawEllipse(circle);
        if (frame > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(90, 220, 240));
            // The lit quarter is inset by 2 pixels so that the dark rim stays visible around it.
            painter.drawPie(circle.adjusted(2, 2, -2, -2), startAngles[frame] * 16, 90 * 16);
        }
        painter.setPen(QPen(QColor(20, 20, 20), 1));
        const QPointF centre = circle.center();
        // Every frame gets the two diagonals that split the key into its four sections.
        painter.drawLine(centre + QPointF(-11, -11), centre + QPointF(11, 11));
        painter.drawLine(centre + QPointF(-11, 11), centre + QPointF(11, -11));
    }
    return strip;
}

// The area a widget covers in the window.
QRect areaOf(const QWidget* widget, const QWidget& window)
{
    // mapTo gives the widget's top-left corner in window coordinates; together with its size, that
    // is the rectangle to cut from the screenshot.
    return QRect(widget->mapTo(&window, QPoint()), widget->size());
}

} // namespace

// ConsoleFixture provides the memory API and the console cable that the memory-bound controls
// need.
class ButtonScreenshot : public ConsoleFixture {};

TEST_F(ButtonScreenshot, OnOffButtonsInEachState)
{
    Panel panel(window, QSize(360, 250), {QStringLiteral("off"), QStringLiteral("on"), QStringLiteral("pressed"),
                                          QStringLiteral("blinking")});
    // Each row lists one key's off, tracking and on pictures, in the order that setOffState,
    // setTrackingState and setOnState take them below.
    const char* keys[][3] = {{"CS_OnOff.png", "CS_Ontrack.png", "CS_OnOn.png"},
                             {"CS_SoloOff.png", "CS_Solotrack.png", "CS_SoloOn.png"},
                             {"CS_SelectOff.png", "CS_Selecttrack.png", "CS_SelectOn.png"}};
    const QStringList names{QStringLiteral("ON key"), QStringLiteral("SOLO key"), QStringLiteral("SEL key")};
    std::vector<COnOffButton*> pictureButtons;
    for (int row = 0; row < 3; ++row) {
        panel.rowCaption(row, names[row]);
        for (int column = 0; column < 3; ++column) {
            auto* button = new COnOffButton(&window, "key");
            button->setOffState(picture(keys[row][0]));
            button->setTrackingState(picture(keys[row][1]));
            button->setOnState(picture(keys[row][2]));
            button->move(Panel::cell(row, column));
            // Column 0 stays off, column 1 is switched on, and column 2 keeps its mouse press with
            // no release, so the screenshot shows the pressed look.
            if (column == 1) {
                button->setOn(true);
            } else if (column == 2) {
                press(button, QPoint(3, 3));
            }
            pictureButtons.push_back(button);
        }
    }
    // The key of channel 3 blinks while its pair partner, channel 2, is selected.
    api->setValue(23, 0, 2, 1, MemApiTest::kAll, 1);
    // The selection is written through the memory API, and the test waits until the console holds
    // it before the blinking key is bound.
    setFromEditor(kBackupKeySelect, kKeySelectSelCh, 0, 2);
    auto* blinking = new COnOffButton(&window, "select");
    blinking->setOffState(picture("CS_SelectOff.png"));
    blinking->setTrackingState(picture("CS_Selecttrack.png"));
    blinking->setOnState(picture("CS_SelectOn.png"));
    blinking->setSelectMode(true);
    blinking->setNamedAddress(QStringLiteral("FEkBackupKeySelect/kKeySelectSelCh;08FEkBackupKeySelect/kKeySelectSelCh"));
    blinking->move(Panel::cell(2, 3));
    // The key is bound as channel 3, and it must already be blinking once it is bound.
    api->bindMemoryProxies(blinking, 3);
    ASSERT_TRUE(blinking->isBlinking());
    // Blinking follows the API's shared phase. If that phase is currently unlit, one expiry of the
    // blink timer moves it to the lit phase, which the final check compares with a lit SEL key.
    if (!api->blinkOnOffState()) {
        ASSERT_TRUE(expire(api->blinkTimer()));
    }

    panel.rowCaption(3, QStringLiteral("strip key"));
    std::vector<COnOffButtonImages*> strips;
    for (int column = 0; column < 3; ++column) {
        auto* button = new COnOffButtonImages(&window, "link");
        button->setImage(picture("frot_psw_lnk.png"));
        button->move(Panel::cell(3, column) - QPoint(0, 6));
        if (column == 1) {
            button->setOn(true);
        } else if (column == 2) {
            press(button, QPoint(3, 3));
        }
        strips.push_back(button);
    }
    panel.rowCaption(4, QStringLiteral("round key"));
    std::vector<CCircleButton*> circles;
    // Each point lies inside one section of the 33-pixel key: (16, 6) top, (16, 27) bottom, (6,
    // 16) left and (27, 16) right. This is the order of frames 1 to 4.
    const QPoint sectionPoints[] = {{16, 6}, {16, 27}, {6, 16}, {27, 16}};
    const QStringList sections{QStringLiteral("top"), QStringLiteral("bottom"), QStringLiteral("left"),
                               QStringLiteral("right")};
    for (int section = 0; section < 4; ++section) {
        auto* circle = new CCircleButton(&window, "circle");
        circle->setBtnStyle(4);
        // Five sub-images match the five frames that circleStrip draws.
        circle->setnSubImages(5);
        circle->setImage(circleStrip());
        // Each key sits 16 pixels below its cell's top, leaving that line for its section caption.
        circle->move(Panel::cell(4, section) + QPoint(0, 16));
        press(circle, sectionPoints[section]);
        panel.caption(sections[section], QRect(Panel::cell(4, section), QSize(kColumn, 14)));
        circles.push_back(circle);
    }

    const Screenshot shot = Screenshot::of(window, QStringLiteral("on_off_buttons"));
    ASSERT_TRUE(shot.saved());
    // In each row, the off key must differ from both the on and the pressed key; on and pressed
    // are not compared with each other.
    for (int row = 0; row < 3; ++row) {
        const QImage off = shot.image().copy(areaOf(pictureButtons[size_t(row * 3)], window));
        const QImage on = shot.image().copy(areaOf(pictureButtons[size_t(row * 3 + 1)], window));
        const QImage pressed = shot.image().copy(areaOf(pictureButtons[size_t(row * 3 + 2)], window));
        EXPECT_NE(off, on) << "row " << row;
        EXPECT_NE(off, pressed) << "row " << row;
    }
    // pictureButtons[7] is row 2, column 1, the SEL key switched on, so the blinking key in its
    // lit phase must match it pixel for pixel.
    EXPECT_EQ(shot.image().copy(areaOf(blinking, window)), shot.image().copy(areaOf(pictureButtons[7], window)))
        << "the blinking key shows its lit phase";
    EXPECT_NE(shot.image().copy(areaOf(strips[0], window)), shot.image().copy(areaOf(strips[1], window)));
    // Pressing section s must select section s and show frame s, and the lit colour (90, 220, 240)
    // must appear within a tolerance of 30 inside that key.
    for (int section = 1; section <= 4; ++section) {
        const CCircleButton* circle = circles[size_t(section - 1)];
        EXPECT_EQ(circle->section(), section);
        EXPECT_EQ(circle->currentIndex(), section);
        EXPECT_TRUE(shot.hasColourNear(QColor(90, 220, 240), 30, areaOf(circle, window))) << "section " << section;
    }
}

TEST_F(ButtonScreenshot, RadioButtonsAndGroups)
{
    Panel panel(window, QSize(360, 150), {QStringLiteral("value 0"), QStringLiteral("value 1"),
                                          QStringLiteral("value 2")});
    // The kInputFader value is set to 1 and the test waits for the console. Every group bound to
    // that address should then switch on the radio whose on-value is 1.
    setFromEditor(MemApiTest::kInputFader, 0, 0, 1);
    panel.rowCaption(0, QStringLiteral("pictures"));
    auto* group = new CButtonGroup(&window, "group");
    // The group starts 4 pixels left of and above the cell, so its buttons, placed at (4, 4)
    // inside it, line up with the grid.
    group->setGeometry(kLeft - 4, kTop - 4, 3 * kColumn, 24);
    std::vector<CRadioButton*> radios;
    for (int index = 0; index < 3; ++index) {
        auto* radio = new CRadioButton(group, "radio");
        radio->setOffState(picture("SurroundDivLinkOff.png"));
        radio->setTrackingState(picture("SurroundDivLinkPush.png"));
        radio->setOnState(picture("SurroundDivLinkOn.png"));
        radio->setOnValue(index);
        radio->setNamedAddress(QStringLiteral("FEkInputFader"));
        radio->move(4 + index * kColumn, 4);
        radios.push_back(radio);
    }
    // The group is bound with channel 0, which is the channel the value above was written to.
    api->bindMemoryProxies(group, 0);
    panel.rowCaption(1, QStringLiteral("strips"));
    auto* strips = new CButtonGroup(&window, "strips");
    strips->setGeometry(kLeft - 4, kTop + kRow - 4, 3 * kColumn, 50);
    std::vector<CRadioButtonImages*> stripRadios;
    const char* stripNames[] = {"frot_psw_dgp_fwd.png", "frot_psw_dgp_lop.png", "frot_psw_dgp_fbk.png"};
    for (int index = 0; index < 3; ++index) {
        auto* radio = new CRadioButtonImages(strips, "mode");
        radio->setImage(picture(stripNames[index]));
        radio->setOnValue(index);
        radio->setNamedAddress(QStringLiteral("FEkInputFader"));
        radio->move(4 + index * kColumn, 4);
        stripRadios.push_back(radio);
    }
    api->bindMemoryProxies(strips, 0);
    // The third strip radio keeps its mouse press with no release, so it is drawn pressed.
    press(stripRadios[2], QPoint(3, 3));
    panel.rowCaption(2, QStringLiteral("standard"));
    auto* plain = new CButtonGroup(&window, "plain");
    plain->setGeometry(kLeft - 4, kTop + 2 * kRow + 10, 3 * kColumn, 24);
    for (int index = 0; index < 3; ++index) {
        auto* radio = new CRadioButton(plain, "plain");
        radio->setOnValue(index);
        // These radio buttons have no pictures, so each gets an explicit 20 x 20 geometry.
        radio->setGeometry(4 + index * kColumn, 2, 20, 20);
        radio->setNamedAddress(QStringLiteral("FEkInputFader"));
    }
    api->bindMemoryProxies(plain, 0);

    const Screenshot shot = Screenshot::of(window, QStringLiteral("radio_buttons"));
    ASSERT_TRUE(shot.saved());
    // With the value at 1, radio 1 is on while radios 0 and 2 are off and share the same pictures,
    // so their areas must match exactly.
    EXPECT_TRUE(radios[1]->isOn());
    EXPECT_NE(shot.image().copy(areaOf(radios[0], window)), shot.image().copy(areaOf(radios[1], window)));
    EXPECT_EQ(shot.image().copy(areaOf(radios[0], window)), shot.image().copy(areaOf(radios[2], window)));
    EXPECT_NE(shot.image().copy(areaOf(stripRadios[1], window)), shot.image().copy(areaOf(stripRadios[0], window)));
    // The group is invisible: around its buttons it shows the window's picture.
    const QPoint corner = group->mapTo(&window, QPoint(1, 1));
    // The group's corner pixel is compared with the stored window picture at the same window
    // point.
    EXPECT_EQ(shot.at(corner.x(), corner.y()),
              QColor(CachedBackground::backgroundPictureOf(&window).toImage().pixel(corner)));
}

TEST_F(ButtonScreenshot, TogglesInEachState)
{
    Panel panel(window, QSize(420, 230), {QStringLiteral("off"), QStringLiteral("frame"), QStringLiteral("on")});
    panel.rowCaption(0, QStringLiteral("speed switch"));
    std::vector<CToggleControl*> speeds;
    // Only columns 0 and 2 are filled, with off and on; the frame column of this row stays empty.
    for (int column = 0; column < 3; column += 2) {
        auto* toggle = new CToggleControl(&window, "speed");
        toggle->setImageList(QStringLiteral("DvspeedOff.png;DvspeedOn.png"));
        toggle->move(Panel::cell(0, column));
        toggle->setState(column == 2);
        speeds.push_back(toggle);
    }
    panel.rowCaption(1, QStringLiteral("make-up (2)"));
    auto* makeUp = new CToggleControl(&window, "makeUp");
    // There are four categories, each an off/on pair. Picture 1 with the state on is expected to
    // show index 3, the fourth name in the list, which fits 1 * 2 + 1.
    makeUp->setnImageCategories(4);
    makeUp->setImageList(QStringLiteral("DvMUSwiss70Off.png;DvMUSwiss70On.png;DvMUSwiss78Off.png;DvMUSwiss78On.png;"
                                        "DvMUSwiss85Off.png;DvMUSwiss85On.png;DvMUAmerica70Off.png;DvMUAmerica70On.png"));
    makeUp->setCurrentImage(1);
    makeUp->setState(true);
    makeUp->move(Panel::cell(1, 2));
    panel.rowCaption(2, QStringLiteral("LED switch"));
    auto* led = new CToggleControl(&window, "driveClean");
    led->setOperation(CToggleControlBase::VerticalSwitch);
    // This list names On before Off; the test only checks that the LED's area is not blank.
    led->setImageList(QStringLiteral("VEQTypeLEDOn.png;VEQTypeLEDOff.png"));
    led->move(Panel::cell(2, 0));
    panel.rowCaption(3, QStringLiteral("lever (strip)"));
    std::vector<CToggleControlImages*> levers;
    for (int column = 0; column < 3; ++column) {
        auto* lever = new CToggleControlImages(&window, "lever");
        lever->setOperation(CToggleControlBase::VerticalSwitch);
        // The strip holds three frames. The lever in column 1 is pressed and moved, and it must
        // show frame 1, which differs from both the off and the on lever.
        lever->setnSubImages(3);
        lever->setImage(picture("dph_Sw_onoff_A.png"));
        lever->move(Panel::cell(3, column) - QPoint(0, 8));
        if (column == 1) {
            press(lever, QPoint(10, 25));
            move(lever, QPoint(10, 25));
        } else if (column == 2) {
            lever->setState(true);
        }
        levers.push_back(lever);
    }

    const Screenshot shot = Screenshot::of(window, QStringLiteral("toggle_controls"));
    ASSERT_TRUE(shot.saved());
    EXPECT_NE(shot.image().copy(areaOf(speeds[0], window)), shot.image().copy(areaOf(speeds[1], window)));
    EXPECT_EQ(makeUp->shownIndex(), 3);
    EXPECT_FALSE(shot.isBlank(areaOf(led, window)));
    EXPECT_EQ(levers[1]->displayedIndex(), 1);
    EXPECT_NE(shot.image().copy(areaOf(levers[0], window)), shot.image().copy(areaOf(levers[1], window)));
    EXPECT_NE(shot.image().copy(areaOf(levers[1], window)), shot.image().copy(areaOf(levers[2], window)));
}

TEST_F(ButtonScreenshot, StateDisplaysSwitchersAndTheTapeAnimation)
{
    Panel panel(window, QSize(560, 330), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                          QStringLiteral("missing")});
    panel.rowCaption(0, QStringLiteral("knee lamp"));
    std::vector<StateDisplayWidget*> lamps;
    for (int column = 0; column < 4; ++column) {
        auto* lamp = new StateDisplayWidget(&window, "knee");
        lamp->setImageList(QStringLiteral("dbx_kneenone.png;dbx_kneeyellow.png;dbx_kneered.png"));
        lamp->setGeometry(QRect(Panel::cell(0, column), lamp->sizeHint()));
        // Values 0 to 2 pick the three lamp pictures. Column 3 gets 5, past the end of the list,
        // and is expected to show the tazmo.png picture instead.
        lamp->setValue(column < 3 ? column : 5);
        lamps.push_back(lamp);
    }
    panel.rowCaption(1, QStringLiteral("link lamp"));
    auto* link = new StateDisplayWidget(&window, "link");
    link->setImageList(QStringLiteral("DBX160LinkBlackLED.png;DBX160LinkRedLED.png"));
    // With boolean logic on, the test expects the value 4 to show the red lamp, even though the
    // list has only two pictures.
    link->setBooleanLogic(true);
    link->setGeometry(QRect(Panel::cell(1, 1), link->sizeHint()));
    link->setValue(4);
    panel.rowCaption(2, QStringLiteral("scale switcher"));
    std::vector<CPixmapSwitcher*> scales;
    for (int column = 0; column < 4; ++column) {
        auto* scale = new CPixmapSwitcher(&window, "scale");
        scale->setImageList(QStringLiteral("13310_GEgeq_2-1.png;13311_GEgeq_2-2.png;13312_GEgeq_2-3.png;13313_GEgeq_2-4.png"));
        scale->move(Panel::cell(2, column) - QPoint(0, 6));
        // Each column shows one of the four pictures, 0 to 3, so columns 0 and 3 must differ in
        // the shot.
        scale->setCurrentImage(column);
        scale->updateDimensions();
        scales.push_back(scale);
    }
    auto* tape = new CMovieWidget(&window, "tapeMovie");
    tape->setImageFileNameList(QStringLiteral("tapeAnimOld.mng;tapeAnimNew.mng"));
    tape->setGeometry(15, 210, 530, 37);
    // The first movie is selected and its strip timer is forced to expire once, so the player has
    // advanced at least once before the shot.
    tape->selectFirstMovie();
    ASSERT_TRUE(expire(tape->currentPlayer()->stripTimer()));
    auto* bar = new CHotspotLabel(&window, "closeBarLabel");
    bar->setPixmap(picture("veqClosedBar.png"));
    bar->setGeometry(15, 260, 530, 19);
    bar->setHotSpot(QRect(QPoint(200, 0), QPoint(327, 19)));

    const Screenshot shot = Screenshot::of(window, QStringLiteral("state_displays"));
    ASSERT_TRUE(shot.saved());
    // Knee lamps 0 and 2 must differ, and the red one must contain a colour within 90 of (230, 0,
    // 0).
    EXPECT_NE(shot.image().copy(areaOf(lamps[0], window)), shot.image().copy(areaOf(lamps[2], window)));
    EXPECT_TRUE(shot.hasColourNear(QColor(230, 0, 0), 90, areaOf(lamps[2], window))) << "the red knee lamp";
    EXPECT_EQ(lamps[3]->currentPicture().toImage(), picture("tazmo.png").toImage());
    EXPECT_TRUE(shot.hasColourNear(QColor(230, 0, 0), 90, areaOf(link, window))) << "the lit link lamp";
    EXPECT_NE(shot.image().copy(areaOf(scales[0], window)), shot.image().copy(areaOf(scales[3], window)));
    EXPECT_FALSE(shot.isBlank(areaOf(tape, window)));
    EXPECT_FALSE(shot.isBlank(areaOf(bar, window)));
}

} // namespace button_screenshot_test
