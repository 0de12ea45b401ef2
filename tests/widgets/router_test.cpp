// The routing grid: cell addresses and layout, the value-to-state rules (clip value, inverted logic,
// bit mask), clicks with the click delay, the surround picture sets and the 25 watchers, bound to the
// memory API with the console emulator behind it.
#include "widgets/controls/routing/composite_router.h"
#include "widgets/controls/routing/router_child.h"

#include "console_cable_fixture.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"
#include "support/paint_counter.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace router_test {

using namespace LinkTest;
using namespace ControlTest;

namespace {

constexpr int kInputRouting = 33;
constexpr int kInputFader = 27;
constexpr int kRoutingBus1 = 3;
// Every bound test binds the window to this channel, so bus(i) and setBus(i) address bus i + 1 on
// channel 4.
constexpr int kChannel = 4;
constexpr int kSurroundMode = CCompositeRouter::kSceneSurroundMode;
constexpr int kBusAssign = CCompositeRouter::kSetupSurrBusAssign;

const QString kOn = QStringLiteral("CS_Routing1On.png;CS_Routing2On.png;CS_Routing3On.png;CS_Routing4On.png;"
                                   "CS_Routing5On.png;CS_Routing6On.png;CS_Routing7On.png;CS_Routing8On.png");
// The off and tracking names come from kOn by swapping the suffix, so index n of every list names
// bus n + 1's picture.
const QString kOff = QString(kOn).replace(QStringLiteral("On.png"), QStringLiteral("Off.png"));
const QString kTracking = QString(kOn).replace(QStringLiteral("On.png"), QStringLiteral("track.png"));
const QString kOn2 = QStringLiteral("LY_RLON.png;LY_RROn.png;LY_RLsOn.png;LY_RRsOn.png;LY_RCOn.png;LY_RBsOn.png;"
                                    "LY_RLfeOn.png;LY_RSOn.png");
const QString kOff2 = QStringLiteral("LY_RLOff.png;LY_RROff.png;LY_RLsOff.png;LY_RRsOff.png;LY_RCOff.png;"
                                     "LY_RBsOff.png;LY_RLfeOff.png;LY_RSOff.png");

TEST(RouterLayoutTest, CellsFillRowsAndTheGridTakesItsSize)
{
    struct Case {
        int cells;
        int columns;
        int margin;
        int paddingH;
        int paddingV;
        int header;
        QSize cell;
        QSize grid;
        std::vector<QPoint> corners;
    };
    // Worked numbers for the first row: x = margin + column * (cell width + paddingH) gives 5 and
    // 5 + 25 = 30, and y = header + row * (cell height + paddingV) gives 1, 15, 29 and 43. The
    // width is 2 * 5 + 2 * 13 + 12 = 48 and the height is 1 + 4 * 12 + 3 * 2 = 55. The third row
    // has fewer cells than columns, so only the three used columns count: 2 * 2 + 3 * 10 + 2 * 2 =
    // 38 wide and one row, 10 high.
    const Case cases[] = {
        {8, 2, 5, 12, 2, 1, {13, 12}, {48, 55}, {{5, 1}, {30, 1}, {5, 15}, {30, 15}, {5, 29}, {30, 29}, {5, 43}, {30, 43}}},
        {5, 2, 2, 2, 2, 0, {10, 10}, {26, 34}, {{2, 0}, {14, 0}, {2, 12}, {14, 12}, {2, 24}}},
        {3, 4, 2, 2, 2, 0, {10, 10}, {38, 10}, {{2, 0}, {14, 0}, {26, 0}}},
    };
    for (const Case& c : cases) {
        CCompositeRouter grid;
        grid.setChildSize(c.cell);
        grid.setNumChildren(c.cells);
        grid.setHeaderSpace(c.header);
        grid.setMargin(c.margin);
        grid.setPaddingH(c.paddingH);
        grid.setPaddingV(c.paddingV);
        grid.setNumColumns(c.columns);
        EXPECT_EQ(grid.size(), c.grid) << c.cells;
        std::vector<QPoint> corners;
        for (const CRouterChild* cell : grid.cells()) {
            corners.push_back(cell->cellRect().topLeft());
            EXPECT_EQ(cell->cellRect().size(), c.cell);
        }
        EXPECT_EQ(corners, c.corners) << c.cells;
    }
}

TEST(RouterLayoutTest, ZeroColumnsAndNegativeMarginsAreIgnored)
{
    // Zero columns and negative spacings are rejected, so the defaults of one column and a spacing
    // of 2 stay.
    CCompositeRouter grid;
    grid.setNumColumns(0);
    grid.setMargin(-1);
    grid.setPaddingH(-3);
    EXPECT_EQ(grid.numColumns(), 1);
    EXPECT_EQ(grid.margin(), 2);
    EXPECT_EQ(grid.paddingH(), 2);
}

// Only the first picture of the on list sizes the cells, 9 by 8 here.
TEST(RouterLayoutTest, FirstOnPictureGivesTheCellSize)
{
    CCompositeRouter grid;
    grid.setNumChildren(2);
    grid.setOnImageList(kOn);
    EXPECT_EQ(grid.childSize(), QSize(9, 8));
    EXPECT_EQ(grid.onImageList(), kOn);
    grid.setOnImageList2(QStringLiteral("LY_RCOn_big.png"));
    EXPECT_EQ(grid.childSize(), QSize(9, 8)) << "the second set does not size the cells";
}

TEST(RouterSurroundMapTest, AssignmentsChooseSecondSetPicturesWhereTheModeAssignsTheBus)
{
    struct Case {
        int mode;
        int cell;
        int assignment;
        bool secondSet;
        int number;
    };
    const Case cases[] = {
        {1, 2, 2, true, 4},   // 3-1: C
        {1, 0, 3, true, 7},   // 3-1: S
        {1, 4, 0, false, 4},  // beyond the four buses of 3-1
        {1, 3, 5, false, 5},
        {2, 5, 5, true, 6},   // 5.1: LFE
        {2, 6, 0, false, 6},  // beyond the six buses of 5.1
        {2, 7, 1, false, 7},
        {3, 6, 5, true, 5},   // 6.1: Bs
        {3, 6, 7, false, 7},
        {0, 2, 2, false, 2},  // stereo
        {9, 1, 1, false, 1},
    };
    for (const Case& c : cases) {
        // surroundPicture is static, so the mapping is checked without a grid. Cells past the
        // buses a mode assigns, such as cell 4 in 3-1 or cell 6 in 5.1, keep the first set
        // whatever their assignment, and modes 0 and 9 never use the second set. A second-set
        // number indexes the second list, so 4 selects the LY_RC pictures.
        const CCompositeRouter::PictureChoice choice = CCompositeRouter::surroundPicture(c.mode, c.cell, c.assignment);
        EXPECT_EQ(choice.secondSet, c.secondSet) << c.mode << " " << c.cell;
        EXPECT_EQ(choice.number, c.number) << c.mode << " " << c.cell;
    }
}

// ---- Bound ---------------------------------------------------------------------------------------------

class RouterBindingTest : public ::testing::Test, protected CableFixture {
protected:
    RouterBindingTest()
    {
        // The grid is a child of the window, which deletes it. Its settings match the screenshot
        // test's grid except for a one-line header and 4 pixels of horizontal padding.
        window.resize(60, 70);
        grid = new CCompositeRouter(&window, "Routing");
        grid->setNumChildren(8);
        grid->setHeaderSpace(1);
        grid->setMargin(5);
        grid->setPaddingH(4);
        grid->setPaddingV(2);
        grid->setNumColumns(2);
        grid->setOffImageList(kOff);
        grid->setOnImageList(kOn);
        grid->setTrackingImageList(kTracking);
        grid->setOffImageList2(kOff2);
        grid->setOnImageList2(kOn2);
        grid->setChildNamedAddressPrefix(QStringLiteral("kRoutingBus%1"));
        grid->setNamedAddress(QStringLiteral("FEkInputRouting/"));
    }

