#include "effects/generic/generic_editor_form.h"

#include "shell/utilities_pictures.h"
#include "widgets/button_group.h"
#include "widgets/cached_background.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dial.h"
#include "widgets/controls/label_display.h"
#include "widgets/controls/meter.h"
#include "widgets/controls/on_off_button.h"
#include "widgets/controls/radio_button.h"
#include "widgets/controls/surround.h"
#include "widgets/controls/toggle_control.h"
#include "widgets/host_fonts.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QProgressBar>

Q_LOGGING_CATEGORY(lcGenericForm, "calvan.effects.generic.form", QtWarningMsg)

namespace {

struct WidgetRow {
    const char* className;
    const char* name;
    const char* parent;
    int x;
    int y;
    int width;
    int height;
};

struct PropertyRow {
    const char* name;
    const char* property;
    const char* value;
};

constexpr WidgetRow kWidgets[] = {
#include "effects/generic/generic_editor_widgets.inc"
};

constexpr PropertyRow kProperties[] = {
#include "effects/generic/generic_editor_properties.inc"
};

constexpr int kGroupsPerBank = 16;
constexpr int kGroupColumns[] = {11, 63, 115, 167};
constexpr int kGroupRows[] = {11, 92, 173, 254};
constexpr QSize kGroupSize(46, 75);
constexpr int kDialSubImages = 31;

const QColor kValueText(165, 207, 211);
const QColor kValueBackground(49, 50, 119);
const QColor kLegendText(143, 161, 203);

const QString kImages = QStringLiteral("images/");

void setColours(QWidget* widget, const QColor& text, const QColor& background)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    if (background.isValid()) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, background);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

QLabel* readout(QLabel* label, const QColor& text, const QColor& background)
{
    setColours(label, text, background);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

CGenericEditorForm::CGenericEditorForm(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("genericEditor"));
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(kWidth, kHeight);
    setFont(QFont(HostFonts::kDotFont1, 8));
    buildTableWidgets();
    buildDialGroups();
    setStaticSettings();
}

// Every widget is a child of the form: Qt deletes them.
CGenericEditorForm::~CGenericEditorForm() = default;

QWidget* CGenericEditorForm::makeWidget(const QByteArray& className, QWidget* parent, const QString& name)
{
    const QByteArray latin = name.toLatin1();
    QWidget* widget = nullptr;
    if (className == "CRadioButton")
        widget = new CRadioButton(parent, latin.constData());
    else if (className == "COnOffButton")
        widget = new COnOffButton(parent, latin.constData());
    else if (className == "CToggleControl")
        widget = new CToggleControl(parent, latin.constData());
    else if (className == "CMeter")
        widget = new CMeter(parent, latin.constData());
    else if (className == "CSurround")
        widget = new CSurround(parent, latin.constData());
    else if (className == "CDial")
        widget = new CDial(parent, latin.constData());
    else if (className == "CLabelDisplay")
        widget = new CLabelDisplay(parent, latin.constData());
    else if (className == "CNameEditor")
        widget = new CNameEditor(parent, latin.constData());
    else if (className == "QLabel")
        widget = new QLabel(parent);
    else if (className == "QProgressBar")
        widget = new QProgressBar(parent);
    else if (className == "ButtonGroup")
        widget = new ButtonGroup(parent);
    else
        widget = new QFrame(parent);
    widget->setObjectName(name);
    if (auto* frame = qobject_cast<QFrame*>(widget); frame != nullptr && qobject_cast<QLabel*>(widget) == nullptr) {
        frame->setFrameShape(QFrame::NoFrame);
        frame->setLineWidth(0);
    }
    m_widgets.insert(name, widget);
    return widget;
}

void CGenericEditorForm::buildTableWidgets()
{
    for (const WidgetRow& row : kWidgets) {
        QWidget* parent = row.parent[0] == '\0' ? this : m_widgets.value(QString::fromLatin1(row.parent));
        QWidget* widget = makeWidget(QByteArray(row.className), parent, QString::fromLatin1(row.name));
        widget->setGeometry(row.x, row.y, row.width, row.height);
    }
}

