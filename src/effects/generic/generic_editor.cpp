/*
 * Runs the generic editor's life outside the build itself. Construction sets texts, sizes the
 * window, wires the form's controls to each other and to this editor's slots, and then runs
 * init(). init() returns the editor to following mode, with no memory API, watchers or name
 * observer. Unit changes, type changes, working-state changes and loads from any thread all end in
 * buildUI() for the current unit. The name field writes its text back through the name observer
 * and gives the focus back to the window.
 */
#include "effects/generic/generic_editor.h"

#include "effects/frame/effect_editor_frame.h"
#include "link/memapi/mem_api.h"
#include "link/notifiers/name_observer.h"
#include "link/notifiers/simple_notifier.h"
#include "platform/handed_over_event.h"
#include "ui_support/utilities.h"
#include "widgets/button_group.h"
#include "widgets/chrome/name_editor.h"
#include "widgets/controls/dials/dial.h"
#include "widgets/controls/displays/label_display.h"
#include "widgets/controls/buttons/on_off_button.h"
#include "widgets/controls/buttons/radio_button.h"
#include "widgets/controls/buttons/toggle_control.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

namespace {

// The editor's Qt 3 flag bits: stays on top, static contents, repaint without erase.
constexpr unsigned kEditorFlags = CEffectEditorFrame::kStaysOnTop | CEffectEditorFrame::kStaticContents
                                  | CEffectEditorFrame::kRepaintNoErase;

// The timer starts on the first call, so readings count from that moment. Every editor that keeps
// the default tap clock shares this one timer.
qint64 monotonicMilliseconds()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

genericEditor::genericEditor(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : CGenericEditorForm(parent, name, flags)
    , m_tapClock(monotonicMilliseconds)
{
    // Texts are set before sizing, because the minimum size hint depends on them.
    languageChange();
    // Each dimension is taken separately: a hint of 500x300 against 400x350 gives 500x350.
    resize(minimumSizeHint().expandedTo(QSize(kWidth, kHeight)));
    connectForm();
    // Runs after resize() because init() fixes the window at its size at that moment.
    init();
}

// The watchers, the name observer and every widget are children: Qt deletes them. A shown window
// moves the focus while it goes, and the name edit accepts its edit on losing the focus: its signals
// must no longer reach this editor, which is only a plain widget by then.
genericEditor::~genericEditor()
{
    if (auto* edit = formWidget<CNameEditor>(QStringLiteral("effectNameEdit")))
        edit->disconnect(this);
    if (!m_nameObserver.isNull())
        m_nameObserver->disconnect(this);
}

void genericEditor::connectForm()
{
    // Groups are numbered from 1 to kDialGroups to match the "valueLabel_<n>" names and
    // groupDial().
    for (int number = 1; number <= kDialGroups; ++number) {
        auto* label = formWidget<CLabelDisplay>(QStringLiteral("valueLabel_%1").arg(number));
        CDial* dial = groupDial(number);
        // The picture form and the text form of the dial's value both go to the group's value
        // label.
        connect(dial, &CImageDial::pixmapValueChange, label, &CLabelDisplay::setPixmap);
        connect(dial, &CImageDial::textualValueChange, label, &CLabelDisplay::setText);
    }
    connect(formWidget<CDial>(QStringLiteral("mixBalanceDial")), &CImageDial::textualValueChange,
            formWidget<CLabelDisplay>(QStringLiteral("mixBalanceLabel")), &CLabelDisplay::setText);
    auto* tempoDial = formWidget<CDial>(QStringLiteral("tempoBPMDial"));
    connect(tempoDial, &CImageDial::textualValueChange, formWidget<CLabelDisplay>(QStringLiteral("tempoBPMLabel")),
            &CLabelDisplay::setText);
    connect(formWidget<CToggleControl>(QStringLiteral("tempoTapTempoButton")), &CToggleControlBase::pressed, this,
            &genericEditor::tapTime);
    // Lets the tempo measured by tapTime() land on the tempo dial.
    connect(this, &genericEditor::elapsedBPM, tempoDial, &CImageDial::setValue);
    connect(formWidget<COnOffButton>(QStringLiteral("ge_libraryButton")), &QAbstractButton::clicked, this,
            &genericEditor::doLibrary);
    connect(formWidget<CToggleControl>(QStringLiteral("triggerButton")), &CToggleControlBase::pressed, this,
            &genericEditor::AutoPanTriggerEvent);
    connect(formWidget<CToggleControl>(QStringLiteral("resetButton")), &CToggleControlBase::pressed, this,
            &genericEditor::AutoPanResetEvent);
    connect(formWidget<CToggleControl>(QStringLiteral("recordButton")), &CToggleControlBase::pressed, this,
            &genericEditor::FreezeRecEvent);
    auto* play = formWidget<CToggleControl>(QStringLiteral("playButton"));
    // Freeze play is the only trigger that also acts on release: it sends state 1 on press and 0
    // on release, so play lasts while the button is held.
    connect(play, &CToggleControlBase::pressed, this, &genericEditor::FreezePlayPressEvent);
    connect(play, &CToggleControlBase::released, this, &genericEditor::FreezePlayReleaseEvent);
    connect(formWidget<CToggleControl>(QStringLiteral("FlatButton")), &CToggleControlBase::pressed, this,
            &genericEditor::handle_NEXOR5doFlat);
}

void genericEditor::init()
{
    auto* nameEdit = formWidget<CNameEditor>(QStringLiteral("effectNameEdit"));
    QPalette palette = nameEdit->palette();
    // Only the active and inactive groups get these colours; the disabled group keeps the colours
    // the edit already had.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, QColor(57, 62, 76));
        palette.setColor(group, QPalette::Window, QColor(57, 62, 76));
        palette.setColor(group, QPalette::Highlight, QColor(145, 255, 255));
        palette.setColor(group, QPalette::HighlightedText, QColor(49, 50, 119));
    }
    nameEdit->setPalette(palette);
    m_api = nullptr;
    // QPointer turns null once its object is deleted, and deleting null does nothing, so init()
    // can run again without a double delete.
    delete m_nameObserver.data();
    for (QPointer<CSimpleNotifier>* watcher : {&m_unitWatcher, &m_utilityWatcher, &m_typeWatcher, &m_roomSizeWatcher,
                                               &m_recTimerWatcher, &m_meterPosWatcher, &m_surroundModeWatcher}) {
        delete watcher->data();
    }
    // Returns to following mode, with the effect working and no freeze total, as before any unit
    // was given.
    m_slave = false;
    m_working = true;
    m_effectUnit = 0;
    m_freezeTotal = 0;
    // kEditorFlags always contains kStaysOnTop, so the test only asks whether the hint is missing.
    // The flag is set only when missing, because changing window flags makes Qt re-parent the
    // widget, which hides it if it is shown.
    if ((kEditorFlags & CEffectEditorFrame::kStaysOnTop) != 0 && !windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setAttribute(Qt::WA_StaticContents);
    // Pins the size the constructor chose, so the window can't be resized.
    setFixedSize(width(), height());
    hideAll();
}

QVariant genericEditor::effectUnitId() const
{
    return m_slave ? QVariant(m_effectUnit) : QVariant();
}

void genericEditor::setSlaveWindow(bool slave)
{
    m_slave = slave;
}

void genericEditor::setTapClock(TapClock clock)
{
    // An empty clock brings back the default. The last tap is dropped so that an interval never
    // spans two clocks.
    m_tapClock = clock ? std::move(clock) : TapClock(monotonicMilliseconds);
    m_lastTap.reset();
}

void genericEditor::postInitialize(TMemAPIBasic& api)
{
    (void)api;
    auto* large = formWidget<QLabel>(QStringLiteral("FxChInfoLabel_l"));
    // Both channel-info labels get the same 6-point font taken from the large label, so the small
    // label matches it.
    QFont font = large->font();
    font.setPointSize(6);
    large->setFont(font);
    formWidget<QLabel>(QStringLiteral("FxChInfoLabel_s"))->setFont(font);
    setCalvan();
    // The first build uses the unit the editor already holds, which is 0 after init() unless a
    // unit was given first.
    buildUI(m_effectUnit);
}

void genericEditor::handle_unitChange(int unit)
{
    // Giving the current unit again is not an error and doesn't rebuild. After init(), giving unit
    // 0 does nothing.
    if (unit == m_effectUnit)
        return;
    // The unit is stored before the selector is touched. If checking a radio button calls back
    // here through handle_radioButtonGroup, the early return above stops a second build.
    m_effectUnit = unit;
    ButtonGroup* group = currentUnitGroup();
    auto* selected = group != nullptr ? qobject_cast<CRadioButton*>(group->selected()) : nullptr;
    // The selector is moved only when it shows another unit. For example, with unit 5 given while
    // the button for 2 is checked, the button whose onValue is 5 gets checked.
    if (selected != nullptr && selected->onValue() != unit) {
        // Ids are tried from 0 upward until find() returns null, so a button beyond the first gap
        // in the ids is never reached.
        for (int id = 0; QAbstractButton* button = group->find(id); ++id) {
            auto* radio = qobject_cast<CRadioButton*>(button);
            if (radio != nullptr && radio->onValue() == unit) {
                radio->setChecked(true);
                break;
            }
        }
    }
    buildUI(unit);
}

void genericEditor::handle_radioButtonGroup(int id)
{
    ButtonGroup* group = currentUnitGroup();
    // An unknown id, or a button that isn't a CRadioButton, changes nothing.
    if (auto* radio = group != nullptr ? qobject_cast<CRadioButton*>(group->find(id)) : nullptr)
        handle_unitChange(radio->onValue());
}

void genericEditor::handle_utilityChanged(int value)
{
    (void)value;
    // The value is not read; the build reads the unit's state again itself.
    buildUI(m_effectUnit);
}

void genericEditor::handle_effectTypeChanged(int value)
{
    (void)value;
    buildUI(m_effectUnit);
}

void genericEditor::effectLoaded(int unit)
{
    (void)unit;
    // Off the user-interface thread only the event is posted. event() turns it back into this call
    // on the user-interface thread, where the build runs.
    if (!NS_Utilities::isGuiThread()) {
        QCoreApplication::postEvent(this, new THandedOverEvent(CEffectEditorFrame::EditorRefreshEventType));
        return;
    }
    buildUI(m_effectUnit);
}

bool genericEditor::event(QEvent* event)
{
    acceptHandOver(event);
    if (event->type() == CEffectEditorFrame::EditorRefreshEventType) {
        effectLoaded(-1);
        // The refresh event is consumed here, so the base form never sees it.
        return true;
    }
    return CGenericEditorForm::event(event);
}

// ---- Title area ------------------------------------------------------------------------------------

void genericEditor::effectNameEdit_bridge(bool shortName, const QString& name)
{
    // Only changes to the long name reach the edit; changes to the short name are ignored.
    if (!shortName)
        formWidget<CNameEditor>(QStringLiteral("effectNameEdit"))->setText(name);
}

void genericEditor::handle_fixNameEdit()
{
    auto* edit = formWidget<CNameEditor>(QStringLiteral("effectNameEdit"));
    // Before a name observer exists there is nowhere to write, so the edit stays as it is.
    if (edit == nullptr || m_nameObserver.isNull())
        return;
    // Unmodified text is not written, so confirming without typing sends nothing to the observer.
    if (edit->isModified()) {
        edit->setModified(false);
        m_nameObserver->setName(false, edit->text());
    }
    moveFocusToWindow();
}

void genericEditor::handle_abortNameEdit()
{
    auto* edit = formWidget<CNameEditor>(QStringLiteral("effectNameEdit"));
    if (edit == nullptr || m_nameObserver.isNull())
        return;
    // Aborting an edit puts back the name the observer holds, dropping the typed text.
    edit->setText(m_nameObserver->getName());
    moveFocusToWindow();
}

void genericEditor::moveFocusToWindow()
{
    auto* edit = formWidget<CNameEditor>(QStringLiteral("effectNameEdit"));
    // Focus moves only away from the name edit, so the window never takes it from another control.
    if (edit->hasFocus()) {
        edit->clearFocus();
        setFocus();
    }
}

void genericEditor::doLibrary()
{
    // Does nothing before a memory API is set.
    if (m_api != nullptr)
        m_api->editor_EffectLibrary(-1);
}