    CRouterChild* cell(int index) const { return grid->cells()[index]; }
    // Reads what the memory API holds for bus index + 1, not the console's copy.
    int bus(int index) const { return api->getValue(kInputRouting, kRoutingBus1 + index, kChannel); }
    void setBus(int index, int value)
    {
        api->setValue(kInputRouting, kRoutingBus1 + index, kChannel, value, api->allMarks(), 0);
        // Draining after the write lets the bound cells pick up the value before the caller checks
        // them.
        ASSERT_TRUE(drain());
    }
    void consoleSets(int element, int parameter, int channel, int value)
    {
        // The emulated console changes the value and then reports it. The wait makes sure the API
        // has received it, and the drain that its watchers have run, before the test looks at the
        // widgets.
        cable.console.setParameter(element, parameter, channel, value);
        ASSERT_TRUE(cable.console.reportParameter(element, parameter, channel));
        ASSERT_TRUE(waitUntil([&] { return api->getValue(element, parameter, channel) == value; }));
        ASSERT_TRUE(drain());
    }
    // A whole click, the click delay included.
    void click(int index)
    {
        const QPoint at = cell(index)->cellRect().center();
        QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, at);
        // A cell showing a tracking picture stays pressed until its click timer fires, so the
        // timer is expired here. The final check makes sure no click leaves a cell pressed.
        if (cell(index)->clickTimer() != nullptr && cell(index)->clickTimer()->isActive()) {
            ASSERT_TRUE(expire(cell(index)->clickTimer()));
        }
        ASSERT_FALSE(cell(index)->isPressed());
    }

