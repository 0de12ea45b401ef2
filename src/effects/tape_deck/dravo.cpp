/*
 * Builds a tape-deck editor from an included widget table. Construction runs build,
 * languageChange, connectParts and finishConstruction in that order: build creates and places each
 * row's widget and keeps pointers to the key parts, languageChange gives every widget its pictures
 * and address, and connectParts wires the signals. Choosing a tape type in a menu goes through
 * setLeftImage or setRightImage into updateLeftView or updateRightView, which move that side's
 * machine, menu, dials and toggle to the same picture. The record toggle switches the meter mode,
 * which rebinds the level meters, recolours labels and swaps the machines' picture groups;
 * updateVUControls keeps the VU-adjust dial and the lower meter pair mutually exclusive.
 */
#include "effects/tape_deck/dravo.h"

#include "link/memapi/mem_api_basic.h"
#include "ui_support/utilities_pictures.h"
#include "widgets/cached_background.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/displays/movie_widget.h"
#include "widgets/controls/displays/pixmap_meter.h"
#include "widgets/controls/displays/pixmap_switcher.h"
#include "widgets/controls/buttons/toggle_control.h"
#include "widgets/menus/pull_down_menu.h"

#include <QLabel>

namespace {

// Toggle and PushToggle make the same widget class; they differ only in the operation build sets.
enum EKind { Background, Machine, Menu, Dial, Toggle, PushToggle, Movie, Meter, Label };

// The meaning of number depends on kind: a table id for Dial, image categories for toggles, the
// sub-image count for Meter. meterTable is read only for Meter.
struct WidgetRow {
    EKind kind;
    const char* name;
    int x, y, w, h;
    const char* address;
    const char* pictures;
    int number;
    int meterTable;
};

constexpr WidgetRow kRows[] = {
#define DRAVO_WIDGET(kind, name, x, y, w, h, address, pictures, number, table) \
    {kind, name, x, y, w, h, address, pictures, number, table},
#include "effects/tape_deck/dravo_widgets.inc"
#undef DRAVO_WIDGET
};

struct LabelRow {
    const char* dial;
    const char* label;
    bool withUnit;
};

// Each row sends a dial's text value to a label, either with its unit or without it.
constexpr LabelRow kLabels[] = {
#include "effects/tape_deck/dravo_labels.inc"
};

const char* const kLeftLabels[] = {"lHighDisplay", "lHighDisplay_2", "lHighDisplay_2_2"};
const char* const kRightLabels[] = {"lHighDisplay_2_2_2_2", "lHighDisplay_2_2_2_2_2", "lHighDisplay_2_2_2_2_2_2"};
// This label is shared: it takes the left tape type's colour in meter mode 0 and the right one's
// in mode 1.
const char* const kVuAdjustLabel = "lHighDisplay_2_2_2";
// vuAdjustDial is on the left side, so left menu changes move it too, until updateVUControls sets
// it from the record state.
const char* const kLeftSide[] = {"farLeftDial", "leftTopDial", "bottomLeftDial", "vuAdjustDial"};
const char* const kRightSide[] = {"farRightDial", "rightTopDial", "lowDial"};

const QString kImages = QStringLiteral("images/");
const QString kMenuItems = QStringLiteral("Swiss 70;Swiss 78;Swiss 85;America 70");
constexpr int kDialFrames = 51;

// Background is a plain QLabel, which takes no name argument, so its object name is set here;
// every other kind is named through its constructor. A kind outside the enum gives null.
QWidget* makeWidget(const WidgetRow& row, QWidget* window)
{
    switch (row.kind) {
    case Background: {
        auto* label = new QLabel(window);
        label->setObjectName(QString::fromLatin1(row.name));
        return label;
    }
    case Machine: return new CPixmapSwitcher(window, row.name);
    case Menu: return new CPullDownMenu(window, row.name);
    case Dial: return new CDial(window, row.name);
    case Toggle:
    case PushToggle: return new CToggleControl(window, row.name);
    case Movie: return new CMovieWidget(window, row.name);
    case Meter: return new CPixmapMeter(window, row.name);
    case Label: return new CLabelDisplay(window, row.name);
    }
    return nullptr;
}

} // namespace

