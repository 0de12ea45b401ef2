/*
 * Builds the AUX section of an input strip as it appears on screen, binds it to emulated console
 * memory, renders a screenshot and checks pixels against the send states. The window background is
 * a stack of panel pictures painted top to bottom. Three columns of four send bars sit over the
 * three lower panels, and a single bar is placed to the right of the strip. Each send's on, pre
 * and level values are written for one channel before binding, so every bar draws its state
 * picture and width from memory.
 */
#include "widgets/cached_background.h"
#include "widgets/controls/routing/aux.h"
#include "widgets/controls/routing/aux_child.h"
#include "widgets/controls/routing/composite_aux.h"

#include "console_cable_fixture.h"
#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <array>

using namespace LinkTest;
using namespace ControlTest;

namespace {

// The parameters of this element come in threes per send: on, pre and level at 3*(send-1), +1 and
// +2.
constexpr int kInputAUX = 34;
constexpr int kChannel = 2;
constexpr int kStripWidth = 38;

// A send bar picture: a lit bar with a darker lower edge.
QPixmap barPicture(QColor colour)
{
    // The picture is 26 by 3 pixels, with only the bottom row darker. The pixel checks therefore
    // count only the top two rows as the lit colour.
    QPixmap out(26, 3);
    out.fill(colour);
    QPainter painter(&out);
    painter.setPen(colour.darker(160));
    painter.drawLine(0, 2, 25, 2);
    return out;
}

const QColor kOnPost(90, 230, 90);
const QColor kOnPre(250, 170, 40);
const QColor kOffPost(70, 90, 70);
const QColor kOffPre(110, 90, 50);

} // namespace

// The AUX section of an input strip: the "AUX" caption and three columns of four sends (1-4, 5-8,
// 9-12) over the strip's panels, with sends on and off, before and after the fader, at several
// levels; beside it the single send bar of the selected channel.
TEST(AuxScreenshot, AuxColumnOfAnInputStrip)
{
    CableFixture fixture;
    QWidget window;
    // The extra 60 pixels of width hold the single bar beside the strip. The height is a top
    // offset of 10 plus the three column heights 32, 32 and 29.
    window.setFixedSize(kStripWidth + 60, 10 + 32 + 32 + 29);
    QPixmap panel(window.size());
    panel.fill(QColor(36, 38, 42));
    {
        QPainter painter(&panel);
        const char* names[] = {"InputAUXtxt.png", "InputAUX01.png", "InputAUX02.png", "InputAUX03.png"};
        int y = 0;
        for (const char* name : names) {
            const QPixmap part = NS_Utilities::loadPixmap(QString::fromLatin1(name));
            painter.drawPixmap(0, y, part);
            y += part.height();
        }
    }
    CachedBackground::setWindowPicture(&window, panel);

    std::array<CCompositeAux*, 3> columns{};
    // The columns abut: 42 = 10 + 32 and 74 = 42 + 32.
    const std::array<int, 3> tops{10, 42, 74};
    const std::array<int, 3> heights{32, 32, 29};
    for (int i = 0; i < 3; ++i) {
        auto* column = new CCompositeAux(&window, "AuxColumn");
        column->setGeometry(0, tops[size_t(i)], kStripWidth, heights[size_t(i)]);
        column->setNumChildren(4);
        // The last, shorter column gets a header space of 8 instead of 9.
        column->setHeaderSpace(i == 2 ? 8 : 9);
        column->setSeparation(6);
        // The columns start at sends 1, 5 and 9, which fill the %1 of the address templates.
        column->setChildIndexStart(1 + 4 * i);
        column->setOffPostFader(barPicture(kOffPost));
        column->setOffPreFader(barPicture(kOffPre));
        column->setThumbImage(barPicture(kOnPost));
        column->setOnPreFader(barPicture(kOnPre));
        column->setAltNamedAddress(QStringLiteral("FEkInputAUX/kAUX%1On"));
        column->setNamedAddress(QStringLiteral("FEkInputAUX/kAUX%1Level"));
        columns[size_t(i)] = column;
    }
    auto* single = new CAux(&window, "AuxLevel");
    single->setThumbImage(NS_Utilities::loadPixmap(QStringLiteral("CHax_3-2.png")));
    single->move(kStripWidth + 8, 20);
    single->setNamedAddress(QStringLiteral("FEkInputAUX/kAUX1Level"));

    for (int send = 1; send <= 12; ++send) {
        const int base = 3 * (send - 1);
        // Every send not divisible by 3 is on; sends 1, 5 and 9 are before the fader. The level is
        // (send*331)%1024, so send 2 gets 662.
        fixture.api->setValue(kInputAUX, base, kChannel, send % 3 != 0 ? 1 : 0, fixture.api->localMarks(), 0);
        fixture.api->setValue(kInputAUX, base + 1, kChannel, send % 4 == 1 ? 1 : 0, fixture.api->localMarks(), 0);
        fixture.api->setValue(kInputAUX, base + 2, kChannel, (send * 331) % 1024, fixture.api->localMarks(), 0);
    }
    // This overwrites send 1's level (parameter 2) with the maximum. Send 1's column bar and the
    // single bar, which is also bound to send 1, are therefore drawn full width.
    fixture.api->setValue(kInputAUX, 2, kChannel, 1023, fixture.api->localMarks(), 0);
    fixture.api->bindMemoryProxies(&window, kChannel);
    // The console must have handled every write before rendering, or the bars could show stale
    // values.
    ASSERT_TRUE(fixture.drain());

    const Screenshot shot = Screenshot::of(window, QStringLiteral("aux_column"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), window.size());
    // Send 1: on, before the fader, full level.
    const CAuxChild* first = columns[0]->bars()[0];
    const QRect firstBar = first->barRect().translated(columns[0]->pos());
    EXPECT_EQ(first->shownState(), CCompositeAux::kOnPreFader);
    // Only the top two rows are counted because the third row is drawn darker, so 26 * 2 = 52
    // pixels must match.
    EXPECT_EQ(shot.countNear(kOnPre, 8, QRect(firstBar.left(), firstBar.top(), 26, 2)), 26 * 2);
    // Send 3: off, after the fader.
    const CAuxChild* third = columns[0]->bars()[2];
    EXPECT_EQ(third->shownState(), CCompositeAux::kOffPostFader);
    EXPECT_TRUE(shot.hasColourNear(kOffPost, 8, third->barRect().translated(columns[0]->pos())));
    // The single bar shows send 1 at full level.
    EXPECT_EQ(single->barWidth(), single->width());
    EXPECT_FALSE(shot.isBlank(single->geometry()));
}
