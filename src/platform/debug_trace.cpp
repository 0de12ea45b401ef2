/*
 * The body is empty, so format and arguments are discarded.
 */
#include "platform/debug_trace.h"

void debugTrace(const char*, ...)
{
}
