// The runner's built-in actions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "Runner.hpp"

namespace runner {

using sim::ActionContext;
using sim::ActionRegistrar;
using Args = std::vector<std::string>;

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

bool NeedProject(ActionContext& ctx) {
    if (ctx.host.ProjectOpen())
        return true;
    return ctx.Refuse("no project is open");
}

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
    if (auto v = Integer(word); v && *v >= INT32_MIN && *v <= INT32_MAX)
        return API_NotifyEventID(Int32(*v));
    return std::nullopt;
}

std::optional<GSType> CommandCode(const std::string& word) {
    if (word.size() == 4 && !Integer(word)) {
        GSType code = 0;
        for (unsigned char c : word) code = (code << 8) | c;
        return code;
    }
    if (auto v = Integer(word); v && *v >= 0 && *v <= 0xFFFFFFFFll)
        return GSType(*v);
    return std::nullopt;
}

bool KnownCall(const std::string& name) {
    const auto& known = sim::Host::SwitchableCalls();
    return std::find(known.begin(), known.end(), name) != known.end();
}

constexpr long long kShortMin = -32768, kShortMax = 32767;
constexpr long long kInt32Min = INT32_MIN, kInt32Max = INT32_MAX;

// ---------------------------------------------------------------- projects

// An action on one project FILE; the host's error is the failure.
bool FileAction(ActionContext& ctx, const Args& a, const char* action,
                bool (sim::Host::*act)(const std::string& file, std::string* error)) {
    if (!Words(ctx, a, action, {"FILE"}, 1))
        return false;
    std::string error;
    if (!(ctx.host.*act)(a[0], &error))
        return ctx.Refuse(error);
    return true;
}

ActionRegistrar aNew("new", "new LAT LON NORTH_DEG",
                     "Creates a new project at that place (degrees), its north at NORTH_DEG (plan "
                     "angle, 90 = up; nan for a broken north); an open project is closed first. "
                     "Event: New.",
                     [](ActionContext& ctx, const Args& a) {
                         double lat = 0, lon = 0, north = 0;
                         if (!Words(ctx, a, "new", {"LAT", "LON", "NORTH_DEG"}, 3) ||
                             !PlaceArgs(ctx, "new", a[0], a[1], &lat, &lon) ||
                             !NumberArg(ctx, "new", "NORTH_DEG", a[2], &north, true))
                             return false;
                         ctx.host.NewProject(lat, lon, north);
                         return true;
                     });

ActionRegistrar aOpen("open", "open FILE",
                      "Opens a project file (an open project is closed first). Event: Open.",
                      [](ActionContext& ctx, const Args& a) {
                          return FileAction(ctx, a, "open", &sim::Host::OpenProject);
                      });

ActionRegistrar aSave("save", "save FILE",
                      "Saves the open project, its add-on data records included. The file is "
                      "replaced only once the new one is complete; a failed save leaves it as it "
                      "was.",
                      [](ActionContext& ctx, const Args& a) {
                          return FileAction(ctx, a, "save", &sim::Host::SaveProject);
                      });

ActionRegistrar aClose("close", "close",
                       "Closes the open project. Event: Close (after it is gone).",
                       [](ActionContext& ctx, const Args& a) {
                           if (!Words(ctx, a, "close", {}, 0) || !NeedProject(ctx))
                               return false;
                           ctx.host.CloseProject();
                           return true;
                       });

ActionRegistrar aReceive(
    "receive", "receive FILE",
    "Changes from a shared project arrive: the add-on data records become those "
    "of FILE. Event: ReceiveChanges.",
    [](ActionContext& ctx, const Args& a) {
        return FileAction(ctx, a, "receive", &sim::Host::ReceiveChanges);
    });

// ---------------------------------------------------------------- location

