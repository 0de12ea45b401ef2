#pragma once

#include <QLoggingCategory>
#include <QPixmap>

#include <array>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcDopplerField)

// The pictures of the auto-doppler field, cut from their strips in "images/": the background patterns,
// the handles and the listener (active and normal), the key points and the scale legends. A missing
// picture, or a strip with fewer cells than the field asks for, is logged once per process when the pictures are
// loaded; a lookup then answers a stand-in of the right size (the last cell a strip holds, or a
// plain frame), so that neither construction nor painting fails.
class FieldPictures {
public:
    enum KeyPoint { kStart, kEnd, kTransit, kSource, kKeyPointCount };
    static constexpr int kHandleKinds = 4;
    static constexpr int kPatternsAsked = 11;
    static constexpr int kLegendsAsked = 7;
    static constexpr int kHandleSize = 10;
    static constexpr int kPointSize = 11;
    static constexpr int kPatternWidth = 247;
    static constexpr int kPatternHeight = 239;
    static constexpr int kLegendWidth = 51;
    static constexpr int kLegendHeight = 9;

    FieldPictures();

    const QPixmap& handle(int kind, bool active) const;
    const QPixmap& listener(bool active) const { return m_listener[active ? 0 : 1]; }
    const QPixmap& keyPoint(KeyPoint point) const { return m_keyPoints[size_t(point)]; }
    // The legend of the zoom level (0-6).
    const QPixmap& legend(int level) const;
    const QPixmap& pattern(int index) const;
    // How many patterns and legends the strips held.
    int patternCount() const { return m_patternsFound; }
    int legendCount() const { return m_legendsFound; }

private:
    std::array<std::array<QPixmap, 2>, kHandleKinds> m_handles;
    std::array<QPixmap, 2> m_listener;
    std::array<QPixmap, kKeyPointCount> m_keyPoints;
    std::vector<QPixmap> m_legends;
    std::vector<QPixmap> m_patterns;
    int m_patternsFound = 0;
    int m_legendsFound = 0;
};
