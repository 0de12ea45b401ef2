/*
 * Renders the curve controls into saved screenshots and checks their pixels. Each test builds a
 * fixed-size dark panel and places cells on it, each holding a caption and a curve that is given a
 * grid picture as its own window picture. It then writes the console parameters through the memory
 * API, binds each cell to its channel, and drains the cable before the shot so that the curves
 * show the written values. The checks count pixels near the curves' fill and line colours inside
 * each curve's area. The last test also measures the grid pictures through levelPoint and
 * gridLineThrough, to check that unity curves lie on their lines and corners.
 */
#include "widgets/cached_background.h"
#include "widgets/controls/curves/comp_curve.h"
#include "widgets/controls/curves/eq_curve.h"
#include "widgets/controls/curves/gate_curve.h"
#include "widgets/controls/curves/geq_curve.h"

#include "curve_fixture.h"
#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace CurveTest;

namespace {

// kPanel fills every panel window; kCaption colours the caption text through a style sheet.
const QColor kPanel(28, 31, 36);
const QColor kCaption(200, 210, 220);

struct TEqSetting {
    const char* caption;
    int mode;
    bool highPass;
    bool lowPass;
    std::array<std::array<int, 3>, 4> bands; // Q index, frequency index, gain
};

// Frequency indexes: 12 per octave from 21.2 Hz (index 0); 36 is 170 Hz, 60 is 670 Hz, 96 is 5.3 kHz.
const std::array<TEqSetting, 4> kEqSettings{{
    {"Vocal: low cut, presence boost", 0, true, false, {{{44, 30, 0}, {20, 52, -40}, {14, 94, 60}, {42, 108, 30}}}},
    {"Kick: low shelf, boxy cut, click", 0, false, false, {{{41, 24, 90}, {8, 50, -120}, {18, 86, 70}, {40, 120, 0}}}},
    {"Narrow notches, low-pass on", 0, false, true, {{{0, 40, -180}, {0, 60, -180}, {4, 80, 120}, {43, 104, 0}}}},
    {"Parallel mode, two wide boosts", 1, false, false, {{{30, 36, 120}, {30, 44, 120}, {10, 90, -60}, {40, 110, 0}}}},
}};

// Each EQ curve is 230x100; with a 16-pixel caption above it and an 8-pixel margin, a cell is 124
// high.
constexpr QSize kEqSize(230, 100);
constexpr int kCaptionHeight = 16;
constexpr int kMargin = 8;

QLabel* caption(QWidget* parent, const QString& text, const QRect& at)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(at);
    // A fixed family and a pixel size rather than a point size keep the captions the same number
    // of pixels high at any screen DPI.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);").arg(kCaption.red()).arg(kCaption.green()).arg(kCaption.blue()));
    return label;
}

// A dark panel as the channel and graphic-EQ windows have.
void panel(QWidget& window, QSize size)
{
    window.setFixedSize(size);
    QPixmap face(size);
    face.fill(kPanel);
    // The solid face is set as the window picture, the picture CachedBackground cuts the
    // backgrounds of the window's children from.
    CachedBackground::setWindowPicture(&window, face);
}

} // namespace

class CurveScreenshot : public CurveTestBase {};