ActionRegistrar aLocation("location", "location LAT LON",
                          "The user sets the project's latitude (-90 to 90) and longitude (-180 "
                          "to 180) in the host.",
                          [](ActionContext& ctx, const Args& a) {
                              double lat = 0, lon = 0;
                              if (!Words(ctx, a, "location", {"LAT", "LON"}, 2) ||
                                  !PlaceArgs(ctx, "location", a[0], a[1], &lat, &lon) ||
                                  !NeedProject(ctx))
                                  return false;
                              ctx.host.SetLocation(lat, lon);
                              return true;
                          });

ActionRegistrar aNorth("north", "north DEG|nan",
                       "The user sets the project north in the host (degrees, plan angle); 'nan' "
                       "breaks it. The survey point stays; a 3D sun of mode 1 follows.",
                       [](ActionContext& ctx, const Args& a) {
                           double deg = 0;
                           if (!Words(ctx, a, "north", {"DEG"}, 1) ||
                               !NumberArg(ctx, "north", "DEG", a[0], &deg, true) ||
                               !NeedProject(ctx))
                               return false;
                           ctx.host.SetNorthDeg(deg);
                           return true;
                       });

ActionRegistrar aReserve("reserve", "reserve on|off",
                         "on: another member of the shared project holds the location reservation, "
                         "so it cannot be changed; off: it is free again.",
                         [](ActionContext& ctx, const Args& a) {
                             bool on = false;
                             if (!Words(ctx, a, "reserve", {"on|off"}, 1) ||
                                 !OnOffArg(ctx, "reserve", "the word", a[0], &on) ||
                                 !NeedProject(ctx))
                                 return false;
                             ctx.host.SetReserved(on);
                             return true;
                         });

ActionRegistrar aSurvey("survey", "survey X Y Z",
                        "The user moves the survey point (project coordinates).",
                        [](ActionContext& ctx, const Args& a) {
                            double x = 0, y = 0, z = 0;
                            if (!Words(ctx, a, "survey", {"X", "Y", "Z"}, 3) ||
                                !NumberArg(ctx, "survey", "X", a[0], &x) ||
                                !NumberArg(ctx, "survey", "Y", a[1], &y) ||
                                !NumberArg(ctx, "survey", "Z", a[2], &z) || !NeedProject(ctx))
                                return false;
                            ctx.host.SetSurveyPoint(x, y, z);
                            return true;
                        });

// ------------------------------------------------------------------ 3D sun

ActionRegistrar aSunMode("sun mode", "sun mode 0|1",
                         "Sets the 3D sun's position mode: 0 given by its angles, 1 the host "
                         "derives it from location, date and time.",
                         [](ActionContext& ctx, const Args& a) {
                             long long m = 0;
                             if (!Words(ctx, a, "sun mode", {"M"}, 1) ||
                                 !IntegerArg(ctx, "sun mode", "M", a[0], kInt32Min, kInt32Max, &m))
                                 return false;
                             if (m != 0 && m != 1)
                                 return ctx.Fail("sun mode: M " + a[0] +
                                                 " is not a sun position mode (0 given by its "
                                                 "angles, 1 by date and place)");
                             if (!NeedProject(ctx))
                                 return false;
                             ctx.host.SetSunMode(Int32(m));
                             return true;
                         });

ActionRegistrar aSunPersp("sun perspective", "sun perspective on|off",
                          "Switches the 3D view to perspective (on) or parallel (off) projection.",
                          [](ActionContext& ctx, const Args& a) {
                              bool on = false;
                              if (!Words(ctx, a, "sun perspective", {"on|off"}, 1) ||
                                  !OnOffArg(ctx, "sun perspective", "the word", a[0], &on) ||
                                  !NeedProject(ctx))
                                  return false;
                              ctx.host.SetPerspective(on);
                              return true;
                          });

