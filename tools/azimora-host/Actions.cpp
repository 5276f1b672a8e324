// The runner's actions on the host itself: projects, the location, the 3D
// sun, menus, views and windows, raw events, add-on communication, switches,
// preferences, the data store, loading, and the script's own (echo, help,
// quit). What they print is in PrintActions.cpp.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "Runner.hpp"

namespace runner {

bool LoadAddOn(ActionContext& ctx, const std::string& path) {
    sim::Host& host = ctx.host;
    std::string error;
    if (!host.LoadModule(path, &error)) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            error = "the add-on module " + path +
                    " does not exist (build it first, or name another with --addon PATH)";
        return ctx.Refuse(error);
    }
    Out("load: " + path);
    host.Start([&host](const std::string& entry, Int32 result) {
        if (entry == "CheckEnvironment") {
            std::string line = "entry CheckEnvironment: " + std::to_string(result);
            if (!host.AddOnName().empty() || !host.AddOnDescription().empty())
                line += " \"" + host.AddOnName() + "\" \"" + host.AddOnDescription() + "\"";
            Out(line);
        } else {
            Out("entry " + entry + ": " + sim::Host::ErrorName(result));
        }
    });
    return true;
}

void UnloadAddOn() {
    sim::Host& host = sim::Host::Instance();
    if (!host.AddOnLoaded())
        return;
    host.Stop([](GSErrCode r) { Out("entry FreeData: " + sim::Host::ErrorName(r)); });
    Out("unload: done");
}

namespace {

constexpr std::pair<const char*, API_NotifyEventID> kProjectEvents[] = {
    {"New", APINotify_New},
    {"NewAndReset", APINotify_NewAndReset},
    {"Open", APINotify_Open},
    {"Close", APINotify_Close},
    {"ReceiveChanges", APINotify_ReceiveChanges},
    {"ChangeWindow", APINotify_ChangeWindow},
};

std::optional<API_NotifyEventID> ProjectEvent(const std::string& word) {
    for (const auto& [name, id] : kProjectEvents)
        if (word == name)
            return id;
    if (auto v = ParseInteger(word); v && *v >= INT32_MIN && *v <= INT32_MAX)
        return API_NotifyEventID(Int32(*v));
    return std::nullopt;
}

std::optional<GSType> CommandCode(const std::string& word) {
    if (word.size() == 4 && !ParseInteger(word)) {
        GSType code = 0;
        for (unsigned char c : word) code = (code << 8) | c;
        return code;
    }
    if (auto v = ParseInteger(word); v && *v >= 0 && *v <= 0xFFFFFFFFll)
        return GSType(*v);
    return std::nullopt;
}

bool KnownCall(const std::string& name) {
    const auto& known = sim::Host::SwitchableCalls();
    return std::find(known.begin(), known.end(), name) != known.end();
}

// An action on one project FILE; the host's error is the failure.
bool FileAction(ActionContext& ctx, const std::string& file,
                bool (sim::Host::*act)(const std::string& file, std::string* error)) {
    std::string error;
    if (!(ctx.host.*act)(file, &error))
        return ctx.Refuse(error);
    return true;
}

// ---------------------------------------------------------------- projects

const ActionRegistrar aNew({
    .name = "new",
    .params = {Latitude(), Longitude(), NumberOrNan("NORTH_DEG")},
    .help = "Creates a new project at that place (degrees), its north at NORTH_DEG (plan angle, "
            "90 = up; nan for a broken north); an open project is closed first. Event: New.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.NewProject(a.Number(0), a.Number(1), a.Number(2));
            return true;
        },
});

const ActionRegistrar aOpen({
    .name = "open",
    .params = {Text("FILE")},
    .help = "Opens a project file (an open project is closed first). Event: Open.",
    .handler = [](ActionContext& ctx,
                  const Args& a) { return FileAction(ctx, a[0], &sim::Host::OpenProject); },
});

