#include "effects/surround/room_er/room_er_form.h"

#include "effects/surround/position_mark_button.h"
#include "effects/surround/room_er_position_view.h"
#include "effects/surround/wall_character_graph.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/dials/dial_high_precision.h"
#include "widgets/controls/sliders/edit_digit.h"
#include "widgets/controls/sliders/edit_pan.h"
#include "widgets/controls/sliders/edit_slider.h"
#include "widgets/controls/sliders/fader_images.h"
#include "widgets/controls/buttons/on_off_button_images.h"
#include "widgets/controls/buttons/radio_button_images.h"
#include "widgets/controls/displays/show_digit.h"
#include "widgets/controls/panner/surround_panel2.h"
#include "widgets/range_control.h"

#include <QFrame>
#include <QPainter>

namespace {

constexpr FormWidgetRow kWidgets[] = {
#include "effects/surround/room_er/room_er_widgets.inc"
};

constexpr FormPropertyRow kProperties[] = {
#include "effects/surround/room_er/room_er_properties.inc"
};

constexpr FormPropertyRow kBindings[] = {
#include "effects/surround/room_er/room_er_bindings.inc"
};

// A caption printed on the backdrop: text and the left end of its baseline.
struct CaptionRow {
    const char* text;
    int x;
    int y;
};

constexpr CaptionRow kCaptions[] = {
#include "effects/surround/room_er/room_er_captions.inc"
};

const char* const kFont = "Ostrel Dot Font 1";
const QColor kCaptionColour(174, 199, 255);

// The classes of the form that the builder does not make itself.
constexpr FormWidgetMaker kMakers[] = {
    {"CRadioButtonImages", makeFormWidget<CRadioButtonImages>},
    {"COnOffButtonImages", makeFormWidget<COnOffButtonImages>},
    {"CSurroundPanel2", makeFormWidget<CSurroundPanel2>},
    {"CDialHighPrecision", makeFormWidget<CDialHighPrecision>},
    {"CEditSlider", makeFormWidget<CEditSlider>},
    {"CEditPan", makeFormWidget<CEditPan>},
    {"CEditDigit", makeFormWidget<CEditDigit>},
    {"CShowDigit", makeFormWidget<CShowDigit>},
    {"CFaderImages", makeFormWidget<CFaderImages>},
    {"CWallCharacterGraph", makeFormWidget<CWallCharacterGraph>},
    {"CRoomERPositionView", makeFormWidget<CRoomERPositionView>},
    {"CPositionMarkButton", makeFormWidget<CPositionMarkButton>},
};

// The backdrop's title band above the position view: the view prints the name of what is being
// positioned there, so the backdrop's own title is blanked, as in the other surround editors.
constexpr QRect kTitleBand(0, 0, 321, 22);

// The backdrop picture with its title band blanked and the captions printed on it in the widget's
// font.
QPixmap captionedBackdrop(const QWidget* widget, const QString& picture)
{
    QPixmap backdrop = NS_Utilities::loadPixmap(picture);
    if (backdrop.isNull())
        return backdrop;
    QPainter painter(&backdrop);
    painter.fillRect(kTitleBand, QColor(backdrop.toImage().pixel(kTitleBand.bottomLeft() + QPoint(4, 6))));
    painter.setFont(widget->font());
    painter.setPen(kCaptionColour);
    for (const CaptionRow& row : kCaptions)
        painter.drawText(row.x, row.y, QString::fromUtf8(row.text));
    return backdrop;
}

// The form's own properties: the captioned backdrop, the mark buttons' picture strips, the ranges of
// every range control (the dials' own range properties stand for something else), and the empty
// group titles.
bool writeOwnProperty(QWidget* widget, const QByteArray& key, const QString& text)
{
    if (key == "backgroundPicture") {
        CachedBackground::setWindowPicture(widget, captionedBackdrop(widget, text));
        return true;
    }
    if (key == "title")
        return text.isEmpty();
    if (auto* mark = qobject_cast<CPositionMarkButton*>(widget); mark != nullptr && key == "image") {
        mark->setImage(NS_Utilities::loadPixmap(text));
        return true;
    }
    auto* range = dynamic_cast<RangeControl*>(widget);
    if (range == nullptr || (key != "minValue" && key != "maxValue"))
        return false;
    if (key == "minValue")
        range->setMinValue(text.toInt());
    else
        range->setMaxValue(text.toInt());
    return true;
}

} // namespace

CRoomERForm::CRoomERForm(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CEffectEditorFrame(parent, name, flags, kEffectType, QSize(kWidth, kHeight), kAddedFlags)
    , m_form(this, kMakers, writeOwnProperty)
{
    setFont(QFont(QString::fromLatin1(kFont), 8));
    m_form.build(kWidgets);
    auto* background = formWidget<QFrame>(QStringLiteral("background"));
    background->setFrameShadow(QFrame::Plain);
    background->setFocusPolicy(Qt::ClickFocus);
    languageChange();
}

void CRoomERForm::languageChange()
{
    setWindowTitle(tr("RoomER"));
    m_form.apply(kProperties);
    m_form.apply(kBindings);
}
