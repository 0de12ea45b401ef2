#include "widgets/controls/sliders/value_format.h"

#include <gtest/gtest.h>

#include <vector>

struct FormatCase {
    const char* format;
    double value;
    const char* expected;
    bool valid;
};

// Formats come from form properties: only one floating-point conversion is ever handed to printf.
TEST(ValueFormat, OneFloatingConversionWithLiteralTextOtherwiseTheDefault)
{
    const std::vector<FormatCase> cases{
        {"%0.1f", 12.5, "12.5", true},
        {"%0.0f", 63.0, "63", true},
        {"%+.2f", 1.5, "+1.50", true},
        {"%5.1f", 2.24, "  2.2", true},
        {"Q %0.2f", 0.7, "Q 0.70", true},
        {"%0.1f%%", 50.0, "50.0%", true},
        {"%g", 0.5, "0.5", true},
        {"%d", 12.5, "12.5", false},              // integer conversion
        {"%s", 12.5, "12.5", false},              // string conversion
        {"%0.1f %0.1f", 12.5, "12.5", false},     // two conversions
        {"%n", 1.0, "1.0", false},
        {"%*f", 1.0, "1.0", false},               // width from the arguments
        {"%100f", 1.0, "1.0", false},             // width beyond 99
        {"no conversion", 7.0, "7.0", false},
        {"50%", 7.0, "7.0", false},               // a lone percent sign at the end
        {"", 7.0, "7.0", false},
    };
    for (const FormatCase& c : cases) {
        const ValueFormat format(QString::fromLatin1(c.format));
        EXPECT_EQ(format.isValid(), c.valid) << c.format;
        EXPECT_EQ(format.format(c.value), QString::fromLatin1(c.expected)) << c.format;
        EXPECT_EQ(format.text(), QString::fromLatin1(c.format));
    }
}
