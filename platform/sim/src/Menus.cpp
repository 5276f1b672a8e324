// The add-on's menu commands: choosing one as the user does, and their
// state (flags, position, text).
#include "HostImpl.hpp"
#include "sim/MenuString.hpp"
#include "sim/Resources.hpp"

namespace sim {

// ---- menus

bool Host::ChooseMenu(short menuResID, short itemIndex) {
    Impl::Menu* m = impl->FindMenu(menuResID);
    if (m == nullptr)
        return false;
    if (m->handler == nullptr) {
        impl->HostSays("the menu command " + std::to_string(menuResID) + " has no handler");
        return true;
    }
    if (m->itemFlags[itemIndex] & API_MenuItemDisabled) {
        impl->HostSays("the menu command " + std::to_string(menuResID) + " is disabled");
        return true;
    }
    // Archicad greys a command out in the windows its menu string does not name.
    const API_WindowTypeID window =
        impl->project ? impl->project->current.typeID : APIWind_FloorPlanID;
    const auto resource = ResourceString(impl->resModule, menuResID, itemIndex);
    if (resource && !AvailableIn(ReadMenuString(*resource), window)) {
        impl->HostSays("the menu command " + std::to_string(menuResID) +
                       " is not available in this window (type " + std::to_string(Int32(window)) +
                       ")");
        return true;
    }
    API_MenuParams params{};
    params.menuItemRef.menuResID = menuResID;
    params.menuItemRef.itemIndex = itemIndex;
    APIMenuCommandProc* handler = m->handler;
    (void)impl->CallAddOn(
        "menu command handler", [&] { return handler(&params); }, GSErrCode(APIERR_GENERAL));
    return true;
}

std::vector<short> Host::MenuResIDs() const {
    std::vector<short> ids;
    for (const Impl::Menu& m : impl->menus) ids.push_back(m.resID);
    return ids;
}

std::optional<GSFlags> Host::MenuFlags(short menuResID, short itemIndex) const {
    Impl::Menu* m = impl->FindMenu(menuResID);
    if (m == nullptr)
        return std::nullopt;
    return m->itemFlags[itemIndex];
}

std::optional<APIMenuCodeID> Host::MenuPosition(short menuResID) const {
    Impl::Menu* m = impl->FindMenu(menuResID);
    if (m == nullptr)
        return std::nullopt;
    return m->position;
}

std::optional<std::string> Host::MenuText(short menuResID, short itemIndex) const {
    Impl::Menu* m = impl->FindMenu(menuResID);
    if (m == nullptr)
        return std::nullopt;
    auto set = m->itemTexts.find(itemIndex);
    if (set != m->itemTexts.end())
        return set->second;
    const auto resource = ResourceString(impl->resModule, menuResID, itemIndex);
    if (!resource)
        return std::nullopt;
    return ReadMenuString(*resource).text;
}

Host::Impl::Menu* Host::Impl::FindMenu(short resID) {
    for (Menu& m : menus)
        if (m.resID == resID)
            return &m;
    return nullptr;
}

}  // namespace sim
