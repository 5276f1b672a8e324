// The add-on's modeless windows (palettes) and the host's messages to them.
#include "HostImpl.hpp"

namespace sim {

// ---- palettes

bool Host::PaletteRegistered(Int32 referenceID) const {
    for (const Impl::Palette& p : impl->palettes)
        if (p.referenceID == referenceID)
            return true;
    return false;
}

std::optional<GSErrCode> Host::SendPaletteMessage(API_PaletteMessageID id, GS::IntPtr param) {
    if (impl->palettes.empty())
        return std::nullopt;
    return SendPaletteMessage(impl->palettes.front().referenceID, id, param);
}

std::optional<GSErrCode> Host::SendPaletteMessage(Int32 referenceID, API_PaletteMessageID id,
                                                  GS::IntPtr param) {
    return SendPaletteMessageAs(referenceID, referenceID, id, param);
}

std::optional<GSErrCode> Host::SendPaletteMessageAs(Int32 referenceID, Int32 toldReferenceID,
                                                    API_PaletteMessageID id, GS::IntPtr param) {
    APIPaletteControlCallBackProc* callBack = nullptr;
    for (const Impl::Palette& p : impl->palettes)
        if (p.referenceID == referenceID && p.callBack != nullptr)
            callBack = p.callBack;
    if (callBack == nullptr)
        return std::nullopt;
    // The host's own input runs between these two (APIdefs_Callback.h: no
    // modifications to the database during it).
    if (id == APIPalMsg_DisableItems_Begin)
        impl->inInput = true;
    else if (id == APIPalMsg_DisableItems_End)
        impl->inInput = false;
    return impl->CallAddOn(
        "palette control callback", [&] { return callBack(toldReferenceID, id, param); },
        GSErrCode(APIERR_GENERAL));
}

std::vector<Int32> Host::PaletteReferenceIDs() const {
    std::vector<Int32> ids;
    for (const Impl::Palette& p : impl->palettes) ids.push_back(p.referenceID);
    return ids;
}

std::optional<GSFlags> Host::PaletteFlags(Int32 referenceID) const {
    for (const Impl::Palette& p : impl->palettes)
        if (p.referenceID == referenceID)
            return p.flags;
    return std::nullopt;
}

}  // namespace sim
