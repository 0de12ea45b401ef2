/*
 * Turns an effect unit's in/out map into its meter legend. legend starts at byte 8 for inputs or
 * byte 24 for outputs and reads up to eight codes. Each code is looked up in label's 27-entry
 * table.
 */
#include "effects/generic/meter_legend.h"

namespace MeterLegend {

namespace {

constexpr int kLastCode = 26;
constexpr int kInputCodes = 8;
constexpr int kOutputCodes = 24;
constexpr int kCodeCount = 8;

// One label per code 0-26.
constexpr const char* kLabels[kLastCode + 1] = {
    "1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ",  // 0-7: numbered channels
    "L ", "R ", "L ", "R ", "C ", "S ", "L ", "R ",  // 8-15: stereo and 3-1 formats
    "Ls", "Rs", "C ", "E ",                          // 16-19
    "L ", "R ", "Ls", "Rs", "C ", "Bs", "E ",        // 20-26: 5.1 and 6.1
};

} // namespace

QString label(int code)
{
    if (code < 0 || code > kLastCode)
        return {};
    return QString::fromLatin1(kLabels[code]);
}

QString legend(const std::array<uint8_t, 32>& map, ESource source)
{
    const int first = source == kOutputs ? kOutputCodes : kInputCodes;
    QString text;
    for (int i = first; i < first + kCodeCount; ++i) {
        const int code = map[size_t(i)];
        // The first code above 26 ends the legend, so an output map starting 20, 21, 99 gives "L
        // R   ".
        if (code > kLastCode)
            break;
        text += label(code) + QStringLiteral("  ");
    }
    return text;
}

} // namespace MeterLegend
