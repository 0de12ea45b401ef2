#pragma once

#include "hostsdk/pictures/picture_entry.h"

#include <QImage>
#include <QString>

// Draws the stand-in pictures of the manifest. Each picture is drawn once per device-pixel ratio,
// on its first request, and kept; the drawing depends on the manifest entry alone, so it is the
// same in every run. Any thread.
class CPictureGenerator {
public:
    // The picture of a manifest name at the given device-pixel ratio (its logical size is the
    // manifest size), or a null image for a name that is not in the manifest. A picture without a
    // transparent pixel comes as Format_RGB32, any other as Format_ARGB32_Premultiplied.
    static QImage picture(const QString& name, qreal ratio = 1.0);
    // Draws an entry without the cache (the drawing the cache keeps).
    static QImage render(const SPictureEntry& entry, qreal ratio);
};
