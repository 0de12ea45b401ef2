#pragma once

#include <QString>

// A printf-style number format that a form supplies as a property ("%0.1f"), checked once when it
// is set so that a form's text can never reach printf unchecked. A valid format has exactly one
// floating-point conversion (flags, width and precision allowed, f, e, g, E or G), literal text
// around it and "%%" for a percent sign. Any other format (no conversion, two conversions, an
// integer or string conversion, a width or precision taken from the arguments, a width beyond 99)
// is replaced by the default "%0.1f".
class ValueFormat {
public:
    static constexpr const char* kDefault = "%0.1f";

    ValueFormat();
    explicit ValueFormat(const QString& format);

    // Whether the text given was a valid format (else the default is in force).
    bool isValid() const { return m_valid; }
    // The text as given.
    const QString& text() const { return m_text; }

    // The number in this format.
    QString format(double value) const;

private:
    bool parse(const QString& format);

    QString m_text;
    QString m_prefix;
    QString m_suffix;
    QByteArray m_conversion; // one conversion, rebuilt from the checked parts
    bool m_valid = false;
};
