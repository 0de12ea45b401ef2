/*
 * Builds and runs the reverb editor form that the hall, room and plate editors share, taking each
 * kind's names, sizes, colours and pictures from a static table filled from an include file. The
 * constructor creates the widgets (build), gives them pictures and memory addresses
 * (languageChange), wires them together (connectParts) and only then hands the finished form to
 * the frame. Object names are the kind's prefix plus a fixed suffix, and picture names fill in the
 * kind's word. Once the frame has a unit, setUpForUnit attaches a room-size watcher and the meters
 * to it. The view state saved with the window is the parameter panel's open state.
 */
#include "effects/reverb/reverb_editor_form.h"

#include "effects/reverb/reverb_graph.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/sliders/fader.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/displays/pixmap_switcher.h"
#include "widgets/controls/sliders/text_slider.h"
#include "widgets/controls/buttons/toggle_control.h"
#include "widgets/menus/pull_down_menu.h"

#include <QFrame>

namespace {

// One entry per REVERB_EDITOR line of the include file, each macro argument filling the
// ReverbEditorKind field in the same position, so the argument order must follow the struct's
// field order; of() reads only rows 0 to 2.
const ReverbEditorKind kKinds[] = {
#define REVERB_EDITOR(type, kind, className, caption, prefix, word, zoomIn, pageHeight, bgWidth, bgHeight, reverbType, \
                      metersOnPage, red, green, blue, dialOn, dialOff, initialZoom, roomSizeSlot, openingSlot)         \
    {type, kind, className, caption, prefix, word, zoomIn, pageHeight, bgWidth, bgHeight, reverbType, metersOnPage,     \
     red, green, blue, dialOn, dialOff, initialZoom, roomSizeSlot, openingSlot},
#include "effects/reverb/reverb_editor_kinds.inc"
#undef REVERB_EDITOR
};

// One parameter's value text: the parameter number it shows and binds to, the object-name suffix,
// its place in the panel, and whether it shows whole numbers.
struct SliderRow {
    int parameter;
    const char* suffix;
    int x;
    int y;
    bool wholeNumber;
};
// Filled from the slider include file; buildPanel and applyTexts read its first kSliderCount rows
// by index, so the file must supply at least that many.
constexpr SliderRow kSliders[] = {
#define REVERB_SLIDER(parameter, suffix, x, y, whole) {parameter, suffix, x, y, whole},
#include "effects/reverb/reverb_parameter_sliders.inc"
#undef REVERB_SLIDER
};

// Folder every picture is loaded from, both by picture() and as the path prefix of the image
// lists.
const QString kImages = QStringLiteral("images/");
// Start of every named memory address of the unit's effect, e.g. "FEkEffect/kEffectMix" for the
// mix fader.
const QString kPrefix = QStringLiteral("FEkEffect/");
// The panel knob's image list repeats its on/off pair this many times, 14 pictures in all.
constexpr int kPanelKnobFrames = 7;
constexpr int kSliderPageStep = 441;

QPixmap picture(const QString& name)
{
    return NS_Utilities::loadPixmap(name, &kImages);
}

// A borderless, lineless frame used to group widgets or carry a background; its parent owns it.
QFrame* plainFrame(QWidget* parent, const QString& name, const QRect& place)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(place);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setLineWidth(0);
    return frame;
}

} // namespace

// Any row outside 0 to 2 is clamped, so -1 gives the hall and 5 the plate; the reference points
// into the static table and stays valid for the program's life.
const ReverbEditorKind& ReverbEditorKind::of(int row)
{
    return kKinds[std::clamp(row, 0, 2)];
}

CReverbEditorForm::CReverbEditorForm(const ReverbEditorKind& kind, QWidget* parent, const char* name,
                                     Qt::WindowFlags flags)
    : CEffectEditorFrame(parent, name, flags, kind.effectType, QSize(kWidth, kHeight), kStaysOnTop)
    , m_kind(kind)
{
    // Named here: the frame would take the class name of this shared base.
    setObjectName(name != nullptr ? QString::fromLatin1(name) : QString::fromLatin1(kind.className));
    setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 8));
    // Order matters: languageChange and connectParts use the widgets that build creates, and
    // finishConstruction comes last so the frame sees the finished form under its final name.
    build();
    languageChange();
    connectParts();
    finishConstruction(qPrintable(objectName()));
}

