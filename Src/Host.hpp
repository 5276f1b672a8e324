// The add-on's one include point for the host's API. Against the Archicad 27
// development kit the build defines AZM_ARCHICAD_SDK and these become the
// kit's own headers; otherwise the project's stand-in in platform/include.
#pragma once

#if defined(AZM_ARCHICAD_SDK)
#include "ACAPinc.h"
#include "APIEnvir.h"
#include "DGModule.hpp"
#include "DisplayDLL.hpp"
#else
#include "standin/ACAPI.hpp"
#include "standin/DG.hpp"
#endif
