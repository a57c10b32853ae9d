// Compiled by the layout tests only: a console header, which the core's
// include roots must not reach.
#include "console.h"