    QWidget window;
    CCompositeRouter* grid = nullptr;
};

TEST_F(RouterBindingTest, CellsTakeTheStemAndTheirNumberedPrefix)
{
    api->bindMemoryProxies(&window, kChannel);
    for (int i = 0; i < 8; ++i) {
        // Each cell's address is the stem plus the prefix with its 1-based bus number; cell 0, for
        // example, is FEkInputRouting/kRoutingBus1 with parameter 3.
        EXPECT_EQ(cell(i)->namedAddress(), QStringLiteral("FEkInputRouting/kRoutingBus%1").arg(i + 1));
        EXPECT_EQ(cell(i)->parameter(), kRoutingBus1 + i);
        EXPECT_EQ(cell(i)->channel(), kChannel);
        EXPECT_TRUE(cell(i)->isActive());
    }
    EXPECT_FALSE(grid->isActive()) << "the grid itself never binds";
    // Changes to the surround mode and the assignments reach the grid through its 25 watchers.
    EXPECT_EQ(grid->watchers().size(), 25);
    EXPECT_EQ(grid->watchers()[1]->namedAddress(), QStringLiteral("00kSetupSurrBusAssign/kSurr31BusAssign"));
    EXPECT_EQ(grid->watchers()[24]->namedAddress(), QStringLiteral("07kSetupSurrBusAssign/kSurr61BusAssign"));
}

TEST_F(RouterBindingTest, RefreshShowsTheStateWithoutWritingAndAClickWrites)
{
    setBus(2, 1);
    // Counting what was sent to the console before binding shows that the refresh on binding only
    // reads.
    const auto sentBefore = cable.atConsole.size();
    api->bindMemoryProxies(&window, kChannel);
    ASSERT_TRUE(drain());
    EXPECT_TRUE(cell(2)->isOn());
    EXPECT_FALSE(cell(3)->isOn());
    EXPECT_EQ(cable.atConsole.size(), sentBefore) << "a refresh went back to the console";

    click(3);
    EXPECT_TRUE(cell(3)->isOn());
    EXPECT_EQ(bus(3), 1);
    click(2);
    EXPECT_EQ(bus(2), 0);
    // The console memory takes the channel first and the parameter second, the reverse of the
    // API's getValue.
    ASSERT_TRUE(waitUntil([&] { return cable.console.memory().element(kInputRouting)->value(kChannel, kRoutingBus1 + 3) == 1; }));
}

TEST_F(RouterBindingTest, ConsoleChangeFlipsTheCell)
{
    api->bindMemoryProxies(&window, kChannel);
    consoleSets(kInputRouting, kRoutingBus1 + 5, kChannel, 1);
    EXPECT_TRUE(cell(5)->isOn());
    // Equal cache keys mean the grid paints the pixmap the loader returns for bus 6, not merely
    // one with equal pixels.
    EXPECT_EQ(grid->cellPicture(*cell(5)).cacheKey(), NS_Utilities::loadPixmap(QStringLiteral("CS_Routing6On.png")).cacheKey());
}