TEST_F(CurveScreenshot, EqCurvesOfFourChannels)
{
    const int cellHeight = kCaptionHeight + kEqSize.height() + kMargin;
    // The panel is 2 * (230 + 16) = 492 wide and 2 * 124 + 8 = 256 high, enough for two columns
    // and two rows of cells.
    panel(window, QSize(2 * (kEqSize.width() + 2 * kMargin), 2 * cellHeight + kMargin));
    std::vector<CEqCurve*> curves;
    for (int channel = 0; channel < int(kEqSettings.size()); ++channel) {
        const TEqSetting& setting = kEqSettings[size_t(channel)];
        auto* cell = new QWidget(&window);
        // channel % 2 picks the column and channel / 2 the row, so channel 3 goes to (246, 132).
        cell->setGeometry((channel % 2) * (kEqSize.width() + 2 * kMargin), kMargin + (channel / 2) * cellHeight,
                          kEqSize.width() + 2 * kMargin, cellHeight);
        caption(cell, QString::fromLatin1(setting.caption), QRect(kMargin, 0, kEqSize.width(), kCaptionHeight));
        auto* curve = new CEqCurve(cell, "EqCurve");
        curve->setGeometry(kMargin, kCaptionHeight, kEqSize.width(), kEqSize.height());
        // The grid picture is set on the curve itself, so backgroundPictureOf the curve returns
        // the grid, which the unity test relies on.
        CachedBackground::setWindowPicture(curve, NS_Utilities::loadPixmap(QStringLiteral("14060_CHeq_1.png")));
        curve->setNamedAddress(QStringLiteral("FEkInputEQ"));
        curves.push_back(curve);
        set(kInputEQ, 0, channel, setting.mode);
        set(kInputEQ, 4, channel, setting.highPass ? 1 : 0);
        set(kInputEQ, 14, channel, setting.lowPass ? 1 : 0);
        // Each band's parameters come from CEqCurve::kBandParameters, in the order of
        // TEqSetting::bands.
        for (int band = 0; band < 4; ++band) {
            for (int i = 0; i < 3; ++i) {
                set(kInputEQ, CEqCurve::kBandParameters[band][i], channel, setting.bands[size_t(band)][size_t(i)]);
            }
        }
        // The cell is bound rather than the window, so each cell's curve is tied to its own
        // channel; binding comes after the writes.
        api->bindMemoryProxies(cell, channel);
    }
    // The drain must finish before the shot, so that the written values have passed through the
    // memory API and the console before the curves are painted.
    ASSERT_TRUE(drain());

    const Screenshot shot = Screenshot::of(window, QStringLiteral("eq_curves"));
    ASSERT_TRUE(shot.saved());
    for (CEqCurve* curve : curves) {
        const QRect area(curve->mapTo(&window, QPoint()), curve->size());
        // Every curve must show both its fill colour and its line colour somewhere in its own
        // area.
        EXPECT_TRUE(shot.hasColourNear(CEqCurve::kFillColour, 4, area));
        EXPECT_TRUE(shot.hasColourNear(CEqCurve::kLineColour, 4, area));
    }
    // The vocal curve cuts the lows (below the zero line at the left) and lifts the presence band.
    const QPoint vocal = curves[0]->mapTo(&window, QPoint());
    const int zero = vocal.y() + kEqSize.height() / 2;
    // The 10x20 block starts 2 pixels right of the curve's left edge and 2 pixels below the zero
    // line. All 200 of its pixels must be fill, because the low cut drops the curve below zero
    // there.
    EXPECT_EQ(shot.countNear(CEqCurve::kFillColour, 4, QRect(vocal.x() + 2, zero + 2, 10, 20)), 10 * 20);
    const int presence = vocal.x() + TEqCurveModel::columnX(94, kEqSize.width());
    // columnX maps frequency index 94, the third band's, to a column of the 230-wide curve. More
    // than 4 of the 8 pixels just above the zero line there must be fill, which shows the boost.
    EXPECT_GT(shot.countNear(CEqCurve::kFillColour, 4, QRect(presence, zero - 8, 1, 8)), 4);
}

