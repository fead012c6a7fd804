/*
 * Installs a process-wide Xlib handler that discards protocol errors and returns.
 */
#include "tests/support/DisplayErrors.h"

#include <X11/Xlib.h>

void ignoreDisplayProtocolErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}
