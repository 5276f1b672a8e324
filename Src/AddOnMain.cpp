// The add-on's front door: the four entry functions the host calls through
// the export table, the four menu commands and the check marks.
#include "Src/AddOnMain.hpp"

#include "AzimoraVersion.hpp"
#include "Src/Boundary.hpp"
#include "Src/Command.hpp"
#include "Src/GeoreferenceCommand.hpp"
#include "Src/NorthCommands.hpp"
#include "Src/ProjectData.hpp"
#include "Src/Report.hpp"
#include "Src/TakeBack.hpp"
#include "Src/ViewTracking.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "kit/Texts.hpp"
#include "palette/Palette.hpp"
#include "update/Settings.hpp"
#include "update/Update.hpp"

using namespace azm::glue;
using namespace azm::palette;

namespace {

// The toggle in the Options menu (Volby), the palette in Window › Palettes.
constexpr APIMenuCodeID kToggleMenuPosition = MenuCode_Tools;
constexpr APIMenuCodeID kPaletteMenuPosition = MenuCode_Palettes;
// In the same menu as the toggle, and so is the take-back.
constexpr APIMenuCodeID kGeorefMenuPosition = kToggleMenuPosition;
constexpr APIMenuCodeID kTakeBackMenuPosition = kToggleMenuPosition;
constexpr GSFlags kProjectEvents = APINotify_New | APINotify_NewAndReset | APINotify_Open |
                                   APINotify_Close | APINotify_ReceiveChanges |
                                   APINotify_ChangeWindow;
static_assert(kProjectEvents == 0x90027, "the project events the add-on follows");

constexpr GSType kUpdateCommand = vexal::update::FourCharCode("AZUP");

// The update notifier's one configuration: the URLs are build settings, the
// version and the module identifier have their own single homes.
const vexal::update::Config UpdateConfig = {
    vexal::update::settings::kManifestUrl,
    vexal::update::settings::kPageUrl,
    vexal::update::settings::kPageLabel,
    "vexal. Azimora",
    vexal::kVersion,
    {vexal::update::settings::kDeveloperId, vexal::update::settings::kLocalId},
    kUpdateCommand,
    azm::res::notice::kDialogId,
    vexal::update::LoadAnnounced,
    vexal::update::SaveAnnounced,
};

// The notifications as the host delivers them: what they run is told quietly,
// and nothing they throw reaches the host.
GSErrCode OnProjectEvent(API_NotifyEventID notifID, Int32 param) {
    return Guarded(
        Caller::Notification, [&] { return ProjectEventHandler(notifID, param); },
        GSErrCode(NoError));
}

GSErrCode OnViewEvent(const API_NotifyViewEventType* viewEvent) {
    return Guarded(
        Caller::Notification, [&] { return ViewEventHandler(viewEvent); }, GSErrCode(NoError));
}

GSErrCode OnMenuCommand(const API_MenuParams* menuParams) {
    return Guarded(
        Caller::User, [&] { return MenuCommandHandler(menuParams); }, GSErrCode(NoError));
}

// A Teamwork receive's merge: an exception keeps the project's own record.
GSErrCode OnMergeRecord(API_MDSetCmd mode, const GS::UniString& modulName,
                        const API_ModulData* originalInfo, const API_ModulData* toMergeInfo,
                        API_ModulData* destInfo) {
    return Guarded(
        Caller::Notification,
        [&] { return MergeRecord(mode, modulName, originalInfo, toMergeInfo, destInfo); },
        GSErrCode(APIERR_GENERAL));
}

GSErrCode Register() {
    GSErrCode err = ACAPI_MenuItem_RegisterMenu(azm::res::kToggleMenu, 0, kToggleMenuPosition, 0);
    if (err == NoError)
        err = ACAPI_MenuItem_RegisterMenu(azm::res::kPaletteMenu, 0, kPaletteMenuPosition, 0);
    if (err == NoError)
        err = ACAPI_MenuItem_RegisterMenu(azm::res::kGeorefMenu, 0, kGeorefMenuPosition, 0);
    if (err == NoError)
        err = ACAPI_MenuItem_RegisterMenu(azm::res::kTakeBackMenu, 0, kTakeBackMenuPosition, 0);
    // A Teamwork receive merges the records through the add-on's handler.
    if (err == NoError)
        err = ACAPI_AddOnIntegration_RegisterModulDataHandler();
    if (err == NoError)
        err = vexal::update::Register(kUpdateCommand);
    return err;
}

GSErrCode Install() {
    GSErrCode err = ACAPI_MenuItem_InstallMenuHandler(azm::res::kToggleMenu, OnMenuCommand);
    if (err == NoError)
        err = ACAPI_MenuItem_InstallMenuHandler(azm::res::kPaletteMenu, OnMenuCommand);
    if (err == NoError)
        err = ACAPI_MenuItem_InstallMenuHandler(azm::res::kGeorefMenu, OnMenuCommand);
    if (err == NoError)
        err = ACAPI_MenuItem_InstallMenuHandler(azm::res::kTakeBackMenu, OnMenuCommand);
    if (err == NoError)
        err = ACAPI_AddOnIntegration_InstallModulDataMergeHandler(OnMergeRecord);
    if (err == NoError)
        err = RegisterPalette();
    if (err == NoError)
        err = vexal::update::Install(UpdateConfig);
    if (err != NoError)
        return err;

    ACAPI_KeepInMemory(true);
    const GSErrCode projectEvents =
        ACAPI_ProjectOperation_CatchProjectEvent(kProjectEvents, OnProjectEvent);
    const GSErrCode viewEvents =
        ACAPI_Notification_CatchViewEvent(APINotifyView_Opened, API_PublicViewMap, OnViewEvent);
    // Without either, opening a view or going back to its tab reaches no
    // handler until the add-on is loaded again; the user learns it once.
    if (projectEvents != NoError || viewEvents != NoError)
        Say(azm::res::northLine::kViewsOff, Voice::Quiet);
    // With no project open the store holds nothing: the mark starts cleared.
    // There is no earlier mark to keep, so a failed read shows the default.
    azm::State stored;
    (void)LoadState(stored);
    UpdateMenuCheck(stored);
    // The update worker starts last, once every handler is installed.
    vexal::update::Start();
    return NoError;
}

}  // namespace

