// The sweeps' scenarios, their rules and the runs over child processes
// (Sweep.hpp).
#include "Sweep.hpp"

#include "SaidTexts.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Src/AddOnMain.hpp"
#include "Src/Boundary.hpp"
#include "Src/GeoreferenceCommand.hpp"
#include "Src/NorthCommands.hpp"
#include "Src/NorthWriter.hpp"
#include "Src/ProjectData.hpp"
#include "Src/Report.hpp"
#include "Src/ViewTracking.hpp"
#include "dgsim/Control.hpp"
#include "geodesy/NorthAngles.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "north/Georeference.hpp"
#include "north/ViewModes.hpp"
#include "palette/Clock.hpp"
#include "palette/Palette.hpp"
#include "sim/Host.hpp"
#include "sim/InProcess.hpp"

namespace sweep {
namespace {
using namespace std::chrono_literals;
using namespace azm::glue;
using namespace azm::palette;

constexpr double kPragueLat = 50.0875;
constexpr double kPragueLon = 14.4214;
// PROJ's meridian convergence at Praha, rounded (tests/geodesy/KrovakTest.cpp).
constexpr double kPragueConv = 7.8331;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kTol = 1e-9;
using azm::res::kGeorefMenu;
using azm::res::kPaletteMenu;
using azm::res::kTakeBackMenu;
using azm::res::kToggleMenu;
using namespace azm::res::palette;
namespace georef = azm::res::georef;

// The survey of the Praha plot, as the user types it into the georeference
// dialog.
constexpr double kSurveyY = 742680.456;
constexpr double kSurveyX = 1043040.987;
constexpr double kSurveyHeight = 245.3;

const std::string kNorthRecord = "vexal_Azimora_Sever";
const std::string kViewsRecord = "vexal_Azimora_Zobrazeni";
const std::string kPrefix = "vexal. Azimora: ";
// Part of the line that says the survey point or the georeference could not
// be kept as it was.
// Parts of the add-on's lines (marked in its sources) that tell the user of
// what it could not keep or give back: a rule they exempt from holds no more.
const std::string kSurveyNotKept = "geodetický bod nebo georeference nezůstaly";
const std::string kSunNotKept = "3D slunce se nepodařilo vrátit";
const std::string kNotLockedAgain = "geodetický bod se nepodařilo znovu zamknout";
const std::string kNotReleased = "Umístění projektu se nepodařilo uvolnit";
// An exception stopped the action: the line asks the user to check the
// north, the survey point and the georeference.
const std::string kUnexpected = "nastala neočekávaná chyba";

// A north typed in the palette, which reaches the command through the
// palette's guard against exceptions (the scenario skips the typing).
void TypedInThePalette(double north) {
    (void)azm::glue::Guarded(
        azm::glue::Caller::User,
        [&] {
            azm::glue::SetCartoNorth(north);
            return true;
        },
        false);
}
const std::string kViewsOff =
    "vexal. Azimora: sever podle zobrazení se až do nového spuštění Archicadu nebude měnit "
    "(události zobrazení se nepodařilo zaregistrovat).";

azm::palette::TimePoint gNow;
azm::palette::TimePoint FakeNow() {
    return gNow;
}

double AngleGap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

std::string Num(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", x);
    return buf;
}

// The north record as a checker reads it: "AZM3 <count>" and the state
// written last, "<flag> <conv> <carto> <north>", first of the groups; or the
// first version, "AZM2 <flag> <conv> <carto>", which says no north.
struct NorthState {
    int flag = 0;
    double convergence = 0;
    double carto = 0;
    double north = std::nan("");  // the north the state was written for
};
struct NorthRecord : NorthState {
    bool readable = false;
    std::vector<NorthState> earlier;  // newest first
};

std::optional<std::string> TextOf(const std::optional<sim::StoredRecord>& rec) {
    if (!rec)
        return std::nullopt;
    std::string text = rec->bytes;
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

NorthRecord ParseNorth(const std::string& text) {
    NorthRecord r;
    int used = 0;
    int count = 0;
    if (std::sscanf(text.c_str(), "AZM3 %d %d %lf %lf %lf%n", &count, &r.flag, &r.convergence,
                    &r.carto, &r.north, &used) == 5) {
        // The earlier groups: four numbers each, and nothing after them.
        const char* p = text.c_str() + used;
        bool whole = count >= 1 && count <= 5;
        for (int i = 1; whole && i < count; ++i) {
            NorthState e;
            int n = 0;
            whole = std::sscanf(p, " %d %lf %lf %lf%n", &e.flag, &e.convergence, &e.carto, &e.north,
                                &n) == 4;
            p += n;
            r.earlier.push_back(e);
        }
        r.readable = whole && *p == '\0';
        return r;
    }
    r.north = std::nan("");
    if (std::sscanf(text.c_str(), "AZM2 %d %lf %lf%n", &r.flag, &r.convergence, &r.carto, &used) ==
            3 &&
        used == static_cast<int>(text.size()))
        r.readable = true;
    return r;
}

// The state a record stands for at the project's north, as the add-on must
// read it: the last one, or an earlier one written for that north when all
// such agree (Archicad's Undo took the add-on's own change back); otherwise
// the record as it is, which the rules then find written for another north.
NorthRecord Followed(const NorthRecord& r, double north) {
    constexpr double kSameNorth = 1e-6;  // the add-on's own tolerance (north/NorthRecord.hpp)
    if (!std::isfinite(r.north) || AngleGap(north, r.north) <= kSameNorth)
        return r;
    const NorthState* found = nullptr;
    for (const NorthState& e : r.earlier) {
        if (AngleGap(north, e.north) > kSameNorth)
            continue;
        if (found != nullptr && (found->flag != e.flag || found->convergence != e.convergence ||
                                 found->carto != e.carto))
            return r;
        found = &e;
    }
    if (found == nullptr)
        return r;
    NorthRecord f = r;
    static_cast<NorthState&>(f) = *found;
    return f;
}

// The view record as a checker reads it; nullopt when it is not one.
std::optional<std::map<std::string, int>> ParseViews(const std::string& text) {
    std::istringstream in(text);
    std::string header;
    if (!std::getline(in, header) || header != "AZMV1")
        return std::nullopt;
    std::map<std::string, int> out;
    std::string key;
    int mode = 0;
    while (in >> key >> mode) out[key] = mode;
    if (!in.eof())
        return std::nullopt;
    return out;
}

// The lines that say the project was left as it was.
bool SaysNothingChanged(const std::string& line) {
    const auto ends = [&](const std::string& tail) {
        return line.size() >= tail.size() &&
               line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends("zůstal beze změny.") || ends("zůstala beze změny.") ||
           ends("zůstalo beze změny.") || ends("nic se nezměnilo.") ||
           line == kPrefix + "sever projektu se nepodařilo změnit.";
}

bool SameGeoref(const API_GeoReferenceData& a, const API_GeoReferenceData& b) {
    return a.name.ToUtf8() == b.name.ToUtf8() && a.description.ToUtf8() == b.description.ToUtf8() &&
           a.geodeticDatum.ToUtf8() == b.geodeticDatum.ToUtf8() &&
           a.verticalDatum.ToUtf8() == b.verticalDatum.ToUtf8() &&
           a.mapProjection.ToUtf8() == b.mapProjection.ToUtf8() &&
           a.mapZone.ToUtf8() == b.mapZone.ToUtf8() && a.eastings == b.eastings &&
           a.northings == b.northings && a.orthogonalHeight == b.orthogonalHeight &&
           a.xAxisAbscissa == b.xAxisAbscissa && a.xAxisOrdinate == b.xAxisOrdinate &&
           a.scale == b.scale;
}

// What a step asks for.
struct Intent {
    enum Kind { Nothing, Flip, On, Off, Carto, PaletteShown, Mode, Georef };
    Intent(Kind k = Nothing, double c = 0, std::string v = {}, azm::ViewMode m = azm::KeepNorth)
        : kind(k), carto(c), view(std::move(v)), mode(m) {}
    Kind kind;
    double carto;        // Carto
    std::string view;    // Mode: the view's GUID text
    azm::ViewMode mode;  // Mode
};

struct StepSight;

// One run: a scenario with at most one call failing once.
class Run {
  public:
    sim::Host& host = sim::Host::Instance();
    std::string failing;  // the call that fails, empty for none
    int failingUse = 0;
    // The start-up said that views will not turn the north in this session.
    bool viewsOffSaid = false;
    // Views whose north a host failure kept from being applied, and the user
    // was told so: the add-on does not know them until they are opened again.
    std::set<std::string> viewsTold;
    bool markLags = false;
    // Quirks of the host, on for the whole run or for one step.
    std::vector<sim::Quirk> quirks;
    int quirkStep = -1;
    int stepIndex = 0;
    int tamperStep = -1;
    std::function<void(sim::Host&)> tamper;
    // The 3D sun as the user set it up, and whether the user was told that
    // the add-on could not keep it so.
    API_SunAngleSettings_SunPositionOption sunMode = API_SunPosition_GivenByDate;
    API_SunAngleSettings sun0{};
    bool persp0 = true;
    bool sunTold = false;
    bool kindChanged = false;
    // The add-on said that it could not put a north back and which north the
    // project holds now: that is the project's north from then on, whatever
    // the record and the georeference stand for (the guide says how to set
    // them right).
    bool northTold = false;
    // Archicad's Undo took back a north that the add-on wrote through the
    // place settings (when the geo-location refused it) and left the
    // geo-location and the records, which the headers call non-undoable:
    // the two halves of one command apart, until the add-on next reads the
    // project (its palette's poll, any action) or Redo joins them.
    bool undoSplit = false;
    std::vector<std::string> broken;
    std::map<std::string, int> calls;  // every call the run made, by name
    std::string scenario;

    // the add-on and the project, as the user left them
    bool started = false;
    double north0 = 90.0;
    API_Coord3D survey0{};
    double lastCarto = 90.0;
    std::set<double> entered{90.0};
    std::map<std::string, azm::ViewMode> seededViews;  // entries nobody changes
    std::map<std::string, std::set<azm::ViewMode>> changingViews;
    std::string file;
    // The survey point is locked, and must stay so after every step unless
    // the user was told it could not be locked again.
    bool keepLock = false;
    // The location was free: whatever the add-on reserved it must release,
    // unless the user was told it could not.
    bool releaseLocation = false;
    std::size_t handlesAtStart = 0;

    void Fresh() {
        host.Reset(false);
        host.RequireCommandScope(true);
        dgsim::Reset();
        ForgetViews();
        gNow = azm::palette::TimePoint(std::chrono::hours(100));
        azm::palette::SetNowSource(&FakeNow);
        host.AttachInProcess(sim::LinkedEntries(), AZM_RESOURCE_DIR);
        host.TakeCalls();
        handlesAtStart = host.LiveHandles();
    }

    void Arm(const std::string& call, int nth, bool throws) {
        failing = call;
        failingUse = nth;
        host.Fail(call, APIERR_GENERAL, true, nth, throws);
    }

    int Uses(const std::string& call) const {
        const auto it = calls.find(call);
        return it == calls.end() ? 0 : it->second;
    }

    void SetQuirks(bool on) {
        for (sim::Quirk q : quirks) host.SetQuirk(q, on);
    }

    void Finish() {
        SetQuirks(false);
        for (const std::string& c : sim::Host::SwitchableCalls()) host.Heal(c);
        Take();
    }

    void Take() {
        for (const auto& [name, n] : host.TakeCalls()) calls[name] += n;
    }

    void Broke(const std::string& step, const std::string& what) {
        broken.push_back(step + ": " + what);
    }

    // ---- what the host holds

    struct Held {
        bool projectOpen = false;
        double north = 0;
        API_Coord3D survey{};
        std::optional<std::string> northText;
        std::optional<std::string> viewsText;
        bool mark = false;
        std::optional<bool> box;  // while the palette is shown
        bool paletteShown = false;
        std::size_t lines = 0;
        std::size_t hostSaid = 0;
        int reportCalls = 0;
        int markSets = 0;
        API_GeoReferenceData georef{};
        double latitude = 0, longitude = 0;
        API_3DProjectionInfo projection{};
        bool surveyLocked = false;
        sim::Host::Holder holder = sim::Host::Holder::Nobody;
    };

    // Whether a line starting with `start` (after the prefix) was ever said.
    bool SaidEver(const std::string& start) const {
        for (const auto& line : host.Reports())
            if (line.text.rfind(kPrefix + start, 0) == 0)
                return true;
        return false;
    }
    bool SaidWithin(const std::string& part) const {
        for (const auto& line : host.Reports())
            if (line.text.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::optional<dgsim::WindowId> Palette() const {
        return dgsim::FindByResource(azm::res::palette::kDialogId);
    }

    Held Look() {
        Take();
        Held h;
        h.projectOpen = host.ProjectOpen();
        if (h.projectOpen) {
            h.north = host.NorthDeg();
            h.survey = host.GeoLocation().surveyPointPosition;
            h.northText = TextOf(host.Record(kNorthRecord));
            h.viewsText = TextOf(host.Record(kViewsRecord));
        }
        const auto flags = host.MenuFlags(kToggleMenu);
        h.mark = flags && (*flags & API_MenuItemChecked) != 0;
        if (const auto w = Palette()) {
            const auto info = dgsim::Describe(*w);
            if (info && info->visible) {
                h.paletteShown = true;
                if (const auto box = dgsim::DescribeItem(*w, kTrueNorth))
                    h.box = box->checked;
            }
        }
        h.lines = host.Reports().size();
        h.hostSaid = host.HostMessages().size();
        h.reportCalls = Uses("ACAPI_WriteReport");
        h.markSets = Uses("ACAPI_MenuItem_SetMenuItemFlags");
        if (h.projectOpen) {
            const API_GeoLocation geo = host.GeoLocation();
            h.georef = geo.geoReferenceData;
            h.latitude = geo.placeInfo.latitude;
            h.longitude = geo.placeInfo.longitude;
            h.projection = host.Projection();
            h.surveyLocked = host.SurveyLocked();
            h.holder = host.Teamwork().holder;
        }
        return h;
    }

    // The georeference holds the survey, all of it, as the dialog wrote it.
    static bool HoldsTheSurvey(const Held& h) {
        const API_GeoReferenceData& g = h.georef;
        return g.eastings == -kSurveyY && g.northings == -kSurveyX &&
               g.orthogonalHeight == kSurveyHeight && g.name.ToUtf8() == "EPSG:5514" &&
               g.geodeticDatum.ToUtf8() == "S-JTSK" && g.verticalDatum.ToUtf8() == "Bpv" &&
               g.mapProjection.ToUtf8() == "K\xC5\x99ov\xC3\xA1k" && g.scale == 1.0;
    }

    static bool On(const Held& h) { return h.northText && ParseNorth(*h.northText).flag == 1; }
    // The cartographic north the project stands for.
    static double CartoOf(const Held& h) {
        return On(h) ? ParseNorth(*h.northText).carto : h.north;
    }

    bool Satisfied(const Intent& in, const Held& before, const Held& after) const {
        switch (in.kind) {
            case Intent::Nothing:
                return On(after) == On(before) && AngleGap(after.north, before.north) <= kTol;
            case Intent::Flip:
                return On(after) != On(before);
            case Intent::On:
                return On(after);
            case Intent::Off:
                return !On(after);
            case Intent::Carto:
                return On(after) == On(before) && AngleGap(CartoOf(after), in.carto) <= kTol;
            case Intent::Georef:
                return HoldsTheSurvey(after);
            case Intent::PaletteShown:
                return after.paletteShown;
            case Intent::Mode: {
                std::map<std::string, int> views;
                if (after.viewsText) {
                    const auto parsed = ParseViews(*after.viewsText);
                    if (!parsed)
                        return false;
                    views = *parsed;
                }
                const auto it = views.find(in.view);
                const int stored = it == views.end() ? 0 : it->second;
                if (stored != in.mode)
                    return false;
                if (in.mode == azm::TrueNorth)
                    return On(after);
                if (in.mode == azm::CartoNorth)
                    return !On(after);
                return true;
            }
        }
        return false;
    }

    // ---- the rules, after every step (kRules, below the class)

    // `boxLags`: the failed call kept the palette's box from being brought
    // up to date in this step.
    void Check(const std::string& step, const Held& h, bool boxLags = false);
    // The step rules (kStepRules): what the step did, from before to after.
    void Judge(const std::string& step, const StepSight& sight);

    // After a step, Archicad's Undo and then its Redo, each judged as a step
    // of the host's own: the add-on hears of neither.
    void UndoAndRedo(const std::string& step);
    void HostStep(const std::string& step, const std::function<bool()>& act);

    // A step: `act` plays the user or the host and returns whether it
    // reached the add-on at all (a menu not registered, a palette not shown).
    // Each step is followed by Archicad's Undo and Redo.
    void Step(const std::string& step, bool direct, const Intent& intent,
              const std::function<bool()>& act, const std::string& view = {});

    // ---- the user's actions

    void StartAddOn() {
        const std::size_t before = host.Reports().size();
        const auto r = host.Start();
        started =
            r.registerResult == NoError && r.initializeCalled && r.initializeResult == NoError;
        for (std::size_t i = before; i < host.Reports().size(); ++i)
            viewsOffSaid = viewsOffSaid || host.Reports()[i].text == kViewsOff;
    }

    void NewProject() {
        host.NewProject(kPragueLat, kPragueLon, 90.0);
        keepLock = false;
        releaseLocation = false;
        host.SetSurveyPoint(120.0, -35.0, 4.0);
        host.SetSunMode(sunMode);
        sun0 = sim::SunOf(host.Projection());
        persp0 = host.Projection().isPersp;
        sunTold = false;
        kindChanged = false;
        northTold = false;
        north0 = 90.0;
        survey0 = host.GeoLocation().surveyPointPosition;
        lastCarto = 90.0;
        entered = {90.0};
        seededViews.clear();
        changingViews.clear();
    }

    void MenuToggle(const std::string& step) {
        Step(step, true, {Intent::Flip}, [&] { return host.ChooseMenu(kToggleMenu); });
    }

    void SeedViews(const std::map<std::string, azm::ViewMode>& entries) {
        std::string text = "AZMV1\n";
        for (const auto& [key, mode] : entries) text += key + " " + std::to_string(mode) + "\n";
        host.PutRecord(kViewsRecord, {1, 0x6D6D, text + std::string(1, '\0')});
        seededViews = entries;
    }

    // The mode a seeded view asks for, as an intent.
    Intent ViewIntent(azm::ViewMode mode) const {
        if (mode == azm::TrueNorth)
            return {Intent::On};
        if (mode == azm::CartoNorth)
            return {Intent::Off};
        return {Intent::Nothing};
    }

    bool OnPalette(const std::function<bool(dgsim::WindowId)>& play) {
        const auto w = Palette();
        return w && play(*w);
    }

    // After the scenario: nothing fails any more, one clean toggle must work.
    void CleanToggle() {
        Finish();
        if (!host.ProjectOpen())
            NewProject();
        if (!started) {
            // Archicad started again.
            host.Stop();
            ForgetViews();
            host.AttachInProcess(sim::LinkedEntries(), AZM_RESOURCE_DIR);
            StartAddOn();
        }
        const Held before = Look();
        const bool asked = host.ChooseMenu(kToggleMenu);
        const Held after = Look();
        Check("clean toggle", after);
        if ((!asked || On(after) == On(before)) && !SaidWithin(kUnexpected))
            Broke("clean toggle", "did not toggle");
        host.Stop();
        Take();
        // Counted from the run's start: a run in the same process before it
        // answers for its own.
        if (host.LiveHandles() != handlesAtStart)
            Broke("end", std::to_string(host.LiveHandles() - handlesAtStart) +
                             " memory handles never freed");
    }
};

// ---- the rules

// What the rules read after a step: what the host holds, and what the run
// knows of how it got there.
struct Sight {
    const Run& run;
    const Run::Held& h;
    bool boxLags;
    const NorthRecord* record;  // the north record as read; null when there is none
    bool valid;                 // the record is one the add-on writes
    bool on;                    // true north in force, as the record says
};

// A rule of the sweeps: its name, which a broken rule prints; what breaks it
// (an empty fault: it holds); and when a run is exempt from it, because the
// user was told or the host kept the add-on from bringing it right (none:
// never). A new failure path that a rule must allow for gets its exemption
// here, in the rule's row; a new thing the project must keep, a new row.
struct Rule {
    const char* name;
    bool projectClosed;  // judged while no project is open, instead of while one is
    std::function<std::string(const Sight&)> fault;
    std::function<bool(const Sight&)> exempt;
};

// The user was told, in a line holding `text`, at any time of the run.
std::function<bool(const Sight&)> Told(std::string text) {
    return [text](const Sight& s) { return s.run.SaidWithin(text); };
}
bool NorthTold(const Sight& s) {
    return s.run.northTold;
}
bool MarkLags(const Sight& s) {
    return s.run.markLags;
}
// While Undo holds a command's halves apart, a record that no longer fits
// the north is how the add-on recognises it at its next action.
bool NorthToldOrUndoSplit(const Sight& s) {
    return s.run.northTold || s.run.undoSplit;
}

// The user was told in a line that starts with `text`, after the prefix.
std::function<bool(const Sight&)> Began(std::string text) {
    return [text](const Sight& s) { return s.run.SaidEver(text); };
}

// The view record's entries; none when it is not one the add-on writes, and
// no entries when there is no record.
std::optional<std::map<std::string, int>> ViewsOf(const Run::Held& h) {
    return h.viewsText ? ParseViews(*h.viewsText) : std::map<std::string, int>();
}

std::string Both(std::string a, const std::string& b) {
    return a.empty() || b.empty() ? a + b : a + "; " + b;
}

const char* NorthName(bool on) {
    return on ? "true" : "cartographic";
}

const std::vector<Rule> kRules = {
    {"no check mark without a project", true,
     [](const Sight& s) { return s.h.mark ? std::string("check mark set") : std::string(); },
     MarkLags},
    {"a finite north", false,
     [](const Sight& s) {
         return std::isfinite(s.h.north) ? std::string() : "north " + Num(s.h.north);
     },
     nullptr},
    {"a north record the add-on writes", false,
     [](const Sight& s) {
         return s.record && !s.valid ? "\"" + *s.h.northText + "\"" : std::string();
     },
     nullptr},
    {"a cartographic north record holds the north and no convergence", false,
     [](const Sight& s) {
         if (!s.valid || s.on)
             return std::string();
         if (s.record->convergence != 0.0)
             return "convergence " + Num(s.record->convergence);
         return AngleGap(s.h.north, s.record->carto) > kTol
                    ? "north " + Num(s.h.north) + " is not " + Num(s.record->carto)
                    : std::string();
     },
     NorthTold},
    // So that a north changed underneath is recognised.
    {"the record was written for the north the project holds", false,
     [](const Sight& s) {
         return s.valid && std::isfinite(s.record->north) &&
                        AngleGap(s.h.north, s.record->north) > kTol
                    ? "written for " + Num(s.record->north) + ", held " + Num(s.h.north)
                    : std::string();
     },
     NorthToldOrUndoSplit},
    {"the record's convergence is the place's", false,
     [](const Sight& s) {
         return s.on && std::fabs(s.record->convergence - kPragueConv) > kTol
                    ? "convergence " + Num(s.record->convergence)
                    : std::string();
     },
     nullptr},
    {"the record's cartographic north was entered", false,
     [](const Sight& s) {
         if (!s.on)
             return std::string();
         for (double e : s.run.entered)
             if (AngleGap(e, s.record->carto) <= kTol)
                 return std::string();
         return "cartographic north " + Num(s.record->carto) + " that nobody entered";
     },
     nullptr},
    {"true north is the cartographic north less the convergence", false,
     [](const Sight& s) {
         return s.on && AngleGap(s.h.north, s.record->carto - s.record->convergence) > kTol
                    ? "north " + Num(s.h.north) + " is not " + Num(s.record->carto) + " - " +
                          Num(s.record->convergence)
                    : std::string();
     },
     NorthToldOrUndoSplit},
    {"without a record the north is the cartographic north", false,
     [](const Sight& s) {
         return !s.record && AngleGap(s.h.north, s.run.lastCarto) > kTol
                    ? "north " + Num(s.h.north) + " is not " + Num(s.run.lastCarto)
                    : std::string();
     },
     NorthToldOrUndoSplit},
    // The survey point marks a surveyed point: no north moves it.
    {"the survey point stays", false,
     [](const Sight& s) {
         const API_Coord3D& p = s.h.survey;
         const API_Coord3D& p0 = s.run.survey0;
         return p.x != p0.x || p.y != p0.y || p.z != p0.z
                    ? "moved from (" + Num(p0.x) + ", " + Num(p0.y) + ") to (" + Num(p.x) + ", " +
                          Num(p.y) + ")"
                    : std::string();
     },
     Told(kSurveyNotKept)},
    // A plan point maps where it did, but for a new cartographic north's
    // turn about the survey point: the project origin, through the
    // georeference, against where the survey and the cartographic north put
    // it.
    {"the project origin maps where the survey puts it", false,
     [](const Sight& s) {
         const API_GeoReferenceData& g = s.h.georef;
         if (!azm::HoldsPosition(g.eastings, g.northings))
             return std::string();
         const azm::GridAxis axis = azm::PlanXAxis(Run::CartoOf(s.h));
         const double dx = -s.run.survey0.x, dy = -s.run.survey0.y;
         const double e = -kSurveyY + dx * axis.abscissa - dy * axis.ordinate;
         const double n = -kSurveyX + dx * axis.ordinate + dy * axis.abscissa;
         const double hx = -s.h.survey.x, hy = -s.h.survey.y;
         const double he = g.eastings + hx * g.xAxisAbscissa - hy * g.xAxisOrdinate;
         const double hn = g.northings + hx * g.xAxisOrdinate + hy * g.xAxisAbscissa;
         return std::hypot(he - e, hn - n) > 1e-6
                    ? "(" + Num(he) + ", " + Num(hn) + "), not (" + Num(e) + ", " + Num(n) + ")"
                    : std::string();
     },
     [](const Sight& s) { return s.run.SaidWithin(kSurveyNotKept) || NorthToldOrUndoSplit(s); }},
    {"a view record the add-on writes", false,
     [](const Sight& s) {
         return s.h.viewsText && !ParseViews(*s.h.viewsText) ? "\"" + *s.h.viewsText + "\""
                                                             : std::string();
     },
     [](const Sight& s) { return s.run.seededViews.empty() && s.run.changingViews.empty(); }},
    {"the view record keeps the entries nobody changes", false,
     [](const Sight& s) {
         const auto views = ViewsOf(s.h);
         std::string fault;
         for (const auto& [key, mode] : s.run.seededViews) {
             if (!views)
                 break;
             const auto it = views->find(key);
             if (it == views->end() || it->second != mode)
                 fault = Both(fault, "lost the entry of view " + key);
         }
         return fault;
     },
     nullptr},
    {"the view record holds only modes that were chosen", false,
     [](const Sight& s) {
         const auto views = ViewsOf(s.h);
         std::string fault;
         for (const auto& [key, modes] : s.run.changingViews) {
             if (!views)
                 break;
             const auto it = views->find(key);
             const int mode = it == views->end() ? azm::KeepNorth : it->second;
             if (modes.count(static_cast<azm::ViewMode>(mode)) == 0)
                 fault = Both(fault, "mode " + std::to_string(mode) + " for view " + key);
         }
         return fault;
     },
     nullptr},
    // A georeference is unset or the survey's, never half of it, and lies in
    // the grid as the cartographic north the project stands for says.
    {"a georeference holds the whole survey", false,
     [](const Sight& s) {
         const API_GeoReferenceData& g = s.h.georef;
         const bool set = azm::HoldsPosition(g.eastings, g.northings) || !g.name.IsEmpty();
         return set && !Run::HoldsTheSurvey(s.h) ? "(" + Num(g.eastings) + ", " + Num(g.northings) +
                                                       ", " + Num(g.orthogonalHeight) + ")"
                                                 : std::string();
     },
     NorthTold},
    {"the georeference's axis is the cartographic north's", false,
     [](const Sight& s) {
         const API_GeoReferenceData& g = s.h.georef;
         if (!azm::HoldsPosition(g.eastings, g.northings) && g.name.IsEmpty())
             return std::string();
         const azm::GridAxis axis = azm::PlanXAxis(Run::CartoOf(s.h));
         return std::fabs(g.xAxisAbscissa - axis.abscissa) > kTol ||
                        std::fabs(g.xAxisOrdinate - axis.ordinate) > kTol
                    ? "(" + Num(g.xAxisAbscissa) + ", " + Num(g.xAxisOrdinate) +
                          ") for cartographic north " + Num(Run::CartoOf(s.h))
                    : std::string();
     },
     NorthToldOrUndoSplit},
    // A 3D sun that follows place, date and time still does, at its date;
    // any other keeps its angles. Another kind of projection is another
    // view, whose sun the add-on leaves alone.
    {"the 3D sun is the one the user set", false,
     [](const Sight& s) {
         const API_SunAngleSettings& sun = sim::SunOf(s.h.projection);
         const API_SunAngleSettings& sun0 = s.run.sun0;
         const bool sameMoment = sun.year == sun0.year && sun.month == sun0.month &&
                                 sun.day == sun0.day && sun.hour == sun0.hour &&
                                 sun.minute == sun0.minute && sun.second == sun0.second &&
                                 sun.summerTime == sun0.summerTime;
         const bool sameAngles =
             sun.sunPosOpt == API_SunPosition_GivenByDate ||
             (sun.sunAzimuth == sun0.sunAzimuth && sun.sunAltitude == sun0.sunAltitude);
         return sun.sunPosOpt != sun0.sunPosOpt || !sameMoment || !sameAngles
                    ? "mode " + std::to_string(int(sun.sunPosOpt)) + ", azimuth " +
                          Num(sun.sunAzimuth) + ", not mode " +
                          std::to_string(int(sun0.sunPosOpt)) + ", azimuth " + Num(sun0.sunAzimuth)
                    : std::string();
     },
     [](const Sight& s) { return s.run.sunTold || s.run.kindChanged; }},
    {"the project's location stays", false,
     [](const Sight& s) {
         return s.h.latitude != kPragueLat || s.h.longitude != kPragueLon
                    ? Num(s.h.latitude) + ", " + Num(s.h.longitude)
                    : std::string();
     },
     nullptr},
    // What a change took to be made is given back on every path.
    {"a locked survey point is locked again", false,
     [](const Sight& s) {
         return s.run.keepLock && !s.h.surveyLocked ? std::string("left unlocked") : std::string();
     },
     Began(kNotLockedAgain)},
    {"a location the add-on reserved is released", false,
     [](const Sight& s) {
         return s.run.releaseLocation && s.h.holder == sim::Host::Holder::ThisUser
                    ? std::string("still reserved by the add-on")
                    : std::string();
     },
     Began(kNotReleased)},
    {"the check mark says the record's north", false,
     [](const Sight& s) {
         return s.h.mark != s.on
                    ? std::string(s.h.mark ? "set" : "clear") + " for " + NorthName(s.on) + " north"
                    : std::string();
     },
     MarkLags},
    {"the palette's box says the record's north", false,
     [](const Sight& s) {
         return s.h.box && *s.h.box != s.on ? std::string(*s.h.box ? "checked" : "clear") +
                                                  " for " + NorthName(s.on) + " north"
                                            : std::string();
     },
     [](const Sight& s) { return s.boxLags; }},
};

void Run::Check(const std::string& step, const Held& h, bool boxLags) {
    kindChanged = kindChanged || (h.projectOpen && h.projection.isPersp != persp0);
    NorthRecord record;
    if (h.northText)
        record = Followed(ParseNorth(*h.northText), h.north);
    const bool valid = h.northText && record.readable && (record.flag == 0 || record.flag == 1) &&
                       std::isfinite(record.convergence) && std::isfinite(record.carto);
    const bool on = valid && record.flag == 1;
    const Sight sight{*this, h, boxLags, h.northText ? &record : nullptr, valid, on};
    for (const Rule& rule : kRules) {
        if (rule.projectClosed == h.projectOpen)
            continue;
        // After an exception the add-on does not promise the project whole:
        // it stops and asks the user to check it (the step rules still hold).
        if (SaidWithin(kUnexpected) || (rule.exempt && rule.exempt(sight)))
            continue;
        const std::string fault = rule.fault(sight);
        if (!fault.empty())
            Broke(step, std::string(rule.name) + ": " + fault);
    }
    if (valid)
        lastCarto = record.carto;
}

// What the step rules read: the step, what the host held before and after
// it, and what the run made of it.
struct StepSight {
    const Run& run;
    const Run::Held& before;
    const Run::Held& after;
    const Intent& intent;
    bool direct;                           // the user asked directly, not a view or an event
    const std::vector<std::string>& said;  // the lines of this step
    bool reached = false;                  // the step reached a started add-on with a project open
    bool success = false;                  // a line said that the change was made
    bool took = false;                     // the project holds what the step asked for
    bool wanted = false;                   // asked for something the project did not already have
    bool told = false;  // the user heard something (or had heard it for this view)
    std::vector<std::string> hostLines = {};  // what the host said in this step
};

// A step rule: its name, which a broken rule prints; whether it is judged
// only for a step that reached a started add-on with a project open (the
// others are the host's to explain); what breaks it; and when a run is
// exempt from it (none: never). A new thing one user action must do, or
// must not, is a new row.
struct StepRule {
    const char* name;
    bool reachedOnly;
    std::function<std::string(const StepSight&)> fault;
    std::function<bool(const StepSight&)> exempt;
};

const std::vector<saidtexts::Text>& MarkedTexts() {
    static const std::vector<saidtexts::Text> texts = saidtexts::FromSources(AZM_RESOURCE_DIR);
    return texts;
}

const std::vector<StepRule> kStepRules = {
    // So the user guide holds every line.
    {"every line is made of the texts the add-on marks as said", false,
     [](const StepSight& s) {
         std::string fault;
         for (const std::string& t : s.said)
             if (!saidtexts::MadeOf(t, MarkedTexts(), saidtexts::ExampleValues()))
                 fault = Both(fault, "\"" + t + "\"");
         return fault;
     },
     nullptr},
    {"a success line only for a change that took effect", true,
     [](const StepSight& s) {
         return s.success && !s.took ? std::string("the change did not take effect")
                                     : std::string();
     },
     nullptr},
    {"a line that says nothing changed is true", true,
     [](const StepSight& s) {
         const Run::Held& b = s.before;
         const Run::Held& a = s.after;
         const bool changed = AngleGap(a.north, b.north) > kTol ||
                              std::fabs(a.survey.x - b.survey.x) > 1e-6 ||
                              std::fabs(a.survey.y - b.survey.y) > 1e-6 ||
                              !SameGeoref(a.georef, b.georef) || a.northText != b.northText;
         std::string fault;
         for (const std::string& t : s.said)
             if (!s.success && changed && SaysNothingChanged(t))
                 fault = Both(fault, "\"" + t + "\" but the project changed");
         return fault;
     },
     nullptr},
    {"what was asked for happens, or the user is told", true,
     [](const StepSight& s) {
         if (!s.wanted || s.took || s.told)
             return std::string();
         return std::string(s.direct ? "asked directly, nothing happened and nothing was said"
                                     : "the view's north was not applied and nothing was said");
     },
     nullptr},
    // Archicad would not survive it (the host says where it came from).
    {"no exception leaves the add-on for the host", false,
     [](const StepSight& s) {
         std::string fault;
         for (const std::string& m : s.hostLines)
             if (m.rfind("an exception left the add-on's ", 0) == 0)
                 fault = Both(fault, m);
         return fault;
     },
     nullptr},
    {"the north changes only when asked", true,
     [](const StepSight& s) {
         return s.intent.kind == Intent::Nothing && !s.took ? std::string("it changed")
                                                            : std::string();
     },
     nullptr},
};

void Run::Judge(const std::string& step, const StepSight& sight) {
    for (const StepRule& rule : kStepRules) {
        if (rule.reachedOnly && !sight.reached)
            continue;
        if (rule.exempt && rule.exempt(sight))
            continue;
        const std::string fault = rule.fault(sight);
        if (!fault.empty())
            Broke(step, std::string(rule.name) + ": " + fault);
    }
}

void Run::Step(const std::string& step, bool direct, const Intent& intent,
               const std::function<bool()>& act, const std::string& view) {
    const Held before = Look();
    const int usesBefore = Uses(failing);
    const bool quirksNow = quirkStep == stepIndex;
    if (quirksNow)
        SetQuirks(true);
    const bool asked = act();
    if (quirksNow)
        SetQuirks(false);
    if (tamper && tamperStep == stepIndex)
        tamper(host);
    ++stepIndex;
    const Held after = Look();
    // What the step's lines told the user.
    std::vector<std::string> said;
    for (std::size_t i = before.lines; i < host.Reports().size(); ++i) {
        const std::string& t = host.Reports()[i].text;
        said.push_back(t);
        sunTold = sunTold || t.find(kSunNotKept) != std::string::npos;
        if (after.projectOpen &&
            t.find("; sever projektu je nyní " + azm::Deg(vexal::NormDeg(after.north))) !=
                std::string::npos) {
            northTold = true;
            entered.insert(vexal::NormDeg(after.north));
        }
    }
    const bool fired = !failing.empty() && usesBefore < failingUse && Uses(failing) >= failingUse;
    if (intent.kind == Intent::Carto && after.northText == std::nullopt &&
        AngleGap(after.north, intent.carto) <= kTol)
        lastCarto = intent.carto;
    // The mark cannot follow when the host refuses to read or set it, and
    // a project event cannot show a record it failed to read; the next
    // step must bring them right (every step is checked).
    // A mark the host would not set stays behind until the add-on next
    // sets it (the host's call log tells when).
    const bool markCallFailed = failing == "ACAPI_MenuItem_GetMenuItemFlags" ||
                                failing == "ACAPI_MenuItem_SetMenuItemFlags";
    // So does a mark, or a box, that a project event could not bring up
    // to date because it could not read the record, or the north the
    // record is judged by.
    const bool eventReadFailed =
        (failing == "ACAPI_ModulData_Get" || failing == "ACAPI_GeoLocation_GetPlaceSets") &&
        !direct && intent.kind == Intent::Nothing;
    // A host that hands out no record's data leaves the add-on nothing to
    // set the mark or the box by.
    const bool noRecordData =
        std::find(quirks.begin(), quirks.end(), sim::Quirk::NullHandle) != quirks.end() &&
        (quirkStep < 0 || quirksNow);
    if ((fired && (markCallFailed || eventReadFailed)) || noRecordData)
        markLags = true;
    else if (after.markSets > before.markSets)
        markLags = false;
    Check(step, after, (fired && eventReadFailed) || noRecordData);
    // An add-on that did not start is the host's to explain.
    StepSight sight{*this, before, after, intent, direct, said};
    for (std::size_t i = before.hostSaid; i < host.HostMessages().size(); ++i)
        sight.hostLines.push_back(host.HostMessages()[i]);
    sight.reached = asked && after.projectOpen && started;
    if (sight.reached) {
        for (const std::string& t : said)
            sight.success = sight.success || t.rfind(kPrefix + "georeference ", 0) == 0 ||
                            t.rfind(kPrefix + "skutečný sever ", 0) == 0 ||
                            t.rfind(kPrefix + "kartografický sever ", 0) == 0;
        sight.took = Satisfied(intent, before, after);
        // Asked for something the project did not already have.
        sight.wanted = intent.kind != Intent::Nothing && !Satisfied(intent, before, before);
        sight.told = after.lines > before.lines || after.reportCalls > before.reportCalls ||
                     after.hostSaid > before.hostSaid;
        if (!direct && !view.empty()) {
            if (sight.wanted && !sight.took && sight.told)
                viewsTold.insert(view);
            sight.told = sight.told || viewsOffSaid || viewsTold.count(view) != 0;
        }
    }
    Judge(step, sight);
    UndoAndRedo(step);
}

void Run::HostStep(const std::string& step, const std::function<bool()>& act) {
    const Held before = Look();
    if (!act())
        return;
    // The palette's poll is how the add-on notices: Archicad idles after
    // its Undo as after anything else.
    gNow += 2s;
    dgsim::RunIdlePass();
    const Held after = Look();
    std::vector<std::string> said;
    for (std::size_t i = before.lines; i < host.Reports().size(); ++i)
        said.push_back(host.Reports()[i].text);
    Check(step, after);
    StepSight sight{*this, before, after, Intent(), false, said};
    for (std::size_t i = before.hostSaid; i < host.HostMessages().size(); ++i)
        sight.hostLines.push_back(host.HostMessages()[i]);
    Judge(step, sight);
}

void Run::UndoAndRedo(const std::string& step) {
    if (!host.ProjectOpen() || host.UndoSteps().empty())
        return;
    const bool lagged = markLags;
    const int markSets = Look().markSets;
    // The kit documents no notification of Archicad's Undo: the check mark
    // is set again only when the add-on next hears from the host.
    markLags = true;
    const double north = host.NorthDeg();
    // The palette's poll is the add-on's next read after the Undo.
    const bool polled = Look().paletteShown;
    HostStep(step + ", Archicad's Undo", [&] {
        const bool undone = host.Undo().has_value();
        undoSplit = !polled && AngleGap(host.NorthDeg(), north) > kTol;
        return undone;
    });
    undoSplit = false;
    HostStep(step + ", Archicad's Redo", [&] { return host.Redo().has_value(); });
    // Undone and redone, the project is as the step left it: so is a mark
    // that nobody set meanwhile.
    if (Look().markSets == markSets)
        markLags = lagged;
}

// ---- the scenarios

void ToggleAndBack(Run& r) {
    r.StartAddOn();
    r.NewProject();
    r.MenuToggle("toggle");
    r.MenuToggle("toggle back");
}

void SaveAndReopen(Run& r) {
    r.StartAddOn();
    r.NewProject();
    r.MenuToggle("toggle");
    r.Step("save, close, reopen", false, {Intent::Nothing}, [&] {
        std::string error;
        r.host.SaveProject(r.file, &error);
        r.host.CloseProject();
        r.host.OpenProject(r.file, &error);
        return true;
    });
    r.MenuToggle("toggle back");
}

void ViewsRemember(Run& r) {
    r.StartAddOn();
    r.NewProject();
    const std::string a = r.host.AddView("Sluneční studie").guid;
    const std::string b = r.host.AddView("Situace").guid;
    r.host.AddView("Řez A");
    const std::string d = r.host.AddView("Pohled jih").guid;
    r.SeedViews({{a, azm::TrueNorth}, {b, azm::CartoNorth}, {d, azm::TrueNorth}});
    r.Step(
        "open a true-north view", false, r.ViewIntent(azm::TrueNorth),
        [&] { return r.host.OpenView("Sluneční studie"); }, "Sluneční studie");
    r.Step(
        "open a view that keeps the north", false, r.ViewIntent(azm::KeepNorth),
        [&] { return r.host.OpenView("Řez A"); }, "Řez A");
    r.Step(
        "open a cartographic view", false, r.ViewIntent(azm::CartoNorth),
        [&] { return r.host.OpenView("Situace"); }, "Situace");
    r.Step(
        "back to the true-north view's tab", false, r.ViewIntent(azm::TrueNorth),
        [&] { return r.host.ActivateWindow("Sluneční studie"); }, "Sluneční studie");
    r.Step("a window from the Project Map", false, r.ViewIntent(azm::KeepNorth), [&] {
        r.host.ActivateOtherWindow();
        return true;
    });
    r.Step(
        "back to the cartographic view's tab", false, r.ViewIntent(azm::CartoNorth),
        [&] { return r.host.ActivateWindow("Situace"); }, "Situace");
}

void PaletteUse(Run& r) {
    r.StartAddOn();
    r.NewProject();
    const std::string a = r.host.AddView("Půdorys").guid;
    const std::string b = r.host.AddView("Situace").guid;
    r.SeedViews({{b, azm::CartoNorth}});
    r.changingViews[a] = {azm::KeepNorth, azm::CartoNorth};
    r.Step("open the palette", true, {Intent::PaletteShown},
           [&] { return r.host.ChooseMenu(kPaletteMenu); });
    r.Step(
        "open a view", false, r.ViewIntent(azm::KeepNorth),
        [&] { return r.host.OpenView("Půdorys"); }, "Půdorys");
    r.entered.insert(100.0);
    const Intent typed(Intent::Carto, 100.0);
    r.Step("type 100", true, typed, [&] {
        return r.OnPalette([&](dgsim::WindowId w) {
            const bool typedIn = bool(dgsim::Type(w, kNorthEdit, "100"));
            gNow += 801ms;
            dgsim::RunIdlePass();
            return typedIn;
        });
    });
    r.Step("check the box", true, {Intent::Flip}, [&] {
        return r.OnPalette(
            [](dgsim::WindowId w) { return bool(dgsim::ClickCheck(w, kTrueNorth)); });
    });
    r.entered.insert(180.0);
    r.Step("drag the arrow west", true, {Intent::Carto, 180.0}, [&] {
        return r.OnPalette([](dgsim::WindowId w) {
            const auto item = dgsim::DescribeItem(w, kArrow);
            if (!item)
                return false;
            const short cx = item->width / 2;
            const short cy = item->height / 2;
            const bool down = bool(dgsim::MouseDown(w, kArrow, cx - 10, cy));
            dgsim::MouseMove(w, kArrow, cx - 20, cy);
            return down && bool(dgsim::MouseUp(w, kArrow, cx - 20, cy));
        });
    });
    const Intent cartoView(Intent::Mode, 0, a, azm::CartoNorth);
    r.Step("choose cartographic north for the view", true, cartoView, [&] {
        return r.OnPalette(
            [](dgsim::WindowId w) { return bool(dgsim::ChoosePopUp(w, kModePopUp, 2)); });
    });
    r.Step("check the box again", true, {Intent::Flip}, [&] {
        return r.OnPalette(
            [](dgsim::WindowId w) { return bool(dgsim::ClickCheck(w, kTrueNorth)); });
    });
    r.Step("idle", false, {Intent::Nothing}, [&] {
        gNow += 2s;
        dgsim::RunIdlePass();
        return true;
    });
}

void EventsBetweenToggles(Run& r) {
    r.StartAddOn();
    r.NewProject();
    r.MenuToggle("toggle");
    r.Step("Teamwork changes received", false, {Intent::Nothing}, [&] {
        std::string error;
        r.host.SaveProject(r.file, &error);
        r.host.ReceiveChanges(r.file, &error);
        return true;
    });
    r.MenuToggle("toggle back");
    r.Step("project closed", false, {Intent::Nothing}, [&] {
        r.host.CloseProject();
        return true;
    });
    r.NewProject();
    r.Step("project created", false, {Intent::Nothing}, [] { return true; });
    r.MenuToggle("toggle in the new project");
    r.Step("project opened event", false, {Intent::Nothing}, [&] {
        r.host.SendProjectEvent(APINotify_Open);
        return true;
    });
}

// The georeference dialog gets the survey's values; the add-on's questions
// stay unanswered.
void AnswerTheSurvey() {
    dgsim::SetModalAnswerer([](const dgsim::ModalRecord& shown) -> std::vector<short> {
        if (shown.alert || shown.resId != georef::kDialogId)
            return {};
        dgsim::Type(shown.window, georef::kY, "742680,456");
        dgsim::Type(shown.window, georef::kX, "1043040,987");
        dgsim::Type(shown.window, georef::kHeight, "245,3");
        return {georef::kOk};
    });
}

// The survey's values confirmed in the georeference dialog, then the norths:
// a toggle leaves the georeference, a new cartographic north turns it.
void GeoreferenceFromTheSurvey(Run& r) {
    r.StartAddOn();
    r.NewProject();
    AnswerTheSurvey();
    r.Step("georeference from the survey", true, {Intent::Georef},
           [&] { return r.host.ChooseMenu(kGeorefMenu); });
    r.MenuToggle("toggle");
    r.entered.insert(100.0);
    r.Step("a new cartographic north", true, {Intent::Carto, 100.0}, [] {
        TypedInThePalette(100.0);
        return true;
    });
    r.MenuToggle("toggle back");
}

// Every question the add-on asks is answered yes; the georeference dialog
// gets the survey's values.
void AnswerYes() {
    dgsim::SetModalAnswerer([](const dgsim::ModalRecord& shown) -> std::vector<short> {
        if (shown.alert)
            return {1};
        if (shown.resId != georef::kDialogId)
            return {};
        dgsim::Type(shown.window, georef::kY, "742680,456");
        dgsim::Type(shown.window, georef::kX, "1043040,987");
        dgsim::Type(shown.window, georef::kHeight, "245,3");
        return {georef::kOk};
    });
}

// The survey point locked: each change asks to lift the lock, and the lock
// is back after it, whatever failed in between.
void LockedSurveyPoint(Run& r) {
    r.StartAddOn();
    r.NewProject();
    r.host.SetSurveyLocked(true);
    r.keepLock = true;
    AnswerYes();
    r.MenuToggle("toggle, unlocked for it");
    r.entered.insert(100.0);
    r.Step("a new cartographic north, unlocked for it", true, {Intent::Carto, 100.0}, [] {
        TypedInThePalette(100.0);
        return true;
    });
    r.MenuToggle("toggle back, unlocked for it");
}

// A Teamwork project whose location nobody holds: each change reserves it,
// reads the project again, writes, and releases it.
void FreeLocationInTeamwork(Run& r) {
    r.StartAddOn();
    r.NewProject();
    r.host.SetShared(true);
    r.releaseLocation = true;
    AnswerYes();
    r.MenuToggle("toggle, reserved for it");
    r.MenuToggle("toggle back, reserved for it");
    r.Step("georeference, reserved for it", true, {Intent::Georef},
           [&] { return r.host.ChooseMenu(kGeorefMenu); });
}

// The add-on's own last change taken back: a toggle, then a new cartographic
// north with the georeference it turns, each put back whole by the take-back
// command.
void TakeBackTheLastChange(Run& r) {
    r.StartAddOn();
    r.NewProject();
    AnswerTheSurvey();
    r.entered.insert(100.0);
    r.MenuToggle("toggle");
    r.Step("take the toggle back", true, {Intent::Flip},
           [&] { return r.host.ChooseMenu(kTakeBackMenu); });
    r.Step("georeference from the survey", true, {Intent::Georef},
           [&] { return r.host.ChooseMenu(kGeorefMenu); });
    r.Step("a new cartographic north", true, {Intent::Carto, 100.0}, [] {
        TypedInThePalette(100.0);
        return true;
    });
    r.Step("take the new north back", true, {Intent::Carto, 90.0},
           [&] { return r.host.ChooseMenu(kTakeBackMenu); });
}

struct Scenario {
    const char* name;
    void (*play)(Run&);
};
const Scenario kScenarios[] = {
    {"toggle and back", ToggleAndBack},
    {"toggle, save, reopen, toggle back", SaveAndReopen},
    {"views that remember a north", ViewsRemember},
    {"the palette", PaletteUse},
    {"project events between toggles", EventsBetweenToggles},
    {"the georeference from the survey", GeoreferenceFromTheSurvey},
    {"a locked survey point", LockedSurveyPoint},
    {"a free location in Teamwork", FreeLocationInTeamwork},
    {"the last change taken back", TakeBackTheLastChange},
};

std::string FileFor() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/azm-sweep-" + std::to_string(getpid()) +
           ".json";
}

}  // namespace

std::size_t ScenarioCount() {
    return std::size(kScenarios);
}

std::vector<std::string> ToldTexts() {
    return {kSurveyNotKept, kSunNotKept, kNotLockedAgain, kNotReleased, kUnexpected};
}

std::string RunName(const Case& c) {
    std::string name = kScenarios[c.scenario].name;
    if (c.sunMode != API_SunPosition_GivenByDate)
        name += ", 3D sun given by its angles";
    if (!c.call.empty())
        name += ", " + c.call + (c.throws ? " throwing" : " failing") + " at use " +
                std::to_string(c.nth);
    for (std::size_t i = 0; i < c.quirks.size(); ++i)
        name += (i == 0 ? ", quirk " : " and ") + sim::Host::QuirkName(c.quirks[i]);
    if (!c.quirks.empty())
        name += c.quirkStep < 0 ? " throughout" : " at step " + std::to_string(c.quirkStep + 1);
    return name;
}

std::vector<std::string> Play(const Case& c, Tally* tally) {
    Run r;
    r.file = FileFor();
    r.sunMode = c.sunMode;
    r.Fresh();
    if (!c.call.empty())
        r.Arm(c.call, c.nth, c.throws);
    r.quirks = c.quirks;
    r.quirkStep = c.quirkStep;
    r.tamperStep = c.tamperStep;
    r.tamper = c.tamper;
    if (c.quirkStep < 0)
        r.SetQuirks(true);
    kScenarios[c.scenario].play(r);
    r.Finish();
    if (tally != nullptr) {
        tally->calls = r.calls;
        tally->steps = r.stepIndex;
    }
    r.CleanToggle();
    std::remove(r.file.c_str());
    return r.broken;
}

std::vector<std::string> PlayAll(const std::vector<Case>& cases, unsigned* workersOut) {
    // Each child writes the broken rules of its runs, and the run it is in
    // before it starts one, to its pipe.
    std::vector<std::string> broken;
    const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    *workersOut = workers;
    std::vector<int> pipes;
    std::vector<pid_t> children;
    for (unsigned w = 0; w < workers; ++w) {
        int fd[2];
        if (pipe(fd) != 0) {
            broken.push_back("no pipe for a worker");
            return broken;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            broken.push_back("no process for a worker");
            return broken;
        }
        if (pid == 0) {
            // A run that hangs ends its process, and the parent names the run.
            alarm(300);
            close(fd[0]);
            FILE* out = fdopen(fd[1], "w");
            for (std::size_t i = w; i < cases.size(); i += workers) {
                std::fprintf(out, "RUN %zu\n", i);
                std::fflush(out);
                for (const std::string& b : Play(cases[i]))
                    std::fprintf(out, "BROKE %zu %s\n", i, b.c_str());
            }
            std::fprintf(out, "DONE\n");
            std::fclose(out);
            _exit(0);
        }
        close(fd[1]);
        pipes.push_back(fd[0]);
        children.push_back(pid);
    }
    std::size_t done = 0;
    for (unsigned w = 0; w < workers; ++w) {
        FILE* in = fdopen(pipes[w], "r");
        char line[4096];
        long current = -1;
        bool finished = false;
        while (std::fgets(line, sizeof line, in) != nullptr) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            if (text.rfind("RUN ", 0) == 0) {
                current = std::stol(text.substr(4));
                ++done;
            } else if (text.rfind("BROKE ", 0) == 0) {
                const std::size_t space = text.find(' ', 6);
                const std::size_t i = std::stoul(text.substr(6, space - 6));
                broken.push_back(RunName(cases[i]) + ": " + text.substr(space + 1));
            } else if (text == "DONE") {
                finished = true;
            }
        }
        std::fclose(in);
        int status = 0;
        waitpid(children[w], &status, 0);
        if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            broken.push_back((current >= 0 ? RunName(cases[std::size_t(current)]) : "worker") +
                             ": the process ended abnormally (status " + std::to_string(status) +
                             ")");
    }
    if (done != cases.size())
        broken.push_back(std::to_string(done) + " of " + std::to_string(cases.size()) +
                         " runs were played");
    return broken;
}

}  // namespace sweep
