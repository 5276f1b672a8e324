// The runner's built-in actions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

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
        return ctx.Fail(error);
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
    return ctx.Fail("no project is open");
}

std::optional<GSErrCode> Code(const std::string& word) {
    return sim::Host::ErrorByName(word);
}

std::optional<API_NotifyEventID> ProjectEvent(const std::string& word) {
    static const std::pair<const char*, API_NotifyEventID> names[] = {
        {"New", APINotify_New},
        {"NewAndReset", APINotify_NewAndReset},
        {"Open", APINotify_Open},
        {"Close", APINotify_Close},
        {"TeamworkChangesReceived", APINotify_TeamworkChangesReceived},
        {"ChangeWindow", APINotify_ChangeWindow},
    };
    for (const auto& [name, id] : names)
        if (word == name)
            return id;
    if (auto v = Integer(word))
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

// ---------------------------------------------------------------- projects

// An action on one project FILE; the host's error is the failure.
bool FileAction(ActionContext& ctx, const Args& a, const char* usage,
                bool (sim::Host::*act)(const std::string& file, std::string* error)) {
    if (a.size() != 1)
        return ctx.Fail(usage);
    std::string error;
    if (!(ctx.host.*act)(a[0], &error))
        return ctx.Fail(error);
    return true;
}

ActionRegistrar aNew("new", "new LAT LON NORTH_DEG",
                     "Creates a new project at that place (degrees), its north at NORTH_DEG (plan "
                     "angle, 90 = up); an open project is closed first. Event: New.",
                     [](ActionContext& ctx, const Args& a) {
                         if (a.size() != 3)
                             return ctx.Fail("new needs LAT LON NORTH_DEG");
                         auto lat = Number(a[0]), lon = Number(a[1]), north = Number(a[2]);
                         if (!lat || !lon || !north)
                             return ctx.Fail("new: not a number");
                         ctx.host.NewProject(*lat, *lon, *north);
                         return true;
                     });

ActionRegistrar aOpen("open", "open FILE",
                      "Opens a project file (an open project is closed first). Event: Open.",
                      [](ActionContext& ctx, const Args& a) {
                          return FileAction(ctx, a, "open needs FILE", &sim::Host::OpenProject);
                      });

ActionRegistrar aSave("save", "save FILE",
                      "Saves the open project, its add-on data records included.",
                      [](ActionContext& ctx, const Args& a) {
                          return FileAction(ctx, a, "save needs FILE", &sim::Host::SaveProject);
                      });

ActionRegistrar aClose("close", "close",
                       "Closes the open project. Event: Close (after it is gone).",
                       [](ActionContext& ctx, const Args& a) {
                           if (!a.empty())
                               return ctx.Fail("close takes nothing");
                           if (!NeedProject(ctx))
                               return false;
                           ctx.host.CloseProject();
                           return true;
                       });

ActionRegistrar aReceive(
    "receive", "receive FILE",
    "Changes from a shared project arrive: the add-on data records become those "
    "of FILE. Event: TeamworkChangesReceived.",
    [](ActionContext& ctx, const Args& a) {
        return FileAction(ctx, a, "receive needs FILE", &sim::Host::ReceiveChanges);
    });

// ---------------------------------------------------------------- location

ActionRegistrar aLocation("location", "location LAT LON",
                          "The user sets the project's latitude and longitude in the host.",
                          [](ActionContext& ctx, const Args& a) {
                              if (a.size() != 2)
                                  return ctx.Fail("location needs LAT LON");
                              auto lat = Number(a[0]), lon = Number(a[1]);
                              if (!lat || !lon)
                                  return ctx.Fail("location: not a number");
                              if (!NeedProject(ctx))
                                  return false;
                              ctx.host.SetLocation(*lat, *lon);
                              return true;
                          });

ActionRegistrar aNorth("north", "north DEG|nan",
                       "The user sets the project north in the host (degrees, plan angle); 'nan' "
                       "breaks it. The survey point stays; a 3D sun of mode 1 follows.",
                       [](ActionContext& ctx, const Args& a) {
                           if (a.size() != 1)
                               return ctx.Fail("north needs DEG");
                           auto deg = Number(a[0]);
                           if (!deg)
                               return ctx.Fail("north: not a number");
                           if (!NeedProject(ctx))
                               return false;
                           ctx.host.SetNorthDeg(*deg);
                           return true;
                       });

ActionRegistrar aReserve("reserve", "reserve on|off",
                         "on: another member of the shared project holds the location reservation, "
                         "so it cannot be changed; off: it is free again.",
                         [](ActionContext& ctx, const Args& a) {
                             auto on = a.size() == 1 ? OnOff(a[0]) : std::nullopt;
                             if (!on)
                                 return ctx.Fail("reserve needs on or off");
                             if (!NeedProject(ctx))
                                 return false;
                             ctx.host.SetReserved(*on);
                             return true;
                         });

ActionRegistrar aSurvey("survey", "survey X Y Z",
                        "The user moves the survey point (project coordinates).",
                        [](ActionContext& ctx, const Args& a) {
                            if (a.size() != 3)
                                return ctx.Fail("survey needs X Y Z");
                            auto x = Number(a[0]), y = Number(a[1]), z = Number(a[2]);
                            if (!x || !y || !z)
                                return ctx.Fail("survey: not a number");
                            if (!NeedProject(ctx))
                                return false;
                            ctx.host.SetSurveyPoint(*x, *y, *z);
                            return true;
                        });

// ------------------------------------------------------------------ 3D sun

ActionRegistrar aSunMode("sun mode", "sun mode M",
                         "Sets the 3D sun's position mode; 1: the host derives it from location, "
                         "date and time.",
                         [](ActionContext& ctx, const Args& a) {
                             auto m = a.size() == 1 ? Integer(a[0]) : std::nullopt;
                             if (!m)
                                 return ctx.Fail("sun mode needs a number");
                             if (!NeedProject(ctx))
                                 return false;
                             ctx.host.SetSunMode(Int32(*m));
                             return true;
                         });

ActionRegistrar aSunPersp("sun perspective", "sun perspective on|off",
                          "Switches the 3D view to perspective (on) or parallel (off) projection.",
                          [](ActionContext& ctx, const Args& a) {
                              auto on = a.size() == 1 ? OnOff(a[0]) : std::nullopt;
                              if (!on)
                                  return ctx.Fail("sun perspective needs on or off");
                              if (!NeedProject(ctx))
                                  return false;
                              ctx.host.SetPerspective(*on);
                              return true;
                          });

ActionRegistrar aSunDate(
    "sun date", "sun date Y M D h m s dst",
    "Sets the 3D sun's date, local time and daylight-saving flag (0/1, on/off).",
    [](ActionContext& ctx, const Args& a) {
        if (a.size() != 7)
            return ctx.Fail("sun date needs Y M D h m s dst");
        long long v[6];
        for (int i = 0; i < 6; ++i) {
            auto n = Integer(a[i]);
            if (!n)
                return ctx.Fail("sun date: not a number: " + a[i]);
            v[i] = *n;
        }
        auto dst = OnOff(a[6]);
        if (!dst)
            return ctx.Fail("sun date: dst is on or off");
        if (!NeedProject(ctx))
            return false;
        ctx.host.SetSunDate(short(v[0]), short(v[1]), short(v[2]), short(v[3]), short(v[4]),
                            short(v[5]), *dst);
        return true;
    });

// ------------------------------------------------------------------- menus

ActionRegistrar aMenu("menu", "menu RESID [ITEM]",
                      "The user chooses a menu command by its menu string resource number (item 1 "
                      "unless given).",
                      [](ActionContext& ctx, const Args& a) {
                          if (a.empty() || a.size() > 2)
                              return ctx.Fail("menu needs RESID");
                          auto id = Integer(a[0]);
                          auto item = a.size() == 2 ? Integer(a[1]) : std::optional<long long>(1);
                          if (!id || !item)
                              return ctx.Fail("menu: not a number");
                          if (!ctx.host.ChooseMenu(short(*id), short(*item)))
                              return ctx.Fail("no menu command " + a[0] + " is registered");
                          return true;
                      });

// --------------------------------------------------------- views, windows

ActionRegistrar aViewAdd(
    "view add", "view add NAME [same-db-as OTHER]",
    "Adds a View Map view (a floor plan view with a database of its own, or on "
    "the database of view OTHER).",
    [](ActionContext& ctx, const Args& a) {
        if (a.size() != 1 && !(a.size() == 3 && a[1] == "same-db-as"))
            return ctx.Fail("view add needs NAME [same-db-as OTHER]");
        if (!NeedProject(ctx))
            return false;
        for (const sim::View& v : ctx.host.Views())
            if (v.name == a[0])
                return ctx.Fail("there is already a view \"" + a[0] + "\"");
        const std::string* other = a.size() == 3 ? &a[2] : nullptr;
        if (ctx.host.AddView(a[0], other).name.empty())
            return ctx.Fail("no view \"" + a[2] + "\"");
        return true;
    });

ActionRegistrar aViewOpen(
    "view open", "view open NAME",
    "The user opens a View Map view: view-opened event (8, map 2) and, if its "
    "window was not current, window-changed (order: quirk ChangeWindowFirst).",
    [](ActionContext& ctx, const Args& a) {
        if (a.size() != 1)
            return ctx.Fail("view open needs NAME");
        if (!NeedProject(ctx))
            return false;
        if (!ctx.host.OpenView(a[0]))
            return ctx.Fail("no view \"" + a[0] + "\"");
        return true;
    });

ActionRegistrar aWindow(
    "window", "window NAME|other",
    "The user clicks the tab of the open window of view NAME (window-changed if "
    "it was not current), or of a window not opened from the View Map (other).",
    [](ActionContext& ctx, const Args& a) {
        if (a.size() != 1)
            return ctx.Fail("window needs NAME or other");
        if (!NeedProject(ctx))
            return false;
        if (a[0] == "other") {
            ctx.host.ActivateOtherWindow();
            return true;
        }
        if (!ctx.host.ActivateWindow(a[0]))
            return ctx.Fail("no open window of a view \"" + a[0] + "\"");
        return true;
    });

// ------------------------------------------------------------ raw events

ActionRegistrar aEventProject(
    "event project", "event project ID",
    "Sends a raw project event to the add-on's handler, whatever its mask "
    "(ID: a number, or New, NewAndReset, Open, Close, "
    "TeamworkChangesReceived, ChangeWindow).",
    [](ActionContext& ctx, const Args& a) {
        auto id = a.size() == 1 ? ProjectEvent(a[0]) : std::nullopt;
        if (!id)
            return ctx.Fail("event project needs ID");
        ctx.host.SendProjectEvent(*id);
        return true;
    });

ActionRegistrar aEventView("event view", "event view ID NAME|null",
                           "Sends a raw view event (id ID, map 2, the GUID of view NAME) to the "
                           "add-on's handler, whatever its mask; null sends a null event record.",
                           [](ActionContext& ctx, const Args& a) {
                               if (a.size() != 2)
                                   return ctx.Fail("event view needs ID NAME|null");
                               auto id = Integer(a[0]);
                               if (!id)
                                   return ctx.Fail("event view: ID is a number");
                               if (a[1] == "null") {
                                   ctx.host.SendViewEvent(Int32(*id), nullptr);
                                   return true;
                               }
                               bool found = false;
                               for (const sim::View& v : ctx.host.Views())
                                   found = found || v.name == a[1];
                               if (!found)
                                   return ctx.Fail("no view \"" + a[1] + "\"");
                               ctx.host.SendViewEvent(Int32(*id), &a[1]);
                               return true;
                           });

// ---------------------------------------------- communication, event loop

ActionRegistrar aPost("post", "post CODE [VERSION]",
                      "Another add-on calls the add-on's module command CODE (four characters, or "
                      "a number), version 1 unless given; prints its result.",
                      [](ActionContext& ctx, const Args& a) {
                          if (a.empty() || a.size() > 2)
                              return ctx.Fail("post needs CODE");
                          auto code = CommandCode(a[0]);
                          auto version =
                              a.size() == 2 ? Integer(a[1]) : std::optional<long long>(1);
                          if (!code || !version)
                              return ctx.Fail("post: CODE is four characters or a number");
                          const GSErrCode r = ctx.host.PostModuleCommand(*code, Int32(*version));
                          Out("post " + FourChars(*code) + ": " + sim::Host::ErrorName(r));
                          return true;
                      });

ActionRegistrar aIdle("idle", "idle [SECONDS]",
                      "Runs the host's event loop: delivers the calls queued from any thread, then "
                      "the idle events; for SECONDS of real time (default: one pass).",
                      [](ActionContext& ctx, const Args& a) {
                          double s = 0;
                          if (a.size() > 1)
                              return ctx.Fail("idle takes at most SECONDS");
                          if (a.size() == 1) {
                              auto v = Number(a[0]);
                              if (!v || !(*v >= 0))
                                  return ctx.Fail("idle: SECONDS is a number >= 0");
                              s = *v;
                          }
                          ctx.host.Idle(s);
                          return true;
                      });

// --------------------------------------------------------------- switches

ActionRegistrar aFail("fail", "fail CALL [CODE] [once] | fail CALL CODE nth N",
                      "Makes a host call fail with CODE (a number or a name such as "
                      "APIERR_GENERAL, the default): always, on the next call only (once), or on "
                      "the Nth call from now. BMAllocateHandle then yields null, RSGetIndString "
                      "false, a void call does nothing.",
                      [](ActionContext& ctx, const Args& a) {
                          if (a.empty())
                              return ctx.Fail("fail needs CALL");
                          const auto& known = sim::Host::SwitchableCalls();
                          if (std::find(known.begin(), known.end(), a[0]) == known.end())
                              return ctx.Fail("no switchable call \"" + a[0] + "\" (see --help)");
                          GSErrCode code = APIERR_GENERAL;
                          std::size_t i = 1;
                          if (i < a.size() && a[i] != "once") {
                              auto c = Code(a[i]);
                              if (!c)
                                  return ctx.Fail("fail: not an error code: " + a[i]);
                              code = *c;
                              ++i;
                          }
                          bool once = false;
                          int nth = 0;
                          if (i < a.size() && a[i] == "once") {
                              once = true;
                              ++i;
                          } else if (i + 1 < a.size() && a[i] == "nth") {
                              auto n = Integer(a[i + 1]);
                              if (!n || *n < 1)
                                  return ctx.Fail("fail: nth N needs N >= 1");
                              nth = int(*n);
                              i += 2;
                          }
                          if (i != a.size())
                              return ctx.Fail("fail: unexpected \"" + a[i] + "\"");
                          ctx.host.Fail(a[0], code, once, nth);
                          return true;
                      });

ActionRegistrar aHeal("heal", "heal CALL|all", "Takes back the switch of CALL (or of every call).",
                      [](ActionContext& ctx, const Args& a) {
                          if (a.size() != 1)
                              return ctx.Fail("heal needs CALL or all");
                          ctx.host.Heal(a[0]);
                          return true;
                      });

ActionRegistrar aQuirk("quirk", "quirk NAME on|off",
                       "Switches a misbehaviour of the host (listed below).",
                       [](ActionContext& ctx, const Args& a) {
                           if (a.size() != 2)
                               return ctx.Fail("quirk needs NAME on|off");
                           auto q = sim::Host::QuirkByName(a[0]);
                           if (!q)
                               return ctx.Fail("no quirk \"" + a[0] + "\" (see --help)");
                           auto on = OnOff(a[1]);
                           if (!on)
                               return ctx.Fail("quirk: on or off");
                           ctx.host.SetQuirk(*q, *on);
                           return true;
                       });

// ------------------------------------------------------------ preferences

ActionRegistrar aPrefs(
    "prefs set", "prefs set VERSION TEXT [SIZE]",
    "Stores the add-on's preferences record as an earlier run would have: TEXT's "
    "bytes, padded with NULs (or cut) to SIZE bytes if given.",
    [](ActionContext& ctx, const Args& a) {
        if (a.size() < 2 || a.size() > 3)
            return ctx.Fail("prefs set needs VERSION TEXT [SIZE]");
        auto v = Integer(a[0]);
        auto n = a.size() == 3 ? Integer(a[2]) : std::optional<long long>(a[1].size());
        if (!v || !n || *n < 0)
            return ctx.Fail("prefs set: VERSION and SIZE are numbers");
        sim::Preferences p;
        p.version = Int32(*v);
        p.bytes = a[1];
        p.bytes.resize(std::size_t(*n), '\0');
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
        if (a.size() < 3 || a.size() > 4)
            return ctx.Fail("record put needs NAME VERSION TEXT [SIGN]");
        auto version = Integer(a[1]);
        auto bytes = Unescape(a[2]);
        auto sign = a.size() == 4 ? Integer(a[3]) : std::optional<long long>(0x6D6D);
        if (!version || !sign || *sign < 0 || *sign > 0xFFFF)
            return ctx.Fail("record put: VERSION and SIGN are numbers");
        if (!bytes)
            return ctx.Fail("record put: a broken escape in TEXT");
        if (!NeedProject(ctx))
            return false;
        ctx.host.PutRecord(a[0], {Int32(*version), (unsigned short)(*sign), *bytes});
        return true;
    });

ActionRegistrar aRecordRemove("record remove", "record remove NAME",
                              "Removes a record from the project's add-on data store.",
                              [](ActionContext& ctx, const Args& a) {
                                  if (a.size() != 1)
                                      return ctx.Fail("record remove needs NAME");
                                  if (!NeedProject(ctx))
                                      return false;
                                  ctx.host.RemoveRecord(a[0]);
                                  return true;
                              });

// ----------------------------------------------------------------- add-on

ActionRegistrar aLoad("load", "load [PATH]",
                      "Loads the add-on module (default: --addon) and calls CheckEnvironment, "
                      "RegisterInterface and Initialize; prints each result.",
                      [](ActionContext& ctx, const Args& a) {
                          if (a.size() > 1)
                              return ctx.Fail("load takes at most PATH");
                          if (ctx.host.AddOnLoaded())
                              return ctx.Fail("an add-on is already loaded");
                          return LoadAddOn(ctx, a.empty() ? Runner().addonPath : a[0]);
                      });

ActionRegistrar aUnload("unload", "unload", "Calls FreeData and unloads the add-on module.",
                        [](ActionContext& ctx, const Args& a) {
                            if (!a.empty())
                                return ctx.Fail("unload takes nothing");
                            if (!ctx.host.AddOnLoaded())
                                return ctx.Fail("no add-on is loaded");
                            UnloadAddOn();
                            return true;
                        });

// ------------------------------------------------------------------ print

ActionRegistrar pNorth("print north", "print north",
                       "north: DEG (the project north, %.10f degrees)",
                       [](ActionContext& ctx, const Args& a) {
                           if (!a.empty())
                               return ctx.Fail("print north takes nothing");
                           if (!NeedProject(ctx))
                               return false;
                           Out("north: " + Fixed(ctx.host.NorthDeg()));
                           return true;
                       });

ActionRegistrar pPlace("print place", "print place",
                       "place: LAT LON north DEG date Y-M-D h:m:s dst on|off zone MIN",
                       [](ActionContext& ctx, const Args&) {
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
                        [](ActionContext& ctx, const Args&) {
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
                            if (a.empty() || a.size() > 2 || (a.size() == 2 && a[1] != "verbose"))
                                return ctx.Fail("print record needs NAME [verbose]");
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
                      [](ActionContext& ctx, const Args&) {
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
                     [](ActionContext& ctx, const Args&) {
                         if (!NeedProject(ctx))
                             return false;
                         const API_3DProjectionInfo p = ctx.host.Projection();
                         const API_SunAngleSettings& s = p.u.sunAngSets;
                         char buf[128];
                         std::snprintf(buf, sizeof buf,
                                       " date %04d-%02d-%02d %02d:%02d:%02d dst %s perspective %s",
                                       s.year, s.month, s.day, s.hour, s.minute, s.second,
                                       s.sumTime ? "on" : "off", p.isPersp ? "on" : "off");
                         Out("sun: mode " + std::to_string(s.sunMode) + " azimuth " +
                             Fixed(s.sunAngXY) + " altitude " + Fixed(s.sunAngZ) + buf);
                         return true;
                     });

ActionRegistrar pCalls(
    "print calls", "print calls",
    "call NAME: COUNT for each host call made since the last print calls (calls: "
    "none when there were none)",
    [](ActionContext& ctx, const Args&) {
        const auto calls = ctx.host.TakeCalls();
        if (calls.empty())
            Out("calls: none");
        for (const auto& [name, n] : calls) Out("call " + name + ": " + std::to_string(n));
        return true;
    });

ActionRegistrar pViews("print views", "print views",
                       "view NAME: GUID key TYPE DBGUID for each View Map item (key: the window "
                       "type and database GUID of the window it opens)",
                       [](ActionContext& ctx, const Args&) {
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
                        [](ActionContext& ctx, const Args&) {
                            auto w = ctx.host.CurrentWindow();
                            if (!w)
                                return ctx.Fail("no project is open");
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
    [](ActionContext& ctx, const Args&) {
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
                          [](ActionContext& ctx, const Args&) {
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
    [](ActionContext& ctx, const Args&) {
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
                      [](ActionContext&, const Args& a) {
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
                          }
                          return true;
                      });

ActionRegistrar aQuit("quit", "quit", "Ends the script (the add-on is still unloaded).",
                      [](ActionContext& ctx, const Args&) {
                          ctx.quit = true;
                          return true;
                      });

}  // namespace
}  // namespace runner