QString CGenericEditorForm::dialName(int number)
{
    if (number < 1 || number > kDialGroups)
        return {};
    const bool right = number > kGroupsPerBank;
    const int n = right ? number - kGroupsPerBank : number;
    QString name = n == 1 ? QStringLiteral("cDial1") : QStringLiteral("cDial1_%1").arg(n == 2 ? 3 : n + 2);
    if (right)
        name += QStringLiteral("_2");
    return name;
}

void CGenericEditorForm::buildDialGroups()
{
    QWidget* banks[] = {m_widgets.value(QStringLiteral("leftDialBank")), m_widgets.value(QStringLiteral("rightDialBank"))};
    for (int number = 1; number <= kDialGroups; ++number) {
        const int k = (number - 1) % kGroupsPerBank;
        QWidget* bank = banks[(number - 1) / kGroupsPerBank];
        const QString suffix = QString::number(number);
        QWidget* group = makeWidget("QFrame", bank, QStringLiteral("dialGroup_") + suffix);
        group->setGeometry(QRect(QPoint(kGroupColumns[k % 4], kGroupRows[k / 4]), kGroupSize));
        auto* text = static_cast<QLabel*>(makeWidget("QLabel", group, QStringLiteral("textLabel_") + suffix));
        text->setGeometry(1, 1, 44, 13);
        readout(text, Qt::white, Qt::black);
        auto* value = static_cast<QLabel*>(makeWidget("CLabelDisplay", group, QStringLiteral("valueLabel_") + suffix));
        value->setGeometry(1, 15, 44, 13);
        readout(value, kValueText, kValueBackground);
        auto* dial = static_cast<CDial*>(makeWidget("CDial", group, dialName(number)));
        dial->setGeometry(4, 32, 37, 37);
    }
}

void CGenericEditorForm::setStaticSettings()
{
    const QFont font3(HostFonts::kDotFont3, 8);
    auto* nameEdit = formWidget<CNameEditor>(QStringLiteral("effectNameEdit"));
    nameEdit->setFont(font3);
    nameEdit->setMaxLength(16);
    nameEdit->setAcceptDrops(false);
    nameEdit->setDragEnabled(false);
    nameEdit->setFrame(false);
    setColours(nameEdit, kValueText, kValueBackground);
    auto* typeLabel = formWidget<QLabel>(QStringLiteral("effectLabel1"));
    typeLabel->setFont(font3);
    typeLabel->setIndent(3);
    auto* inOutLabel = formWidget<QLabel>(QStringLiteral("effectLabel2"));
    inOutLabel->setFont(font3);
    inOutLabel->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {typeLabel, inOutLabel})
        setColours(label, kValueText, QColor());
    auto* message = formWidget<QLabel>(QStringLiteral("validMessageBox"));
    setColours(message, Qt::white, QColor());
    message->setAlignment(Qt::AlignCenter);
    for (const char* name : {"FxChInfoLabel_l", "FxChInfoLabel_s"}) {
        auto* legend = formWidget<QLabel>(QString::fromLatin1(name));
        legend->setFont(font3);
        setColours(legend, kLegendText, Qt::black);
        legend->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (const char* name : {"mixBalanceLabel", "tempoBPMLabel"})
        readout(formWidget<QLabel>(QString::fromLatin1(name)), kValueText, kValueBackground);
    auto* progress = formWidget<QProgressBar>(QStringLiteral("FrzprogressBar"));
    progress->setRange(0, 262143);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress->setMouseTracking(false);
    for (int number = 1; number <= kDialGroups; ++number)
        groupDial(number)->setImageLookup(true);
    for (const char* name : {"mixBalanceDial", "tempoBPMDial"})
        formWidget<CDial>(QString::fromLatin1(name))->setImageLookup(true);
}

