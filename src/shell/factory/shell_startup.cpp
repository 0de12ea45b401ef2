#include "shell/factory/shell_startup.h"

#include "shell/factory/window_factory.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace NS_Shell {

void attachWorkspace(TMemAPIBasic& api, QMdiArea* workspace)
{
    TWindowController& controller = TWindowController::of(api);
    controller.setWorkspace(workspace);
    MainMixerLayerWindow* mixer =
        WindowFactory::openWindow<MainMixerLayerWindow>(nullptr, MixerLayer, -1, &api, nullptr, nullptr, nullptr);
    QMdiSubWindow* sub = WindowFactory::subWindowOf(mixer);
    if (sub == nullptr || workspace == nullptr)
        return;
    const QSize room = workspace->viewport()->size();
    const QSize wanted = sub->sizeHint();
    sub->setGeometry(0, 0, qMin(wanted.width(), room.width()), qMin(wanted.height(), room.height()));
}

} // namespace NS_Shell
