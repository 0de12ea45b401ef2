#include "shell/factory/window_controller.h"

#include "link/memapi/mem_api_basic.h"
#include "shell/utilities_guards.h"

namespace {

const QString kLockedSuffix = QStringLiteral(" [Locked]");

} // namespace

TWindowController::TWindowController(TMemAPIBasic& api)
    : m_api(api)
{
    setObjectName(QStringLiteral("Calvan Window Controller"));
}

TWindowController::~TWindowController()
{
    for (const QList<QPointer<QWidget>>* windows : {&m_slaves, &m_editors}) {
        for (const QPointer<QWidget>& window : *windows)
            delete window.data();
    }
}

TWindowController& TWindowController::of(TMemAPIBasic& api)
{
    if (auto* controller = qobject_cast<TWindowController*>(api.ownedObject()))
        return *controller;
    auto* controller = new TWindowController(api);
    api.setOwnedObject(controller);
    return *controller;
}

void TWindowController::blockWindowRequests()
{
    m_api.lock();
    ++m_blockCount;
    m_api.unlock();
}

void TWindowController::unblockWindowRequests()
{
    m_api.lock();
    if (m_blockCount > 0)
        --m_blockCount;
    m_api.unlock();
}

int TWindowController::windowRequestBlockCount() const
{
    m_api.lock();
    const int count = m_blockCount;
    m_api.unlock();
    return count;
}

void TWindowController::registerEditor(QWidget* window, bool slave)
{
    if (window == nullptr)
        return;
    (slave ? m_slaves : m_editors).append(window);
    if (slave)
        window->setWindowTitle(window->windowTitle() + kLockedSuffix);
    connect(window, &QObject::destroyed, this, &TWindowController::removeEditor);
}

void TWindowController::removeEditor(QObject* window)
{
    auto matches = [window](const QPointer<QWidget>& entry) {
        return entry.isNull() || static_cast<QObject*>(entry.data()) == window;
    };
    m_editors.removeIf(matches);
    m_slaves.removeIf(matches);
}

QWidgetList TWindowController::livingWindows(const QList<QPointer<QWidget>>& list)
{
    QWidgetList windows;
    for (const QPointer<QWidget>& entry : list) {
        if (!entry.isNull())
            windows.append(entry.data());
    }
    return windows;
}

QWidgetList TWindowController::editorList() const
{
    return livingWindows(m_editors);
}

QWidgetList TWindowController::slaveList() const
{
    return livingWindows(m_slaves);
}

void TWindowController::forceSurroundModeChange()
{
    const bool surround = m_api.settings().flag(TEditorSettings::kFlagSurroundMode);
    emit m_api.surroundModeChanged(surround ? kSoundSurround : kSoundStereo);
}

int TWindowController::desktopWindowCount() const
{
    return m_windowCounter ? m_windowCounter() : NS_Utilities::countDesktopWindows();
}
