#pragma once

#include <QString>

// The host's fonts that the window forms name, and the installed fonts that stand in for them.
// The host's own font files are not part of this system: installHostFontSubstitutes() maps each
// family to substitutes (QFont::insertSubstitutions), a small dot-matrix pixel font for the dot
// fonts, which stays legible in the 9 and 11 pixel high readouts, and a heavy monospaced font for
// the big digits.
namespace HostFonts {

inline const QString kDotFont1 = QStringLiteral("Ostrel Dot Font 1");
inline const QString kDotFont3 = QStringLiteral("Ostrel Dot Font 3");
inline const QString kBigFont = QStringLiteral("Ostrel Big Font");

// Installs the substitutes; running it again changes nothing.
void installHostFontSubstitutes();

// Whether a family is a host font whose first-choice substitute is installed on this machine.
bool hasPreferredSubstitute(const QString& hostFamily);

} // namespace HostFonts
