/*
 * Builds six input channel strips, each a flipped fader over a scale picture with a level label
 * beneath it, and binds strip n to channel n. The console emulator then reports a different level
 * on each channel. Once every fader shows its level, the column is captured as a screenshot.
 * Labels follow the fader's textual value and its alternative display through signal connections.
 * Checks cover a visible thumb, a label in its text colour, and handles at the top for 1023 and at
 * the bottom for 0.
 */
#include "widgets/cached_background.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/displays/label_display.h"

#include "link_thread_fixture.h"
#include "mem_api_fixture.h"
#include "support/screenshot.h"
#include "ui_support/utilities_pictures.h"

#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace LinkTest;
using MemApiTest::kInputFader;

namespace {

// Memory API with no parent that shuts down in its destructor, before the cable declared ahead of
// it is destroyed.
class ScreenshotMemAPI : public TMemAPI {
public:
    ScreenshotMemAPI()
        : TMemAPI(nullptr)
    {
    }
    ~ScreenshotMemAPI() override { shutDown(); }
};

constexpr int kStrips = 6;
constexpr int kStripWidth = 38;
// Each strip is 301 rows of scale plus 16 of label; six strips 38 wide make a 228 x 317 window.
constexpr int kScaleHeight = 301;
constexpr int kLabelHeight = 16;
// The fader's travel in the strip's scale picture.
constexpr QRect kTravel(11, 106, 20, 186);
// One level per channel, from the top of the 0..1023 scale down to the bottom.
constexpr std::array<int, kStrips> kLevels{1023, 823, 700, 512, 300, 0};

// One input strip: the fader over the strip's scale picture, the level label under it, bound to its
// channel as a channel window binds it.
struct Strip {
    Strip(QWidget* parent, int index)
    {
        strip = new QWidget(parent);
        // Strip n sits at x = 38n.
        strip->setGeometry(index * kStripWidth, 0, kStripWidth, kScaleHeight + kLabelHeight);
        CachedBackground::setWindowPicture(strip, NS_Utilities::loadPixmap(QStringLiteral("FaderInput_2.png")));
        fader = new CFader(strip, "Fader");
        const QPixmap thumb = NS_Utilities::loadPixmap(QStringLiteral("4320_CH_23-2.png"));
        fader->setThumbImage(thumb);
        fader->setFlipValues(true);
        fader->setNamedAddress(QStringLiteral("FEkInputFader"));
        // The thumb is centred on the travel's middle column, x 20, minus half its width plus 1,
        // and spans the travel's 186 rows from y 106.
        fader->setGeometry(kTravel.center().x() - thumb.width() / 2 + 1, kTravel.top(), thumb.width(), kTravel.height());
        label = new CLabelDisplay(strip, "FaderLabel");
        // The label fills the rows under the scale, inset one pixel at the sides and bottom.
        label->setGeometry(1, kScaleHeight, kStripWidth - 2, kLabelHeight - 1);
        label->setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 8));
        label->setStyleSheet(QStringLiteral("background: rgb(16, 16, 16); color: rgb(120, 255, 120);"));
        // The label shows the fader's text without a unit and follows its alternative display.
        QObject::connect(fader, &CFader::textualValueChange, label, &CLabelDisplay::setTextNoUnit);
        QObject::connect(fader, &CSlider::alternativeDisplayBegin, label, &CLabelDisplay::altDisplayBegin);
        QObject::connect(fader, &CSlider::alternativeDisplayEnd, label, &CLabelDisplay::altDisplayEnd);
    }

    // Plain pointers to widgets the parent owns, so copies made when the vector grows share the
    // same widgets.
    QWidget* strip;
    CFader* fader;
    CLabelDisplay* label;
};

} // namespace

TEST(FaderScreenshot, ColumnOfInputFadersWithTheirLevels)
{
    ConsoleCable cable;
    auto api = std::make_unique<ScreenshotMemAPI>();
    cable.connect(*api);
    QWidget window;
    window.setFixedSize(kStrips * kStripWidth, kScaleHeight + kLabelHeight);
    window.setStyleSheet(QString());
    std::vector<Strip> strips;
    for (int index = 0; index < kStrips; ++index) {
        strips.emplace_back(&window, index);
        // Strip n binds to channel n, matching the level reported on that channel below.
        api->bindMemoryProxies(strips.back().strip, index);
    }
    for (int index = 0; index < kStrips; ++index) {
        cable.console.setParameter(kInputFader, 0, index, kLevels[size_t(index)]);
        ASSERT_TRUE(cable.console.reportParameter(kInputFader, 0, index));
    }
    // Waits until every fader, read back through flipValue, holds the level its channel reported.
    ASSERT_TRUE(waitUntil([&] {
        for (int index = 0; index < kStrips; ++index) {
            if (strips[size_t(index)].fader->flipValue(strips[size_t(index)].fader->value()) != kLevels[size_t(index)]) {
                return false;
            }
        }
        return true;
    }));

    const Screenshot shot = Screenshot::of(window, QStringLiteral("fader_column"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), window.size());
    for (int index = 0; index < kStrips; ++index) {
        const Strip& strip = strips[size_t(index)];
        const QRect thumb = strip.fader->sliderRect().translated(strip.fader->mapTo(&window, QPoint()));
        EXPECT_FALSE(shot.isBlank(thumb)) << "strip " << index;
        const QRect label = strip.label->geometry().translated(strip.strip->pos());
        // Tolerance of 60 around the label's text colour.
        EXPECT_TRUE(shot.hasColourNear(QColor(120, 255, 120), 60, label)) << "strip " << index << " shows no level";
    }
    // Top of the scale for the first strip, bottom for the last.
    EXPECT_EQ(strips.front().fader->handlePosition(), 0);
    // Level 0 puts the last handle at the far end of the travel.
    EXPECT_EQ(strips.back().fader->handlePosition(), strips.back().fader->availableLength());
    // Strip 1's label shows its level with no padding around it.
    EXPECT_EQ(strips[1].label->text(), strips[1].label->text().trimmed());
}
