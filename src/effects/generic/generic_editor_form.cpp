/*
 * Makes every widget of the fixed editor form through TFormBuilder, with kMakers supplying the
 * classes the builder does not make. The constructor builds the table rows, then the 32 generated
 * dial groups, then applies static fonts, colours and ranges, which look widgets up by name.
 * languageChange sets captions, pictures and image strips and applies the property table, keeping
 * the rows that call refused. hideAll, setCalvan and setPervo switch panel visibility, and the
 * last two record the unit selector in use.
 */
#include "effects/generic/generic_editor_form.h"

#include "ui_support/utilities_pictures.h"
#include "widgets/button_group.h"
#include "widgets/cached_background.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/panner/surround.h"
#include "widgets/host_fonts.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include <vector>

namespace {

// The widget and property rows come from the included tables.
constexpr FormWidgetRow kWidgets[] = {
#include "effects/generic/generic_editor_widgets.inc"
};

constexpr FormPropertyRow kProperties[] = {
#include "effects/generic/generic_editor_properties.inc"
};

// A frame that draws no frame line: panels and unit selectors only hold their controls.
template <class T>
QWidget* makeBareFrame(QWidget* parent, const char*)
{
    // The name argument is unused. Only the parent and the flat frame style matter.
    auto* frame = new T(parent);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setLineWidth(0);
    return frame;
}

QWidget* makeProgressBar(QWidget* parent, const char*)
{
    return new QProgressBar(parent);
}

// The classes of the form that the builder does not make itself, and its frames.
constexpr FormWidgetMaker kMakers[] = {
    {"QFrame", makeBareFrame<QFrame>},
    {"ButtonGroup", makeBareFrame<ButtonGroup>},
    {"CSurround", makeFormWidget<CSurround>},
    {"CNameEditor", makeFormWidget<CNameEditor>},
    {"QProgressBar", makeProgressBar},
};

// Each bank is a 4 x 4 grid. Group k (0-15 within its bank) sits at column k % 4 and row k / 4, so
// group 22 (k = 5) lands at x 63, y 92 in the right bank. Columns step by 52 and rows by 81,
// leaving 6-pixel gaps around the 46 x 75 groups.
constexpr int kGroupsPerBank = 16;
constexpr int kGroupColumns[] = {11, 63, 115, 167};
constexpr int kGroupRows[] = {11, 92, 173, 254};
constexpr QSize kGroupSize(46, 75);
// Every dial's image strip is split into 31 sub-images.
constexpr int kDialSubImages = 31;

const QColor kValueText(165, 207, 211);
const QColor kValueBackground(49, 50, 119);
const QColor kLegendText(143, 161, 203);

const QString kImages = QStringLiteral("images/");

// Text roles are always set. The background roles and auto-fill are set only for a valid colour,
// so passing QColor() keeps the inherited background.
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

// Returns the label it was given.
QLabel* readout(QLabel* label, const QColor& text, const QColor& background)
{
    setColours(label, text, background);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

CGenericEditorForm::CGenericEditorForm(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_builder(this, kMakers)
{
    // Without a name the form is called "genericEditor".
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QStringLiteral("genericEditor"));
    // Equal minimum and maximum sizes fix the form at 802 x 452.
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(kWidth, kHeight);
    setFont(QFont(HostFonts::kDotFont1, 8));
    // The table rows are built before the dial groups, whose rows name the bank frames as parents.
    // Static settings come last because they look up widgets from both builds.
    m_builder.build(kWidgets);
    buildDialGroups();
    setStaticSettings();
}

// Every widget is a child of the form: Qt deletes them.
CGenericEditorForm::~CGenericEditorForm() = default;

// Groups 1-16 map n = 1 to cDial1 and n = 2 to cDial1_3, so no cDial1_4 exists. Higher n gets
// suffix n + 2, so n = 3 gives cDial1_5 and n = 16 gives cDial1_18. Groups 17-32 reuse the same
// names with "_2" appended.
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

// Each group is a frame in its bank's grid holding its text, its value readout and its dial.
void CGenericEditorForm::buildDialGroups()
{
    // The rows keep raw char pointers, so each name's bytes live in this vector until build has
    // run. Four names per group make the 4 * 32 reserve exact.
    std::vector<QByteArray> names;
    names.reserve(4 * kDialGroups);
    const auto keep = [&names](const QString& name) { return names.emplace_back(name.toLatin1()).constData(); };
    std::vector<FormWidgetRow> rows;
    for (int number = 1; number <= kDialGroups; ++number) {
        // k is the group's index within its own bank, 0-15 for both banks.
        const int k = (number - 1) % kGroupsPerBank;
        const char* bank = number <= kGroupsPerBank ? "leftDialBank" : "rightDialBank";
        const QString suffix = QString::number(number);
        const char* group = keep(QStringLiteral("dialGroup_") + suffix);
        rows.push_back({"QFrame", group, bank, kGroupColumns[k % 4], kGroupRows[k / 4], kGroupSize.width(),
                        kGroupSize.height(), false});
        // Inside each group the text label sits at y 1 and the value label at y 15, each 44 x 13.
        // The 37 x 37 dial sits at 4, 32.
        rows.push_back({"QLabel", keep(QStringLiteral("textLabel_") + suffix), group, 1, 1, 44, 13, false});
        rows.push_back({"CLabelDisplay", keep(QStringLiteral("valueLabel_") + suffix), group, 1, 15, 44, 13, false});
        rows.push_back({"CDial", keep(dialName(number)), group, 4, 32, 37, 37, false});
    }
    m_builder.build(rows);
    // Colours go on after the build, because the labels exist only once m_builder.build has made
    // them.
    for (int number = 1; number <= kDialGroups; ++number) {
        readout(formWidget<QLabel>(QStringLiteral("textLabel_%1").arg(number)), Qt::white, Qt::black);
        readout(formWidget<QLabel>(QStringLiteral("valueLabel_%1").arg(number)), kValueText, kValueBackground);
    }
}

void CGenericEditorForm::setStaticSettings()
{
    const QFont font3(HostFonts::kDotFont3, 8);
    auto* nameEdit = formWidget<CNameEditor>(QStringLiteral("effectNameEdit"));
    nameEdit->setFont(font3);
    // Names are capped at 16 characters.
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
    // The range runs 0 to 262143 (2^18 - 1), and the value starts at 0.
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
        // Every dial group gets the same cached background picture.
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
    // Every button the builder made gets an empty text. Property rows applied afterwards can still
    // set one.
    for (QWidget* widget : m_builder.widgets()) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(QString());
    }
    // Only rows refused by this apply are kept. If 3 were refused before and 5 after, mid(3) keeps
    // the last 2.
    const qsizetype refusedBefore = m_builder.refused().size();
    m_builder.apply(kProperties);
    m_refused = m_builder.refused().mid(refusedBefore);
}

void CGenericEditorForm::hideAll()
{
    // These special groups are all hidden together.
    for (const char* name : {"plyRecGroup", "triggerGroup", "soloGroup", "GR", "tempoGroup", "GR_51", "rev51Group",
                             "NEXOR5Group", "FRotGroup"}) {
        formWidget(QString::fromLatin1(name))->hide();
    }
}

void CGenericEditorForm::setCalvan()
{
    auto* calvan = formWidget<ButtonGroup>(QStringLiteral("radioButtonGroup"));
    calvan->show();
    formWidget(QStringLiteral("radioButtonGroupPervo"))->hide();
    // The unit selector made visible here becomes the one currentUnitGroup() returns.
    m_currentUnitGroup = calvan;
}

void CGenericEditorForm::setPervo()
{
    auto* pervo = formWidget<ButtonGroup>(QStringLiteral("radioButtonGroupPervo"));
    pervo->show();
    formWidget(QStringLiteral("radioButtonGroup"))->hide();
    m_currentUnitGroup = pervo;
}