ActionRegistrar aSunDate(
    "sun date", "sun date Y M D h m s dst",
    "Sets the 3D sun's date, local time and daylight-saving flag (0/1, on/off).",
    [](ActionContext& ctx, const Args& a) {
        static const std::vector<std::string> names = {"Y", "M", "D", "h", "m", "s", "dst"};
        if (!Words(ctx, a, "sun date", names, 7))
            return false;
        using Field = decltype(API_SunAngleSettings::year);
        long long v[6];
        for (int i = 0; i < 6; ++i)
            if (!IntegerArg(ctx, "sun date", names[i], a[i], std::numeric_limits<Field>::min(),
                            std::numeric_limits<Field>::max(), &v[i]))
                return false;
        bool dst = false;
        if (!OnOffArg(ctx, "sun date", "dst", a[6], &dst) || !NeedProject(ctx))
            return false;
        ctx.host.SetSunDate(Field(v[0]), Field(v[1]), Field(v[2]), Field(v[3]), Field(v[4]),
                            Field(v[5]), dst);
        return true;
    });

// ------------------------------------------------------------------- menus

ActionRegistrar aMenu("menu", "menu RESID [ITEM]",
                      "The user chooses a menu command by its menu string resource number (item 1 "
                      "unless given).",
                      [](ActionContext& ctx, const Args& a) {
                          long long id = 0, item = 1;
                          if (!Words(ctx, a, "menu", {"RESID", "ITEM"}, 1) ||
                              !IntegerArg(ctx, "menu", "RESID", a[0], kShortMin, kShortMax, &id) ||
                              (a.size() == 2 &&
                               !IntegerArg(ctx, "menu", "ITEM", a[1], kShortMin, kShortMax, &item)))
                              return false;
                          if (!ctx.host.ChooseMenu(short(id), short(item)))
                              return ctx.Refuse("no menu command " + a[0] + " is registered");
                          return true;
                      });

// --------------------------------------------------------- views, windows

ActionRegistrar aViewAdd(
    "view add", "view add NAME [same-db-as OTHER]",
    "Adds a View Map view (a floor plan view with a database of its own, or on "
    "the database of view OTHER).",
    [](ActionContext& ctx, const Args& a) {
        if (!Words(ctx, a, "view add", {"NAME", "same-db-as", "OTHER"}, 1))
            return false;
        if (a.size() >= 2 && a[1] != "same-db-as")
            return ctx.Fail("view add: unexpected \"" + Escape(a[1]) +
                            "\" after NAME (only same-db-as OTHER may follow)");
        if (a.size() == 2)
            return ctx.Fail("view add: OTHER is missing after same-db-as");
        if (!NeedProject(ctx))
            return false;
        for (const sim::View& v : ctx.host.Views())
            if (v.name == a[0])
                return ctx.Refuse("there is already a view \"" + Escape(a[0]) + "\"");
        const std::string* other = a.size() == 3 ? &a[2] : nullptr;
        if (ctx.host.AddView(a[0], other).name.empty())
            return ctx.Refuse("no view \"" + Escape(a[2]) + "\"");
        return true;
    });

ActionRegistrar aViewOpen(
    "view open", "view open NAME",
    "The user opens a View Map view: view-opened event (8, map 2) and, if its "
    "window was not current, window-changed (order: quirk ChangeWindowFirst).",
    [](ActionContext& ctx, const Args& a) {
        if (!Words(ctx, a, "view open", {"NAME"}, 1) || !NeedProject(ctx))
            return false;
        if (!ctx.host.OpenView(a[0]))
            return ctx.Refuse("no view \"" + Escape(a[0]) + "\"");
        return true;
    });

ActionRegistrar aWindow(
    "window", "window NAME|other",
    "The user clicks the tab of the open window of view NAME (window-changed if "
    "it was not current), or of a window not opened from the View Map (other).",
    [](ActionContext& ctx, const Args& a) {
        if (!Words(ctx, a, "window", {"NAME"}, 1) || !NeedProject(ctx))
            return false;
        if (a[0] == "other") {
            ctx.host.ActivateOtherWindow();
            return true;
        }
        if (!ctx.host.ActivateWindow(a[0]))
            return ctx.Refuse("no open window of a view \"" + Escape(a[0]) + "\"");
        return true;
    });

// ------------------------------------------------------------ raw events

