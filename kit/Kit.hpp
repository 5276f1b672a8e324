// The add-on's one include point for the host's API and dialog framework.
// Against the Archicad 27 development kit the build defines AZM_ARCHICAD_SDK
// and these become the kit's own headers; otherwise the project's stand-in in
// platform/include. No other line of the shipping code tells the two apart.
#pragma once

#if defined(AZM_ARCHICAD_SDK)
#include "APIEnvir.h"
// After the environment header, as the kit wants it.
#include "ACAPinc.h"
#include "DGModule.hpp"
#include "DGNativeContexts.hpp"
#else
#include "standin/ACAPI.hpp"
#include "standin/DG.hpp"
#endif
