// The runner's actions for the georeference: the simulated user's part in the
// next georeference dialog, opening it, and what the project holds and what
// the dialog showed. The dialog is the one built from its dialog resource
// (azm::res::georef).
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "Runner.hpp"
#include "dgsim/Control.hpp"
#include "kit/AzimoraResIDs.hpp"

namespace runner {
namespace {

using azm::res::kGeorefMenu;
using namespace azm::res::georef;

// What the user types into the next georeference dialog, in item order.
std::deque<std::vector<std::pair<short, std::string>>>& Fills() {
    static std::deque<std::vector<std::pair<short, std::string>>> fills;
    return fills;
}

// The grid pop-up's entry chosen in the next georeference dialog, 0 none.
std::deque<short>& Choices() {
    static std::deque<short> choices;
    return choices;
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A number as the user types it into the dialog: a decimal point or comma.
bool IsNumber(std::string word) {
    for (char& c : word)
        if (c == ',')
            c = '.';
    char* end = nullptr;
    (void)std::strtod(word.c_str(), &end);
    return !word.empty() && end != nullptr && *end == '\0';
}

std::string TextOf(const dgsim::ModalRecord& m, short id) {
    for (const auto& item : m.items)
        if (item.id == id)
            return item.text;
    return "(missing)";
}
// The grid pop-up: its entries, the chosen one marked with "*".
std::string SystemsOf(const dgsim::ModalRecord& m) {
    for (const auto& item : m.items) {
        if (item.id != kSystem)
            continue;
        std::string out = "system";
        for (std::size_t i = 0; i < item.entries.size(); ++i)
            out += std::string(i + 1 == static_cast<std::size_t>(item.selected) ? " *" : " ") +
                   Quoted(item.entries[i]);
        return out;
    }
    return "(missing)";
}
double ValueOf(const dgsim::ModalRecord& m, short id) {
    for (const auto& item : m.items)
        if (item.id == id)
            return item.value;
    return 0.0;
}

// Types the queued fill into a georeference dialog as it appears; the clicks
// wait in the framework's answer queue.
void TypeOnShow(const dgsim::ModalRecord& shown) {
    if (shown.alert || shown.resId != kDialogId || Fills().empty())
        return;
    const auto fill = Fills().front();
    Fills().pop_front();
    for (const auto& [item, text] : fill) (void)dgsim::Type(shown.window, item, text);
    const short choice = Choices().front();
    Choices().pop_front();
    if (choice != 0)
        (void)dgsim::ChoosePopUp(shown.window, kSystem, choice);
}

const ActionRegistrar aAnswer({
    .name = "georef answer",
    .params = {OneOf({"ok", "location", "cancel"}), Rest("[Y X HEIGHT] [system=N] [scale]")},
    .help = "Says in advance what the simulated user does in the next georeference dialog: types "
            "Y, X and the height (metres), chooses entry N (from 1) of the grid pop-up, ticks the "
            "box that writes the combined scale factor (scale), then OK "
            "(ok), ticks the check box that sets the project's location from Y and X and OK "
            "(location), or Cancel. Answers queue up with the other modal answers, one per "
            "dialog.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            std::vector<std::pair<short, std::string>> fill;
            std::size_t at = 1;
            if (a.size() >= 4 && IsNumber(a[1])) {
                for (const short item : {kY, kX, kHeight}) {
                    if (!IsNumber(a[at]))
                        return ctx.Fail("georef answer: \"" + a[at] + "\" is not a number");
                    fill.emplace_back(item, a[at++]);
                }
            }
            short choice = 0;
            bool scale = false;
            for (; at < a.size(); ++at) {
                const std::string& w = a[at];
                if (w == "scale") {
                    scale = true;
                    continue;
                }
                if (w.rfind("system=", 0) != 0 || !IsNumber(w.substr(7)) ||
                    std::atoi(w.c_str() + 7) < 1)
                    return ctx.Fail("georef answer: \"" + w +
                                    "\" is none of Y X HEIGHT, system=N (from 1), scale");
                choice = static_cast<short>(std::atoi(w.c_str() + 7));
            }
            Fills().push_back(fill);
            Choices().push_back(choice);
            dgsim::OnModalShown(TypeOnShow);
            static const std::vector<short> kClicks[] = {{kOk}, {kLocationCheck, kOk}, {kCancel}};
            std::vector<short> clicks = kClicks[a.Index(0)];
            if (scale && a.Index(0) != 2)
                clicks.insert(clicks.begin(), kScaleCheck);
            dgsim::QueueModalAnswer(clicks);
            return true;
        },
});

const ActionRegistrar aOpen({
    .name = "georef open",
    .help = "The user chooses the georeference command (menu " + std::to_string(kGeorefMenu) + ").",
    .handler =
        [](ActionContext& ctx, const Args&) {
            if (!ctx.host.ChooseMenu(kGeorefMenu))
                ctx.Print("georef: the command is not registered");
            return true;
        },
});

const ActionRegistrar pGeoref({
    .name = "print georef",
    .params = {Optional(Keyword("dialog"))},
    .help = "georef: the project's georeference (its six texts, then eastings, northings, height, "
            "the x axis and the scale, %.10f), or georef: no project; with dialog, what the last "
            "georeference dialog showed when it opened and how it was closed, or georef dialog: "
            "none",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            if (a.empty()) {
                if (!ctx.host.ProjectOpen()) {
                    ctx.Print("georef: no project");
                    return true;
                }
                const API_GeoReferenceData g = ctx.host.GeoLocation().geoReferenceData;
                ctx.Print("georef: name " + Quoted(g.name.ToUtf8()) + " datum " +
                          Quoted(g.geodeticDatum.ToUtf8()) + " vertical " +
                          Quoted(g.verticalDatum.ToUtf8()) + " projection " +
                          Quoted(g.mapProjection.ToUtf8()) + " description " +
                          Quoted(g.description.ToUtf8()) + " zone " + Quoted(g.mapZone.ToUtf8()));
                ctx.Print("georef: eastings " + Fixed(g.eastings) + " northings " +
                          Fixed(g.northings) + " height " + Fixed(g.orthogonalHeight));
                ctx.Print("georef: axis " + Fixed(g.xAxisAbscissa) + " " + Fixed(g.xAxisOrdinate) +
                          " scale " + Fixed(g.scale));
                return true;
            }
            const dgsim::ModalRecord* last = nullptr;
            for (const auto& m : dgsim::Modals())
                if (!m.alert && m.resId == kDialogId)
                    last = &m;
            if (last == nullptr) {
                ctx.Print("georef dialog: none");
                return true;
            }
            ctx.Print("georef dialog: title " + Quoted(last->title));
            ctx.Print("georef dialog: Y " + Fixed(ValueOf(*last, kY)) + " X " +
                      Fixed(ValueOf(*last, kX)) + " height " + Fixed(ValueOf(*last, kHeight)));
            ctx.Print("georef dialog: " + TextOf(*last, kSource));
            ctx.Print("georef dialog: " + SystemsOf(*last));
            ctx.Print("georef dialog: " + TextOf(*last, kSystemNames));
            ctx.Print("georef dialog: " + TextOf(*last, kRotation));
            ctx.Print("georef dialog: " + TextOf(*last, kScale));
            ctx.Print("georef dialog: " + TextOf(*last, kLocation));
            ctx.Print(std::string("georef dialog: closed ") +
                      (last->result == 1 ? "accepted" : "cancelled"));
            return true;
        },
});

}  // namespace
}  // namespace runner
