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
}

const ActionRegistrar aAnswer({
    .name = "georef answer",
    .params = {OneOf({"ok", "location", "cancel"}),
               Rest("[Y X HEIGHT] [crs=TEXT] [datum=TEXT] [vertical=TEXT] [projection=TEXT]")},
    .help = "Says in advance what the simulated user does in the next georeference dialog: types "
            "Y, X and the height (metres) and the CRS texts given (one word each), then OK (ok), "
            "ticks the check box that sets the project's location from Y and X and OK "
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
            for (; at < a.size(); ++at) {
                const std::string& w = a[at];
                const std::size_t eq = w.find('=');
                const std::string key = eq == std::string::npos ? w : w.substr(0, eq);
                const short item = key == "crs"          ? kName
                                   : key == "datum"      ? kDatum
                                   : key == "vertical"   ? kVertical
                                   : key == "projection" ? kProjection
                                                         : 0;
                if (eq == std::string::npos || item == 0)
                    return ctx.Fail(
                        "georef answer: \"" + w +
                        "\" is none of Y X HEIGHT, crs=, datum=, vertical=, projection=");
                fill.emplace_back(item, w.substr(eq + 1));
            }
            Fills().push_back(fill);
            dgsim::OnModalShown(TypeOnShow);
            static const std::vector<short> kClicks[] = {{kOk}, {kLocationCheck, kOk}, {kCancel}};
            dgsim::QueueModalAnswer(kClicks[a.Index(0)]);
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
            ctx.Print("georef dialog: crs " + Quoted(TextOf(*last, kName)) + " " +
                      Quoted(TextOf(*last, kDatum)) + " " + Quoted(TextOf(*last, kVertical)) + " " +
                      Quoted(TextOf(*last, kProjection)));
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
