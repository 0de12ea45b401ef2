#pragma once

// The shell's shared utilities (NS_Utilities) that windows, controls and the controller use: the
// user-interface thread test, window guards, the help document, the document interface, pictures
// and the offline cover, undo snapshots and the pair-mode channel numbering.
#include "shell/docu_save_load.h"
#include "shell/utilities_cover.h"
#include "shell/utilities_guards.h"
#include "shell/utilities_help.h"
#include "shell/utilities_pair_mode.h"
#include "shell/utilities_pictures.h"
#include "shell/utilities_undo.h"

namespace NS_Utilities {

// Whether the calling thread is the user-interface thread (the application server's).
bool isGuiThread();

} // namespace NS_Utilities