ActionRegistrar aEventProject(
    "event project", "event project ID",
    "Sends a raw project event to the add-on's handler, whatever its mask "
    "(ID: a number, or New, NewAndReset, Open, Close, "
    "ReceiveChanges, ChangeWindow).",
    [](ActionContext& ctx, const Args& a) {
        if (!Words(ctx, a, "event project", {"ID"}, 1))
            return false;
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
    });

ActionRegistrar aEventView("event view", "event view ID NAME|null",
                           "Sends a raw view event (id ID, map 2, the GUID of view NAME) to the "
                           "add-on's handler, whatever its mask; null sends a null event record.",
                           [](ActionContext& ctx, const Args& a) {
                               long long id = 0;
                               if (!Words(ctx, a, "event view", {"ID", "NAME"}, 2) ||
                                   !IntegerArg(ctx, "event view", "ID", a[0], kInt32Min, kInt32Max,
                                               &id))
                                   return false;
                               if (a[1] == "null") {
                                   ctx.host.SendViewEvent(Int32(id), nullptr);
                                   return true;
                               }
                               bool found = false;
                               for (const sim::View& v : ctx.host.Views())
                                   found = found || v.name == a[1];
                               if (!found)
                                   return ctx.Refuse("no view \"" + Escape(a[1]) + "\"");
                               ctx.host.SendViewEvent(Int32(id), &a[1]);
                               return true;
                           });

// ---------------------------------------------- communication, event loop

ActionRegistrar aPost("post", "post CODE [VERSION]",
                      "Another add-on calls the add-on's module command CODE (four characters, or "
                      "a number), version 1 unless given; prints its result.",
                      [](ActionContext& ctx, const Args& a) {
                          long long version = 1;
                          if (!Words(ctx, a, "post", {"CODE", "VERSION"}, 1))
                              return false;
                          auto code = CommandCode(a[0]);
                          if (!code)
                              return ctx.Fail("post: CODE \"" + Escape(a[0]) +
                                              "\" is neither four characters nor a number");
                          if (a.size() == 2 && !IntegerArg(ctx, "post", "VERSION", a[1], kInt32Min,
                                                           kInt32Max, &version))
                              return false;
                          const GSErrCode r = ctx.host.PostModuleCommand(*code, Int32(version));
                          Out("post " + FourChars(*code) + ": " + sim::Host::ErrorName(r));
                          return true;
                      });

ActionRegistrar aIdle("idle", "idle [SECONDS]",
                      "Runs the host's event loop: delivers the calls queued from any thread, then "
                      "the idle events; for SECONDS of real time (default: one pass).",
                      [](ActionContext& ctx, const Args& a) {
                          double s = 0;
                          if (!Words(ctx, a, "idle", {"SECONDS"}, 0) ||
                              (a.size() == 1 && !NumberArg(ctx, "idle", "SECONDS", a[0], &s)))
                              return false;
                          if (s < 0)
                              return ctx.Fail("idle: SECONDS " + a[0] + " is below 0");
                          ctx.host.Idle(s);
                          return true;
                      });

// --------------------------------------------------------------- switches

ActionRegistrar aFail("fail", "fail CALL [CODE] [once|nth N]",
                      "Makes a host call fail with CODE (a number or a name such as "
                      "APIERR_GENERAL, the default): always, on the next call only (once), or on "
                      "the Nth call from now. BMAllocateHandle then yields null, RSGetIndString "
                      "false, a void call does nothing.",
                      [](ActionContext& ctx, const Args& a) {
                          if (a.empty())
                              return ctx.Fail("fail: CALL is missing");
                          if (!KnownCall(a[0]))
                              return ctx.Fail("fail: no switchable call \"" + Escape(a[0]) +
                                              "\" (see --help)");
                          GSErrCode code = APIERR_GENERAL;
                          std::size_t i = 1;
                          if (i < a.size() && a[i] != "once" && a[i] != "nth") {
                              auto c = sim::Host::ErrorByName(a[i]);
                              if (!c)
                                  return ctx.Fail("fail: CODE \"" + Escape(a[i]) +
                                                  "\" is not an error code (a number or a name "
                                                  "such as APIERR_GENERAL)");
                              code = *c;
                              ++i;
                          }
                          bool once = false;
                          int nth = 0;
                          if (i < a.size() && a[i] == "once") {
                              once = true;
                              ++i;
                          } else if (i < a.size() && a[i] == "nth") {
                              long long n = 0;
                              if (i + 1 >= a.size())
                                  return ctx.Fail("fail: N is missing after nth");
                              if (!IntegerArg(ctx, "fail", "N", a[i + 1], 1, kInt32Max, &n))
                                  return false;
                              nth = int(n);
                              i += 2;
                          }
                          if (i != a.size())
                              return ctx.Fail("fail: unexpected \"" + Escape(a[i]) + "\"");
                          ctx.host.Fail(a[0], code, once, nth);
                          return true;
                      });

