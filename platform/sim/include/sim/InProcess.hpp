// For tests that link an add-on's objects and azm_addon_entry into the test
// itself instead of loading a module:
//
//   sim::Host::Instance().AttachInProcess(sim::LinkedEntries(), AZM_ADDON_DIR);
//   auto started = sim::Host::Instance().Start();
//
// AZM_ADDON_DIR comes from azm_use_addon_resources() (platform/AddOn.cmake).
#pragma once

#include "sim/Host.hpp"

namespace sim {

// The entry functions of the add-on linked into this program, through its
// export table, as the host takes them from a loaded module.
inline Entries LinkedEntries() {
    AzmAddOnExports exports{};
    Entries entries;
    if (GetExportedFuncAddrs(AzmAddOnTableVersion, &exports) != NoError)
        return entries;
    entries.checkEnvironment = exports.checkEnvironment;
    entries.registerInterface = exports.registerInterface;
    entries.initialize = exports.initialize;
    entries.freeData = exports.freeData;
    entries.setImportedFuncAddrs = &SetImportedFuncAddrs;
    return entries;
}

}  // namespace sim
