#include "shell/windows/stereo_tool.h"

#include "shell/embedding/dock_window.h"
#include "widgets/button_group.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

namespace {

QMainWindow* mainWindowAbove(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto* window = qobject_cast<QMainWindow*>(w))
            return window;
    }
    return nullptr;
}

} // namespace

StereoTool::StereoTool(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : StereoPanel(parent)
{
    (void)name;
    (void)flags;
    setObjectName(QStringLiteral("StereoPanel"));
}

StereoTool::~StereoTool() = default;

// The panel's controls all sit in its frame "m_container": the dock holds just that.
QSize StereoTool::sizeHint() const
{
    const QWidget* container = formWidget(QStringLiteral("m_container"));
    return container != nullptr ? container->size() : StereoPanel::sizeHint();
}

QSize StereoTool::minimumSizeHint() const
{
    return sizeHint();
}

void StereoTool::postInitialize(TMemAPIBasic& api)
{
    if (m_api != nullptr)
        return;
    m_api = &api;
    StereoPanel::postInitialize(api);
    m_mainWindow = mainWindowAbove(parentWidget());
    if (m_mainWindow != nullptr)
        dockInto(*m_mainWindow);
    connect(&api, &TMemAPIBasic::surroundModeChanged, this, &StereoTool::setSoundMode);
}

void StereoTool::dockInto(QMainWindow& mainWindow)
{
    auto* dock = new CDockWindow;
    m_dock = dock;
    // The user moves it between the left and the right side by its title bar; it never floats.
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setParent(dock);
    hide();
    dock->setWidget(this);
    dock->setWindowTitle(tr("Master"));
    mainWindow.addDockWidget(Qt::RightDockWidgetArea, dock, Qt::Vertical);
    show();
}

// The dock layout of the host's main window while the master section is docked; else what was
// loaded, so that a layout survives a save made before the master section opened again.
int StereoTool::savePrivateData(QVariant& data)
{
    if (m_mainWindow != nullptr && m_dock != nullptr)
        data = QVariant(m_mainWindow->saveState());
    else if (!m_layout.isEmpty())
        data = QVariant(m_layout);
    return 0;
}

// A load may run inside the document's reading: the layout is applied later, on the user-interface
// thread, when the dock window still exists.
int StereoTool::loadPrivateData(const QVariant& data)
{
    if (data.typeId() != QMetaType::QByteArray)
        return 0;
    m_layout = data.toByteArray();
    QPointer<StereoTool> tool(this);
    QTimer::singleShot(0, this, [tool] {
        if (tool)
            tool->applyLayout();
    });
    return 0;
}

bool StereoTool::applyLayout()
{
    if (m_dock == nullptr || m_mainWindow == nullptr || m_layout.isEmpty())
        return false;
    return m_mainWindow->restoreState(m_layout);
}

// The view switch shows the mode: SURR for surround, STEREO for anything else.
void StereoTool::setSoundMode(ESoundSelector mode)
{
    m_soundMode = mode == kSoundSurround ? kSoundSurround : kSoundStereo;
    if (ButtonGroup* group = buttonGroup())
        group->setButton(m_soundMode == kSoundSurround ? 1 : 0);
}

void StereoTool::kill()
{
    delete m_dock.data();
}