ActionRegistrar aHeal("heal", "heal CALL|all", "Takes back the switch of CALL (or of every call).",
                      [](ActionContext& ctx, const Args& a) {
                          if (!Words(ctx, a, "heal", {"CALL"}, 1))
                              return false;
                          if (a[0] != "all" && !KnownCall(a[0]))
                              return ctx.Fail("heal: no switchable call \"" + Escape(a[0]) +
                                              "\" (see --help)");
                          ctx.host.Heal(a[0]);
                          return true;
                      });

ActionRegistrar aQuirk("quirk", "quirk NAME on|off",
                       "Switches a misbehaviour of the host (listed below).",
                       [](ActionContext& ctx, const Args& a) {
                           if (!Words(ctx, a, "quirk", {"NAME", "on|off"}, 2))
                               return false;
                           auto q = sim::Host::QuirkByName(a[0]);
                           if (!q)
                               return ctx.Fail("quirk: no quirk \"" + Escape(a[0]) +
                                               "\" (see --help)");
                           bool on = false;
                           if (!OnOffArg(ctx, "quirk", "the word", a[1], &on))
                               return false;
                           ctx.host.SetQuirk(*q, on);
                           return true;
                       });

// ------------------------------------------------------------ preferences

ActionRegistrar aPrefs(
    "prefs set", "prefs set VERSION TEXT [SIZE]",
    "Stores the add-on's preferences record as an earlier run would have: TEXT's "
    "bytes, padded with NULs (or cut) to SIZE bytes if given.",
    [](ActionContext& ctx, const Args& a) {
        long long v = 0, n = 0;
        if (!Words(ctx, a, "prefs set", {"VERSION", "TEXT", "SIZE"}, 2) ||
            !IntegerArg(ctx, "prefs set", "VERSION", a[0], kInt32Min, kInt32Max, &v))
            return false;
        n = (long long)a[1].size();
        if (a.size() == 3 && !IntegerArg(ctx, "prefs set", "SIZE", a[2], 0, 1 << 20, &n))
            return false;
        sim::Preferences p;
        p.version = Int32(v);
        p.bytes = a[1];
        p.bytes.resize(std::size_t(n), '\0');
        ctx.host.PutPreferences(p);
        return true;
    });

// ------------------------------------------------------------- data store

ActionRegistrar aRecordPut(
    "record put", "record put NAME VERSION TEXT [SIGN]",
    "Puts a record into the project's add-on data store as another user or "
    "an older version might have left it: TEXT with the escapes \\0 \\n \\t "
    "\\r \\\\ \\xNN, data version VERSION, platform sign SIGN (default 0x6D6D).",
    [](ActionContext& ctx, const Args& a) {
        long long version = 0, sign = 0x6D6D;
        if (!Words(ctx, a, "record put", {"NAME", "VERSION", "TEXT", "SIGN"}, 3) ||
            !IntegerArg(ctx, "record put", "VERSION", a[1], kInt32Min, kInt32Max, &version) ||
            (a.size() == 4 && !IntegerArg(ctx, "record put", "SIGN", a[3], 0, 0xFFFF, &sign)))
            return false;
        auto bytes = Unescape(a[2]);
        if (!bytes)
            return ctx.Fail("record put: TEXT has a broken escape (\\0 \\n \\t \\r \\\\ \\xNN)");
        if (!NeedProject(ctx))
            return false;
        ctx.host.PutRecord(a[0], {Int32(version), (unsigned short)(sign), *bytes});
        return true;
    });

