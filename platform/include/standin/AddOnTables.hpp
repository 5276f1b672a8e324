// The two tables through which the host reaches a loaded add-on module, the
// stand-in's own form of what the development kit's library exports. A module
// exports exactly two symbols, both extern "C":
//
//   GSErrCode GetExportedFuncAddrs(Int32 tableVersion, AzmAddOnExports* exports)
//       fills `exports` with the module's four entry functions. Returns
//       APIERR_BADPARS for a null table or a version it does not know.
//   GSErrCode SetImportedFuncAddrs(Int32 tableVersion, const AzmAddOnImports* imports)
//       tells the module what the host gives it (its own resource module,
//       which ACAPI_GetOwnResModule returns from then on). Same errors.
//
// The host calls SetImportedFuncAddrs first, then GetExportedFuncAddrs, both
// right after loading and before CheckEnvironment.
#pragma once

#include "standin/ACAPI.hpp"

constexpr Int32 AzmAddOnTableVersion = 1;

struct AzmAddOnExports {
    API_AddonType (*checkEnvironment)(API_EnvirParams* envir);
    GSErrCode (*registerInterface)();
    GSErrCode (*initialize)();
    GSErrCode (*freeData)();
};

struct AzmAddOnImports {
    GSResModule ownResModule;
};

using AzmGetExportedFuncAddrsProc = GSErrCode(Int32 tableVersion, AzmAddOnExports* exports);
using AzmSetImportedFuncAddrsProc = GSErrCode(Int32 tableVersion, const AzmAddOnImports* imports);

extern "C" {
GSErrCode GetExportedFuncAddrs(Int32 tableVersion, AzmAddOnExports* exports);
GSErrCode SetImportedFuncAddrs(Int32 tableVersion, const AzmAddOnImports* imports);
}
