#include "every_form.h"

#include "hostsdk/pictures/picture_manifest.h"
#include "ui_support/utilities_pictures.h"
#include "support/screenshot.h"
#include "widgets/cached_background.h"
#include "widgets/controls/routing/aux.h"
#include "widgets/controls/curves/comp_curve.h"
#include "widgets/controls/routing/composite_aux.h"
#include "widgets/controls/curves/eq_curve.h"
#include "widgets/controls/curves/gate_curve.h"
#include "widgets/controls/displays/meter.h"

#include <QAbstractButton>
#include <QHash>
#include <QMetaProperty>
#include <QPixmapCache>

namespace {

using namespace ShellTest;

// Every control that shows a stand-in picture reads it the way the picture is cut: a control that
// cuts a strip into sub-images gets a strip of that many frames (and image categories as columns),
// the cell it draws fits its box, and the pictures whose size is the control's own (key states,
// meter faces, curve backgrounds, send bars) have it. Pictures are found by name (image lists) or by
// the picture a property holds; a picture the form composed itself (captions printed on a
// backdrop) is not the image server's and is left out.
class FormPicturesTest : public EveryFormTest {
protected:
    FormPicturesTest()
    {
        // Pictures are told apart by the picture a control holds: the cache keeps every one of them,
        // so a picture loaded again is the same picture.
        QPixmapCache::setCacheLimit(1024 * 1024);
        for (const SPictureEntry& entry : CPictureManifest::instance().entries())
            byPicture.insert(NS_Utilities::loadPixmap(entry.name).cacheKey(), &entry);
    }

    struct PictureUse {
        const SPictureEntry* entry;
        QString property;
    };

    // The stand-in pictures a widget holds: its picture properties and its image list.
    QList<PictureUse> picturesOf(const QWidget& widget) const
    {
        QList<PictureUse> uses;
        const QMetaObject* meta = widget.metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QVariant value = property.read(&widget);
            if (property.metaType().id() == QMetaType::QPixmap) {
                const auto picture = value.value<QPixmap>();
                if (const SPictureEntry* entry = picture.isNull() ? nullptr : byPicture.value(picture.cacheKey()))
                    uses.append({entry, QString::fromLatin1(property.name())});
            } else if (QByteArray(property.name()) == "imageList") {
                for (const QString& name : value.toString().split(u';', Qt::SkipEmptyParts)) {
                    if (const SPictureEntry* entry = CPictureManifest::instance().find(name.trimmed()))
                        uses.append({entry, QStringLiteral("imageList")});
                }
            }
        }
        return uses;
    }

    static int intProperty(const QWidget& widget, const char* name)
    {
        const QVariant value = widget.property(name);
        return value.isValid() ? value.toInt() : 0;
    }

    // A strip read as sub-images: the image list of a dial or meter, the "image" strip of an
    // images button, switch or indicator.
    static bool readAsStrip(const QWidget& widget, const QString& property)
    {
        return intProperty(widget, "nSubImages") > 0 && (property == QLatin1String("imageList") || property == QLatin1String("image"));
    }

    // Pictures that are the control's whole face: a key's states, a meter's face, a curve's grid.
    static bool ownSize(const QWidget& widget, const QString& property)
    {
        if (qobject_cast<const CMeter*>(&widget) != nullptr)
            return property == QLatin1String("meterImage")
                || (property == QLatin1String("reductionImage") && widget.property("reductionMode").toBool());
        if (qobject_cast<const QAbstractButton*>(&widget) != nullptr)
            return property == QLatin1String("offState") || property == QLatin1String("onState")
                || property == QLatin1String("trackingState");
        return false;
    }

    void checkPictures(const QWidget& widget) const
    {
        for (const PictureUse& use : picturesOf(widget)) {
            SCOPED_TRACE(testing::Message() << widget.objectName().toStdString() << " (" << widget.metaObject()->className()
                                            << ") " << use.property.toStdString() << " " << use.entry->name.toStdString());
            // A picture of several cells (a strip, glyphs, a picture fader's positions) shows one at a
            // time.
            const QSize cell = use.entry->cellSize();
            if (readAsStrip(widget, use.property)) {
                EXPECT_EQ(use.entry->frames, intProperty(widget, "nSubImages")) << "frames of the strip";
                const int categories = qMax(1, intProperty(widget, "nImageCategories"));
                EXPECT_EQ(use.entry->columns, categories) << "image categories";
            }
            if (use.property == QLatin1String("fontImage"))
                continue;
            EXPECT_LE(cell.width(), widget.width()) << "the picture is wider than the control";
            EXPECT_LE(cell.height(), widget.height()) << "the picture is taller than the control";
            if (ownSize(widget, use.property)) {
                EXPECT_EQ(cell, widget.size()) << "the picture is not the control's size";
            }
        }
    }