TEST_F(CurveScreenshot, DynamicsCurvesOfTheFourCompressorTypesAndTheGate)
{
    struct TComp {
        const char* caption;
        int threshold, ratio, knee, gain, type;
    };
    // Each row gives threshold, ratio, knee, gain and type, which are written to parameters 9, 6,
    // 8, 7 and 3 of the input compressor.
    const std::array<TComp, 4> comps{{
        {"COMP -20 dB 4:1 knee 2", -200, 9, 2, 40, 0},
        {"EXPANDER -30 dB 2:1", -300, 5, 0, 0, 1},
        {"COMPANDER(H) -24 dB", -240, 9, 20, 60, 2},
        {"COMPANDER(S) -18 dB", -180, 5, 10, 0, 3},
    }};
    constexpr QSize kCurveSize(100, 80);
    constexpr int kCellWidth = 170;
    const int cellHeight = kCaptionHeight + kCurveSize.height() + kMargin;
    // Three 170-pixel columns and two 104-pixel rows (16 + 80 + 8) hold four compressor cells and
    // two gate cells, 510x216 with the top margin.
    panel(window, QSize(3 * kCellWidth, 2 * cellHeight + kMargin));
    const QPixmap compGrid = NS_Utilities::loadPixmap(QStringLiteral("14040_CHgt_1.png"));
    const QPixmap gateGrid = NS_Utilities::loadPixmap(QStringLiteral("14040_CHgt_1_gate.png"));
    std::vector<QWidget*> curves;
    // Channels 0..3 are compressors, channel 4 is the plain gate and channel 5 the ducking one,
    // since ducking holds only for channels past the compressor count.
    for (int channel = 0; channel < int(comps.size()) + 2; ++channel) {
        auto* cell = new QWidget(&window);
        cell->setGeometry((channel % 3) * kCellWidth, kMargin + (channel / 3) * cellHeight, kCellWidth, cellHeight);
        QWidget* curve = nullptr;
        if (channel < int(comps.size())) {
            const TComp& c = comps[size_t(channel)];
            caption(cell, QString::fromLatin1(c.caption), QRect(kMargin, 0, kCellWidth - kMargin, kCaptionHeight));
            auto* comp = new CCompCurve(cell, "cCompCurve1");
            comp->setNamedAddress(QStringLiteral("FEkInputComp/kCompThreshold"));
            set(kInputComp, 9, channel, c.threshold);
            set(kInputComp, 6, channel, c.ratio);
            set(kInputComp, 8, channel, c.knee);
            set(kInputComp, 7, channel, c.gain);
            set(kInputComp, 3, channel, c.type);
            curve = comp;
        } else {
            const bool ducking = channel > int(comps.size());
            caption(cell, QString::fromLatin1(ducking ? "DUCKING -20 dB range -30" : "GATE -40 dB range -50"),
                    QRect(kMargin, 0, kCellWidth - kMargin, kCaptionHeight));
            auto* gate = new CGateCurve(cell, "GateCurve");
            gate->setNamedAddress(QStringLiteral("FEkInputGate/kGateThreshold"));
            set(kInputGate, 10, channel, ducking ? -200 : -400);
            set(kInputGate, 7, channel, ducking ? -30 : -50);
            set(kInputGate, 5, channel, ducking ? 1 : 0);
            curve = gate;
        }
        curve->setGeometry(kMargin, kCaptionHeight, kCurveSize.width(), kCurveSize.height());
        // The compressor cells get one grid picture and the gate cells another.
        CachedBackground::setWindowPicture(curve, channel < int(comps.size()) ? compGrid : gateGrid);
        curves.push_back(curve);
        api->bindMemoryProxies(cell, channel);
    }
    ASSERT_TRUE(drain());

    const Screenshot shot = Screenshot::of(window, QStringLiteral("dynamics_curves"));
    ASSERT_TRUE(shot.saved());
    for (QWidget* curve : curves) {
        const QRect area(curve->mapTo(&window, QPoint()), curve->size());
        // Both kinds of curve are checked against CCompCurve::kLineColour, so the gate curves must
        // draw in that colour too.
        EXPECT_GT(shot.countNear(CCompCurve::kLineColour, 2, area), 40) << curve->objectName().toStdString();
    }
}

