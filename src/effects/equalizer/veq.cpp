#include "effects/equalizer/veq.h"

#include "effects/equalizer/veq_graph.h"
#include "link/memapi/mem_api_basic.h"
#include "shell/utilities_pictures.h"
#include "shell/utilities_undo.h"
#include "widgets/cached_background.h"
#include "widgets/controls/dial.h"
#include "widgets/controls/hotspot_label.h"
#include "widgets/controls/label_display.h"
#include "widgets/controls/pixmap_meter.h"
#include "widgets/controls/toggle_control.h"

#include <QBuffer>
#include <QFrame>
#include <QLoggingCategory>
#include <QMetaProperty>
#include <QTimer>

#include <vector>

Q_LOGGING_CATEGORY(lcVeqForm, "calvan.effects.equalizer.form")

namespace {

struct SWidgetRow {
    const char* className;
    const char* name;
    const char* parent;
    int x;
    int y;
    int width;
    int height;
};

struct SPropertyRow {
    const char* name;
    const char* property;
    const char* value;
};

constexpr SWidgetRow kWidgets[] = {
#include "effects/equalizer/veq_widgets.inc"
};

constexpr SPropertyRow kProperties[] = {
#include "effects/equalizer/veq_properties.inc"
};

// Dial to the label that shows its value text.
constexpr std::pair<const char*, const char*> kValueLabels[] = {
    {"volumeDialQ1", "Q1Label"}, {"volumeDialQ2", "Q2Label"}, {"volumeDialQ3", "Q3Label"}, {"volumeDialQ4", "Q4Label"},
    {"volumeDialF1", "F1_Label"}, {"volumeDialF2", "F2Label"}, {"volumeDialF3", "F3_Label"}, {"volumeDialF4", "F4_Label"},
    {"volumeDialF5", "F5_Label"}, {"volumeDialF6", "F6_Label"}, {"volumeDialG1", "G1Label"}, {"volumeDialG2", "G2Label"},
    {"volumeDialG3", "G3Label"}, {"volumeDialG4", "G4Label"}, {"volumeDialG5", "G5Label"}, {"volumeDialG6", "G6Label"},
    {"volumeDialL", "volInLabel"}, {"volumeDialR", "volOutLabel"},
};

// The controls of the flat button's undo step, in order (the graph last).
constexpr const char* kFlatUndoControls[] = {
    "volumeDialLC", "volumeDialQ1", "volumeDialQ2", "volumeDialQ3", "volumeDialQ4", "volumeDialHC",
    "sw1Toggle",    "sw2Toggle",    "sw3Toggle",    "sw4Toggle",    "sw5Toggle",    "sw6Toggle",
    "volumeDialL",  "volumeDialR",  "typeToggle",   "VEQGraphBG",
};

// Hot spot of the bar that closes and opens the graph section.
constexpr QRect kCloseBarHotSpot(QPoint(200, 0), QPoint(327, 19));
const char* const kFont = "Ostrel Dot Font 1";

QWidget* createWidget(const QByteArray& className, QWidget* parent, const char* name)
{
    if (className == "CToggleControl")
        return new CToggleControl(parent, name);
    if (className == "CDial")
        return new CDial(parent, name);
    if (className == "CPixmapMeter")
        return new CPixmapMeter(parent, name);
    if (className == "CLabelDisplay")
        return new CLabelDisplay(parent, name);
    if (className == "CVEQGraph")
        return new CVEQGraph(parent, name);
    if (className == "CHotspotLabel")
        return new CHotspotLabel(parent, name);
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

void setPaletteColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    if (role == QPalette::WindowText)
        palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
    if (role == QPalette::Window)
        widget->setAutoFillBackground(true);
}

QVariant convertedValue(const QMetaProperty& property, const QString& text)
{
    if (property.metaType() == QMetaType::fromType<QPixmap>())
        return NS_Utilities::loadPixmap(text);
    bool number = false;
    const int value = text.toInt(&number);
    if (property.isEnumType() && number)
        return value;
    return text;
}

} // namespace

