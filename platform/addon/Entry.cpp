// What the development kit's library does for an add-on module: the export
// table through which the host reaches the four entry functions, and the
// module's own resource module. Linked into every add-on module; only the two
// table functions leave the module (see exports.map).
#include "standin/AddOnTables.hpp"

#define AZM_MODULE_EXPORT __attribute__((visibility("default")))

namespace {

// Told by the host before CheckEnvironment; 0 until then.
GSResModule gOwnResModule = 0;

}  // namespace

extern "C" AZM_MODULE_EXPORT GSErrCode GetExportedFuncAddrs(Int32 tableVersion,
                                                            AzmAddOnExports* exports) {
    if (exports == nullptr || tableVersion != AzmAddOnTableVersion)
        return APIERR_BADPARS;
    exports->checkEnvironment = &CheckEnvironment;
    exports->registerInterface = &RegisterInterface;
    exports->initialize = &Initialize;
    exports->freeData = &FreeData;
    return NoError;
}

extern "C" AZM_MODULE_EXPORT GSErrCode SetImportedFuncAddrs(Int32 tableVersion,
                                                            const AzmAddOnImports* imports) {
    if (imports == nullptr || tableVersion != AzmAddOnTableVersion)
        return APIERR_BADPARS;
    gOwnResModule = imports->ownResModule;
    return NoError;
}

GSResModule ACAPI_GetOwnResModule(void) {
    return gOwnResModule;
}
