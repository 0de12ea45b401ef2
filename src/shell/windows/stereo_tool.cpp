#include "shell/windows/stereo_tool.h"

#include <QDockWidget>
#include <QMainWindow>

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

QSize StereoTool::sizeHint() const
{
    return StereoPanel::sizeHint();
}

QSize StereoTool::minimumSizeHint() const
{
    return StereoPanel::sizeHint();
}

void StereoTool::postInitialize(TMemAPIBasic& api)
{
    if (m_api != nullptr)
        return;
    m_api = &api;
    StereoPanel::postInitialize(api);
    m_mainWindow = mainWindowAbove(parentWidget());
    if (m_mainWindow == nullptr)
        return;
    auto* dock = new QDockWidget(windowTitle(), m_mainWindow);
    dock->setObjectName(QStringLiteral("Master Section Dock"));
    // Deleted on the user's close, with the master section inside; hiding keeps it.
    dock->setAttribute(Qt::WA_DeleteOnClose);
    dock->setWidget(this);
    m_mainWindow->addDockWidget(Qt::RightDockWidgetArea, dock);
    m_dock = dock;
}

int StereoTool::savePrivateData(QVariant& data)
{
    if (!m_layout.isEmpty())
        data = QVariant(m_layout);
    return 0;
}

int StereoTool::loadPrivateData(const QVariant& data)
{
    if (data.typeId() == QMetaType::QByteArray)
        m_layout = data.toByteArray();
    return 0;
}

void StereoTool::setSoundMode(ESoundSelector mode)
{
    m_soundMode = mode == kSoundSurround ? kSoundSurround : kSoundStereo;
    update();
}

void StereoTool::kill()
{
    delete m_dock.data();
}
