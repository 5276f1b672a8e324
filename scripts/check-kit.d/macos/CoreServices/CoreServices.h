// check-kit's stand-in for the macOS system header that the add-on's
// environment header includes on macOS. The kit's headers need nothing of it
// that the check reaches; it only has to exist.
#pragma once
