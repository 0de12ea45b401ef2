#pragma once

// The shell's shared utilities (NS_Utilities) that windows and controls use: the user-interface
// thread test, pictures and the offline cover, and the pair-mode channel numbering.
#include "shell/utilities_cover.h"
#include "shell/utilities_pair_mode.h"
#include "shell/utilities_pictures.h"

namespace NS_Utilities {

// Whether the calling thread is the user-interface thread (the application server's).
bool isGuiThread();

} // namespace NS_Utilities
