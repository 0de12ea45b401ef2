/*
 * Converts between picture kinds and their lower-case manifest names, using one shared table
 * scanned in order in both directions.
 */
#include "hostsdk/pictures/picture_kind.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<EPictureKind, const char*>, 20> kKindNames{{
    {EPictureKind::Panel, "panel"},
    {EPictureKind::Key, "key"},
    {EPictureKind::Knob, "knob"},
    {EPictureKind::FaderCap, "fadercap"},
    {EPictureKind::Scale, "scale"},
    {EPictureKind::Meter, "meter"},
    {EPictureKind::StripMeter, "stripmeter"},
    {EPictureKind::Vu, "vu"},
    {EPictureKind::Digits, "digits"},
    {EPictureKind::Font, "font"},
    {EPictureKind::Speaker, "speaker"},
    {EPictureKind::Puck, "puck"},
    {EPictureKind::Handle, "handle"},
    {EPictureKind::Lamp, "lamp"},
    {EPictureKind::Switch, "switch"},
    {EPictureKind::Animation, "animation"},
    {EPictureKind::Grid, "grid"},
    {EPictureKind::Caption, "caption"},
    {EPictureKind::Surround, "surround"},
    {EPictureKind::Logo, "logo"},
}};

} // namespace

std::optional<EPictureKind> pictureKindFromName(const QString& name)
{
    for (const auto& [kind, text] : kKindNames) {
        // The match is exact and case-sensitive; an unknown or mis-cased name gives nullopt, which
        // the manifest parser rejects as a bad line.
        if (name == QLatin1String(text))
            return kind;
    }
    return std::nullopt;
}

QString pictureKindName(EPictureKind kind)
{
    for (const auto& [k, text] : kKindNames) {
        if (k == kind)
            return QString::fromLatin1(text);
    }
    // A kind missing from the table gives an empty string.
    return QString();
}
