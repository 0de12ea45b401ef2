#pragma once

// Checks shared by the tests of the surround editors built from form tables.

#include "effects/surround/surround_effect_editor.h"
#include "widgets/range_control.h"

#include <QRect>

#include <gtest/gtest.h>

#include <span>

namespace SurroundFormChecks {

struct RangeCase {
    const char* name;
    int minimum;
    int maximum;
};

struct RectangleCase {
    const char* name;
    const char* property;
    QRect rectangle;
};

// The tables' ranges (value fields, faders and dials alike) and rectangles reach the controls as the
// tables mean them, not the controls' defaults.
inline void expectTableValues(const CSurroundEffectEditor& form, std::span<const RangeCase> ranges,
                              std::span<const RectangleCase> rectangles)
{
    for (const RangeCase& range : ranges) {
        auto* control = dynamic_cast<RangeControl*>(form.formWidget(QString::fromLatin1(range.name)));
        ASSERT_NE(control, nullptr) << range.name;
        EXPECT_EQ(control->minValue(), range.minimum) << range.name;
        EXPECT_EQ(control->maxValue(), range.maximum) << range.name;
    }
    for (const RectangleCase& row : rectangles) {
        QWidget* widget = form.formWidget(QString::fromLatin1(row.name));
        ASSERT_NE(widget, nullptr) << row.name;
        EXPECT_EQ(widget->property(row.property).toRect(), row.rectangle) << row.name << " " << row.property;
    }
}

} // namespace SurroundFormChecks
