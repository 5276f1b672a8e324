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

void Host::SendRecordFromTeammate(const std::string& name,
                                  const std::optional<StoredRecord>& record) {
    if (impl->project)
        impl->project->serverRecords[name] = record;
}

namespace {

// The add-on's merge of the project's record and the incoming one, as
// ModulData_Manager's handler answers it; nullopt keeps the project's record
// (the handler failed or gave nothing).
std::optional<StoredRecord> Merge(Host::Impl& s, const std::string& name,
                                  const StoredRecord* original, const StoredRecord& incoming) {
    auto info = [&](const StoredRecord& r) {
        API_ModulData d{};
        d.dataVersion = r.dataVersion;
        d.platformSign = r.platformSign;
        d.dataHdl = s.NewHandle(r.bytes);
        return d;
    };
    API_ModulData originalInfo = original ? info(*original) : API_ModulData{};
    API_ModulData toMergeInfo = info(incoming);
    API_ModulData destInfo{};
    APIModulDataMergeHandlerProc* handler = s.mergeHandler;
    const GS::UniString modulName(name.c_str());
    const GSErrCode err = s.CallAddOn(
        "ModulData merge handler",
        [&] {
            return handler(APIMDSetMerge_TW, modulName, original ? &originalInfo : nullptr,
                           &toMergeInfo, &destInfo);
        },
        GSErrCode(APIERR_GENERAL));
    BMKillHandle(&originalInfo.dataHdl);
    BMKillHandle(&toMergeInfo.dataHdl);
    std::optional<StoredRecord> merged;
    if (err == NoError && destInfo.dataHdl != nullptr) {
        merged = StoredRecord{
            destInfo.dataVersion, destInfo.platformSign,
            std::string(*destInfo.dataHdl, std::size_t(BMGetHandleSize(destInfo.dataHdl)))};
    } else {
        s.HostSays("the merge of the record " + name + " failed; the project keeps its own");
    }
    if (destInfo.dataHdl != nullptr)
        BMKillHandle(&destInfo.dataHdl);
    return merged;
}

}  // namespace

bool Host::ReceiveFromTeamwork(std::string* error) {
    std::string ignored;
    if (error == nullptr)
        error = &ignored;
    Project* p = impl->project ? &*impl->project : nullptr;
    if (p == nullptr || !p->teamwork.shared) {
        *error = p == nullptr ? "no project is open" : "the project is not a shared one";
        return false;
    }
    if (!p->teamwork.serverAvailable) {
        *error = "the Teamwork server does not answer";
        return false;
    }
    // ACAPI_ModulData_Store's remarks: a Teamwork receive brings the records
    // and may need the add-on's merge handler; ModulData_Manager's handler is
    // asked with APIMDSetMerge_TW for each record that arrives, the project's
    // own (or none) beside it. Without a handler the incoming one is taken.
    const bool merges = impl->modulDataHandlerRegistered && impl->mergeHandler != nullptr;
    for (const auto& [name, incoming] : p->serverRecords) {
        const auto local = p->records.find(name);
        if (!incoming) {
            if (local != p->records.end())
                p->records.erase(local);
            continue;
        }
        const StoredRecord* original = local == p->records.end() ? nullptr : &local->second;
        if (original != nullptr && original->dataVersion == incoming->dataVersion &&
            original->platformSign == incoming->platformSign && original->bytes == incoming->bytes)
            continue;
        if (!merges) {
            p->records[name] = *incoming;
            continue;
        }
        if (auto merged = Merge(*impl, name, original, *incoming); merged && impl->project)
            impl->project->records[name] = *merged;
        if (!impl->project)
            return true;  // the handler closed the project
    }
    p->serverRecords.clear();
    // A location another member sent arrives as well, unless this user holds
    // it (then this user's own is the one in force).
    if (p->teamwork.serverNorth && p->teamwork.holder != kThisMember) {
        const double old = p->place.north;
        p->place.north = *p->teamwork.serverNorth;
        p->teamwork.serverNorth.reset();
        impl->NorthChanged(old);
    }
    // What was received is not the user's to undo.
    p->undoSteps.clear();
    p->redoSteps.clear();
    impl->DeliverProjectEvent(APINotify_ReceiveChanges, 0, false);
    return true;
}

std::vector<std::string> Host::TeamMemberNames() {
    std::vector<std::string> names;
    for (const auto& [id, name] : TeamMembers())
        if (id != kThisMember)
            names.push_back(name);
    return names;
}

}  // namespace sim
