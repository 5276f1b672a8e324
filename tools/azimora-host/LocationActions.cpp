// The runner's actions for what holds the Project Location: the survey
// point's lock, which the user sets in the host, and the project's team in
// Teamwork (is the project shared, who holds the location, the right to
// change it, the server).
#include <cmath>
#include <string>

#include "Runner.hpp"

namespace runner {
namespace {

std::string Members() {
    std::string out;
    for (const std::string& name : sim::Host::TeamMemberNames())
        out += (out.empty() ? "" : ", ") + ("\"" + name + "\"");
    return out;
}

const ActionRegistrar aSurveyLock({
    .name = "survey lock",
    .params = {OnOff()},
    .help = "The user locks or unlocks the survey point in the host; while it is locked, the "
            "host refuses every change of the north and of the survey point's plan position "
            "with APIERR_NOTEDITABLE.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.SetSurveyLocked(a.On(0));
            return true;
        },
});

const ActionRegistrar aTeamwork({
    .name = "teamwork",
    .params = {OnOff()},
    .help = "on: the project is a shared Teamwork project whose Project Location nobody holds "
            "(free for reservation); off: a solo project.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.SetShared(a.On(0));
            return true;
        },
});

const ActionRegistrar aTeamworkHolder({
    .name = "teamwork holder",
    .params = {Text("WHO")},
    .help = "Who holds the Project Location's reservation: me (this user), nobody, or a "
            "member of the team by name (\"Jana Dvořáková\", \"Tomáš Král\"); the project "
            "becomes a shared one.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            if (!ctx.host.SetLocationHolder(a[0]))
                return ctx.Fail("teamwork holder: WHO \"" + a[0] +
                                "\" is not me, nobody or a member of the team (" + Members() + ")");
            return true;
        },
});

const ActionRegistrar aTeamworkRight({
    .name = "teamwork right",
    .params = {OnOff()},
    .help = "Whether this user has the right to modify the Project Location (the project's "
            "administrator grants it).",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.SetModifyRight(a.On(0));
            return true;
        },
});

const ActionRegistrar aTeamworkServer({
    .name = "teamwork server",
    .params = {OnOff()},
    .help = "Whether the Teamwork server answers; off: nothing can be reserved or released, a "
            "location already reserved stays editable.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.SetServerAvailable(a.On(0));
            return true;
        },
});

const ActionRegistrar aTeamworkNorth({
    .name = "teamwork north",
    .params = {NumberOrNan("DEG")},
    .help = "Another member changed the north on the server to DEG: the next reservation of "
            "the Project Location brings it (nan: nothing waits).",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.SetServerNorthDeg(a.Number(0));
            return true;
        },
});

const ActionRegistrar aTeamworkRecord({
    .name = "teamwork record",
    .params = {Text("TEXT|none", "TEXT"), Optional(Text("NAME")),
               Optional(Integer("VERSION", kInt32Min, kInt32Max))},
    .help = "Another member sent a record of the add-on (NAME, default vexal_Azimora_Sever; "
            "data version VERSION, default 1; TEXT with the escapes of record put), or deleted "
            "it (none): the next teamwork "
            "receive brings it, through the add-on's merge handler when it installed one. A "
            "reservation does not bring it.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            const std::string name = a.Given(1) ? a[1] : "vexal_Azimora_Sever";
            if (a[0] == "none") {
                ctx.host.SendRecordFromTeammate(name, std::nullopt);
                return true;
            }
            const auto bytes = Unescape(a[0]);
            if (!bytes)
                return ctx.Fail("teamwork record: TEXT \"" + Escape(a[0]) +
                                "\" has a broken escape");
            sim::StoredRecord record;
            record.dataVersion = a.Given(2) ? Int32(a.Integer(2)) : 1;
            record.platformSign = 0x6D6D;
            record.bytes = *bytes;
            ctx.host.SendRecordFromTeammate(name, record);
            return true;
        },
});

const ActionRegistrar aTeamworkReceive({
    .name = "teamwork receive",
    .help = "The user chooses Teamwork > Receive: the records other members sent arrive (the "
            "add-on's merge handler is asked for each, if it installed one), and a north left "
            "on the server too unless this user holds the location; then the event "
            "ReceiveChanges. The steps of Undo are gone.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            std::string error;
            if (!ctx.host.ReceiveFromTeamwork(&error))
                return ctx.Refuse("teamwork receive: " + error);
            return true;
        },
});

const ActionRegistrar pTeamwork({
    .name = "print teamwork",
    .help = "teamwork: solo, or teamwork: shared, location held by me|nobody|NAME, right "
            "on|off, server on|off; survey lock: on|off",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            const sim::Host::TeamworkState tw = ctx.host.Teamwork();
            if (!tw.shared) {
                Out("teamwork: solo");
            } else {
                const std::string holder = tw.holder == sim::Host::Holder::ThisUser ? "me"
                                           : tw.holder == sim::Host::Holder::Nobody ? "nobody"
                                                                                    : tw.holderName;
                Out("teamwork: shared, location held by " + holder + ", right " +
                    (tw.modifyRight ? "on" : "off") + ", server " +
                    (tw.serverAvailable ? "on" : "off"));
            }
            Out(std::string("survey lock: ") + (ctx.host.SurveyLocked() ? "on" : "off"));
            return true;
        },
});

}  // namespace
}  // namespace runner