const ActionRegistrar aSave({
    .name = "save",
    .params = {Text("FILE")},
    .help = "Saves the open project, its add-on data records included. The file is replaced only "
            "once the new one is complete; a failed save leaves it as it was.",
    .handler = [](ActionContext& ctx,
                  const Args& a) { return FileAction(ctx, a[0], &sim::Host::SaveProject); },
});

const ActionRegistrar aClose({
    .name = "close",
    .help = "Closes the open project. Event: Close (after it is gone).",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            ctx.host.CloseProject();
            return true;
        },
});

const ActionRegistrar aReceive({
    .name = "receive",
    .params = {Text("FILE")},
    .help = "Changes from a shared project arrive: the add-on data records become those of FILE. "
            "Event: ReceiveChanges.",
    .handler = [](ActionContext& ctx,
                  const Args& a) { return FileAction(ctx, a[0], &sim::Host::ReceiveChanges); },
});

// ---------------------------------------------------------------- location

const ActionRegistrar aLocation({
    .name = "location",
    .params = {Latitude(), Longitude()},
    .help = "The user sets the project's latitude (-90 to 90) and longitude (-180 to 180) in the "
            "host.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.SetLocation(a.Number(0), a.Number(1));
            return true;
        },
});

const ActionRegistrar aNorth({
    .name = "north",
    .params = {NumberOrNan("DEG|nan", "DEG")},
    .help = "The user sets the project north in the host (degrees, plan angle); 'nan' breaks it. "
            "The survey point stays; a 3D sun of mode 1 follows.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.SetNorthDeg(a.Number(0));
            return true;
        },
});

const ActionRegistrar aReserve({
    .name = "reserve",
    .params = {OnOff()},
    .help = "on: another member of the shared project holds the location reservation, so it "
            "cannot be changed; off: it is free again.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.SetReserved(a.On(0));
            return true;
        },
});

const ActionRegistrar aSurvey({
    .name = "survey",
    .params = {Number("X"), Number("Y"), Number("Z")},
    .help = "The user moves the survey point (project coordinates).",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.SetSurveyPoint(a.Number(0), a.Number(1), a.Number(2));
            return true;
        },
});

// ------------------------------------------------------------------ 3D sun

const ActionRegistrar aSunMode({
    .name = "sun mode",
    .params = {Checked(Integer("0|1", kInt32Min, kInt32Max, "M"),
                       [](double m) {
                           return m == 0 || m == 1 ? ""
                                                   : "is not a sun position mode (0 given by its "
                                                     "angles, 1 by date and place)";
                       })},
    .help = "Sets the 3D sun's position mode: 0 given by its angles, 1 the host derives it from "
            "location, date and time.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.SetSunMode(Int32(a.Integer(0)));
            return true;
        },
});

const ActionRegistrar aSunPerspective({
    .name = "sun perspective",
    .params = {OnOff()},
    .help = "Switches the 3D view to perspective (on) or parallel (off) projection.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.SetPerspective(a.On(0));
            return true;
        },
});

// Each date field within the sun record's own type.
using SunField = decltype(API_SunAngleSettings::year);
Param SunDateField(const char* name) {
    return Integer(name, std::numeric_limits<SunField>::min(),
                   std::numeric_limits<SunField>::max());
}

const ActionRegistrar aSunDate({
    .name = "sun date",
    .params = {SunDateField("Y"), SunDateField("M"), SunDateField("D"), SunDateField("h"),
               SunDateField("m"), SunDateField("s"), OnOff("dst", "dst")},
    .help = "Sets the 3D sun's date, local time and daylight-saving flag (0/1, on/off).",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            const auto f = [&](std::size_t i) { return SunField(a.Integer(i)); };
            ctx.host.SetSunDate(f(0), f(1), f(2), f(3), f(4), f(5), a.On(6));
            return true;
        },
});

// ------------------------------------------------------------------- menus

