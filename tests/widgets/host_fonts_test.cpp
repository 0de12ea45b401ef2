/*
 * Checks that the dot-matrix host fonts map to their pixel-font substitute, and that the readouts
 * drawn with them fit their boxes. readouts() lists each readout's font, box size, sample text and
 * colours. inkOf draws one readout on a canvas with a margin around the box and measures the
 * painted area, and the fit test needs that area inside the box and at least 5 pixels high. The
 * screenshot test lays all readouts out as labels, checks their colours and sizes in the capture,
 * and saves a six-times enlarged copy. Tests that need the substitute are skipped when it is not
 * installed.
 */
#include "widgets/host_fonts.h"

#include "support/screenshot.h"

#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Readouts as the forms place them: the value labels and fields of the strips and editors.
struct Readout {
    // Font family name as the readout asks for it, before substitution.
    QString family;
    int pointSize;
    bool bold;
    // The fixed box the readout's text has to fit inside.
    QSize size;
    QString text;
    QColor foreground;
    QColor background;
};

const QColor kReadoutText(165, 207, 211);
const QColor kReadoutBack(49, 50, 119);
const QColor kNameBack(31, 31, 34);

std::vector<Readout> readouts()
{
    return {
        {HostFonts::kDotFont1, 8, false, {32, 9}, "-12.5", kReadoutText, kReadoutBack},
        {HostFonts::kDotFont1, 8, false, {32, 9}, "-INF", kReadoutText, kReadoutBack},
        {HostFonts::kDotFont1, 8, false, {33, 11}, "10.0ms", kReadoutText, kReadoutBack},
        {HostFonts::kDotFont1, 8, false, {33, 11}, "L63", kReadoutText, kReadoutBack},
        {HostFonts::kDotFont1, 8, false, {33, 14}, "+10.00", Qt::white, QColor(100, 100, 100)},
        {HostFonts::kDotFont3, 8, false, {44, 13}, "BUS1", kReadoutText, kReadoutBack},
        {HostFonts::kDotFont3, 8, true, {119, 17}, "Lead Vocal", QColor(165, 207, 211), kNameBack},
        {HostFonts::kBigFont, 14, false, {58, 29}, "00", QColor(255, 85, 0), Qt::black},
    };
}

QFont readoutFont(const Readout& r)
{
    QFont font(r.family, r.pointSize);
    font.setBold(r.bold);
    return font;
}

// Makes a label of the readout's fixed size with centred text. The label fills its own background,
// so the readout's background colour shows.
QLabel* makeLabel(const Readout& r, QWidget* parent)
{
    auto* label = new QLabel(r.text, parent);
    label->setFixedSize(r.size);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(readoutFont(r));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, r.foreground);
    palette.setColor(QPalette::Window, r.background);
    label->setPalette(palette);
    return label;
}

TEST(HostFonts, DotFontsResolveToThePixelFont)
{
    // Installing twice must still leave the expected substitute first in the list.
    HostFonts::installHostFontSubstitutes();
    HostFonts::installHostFontSubstitutes();
    EXPECT_EQ(QFont::substitutes(HostFonts::kDotFont1).first(), "creep2");
    if (!HostFonts::hasPreferredSubstitute(HostFonts::kDotFont1))
        GTEST_SKIP() << "the dot-font substitute is not installed (scripts/install-deps installs it)";
    EXPECT_EQ(QFontInfo(QFont(HostFonts::kDotFont1, 8)).family(), "creep2");
    EXPECT_EQ(QFontInfo(QFont(HostFonts::kDotFont3, 8)).family(), "creep2");
    // The big font is expected to resolve to some family other than the dot substitute.
    EXPECT_NE(QFontInfo(QFont(HostFonts::kBigFont, 14)).family(), "creep2");
}

// The ink of a readout's text drawn centred in its box, on a canvas with room around the box: the
// rectangle it covers, in box coordinates.
QRect inkOf(const Readout& r)
{
    // The margin lets ink that spills outside the box still be seen, so contains() can fail.
    constexpr int kMargin = 8;
    QImage canvas(r.size + QSize(2 * kMargin, 2 * kMargin), QImage::Format_RGB32);
    canvas.fill(r.background);
    QPainter painter(&canvas);
    painter.setFont(readoutFont(r));
    painter.setPen(r.foreground);
    // TextDontClip lets glyphs overflow the box, so any overflow is measured and not cut off.
    painter.drawText(QRect(QPoint(kMargin, kMargin), r.size), Qt::AlignCenter | Qt::TextDontClip, r.text);
    painter.end();
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.pixel(x, y) != r.background.rgb())
                ink |= QRect(x - kMargin, y - kMargin, 1, 1);
        }
    }
    return ink;
}

// Every readout's text lies whole inside its box, and its glyphs are at least 5 pixels high.
TEST(HostFonts, ReadoutTextsFitTheirBoxes)
{
    if (!HostFonts::hasPreferredSubstitute(HostFonts::kDotFont1))
        GTEST_SKIP() << "the dot-font substitute is not installed";
    for (const Readout& r : readouts()) {
        const QRect ink = inkOf(r);
        EXPECT_TRUE(QRect(QPoint(0, 0), r.size).contains(ink)) << r.text.toStdString();
        EXPECT_GE(ink.height(), 5) << r.text.toStdString();
    }
}

TEST(HostFonts, ScreenshotOfReadouts)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(60, 60, 64));
    window.setPalette(palette);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    std::vector<QLabel*> labels;
    for (const Readout& r : readouts()) {
        labels.push_back(makeLabel(r, &window));
        layout->addWidget(labels.back());
    }
    // The window shrinks to the labels' fixed sizes plus the 4-pixel margins and 3-pixel spacing.
    window.adjustSize();

    const Screenshot shot = Screenshot::of(window, QStringLiteral("widgets_host_font_readouts"));
    ASSERT_TRUE(shot.saved());
    EXPECT_FALSE(shot.isBlank());
    const std::vector<Readout> expected = readouts();
    for (size_t i = 0; i < labels.size(); ++i) {
        const QRect box = labels[i]->geometry();
        EXPECT_EQ(box.size(), expected[i].size);
        // Text ink in the readout's colour, on its background, inside its box.
        EXPECT_GE(shot.countNear(expected[i].foreground, 40, box), 6) << expected[i].text.toStdString();
        EXPECT_TRUE(shot.hasColourNear(expected[i].background, 0, box)) << expected[i].text.toStdString();
    }

    // A magnified copy to look at.
    const QImage& image = shot.image();
    // FastTransformation enlarges without smoothing, so each pixel becomes a sharp 6×6 block.
    const Screenshot large = Screenshot::ofImage(image.scaled(image.size() * 6, Qt::IgnoreAspectRatio,
                                                              Qt::FastTransformation),
                                                 QStringLiteral("widgets_host_font_readouts_x6"));
    EXPECT_TRUE(large.saved());
}

} // namespace
