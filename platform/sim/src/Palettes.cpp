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
    for (const Impl::Palette& p : impl->palettes)
        if (p.referenceID == referenceID && p.callBack != nullptr)
            return p.callBack(referenceID, id, param);
    return std::nullopt;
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