// The watcher and the widgets are children: Qt deletes them.
CReverbEditorForm::~CReverbEditorForm() = default;

QString CReverbEditorForm::objectNameOf(const char* suffix) const
{
    // Concatenated without a separator: the suffix "Page" yields the kind's prefix followed
    // directly by "Page".
    return QString::fromLatin1(m_kind.prefix) + QString::fromLatin1(suffix);
}

// A picture name with "%1" standing for "Hall", "Room" or "Plate".
QString CReverbEditorForm::pictureOf(const char* pattern) const
{
    // QString::arg replaces every %1 in the pattern, so a list such as
    // "Reverb%1ZoomMinusOn.png;Reverb%1ZoomMinusOff.png" gets the word in both names.
    return QString::fromLatin1(pattern).arg(QString::fromLatin1(m_kind.word));
}

void CReverbEditorForm::build()
{
    // The page holds the background and the parameter panel; its height comes from the kind while
    // its width is always the form's 530.
    m_page = new QWidget(this);
    m_page->setObjectName(objectNameOf("Page"));
    m_page->setGeometry(0, 0, kWidth, m_kind.pageHeight);
    m_background = plainFrame(m_page, objectNameOf("BG"), QRect(0, 0, m_kind.backgroundWidth, m_kind.backgroundHeight));

    // The grid and the graph share one 504 x 372 rectangle, the graph drawn over the grid picture
    // of the current zoom.
    m_grid = new CPixmapSwitcher(m_background, qPrintable(objectNameOf("Graph")));
    m_grid->setGeometry(13, 30, 504, 372);
    m_grid->setnSubImages(1);
    m_grid->setUsesPalleteBitmap(true);

    m_graph = new CReverbGraph(m_grid, qPrintable(objectNameOf("ReverbGraph")));
    m_graph->setGeometry(0, 0, 504, 372);
    if (m_kind.reverbType >= 0) {
        m_graph->setReverbType(static_cast<CReverbGraph::revType>(m_kind.reverbType));
    }
    buildZoomControl();

    // The animation covers the same 298 x 92 rectangle as the parameter panel built later, one
    // pixel higher.
    m_animation = new CAnimMenu(m_background, qPrintable(objectNameOf("AnimMenu")));
    m_animation->setGeometry(215, 24, 298, 92);
    m_panelLabel = new CPixmapSwitcher(m_background, qPrintable(objectNameOf("OpenCloseLabel")));
    m_panelLabel->setGeometry(215, 2, 296, 23);

    m_mixFader = new CFader(m_background, qPrintable(objectNameOf("MixFader")));
    m_mixFader->setOrientation(Qt::Horizontal);
    m_mixFader->setGeometry(351, 425, 140, 20);

    // A simple toggle beside the panel label; pushing it starts the panel animation (see
    // connectParts).
    m_panelKnob = new CToggleControl(m_background, qPrintable(objectNameOf("AnimDial")));
    m_panelKnob->setGeometry(513, 2, 15, 23);
    m_panelKnob->setOperation(CToggleControlBase::Simple);
    m_panelKnob->setFrameDelay(80);

    buildPanel();
    buildMeters();
}