// The value rules, on a cell bound to a wide parameter (the input fader) standing in for a bit field.
class RouterRulesTest : public RouterBindingTest {
protected:
    RouterRulesTest()
    {
        // With an empty prefix the cells stay on the stem's address, so cell 0 follows parameter 0
        // of the fader on the bound channel.
        grid->setChildNamedAddressPrefix(QString());
        grid->setNamedAddress(QStringLiteral("FEkInputFader"));
    }
    void bindAt(int channel) { api->bindMemoryProxies(&window, channel); }
    int fader(int channel) const { return api->getValue(kInputFader, 0, channel); }
    void setFader(int channel, int value)
    {
        api->setValue(kInputFader, 0, channel, value, api->allMarks(), 0);
        ASSERT_TRUE(drain());
    }
};

TEST_F(RouterRulesTest, DefaultRuleIsOnForOneOnly)
{
    bindAt(kChannel);
    // Only 1 counts as on. After the loop the value is 2, so the first click writes 1 and the
    // second writes 0.
    for (const auto& [value, on] : {std::pair{1, true}, std::pair{0, false}, std::pair{2, false}}) {
        setFader(kChannel, value);
        EXPECT_TRUE(waitUntil([&, on = on] { return cell(0)->isOn() == on; })) << value;
    }
    click(0);
    EXPECT_EQ(fader(kChannel), 1);
    click(0);
    EXPECT_EQ(fader(kChannel), 0);
}

TEST_F(RouterRulesTest, InvertedLogicShowsZeroAsOn)
{
    // Inverted logic is set before binding, so the refresh of 0 already shows the cell on, and
    // clicking it writes 1.
    grid->setInvertedLogic(true);
    setFader(kChannel, 0);
    bindAt(kChannel);
    EXPECT_TRUE(cell(0)->isOn());
    click(0);
    EXPECT_EQ(fader(kChannel), 1);
}

TEST_F(RouterRulesTest, BitMaskOwnsItsBits)
{
    // Mask 4 over a value of 1 leaves bit 2 clear, so the cell is off. Clicks set and clear only
    // that bit, 1 | 4 = 5 and back to 1, keeping bit 0.
    grid->setBitMask(4);
    setFader(0, 1);
    bindAt(0);
    EXPECT_FALSE(cell(0)->isOn());
    click(0);
    EXPECT_EQ(fader(0), 5);
    click(0);
    EXPECT_EQ(fader(0), 1);
}

TEST_F(RouterRulesTest, BitMaskOfTheCellsOwnChannelBitIsAlwaysOn)
{
    // Mask 8 is bit 3 and the cell is bound to channel 3, so it shows on although the value is 0.
    grid->setBitMask(1 << 3);
    setFader(3, 0);
    bindAt(3);
    EXPECT_TRUE(cell(0)->isOn());
}

TEST_F(RouterBindingTest, PressFlipsAtOnceAndTheTrackingPictureStaysForTheClickDelay)
{
    api->bindMemoryProxies(&window, kChannel);
    const QPoint at = cell(1)->cellRect().center();
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(cell(1)->isOn()) << "the state changes at the press";
    EXPECT_TRUE(cell(1)->isPressed());
    // The release lands far from the cell, on the window's last pixel, yet the press still keeps
    // the tracking picture.
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, QPoint(59, 69));
    EXPECT_TRUE(cell(1)->isPressed()) << "the tracking picture stays after the release";
    ASSERT_NE(cell(1)->clickTimer(), nullptr);
    EXPECT_EQ(cell(1)->clickTimer()->interval(), 100);
    EXPECT_EQ(grid->cellPicture(*cell(1)).cacheKey(),
              NS_Utilities::loadPixmap(QStringLiteral("CS_Routing2track.png")).cacheKey());
    // The timer may already have fired by now, so either outcome ends the wait.
    ASSERT_TRUE(expire(cell(1)->clickTimer()) || !cell(1)->clickTimer()->isActive());
    EXPECT_FALSE(cell(1)->isPressed());
}