const ActionRegistrar aMenu({
    .name = "menu",
    .params = {Integer("RESID", kShortMin, kShortMax),
               Optional(Integer("ITEM", kShortMin, kShortMax))},
    .help = "The user chooses a menu command by its menu string resource number (item 1 unless "
            "given).",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            const short item = a.Given(1) ? short(a.Integer(1)) : short(1);
            if (!ctx.host.ChooseMenu(short(a.Integer(0)), item))
                return ctx.Refuse("no menu command " + a[0] + " is registered");
            return true;
        },
});

// --------------------------------------------------------- views, windows

const ActionRegistrar aViewAdd({
    .name = "view add",
    .params = {Text("NAME"), Optional(Keyword("same-db-as"), 1), Optional(Text("OTHER"), 1)},
    .help = "Adds a View Map view (a floor plan view with a database of its own, or on the "
            "database of view OTHER).",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            for (const sim::View& v : ctx.host.Views())
                if (v.name == a[0])
                    return ctx.Refuse("there is already a view \"" + Escape(a[0]) + "\"");
            const std::string* other = a.Given(2) ? &a[2] : nullptr;
            if (ctx.host.AddView(a[0], other).name.empty())
                return ctx.Refuse("no view \"" + Escape(a[2]) + "\"");
            return true;
        },
});

const ActionRegistrar aViewOpen({
    .name = "view open",
    .params = {Text("NAME")},
    .help = "The user opens a View Map view: view-opened event (8, map 2) and, if its window was "
            "not current, window-changed (order: quirk ChangeWindowFirst).",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            if (!ctx.host.OpenView(a[0]))
                return ctx.Refuse("no view \"" + Escape(a[0]) + "\"");
            return true;
        },
});

const ActionRegistrar aWindow({
    .name = "window",
    .params = {Text("NAME|other", "NAME")},
    .help = "The user clicks the tab of the open window of view NAME (window-changed if it was "
            "not current), or of a window not opened from the View Map (other).",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            if (a[0] == "other") {
                ctx.host.ActivateOtherWindow();
                return true;
            }
            if (!ctx.host.ActivateWindow(a[0]))
                return ctx.Refuse("no open window of a view \"" + Escape(a[0]) + "\"");
            return true;
        },
});

// ------------------------------------------------------------ raw events

const ActionRegistrar aEventProject({
    .name = "event project",
    .params = {Text("ID")},
    .help = "Sends a raw project event to the add-on's handler, whatever its mask (ID: a number, "
            "or New, NewAndReset, Open, Close, ReceiveChanges, ChangeWindow).",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            auto id = ProjectEvent(a[0]);
            if (!id) {
                std::string names;
                for (const auto& [name, value] : kProjectEvents)
                    names += std::string(names.empty() ? "" : ", ") + name;
                return ctx.Fail("event project: ID \"" + Escape(a[0]) +
                                "\" is neither a number nor one of " + names);
            }
            ctx.host.SendProjectEvent(*id);
            return true;
        },
});

const ActionRegistrar aEventView({
    .name = "event view",
    .params = {Integer("ID", kInt32Min, kInt32Max), Text("NAME|null", "NAME")},
    .help = "Sends a raw view event (id ID, map 2, the GUID of view NAME) to the add-on's "
            "handler, whatever its mask; null sends a null event record.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            const Int32 id = Int32(a.Integer(0));
            if (a[1] == "null") {
                ctx.host.SendViewEvent(id, nullptr);
                return true;
            }
            bool found = false;
            for (const sim::View& v : ctx.host.Views()) found = found || v.name == a[1];
            if (!found)
                return ctx.Refuse("no view \"" + Escape(a[1]) + "\"");
            ctx.host.SendViewEvent(id, &a[1]);
            return true;
        },
});

// ---------------------------------------------- communication, event loop

