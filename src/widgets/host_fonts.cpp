#include "widgets/host_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace HostFonts {

namespace {

struct Substitute {
    const QString& family;
    QStringList substitutes; // first choice first
};

// "creep2" (Debian's fonts-creep2) is a 4-pixel-wide bitmap font drawn on an 11-pixel cell: sharp
// at the forms' 8 points and narrow enough for the readouts. DejaVu stands in where it is missing.
QStringList dotFontSubstitutes()
{
    return {QStringLiteral("creep2"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")};
}

const Substitute kSubstitutes[] = {
    {kDotFont1, dotFontSubstitutes()},
    {kDotFont3, dotFontSubstitutes()},
    {kBigFont, {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans")}},
};

} // namespace

void installHostFontSubstitutes()
{
    for (const Substitute& entry : kSubstitutes) {
        if (QFont::substitutes(entry.family) != entry.substitutes) {
            QFont::removeSubstitutions(entry.family);
            QFont::insertSubstitutions(entry.family, entry.substitutes);
        }
    }
}

bool hasPreferredSubstitute(const QString& hostFamily)
{
    for (const Substitute& entry : kSubstitutes) {
        if (entry.family == hostFamily)
            return QFontDatabase::families().contains(entry.substitutes.first());
    }
    return false;
}

} // namespace HostFonts
