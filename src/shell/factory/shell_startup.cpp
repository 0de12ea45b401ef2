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
    // The opener gave it the size of its strips, cut to the workspace; it starts at the top left.
    if (QMdiSubWindow* sub = WindowFactory::subWindowOf(mixer))
        sub->move(0, 0);
}

} // namespace NS_Shell
