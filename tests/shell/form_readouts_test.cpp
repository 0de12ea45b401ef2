#include "every_form.h"

#include "link/notifiers/mem_proxy.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/sliders/text_slider.h"
#include "widgets/controls/value_text_fit.h"

#include <QFontMetrics>
#include <QMetaMethod>

#include <set>

namespace {

using namespace ShellTest;

// Every value label of every form shows each text its control can produce, in the label's own font,
// within its width: a text too wide for it is shown without its unit ("-32.30dB" as "-32.30"), and
// what is shown then fits.
class FormReadoutsTest : public EveryFormTest {
protected:
    // The prefix of the marker a control's text signal carries while its labels are sought; the
    // labels that take the text without its unit show the prefix only.
    static QString markerPrefix() { return QStringLiteral("\u0001\u0002"); }
    static QString marker() { return markerPrefix() + QStringLiteral("dB"); }

    struct Receiver {
        CLabelDisplay* label;
        bool withoutUnit;
    };

    // The value labels a control's text signal feeds: the signal is emitted with a marker, and the
    // labels that show it are its receivers.
    static QList<Receiver> receiversOf(QWidget& control, const QList<CLabelDisplay*>& labels)
    {
        QList<Receiver> receivers;
        if (control.metaObject()->indexOfSignal("textualValueChange(QString)") < 0)
            return receivers;
        for (CLabelDisplay* label : labels)
            label->setText(QString());
        QMetaObject::invokeMethod(&control, "textualValueChange", Qt::DirectConnection, Q_ARG(QString, marker()));
        for (CLabelDisplay* label : labels) {
            if (label->text() == marker())
                receivers.append({label, false});
            else if (label->text() == markerPrefix())
                receivers.append({label, true});
        }
        return receivers;
    }

    // The bound parameter behind a control: its own, or that of its first bound part (the sends of
    // a send composite).
    static const TMemProxy* boundProxy(QWidget& control)
    {
        if (const auto* proxy = dynamic_cast<const TMemProxy*>(&control); proxy != nullptr && proxy->isValidAddress())
            return proxy;
        for (QObject* child : control.children()) {
            if (const auto* proxy = dynamic_cast<const TMemProxy*>(child); proxy != nullptr && proxy->isValidAddress())
                return proxy;
        }
        return nullptr;
    }

    // The texts of every value of the parameter in the control's value-text kind (at most about two
    // thousand values, always both ends).
    QStringList textsOf(QWidget& control, const TMemProxy& proxy)
    {
        QStringList texts;
        const QVariant kind = control.property("tableId");
        if (!kind.isValid())
            return texts;
        const int table = kind.toInt();
        const int element = proxy.elementIndex();
        const int low = api.minimumValue(element, proxy.parameter(), proxy.channel());
        const int high = api.maximumValue(element, proxy.parameter(), proxy.channel());
        const int stride = qMax(1, (high - low) / 2000);
        std::set<QString> seen;
        for (long long value = low; value <= high; value += stride) {
            for (int v : {int(value), high}) {
                // A dial with a kind of table and a negative range formats the offset from its minimum.
                const int argument = table >= 0 && low < 0 ? v - low : v;
                QString text;
                QPixmap picture;
                if (api.formatValue(proxy.channel() + proxy.segmentOffset(), table, text, picture, argument, 0) && !text.isEmpty()
                    && seen.insert(text).second)
                    texts.append(text);
            }
        }
        return texts;
    }

    static void expectFits(const Receiver& receiver, const QStringList& texts, const QWidget& control)
    {
        CLabelDisplay& label = *receiver.label;
        const int room = label.contentsRect().width() - 2 * label.margin();
        for (const QString& text : texts) {
            if (receiver.withoutUnit)
                label.setTextNoUnit(text);
            else
                label.setText(text);
            const int width = QFontMetrics(label.font()).horizontalAdvance(label.text());
            EXPECT_LE(width, room) << label.objectName().toStdString() << " (" << label.font().family().toStdString()
                                   << ") shows \"" << label.text().toStdString() << "\" of \"" << text.toStdString()
                                   << "\" from " << control.objectName().toStdString();
        }
    }
};

TEST_F(FormReadoutsTest, EveryValueTextFitsItsLabel)
{
    forEveryForm([&](QWidget& form, const QString&) {
        const QList<CLabelDisplay*> labels = form.findChildren<CLabelDisplay*>();
        for (QWidget* control : form.findChildren<QWidget*>()) {
            const QList<Receiver> receivers = receiversOf(*control, labels);
            const TMemProxy* proxy = receivers.isEmpty() ? nullptr : boundProxy(*control);
            if (proxy == nullptr)
                continue;
            const QStringList texts = textsOf(*control, *proxy);
            for (const Receiver& receiver : receivers)
                expectFits(receiver, texts, *control);
        }
    });
}

// A text slider draws its own value text: every value of its parameter, as the slider formats it,
// fits the slider's width in its font once shortened by the same rule.
TEST_F(FormReadoutsTest, EveryTextSliderShowsItsValuesWithinItsWidth)
{
    forEveryForm([&](QWidget& form, const QString&) {
        for (CTextSlider* slider : form.findChildren<CTextSlider*>()) {
            if (!slider->isValidAddress() || slider->memoryAPI() == nullptr)
                continue;
            const int element = slider->elementIndex();
            const int low = api.minimumValue(element, slider->parameter(), slider->channel());
            const int high = api.maximumValue(element, slider->parameter(), slider->channel());
            const int kept = api.getValue(element, slider->parameter(), slider->channel());
            const int stride = qMax(1, (high - low) / 500);
            const QFontMetrics metrics(slider->font());
            for (long long value = low; value <= high + stride - 1; value += stride) {
                const int v = int(qMin<long long>(value, high));
                api.setValue(element, slider->parameter(), slider->channel(), v, api.localMarks(), 0);
                slider->reloadMemoryAPIValues();
                const QString shown = ValueTextFit::fitted(slider->valueText(), metrics, slider->width());
                EXPECT_LE(metrics.horizontalAdvance(shown), slider->width())
                    << slider->objectName().toStdString() << " shows \"" << shown.toStdString() << "\" of \""
                    << slider->valueText().toStdString() << "\"";
            }
            api.setValue(element, slider->parameter(), slider->channel(), kept, api.localMarks(), 0);
            slider->reloadMemoryAPIValues();
        }
    });
}

} // namespace
