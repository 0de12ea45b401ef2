#include "widgets/cached_background.h"
#include "widgets/controls/displays/meter.h"
#include "widgets/controls/displays/meter_rows.h"

#include "console_cable_fixture.h"
#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

using namespace LinkTest;
using namespace ControlTest;

namespace {

constexpr int kMeters = 24;

// Levels and held peaks falling and rising across the row, 0 and full scale among them.
std::vector<uint16_t> rowLevels(int round)
{
    std::vector<uint16_t> levels;
    for (int i = 0; i < kMeters; ++i) {
        const int shape = round == 0 ? 8191 - i * 340 : (i * 577 + 900) % 4300;
        levels.push_back(uint16_t(std::clamp(shape, 0, 8191)));
    }
    levels[3] = 0;
    return levels;
}

} // namespace

// A row of 24 input meters as the meter window builds it, over a dark panel that shows every meter's
// unlit segments dimmed, with levels falling from full scale on the left and peaks held above them
// from an earlier, higher round; under it a row of eight gain-reduction meters.
TEST(MeterScreenshot, InputMeterRowWithPeaksAndAReductionRow)
{
    CableFixture fixture;
    QWidget window;
    window.setFixedSize(360, 190);
    const QPixmap level = NS_Utilities::loadPixmap(QStringLiteral("Meter_Small_Vertical.png"));
    const QPixmap reductionPicture = NS_Utilities::loadPixmap(QStringLiteral("Meter_SampleGreen.png"));

    auto* templ = new CMeter(&window, "InputMeter");
    templ->setMeterImage(level);
    templ->setNamedAddress(QStringLiteral("FEkMeterInputRaw/kMeterChannel"));
    templ->move(12, 10);
    std::vector<CMeter*> row = cloneMeterRow(&window, fixture.api.get(), templ, 0, kMeters);
    row.insert(row.begin(), templ);

    auto* reduction = new CMeter(&window, "ReductionMeter");
    reduction->setMeterImage(level);
    reduction->setReductionImage(reductionPicture);
    reduction->setReductionMode(true);
    reduction->setNamedAddress(QStringLiteral("FEkMeterInputRaw/kMeterCompGR"));
    reduction->move(12, 100);
    std::vector<CMeter*> gr = cloneMeterRow(&window, fixture.api.get(), reduction, 0, 8);
    gr.insert(gr.begin(), reduction);
    for (CMeter* each : gr) {
        each->setReductionMode(true);
    }

    // The panel: every meter's picture dimmed where the meter stands.
    QPixmap panel(window.size());
    panel.fill(QColor(28, 30, 34));
    {
        QPainter painter(&panel);
        painter.setOpacity(0.22);
        for (const CMeter* each : row) {
            painter.drawPixmap(each->pos(), level);
        }
        for (const CMeter* each : gr) {
            painter.drawPixmap(each->pos(), reductionPicture);
        }
    }
    CachedBackground::setWindowPicture(&window, panel);

    fixture.setPeakHold(true);
    fixture.sendInputMeters(0, 0, rowLevels(0));
    fixture.sendInputMeters(0, 0, rowLevels(1));
    fixture.sendInputMeters(3, 0, {8191, 4095, 4012, 3926, 3842, 3756, 3586, 3000});

    const Screenshot shot = Screenshot::of(window, QStringLiteral("meter_row"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), window.size());
    // Meter 0 reached full scale in the first round: its top segment stays lit as the peak.
    EXPECT_EQ(row[0]->peakIndex(), 12);
    EXPECT_EQ(row[0]->peakRect(), QRect(0, 0, 7, 6));
    const QColor clip = shot.at(row[0]->x() + 3, row[0]->y() + 2);
    const QColor dark = shot.at(row[3]->x() + 3, row[3]->y() + 2);
    EXPECT_GT(clip.red(), dark.red() + 60);
    // Meter 3 is silent in both rounds: nothing lit, no peak.
    EXPECT_EQ(row[3]->levelIndex(), 0);
    EXPECT_TRUE(row[3]->litRect().isEmpty());
    EXPECT_TRUE(row[3]->peakRect().isEmpty());
    // Meter 14 fell from index 5 to 0: only its held peak is lit.
    EXPECT_EQ(row[14]->levelIndex(), 0);
    EXPECT_EQ(row[14]->peakIndex(), 5);
    const QRect peak = row[14]->peakRect().translated(row[14]->pos());
    const QRect unlit = peak.translated(0, 12);
    EXPECT_GT(shot.at(peak.center().x(), peak.center().y()).green(), shot.at(unlit.center().x(), unlit.center().y()).green() + 60);
    // Gain reduction: none on channels 0 and 1, growing from channel 2 on, hanging from the top.
    EXPECT_TRUE(gr[0]->litRect().isEmpty());
    EXPECT_TRUE(gr[1]->litRect().isEmpty());
    for (size_t i = 2; i < gr.size(); ++i) {
        EXPECT_EQ(gr[i]->litRect().top(), 7) << i;
        EXPECT_GT(gr[i]->litRect().bottom(), gr[i - 1]->litRect().isEmpty() ? 0 : gr[i - 1]->litRect().bottom() - 1) << i;
    }
}