TEST_F(CurveScreenshot, GraphicEqCurveInBothDisplayModes)
{
    constexpr QSize kCurveSize(571, 81);
    const int cellHeight = kCaptionHeight + kCurveSize.height() + kMargin;
    panel(window, QSize(kCurveSize.width() + 2 * kMargin, 2 * cellHeight + kMargin));
    // There are 31 gains, one per band, written to parameters 4 to 34. The largest is 150, and
    // unit 2 gets each gain negated and made non-positive.
    const std::array<int, 31> boosts{0, 0, 30, 60, 60, 30, 0, -20, -60, -120, -60, -20, 0, 0, 0, 10,
                                     20, 40, 80, 120, 150, 120, 80, 40, 0, 0, -40, -90, -150, -200, -240};
    std::vector<CGEQCurve*> curves;
    for (int unit = 0; unit < 2; ++unit) {
        auto* cell = new QWidget(&window);
        cell->setGeometry(0, kMargin + unit * cellHeight, kCurveSize.width() + 2 * kMargin, cellHeight);
        caption(cell, QString::fromLatin1(unit == 0 ? "GEQ unit 1, +-15 dB" : "GEQ unit 2, -24..0 dB (attenuation only)"),
                QRect(kMargin, 0, kCurveSize.width(), kCaptionHeight));
        auto* curve = new CGEQCurve(cell, "GeqCurve");
        curve->setGeometry(kMargin, kCaptionHeight, kCurveSize.width(), kCurveSize.height());
        CachedBackground::setWindowPicture(curve, NS_Utilities::loadPixmap(QStringLiteral("13303_GEgeq_1.png")));
        QPalette palette = curve->palette();
        // A distinct foreground colour lets this curve's pixels be counted apart from the grid
        // picture.
        palette.setColor(curve->foregroundRole(), QColor(110, 200, 255));
        curve->setPalette(palette);
        curve->setNamedAddress(QStringLiteral("FEkGEQ"));
        curves.push_back(curve);
        set(kGEQ, 35, unit, unit == 0 ? 0 : 3);
        for (int band = 0; band < 31; ++band) {
            const int gain = boosts[size_t(band)];
            set(kGEQ, 4 + band, unit, unit == 0 ? gain : -std::abs(gain));
        }
        api->bindMemoryProxies(cell, unit);
    }
    ASSERT_TRUE(drain());

    const Screenshot shot = Screenshot::of(window, QStringLiteral("geq_curves"));
    ASSERT_TRUE(shot.saved());
    for (CGEQCurve* curve : curves) {
        const QRect area(curve->mapTo(&window, QPoint()), curve->size());
        // Each 571x81 area must hold more than 500 pixels of the foreground colour.
        EXPECT_GT(shot.countNear(QColor(110, 200, 255), 2, area), 500);
    }
    // Unit 1 rises and falls from the middle; unit 2, all cuts, hangs from the top edge.
    const QPoint first = curves[0]->mapTo(&window, QPoint());
    const QPoint second = curves[1]->mapTo(&window, QPoint());
    // Unit 1's top row must hold no curve pixels.
    EXPECT_EQ(shot.countNear(QColor(110, 200, 255), 2, QRect(first.x(), first.y(), kCurveSize.width(), 1)), 0);
    // Unit 2's top row must hold more than 571 * 3 / 4 = 428 of them (integer division).
    EXPECT_GT(shot.countNear(QColor(110, 200, 255), 2, QRect(second.x(), second.y(), kCurveSize.width(), 1)),
              kCurveSize.width() * 3 / 4);
}

namespace {

// The dynamics curves' axes, as the curves and their grid pictures compute them: the compressor's
// scaled, level L at x = (L + 72) * (W - 1) / 90 and y = (-72 - L) * (H - 1) / 90 + H - 1; the gate's
// one pixel per dB from the bottom-left corner, x = L + 72 and y = H - 1 - 72 - L.
QPoint levelPoint(int level, QSize size, bool perDecibel)
{
    // For an 80-high gate grid, 0 dB is (72, 7) and +7 dB is (79, 0) on the top edge.
    if (perDecibel)
        return {level + 72, size.height() - 1 - 72 - level};
    // For the 100x80 compressor grid, 0 dB gives x = 72 * 99 / 90 = 79 and y = -72 * 79 / 90 + 79.
    // C++ truncates the negative quotient toward zero to -63, so y = 16; -72 dB is (0, 79) and +18
    // dB is (99, 0).
    return {(level + 72) * (size.width() - 1) / 90, (-72 - level) * (size.height() - 1) / 90 + size.height() - 1};
}

// Whether the grid picture has a line through a point: the point differs from the screen two pixels
// away across the line.
bool gridLineThrough(const QImage& grid, QPoint at, bool vertical)
{
    // For a vertical line the point is compared with the pixel two to its right, for a horizontal
    // line with the pixel two below.
    const QPoint off = vertical ? QPoint(at.x() + 2, at.y()) : QPoint(at.x(), at.y() + 2);
    return grid.pixel(at) != grid.pixel(off);
}

} // namespace

