// The host's quirks by name and description (the list is sim/Quirks.hpp), and
// which of them are switched on.
#include <iterator>

#include "HostImpl.hpp"

namespace sim {
namespace {

struct QuirkInfo {
    Quirk quirk;
    const char* name;
    const char* help;
};

const QuirkInfo kQuirks[] = {
#define AZM_SIM_QUIRK_INFO(name, help) {Quirk::name, #name, help},
    AZM_SIM_QUIRKS(AZM_SIM_QUIRK_INFO)
#undef AZM_SIM_QUIRK_INFO
};

}  // namespace

void Host::SetQuirk(Quirk quirk, bool on) {
    const std::uint32_t bit = 1u << unsigned(quirk);
    if (on)
        impl->quirks.fetch_or(bit);
    else
        impl->quirks.fetch_and(~bit);
}

bool Host::QuirkOn(Quirk quirk) const {
    return impl->Has(quirk);
}

std::optional<Quirk> Host::QuirkByName(const std::string& name) {
    for (const QuirkInfo& q : kQuirks)
        if (name == q.name)
            return q.quirk;
    return std::nullopt;
}

std::string Host::QuirkName(Quirk quirk) {
    for (const QuirkInfo& q : kQuirks)
        if (q.quirk == quirk)
            return q.name;
    return "?";
}

std::vector<Quirk> Host::AllQuirks() {
    std::vector<Quirk> all;
    for (const QuirkInfo& q : kQuirks) all.push_back(q.quirk);
    return all;
}

std::string Host::QuirkHelp(Quirk quirk) {
    for (const QuirkInfo& q : kQuirks)
        if (q.quirk == quirk)
            return q.help;
    return "";
}

}  // namespace sim
