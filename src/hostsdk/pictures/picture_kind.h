#pragma once

#include <QString>

#include <optional>

// The kinds of stand-in picture; each has one drawer. The manifest names them in lower case.
enum class EPictureKind {
    Panel,      // console panel or window background with a section title
    Key,        // bevelled push key, one state per picture or a strip of states
    Knob,       // rotary knob; one frame per pointer position, one column per category
    FaderCap,   // fader or slider thumb
    Scale,      // fader slot, fader scale or strip section behind a fader
    Meter,      // fully lit segment meter (level or gain reduction)
    StripMeter, // meter strip, one slice per lit level
    Vu,         // needle meter strip
    Digits,     // the ten digit glyphs stacked
    Font,       // glyph strip of a read-out font
    Speaker,    // loudspeaker icon
    Puck,       // position point of a surround or room field
    Handle,     // drag handle or cursor
    Lamp,       // LED, lamp or indicator
    Switch,     // toggle lever
    Animation,  // movie as a frame strip
    Grid,       // graph background of a curve display
    Caption,    // text picture: read-outs, tabs, title bars, covers
    Surround,   // surround field with the speakers of a mode
    Logo,       // product logo, icon or placeholder
};

std::optional<EPictureKind> pictureKindFromName(const QString& name);
QString pictureKindName(EPictureKind kind);