const ActionRegistrar aPost({
    .name = "post",
    .params = {Text("CODE"), Optional(Integer("VERSION", kInt32Min, kInt32Max))},
    .help = "Another add-on calls the add-on's module command CODE (four characters, or a "
            "number), version 1 unless given; prints its result.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            auto code = CommandCode(a[0]);
            if (!code)
                return ctx.Fail("post: CODE \"" + Escape(a[0]) +
                                "\" is neither four characters nor a number");
            const Int32 version = a.Given(1) ? Int32(a.Integer(1)) : 1;
            const GSErrCode r = ctx.host.PostModuleCommand(*code, version);
            Out("post " + FourChars(*code) + ": " + sim::Host::ErrorName(r));
            return true;
        },
});

const ActionRegistrar aIdle({
    .name = "idle",
    .params = {Optional(Checked(Number("SECONDS"),
                                [](double s) { return s < 0 ? "is below 0" : ""; }))},
    .help = "Runs the host's event loop: delivers the calls queued from any thread, then the idle "
            "events; for SECONDS of real time (default: one pass).",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.Idle(a.Given(0) ? a.Number(0) : 0);
            return true;
        },
});

// --------------------------------------------------------------- switches

const ActionRegistrar aFail({
    .name = "fail",
    .params = {Text("CALL"), Rest("[CODE|throw] [once|nth N]")},
    .help = "Makes a host call fail with CODE (a number or a name such as APIERR_GENERAL, the "
            "default), or throw a GS::GeneralException (throw): always, on the next call only "
            "(once), or on the Nth call from now. BMAllocateHandle then yields null, "
            "RSGetIndString false, a void call does nothing.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            if (!KnownCall(a[0]))
                return ctx.Fail("fail: no switchable call \"" + Escape(a[0]) + "\" (see --help)");
            GSErrCode code = APIERR_GENERAL;
            std::size_t i = 1;
            const bool throws = i < a.size() && a[i] == "throw";
            if (throws) {
                ++i;
            } else if (i < a.size() && a[i] != "once" && a[i] != "nth") {
                auto c = sim::Host::ErrorByName(a[i]);
                if (!c)
                    return ctx.Fail("fail: CODE \"" + Escape(a[i]) +
                                    "\" is not an error code (a number or a name such as "
                                    "APIERR_GENERAL)");
                code = *c;
                ++i;
            }
            bool once = false;
            int nth = 0;
            if (i < a.size() && a[i] == "once") {
                once = true;
                ++i;
            } else if (i < a.size() && a[i] == "nth") {
                if (i + 1 >= a.size())
                    return ctx.Fail("fail: N is missing after nth");
                const auto n = ParseInteger(a[i + 1]);
                if (!n)
                    return ctx.Fail("fail: N \"" + Escape(a[i + 1]) + "\" is not a whole number");
                if (*n < 1 || *n > kInt32Max)
                    return ctx.Fail("fail: N " + a[i + 1] + " is not within 1 to " +
                                    std::to_string(kInt32Max));
                nth = int(*n);
                i += 2;
            }
            if (i != a.size())
                return ctx.Fail("fail: unexpected \"" + Escape(a[i]) + "\"");
            ctx.host.Fail(a[0], code, once, nth, throws);
            return true;
        },
});

const ActionRegistrar aHeal({
    .name = "heal",
    .params = {Text("CALL|all", "CALL")},
    .help = "Takes back the switch of CALL (or of every call).",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            if (a[0] != "all" && !KnownCall(a[0]))
                return ctx.Fail("heal: no switchable call \"" + Escape(a[0]) + "\" (see --help)");
            ctx.host.Heal(a[0]);
            return true;
        },
});

const ActionRegistrar aQuirk({
    .name = "quirk",
    .params = {Text("NAME"), OnOff()},
    .help = "Switches a misbehaviour of the host (listed below).",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            auto q = sim::Host::QuirkByName(a[0]);
            if (!q)
                return ctx.Fail("quirk: no quirk \"" + Escape(a[0]) + "\" (see --help)");
            ctx.host.SetQuirk(*q, a.On(1));
            return true;
        },
});

// ------------------------------------------------------------ preferences