QFrame* CGenericEditorForm::dialGroup(int number) const
{
    return formWidget<QFrame>(QStringLiteral("dialGroup_%1").arg(number));
}

CDial* CGenericEditorForm::groupDial(int number) const
{
    QFrame* group = dialGroup(number);
    return group != nullptr ? group->findChild<CDial*>() : nullptr;
}

void CGenericEditorForm::languageChange()
{
    setWindowTitle(tr("Effect Editor"));
    for (int number = 1; number <= kDialGroups; ++number) {
        CachedBackground::setWindowPicture(dialGroup(number), NS_Utilities::loadPixmap(QStringLiteral("15042_EE_31-2.png")));
        formWidget<QLabel>(QStringLiteral("textLabel_%1").arg(number))->setText(tr("PARAMETER"));
        CDial* dial = groupDial(number);
        dial->setnSubImages(kDialSubImages);
        dial->setPathPrefix(kImages);
        dial->setImageList(QStringLiteral("CH_19_strip.png"));
    }
    for (const char* name : {"mixBalanceDial", "tempoBPMDial"}) {
        CDial* dial = formWidget<CDial>(QString::fromLatin1(name));
        dial->setnSubImages(kDialSubImages);
        dial->setPathPrefix(kImages);
        dial->setImageList(QStringLiteral("CH_19_strip.png"));
    }
    for (QWidget* widget : std::as_const(m_widgets)) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(QString());
    }
    m_refused.clear();
    for (const PropertyRow& row : kProperties) {
        QWidget* widget = row.name[0] == '\0' ? this : m_widgets.value(QString::fromLatin1(row.name));
        applyProperty(widget, row.property, row.value);
    }
}

// Writes one table value, converted to the property's type; pictures are loaded by file name. Rows
// that reach no widget or property are kept, so that a test shows every row arriving.
void CGenericEditorForm::applyProperty(QWidget* widget, const char* property, const char* value)
{
    const QString text = QString::fromLatin1(value);
    const QByteArray key(property);
    bool written = false;
    if (widget != nullptr && key == "backgroundPicture") {
        CachedBackground::setWindowPicture(widget, NS_Utilities::loadPixmap(text));
        written = true;
    } else if (widget != nullptr) {
        const QMetaObject* meta = widget->metaObject();
        const int index = meta->indexOfProperty(property);
        if (index >= 0) {
            const QMetaProperty metaProperty = meta->property(index);
            const QVariant converted = metaProperty.metaType() == QMetaType::fromType<QPixmap>()
                                           ? QVariant(NS_Utilities::loadPixmap(text))
                                           : QVariant(text);
            written = metaProperty.write(widget, converted);
        }
    }
    if (!written) {
        const QString name = widget != nullptr ? widget->objectName() : QString::fromLatin1("?");
        m_refused.append(name + QLatin1Char('.') + QString::fromLatin1(property));
        qCWarning(lcGenericForm) << "property not set:" << name << property << text;
    }
}

void CGenericEditorForm::hideAll()
{
    for (const char* name : {"plyRecGroup", "triggerGroup", "soloGroup", "GR", "tempoGroup", "GR_51", "rev51Group",
                             "NEXOR5Group", "FRotGroup"}) {
        m_widgets.value(QString::fromLatin1(name))->hide();
    }
}

void CGenericEditorForm::setCalvan()
{
    auto* calvan = formWidget<ButtonGroup>(QStringLiteral("radioButtonGroup"));
    calvan->show();
    formWidget(QStringLiteral("radioButtonGroupPervo"))->hide();
    m_currentUnitGroup = calvan;
}

void CGenericEditorForm::setPervo()
{
    auto* pervo = formWidget<ButtonGroup>(QStringLiteral("radioButtonGroupPervo"));
    pervo->show();
    formWidget(QStringLiteral("radioButtonGroup"))->hide();
    m_currentUnitGroup = pervo;
}