    // The graph behind a curve is the curve's box: the curve's axes are drawn on it.
    static void checkCurveBackground(const QWidget& widget)
    {
        const bool curve = qobject_cast<const CGateCurve*>(&widget) != nullptr || qobject_cast<const CCompCurve*>(&widget) != nullptr
            || qobject_cast<const CEqCurve*>(&widget) != nullptr;
        const QPixmap grid = CachedBackground::backgroundPictureOf(&widget);
        if (curve && !grid.isNull()) {
            EXPECT_EQ(grid.deviceIndependentSize().toSize(), widget.size()) << widget.objectName().toStdString();
        }
    }

    // A send bar spans the room right of its switch zone, every state picture is the bar's size and
    // the bars fit the section.
    static void checkSendBars(const QWidget& widget)
    {
        if (const auto* sends = qobject_cast<const CCompositeAux*>(&widget)) {
            SCOPED_TRACE(sends->objectName().toStdString());
            constexpr int kSwitchZone = 10;
            const QSize bar = sends->thumbImage().size();
            EXPECT_LE(kSwitchZone + bar.width(), sends->width()) << "the bars run past the section";
            EXPECT_GE(2 * bar.width(), sends->width() - kSwitchZone) << "a bar too short to read or drag a level";
            for (const QPixmap& state : {sends->offPreFader(), sends->onPreFader(), sends->offPostFader()})
                EXPECT_EQ(state.size(), bar) << "a send state picture is not the bar's size";
            const int n = sends->numChildren();
            const int lastTop = sends->headerSpace() + (n - 1) * sends->separation() + 3 * ((n - 1) / 4);
            const int room = sends->parentWidget() != nullptr ? sends->parentWidget()->height() - sends->y() : sends->height();
            EXPECT_LE(lastTop + bar.height(), room) << "the last bar runs below the section";
        }
        if (const auto* send = qobject_cast<const CAux*>(&widget); send != nullptr && send->parentWidget() != nullptr) {
            EXPECT_GE(2 * send->width(), send->parentWidget()->width() - send->x())
                << send->objectName().toStdString() << ": a bar too short to read or drag a level";
        }
    }

    // A control that sizes itself from its pictures stays inside the section it sits in.
    static void checkInsideParent(const QWidget& widget)
    {
        const QWidget* parent = widget.parentWidget();
        if (parent == nullptr || widget.isWindow() || widget.isHidden() || picturesOnly(widget))
            return;
        EXPECT_TRUE(parent->rect().contains(widget.geometry()))
            << widget.objectName().toStdString() << " (" << widget.metaObject()->className() << ") at "
            << widget.x() << "," << widget.y() << " " << widget.width() << "x" << widget.height() << " in "
            << parent->objectName().toStdString() << " " << parent->width() << "x" << parent->height();
    }

    // Only the controls that size themselves from their pictures (a bar's or thumb's picture, a grid's
    // cells) are held to their section here; a send composite keeps the form's box, which may run
    // past a short section, and its bars are checked above.
    static bool picturesOnly(const QWidget& widget)
    {
        if (qobject_cast<const CCompositeAux*>(&widget) != nullptr)
            return true;
        return widget.metaObject()->indexOfProperty("thumbImage") < 0 && widget.metaObject()->indexOfProperty("childSize") < 0;
    }

    QHash<qint64, const SPictureEntry*> byPicture;
};

TEST_F(FormPicturesTest, EveryControlReadsThePictureItIsDrawnWith)
{
    ASSERT_TRUE(CPictureManifest::instance().errors().isEmpty());
    forEveryForm([&](QWidget& form, const QString& name) {
        // Every form's picture, to look at.
        EXPECT_TRUE(Screenshot::of(form, QStringLiteral("form_") + name).saved());
        QList<QWidget*> widgets = form.findChildren<QWidget*>();
        widgets.prepend(&form);
        for (QWidget* widget : widgets) {
            checkPictures(*widget);
            checkCurveBackground(*widget);
            checkSendBars(*widget);
            checkInsideParent(*widget);
        }
    });
}

} // namespace