ActionRegistrar aRecordRemove("record remove", "record remove NAME",
                              "Removes a record from the project's add-on data store.",
                              [](ActionContext& ctx, const Args& a) {
                                  if (!Words(ctx, a, "record remove", {"NAME"}, 1) ||
                                      !NeedProject(ctx))
                                      return false;
                                  ctx.host.RemoveRecord(a[0]);
                                  return true;
                              });

// ----------------------------------------------------------------- add-on

ActionRegistrar aLoad("load", "load [PATH]",
                      "Loads the add-on module (default: --addon) and calls CheckEnvironment, "
                      "RegisterInterface and Initialize; prints each result.",
                      [](ActionContext& ctx, const Args& a) {
                          if (!Words(ctx, a, "load", {"PATH"}, 0))
                              return false;
                          if (ctx.host.AddOnLoaded())
                              return ctx.Refuse("an add-on is already loaded");
                          return LoadAddOn(ctx, a.empty() ? Runner().addonPath : a[0]);
                      });

ActionRegistrar aUnload("unload", "unload", "Calls FreeData and unloads the add-on module.",
                        [](ActionContext& ctx, const Args& a) {
                            if (!Words(ctx, a, "unload", {}, 0))
                                return false;
                            if (!ctx.host.AddOnLoaded())
                                return ctx.Refuse("no add-on is loaded");
                            UnloadAddOn();
                            return true;
                        });

// ------------------------------------------------------------------ print

ActionRegistrar pNorth("print north", "print north",
                       "north: DEG (the project north, %.10f degrees)",
                       [](ActionContext& ctx, const Args& a) {
                           if (!Words(ctx, a, "print north", {}, 0) || !NeedProject(ctx))
                               return false;
                           Out("north: " + Fixed(ctx.host.NorthDeg()));
                           return true;
                       });

ActionRegistrar pPlace("print place", "print place",
                       "place: LAT LON north DEG date Y-M-D h:m:s dst on|off zone MIN",
                       [](ActionContext& ctx, const Args& a) {
                           if (!Words(ctx, a, "print place", {}, 0))
                               return false;
                           if (!NeedProject(ctx))
                               return false;
                           const API_PlaceInfo p = ctx.host.Place();
                           char buf[128];
                           std::snprintf(buf, sizeof buf,
                                         " date %04d-%02d-%02d %02d:%02d:%02d dst %s zone %d",
                                         p.year, p.month, p.day, p.hour, p.minute, p.second,
                                         p.sumTime ? "on" : "off", int(p.timeZoneInMinutes));
                           Out("place: " + Fixed(p.latitude) + " " + Fixed(p.longitude) +
                               " north " + Fixed(ctx.host.NorthDeg()) + buf);
                           return true;
                       });

ActionRegistrar pSurvey("print survey", "print survey", "survey: X Y Z (the survey point, %.10f)",
                        [](ActionContext& ctx, const Args& a) {
                            if (!Words(ctx, a, "print survey", {}, 0))
                                return false;
                            if (!NeedProject(ctx))
                                return false;
                            const API_Coord3D p = ctx.host.GeoLocation().surveyPointPosition;
                            Out("survey: " + Fixed(p.x) + " " + Fixed(p.y) + " " + Fixed(p.z));
                            return true;
                        });

