/*
 * Paints the pitch graph widget. calculatePitch reads the path, speed, frame-rate code and times
 * through the CATDPMemProxy accessors and passes them, with the unit's stored trajectory, to
 * PitchCurve::compute. It keeps the marker column and samples, then repaints. paintEvent draws the
 * parent's cached background (or the window colour), then the transit tag and marker line, then
 * the curve as segments between neighbouring columns.
 */
#include "effects/surround/doppler/pitch_graph.h"

#include "effects/surround/doppler/pitch_curve.h"
#include "effects/surround/doppler/trajectory_calculation.h"
#include "ui_support/utilities_pictures.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

#include <algorithm>

using namespace AutoDopplerHelpers;

namespace {

const QColor kMarkerColour(215, 225, 245);
const QColor kCurveColour(108, 13, 107);
constexpr int kTagWidth = 7;
constexpr int kTagHeight = 9;
constexpr int kTagTop = 67;
constexpr int kLowestRow = 64;
constexpr int kOffGraph = 65;

// The tag with its key colour (the pixel at (0, 5)) transparent; a missing picture stays null.
QPixmap loadTagPicture()
{
    const QString directory = QStringLiteral("images/AutoDoppler/");
    QPixmap tag = NS_Utilities::loadPixmap(QStringLiteral("atdp_txt_trn.png"), &directory);
    const QImage image = tag.toImage();
    // The bounds check keeps pixel() from reading outside a picture too small to hold (0, 5).
    if (image.isNull() || !image.rect().contains(0, 5)) {
        return tag;
    }
    tag.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, 5), Qt::MaskInColor)));
    return tag;
}

} // namespace

CPitchGraph::CPitchGraph(QWidget* parent, const char* name)
    : QWidget(parent)
    , CachedBackground(this)
    , m_tag(loadTagPicture())
    , m_samples(size_t(kWidth), 0)
{
    setObjectName(QString::fromLatin1(name));
    setMouseTracking(true);
    // Every paint covers the whole widget with the background or the window colour, so Qt need not
    // clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPitchGraph::process(const UINT8*, int, UInt32) {}

void CPitchGraph::calculatePitch()
{
    m_doppler = dopplerOn();
    PitchCurve::Inputs inputs;
    inputs.doppler = m_doppler;
    inputs.path = DopplerPath::fromDegrees(rotation(), curvature(), offset());
    inputs.speedKmh = speedKmh();
    inputs.framesPerSecond = TrajectoryCalculation::framesPerSecond(timeRefFrames());
    inputs.startTime = startTime();
    inputs.transitTime = transitTime();
    inputs.endTime = endTime();
    inputs.width = kWidth;
    inputs.height = height();
    const Trajectory empty;
    // Without a valid address the empty sequence makes compute return a flat line on row half.
    const Trajectory& trajectory = isValidAddress() ? trajectoryStore(unit()) : empty;
    PitchCurve::Result result = PitchCurve::compute(inputs, trajectory);
    m_markerColumn = result.markerColumn;
    m_samples = std::move(result.samples);
    repaint();
}

void CPitchGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap background = parentBackground();
    if (background.isNull()) {
        painter.fillRect(rect(), palette().window());
    } else {
        painter.drawPixmap(0, 0, background);
    }
    const int m = m_markerColumn;
    if (m >= 0) {
        // The tag is drawn from m - 3 so that its 7 columns sit on the marker, and it is cut at
        // the right edge. For example, m = 100 cuts 1 column and draws 6, and m = 102 cuts 3 and
        // draws 4.
        const int cut = m + 4 > kWidth ? m - 99 : 0;
        if (!m_tag.isNull() && kTagWidth - cut > 0) {
            painter.drawPixmap(QPoint(m - 3, kTagTop), m_tag, QRect(0, 0, kTagWidth - cut, kTagHeight));
        }
        painter.setPen(QPen(kMarkerColour, 0));
        painter.drawLine(m, 0, m, kLowestRow);
    }
    painter.setPen(QPen(kCurveColour, 0));
    for (size_t i = 0; i + 1 < m_samples.size(); ++i) {
        const int a = m_samples[i];
        const int b = m_samples[i + 1];
        // A segment with both ends below row 65 or both above row 0 is skipped, so an unplottable
        // sample of -1000000 draws nothing. Every other segment has its ends clamped to rows 0 to
        // 64.
        if ((a > kOffGraph && b > kOffGraph) || (a < 0 && b < 0)) {
            continue;
        }
        painter.drawLine(int(i), std::clamp(a, 0, kLowestRow), int(i) + 1, std::clamp(b, 0, kLowestRow));
    }
}
