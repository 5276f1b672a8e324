// check-kit's stand-in for the macOS system header: only the system types
// that the kit's headers name, as opaque handles, so that they parse off a Mac.
#pragma once

#include "CoreServices/CoreServices.h"

typedef struct CGImage* CGImageRef;
