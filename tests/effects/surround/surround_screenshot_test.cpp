/*
 * Renders two pieces of the surround editors into saved screenshots and checks chosen pixels in
 * them. The wall graph sits over a cut of a panel picture. It gets its level and high-cut values
 * through the memory API, is bound, and is hovered before the shot. The mark buttons are built by
 * hand on a styled panel with no binding, each in a different mark, check or light state. Points
 * are checked in panel coordinates, so the graph's offset inside the panel is added to the graph's
 * own coordinates.
 */
#include "effects/surround/position_mark_button.h"
#include "effects/surround/wall_character_graph.h"

#include "surround_fixture.h"

#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"
#include "widgets/cached_background.h"

using namespace SurroundTest;

namespace {

// The colour the wall graph draws its figure in; the pixel checks expect exactly this colour.
const QColor kLine(108, 13, 107);

// A corner of the room editor's panel: the wall graph over the panel's picture, at the level and
// high-cut of a small bright room, with the handle shown as when the pointer is over it.
class SurroundScreenshotTest : public SurroundBindingTest {};

} // namespace

TEST_F(SurroundScreenshotTest, WallCharacterGraph)
{
    QWidget panel;
    panel.resize(136, 126);
    const QPixmap background = NS_Utilities::loadPixmap(QStringLiteral("rmer_bak_all.png"));
    ASSERT_FALSE(background.isNull());
    // The picture is cut to the panel's own 136 by 126 size, so it covers the panel one to one.
    CachedBackground::setWindowPicture(&panel, background.copy(620, 250, 136, 126));
    auto* graph = new CWallCharacterGraph(&panel, "WallCharacterGraph");
    graph->setGeometry(10, 5, 116, 116);
    // The values are set before the binding, so the first paint already shows them. A level of 60
    // puts the held line at y 107 - 60 = 47, and a length of 45 puts the corner at x 7 + 45 = 52.
    setFromEditor(11, 60);
    setFromEditor(12, 45);
    api->bindMemoryProxies(&panel, kUnit);
    // An enter event makes the graph draw its hover handle without moving a real pointer.
    QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
    QCoreApplication::sendEvent(graph, &enter);

    const Screenshot shot = Screenshot::of(panel, QStringLiteral("surround_wall_graph"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), QSize(136, 126));
    EXPECT_EQ(shot.at(10 + 7, 5 + 47), kLine) << "the held level";
    EXPECT_EQ(shot.at(10 + 7 + 45 + 40, 5 + 107), kLine) << "the slope reaches the floor";
    // The 9 by 9 box starts four pixels left of and above the corner (52, 47). Shifted by the
    // graph's (10, 5) offset, it starts at (58, 48).
    EXPECT_TRUE(shot.hasColourNear(QColor(220, 220, 220), 60, QRect(10 + 48, 5 + 43, 9, 9)))
        << "the light hover handle on the corner";
    EXPECT_GT(shot.distinctColours(QRect(0, 0, 10, 10)), 0) << "the panel shows through around the graph";
}

TEST(SurroundMarkScreenshotTest, MarkButtons)
{
    QWidget panel;
    // Ten buttons 25 pixels wide on a 27-pixel pitch after a 3-pixel margin: 3 + 27 * 9 + 25 + 3 =
    // 274 = 10 * 27 + 4.
    panel.resize(10 * 27 + 4, 31);
    panel.setStyleSheet(QStringLiteral("background: rgb(24, 30, 40);"));
    // Without this attribute a plain QWidget does not paint its style-sheet background.
    panel.setAttribute(Qt::WA_StyledBackground);
    const char* names[] = {"rmer_psw_mk1.png", "rmer_psw_mk2.png", "rmer_psw_mk3.png", "rmer_psw_mk4.png",
                           "rmer_psw_mk5.png", "rmer_psw_mk6.png", "rmer_psw_mk7.png", "rmer_psw_mk8.png",
                           "rmer_psw_mk9.png", "rmer_psw_mkx.png"};
    std::vector<CPositionMarkButton*> buttons;
    for (int index = 0; index < 10; ++index) {
        auto* button = new CPositionMarkButton(&panel, "Mark");
        button->setCheckable(true);
        button->setImage(NS_Utilities::loadPixmap(QString::fromLatin1(names[index])));
        button->setGeometry(3 + 27 * index, 3, 25, 25);
        buttons.push_back(button);
    }
    // Two marks at opposite ends of the 0 to 126 range; the checks below look for white near both
    // corners of the first button's face.
    buttons[0]->setMark(0, 126);
    buttons[0]->setMark(126, 0);
    buttons[1]->setMark(63, 63);
    buttons[1]->setChecked(true);
    // The third button gets five marks on one line, from (20, 30) to (100, 90).
    for (int k = 0; k < 5; ++k) {
        buttons[2]->setMark(20 + 20 * k, 30 + 15 * k);
    }
    buttons[3]->setBlink(true);
    buttons[3]->setLight(true);

    const Screenshot shot = Screenshot::of(panel, QStringLiteral("surround_mark_buttons"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.at(3 + 4, 3 + 4), QColor(255, 255, 255)) << "front-left mark of button 1";
    EXPECT_EQ(shot.at(3 + 18, 3 + 18), QColor(255, 255, 255)) << "rear-right mark of button 1";
    // The second button starts at x 3 + 27 = 30.
    EXPECT_EQ(shot.at(30 + 11, 3 + 11), QColor(255, 255, 255)) << "centre mark of button 2";
    EXPECT_FALSE(shot.isBlank(QRect(3 + 27 * 9, 3, 25, 25))) << "button 10 shows its frame";
}