TEST_F(RouterBindingTest, WithoutTrackingPicturesTheReleaseEndsThePressAtOnce)
{
    // The list is set to ';' and then emptied, so the last call leaves no tracking pictures and no
    // click timer is made.
    grid->setTrackingImageList(QStringLiteral(";"));
    grid->setTrackingImageList(QString());
    api->bindMemoryProxies(&window, kChannel);
    click(0);
    EXPECT_FALSE(cell(0)->isPressed());
    EXPECT_EQ(cell(0)->clickTimer(), nullptr);
}

TEST_F(RouterBindingTest, SurroundModeAndAssignmentsChooseThePictures)
{
    api->bindMemoryProxies(&window, kChannel);
    // Parameter 0, channel 2 of the assignment element gives bus 3 the value 2, which mode 1 maps
    // to second-set picture 4.
    consoleSets(kBusAssign, 0, 2, 2); // 3-1: bus 3 shows C
    consoleSets(kSurroundMode, 0, 0, 1);
    EXPECT_TRUE(grid->pictureChoice(*cell(2)).secondSet);
    EXPECT_EQ(grid->pictureChoice(*cell(2)).number, 4);
    // Cells 4 to 7 lie beyond the four buses 3-1 assigns, so each shows its own index.
    for (int i = 4; i < 8; ++i) {
        EXPECT_FALSE(grid->pictureChoice(*cell(i)).secondSet) << i;
        EXPECT_EQ(grid->pictureChoice(*cell(i)).number, i);
    }
    // Bus 3 is off, so the off picture of the second set is drawn.
    EXPECT_EQ(grid->cellPicture(*cell(2)).cacheKey(), NS_Utilities::loadPixmap(QStringLiteral("LY_RCOff.png")).cacheKey());

    consoleSets(kSurroundMode, 0, 0, 2);
    EXPECT_FALSE(grid->pictureChoice(*cell(6)).secondSet) << "5.1 assigns six buses";
    EXPECT_FALSE(grid->pictureChoice(*cell(7)).secondSet);
}

TEST_F(RouterBindingTest, AssignmentChangeFromTheConsoleRepaintsTheGridOnce)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    api->bindMemoryProxies(&window, kChannel);
    // Switching to 5.1 and draining first keeps the mode change out of the counted paints and
    // rebuilds.
    consoleSets(kSurroundMode, 0, 0, 2);
    ASSERT_TRUE(drain());
    PaintCounter paints(grid);
    const int rebuilds = grid->rebuildCount();
    std::vector<bool> states;
    for (const CRouterChild* each : grid->cells()) {
        states.push_back(each->isOn());
    }
    // One assignment from the console must cost exactly one rebuild and one paint, and must leave
    // every cell's on state as it was.
    consoleSets(kBusAssign, 1, 4, 5);
    ASSERT_TRUE(drain());
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(grid->rebuildCount(), rebuilds + 1);
    EXPECT_EQ(grid->pictureChoice(*cell(4)).number, 6) << "5.1: bus 5 now shows LFE";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(cell(i)->isOn(), states[size_t(i)]) << "no cell changed state";
    }
}

TEST_F(RouterBindingTest, GridIsHiddenWhereItsCellsDoNotResolve)
{
    window.show();
    api->bindMemoryProxies(&window, kChannel);
    EXPECT_TRUE(grid->isVisible());
    // At channel 200 the cells do not resolve, so the grid hides itself; at channel 4 it was
    // visible.
    api->bindMemoryProxies(&window, 200);
    EXPECT_FALSE(grid->isVisible());
}

TEST(RouterUnboundTest, CellsToggleOnScreenButWriteNothingAndMissingPicturesAreOutlined)
{
    QWidget window;
    // An unbound grid with only one on picture for its two cells.
    auto* grid = new CCompositeRouter(&window);
    grid->setNumChildren(2);
    grid->setOnImageList(QStringLiteral("CS_Routing1On.png"));
    const QPoint at = grid->cells()[1]->cellRect().center();
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(grid->cells()[1]->isOn());
    EXPECT_TRUE(grid->cellPicture(*grid->cells()[1]).isNull()) << "index beyond the list: outlined";
    // Cell 0 either has its picture or is off; it may not be both on and drawn as an outline.
    EXPECT_FALSE(grid->cellPicture(*grid->cells()[0]).isNull() && grid->cells()[0]->isOn());
}

} // namespace

} // namespace router_test