// A curve at unity (1:1 compressor, gate without range, flat EQ) runs through its grid picture's
// unity points and 0 dB lines, and ends at the picture's limits: the corners at -72 dB and +18 dB for
// the compressor curves, the bottom-left corner and the top edge at +7 dB for the gate curve, one
// pixel per dB in its own picture, the middle line for the EQ curves.
TEST_F(CurveScreenshot, UnityCurvesLieOnTheirGridPictures)
{
    struct TDynamics {
        const char* grid;
        QSize size;
        bool gate;
    };
    // The third grid is 27x27; its compressor point for 0 dB is (20, 6), from 72 * 26 / 90 = 20
    // and -72 * 26 / 90 truncated to -20, plus 26.
    const std::array<TDynamics, 3> dynamics{{
        {"14040_CHgt_1.png", QSize(100, 80), false},
        {"14040_CHgt_1_gate.png", QSize(100, 80), true},
        {"12020_OVc_20.png", QSize(27, 27), false},
    }};
    panel(window, QSize(420, 240));
    std::vector<QWidget*> curves;
    for (int channel = 0; channel < int(dynamics.size()); ++channel) {
        const TDynamics& d = dynamics[size_t(channel)];
        auto* cell = new QWidget(&window);
        // The cells sit 120 pixels apart, and each curve fills its cell's top-left corner at its
        // grid's own size.
        cell->setGeometry(channel * 120 + kMargin, kMargin, 110, 90);
        QWidget* curve = nullptr;
        if (d.gate) {
            auto* gate = new CGateCurve(cell, "GateCurve");
            gate->setNamedAddress(QStringLiteral("FEkInputGate/kGateThreshold"));
            set(kInputGate, 10, channel, -400);
            set(kInputGate, 7, channel, 0);
            set(kInputGate, 5, channel, 0);
            curve = gate;
        } else {
            auto* comp = new CCompCurve(cell, "cCompCurve1");
            comp->setNamedAddress(QStringLiteral("FEkInputComp/kCompThreshold"));
            set(kInputComp, 9, channel, -200);
            set(kInputComp, 6, channel, 0);
            set(kInputComp, 8, channel, 0);
            set(kInputComp, 7, channel, 0);
            set(kInputComp, 3, channel, 0);
            curve = comp;
        }
        curve->setGeometry(0, 0, d.size.width(), d.size.height());
        CachedBackground::setWindowPicture(curve, NS_Utilities::loadPixmap(QString::fromLatin1(d.grid)));
        curves.push_back(curve);
        api->bindMemoryProxies(cell, channel);
    }
    std::vector<CEqCurve*> eqs;
    // The two EQ grids, 230x100 and 33x25, use channels 10 and 11, apart from the dynamics
    // channels 0..2.
    for (const auto& [grid, size] : {std::pair{"14060_CHeq_1.png", QSize(230, 100)}, std::pair{"12030_OVc_22.png", QSize(33, 25)}}) {
        auto* cell = new QWidget(&window);
        cell->setGeometry(kMargin + int(eqs.size()) * 250, 110, 240, 110);
        auto* eq = new CEqCurve(cell, "EqCurve");
        eq->setGeometry(0, 0, size.width(), size.height());
        CachedBackground::setWindowPicture(eq, NS_Utilities::loadPixmap(QString::fromLatin1(grid)));
        eq->setNamedAddress(QStringLiteral("FEkInputEQ"));
        const int channel = 10 + int(eqs.size());
        set(kInputEQ, 0, channel, 0);
        set(kInputEQ, 4, channel, 0);
        set(kInputEQ, 14, channel, 0);
        // Only the gains are zeroed, index 2 of each band's parameters.
        for (int band = 0; band < 4; ++band)
            set(kInputEQ, CEqCurve::kBandParameters[band][2], channel, 0);
        api->bindMemoryProxies(cell, channel);
        eqs.push_back(eq);
    }
    ASSERT_TRUE(drain());

    const Screenshot shot = Screenshot::of(window, QStringLiteral("curves_on_grids"));
    ASSERT_TRUE(shot.saved());
    for (size_t i = 0; i < dynamics.size(); ++i) {
        SCOPED_TRACE(testing::Message() << dynamics[i].grid << (dynamics[i].gate ? " gate" : " compressor"));
        const QSize size = dynamics[i].size;
        const QImage grid = NS_Utilities::loadPixmap(QString::fromLatin1(dynamics[i].grid)).toImage();
        const bool perDecibel = dynamics[i].gate;
        // at maps a level to a point in grid coordinates, scaled for the compressors and one pixel
        // per dB for the gate.
        const auto at = [&](int level) { return levelPoint(level, size, perDecibel); };
        const QPoint origin = curves[i]->mapTo(&window, QPoint());
        const QPoint unity = at(0);
        // The 0 dB input line is vertical at unity x and is probed at the -60 dB row.
        EXPECT_TRUE(gridLineThrough(grid, QPoint(unity.x(), at(-60).y()), true)) << "0 dB input line";
        EXPECT_TRUE(gridLineThrough(grid, QPoint(at(-60).x(), unity.y()), false)) << "0 dB output line";
        EXPECT_NE(grid.pixel(at(-60)), grid.pixel(at(-60) + QPoint(1, 0))) << "unity dot at -60 dB";
        // top is the highest level checked: +18 dB for the compressors, whose point is the top
        // right corner, and H - 1 - 72 for the gate, +7 dB on an 80-high grid, whose point lies on
        // the top edge.
        const int top = perDecibel ? size.height() - 1 - 72 : 18;
        for (int level : {-72, -48, -24, 0, top}) {
            // A one-pixel rectangle at the curve's origin plus the level's point must hold the
            // line colour, so the curve passes every grid point from -72 dB up to top.
            EXPECT_TRUE(shot.hasColourNear(CCompCurve::kLineColour, 2, QRect(origin + at(level), QSize(1, 1))))
                << "no curve at the grid's point of " << level << " dB (" << at(level).x() << ", " << at(level).y() << ")";
        }
        if (!perDecibel) {
            EXPECT_EQ(at(18), QPoint(size.width() - 1, 0)) << "+18 dB in the top right corner";
        }
        EXPECT_EQ(at(-72), QPoint(0, size.height() - 1)) << "-72 dB in the bottom left corner";
    }
    for (CEqCurve* eq : eqs) {
        const QSize size = eq->size();
        SCOPED_TRACE(testing::Message() << "EQ " << size.width() << "x" << size.height());
        // The EQ grid is read back from the curve through backgroundPictureOf, which returns the
        // picture setWindowPicture gave it.
        const QImage grid = CachedBackground::backgroundPictureOf(eq).toImage();
        const int zero = TEqCurveModel::zeroLineY(size.height());
        // The grid is probed a third of the way across, where its 0 dB line must run.
        EXPECT_TRUE(gridLineThrough(grid, QPoint(size.width() / 3, zero), false)) << "the grid's 0 dB line";
        const QPoint origin = eq->mapTo(&window, QPoint());
        // Every pixel of the zero-line row, 2 in from each side, must be line colour: 226 pixels
        // for the 230-wide curve and 29 for the 33-wide one.
        EXPECT_EQ(shot.countNear(CEqCurve::kLineColour, 4, QRect(origin.x() + 2, origin.y() + zero, size.width() - 4, 1)),
                  size.width() - 4)
            << "a flat EQ runs along the 0 dB line";
    }
}
