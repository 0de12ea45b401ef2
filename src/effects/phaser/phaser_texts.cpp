/*
 * Builds the phaser read-outs' text tables once, on first use, as function-local statics, and
 * answers table entries for the editors' value lookup functions. The speed and rate tables put the
 * sync text at position 0. The rate tables are interpolated between the points of the included
 * anchor table. phaserTableText pads four-character entries so that they line up with
 * five-character ones.
 */
#include "effects/phaser/phaser_texts.h"

#include <cmath>

namespace {

const QString kSync = QStringLiteral("SYNC ON");

// One anchor: a dial position and each LFO's rate in Hz there. The table gets 1 + (last position -
// first position) + 1 entries, so 252 entries need the positions to span 250.
struct RateAnchor {
    int position;
    double lfo1;
    double lfo2;
};

constexpr RateAnchor kAnchors[] = {
#include "effects/phaser/lfo_rate_anchors.inc"
};

QStringList makeSpeedTable()
{
    // Entry i from 1 to 250 is 0.1 x 10^((i - 1) / 125): i = 1 gives 0.100, i = 126 gives 1.000
    // and i = 250 about 9.817, and entry 251 is written as 10.00.
    QStringList table{kSync};
    for (int i = 1; i < PhaserTexts::kSpeedEntries - 1; ++i)
        table.append(QString::number(0.1 * std::pow(10.0, (i - 1) / 125.0), 'f', 3));
    table.append(QStringLiteral("10.00"));
    return table;
}

// Entry i is start + i x step for i from 0 to 250: the level table runs 0.00 to 10.00 and the
// depth table 1.00 to 1.00 + 250 x 0.036 = 10.00.
QStringList makeSteppedTable(double start, double step)
{
    QStringList table;
    for (int i = 0; i < PhaserTexts::kLevelEntries; ++i)
        table.append(QString::number(start + i * step, 'f', 2));
    return table;
}

// Position i between two anchors lies on the line of the logarithm of the rate.
QStringList makeRateTable(double RateAnchor::*rate)
{
    QStringList table{kSync};
    for (size_t a = 0; a + 1 < std::size(kAnchors); ++a) {
        const RateAnchor& from = kAnchors[a];
        const RateAnchor& to = kAnchors[a + 1];
        const double span = to.position - from.position;
        // t runs from 0 up to but not including 1, so each anchor's own rate sits at its position
        // and the next segment starts at the next anchor; halfway between 1 Hz and 4 Hz gives 2
        // Hz.
        for (int i = from.position; i < to.position; ++i) {
            const double t = (i - from.position) / span;
            table.append(PhaserTexts::rateText(from.*rate * std::pow(to.*rate / (from.*rate), t)));
        }
    }
    // The inner loops stop short of the last anchor, so its rate closes the table here.
    table.append(PhaserTexts::rateText(std::end(kAnchors)[-1].*rate));
    return table;
}

} // namespace

namespace PhaserTexts {

const QStringList& speedTable()
{
    // Built on the first call; the returned reference stays valid for the rest of the program.
    static const QStringList table = makeSpeedTable();
    return table;
}

const QStringList& levelTable()
{
    static const QStringList table = makeSteppedTable(0.0, 0.04);
    return table;
}

const QStringList& depthTable()
{
    static const QStringList table = makeSteppedTable(1.0, 0.036);
    return table;
}

const QStringList& lfo1RateTable()
{
    static const QStringList table = makeRateTable(&RateAnchor::lfo1);
    return table;
}

const QStringList& lfo2RateTable()
{
    static const QStringList table = makeRateTable(&RateAnchor::lfo2);
    return table;
}

QString rateText(double hertz)
{
    // Decided on the rounded value, so that 9.9996 becomes "10.00", not "10.000".
    if (std::round(hertz * 1000.0) < 10000.0)
        return QString::number(hertz, 'f', 3);
    return QString::number(hertz, 'f', 2);
}

} // namespace PhaserTexts

bool phaserTableText(QString& text, int value, const QStringList* table, int count)
{
    if (table == nullptr || value < 0 || value >= count || value >= table->size())
        return false;
    const QString& entry = (*table)[value];
    // "5.00" becomes " 5.00", while "10.00" and "0.100" stay as they are; value must lie below
    // both count and the table size.
    text = entry.size() == 4 ? QLatin1Char(' ') + entry : entry;
    return true;
}

// Unlike the other lookups, the entry is returned without padding, and only the table size limits
// the value.
bool zarn40SpeedText(QString& text, int value)
{
    const QStringList& table = PhaserTexts::speedTable();
    if (value < 0 || value >= table.size())
        return false;
    text = table[value];
    return true;
}

bool vintageSpeedText(QString& text, int value)
{
    return phaserTableText(text, value, &PhaserTexts::speedTable(), PhaserTexts::kSpeedEntries);
}

bool vintageLevelText(QString& text, int value)
{
    return phaserTableText(text, value, &PhaserTexts::levelTable(), PhaserTexts::kLevelEntries);
}

bool dualLfo1RateText(QString& text, int value)
{
    return phaserTableText(text, value, &PhaserTexts::lfo1RateTable(), PhaserTexts::kRateEntries);
}

bool dualLfo2RateText(QString& text, int value)
{
    return phaserTableText(text, value, &PhaserTexts::lfo2RateTable(), PhaserTexts::kRateEntries);
}

bool dualDepthText(QString& text, int value)
{
    return phaserTableText(text, value, &PhaserTexts::depthTable(), PhaserTexts::kLevelEntries);
}

bool dualFeedbackText(QString& text, int value)
{
    return phaserTableText(text, value, &PhaserTexts::levelTable(), PhaserTexts::kLevelEntries);
}
