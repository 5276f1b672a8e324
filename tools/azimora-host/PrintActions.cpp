// The runner's print actions: what the host holds, one line per fact, in the
// forms docs/host.md gives.
#include <cstdio>

#include "Runner.hpp"

namespace runner {
namespace {

const ActionRegistrar pNorth({
    .name = "print north",
    .help = "north: DEG (the project north, %.10f degrees)",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            Out("north: " + Fixed(ctx.host.NorthDeg()));
            return true;
        },
});

const ActionRegistrar pPlace({
    .name = "print place",
    .help = "place: LAT LON north DEG date Y-M-D h:m:s dst on|off zone MIN",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            const API_PlaceInfo p = ctx.host.Place();
            char buf[128];
            std::snprintf(buf, sizeof buf, " date %04d-%02d-%02d %02d:%02d:%02d dst %s zone %d",
                          p.year, p.month, p.day, p.hour, p.minute, p.second,
                          p.sumTime ? "on" : "off", int(p.timeZoneInMinutes));
            Out("place: " + Fixed(p.latitude) + " " + Fixed(p.longitude) + " north " +
                Fixed(ctx.host.NorthDeg()) + buf);
            return true;
        },
});

const ActionRegistrar pSurvey({
    .name = "print survey",
    .help = "survey: X Y Z (the survey point, %.10f)",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            const API_Coord3D p = ctx.host.GeoLocation().surveyPointPosition;
            Out("survey: " + Fixed(p.x) + " " + Fixed(p.y) + " " + Fixed(p.z));
            return true;
        },
});

const ActionRegistrar pRecord({
    .name = "print record",
    .params = {Text("NAME"), Optional(Keyword("verbose"))},
    .help = "record NAME: TEXT (trailing NULs left out, bytes escaped) or record NAME: none; "
            "verbose: version V sign 0xSSSS size N \"ALL BYTES\"",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args& a) {
            auto r = ctx.host.Record(a[0]);
            if (!r) {
                Out("record " + a[0] + ": none");
                return true;
            }
            if (a.Given(1)) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "version %d sign 0x%04X size %zu ",
                              int(r->dataVersion), unsigned(r->platformSign), r->bytes.size());
                Out("record " + a[0] + ": " + buf + "\"" + Escape(r->bytes) + "\"");
                return true;
            }
            std::string text = r->bytes;
            while (!text.empty() && text.back() == '\0') text.pop_back();
            Out("record " + a[0] + ": " + Escape(text));
            return true;
        },
});

const ActionRegistrar pMenu({
    .name = "print menu",
    .help = "menu RESID: on|off (the check mark of item 1), one line per registered command in "
            "registration order",
    .handler =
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
        },
});

const ActionRegistrar pSun({
    .name = "print sun",
    .help = "sun: mode M azimuth A altitude H date Y-M-D h:m:s dst on|off perspective on|off (the "
            "3D sun; angles as the host keeps them)",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            const API_3DProjectionInfo p = ctx.host.Projection();
            const API_SunAngleSettings& s = sim::SunOf(p);
            char buf[128];
            std::snprintf(buf, sizeof buf,
                          " date %04d-%02d-%02d %02d:%02d:%02d dst %s perspective %s", s.year,
                          s.month, s.day, s.hour, s.minute, s.second, s.summerTime ? "on" : "off",
                          p.isPersp ? "on" : "off");
            Out("sun: mode " + std::to_string(s.sunPosOpt) + " azimuth " + Fixed(s.sunAzimuth) +
                " altitude " + Fixed(s.sunAltitude) + buf);
            return true;
        },
});

const ActionRegistrar pCalls({
    .name = "print calls",
    .help = "call NAME: COUNT for each host call made since the last print calls (calls: none "
            "when there were none)",
    .handler =
        [](ActionContext& ctx, const Args&) {
            const auto calls = ctx.host.TakeCalls();
            if (calls.empty())
                Out("calls: none");
            for (const auto& [name, n] : calls) Out("call " + name + ": " + std::to_string(n));
            return true;
        },
});

const ActionRegistrar pViews({
    .name = "print views",
    .help = "view NAME: GUID key TYPE DBGUID for each View Map item (key: the window type and "
            "database GUID of the window it opens)",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            const auto views = ctx.host.Views();
            if (views.empty())
                Out("views: none");
            for (const sim::View& v : views)
                Out("view " + v.name + ": " + v.guid + " key " + sim::Host::WindowKey(v.window));
            return true;
        },
});

const ActionRegistrar pWindow({
    .name = "print window",
    .help = "window: TYPE DBGUID (the current window's key), with the views on it",
    .needsProject = true,
    .handler =
        [](ActionContext& ctx, const Args&) {
            const std::string key = sim::Host::WindowKey(*ctx.host.CurrentWindow());
            std::string line = "window: " + key;
            for (const sim::View& v : ctx.host.Views())
                if (sim::Host::WindowKey(v.window) == key)
                    line += " (" + v.name + ")";
            Out(line);
            return true;
        },
});

const ActionRegistrar pPrefs({
    .name = "print prefs",
    .help = "prefs: version V size N \"BYTES\" (the add-on's stored preferences) or prefs: none",
    .handler =
        [](ActionContext& ctx, const Args&) {
            auto p = ctx.host.StoredPreferences();
            if (!p) {
                Out("prefs: none");
                return true;
            }
            Out("prefs: version " + std::to_string(p->version) + " size " +
                std::to_string(p->bytes.size()) + " \"" + Escape(p->bytes) + "\"");
            return true;
        },
});

const ActionRegistrar pPalettes({
    .name = "print palettes",
    .help = "palette REFID: flags 0xFFFF for each registered modeless window",
    .handler =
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
        },
});

const ActionRegistrar pAddon({
    .name = "print addon",
    .help = "addon: loaded|none, its name, module id and whether it asked to stay in memory",
    .handler =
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
        },
});

}  // namespace
}  // namespace runner
