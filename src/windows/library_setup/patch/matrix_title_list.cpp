/*
 * Turns a title text into groups of titles and answers questions about them: how many titles there
 * are, which group and index a flat title number falls in, what text labels an index inside a
 * group, and where a title's name is stored. parse fills m_groups once. count, position and
 * groupStart all walk the groups in order and add up their counts, so titles are numbered group
 * after group. nameAddress goes through position, so it uses the same numbering.
 */
#include "windows/library_setup/patch/matrix_title_list.h"

#include "ui_support/utilities_pair_mode.h"
#include "windows/library_setup/patch/descriptor_fields.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// Elements whose names are stored once per channel pair.
constexpr int kPairNamedElements[] = {121, 122, 127};

// Picked by index modulo 8 in indexText: index 9 gives "R".
const char* const kSurr8[] = {"L", "R", "Ls", "Rs", "C", "SW", "Ls2", "Rs2"};
// Picked by index modulo 7: index 7 wraps back to "L".
const char* const kMmx7[] = {"L", "R", "Ls", "Rs", "C", "Bs", "LFE"};

// The match is exact and case-sensitive, so "lr", "NUM" or an empty field all give Number.
int modeOf(const QString& text)
{
    if (text == QLatin1String("LR")) {
        return MatrixTitleElement::LR;
    }
    if (text == QLatin1String("NUMLR")) {
        return MatrixTitleElement::NumLR;
    }
    if (text == QLatin1String("SURR8")) {
        return MatrixTitleElement::Surr8;
    }
    if (text == QLatin1String("MMX7")) {
        return MatrixTitleElement::Mmx7;
    }
    return MatrixTitleElement::Number;
}

// Even indices are left and odd ones right: 0 gives L and 3 gives R.
QString side(int j)
{
    return j % 2 == 0 ? QStringLiteral("L") : QStringLiteral("R");
}

} // namespace

MatrixTitleList MatrixTitleList::parse(const QString& text, const TMemAPIBasic* api)
{
    MatrixTitleList list;
    // Empty entries, such as one left by a trailing ";;", are dropped. Single ';' separators
    // survive for the field split below.
    const QStringList entries = text.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const QStringList fields = entry.split(QLatin1Char(';'));
        // An entry without label, count and mode is left out entirely, so it adds no titles.
        if (fields.size() < 3) {
            continue;
        }
        MatrixTitleElement group;
        group.label = fields[0];
        // A negative count would shift every later title; it covers nothing instead.
        group.count = std::max(0, DescriptorFields::number(fields[1]));
        group.mode = modeOf(fields[2]);
        // The name fields are read only when all four are present. Otherwise element stays -1 and
        // nameAddress reports no names.
        if (fields.size() >= 7) {
            group.firstChannel = DescriptorFields::number(fields[3]);
            // An address the API cannot resolve marks the group as unnamed without dropping it, so
            // its titles still count.
            if (!DescriptorFields::resolveAddress(api, fields[4], &group.element, &group.firstParameter)) {
                group.element = -1;
            }
            group.nameLength = DescriptorFields::number(fields[5]);
            group.pairNumbering = DescriptorFields::number(fields[6]);
        }
        list.m_groups.append(group);
    }
    return list;
}

int MatrixTitleList::count() const
{
    int total = 0;
    for (const MatrixTitleElement& group : m_groups) {
        total += group.count;
    }
    return total;
}

// With counts 4 and 8, n = 5 fails 5 < 0 + 4, then passes 5 < 4 + 8, which gives group 1, index 1.
// A negative n, or any n at or past count(), gives the default invalid position.
MatrixTitlePosition MatrixTitleList::position(int n) const
{
    if (n < 0) {
        return {};
    }
    int start = 0;
    for (int group = 0; group < m_groups.size(); ++group) {
        if (n < start + m_groups[group].count) {
            return {group, n - start};
        }
        start += m_groups[group].count;
    }
    return {};
}

// Sums the counts of the groups before the given group. A group past the end gives the total: with
// counts 4 and 8, group 5 gives 12.
int MatrixTitleList::groupStart(int group) const
{
    int start = 0;
    for (int k = 0; k < group && k < m_groups.size(); ++k) {
        start += m_groups[k].count;
    }
    return start;
}

// The named modes ignore the pair flags. Only Number mode reads them, and only when the caller
// asks for pair numbering and the group was parsed with a nonzero pairNumbering field.
QString MatrixTitleList::indexText(const MatrixTitleElement& group, int j, bool pairNumbering, bool firstBlockPaired,
                                   bool secondBlockPaired)
{
    switch (group.mode) {
    case MatrixTitleElement::LR:
        return side(j);
    case MatrixTitleElement::NumLR:
        // Counts by pairs: j = 5 gives 5 / 2 + 1 = 3 with the odd side R, so "3R".
        return QString::number(j / 2 + 1) + side(j);
    case MatrixTitleElement::Surr8:
        return QString::fromLatin1(kSurr8[j % 8]);
    case MatrixTitleElement::Mmx7:
        return QString::fromLatin1(kMmx7[j % 7]);
    default:
        break;
    }
    if (pairNumbering && group.pairNumbering != 0) {
        return QString::number(NS_Utilities::mapPairModeIndex(j, false, firstBlockPaired, secondBlockPaired) + 1);
    }
    // Plain numbers start at one: j = 0 shows "1".
    return QString::number(j + 1);
}

// The outputs are written only on success. On false they are left as they were.
bool MatrixTitleList::nameAddress(int n, int* element, int* parameter, int* channel) const
{
    const MatrixTitlePosition at = position(n);
    if (!at.isValid()) {
        return false;
    }
    const MatrixTitleElement& group = m_groups[at.group];
    if (group.element < 0 || group.firstParameter < 0) {
        return false;
    }
    // Example: firstChannel 8 and index 3 give 11, which is halved to 5 for the pair-named
    // elements.
    int named = group.firstChannel + at.index;
    if (std::find(std::begin(kPairNamedElements), std::end(kPairNamedElements), group.element)
        != std::end(kPairNamedElements)) {
        named /= 2;
    }
    *element = group.element;
    *parameter = group.firstParameter;
    *channel = named;
    return true;
}