VeQ::VeQ(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CEffectEditorFrame(parent, name, flags, kEffectType, QSize(530, kFullHeight), kToolFlags)
{
    setFont(QFont(QString::fromLatin1(kFont), 8));
    buildWidgets();
    languageChange();
    connectForm();
    finishConstruction(name);
}

VeQ::~VeQ() = default;

CVEQGraph* VeQ::graph() const
{
    return formWidget<CVEQGraph>(QStringLiteral("VEQGraphBG"));
}

void VeQ::buildWidgets()
{
    for (const SWidgetRow& row : kWidgets) {
        QWidget* parent = row.parent[0] == '\0' ? this : m_widgets.value(QString::fromLatin1(row.parent));
        m_widgets.insert(QString::fromLatin1(row.name), createWidget(QByteArray(row.className), parent, row.name));
    }
    for (const auto& [dial, label] : kValueLabels)
        formWidget<CLabelDisplay>(QString::fromLatin1(label))->setAlignment(Qt::AlignCenter);
    graph()->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    formWidget<CHotspotLabel>(QStringLiteral("closeBarLabel"))->setHotSpot(kCloseBarHotSpot);
    for (const char* meter : {"LevelMeterL", "LevelMeterR"})
        formWidget<CPixmapMeter>(QString::fromLatin1(meter))->setFixedSize(11, 75);
}

void VeQ::placeWidgets()
{
    for (const SWidgetRow& row : kWidgets)
        m_widgets.value(QString::fromLatin1(row.name))->setGeometry(row.x, row.y, row.width, row.height);
}

void VeQ::languageChange()
{
    setWindowTitle(tr("Quorvel5"));
    m_refused.clear();
    for (const SPropertyRow& row : kProperties)
        applyProperty(m_widgets.value(QString::fromLatin1(row.name)), row.property, row.value);
}

// Writes one table value converted to the property's type; pictures are loaded by file name.
void VeQ::applyProperty(QWidget* widget, const char* property, const char* value)
{
    const QString text = QString::fromUtf8(value);
    const QByteArray key(property);
    if (key == "foreground" || key == "background") {
        setPaletteColour(widget, key == "foreground" ? QPalette::WindowText : QPalette::Window, QColor(text));
        return;
    }
    if (key == "backgroundPicture") {
        CachedBackground::setWindowPicture(widget, NS_Utilities::loadPixmap(text));
        return;
    }
    const int index = widget->metaObject()->indexOfProperty(property);
    if (index >= 0 && widget->metaObject()->property(index).write(widget, convertedValue(widget->metaObject()->property(index), text)))
        return;
    m_refused.append(widget->objectName() + QLatin1Char('.') + QString::fromLatin1(property));
    qCWarning(lcVeqForm) << "property not set:" << widget->objectName() << property << text;
}

void VeQ::connectForm()
{
    for (const auto& [dial, label] : kValueLabels) {
        connect(formWidget<CDial>(QString::fromLatin1(dial)), &CDial::textualValueChange,
                formWidget<CLabelDisplay>(QString::fromLatin1(label)), &CLabelDisplay::setText);
    }
    connect(formWidget<CHotspotLabel>(QStringLiteral("closeBarLabel")), &CHotspotLabel::hotspotClicked, this,
            &VeQ::handleCloseBar);
    auto* flat = formWidget<CToggleControl>(QStringLiteral("flatToggle"));
    connect(flat, &CToggleControl::pressed, this, &VeQ::startFlatSeq);
    connect(flat, &CToggleControl::released, this, &VeQ::resetFlatTimer);
    connect(formWidget<CToggleControl>(QStringLiteral("zoomInButton")), &CToggleControl::pushed, graph(),
            &CVEQGraph::doZoomIn);
    connect(formWidget<CToggleControl>(QStringLiteral("zoomOutButton")), &CToggleControl::pushed, graph(),
            &CVEQGraph::doZoomOut);
    auto* low = formWidget<CDial>(QStringLiteral("volumeDialLC"));
    connect(low, &CDial::valueChanged, this, &VeQ::handleChageLowFilterType);
    connect(low, &CDial::valueChanged, graph(), &CVEQGraph::setG1Status);
    auto* high = formWidget<CDial>(QStringLiteral("volumeDialHC"));
    connect(high, &CDial::valueChanged, this, &VeQ::handleChangeHighFilterType);
    connect(high, &CDial::valueChanged, graph(), &CVEQGraph::setG6Status);
}

// The switches start off without writing: nothing is bound yet.
void VeQ::initEditor()
{
    m_layoutApplied = true;
    m_fullHeight = height();
    m_closedHeight = m_fullHeight - kSectionHeight;
    m_closed = false;
    setFixedSize(width(), m_fullHeight);
    for (const char* name : {"sw1Toggle", "sw2Toggle", "sw3Toggle", "sw4Toggle", "sw5Toggle", "sw6Toggle",
                             "driveCleanToggle", "typeToggle"})
        formWidget<CToggleControl>(QString::fromLatin1(name))->setState(false);
    placeWidgets();
}

void VeQ::postInitialize(TMemAPIBasic& api)
{
    CEffectEditorFrame::postInitialize(api);
    graph()->update();
}

void VeQ::refreshWhileWorking()
{
    if (TMemAPIBasic* api = memoryAPI())
        graph()->buildParamMappings(*api);
    layoutGraphSection();
    applyFixedSize();
}

void VeQ::layoutGraphSection()
{
    auto* bar = formWidget<QWidget>(QStringLiteral("closeBarLabel"));
    auto* background = formWidget<QWidget>(QStringLiteral("backGround"));
    const int shift = m_closed ? -kSectionHeight : kSectionHeight;
    if (!m_layoutApplied) {
        bar->move(bar->x(), bar->y() + shift);
        background->setFixedHeight(background->height() + shift);
    }
    for (const char* name : {"VEQGraphBG", "zoomOutButton", "zoomInButton"})
        formWidget<QWidget>(QString::fromLatin1(name))->setVisible(!m_closed);
    m_layoutApplied = true;
}

void VeQ::applyFixedSize()
{
    setFixedSize(width(), m_closed ? m_closedHeight : m_fullHeight);
}

void VeQ::handleCloseBar()
{
    m_closed = !m_closed;
    m_layoutApplied = false;
    layoutGraphSection();
    applyFixedSize();
}

void VeQ::setBarStatus(bool closed)
{
    if (closed == m_closed)
        return;
    handleCloseBar();
}

void VeQ::startFlatSeq()
{
    if (TMemAPIBasic* api = memoryAPI()) {
        std::vector<TMemProxy*> proxies;
        for (const char* name : kFlatUndoControls)
            proxies.push_back(dynamic_cast<TMemProxy*>(formWidget(QString::fromLatin1(name))));
        if (QBuffer* snapshot = NS_Utilities::makeGroupUndoSnapshot(proxies.data(), int(proxies.size()), 0))
            api->pushUndoSnapshot(snapshot, true, true, false);
    }
    setFlatTimer();
    graph()->doFlat();
}

void VeQ::setFlatTimer()
{
    if (m_flatTimer == nullptr) {
        m_flatTimer = new QTimer(this);
        connect(m_flatTimer, &QTimer::timeout, graph(), &CVEQGraph::doDefault);
    }
    if (!m_flatTimer->isActive())
        m_flatTimer->start(m_flatInterval);
}

void VeQ::resetFlatTimer()
{
    if (m_flatTimer != nullptr)
        m_flatTimer->stop();
}

void VeQ::showOuterGain(const char* dial, const char* label, int type)
{
    const bool shelf = type > 1;
    auto* gainDial = formWidget<QWidget>(QString::fromLatin1(dial));
    auto* gainLabel = formWidget<CLabelDisplay>(QString::fromLatin1(label));
    gainDial->setEnabled(shelf);
    gainLabel->setEnabled(shelf);
    gainLabel->setVisible(shelf);
    if (shelf)
        gainLabel->setText(gainLabel->text());
}

void VeQ::handleChageLowFilterType(int type)
{
    showOuterGain("volumeDialG1", "G1Label", type);
}

void VeQ::handleChangeHighFilterType(int type)
{
    showOuterGain("volumeDialG6", "G6Label", type);
}