// ------------------------------------------------------------ entry functions

API_AddonType CheckEnvironment(API_EnvirParams* envir) {
    return Guarded(
        Caller::Notification,
        [&] {
            if (envir != nullptr) {
                RSGetIndString(&envir->addOnInfo.name, azm::res::kNameStrings, azm::res::kNameItem,
                               ACAPI_GetOwnResModule());
                RSGetIndString(&envir->addOnInfo.description, azm::res::kNameStrings,
                               azm::res::kDescriptionItem, ACAPI_GetOwnResModule());
            }
            // Preloaded: the add-on follows the project and view
            // notifications from the start.
            return APIAddon_Preload;
        },
        APIAddon_DontRegister);
}

GSErrCode RegisterInterface(void) {
    return Guarded(Caller::Notification, Register, GSErrCode(APIERR_GENERAL));
}

GSErrCode Initialize(void) {
    return Guarded(Caller::Notification, Install, GSErrCode(APIERR_GENERAL));
}

GSErrCode FreeData(void) {
    // Each step on its own, so that one that throws leaves the others done.
    auto step = [](auto body) {
        (void)Guarded(
            Caller::Notification,
            [&] {
                body();
                return true;
            },
            false);
    };
    // First, so that the worker is joined before anything it might reach goes.
    step([] { vexal::update::Stop(); });
    step([] { UnregisterPalette(); });
    // ACAPinc.h: "remember to unregister ... with nullptr".
    step([] {
        (void)ACAPI_ProjectOperation_CatchProjectEvent(kProjectEvents, nullptr);
        (void)ACAPI_Notification_CatchViewEvent(APINotifyView_Opened, API_PublicViewMap, nullptr);
    });
    return NoError;
}

// ------------------------------------------------------------ menus

namespace azm::glue {

GSErrCode MenuCommandHandler(const API_MenuParams* menuParams) {
    if (menuParams == nullptr)
        return NoError;
    switch (menuParams->menuItemRef.menuResID) {
        case azm::res::kToggleMenu:
            ToggleNorth(true);
            break;
        case azm::res::kPaletteMenu:
            PaletteCommand();
            break;
        case azm::res::kGeorefMenu:
            AsOneCommand(Action::Georeference, true, GeoreferenceCommand);
            break;
        case azm::res::kTakeBackMenu:
            TakeBackLastChange();
            break;
        default:
            break;
    }
    return NoError;
}

void UpdateMenuCheck() {
    State st;
    if (LoadState(st))
        UpdateMenuCheck(st);
}

void UpdateMenuCheck(const State& stored) {
    vexal::SetMenuCheck(res::kToggleMenu, stored.trueNorthOn, res::kMenuItem);
}

}  // namespace azm::glue

void vexal::SetMenuCheck(short menuResID, bool checked, int itemIndex) {
    API_MenuItemRef ref{};
    ref.menuResID = menuResID;
    ref.itemIndex = itemIndex;
    GSFlags flags = 0;
    if (ACAPI_MenuItem_GetMenuItemFlags(&ref, &flags, nullptr) != NoError)
        return;
    if (checked)
        flags |= API_MenuItemChecked;
    else
        flags &= ~API_MenuItemChecked;
    (void)ACAPI_MenuItem_SetMenuItemFlags(&ref, &flags, nullptr);
}
