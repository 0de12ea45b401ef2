/*
 * Renders three image faders and three tune faders into one screenshot at their lowest, middle and
 * highest values, and checks that each shows its strip. Both strips are drawn here with 64 frames
 * each. Vertical frames sit side by side with a cap moving from bottom to top; horizontal frames
 * are stacked, with a knob moving left to right past a centre marker. The frame each widget picks
 * is compared with the ends and middle of the strip.
 */
#include "widgets/cached_background.h"
#include "widgets/controls/sliders/fader_images.h"
#include "widgets/controls/sliders/fader_tune.h"

#include "support/screenshot.h"
#include "ui_support/utilities_pictures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <array>

namespace {

// One vertical frame is 17 x 120.
constexpr QSize kVerticalFrame(17, 120);
constexpr QSize kHorizontalFrame(150, 20);
// Both strips have this many frames.
constexpr int kFrames = 64;

// The frames of a fader as a strip: the slot with its scale and the cap at the frame's position.
QPixmap verticalStrip()
{
    const QPixmap cap = NS_Utilities::loadPixmap(QStringLiteral("atdp_sld_spd.png"));
    QPixmap strip(kVerticalFrame.width() * kFrames, kVerticalFrame.height());
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (int frame = 0; frame < kFrames; ++frame) {
        const int left = frame * kVerticalFrame.width();
        // A dark slot 3 wide runs from y 8 to 8 pixels above the bottom; the screenshot looks for
        // this colour in each image fader.
        painter.fillRect(left + 7, 8, 3, kVerticalFrame.height() - 16, QColor(10, 10, 10));
        for (int tick = 0; tick <= 10; ++tick) {
            // Eleven ticks spread over 103 pixels, so tick 10 sits at y 8 + 103 = 111.
            const int y = 8 + tick * (kVerticalFrame.height() - 17) / 10;
            painter.fillRect(left + 1, y, 4, 1, QColor(170, 170, 170));
        }
        const int travel = kVerticalFrame.height() - cap.height();
        // Frame 0 puts the cap at the bottom (top = travel) and frame 63 at the top (top = 0).
        const int top = travel - frame * travel / (kFrames - 1);
        painter.drawPixmap(left + (kVerticalFrame.width() - cap.width()) / 2, top, cap);
    }
    return strip;
}

QPixmap horizontalStrip()
{
    // Horizontal frames are stacked downwards, one 20-pixel row each.
    QPixmap strip(kHorizontalFrame.width(), kHorizontalFrame.height() * kFrames);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (int frame = 0; frame < kFrames; ++frame) {
        const int top = frame * kHorizontalFrame.height();
        painter.fillRect(6, top + 9, kHorizontalFrame.width() - 12, 3, QColor(10, 10, 10));
        // The marker sits at x 75, the middle of the frame.
        painter.fillRect(kHorizontalFrame.width() / 2, top + 2, 1, 16, QColor(255, 200, 60));
        const int travel = kHorizontalFrame.width() - 12;
        // The knob travels 138 pixels: frame 0 at x 0, frame 63 at x 138, so it ends at the
        // frame's right edge, 150.
        const int left = frame * travel / (kFrames - 1);
        painter.fillRect(left, top + 3, 12, 14, QColor(220, 220, 220));
        painter.fillRect(left + 5, top + 3, 2, 14, QColor(40, 40, 40));
    }
    return strip;
}

} // namespace

TEST(FaderImagesScreenshot, ImageFadersAndTuneFadersAtMinimumMiddleAndMaximum)
{
    QWidget window;
    window.setFixedSize(240, 230);
    QPixmap panel(window.size());
    panel.fill(QColor(30, 44, 66));
    CachedBackground::setWindowPicture(&window, panel);
    const QPixmap vertical = verticalStrip();
    const QPixmap horizontal = horizontalStrip();
    const std::array<int, 3> values{0, 50, 99};
    std::array<CFaderImages*, 3> faders{};
    std::array<CFaderTune*, 3> tunes{};
    for (int index = 0; index < 3; ++index) {
        auto* fader = new CFaderImages(&window, "Speed");
        fader->setGeometry(20 + index * 40, 10, kVerticalFrame.width(), kVerticalFrame.height());
        fader->setThumbImage(vertical);
        fader->setSlider(QRect(0, 0, 17, 11));
        fader->setSliderRange(QRect(0, 0, 17, 120));
        // A different value is set first so the second call is always a change: 1 before 0, and 0
        // before 50 or 99.
        fader->setValue(values[size_t(index)] == 0 ? 1 : 0);
        fader->setValue(values[size_t(index)]);
        faders[size_t(index)] = fader;

        auto* tune = new CFaderTune(&window, "Tune");
        tune->setGeometry(45, 140 + index * 28, kHorizontalFrame.width(), kHorizontalFrame.height());
        tune->setThumbImage(horizontal);
        tune->setSlider(QRect(0, 0, 12, 20));
        tune->setSliderRange(QRect(0, 0, kHorizontalFrame.width(), 20));
        // Tune faders span 0..127 with centre 63 and take 0, 63 and 127 in turn.
        tune->setRange(0, 127);
        tune->setCenter(63);
        tune->setValue(std::array<int, 3>{0, 63, 127}[size_t(index)]);
        tunes[size_t(index)] = tune;
    }

    const Screenshot shot = Screenshot::of(window, QStringLiteral("fader_images"));
    ASSERT_TRUE(shot.saved());
    for (int index = 0; index < 3; ++index) {
        // Colour tolerance is 4. The slot colour shows an image fader drew a frame, and the knob
        // colour shows a tune fader did.
        EXPECT_TRUE(shot.hasColourNear(QColor(10, 10, 10), 4, faders[size_t(index)]->geometry())) << index;
        EXPECT_TRUE(shot.hasColourNear(QColor(220, 220, 220), 4, tunes[size_t(index)]->geometry())) << index;
    }
    // Values 0 and 99 pick the first and last of the 64 frames, and the two captured areas differ.
    EXPECT_EQ(faders[0]->frame(), 0);
    EXPECT_EQ(faders[2]->frame(), kFrames - 1);
    EXPECT_NE(shot.image().copy(faders[0]->geometry()), shot.image().copy(faders[2]->geometry()));
    EXPECT_EQ(tunes[0]->frame(), 0);
    // The centre value picks the middle frame, (64 - 1) / 2 = 31.
    EXPECT_EQ(tunes[1]->frame(), (kFrames - 1) / 2);
    EXPECT_EQ(tunes[2]->frame(), kFrames - 1);
}
