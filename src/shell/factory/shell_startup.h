#pragma once

class QMdiArea;
class TMemAPIBasic;

namespace NS_Shell {

// The shell's part of placing the editor in the host's main window: the controller takes the new
// workspace, and the main mixer layer view opens at its top left, at the size of its strips cut to
// the workspace. User-interface thread.
void attachWorkspace(TMemAPIBasic& api, QMdiArea* workspace);

} // namespace NS_Shell