void CReverbEditorForm::buildZoomControl()
{
    // An 84 x 29 group at the graph's lower right: the auto-zoom button across the top row, then
    // menu, zoom-out and zoom-in along the bottom row.
    m_zoomGroup = plainFrame(m_background, objectNameOf("ZoomCtrlGroup"), QRect(434, 373, 84, 29));
    m_zoomMenu = new CPullDownMenu(m_zoomGroup, qPrintable(objectNameOf("ZoomPDMenu")));
    m_zoomMenu->setGeometry(0, 14, 50, 15);
    // One menu picture per zoom range of the graph.
    m_zoomMenu->setnSubImages(CReverbGraph::kZoomCount);
    m_zoomOut = new CToggleControl(m_zoomGroup, qPrintable(objectNameOf("IncZoomTgl")));
    m_zoomOut->setGeometry(50, 14, 17, 15);
    // Only the zoom-in button takes its object name straight from the kind instead of prefix plus
    // suffix.
    m_zoomIn = new CToggleControl(m_zoomGroup, m_kind.zoomInName);
    m_zoomIn->setGeometry(67, 14, 17, 15);
    // Both are push buttons whose pushed signal steps the zoom menu (see connectParts).
    for (CToggleControl* button : {m_zoomOut, m_zoomIn}) {
        button->setOperation(CToggleControlBase::Push);
        button->setFrameDelay(250);
    }
    m_autoZoom = new COnOffButton(m_zoomGroup, qPrintable(objectNameOf("AutoZoomButton")));
    m_autoZoom->setGeometry(0, 0, 84, 14);
}

void CReverbEditorForm::buildPanel()
{
    // A child of the page created after the background, so it stacks above the background and its
    // widgets, over the graph's upper right.
    m_parameters = plainFrame(m_page, objectNameOf("Params"), QRect(215, 25, 298, 92));
    // The panel's palette with the kind's text colour on black; every slider gets this same copy.
    QPalette colours = m_parameters->palette();
    colours.setColor(QPalette::WindowText, QColor(m_kind.red, m_kind.green, m_kind.blue));
    colours.setColor(QPalette::Window, Qt::black);
    for (int i = 0; i < kSliderCount; ++i) {
        const SliderRow& row = kSliders[i];
        const QString name = objectNameOf("Param") + QString::fromLatin1(row.suffix);
        auto* slider = new CTextSlider(m_parameters, qPrintable(name));
        slider->setGeometry(row.x, row.y, 42, 9);
        slider->setPalette(colours);
        slider->setPageStep(kSliderPageStep);
        slider->setUseTableId(true);
        // Table ids are negative and offset by 100: parameter 3 gets -103.
        slider->setTableId(-(100 + row.parameter));
        m_sliders[i] = slider;
        // Kept beside the slider so slider(parameter) finds it by parameter number rather than by
        // row.
        m_sliderParameters[i] = row.parameter;
    }
}

void CReverbEditorForm::buildMeters()
{
    // Per the kind, the meters are children of the page or of the form itself; the page sits at
    // 0,0, so the same geometry places them alike either way.
    QWidget* parent = m_kind.metersOnPage ? m_page : static_cast<QWidget*>(this);
    for (int side = 0; side < 2; ++side) {
        // For the hall word this gives "ZephHallMeter_L" and "ZephHallMeter_R"; side 0 is left,
        // and the right meter sits 5 pixels below it.
        const QString name = QStringLiteral("Zeph%1Meter_%2").arg(QString::fromLatin1(m_kind.word),
                                                                   side == 0 ? QStringLiteral("L") : QStringLiteral("R"));
        auto* meter = new CPixmapMeter(parent, qPrintable(name));
        meter->setGeometry(102, 430 + 5 * side, 156, 5);
        meter->setnSubImages(51);
        meter->setMeterTableId(1140);
        meter->setBoundList(QString());
        m_meters[side] = meter;
    }
}

// Linear search over the recorded parameter numbers; null when no slider carries the parameter,
// the first match when several do.
CTextSlider* CReverbEditorForm::slider(int parameter) const
{
    for (int i = 0; i < kSliderCount; ++i) {
        if (m_sliderParameters[i] == parameter) {
            return m_sliders[i];
        }
    }
    return nullptr;
}

