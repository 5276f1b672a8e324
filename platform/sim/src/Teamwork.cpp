// The team of a shared project: who the user at this host is, and who else
// can hold the Project Location.
#include "HostImpl.hpp"

namespace sim {

const std::map<short, std::string>& TeamMembers() {
    static const std::map<short, std::string> members = {
        {kThisMember, "Petr Svoboda"},
        {kOtherMember, "Jana Dvořáková"},
        {3, "Tomáš Král"},
    };
    return members;
}

short MemberByName(const std::string& name) {
    for (const auto& [id, member] : TeamMembers())
        if (member == name)
            return id;
    return 0;
}

}  // namespace sim
