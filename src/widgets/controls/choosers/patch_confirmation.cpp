/*
 * Builds the confirmation text of a patch chooser. Source names come from kSourceNames and
 * destinations from kDestinations, both filled from include tables through the macros.
 * presentSource finds the destination's row, splits its position into the element's parameter and
 * channel, reads the value through TMemAPIBasic and names it with sourceName. insertOut and
 * effectOut add that name to the chosen text. They mark the question as a warning when a source is
 * already patched or a previous patch will be cancelled.
 */
#include "widgets/controls/choosers/patch_confirmation.h"

#include "link/memapi/mem_api_basic.h"

#include <array>

namespace {

enum EArguments : int { Number, Pair, Side, Surround, Effect, Slot, FxOut };
enum EAddressing : int { BySlot, ByChannel, ByEffect };
enum EChooserRow : int { InsertOut, EffectOut };

// One range first..last of values under one rule, with its format and how the format's arguments
// come from the value; base is used only by Number.
struct SourceNameRow {
    PatchConfirmation::ESourceRule rule;
    int first;
    int last;
    const char* format;
    EArguments arguments;
    int base;
};

constexpr SourceNameRow kSourceNames[] = {
#define SOURCE_NAME(rule, first, last, format, arguments, base) \
    {PatchConfirmation::rule, first, last, format, arguments, base},
#include "widgets/controls/choosers/data/patch_source_names.inc"
#undef SOURCE_NAME
};

// One range first..last of destination positions of a chooser kind: element is what is read,
// addressing splits the position into parameter and channel, and rule names the value read.
struct DestinationRow {
    EChooserRow chooser;
    int first;
    int last;
    int element;
    EAddressing addressing;
    PatchConfirmation::ESourceRule rule;
};

constexpr DestinationRow kDestinations[] = {
#define DESTINATION(chooser, first, last, element, addressing, rule) \
    {chooser, first, last, element, addressing, PatchConfirmation::rule},
#include "widgets/controls/choosers/data/patch_destinations.inc"
#undef DESTINATION
};

constexpr std::array<const char*, 8> kSurroundOutputs{"L", "R", "LS", "RS", "C", "SW", "LS2", "RS2"};

// Even offsets give L and odd ones R; for example 0 gives L and 3 gives R.
QChar side(int offset)
{
    return offset % 2 == 0 ? QLatin1Char('L') : QLatin1Char('R');
}

// offset is the value's position within the row's range. Examples: Pair at offset 5 gives 3 and R,
// Effect at offset 5 gives 3 and 2, and Slot at offset 17 gives 2 and 2. A Surround row may span
// at most eight values, since offset indexes the eight-entry table.
QString nameOf(const SourceNameRow& row, int value)
{
    const QString format = QString::fromLatin1(row.format);
    const int offset = value - row.first;
    switch (row.arguments) {
    case Number:
        return format.arg(value - row.base);
    case Pair:
        return format.arg(offset / 2 + 1).arg(side(offset));
    case Side:
        return format.arg(side(offset));
    case Surround:
        return format.arg(QString::fromLatin1(kSurroundOutputs[size_t(offset)]));
    case Effect:
        return format.arg(offset / 2 + 1).arg(offset % 2 + 1);
    case Slot:
        return format.arg(offset / 16 + 1).arg(offset % 16 + 1);
    case FxOut: {
        int unit = 0;
        int number = 0;
        PatchConfirmation::effectPort(offset, &unit, &number);
        return format.arg(unit + 1).arg(number + 1);
    }
    }
    // Reached only for an arguments value outside the enum.
    return QString();
}

} // namespace

// Examples: 0 gives CH1, 96 gives BUS1, 104 gives AUX1, 119 gives MATRIX2-R and 125 gives
// STEREO-R.
QString PatchConfirmation::channelName(int channel)
{
    if (channel >= 0 && channel <= 95) {
        return QStringLiteral("CH%1").arg(channel + 1);
    }
    if (channel >= 96 && channel <= 103) {
        return QStringLiteral("BUS%1").arg(channel - 95);
    }
    if (channel >= 104 && channel <= 115) {
        return QStringLiteral("AUX%1").arg(channel - 103);
    }
    if (channel >= 116 && channel <= 123) {
        return QStringLiteral("MATRIX%1-%2").arg((channel - 116) / 2 + 1).arg(side(channel - 116));
    }
    if (channel >= 124 && channel <= 125) {
        return QStringLiteral("STEREO-%1").arg(side(channel - 124));
    }
    return QStringLiteral("Illigal");
}

