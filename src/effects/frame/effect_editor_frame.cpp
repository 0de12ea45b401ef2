/*
 * Base frame of a dedicated effect editor that follows one effect unit and covers itself when the
 * unit no longer serves it. finishConstruction sizes the window and runs init, which applies the
 * added flags and then calls initEditor. postInitialize binds the memory interface, watches the
 * unit's type and utility values, and calls setUpForUnit. Each watched change and each effect load
 * leads to effectChanged, which either covers the window or calls refreshWhileWorking. A refresh
 * requested off the user-interface thread is posted back as an event.
 */
#include "effects/frame/effect_editor_frame.h"

#include "link/effects_model/effect_elements.h"
#include "link/memapi/mem_api_basic.h"
#include "link/notifiers/simple_notifier.h"
#include "platform/handed_over_event.h"
#include "ui_support/utilities.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEffectEditor, "calvan.effects.frame", QtWarningMsg)

namespace {

const QString kTypeAddress = QStringLiteral("FEkEffect/kEffectType");
const QString kUtilityAddress = QStringLiteral("FEkEffect/kEffectUtility");

// The Qt 3 flag bits as Qt 6 window hints. Repaint without erase needs no counterpart: the backing
// store never shows an erased widget.
Qt::WindowFlags windowHints(unsigned flags)
{
    Qt::WindowFlags hints;
    if ((flags & CEffectEditorFrame::kStaysOnTop) != 0)
        hints |= Qt::WindowStaysOnTopHint;
    if ((flags & CEffectEditorFrame::kNoBorder) != 0)
        hints |= Qt::FramelessWindowHint;
    return hints;
}

} // namespace

CEffectEditorFrame::CEffectEditorFrame(QWidget* parent, const char* name, Qt::WindowFlags flags, int ownEffectType,
                                       QSize designedSize, unsigned addedFlags)
    : QWidget(parent, flags)
    , m_ownEffectType(ownEffectType)
    , m_designedSize(designedSize)
    , m_addedFlags(addedFlags)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
}

CEffectEditorFrame::~CEffectEditorFrame() = default;

void CEffectEditorFrame::finishConstruction(const char* name)
{
    // Without a given name, the object takes its class name. The size is the larger of the minimum
    // hint and the designed size, per dimension.
    if (name == nullptr)
        setObjectName(QString::fromLatin1(metaObject()->className()));
    resize(minimumSizeHint().expandedTo(m_designedSize));
    init();
}

void CEffectEditorFrame::init()
{
    // Clearing the interface makes effectChanged do nothing until postInitialize stores one.
    m_api.store(nullptr, std::memory_order_release);
    const Qt::WindowFlags hints = windowHints(m_addedFlags);
    // Flags are reset only when a hint is missing, because setWindowFlags hides the widget and
    // re-creates its window.
    if ((windowFlags() & hints) != hints)
        setWindowFlags(windowFlags() | hints);
    if ((m_addedFlags & kStaticContents) != 0)
        setAttribute(Qt::WA_StaticContents);
    // Fixes the frame at its current size, so it relies on the resize in finishConstruction
    // running first.
    setFixedSize(width(), height());
    initEditor();
}

void CEffectEditorFrame::postInitialize(TMemAPIBasic& api)
{
    // Binding the same interface again is skipped, so the connection and watchers are set up once
    // per interface.
    if (memoryAPI() == &api)
        return;
    m_api.store(&api, std::memory_order_release);
    connect(&api, qOverload<>(&TMemAPIBasic::effectLoaded), this, &CEffectEditorFrame::effectChanged,
            Qt::UniqueConnection);
    // The unit is read once at binding and used by every later read and watcher.
    m_unit = api.currentEffectUnit();
    watchUnit();
    setUpForUnit();
}

void CEffectEditorFrame::watchUnit()
{
    TMemAPIBasic* api = memoryAPI();
    // The old watchers are deleted before new ones are made, so rebinding leaves one pair;
    // deleting a null pointer does nothing.
    delete m_typeWatcher.data();
    delete m_utilityWatcher.data();
    m_typeWatcher = createNotifier(api, this, kTypeAddress, m_unit, SLOT(effectTypeChanged(int)));
    m_utilityWatcher = createNotifier(api, this, kUtilityAddress, m_unit, SLOT(effectUtilityChanged(int)));
}

void CEffectEditorFrame::effectTypeChanged(int value)
{
    (void)value;
    effectChanged();
}

void CEffectEditorFrame::effectUtilityChanged(int value)
{
    (void)value;
    effectChanged();
}

void CEffectEditorFrame::effectChanged()
{
    TMemAPIBasic* api = memoryAPI();
    if (api == nullptr)
        return;
    // Off the user-interface thread, the refresh is posted as an event, and event() turns it back
    // into effectChanged in this object's thread.
    if (!NS_Utilities::isGuiThread()) {
        QCoreApplication::postEvent(this, new THandedOverEvent(EditorRefreshEventType));
        return;
    }
    if (isHidden())
        return;
    // Only the low byte identifies the effect, as in the dedicated editor table. A different type
    // means the unit no longer holds this editor's effect; a utility value of 0 marks it idle.
    const int type = api->getValue(EffectElements::kEffect, EffectElements::kEffectType, m_unit) & 0xFF;
    const bool gone = type != m_ownEffectType;
    const bool idle = api->getValue(EffectElements::kEffect, EffectElements::kEffectUtility, m_unit) == 0;
    qCDebug(lcEffectEditor) << objectName() << "unit" << m_unit << "type" << type << "idle" << idle;
    // The cover is requested for either case and released otherwise; the last argument passes
    // whether the effect is gone.
    NS_Utilities::coverEditorWindow(gone || idle, this, gone);
    if (gone || idle)
        return;
    refreshWhileWorking();
}

bool CEffectEditorFrame::isCovered() const
{
    // Counts only a direct child with the cover's name, and only while it would be visible
    // whenever this frame is shown.
    const QWidget* cover = findChild<QWidget*>(NS_Utilities::kCoverWidgetName, Qt::FindDirectChildrenOnly);
    return cover != nullptr && cover->isVisibleTo(this);
}

bool CEffectEditorFrame::event(QEvent* event)
{
    // Every event first goes through acceptHandOver; the posted refresh is consumed here and not
    // passed on to QWidget.
    acceptHandOver(event);
    if (event->type() == EditorRefreshEventType) {
        effectChanged();
        return true;
    }
    return QWidget::event(event);
}
