// A module that shows the host's loading cycle: it says when its static
// objects are built and destroyed and when each entry function runs, on
// standard output, where the runner's own lines also go.
#include <cstdio>
#include <string>

#include "standin/ACAPI.hpp"

namespace {

void Say(const char* text) {
    std::printf("module: %s\n", text);
    std::fflush(stdout);
}

// A static object with a constructor and a destructor, as the add-on's main
// file has (its view-tracking globals).
struct Announced {
    std::string name;
    explicit Announced(const char* n) : name(n) {
        std::printf("module: static %s built\n", name.c_str());
        std::fflush(stdout);
    }
    ~Announced() {
        std::printf("module: static %s destroyed\n", name.c_str());
        std::fflush(stdout);
    }
};

Announced gFirst("first");
Announced gSecond("second");

GSErrCode MenuHandler(const API_MenuParams* params) {
    std::printf("module: menu %d item %d\n", params->menuItemRef.menuResID,
                params->menuItemRef.itemIndex);
    std::fflush(stdout);
    return NoError;
}

}  // namespace

API_AddonType CheckEnvironment(API_EnvirParams* envir) {
    Say("CheckEnvironment");
    RSGetIndString(&envir->addOnInfo.name, 32000, 1, ACAPI_GetOwnResModule());
    RSGetIndString(&envir->addOnInfo.description, 32000, 2, ACAPI_GetOwnResModule());
    return APIAddon_Preload;
}

GSErrCode RegisterInterface(void) {
    Say("RegisterInterface");
    return ACAPI_MenuItem_RegisterMenu(32500, 0, MenuCode_Tools, 0);
}

GSErrCode Initialize(void) {
    Say("Initialize");
    const GSErrCode err = ACAPI_MenuItem_InstallMenuHandler(32500, MenuHandler);
    if (err == NoError)
        ACAPI_WriteReport(GS::UniString("zkušební modul běží"), false);
    return err;
}

GSErrCode FreeData(void) {
    Say("FreeData");
    return NoError;
}