QString PatchConfirmation::sourceName(ESourceRule rule, int value)
{
    // 0 means nothing is patched and is handled before any row is tried.
    if (value == 0) {
        return QStringLiteral("NONE");
    }
    // Rows are tried in table order and the first one whose rule and range match names the value.
    for (const SourceNameRow& row : kSourceNames) {
        if (row.rule == rule && value >= row.first && value <= row.last) {
            return nameOf(row, value);
        }
    }
    // Example: a value 300 that no row covers gives "(300)".
    return QStringLiteral("(%1)").arg(value);
}

void PatchConfirmation::effectPort(int index, int* unit, int* number)
{
    // Indices 0-15 form two units of eight, so 11 gives unit 1, number 3. From 16 on, the units
    // have two ports each starting at unit 2, so 21 gives unit 4, number 1 and 27 gives unit 7,
    // number 1.
    if (index < 16) {
        *unit = index / 8;
        *number = index % 8;
    } else {
        *unit = 2 + (index - 16) / 2;
        *number = (index - 16) % 2;
    }
}

QString PatchConfirmation::presentSource(TMemAPIBasic& api, EChooser chooser, int destination)
{
    // Only rows of the asking chooser kind count, and the first row whose range holds the
    // destination is used.
    for (const DestinationRow& row : kDestinations) {
        if (int(row.chooser) != int(chooser) || destination < row.first || destination > row.last) {
            continue;
        }
        const int offset = destination - row.first;
        int parameter = 0;
        int channel = offset;
        // BySlot gives 16 parameters per channel, so offset 35 reads channel 2, parameter 3.
        // ByChannel uses the offset as channel with parameter 0. ByEffect uses the unit as channel
        // and the port number as parameter.
        if (row.addressing == BySlot) {
            parameter = offset % 16;
            channel = offset / 16;
        } else if (row.addressing == ByEffect) {
            effectPort(offset, &channel, &parameter);
        }
        const int value = api.getValue(row.element, parameter, channel);
        // A read value of 0 gives an empty name, which the callers treat as an unpatched
        // destination.
        return value != 0 ? sourceName(row.rule, value) : QString();
    }
    return QString();
}

PatchConfirmation::Question PatchConfirmation::insertOut(TMemAPIBasic& api, int channel, int destination,
                                                         const QString& chosen, int previousEntry)
{
    const QString name = channelName(channel);
    Question question;
    // A destination of 0 is not looked up and gives the plain question without a warning.
    const QString source = destination != 0 ? presentSource(api, kInsertOut, destination) : QString();
    if (source.isEmpty()) {
        question.text = QStringLiteral("Change Patch? %1 Insert OUT : %2").arg(name, chosen);
    } else {
        // The chosen text fills both %2 and %4, so the second line reads "<source> Already Patched
        // to <chosen>."
        question.text = QStringLiteral("Change Patch? %1 Insert OUT : %2\n%3 Already Patched to %4.")
                            .arg(name, chosen, source, chosen);
        question.warning = true;
    }
    // A non-zero previous entry adds the cancel line whether or not the destination is already
    // fed.
    if (previousEntry != 0) {
        question.text += QStringLiteral("\n\nCancel the Existing %1 Insert-Out Patch.").arg(name);
        question.warning = true;
    }
    return question;
}

PatchConfirmation::Question PatchConfirmation::effectOut(TMemAPIBasic& api, int output, int destination,
                                                         const QString& chosen, int previousEntry)
{
    // Example: output 23 gives FX3-OUT4.
    const QString name = QStringLiteral("FX%1-OUT%2").arg(output / 10 + 1).arg(output % 10 + 1);
    Question question;
    const QString source = destination != 0 ? presentSource(api, kEffectOut, destination) : QString();
    if (source.isEmpty()) {
        question.text = QStringLiteral("Change Patch? %1 : %2").arg(name, chosen);
    } else {
        question.text = QStringLiteral("Change Patch? %1 : %2\n%3 Already Patched to %4.").arg(name, chosen, source, chosen);
        question.warning = true;
    }
    if (previousEntry != 0) {
        question.text += QStringLiteral("\n\nCancel the Existing %1 Patch.").arg(name);
        question.warning = true;
    }
    return question;
}
