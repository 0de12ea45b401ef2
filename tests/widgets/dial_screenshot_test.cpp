/*
 * Draws one of each kind of image dial on a sheet, captures it as a screenshot and checks that
 * every dial shows a face and a readable value. DialSheet holds the window with a dark background,
 * writes a caption for each row and places each dial with a CTextSlider under it. It pushes the
 * dial and slider onto parallel vectors, so index i in each refers to the same cell. The test
 * fills four rows of three dials (minimum, middle, maximum), then checks pixels inside each dial's
 * and slider's geometry.
 */
#include "widgets/cached_background.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/dials/dial_high_precision.h"
#include "widgets/controls/dials/dial_switch.h"
#include "widgets/controls/sliders/text_slider.h"

#include "control_test_fixture.h"
#include "support/screenshot.h"
#include "ui_support/utilities_pictures.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Cell layout: a 128-pixel caption column, then three dial columns of 70 pixels, in rows 86 pixels
// high.
constexpr int kColumnWidth = 70;
constexpr int kRowHeight = 86;
constexpr int kCaptionWidth = 128;

// Settings for one strip-dial row: caption, image strip file, number of images in the strip, value
// range and table lookup.
struct DialKind {
    const char* caption;
    const char* strip;
    int rows;
    int minimum;
    int maximum;
    int lookup;
};

// One row per kind of dial, its minimum, middle and maximum side by side, each with its value text.
class DialSheet {
public:
    DialSheet()
    {
        // Caption column plus three columns by four rows gives a fixed 338 x 344 window.
        window.setFixedSize(kCaptionWidth + 3 * kColumnWidth, 4 * kRowHeight);
        QPixmap panel(window.size());
        panel.fill(QColor(38, 42, 48));
        CachedBackground::setWindowPicture(&window, panel);
    }

    void caption(int row, const QString& text)
    {
        auto* label = new QLabel(text, &window);
        label->setGeometry(6, row * kRowHeight, kCaptionWidth - 8, kRowHeight);
        label->setStyleSheet(QStringLiteral("color: rgb(220, 220, 220); font-size: 10px;"));
        label->setWordWrap(true);
    }

    // Places a dial centred in its cell with a text slider under it showing the value.
    void place(CImageDial* dial, int row, int column, int value)
    {
        const QSize size = dial->size();
        const int left = kCaptionWidth + column * kColumnWidth;
        // Centres the dial in its column and puts its top 8 pixels into the row, leaving room
        // below for the value text at 64.
        dial->move(left + (kColumnWidth - size.width()) / 2, row * kRowHeight + 8);
        dial->setValue(value);
        auto* text = new CTextSlider(&window, "Value");
        text->setGeometry(left + 5, row * kRowHeight + 64, kColumnWidth - 10, 14);
        text->setFormatLabel(QStringLiteral("%0.0f"));
        text->setValueLabel(QString());
        text->setRangeDiv(1);
        text->setPalette(ControlTest::inkOn(QColor(150, 255, 150), QColor(16, 16, 16)));
        // The lower bound drops to the value when it is below the dial's minimum, as for the
        // switch's off value 0 under 1..3, so the slider can show it.
        text->setRange(std::min(dial->minValue(), value), dial->maxValue());
        // Setting a neighbouring value first (one above, or one below at the maximum) makes the
        // final setValue a real change of value.
        text->setValue(value + 1 <= dial->maxValue() ? value + 1 : value - 1);
        text->setValue(value);
        dials.push_back(dial);
        texts.push_back(text);
    }

    QWidget window;
    std::vector<CImageDial*> dials;
    std::vector<CTextSlider*> texts;
};

} // namespace

TEST(DialScreenshot, EachDialKindAtMinimumMiddleAndMaximum)
{
    DialSheet sheet;
    const std::array<DialKind, 2> stripDials{{
        {"CDial level (level rule)", "CH_19_strip.png", 31, -960, 180, CImageDial::kLevelLookup},
        {"CDial pan", "CH_19PAN_strip.png", 31, 0, 126, 0},
    }};
    int row = 0;
    for (const DialKind& kind : stripDials) {
        sheet.caption(row, QString::fromLatin1(kind.caption));
        // The level dial's middle column shows 0 and the pan dial's shows 63, half of 0..126.
        const std::array<int, 3> values{kind.minimum, kind.lookup == CImageDial::kLevelLookup ? 0 : 63, kind.maximum};
        for (int column = 0; column < 3; ++column) {
            auto* dial = new CDial(&sheet.window, "Dial");
            dial->setImageLookup(true);
            dial->setnSubImages(kind.rows);
            dial->setTblLookup(kind.lookup);
            dial->setImageList(QString::fromLatin1(kind.strip));
            dial->setRange(kind.minimum, kind.maximum);
            sheet.place(dial, row, column, values[size_t(column)]);
        }
        ++row;
    }
    sheet.caption(row, QStringLiteral("CDialHighPrecision"));
    for (int column = 0; column < 3; ++column) {
        auto* dial = new CDialHighPrecision(&sheet.window, "Fine");
        dial->setImageLookup(true);
        dial->setnSubImages(101);
        dial->setImageList(QStringLiteral("frot_knb_dis.png"));
        dial->setRange(0, 100);
        sheet.place(dial, row, column, std::array<int, 3>{0, 50, 100}[size_t(column)]);
    }
    ++row;
    sheet.caption(row, QStringLiteral("CDialSwitch (off, 1, 3)"));
    for (int column = 0; column < 3; ++column) {
        auto* dial = new CDialSwitch(&sheet.window, "Switch");
        // The switch's range starts at image 1, leaving image 0 for the off position. Value 0 lies
        // below the range 1..3 that setMaxValue gives.
        dial->setMinIndex(1);
        dial->setImageLookup(true);
        dial->setnSubImages(4);
        dial->setImageList(QStringLiteral("dph_Vo_Mode.png"));
        dial->setMaxValue(3);
        sheet.place(dial, row, column, std::array<int, 3>{0, 1, 3}[size_t(column)]);
    }

    const Screenshot shot = Screenshot::of(sheet.window, QStringLiteral("dial_kinds"));
    ASSERT_TRUE(shot.saved());
    EXPECT_EQ(shot.size(), sheet.window.size());
    for (size_t index = 0; index < sheet.dials.size(); ++index) {
        CImageDial* dial = sheet.dials[index];
        // At least four distinct colours inside a dial's rectangle count as a drawn face; the
        // value text must hold the slider's green, within a tolerance of 40.
        EXPECT_GE(shot.distinctColours(dial->geometry()), 4) << "dial " << index << " shows no face";
        EXPECT_TRUE(shot.hasColourNear(QColor(150, 255, 150), 40, sheet.texts[index]->geometry()))
            << "dial " << index << " has no legible value";
    }
    // Minimum and maximum of each row show different faces.
    for (size_t rowStart = 0; rowStart < sheet.dials.size(); rowStart += 3) {
        const QImage low = shot.image().copy(sheet.dials[rowStart]->geometry());
        const QImage high = shot.image().copy(sheet.dials[rowStart + 2]->geometry());
        EXPECT_NE(low, high) << "row " << rowStart / 3;
    }
    // Index 9 is the first cell of the fourth row: the switch set to 0, which must be off and show
    // image 0.
    auto* dialSwitch = static_cast<CDialSwitch*>(sheet.dials[9]);
    EXPECT_TRUE(dialSwitch->offPosition());
    EXPECT_EQ(dialSwitch->currentImageIndex(), 0);
}
