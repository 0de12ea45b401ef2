#pragma once

// The shell's shared utilities (NS_Utilities) that windows, controls and the controller use: the
// user-interface thread test, window guards, the help document, the document interface, pictures
// and the offline cover, undo snapshots and the pair-mode channel numbering.
#include "ui_support/docu_save_load.h"
#include "ui_support/utilities_cover.h"
#include "ui_support/utilities_guards.h"
#include "ui_support/utilities_help.h"
#include "ui_support/utilities_pair_mode.h"
#include "ui_support/utilities_pictures.h"
#include "ui_support/utilities_undo.h"

namespace NS_Utilities {

// Whether the calling thread is the user-interface thread (the application server's).
bool isGuiThread();

} // namespace NS_Utilities