void CReverbEditorForm::connectParts()
{
    // Both take the menu's value, which keeps the grid picture and the graph zoom on the menu's
    // index.
    connect(m_zoomMenu, &CPullDownMenu::valueChanged, m_grid, &CPixmapSwitcher::setCurrentImage);
    connect(m_zoomMenu, &CPullDownMenu::valueChanged, m_graph, &CReverbGraph::setZoom);
    // Zooms the graph chooses itself, as in auto zoom, are reported back to the menu.
    connect(m_graph, &CReverbGraph::zoomUpdated, m_zoomMenu, &CPullDownMenu::indexChanged);
    // Zoom-out steps the menu up to a longer range (items run from 500ms to 50s), zoom-in steps it
    // down.
    connect(m_zoomOut, &CToggleControlBase::pushed, m_zoomMenu, &CPullDownMenu::incMenu);
    connect(m_zoomIn, &CToggleControlBase::pushed, m_zoomMenu, &CPullDownMenu::decMenu);
    connect(m_autoZoom, &COnOffButton::toggled, m_graph, &CReverbGraph::setAutoZoom);
    // The knob only starts the animation; the animation then shows or hides the panel and reports
    // its state to the label.
    connect(m_panelKnob, &CToggleControlBase::pushed, m_animation, &CAnimMenu::startAnimation);
    connect(m_animation, &CAnimMenu::showMenu, m_parameters, &QWidget::setVisible);
    connect(m_animation, &CAnimMenu::stateChanged, this, &CReverbEditorForm::showPanelState);
}

void CReverbEditorForm::showPanelState(CAnimMenu::AnimWindowStatus state)
{
    // The label's four pictures follow the state's integer value: 0 shows the open label, 1 to 3
    // the close label.
    m_panelLabel->setCurrentImage(static_cast<int>(state));
}

void CReverbEditorForm::languageChange()
{
    // The caption is the kind's text used as it stands; applyTexts then resets every picture and
    // address.
    setWindowTitle(QString::fromLatin1(m_kind.caption));
    applyTexts();
}

void CReverbEditorForm::applyTexts()
{
    CachedBackground::setWindowPicture(m_background, picture(pictureOf("ReverbBack_%1.png")));
    m_grid->setPathPrefix(kImages);
    // Nine grid pictures in the order of the menu items below, picked by setCurrentImage with the
    // zoom index.
    m_grid->setImageList(QStringLiteral("ReverbGrid1.png;ReverbGrid2.png;ReverbGrid3.png;ReverbGrid4.png;"
                                        "ReverbGrid5.png;ReverbGrid6.png;ReverbGrid7.png;ReverbGrid8.png;"
                                        "ReverbGrid9.png"));
    m_graph->setNamedAddress(kPrefix);
    m_zoomMenu->setPathPrefix(kImages);
    m_zoomMenu->setImageList(pictureOf("Reverb%1ZoomText.png"));
    // Nine ranges, index 0 the shortest.
    m_zoomMenu->setMenuItemList(QStringLiteral("500ms;1s;2s;3s;4s;5s;10s;25s;50s"));
    m_zoomOut->setPathPrefix(kImages);
    m_zoomOut->setImageList(pictureOf("Reverb%1ZoomMinusOn.png;Reverb%1ZoomMinusOff.png"));
    m_zoomIn->setPathPrefix(kImages);
    m_zoomIn->setImageList(pictureOf("Reverb%1ZoomPlusOn.png;Reverb%1ZoomPlusOff.png"));
    // Auto zoom shows the same on picture while tracking and while on.
    m_autoZoom->setOffState(picture(pictureOf("Reverb%1AZOff.png")));
    m_autoZoom->setTrackingState(picture(pictureOf("Reverb%1AZOn.png")));
    m_autoZoom->setOnState(picture(pictureOf("Reverb%1AZOn.png")));
    m_autoZoom->setText(QString());
    m_animation->setCloseImage(picture(pictureOf("Reverb%1ParamsClose.png")));
    m_animation->setMoveImage(picture(pictureOf("ReverbParamsMove%1.png")));
    m_panelLabel->setPathPrefix(kImages);
    m_panelLabel->setImageList(pictureOf("Reverb%1OpenLabel.png;Reverb%1CloseLabel.png;Reverb%1CloseLabel.png;"
                                         "Reverb%1CloseLabel.png"));
    m_mixFader->setThumbImage(picture(pictureOf("ReverbSlider%1.png")));
    m_mixFader->setNamedAddress(kPrefix + QStringLiteral("kEffectMix"));
    QStringList dial;
    // Seven on/off pairs in a row, fourteen frames for the knob to step through.
    for (int i = 0; i < kPanelKnobFrames; ++i) {
        dial << QString::fromLatin1(m_kind.dialOn) << QString::fromLatin1(m_kind.dialOff);
    }
    m_panelKnob->setPathPrefix(kImages);
    m_panelKnob->setImageList(dial.join(QLatin1Char(';')));
    CachedBackground::setWindowPicture(m_parameters, picture(pictureOf("Reverb%1ParamsOpen.png")));
    for (int i = 0; i < kSliderCount; ++i) {
        const SliderRow& row = kSliders[i];
        // Whole-number sliders get a range divisor of 1, print with no decimals and show no value
        // label; the others keep their own settings.
        if (row.wholeNumber) {
            m_sliders[i]->setRangeDiv(1);
            m_sliders[i]->setFormatLabel(QStringLiteral("%3.0f"));
            m_sliders[i]->setValueLabel(QString());
        }
        // E.g. parameter 3 binds to "FEkEffect/kEffectParam3".
        m_sliders[i]->setNamedAddress(kPrefix + QStringLiteral("kEffectParam%1").arg(row.parameter));
    }
    for (int side = 0; side < 2; ++side) {
        m_meters[side]->setPathPrefix(kImages);
        m_meters[side]->setImageList(QStringLiteral("ZephMeter.png"));
        // Side 0 reads kMeterOut1, side 1 kMeterOut2.
        m_meters[side]->setNamedAddress(QStringLiteral("FEkMeterEffectRaw/kMeterOut%1").arg(side + 1));
    }
}

