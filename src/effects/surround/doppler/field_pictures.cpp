/*
 * Loads the auto-doppler field's pictures once, at construction, and hands them out by clamped
 * index. Each handle and the listener get an active and a normal cell cut from a two-cell strip.
 * Key points get one masked picture each, and the background patterns and zoom legends are cut
 * from vertical strips. A missing or short picture is replaced by a drawn frame or fill and
 * reported once per process, so every accessor has a picture to return.
 */
#include "effects/surround/doppler/field_pictures.h"

#include "ui_support/utilities_pictures.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDopplerField, "calvan.effects.doppler.field")

namespace {

const QString kDirectory = QStringLiteral("images/");

// Whether a shortcoming of a picture is reported for the first time in this process.
bool firstReport(const char* what)
{
    // The static set lasts for the whole process, so each name is reported at most once across
    // every FieldPictures built.
    static QSet<QByteArray> reported;
    if (reported.contains(what)) {
        return false;
    }
    reported.insert(what);
    return true;
}

QPixmap load(const char* name)
{
    const QPixmap picture = NS_Utilities::loadPixmap(QString::fromLatin1(name), &kDirectory);
    if (picture.isNull() && firstReport(name)) {
        qCWarning(lcDopplerField) << "picture" << name << "is missing; a plain frame stands in for it";
    }
    return picture;
}

// A stand-in for a missing picture: a thin frame of the colour, transparent inside.
QPixmap plainFrame(int width, int height, const QColor& colour)
{
    QPixmap frame(width, height);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setPen(colour);
    // Using width − 1 and height − 1 keeps the one-pixel outline inside the pixmap.
    painter.drawRect(0, 0, width - 1, height - 1);
    return frame;
}

// The corners' colour becomes transparent.
QPixmap masked(const QPixmap& picture)
{
    QPixmap result = picture;
    // Qt's heuristic mask treats the colour found at the corners as background.
    result.setMask(QBitmap::fromImage(picture.toImage().createHeuristicMask()));
    return result;
}

// The cells of a vertical strip, at most wanted of them.
std::vector<QPixmap> cutStrip(const QPixmap& strip, int width, int height, int wanted)
{
    std::vector<QPixmap> cells;
    // Partial cells at the bottom are dropped: a 100-pixel strip of 30-pixel cells yields 3.
    const int count = std::min(strip.height() / height, wanted);
    for (int index = 0; index < count; ++index) {
        cells.push_back(strip.copy(0, index * height, width, height));
    }
    return cells;
}

// The active (upper) and normal (lower) halves of a two-cell strip, masked; plain frames when the
// strip is missing or short.
std::array<QPixmap, 2> pair(const QPixmap& strip, int size, const QColor& colour)
{
    // A strip narrower than one cell or shorter than two cells gives two plain frames.
    if (strip.width() < size || strip.height() < 2 * size) {
        return {plainFrame(size, size, colour), plainFrame(size, size, colour)};
    }
    return {masked(strip.copy(0, 0, size, size)), masked(strip.copy(0, size, size, size))};
}

} // namespace

FieldPictures::FieldPictures()
{
    const QColor yellow(255, 255, 0);
    const QPixmap curvature = load("atdp_hnd_crv.png");
    m_handles[0] = pair(curvature, kHandleSize, yellow);
    // Both curvature handles share one pair, copied into slot 1.
    m_handles[1] = m_handles[0];
    m_handles[2] = pair(load("atdp_hnd_ofs.png"), kHandleSize, yellow);
    m_handles[3] = pair(load("atdp_hnd_rot.png"), kHandleSize, yellow);
    m_listener = pair(load("atdp_pnt_lis.png"), kPointSize, QColor(255, 0, 255));

    constexpr std::array<const char*, kKeyPointCount> keyNames = {
        "atdp_pnt_kys.png", "atdp_pnt_kye.png", "atdp_pnt_tst.png", "atdp_pnt_src.png"};
    for (size_t index = 0; index < keyNames.size(); ++index) {
        const QPixmap picture = load(keyNames[index]);
        // Each key point is a single masked picture; a missing one becomes a plain frame of
        // kPointSize.
        m_keyPoints[index] = picture.isNull() ? plainFrame(kPointSize, kPointSize, QColor(255, 160, 0)) : masked(picture);
    }

    m_patterns = cutStrip(load("atdp_bak_fld.png"), kPatternWidth, kPatternHeight, kPatternsAsked);
    m_patternsFound = int(m_patterns.size());
    // Only the first shortfall is reported. When no pattern is found, a single plain fill is added
    // below.
    if (m_patternsFound < kPatternsAsked && firstReport("short pattern strip")) {
        qCInfo(lcDopplerField) << "the field's background strip holds" << m_patternsFound << "of" << kPatternsAsked
                               << "patterns; the later ones repeat the last";
    }
    // pattern() clamps to the last entry, so at least one entry must exist.
    if (m_patterns.empty()) {
        QPixmap plain(kPatternWidth, kPatternHeight);
        plain.fill(QColor(10, 20, 40));
        m_patterns.push_back(plain);
    }

    m_legends = cutStrip(load("atdp_txt_unt.png"), kLegendWidth, kLegendHeight, kLegendsAsked);
    m_legendsFound = int(m_legends.size());
    if (m_legendsFound < kLegendsAsked && firstReport("short legend strip")) {
        qCInfo(lcDopplerField) << "the field's legend strip holds" << m_legendsFound << "of" << kLegendsAsked
                               << "legends; the missing ones show a plain frame";
    }
    // Padding up to kLegendsAsked lets legend() index any level that survives its clamp.
    while (int(m_legends.size()) < kLegendsAsked) {
        m_legends.push_back(plainFrame(kLegendWidth, kLegendHeight, QColor(174, 207, 255)));
    }
}

const QPixmap& FieldPictures::handle(int kind, bool active) const
{
    // Cell 0 of each pair is the active (upper) cell, and cell 1 is the normal one.
    return m_handles[size_t(std::clamp(kind, 0, kHandleKinds - 1))][active ? 0 : 1];
}

const QPixmap& FieldPictures::legend(int level) const
{
    return m_legends[size_t(std::clamp(level, 0, kLegendsAsked - 1))];
}

const QPixmap& FieldPictures::pattern(int index) const
{
    // An index past the patterns found returns the last one.
    return m_patterns[size_t(std::clamp(index, 0, int(m_patterns.size()) - 1))];
}