const ActionRegistrar aPrefsSet({
    .name = "prefs set",
    .params = {Integer("VERSION", kInt32Min, kInt32Max), Text("TEXT"),
               Optional(Integer("SIZE", 0, 1 << 20))},
    .help = "Stores the add-on's preferences record as an earlier run would have: TEXT's bytes, "
            "padded with NULs (or cut) to SIZE bytes if given.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            sim::Preferences p;
            p.version = Int32(a.Integer(0));
            p.bytes = a[1];
            p.bytes.resize(a.Given(2) ? std::size_t(a.Integer(2)) : a[1].size(), '\0');
            ctx.host.PutPreferences(p);
            return true;
        },
});

// ------------------------------------------------------------- data store

const ActionRegistrar aRecordPut({
    .name = "record put",
    .params = {Text("NAME"), Integer("VERSION", kInt32Min, kInt32Max), Text("TEXT"),
               Optional(Integer("SIGN", 0, 0xFFFF))},
    .help = "Puts a record into the project's add-on data store as another user or an older "
            "version might have left it: TEXT with the escapes \\0 \\n \\t \\r \\\\ \\xNN, data "
            "version VERSION, platform sign SIGN (default 0x6D6D).",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            auto bytes = Unescape(a[2]);
            if (!bytes)
                return ctx.Fail(
                    "record put: TEXT has a broken escape (\\0 \\n \\t \\r \\\\ \\xNN)");
            if (!ctx.host.ProjectOpen())
                return ctx.Refuse("no project is open");
            const auto sign = (unsigned short)(a.Given(3) ? a.Integer(3) : 0x6D6D);
            ctx.host.PutRecord(a[0], {Int32(a.Integer(1)), sign, *bytes});
            return true;
        },
});

const ActionRegistrar aRecordRemove({
    .name = "record remove",
    .params = {Text("NAME")},
    .help = "Removes a record from the project's add-on data store.",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            ctx.host.RemoveRecord(a[0]);
            return true;
        },
});

// ----------------------------------------------------------------- add-on

const ActionRegistrar aLoad({
    .name = "load",
    .params = {Optional(Text("PATH"))},
    .help = "Loads the add-on module (default: --addon) and calls CheckEnvironment, "
            "RegisterInterface and Initialize; prints each result.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            if (ctx.host.AddOnLoaded())
                return ctx.Refuse("an add-on is already loaded");
            return LoadAddOn(ctx, a.empty() ? Runner().addonPath : a[0]);
        },
});

const ActionRegistrar aUnload({
    .name = "unload",
    .help = "Calls FreeData and unloads the add-on module.",
    .handler =
        [](ActionContext& ctx, const Args&) {
            if (!ctx.host.AddOnLoaded())
                return ctx.Refuse("no add-on is loaded");
            UnloadAddOn();
            return true;
        },
});

// ------------------------------------------------------------------- misc

const ActionRegistrar aEcho({
    .name = "echo",
    .params = {Rest("TEXT...")},
    .help = "Prints the words as they stand (a marker in the output).",
    .handler =
        [](ActionContext&, const Args& a) {
            Out(a.Joined());
            return true;
        },
});

const ActionRegistrar aHelp({
    .name = "help",
    .params = {Rest("[ACTION]")},
    .help = "Lists the actions, or shows one.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            const std::string want = a.Joined();
            bool any = false;
            for (const Action* act : AllActions()) {
                if (!want.empty() && act->name != want && act->name.rfind(want + " ", 0) != 0)
                    continue;
                Out("  " + act->Usage());
                Out("      " + act->help);
                any = true;
            }
            if (!any)
                return ctx.Refuse("help: no action \"" + Escape(want) +
                                  "\" (help alone lists them all)");
            return true;
        },
});

const ActionRegistrar aQuit({
    .name = "quit",
    .help = "Ends the script (the add-on is still unloaded).",
    .handler =
        [](ActionContext& ctx, const Args&) {
            ctx.quit = true;
            return true;
        },
});

}  // namespace
}  // namespace runner
