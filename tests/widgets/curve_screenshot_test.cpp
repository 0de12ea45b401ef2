#include "widgets/cached_background.h"
#include "widgets/controls/comp_curve.h"
#include "widgets/controls/eq_curve.h"
#include "widgets/controls/gate_curve.h"
#include "widgets/controls/geq_curve.h"

#include "curve_fixture.h"
#include "shell/utilities_pictures.h"
#include "support/screenshot.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace CurveTest;

namespace {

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

constexpr QSize kEqSize(230, 100);
constexpr int kCaptionHeight = 16;
constexpr int kMargin = 8;

QLabel* caption(QWidget* parent, const QString& text, const QRect& at)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(at);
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
    CachedBackground::setWindowPicture(&window, face);
}

} // namespace

class CurveScreenshot : public CurveTestBase {};

TEST_F(CurveScreenshot, EqCurvesOfFourChannels)
{
    const int cellHeight = kCaptionHeight + kEqSize.height() + kMargin;
    panel(window, QSize(2 * (kEqSize.width() + 2 * kMargin), 2 * cellHeight + kMargin));
    std::vector<CEqCurve*> curves;
    for (int channel = 0; channel < int(kEqSettings.size()); ++channel) {
        const TEqSetting& setting = kEqSettings[size_t(channel)];
        auto* cell = new QWidget(&window);
        cell->setGeometry((channel % 2) * (kEqSize.width() + 2 * kMargin), kMargin + (channel / 2) * cellHeight,
                          kEqSize.width() + 2 * kMargin, cellHeight);
        caption(cell, QString::fromLatin1(setting.caption), QRect(kMargin, 0, kEqSize.width(), kCaptionHeight));
        auto* curve = new CEqCurve(cell, "EqCurve");
        curve->setGeometry(kMargin, kCaptionHeight, kEqSize.width(), kEqSize.height());
        CachedBackground::setWindowPicture(curve, NS_Utilities::loadPixmap(QStringLiteral("14060_CHeq_1.png")));
        curve->setNamedAddress(QStringLiteral("FEkInputEQ"));
        curves.push_back(curve);
        set(kInputEQ, 0, channel, setting.mode);
        set(kInputEQ, 4, channel, setting.highPass ? 1 : 0);
        set(kInputEQ, 14, channel, setting.lowPass ? 1 : 0);
        for (int band = 0; band < 4; ++band) {
            for (int i = 0; i < 3; ++i) {
                set(kInputEQ, CEqCurve::kBandParameters[band][i], channel, setting.bands[size_t(band)][size_t(i)]);
            }
        }
        api->bindMemoryProxies(cell, channel);
    }
    ASSERT_TRUE(drain());

    const Screenshot shot = Screenshot::of(window, QStringLiteral("eq_curves"));
    ASSERT_TRUE(shot.saved());
    for (CEqCurve* curve : curves) {
        const QRect area(curve->mapTo(&window, QPoint()), curve->size());
        EXPECT_TRUE(shot.hasColourNear(CEqCurve::kFillColour, 4, area));
        EXPECT_TRUE(shot.hasColourNear(CEqCurve::kLineColour, 4, area));
    }
    // The vocal curve cuts the lows (below the zero line at the left) and lifts the presence band.
    const QPoint vocal = curves[0]->mapTo(&window, QPoint());
    const int zero = vocal.y() + kEqSize.height() / 2;
    EXPECT_EQ(shot.countNear(CEqCurve::kFillColour, 4, QRect(vocal.x() + 2, zero + 2, 10, 20)), 10 * 20);
    const int presence = vocal.x() + TEqCurveModel::columnX(94, kEqSize.width());
    EXPECT_GT(shot.countNear(CEqCurve::kFillColour, 4, QRect(presence, zero - 8, 1, 8)), 4);
}

TEST_F(CurveScreenshot, DynamicsCurvesOfTheFourCompressorTypesAndTheGate)
{
    struct TComp {
        const char* caption;
        int threshold, ratio, knee, gain, type;
    };
    const std::array<TComp, 4> comps{{
        {"COMP -20 dB 4:1 knee 2", -200, 9, 2, 40, 0},
        {"EXPANDER -30 dB 2:1", -300, 5, 0, 0, 1},
        {"COMPANDER(H) -24 dB", -240, 9, 20, 60, 2},
        {"COMPANDER(S) -18 dB", -180, 5, 10, 0, 3},
    }};
    constexpr QSize kCurveSize(100, 80);
    constexpr int kCellWidth = 170;
    const int cellHeight = kCaptionHeight + kCurveSize.height() + kMargin;
    panel(window, QSize(3 * kCellWidth, 2 * cellHeight + kMargin));
    const QPixmap grid = NS_Utilities::loadPixmap(QStringLiteral("14040_CHgt_1.png"));
    std::vector<QWidget*> curves;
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
        CachedBackground::setWindowPicture(curve, grid);
        curves.push_back(curve);
        api->bindMemoryProxies(cell, channel);
    }
    ASSERT_TRUE(drain());

    const Screenshot shot = Screenshot::of(window, QStringLiteral("dynamics_curves"));
    ASSERT_TRUE(shot.saved());
    for (QWidget* curve : curves) {
        const QRect area(curve->mapTo(&window, QPoint()), curve->size());
        EXPECT_GT(shot.countNear(CCompCurve::kLineColour, 2, area), 40) << curve->objectName().toStdString();
    }
}

TEST_F(CurveScreenshot, GraphicEqCurveInBothDisplayModes)
{
    constexpr QSize kCurveSize(571, 81);
    const int cellHeight = kCaptionHeight + kCurveSize.height() + kMargin;
    panel(window, QSize(kCurveSize.width() + 2 * kMargin, 2 * cellHeight + kMargin));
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
        EXPECT_GT(shot.countNear(QColor(110, 200, 255), 2, area), 500);
    }
    // Unit 1 rises and falls from the middle; unit 2, all cuts, hangs from the top edge.
    const QPoint first = curves[0]->mapTo(&window, QPoint());
    const QPoint second = curves[1]->mapTo(&window, QPoint());
    EXPECT_EQ(shot.countNear(QColor(110, 200, 255), 2, QRect(first.x(), first.y(), kCurveSize.width(), 1)), 0);
    EXPECT_GT(shot.countNear(QColor(110, 200, 255), 2, QRect(second.x(), second.y(), kCurveSize.width(), 1)),
              kCurveSize.width() * 3 / 4);
}
