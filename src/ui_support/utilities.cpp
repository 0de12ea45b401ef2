/*
 * Gives the application server's user-interface thread test a place in NS_Utilities.
 */
#include "ui_support/utilities.h"

#include "hostsdk/app_server.h"

namespace NS_Utilities {

bool isGuiThread()
{
    return ::isGuiThread();
}

} // namespace NS_Utilities
