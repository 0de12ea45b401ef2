#include "widgets/cached_background.h"
#include "widgets/controls/displays/indicator.h"
#include "widgets/controls/displays/show_digit.h"

#include "link_thread_fixture.h"
#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"

#include <QTest>

#include <gtest/gtest.h>

// A counter row of an effect editor: three digit read-outs over a dark panel (a two-digit count, a
// three-digit count with a leading zero, and a negative offset), and beside them the read-out of a
// dial drawn from the red font picture, showing a value with a sign and a decimal point.
TEST(DigitDisplayScreenshot, CountersAndADialReadout)
{
    QWidget window;
    window.setFixedSize(150, 40);
    QPixmap panel(window.size());
    panel.fill(QColor(30, 32, 36));
    CachedBackground::setWindowPicture(&window, panel);
    const QPixmap strip = NS_Utilities::loadPixmap(QStringLiteral("atdp_txt_tcd.png"));
    const int values[] = {42, 7, -15};
    const int widths[] = {2, 3, 3};
    std::vector<CShowDigit*> counters;
    int x = 6;
    for (int i = 0; i < 3; ++i) {
        auto* digits = new CShowDigit(&window, "Counter");
        digits->setDigitImage(strip);
        digits->setDigits(widths[i]);
        digits->setGeometry(x, 6, widths[i] * (strip.width() + 1) + 2, 14);
        QPalette palette = digits->palette();
        palette.setColor(QPalette::WindowText, QColor(90, 255, 120));
        digits->setPalette(palette);
        digits->setValue(values[i]);
        digits->timerUpdate();
        counters.push_back(digits);
        x += digits->width() + 6;
    }
    auto* readout = new CIndicator(&window, "DialReadout");
    readout->setGeometry(x + 4, 4, 40, 16);
    QPalette palette = readout->palette();
    palette.setColor(QPalette::Window, QColor(12, 12, 12));
    palette.setColor(QPalette::WindowText, QColor(255, 80, 60));
    readout->setPalette(palette);
    readout->setFontImage(NS_Utilities::loadPixmap(QStringLiteral("vph_Font.png")));
    readout->setFontOffset(QPoint(2, 3));
    readout->setValueFormat(QStringLiteral("%+.1f"));
    readout->setValueDiv(10);
    readout->absDisplayBegin();
    readout->setValue(-125);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(LinkTest::flushPostedEvents());

    const Screenshot shot = Screenshot::of(window, QStringLiteral("digit_displays"));
    ASSERT_TRUE(shot.saved());
    EXPECT_TRUE(readout->isVisible());
    EXPECT_EQ(readout->valueText(), QStringLiteral("-12.5"));
    for (const CShowDigit* digits : counters) {
        EXPECT_GT(shot.distinctColours(digits->geometry()), 1);
    }
    EXPECT_GT(shot.distinctColours(readout->geometry()), 2);
}