ActionRegistrar pRecord("print record", "print record NAME [verbose]",
                        "record NAME: TEXT (trailing NULs left out, bytes escaped) or record NAME: "
                        "none; verbose: version V sign 0xSSSS size N \"ALL BYTES\"",
                        [](ActionContext& ctx, const Args& a) {
                            if (!Words(ctx, a, "print record", {"NAME", "verbose"}, 1))
                                return false;
                            if (a.size() == 2 && a[1] != "verbose")
                                return ctx.Fail("print record: unexpected \"" + Escape(a[1]) +
                                                "\" (only verbose may follow NAME)");
                            if (!NeedProject(ctx))
                                return false;
                            auto r = ctx.host.Record(a[0]);
                            if (!r) {
                                Out("record " + a[0] + ": none");
                                return true;
                            }
                            if (a.size() == 2) {
                                char buf[96];
                                std::snprintf(buf, sizeof buf, "version %d sign 0x%04X size %zu ",
                                              int(r->dataVersion), unsigned(r->platformSign),
                                              r->bytes.size());
                                Out("record " + a[0] + ": " + buf + "\"" + Escape(r->bytes) + "\"");
                                return true;
                            }
                            std::string text = r->bytes;
                            while (!text.empty() && text.back() == '\0') text.pop_back();
                            Out("record " + a[0] + ": " + Escape(text));
                            return true;
                        });

ActionRegistrar pMenu("print menu", "print menu",
                      "menu RESID: on|off (the check mark of item 1), one line per registered "
                      "command in registration order",
                      [](ActionContext& ctx, const Args& a) {
                          if (!Words(ctx, a, "print menu", {}, 0))
                              return false;
                          const auto ids = ctx.host.MenuResIDs();
                          if (ids.empty())
                              Out("menu: none");
                          for (short id : ids) {
                              const GSFlags f = ctx.host.MenuFlags(id).value_or(0);
                              Out("menu " + std::to_string(id) + ": " +
                                  ((f & API_MenuItemChecked) ? "on" : "off"));
                          }
                          return true;
                      });

ActionRegistrar pSun("print sun", "print sun",
                     "sun: mode M azimuth A altitude H date Y-M-D h:m:s dst on|off perspective "
                     "on|off (the 3D sun; angles as the host keeps them)",
                     [](ActionContext& ctx, const Args& a) {
                         if (!Words(ctx, a, "print sun", {}, 0))
                             return false;
                         if (!NeedProject(ctx))
                             return false;
                         const API_3DProjectionInfo p = ctx.host.Projection();
                         const API_SunAngleSettings& s = sim::SunOf(p);
                         char buf[128];
                         std::snprintf(buf, sizeof buf,
                                       " date %04d-%02d-%02d %02d:%02d:%02d dst %s perspective %s",
                                       s.year, s.month, s.day, s.hour, s.minute, s.second,
                                       s.summerTime ? "on" : "off", p.isPersp ? "on" : "off");
                         Out("sun: mode " + std::to_string(s.sunPosOpt) + " azimuth " +
                             Fixed(s.sunAzimuth) + " altitude " + Fixed(s.sunAltitude) + buf);
                         return true;
                     });

ActionRegistrar pCalls(
    "print calls", "print calls",
    "call NAME: COUNT for each host call made since the last print calls (calls: "
    "none when there were none)",
    [](ActionContext& ctx, const Args& a) {
        if (!Words(ctx, a, "print calls", {}, 0))
            return false;
        const auto calls = ctx.host.TakeCalls();
        if (calls.empty())
            Out("calls: none");
        for (const auto& [name, n] : calls) Out("call " + name + ": " + std::to_string(n));
        return true;
    });

ActionRegistrar pViews("print views", "print views",
                       "view NAME: GUID key TYPE DBGUID for each View Map item (key: the window "
                       "type and database GUID of the window it opens)",
                       [](ActionContext& ctx, const Args& a) {
                           if (!Words(ctx, a, "print views", {}, 0))
                               return false;
                           if (!NeedProject(ctx))
                               return false;
                           const auto views = ctx.host.Views();
                           if (views.empty())
                               Out("views: none");
                           for (const sim::View& v : views)
                               Out("view " + v.name + ": " + v.guid + " key " +
                                   sim::Host::WindowKey(v.window));
                           return true;
                       });

