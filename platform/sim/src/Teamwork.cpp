// The team of a shared project: who the user at this host is, and who else
// can hold the Project Location; and the survey point's lock, which belongs
// to the same Project Location.
#include <cmath>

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

void Host::SetSurveyLocked(bool locked) {
    if (impl->project)
        impl->project->surveyLocked = locked;
}

bool Host::SurveyLocked() const {
    return impl->project && impl->project->surveyLocked;
}

Host::TeamworkState Host::Teamwork() const {
    TeamworkState out;
    if (!impl->project)
        return out;
    const sim::Teamwork& tw = impl->project->teamwork;
    out.shared = tw.shared;
    out.modifyRight = tw.modifyRight;
    out.serverAvailable = tw.serverAvailable;
    out.holder = tw.holder == 0             ? Holder::Nobody
                 : tw.holder == kThisMember ? Holder::ThisUser
                                            : Holder::OtherMember;
    const auto member = TeamMembers().find(tw.holder);
    if (member != TeamMembers().end())
        out.holderName = member->second;
    return out;
}

void Host::SetShared(bool shared) {
    if (!impl->project)
        return;
    impl->project->teamwork = sim::Teamwork{};
    impl->project->teamwork.shared = shared;
}

bool Host::SetLocationHolder(const std::string& member) {
    if (!impl->project)
        return false;
    short id = 0;
    if (member == "me")
        id = kThisMember;
    else if (member != "nobody" && (id = MemberByName(member)) == 0)
        return false;
    impl->project->teamwork.shared = true;
    impl->project->teamwork.holder = id;
    return true;
}

void Host::SetModifyRight(bool right) {
    if (impl->project)
        impl->project->teamwork.modifyRight = right;
}

void Host::SetServerAvailable(bool available) {
    if (impl->project)
        impl->project->teamwork.serverAvailable = available;
}

void Host::SetServerNorthDeg(double northDeg) {
    if (!impl->project)
        return;
    if (std::isfinite(northDeg))
        impl->project->teamwork.serverNorth = northDeg * kDegToRad;
    else
        impl->project->teamwork.serverNorth.reset();
}

std::vector<std::string> Host::TeamMemberNames() {
    std::vector<std::string> names;
    for (const auto& [id, name] : TeamMembers())
        if (id != kThisMember)
            names.push_back(name);
    return names;
}

}  // namespace sim
