/*
 * Checks a printf-style format and splits it into a literal prefix, one rebuilt floating-point
 * conversion and a literal suffix, which format joins around QString::asprintf. The constructor
 * parses the given text; on failure it parses the default, so the parts always come from a
 * successful parse while m_text keeps what was given. The conversion is rebuilt character by
 * character from flags, width digits, precision digits and one of f, e, g, E or G, so no other
 * input reaches asprintf.
 */
#include "widgets/controls/sliders/value_format.h"

namespace {

// Width and precision are each limited to 99.
constexpr int kMaximumWidth = 99;

bool isFlag(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char(' ') || c == QLatin1Char('#')
        || c == QLatin1Char('0');
}

bool isFloatingConversion(QChar c)
{
    return c == QLatin1Char('f') || c == QLatin1Char('e') || c == QLatin1Char('g') || c == QLatin1Char('E')
        || c == QLatin1Char('G');
}

// Reads decimal digits at index; false when the number is larger than kMaximumWidth.
bool readNumber(const QString& text, qsizetype* index, QByteArray* out)
{
    int number = 0;
    while (*index < text.size() && text.at(*index).isDigit()) {
        number = number * 10 + text.at(*index).digitValue();
        // Checked after each digit, so a long run fails before the int can overflow: "100" fails
        // at its third digit.
        if (number > kMaximumWidth) {
            return false;
        }
        out->append(char(text.at(*index).toLatin1()));
        ++*index;
    }
    return true;
}

// Appends literal text with "%%" read as one percent sign; false at any other '%'.
bool appendLiteral(const QString& text, qsizetype from, qsizetype to, QString* out)
{
    for (qsizetype index = from; index < to; ++index) {
        if (text.at(index) == QLatin1Char('%')) {
            // A lone '%' fails: "a%b" is rejected, while "a%%b" appends a%b.
            if (index + 1 >= to || text.at(index + 1) != QLatin1Char('%')) {
                return false;
            }
            ++index;
        }
        out->append(text.at(index));
    }
    return true;
}

} // namespace

ValueFormat::ValueFormat()
    : ValueFormat(QString::fromLatin1(kDefault))
{
}

ValueFormat::ValueFormat(const QString& format)
    : m_text(format)
{
    m_valid = parse(format);
    if (!m_valid) {
        parse(QString::fromLatin1(kDefault));
    }
}

bool ValueFormat::parse(const QString& format)
{
    // Cleared first because a failed parse is followed by a parse of the default into the same
    // members.
    m_prefix.clear();
    m_suffix.clear();
    m_conversion.clear();
    // The conversion is the first '%' not followed by '%'.
    qsizetype start = -1;
    for (qsizetype index = 0; index < format.size(); ++index) {
        if (format.at(index) != QLatin1Char('%')) {
            continue;
        }
        if (index + 1 < format.size() && format.at(index + 1) == QLatin1Char('%')) {
            ++index;
            continue;
        }
        start = index;
        break;
    }
    // A format without an unpaired '%' has no conversion and fails.
    if (start < 0 || !appendLiteral(format, 0, start, &m_prefix)) {
        return false;
    }
    QByteArray conversion("%");
    qsizetype index = start + 1;
    // Example: "%010.3e" keeps the flag "0", then reads width "10", precision "3" and e,
    // rebuilding "%010.3e".
    while (index < format.size() && isFlag(format.at(index))) {
        conversion.append(char(format.at(index).toLatin1()));
        ++index;
    }
    // A '*' is neither flag, digit nor '.', so it fails the conversion-letter test below.
    if (!readNumber(format, &index, &conversion)) {
        return false;
    }
    if (index < format.size() && format.at(index) == QLatin1Char('.')) {
        conversion.append('.');
        ++index;
        // A '.' without digits is kept: "%.f" rebuilds as "%.f".
        if (!readNumber(format, &index, &conversion)) {
            return false;
        }
    }
    // Length modifiers such as 'l' and integer or string letters such as 'd' or 's' fail here.
    if (index >= format.size() || !isFloatingConversion(format.at(index))) {
        return false;
    }
    conversion.append(char(format.at(index).toLatin1()));
    ++index;
    // A second unpaired '%' in the suffix rejects the whole format, so "%f%f" fails.
    if (!appendLiteral(format, index, format.size(), &m_suffix)) {
        return false;
    }
    // Assigned only on success; after a failure m_conversion stays empty from the clear above.
    m_conversion = conversion;
    return true;
}

QString ValueFormat::format(double value) const
{
    // Example: "Gain %0.2f dB" with 1.5 gives "Gain " + "1.50" + " dB".
    return m_prefix + QString::asprintf(m_conversion.constData(), value) + m_suffix;
}