ActionRegistrar pWindow("print window", "print window",
                        "window: TYPE DBGUID (the current window's key), with the views on it",
                        [](ActionContext& ctx, const Args& a) {
                            if (!Words(ctx, a, "print window", {}, 0))
                                return false;
                            auto w = ctx.host.CurrentWindow();
                            if (!w)
                                return ctx.Refuse("no project is open");
                            std::string line = "window: " + sim::Host::WindowKey(*w);
                            for (const sim::View& v : ctx.host.Views())
                                if (sim::Host::WindowKey(v.window) == sim::Host::WindowKey(*w))
                                    line += " (" + v.name + ")";
                            Out(line);
                            return true;
                        });

ActionRegistrar pPrefs(
    "print prefs", "print prefs",
    "prefs: version V size N \"BYTES\" (the add-on's stored preferences) or prefs: "
    "none",
    [](ActionContext& ctx, const Args& a) {
        if (!Words(ctx, a, "print prefs", {}, 0))
            return false;
        auto p = ctx.host.StoredPreferences();
        if (!p) {
            Out("prefs: none");
            return true;
        }
        Out("prefs: version " + std::to_string(p->version) + " size " +
            std::to_string(p->bytes.size()) + " \"" + Escape(p->bytes) + "\"");
        return true;
    });

ActionRegistrar pPalettes("print palettes", "print palettes",
                          "palette REFID: flags 0xFFFF for each registered modeless window",
                          [](ActionContext& ctx, const Args& a) {
                              if (!Words(ctx, a, "print palettes", {}, 0))
                                  return false;
                              const auto refs = ctx.host.PaletteReferenceIDs();
                              if (refs.empty())
                                  Out("palettes: none");
                              for (Int32 r : refs) {
                                  char buf[64];
                                  std::snprintf(buf, sizeof buf, "palette %d: flags 0x%X", int(r),
                                                unsigned(ctx.host.PaletteFlags(r).value_or(0)));
                                  Out(buf);
                              }
                              return true;
                          });

ActionRegistrar pAddon(
    "print addon", "print addon",
    "addon: loaded|none, its name, module id and whether it asked to stay in memory",
    [](ActionContext& ctx, const Args& a) {
        if (!Words(ctx, a, "print addon", {}, 0))
            return false;
        if (!ctx.host.AddOnLoaded()) {
            Out("addon: none");
            return true;
        }
        const API_ModulID id = ctx.host.AddOnModuleId();
        Out("addon: \"" + ctx.host.AddOnName() + "\" module " + std::to_string(id.developerID) +
            "/" + std::to_string(id.localID) + " keep-in-memory " +
            (ctx.host.KeptInMemory() ? "on" : "off"));
        return true;
    });

// ------------------------------------------------------------------- misc

ActionRegistrar aEcho("echo", "echo TEXT...",
                      "Prints the words as they stand (a marker in the output).",
                      [](ActionContext&, const Args& a) {
                          std::string line;
                          for (const std::string& w : a) line += (line.empty() ? "" : " ") + w;
                          Out(line);
                          return true;
                      });

ActionRegistrar aHelp("help", "help [ACTION]", "Lists the actions, or shows one.",
                      [](ActionContext& ctx, const Args& a) {
                          bool any = false;
                          for (const sim::Action* act : sim::AllActions()) {
                              if (!a.empty()) {
                                  std::string want;
                                  for (const std::string& w : a)
                                      want += (want.empty() ? "" : " ") + w;
                                  if (act->name != want && act->name.rfind(want + " ", 0) != 0)
                                      continue;
                              }
                              Out("  " + act->usage);
                              Out("      " + act->help);
                              any = true;
                          }
                          if (!any) {
                              std::string want;
                              for (const std::string& w : a) want += (want.empty() ? "" : " ") + w;
                              return ctx.Refuse("help: no action \"" + Escape(want) +
                                                "\" (help alone lists them all)");
                          }
                          return true;
                      });

ActionRegistrar aQuit("quit", "quit", "Ends the script (the add-on is still unloaded).",
                      [](ActionContext& ctx, const Args& a) {
                          if (!Words(ctx, a, "quit", {}, 0))
                              return false;
                          ctx.quit = true;
                          return true;
                      });

}  // namespace
}  // namespace runner