// The font is set before build, so widgets created there start with it.
Dravo::Dravo(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CEffectEditorFrame(parent, name, flags, 57, QSize(533, 270), kToolFlags)
{
    setFont(QFont(QStringLiteral("Ostrel Dot Font 1"), 8));
    build();
    languageChange();
    connectParts();
    finishConstruction(name);
}

void Dravo::build()
{
    for (const WidgetRow& row : kRows) {
        QWidget* widget = makeWidget(row, this);
        widget->setGeometry(row.x, row.y, row.w, row.h);
        m_widgets.insert(QString::fromLatin1(row.name), widget);
        if (row.kind == Dial) {
            auto* dial = static_cast<CDial*>(widget);
            dial->setImageLookup(true);
            dial->setnSubImages(kDialFrames);
            // Every dial gets 51 sub-images in kTapeTypes categories and uses a lookup table set
            // from its row's number.
            dial->setnImageCategories(kTapeTypes);
            dial->setDisableDblBuffering(true);
            dial->setTableId(row.number);
        } else if (row.kind == Toggle || row.kind == PushToggle) {
            auto* toggle = static_cast<CToggleControl*>(widget);
            toggle->setnImageCategories(row.number);
            if (row.kind == PushToggle)
                toggle->setOperation(CToggleControlBase::Push);
            else
                toggle->setOperation(CToggleControlBase::Simple);
        } else if (row.kind == Meter) {
            auto* meter = static_cast<CPixmapMeter*>(widget);
            meter->setnSubImages(row.number);
            meter->setMeterTableId(row.meterTable);
        } else if (row.kind == Label) {
            auto* label = static_cast<CLabelDisplay*>(widget);
            QPalette colours = label->palette();
            colours.setColor(QPalette::WindowText, Qt::white);
            colours.setColor(QPalette::Window, Qt::black);
            label->setPalette(colours);
            label->setAutoFillBackground(true);
        }
    }
    // These lookups must follow the loop, since the widgets exist only after it; the rest of the
    // class uses these pointers without checking them.
    m_leftMachine = formWidget<CPixmapSwitcher>("leftPixmapSwitcher");
    m_rightMachine = formWidget<CPixmapSwitcher>("rightPixmapSwitcher");
    m_rightMachine->setMinimumSize(50, 177);
    m_record = formWidget<CToggleControl>("recordToggleControl");
    m_speed = formWidget<CToggleControl>("speedToggleControl");
    m_movie = formWidget<CMovieWidget>("tapeMovie");
    m_vuAdjustDial = formWidget<CDial>("vuAdjustDial");
    m_levelMeters[0] = formWidget<CPixmapMeter>("LevelMeter1");
    m_levelMeters[1] = formWidget<CPixmapMeter>("LevelMeter2");
    m_vuMeters[0] = formWidget<CPixmapMeter>("VuMeter1");
    m_vuMeters[1] = formWidget<CPixmapMeter>("VuMeter2");
}

void Dravo::languageChange()
{
    setWindowTitle(QStringLiteral("Dravo"));
    for (const WidgetRow& row : kRows) {
        QWidget* widget = m_widgets.value(QString::fromLatin1(row.name));
        const QString pictures = QString::fromLatin1(row.pictures);
        const QString address = QString::fromLatin1(row.address);
        switch (row.kind) {
        case Background:
            static_cast<QLabel*>(widget)->setPixmap(NS_Utilities::loadPixmap(pictures, &kImages));
            break;
        case Machine: {
            // The empty-picture branch below reads kRows[1], so the left machine's row must stay
            // second in the included table.
            auto* machine = static_cast<CPixmapSwitcher*>(widget);
            machine->setPathPrefix(kImages);
            // The right machine's pictures are the left one's with "_right" for "_left".
            machine->setImageList(pictures.isEmpty() ? QString::fromLatin1(kRows[1].pictures).replace(
                                                           QStringLiteral("_left"), QStringLiteral("_right"))
                                                     : pictures);
            break;
        }
        case Menu: {
            auto* menu = static_cast<CPullDownMenu*>(widget);
            menu->setPathPrefix(kImages);
            menu->setImageList(pictures);
            menu->setMenuItemList(kMenuItems);
            menu->setUndoEnable(true);
            menu->setNamedAddress(address);
            break;
        }
        case Dial: {
            auto* dial = static_cast<CDial*>(widget);
            dial->setPathPrefix(kImages);
            dial->setImageList(pictures);
            dial->setNamedAddress(address);
            break;
        }
        case Toggle:
        case PushToggle: {
            auto* toggle = static_cast<CToggleControl*>(widget);
            toggle->setPathPrefix(kImages);
            toggle->setImageList(pictures);
            // A toggle with no address stays unbound, and setUpForUnit then falls back to the
            // toggle's own state.
            if (!address.isEmpty())
                toggle->setNamedAddress(address);
            break;
        }
        case Movie:
            // Every Movie row configures m_movie, so the table is expected to hold only the
            // "tapeMovie" row of that kind.
            m_movie->setPathPrefix(kImages);
            m_movie->setImageFileNameList(pictures);
            break;
        case Meter: {
            auto* meter = static_cast<CPixmapMeter*>(widget);
            meter->setPathPrefix(kImages);
            meter->setImageList(pictures);
            meter->setNamedAddress(address);
            break;
        }
        // Labels get their text from dial signals wired in connectParts, not from pictures.
        case Label: break;
        }
    }
}

void Dravo::connectParts()
{
    // updateLeftView fans out to the left machine, the left menu's shown index, the left-side
    // dials and the MakeUp toggle, so one index keeps them all on the same tape type.
    connect(this, &Dravo::updateLeftView, m_leftMachine, &CPixmapSwitcher::setCurrentImage);
    connect(this, &Dravo::updateLeftView, formWidget<CPullDownMenu>("leftPullDownMenu"), &CPullDownMenu::indexChanged);
    for (const char* name : kLeftSide)
        connect(this, &Dravo::updateLeftView, formWidget<CDial>(name), &CImageDial::setCurrentImage);
    connect(this, &Dravo::updateLeftView, formWidget<CToggleControl>("MakeUpToggle"), &CToggleControlBase::setCurrentImage);
    connect(this, &Dravo::updateRightView, m_rightMachine, &CPixmapSwitcher::setCurrentImage);
    connect(this, &Dravo::updateRightView, formWidget<CPullDownMenu>("rightPullDownMenu"), &CPullDownMenu::indexChanged);
    for (const char* name : kRightSide)
        connect(this, &Dravo::updateRightView, formWidget<CDial>(name), &CImageDial::setCurrentImage);

    // A menu choice goes to setLeftImage or setRightImage, which also store the index and recolour
    // that side's labels.
    connect(formWidget<CPullDownMenu>("leftPullDownMenu"), &CPullDownMenu::valueChanged, this, &Dravo::setLeftImage);
    connect(formWidget<CPullDownMenu>("rightPullDownMenu"), &CPullDownMenu::valueChanged, this, &Dravo::setRightImage);
    connect(m_record, &CToggleControlBase::stateChanged, this, &Dravo::handleRecord);
    connect(formWidget<CToggleControl>("vuAdjustToggle"), &CToggleControlBase::pushed, this, &Dravo::doVUChange);
    connect(formWidget<CToggleControl>("oldNewToggleControl"), &CToggleControlBase::stateChanged, m_movie,
            &CMovieWidget::toggleMovie);
    connect(m_speed, &CToggleControlBase::stateChanged, m_movie, &CMovieWidget::playBackSpeed);
    for (const LabelRow& row : kLabels) {
        auto* label = formWidget<CLabelDisplay>(row.label);
        if (row.withUnit)
            connect(formWidget<CDial>(row.dial), &CImageDial::textualValueChange, label, &CLabelDisplay::setText);
        else
            connect(formWidget<CDial>(row.dial), &CImageDial::textualValueChange, label, &CLabelDisplay::setTextNoUnit);
    }
}

void Dravo::initEditor()
{
    // setCurrentImage does not store the side indices, so m_leftImage and m_rightImage are set to
    // 1 separately below.
    setCurrentImage(1);
    m_movie->selectFirstMovie();
    m_record->setState(false);
    formWidget<CToggleControl>("oldNewToggleControl")->setState(false);
    m_speed->setState(false);
    m_vuAdjustView = false;
    updateVUControls();
    m_meterMode = 0;
    meterModeChange(0);
    m_leftImage = 1;
    m_rightImage = 1;
}

void Dravo::setUpForUnit()
{
    const bool bound = m_record->elementIndex() >= 0;
    // A bound record toggle is read from memory, where any non-zero value counts as on; an unbound
    // one uses its own state.
    handleRecord(bound ? memoryAPI()->getValue(m_record->elementIndex(), m_record->parameter(), m_record->channel()) != 0
                       : m_record->getState());
    m_movie->playBackSpeed(m_speed->getState());
}

void Dravo::refreshWhileWorking()
{
    updateVUControls();
}

bool Dravo::playbackSpeed() const
{
    return m_speed->getState();
}

void Dravo::setPlaybackSpeed(bool full)
{
    m_speed->setState(full);
    m_movie->playBackSpeed(full);
}

QColor Dravo::fontColourOf(int tapeType)
{
    // Tape types 0 and 1 give red text, and every other type gives white; for example 1 is red and
    // 3 is white.
    return tapeType == 0 || tapeType == 1 ? QColor(255, 0, 0) : QColor(255, 255, 255);
}

void Dravo::setCurrentImage(int n)
{
    emit updateLeftView(n);
    emit updateRightView(n);
    updateVUControls();
}

void Dravo::setLeftImage(int n)
{
    emit updateLeftView(n);
    updateVUControls();
    // The index is kept so handleRecord can recolour this side later without the menu.
    m_leftImage = n;
    setLeftFontColor(n);
}

void Dravo::setRightImage(int n)
{
    emit updateRightView(n);
    updateVUControls();
    m_rightImage = n;
    setRightFontColor(n);
}

void Dravo::applyColour(const char* name, const QColor& colour)
{
    auto* label = formWidget<CLabelDisplay>(name);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    label->setText(label->text());
}

void Dravo::setLeftFontColor(int n)
{
    const QColor colour = fontColourOf(n);
    for (const char* name : kLeftLabels)
        applyColour(name, colour);
    // Mode 0 means not recording, so the shared VU-adjust label follows the left tape type.
    if (m_meterMode == 0)
        applyColour(kVuAdjustLabel, colour);
}

void Dravo::setRightFontColor(int n)
{
    const QColor colour = fontColourOf(n);
    for (const char* name : kRightLabels)
        applyColour(name, colour);
    if (m_meterMode == 1)
        applyColour(kVuAdjustLabel, colour);
}

void Dravo::handleRecord(bool on)
{
    // The labels are recoloured from the stored indices because the shared label changes sides
    // with the mode.
    m_meterMode = on ? 1 : 0;
    setLeftFontColor(m_leftImage);
    setRightFontColor(m_rightImage);
    meterModeChange(m_meterMode);
    updateVUControls();

    // The right machine's updates are held while both machines change size and the right one
    // moves, then it repaints once in its new place.
    m_rightMachine->setUpdatesEnabled(false);
    for (CPixmapSwitcher* machine : {m_leftMachine, m_rightMachine}) {
        machine->setImageGroup(on);
        machine->updateDimensions();
        machine->update();
    }
    // Placement follows updateDimensions, since the left machine's width can change with the
    // picture group.
    placeRightMachine();
    m_rightMachine->setUpdatesEnabled(true);
    m_rightMachine->repaint();
}

// The right machine starts one pixel right of the left machine's right edge, at its top.
void Dravo::placeRightMachine()
{
    // For example, a left machine at x 10 and 100 wide has right() 109, so the right machine moves
    // to x 110.
    m_rightMachine->move(m_leftMachine->geometry().right() + 1, m_leftMachine->y());
}

void Dravo::meterModeChange(int mode)
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr)
        return;
    const bool recording = mode == 1;
    // Recording reads VU5 and VU6, otherwise VU3 and VU4; each level meter is detached before it
    // gets its new address and is bound again to the effect unit.
    const QString sources[2] = {recording ? QStringLiteral("FEkMeterEffectRaw/kMeterVU5") : QStringLiteral("FEkMeterEffectRaw/kMeterVU3"),
                                recording ? QStringLiteral("FEkMeterEffectRaw/kMeterVU6") : QStringLiteral("FEkMeterEffectRaw/kMeterVU4")};
    for (int i = 0; i < 2; ++i) {
        CPixmapMeter* meter = m_levelMeters[i];
        meter->detach();
        meter->setNamedAddress(sources[i]);
        api->bindMemoryProxies(meter, effectUnitId());
    }
    // Binding shows a meter: the lower pair stays hidden while the VU-adjust dial is shown.
    updateVUControls();
}

void Dravo::doVUChange()
{
    m_vuAdjustView = !m_vuAdjustView;
    updateVUControls();
}

void Dravo::updateVUControls()
{
    m_vuAdjustDial->setEnabled(m_vuAdjustView);
    // Double buffering is disabled exactly while the dial is shown and enabled while it is hidden.
    m_vuAdjustDial->setDisableDblBuffering(m_vuAdjustView);
    m_vuAdjustDial->setVisible(m_vuAdjustView);
    // The dial's value label lies over the lower VU meter: it goes with the dial.
    formWidget<CLabelDisplay>(kVuAdjustLabel)->setVisible(m_vuAdjustView);
    m_levelMeters[1]->setVisible(!m_vuAdjustView);
    m_vuMeters[1]->setVisible(!m_vuAdjustView);
    // The tape type comes from the right machine while recording and from the left one otherwise;
    // the VU-adjust dial and all four meters take it.
    const int tapeType = (m_record->getState() ? m_rightMachine : m_leftMachine)->currentImage();
    m_vuAdjustDial->setCurrentImage(tapeType);
    for (CPixmapMeter* meter : {m_levelMeters[0], m_levelMeters[1], m_vuMeters[0], m_vuMeters[1]})
        meter->setCurrentImage(tapeType);
}
