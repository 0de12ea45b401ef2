#include "effects/compressor/compressor_readout.h"

#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/label_display.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

bool isUnitCharacter(QChar c)
{
    return c.isLetter() || c == QLatin1Char('%');
}

// The smallest type a readout uses, in pixels, when its text is wider than the label.
constexpr int kSmallestPixels = 6;

// The label's type, an outline type at the largest pixel size that fits its height and, down to kSmallestPixels, the
// width of its text.
void fitFont(CLabelDisplay* label)
{
    QFont font = label->font();
    // The window's dot type is a bitmap of one size, which neither fits the label's height nor
    // narrows: the readout takes the nearest outline type.
    font.setStyleStrategy(QFont::ForceOutline);
    int pixels = std::max(kSmallestPixels, label->height());
    font.setPixelSize(pixels);
    while (pixels > kSmallestPixels && QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
        font.setPixelSize(--pixels);
    }
    if (font != label->font())
        label->setFont(font);
}

} // namespace

QString CCompressorReadout::shownText(const QString& text)
{
    // The console's texts are right-aligned in fixed columns ("-  30.0"): the blanks go.
    QString value = text;
    value.remove(QLatin1Char(' '));
    if (value.endsWith(QLatin1String("INF")))
        return value;
    qsizetype end = value.size();
    while (end > 0 && isUnitCharacter(value[end - 1]))
        --end;
    // A text of letters alone (a word such as "Off") is a value, not a unit.
    if (end == 0)
        return value;
    return value.left(end);
}

void CCompressorReadout::connect(CDial* dial, CLabelDisplay* label, EType type)
{
    QObject::connect(dial, &CImageDial::textualValueChange, label, [label, type](const QString& text) {
        label->setText(shownText(text));
        if (type == kFitted)
            fitFont(label);
    });
}