void CReverbEditorForm::initEditor()
{
    // setMenuStatus(1) opens the animation at once without playing it, and the knob is toggled
    // once into its other state.
    m_parameters->hide();
    m_zoomMenu->indexChanged(m_kind.initialZoom);
    setMenuStatus(1);
    m_panelKnob->toggleState();
}

void CReverbEditorForm::setUpForUnit()
{
    TMemAPIBasic* api = memoryAPI();
    // A new unit replaces the old watcher: data() is null if it is already gone, and deleting null
    // does nothing, so repeated calls keep at most one watcher.
    delete m_roomSizeWatcher.data();
    // Watches parameter 6 of this unit's effect; its valueChanged drives roomSizeChanged.
    m_roomSizeWatcher = createNotifier(api, this, kPrefix + QStringLiteral("kEffectParam6"), effectUnitId(), nullptr);
    connect(m_roomSizeWatcher.data(), &CSimpleNotifier::valueChanged, this, &CReverbEditorForm::roomSizeChanged);
    // The meters get no watcher; the memory API binds their proxies to the unit directly.
    for (CPixmapMeter* meter : m_meters) {
        api->bindMemoryProxies(meter, effectUnitId());
    }
}

void CReverbEditorForm::roomSizeChanged(int)
{
    // Parameter 1's slider reads its value from memory again so its text follows the new room
    // size.
    slider(1)->reloadMemoryAPIValues();
}

void CReverbEditorForm::openingAutoZoom()
{
    // The graph fits its zoom first so that zoom() hands the fitted value to the menu.
    m_graph->zoomToUnit(effectUnitId());
    m_zoomMenu->indexChanged(m_graph->zoom());
}

int CReverbEditorForm::menuStatus()
{
    // Same value as viewState: 1 only in the AnimOpen state, else 0.
    return viewState();
}

int CReverbEditorForm::viewState() const
{
    return m_animation->state() == CAnimMenu::AnimOpen ? 1 : 0;
}

void CReverbEditorForm::setMenuStatus(int status)
{
    // Any non-zero status opens, zero closes.
    m_animation->setOpen(status != 0);
}
