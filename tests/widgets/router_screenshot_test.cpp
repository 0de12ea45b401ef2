/*
 * Renders the routing grids of three input strips into saved screenshots, first in stereo and then
 * in 5.1, and checks that every cell paints something and that surround mode changes bus 5's
 * picture. routingGrid builds one grid on each strip. The routing values for channels 0 to 2 are
 * written to the memory API before each strip is bound to its channel, so the first refresh
 * already shows them. The surround mode and the bus assignments are then written, and the fixture
 * is drained before the second shot so the grids have redrawn with the second picture set.
 */
#include "widgets/cached_background.h"
#include "widgets/controls/routing/composite_router.h"
#include "widgets/controls/routing/router_child.h"

#include "console_cable_fixture.h"
#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

using namespace LinkTest;
using namespace ControlTest;

namespace {

constexpr int kInputRouting = 33;
constexpr int kRoutingBus1 = 3;
// The strips sit side by side, so strip i starts at x = i * 38; strip 2, for example, starts at x
// = 76.
constexpr int kStripWidth = 38;

const QString kOn = QStringLiteral("CS_Routing1On.png;CS_Routing2On.png;CS_Routing3On.png;CS_Routing4On.png;"
                                   "CS_Routing5On.png;CS_Routing6On.png;CS_Routing7On.png;CS_Routing8On.png");

CCompositeRouter* routingGrid(QWidget* strip)
{
    auto* grid = new CCompositeRouter(strip, "Routing");
    grid->move(0, 22);
    grid->setNumChildren(8);
    grid->setHeaderSpace(0);
    grid->setMargin(5);
    grid->setPaddingH(6);
    grid->setPaddingV(3);
    grid->setNumColumns(2);
    // kOn is const, so the off and tracking lists are built on copies. replace swaps the suffix in
    // every name, turning CS_Routing1On.png into CS_Routing1Off.png, so all three lists keep the
    // same bus order.
    grid->setOffImageList(QString(kOn).replace(QStringLiteral("On.png"), QStringLiteral("Off.png")));
    grid->setOnImageList(kOn);
    grid->setTrackingImageList(QString(kOn).replace(QStringLiteral("On.png"), QStringLiteral("track.png")));
    grid->setOffImageList2(QStringLiteral("LY_RLOff.png;LY_RROff.png;LY_RLsOff.png;LY_RRsOff.png;LY_RCOff.png;"
                                          "LY_RBsOff.png;LY_RLfeOff.png;LY_RSOff.png"));
    grid->setOnImageList2(QStringLiteral("LY_RLON.png;LY_RROn.png;LY_RLsOn.png;LY_RRsOn.png;LY_RCOn.png;"
                                         "LY_RBsOn.png;LY_RLfeOn.png;LY_RSOn.png"));
    grid->setChildNamedAddressPrefix(QStringLiteral("kRoutingBus%1"));
    grid->setNamedAddress(QStringLiteral("FEkInputRouting/"));
    return grid;
}

} // namespace

// The routing sections of three input strips, each routed differently: first in stereo mode, where
// the buses show their numbers, then after switching the console to 5.1, where buses 1-6 show the
// surround channels they are assigned to and buses 7 and 8 keep their numbers.
TEST(RouterScreenshot, RoutingGridsInStereoAndSurround)
{
    CableFixture fixture;
    QWidget window;
    window.setFixedSize(3 * kStripWidth, 67);
    std::vector<QWidget*> strips;
    std::vector<CCompositeRouter*> grids;
    for (int i = 0; i < 3; ++i) {
        auto* strip = new QWidget(&window);
        strip->setGeometry(i * kStripWidth, 0, kStripWidth, 67);
        CachedBackground::setWindowPicture(strip, NS_Utilities::loadPixmap(QStringLiteral("InputRouting.png")));
        strips.push_back(strip);
        grids.push_back(routingGrid(strip));
    }
    TMemAPI& api = *fixture.api;
    for (int channel = 0; channel < 3; ++channel) {
        for (int bus = 0; bus < 8; ++bus) {
            // A bus is on when (bus + channel) % 3 == 0, which gives each strip its own pattern:
            // channel 0 turns on buses 1, 4 and 7, channel 1 buses 3 and 6, and channel 2 buses 2,
            // 5 and 8.
            api.setValue(kInputRouting, kRoutingBus1 + bus, channel, (bus + channel) % 3 == 0 ? 1 : 0, api.localMarks(), 0);
        }
    }
    for (int i = 0; i < 3; ++i) {
        api.bindMemoryProxies(strips[size_t(i)], i);
    }
    const Screenshot stereo = Screenshot::of(window, QStringLiteral("router_stereo"));
    ASSERT_TRUE(stereo.saved());
    for (const CCompositeRouter* grid : grids) {
        EXPECT_TRUE(grid->isVisible());
        for (const CRouterChild* cell : grid->cells()) {
            // cellRect is in grid coordinates. Translating it by the grid's origin in the window,
            // such as (38, 22) for the second strip, points it at the same cell in the screenshot.
            EXPECT_FALSE(stereo.isBlank(cell->cellRect().translated(grid->mapTo(&window, QPoint()))));
        }
    }

    api.setValue(CCompositeRouter::kSceneSurroundMode, 0, 0, 2, api.localMarks(), 0);
    for (int bus = 0; bus < 8; ++bus) {
        api.setValue(CCompositeRouter::kSetupSurrBusAssign, 1, bus, bus, api.localMarks(), 0);
    }
    ASSERT_TRUE(fixture.drain());
    const Screenshot surround = Screenshot::of(window, QStringLiteral("router_surround"));
    ASSERT_TRUE(surround.saved());
    EXPECT_EQ(surround.size(), window.size());
    const CCompositeRouter* grid = grids[2];
    // Cell 4 is bus 5, inside the six buses 5.1 assigns, so it switches to the second set. Cell 6
    // is bus 7, beyond them, so it keeps its number.
    EXPECT_TRUE(grid->pictureChoice(*grid->cells()[4]).secondSet);
    EXPECT_FALSE(grid->pictureChoice(*grid->cells()[6]).secondSet);
    const QRect cellC = grid->cells()[4]->cellRect().translated(grid->mapTo(&window, QPoint()));
    EXPECT_NE(stereo.image().copy(cellC), surround.image().copy(cellC)) << "bus 5 changed from its number to C";
}
