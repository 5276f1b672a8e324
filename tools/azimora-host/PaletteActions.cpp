// The runner's actions for the north palette: the host's palette messages,
// the user's input on the palette, and what the palette shows. The palette is
// the newest window built from its dialog resource (azm::res::palette).
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Runner.hpp"
#include "dgsim/Control.hpp"
#include "kit/AzimoraResIDs.hpp"

namespace runner {
namespace {

namespace item = azm::res::palette;
constexpr short kPaletteResId = item::kDialogId;

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// The open palette, or a line saying there is none.
bool ThePalette(ActionContext& ctx, dgsim::WindowId* id) {
    const auto found = dgsim::FindByResource(kPaletteResId);
    if (!found) {
        ctx.Print("palette: there is no palette");
        return false;
    }
    *id = *found;
    return true;
}

// Prints why user input did not arrive (a disabled item, a hidden palette);
// that is what the user would meet, not a bad script line.
void Tell(ActionContext& ctx, const std::string& what, const dgsim::Outcome& outcome) {
    if (!outcome.delivered)
        ctx.Print("palette: " + what + " does nothing: " + outcome.why);
}

// Gives the open palette one piece of user input; what the user meets
// instead (no palette, input that does not arrive) is printed, not failed.
template <class Input>
bool OnPalette(ActionContext& ctx, const std::string& what, Input&& input) {
    dgsim::WindowId id = 0;
    if (ThePalette(ctx, &id))
        Tell(ctx, what, input(id));
    return true;
}

// A press, move or release at pixel X Y of the north arrow's item.
bool ArrowInput(ActionContext& ctx, const Args& a, const std::string& what,
                dgsim::Outcome (*input)(dgsim::WindowId, short, short, short)) {
    const short x = short(a.Integer(0)), y = short(a.Integer(1));
    return OnPalette(ctx, what, [&](dgsim::WindowId id) { return input(id, item::kArrow, x, y); });
}

// The pixel X Y of the arrow's item.
const std::vector<Param> kPixel = {Integer("X", kShortMin, kShortMax),
                                   Integer("Y", kShortMin, kShortMax)};

// Message 7 answers through a bool; a byte that no bool holds tells whether
// it was written at all. `param`: the message's parameter if given; for 7 a
// non-zero one (the default) passes the bool to fill, 0 passes none.
// `told`: the referenceID the callback is told, if not the one it registered.
bool SendMessage(ActionContext& ctx, API_PaletteMessageID id, std::optional<long long> param,
                 std::optional<Int32> told = std::nullopt) {
    unsigned char answer = 0xAA;
    const bool answerAsked = id == APIPalMsg_IsPaletteVisible && param.value_or(1) != 0;
    const GS::IntPtr value =
        answerAsked ? reinterpret_cast<GS::IntPtr>(&answer) : GS::IntPtr(param.value_or(0));
    const std::vector<Int32> refs = ctx.host.PaletteReferenceIDs();
    const auto result = refs.empty() ? std::nullopt
                                     : ctx.host.SendPaletteMessageAs(
                                           refs.front(), told.value_or(refs.front()), id, value);
    if (!result) {
        ctx.Print("palette message " + std::to_string(int(id)) + ": no palette is registered");
        return true;
    }
    std::string line =
        "palette message " + std::to_string(int(id)) + ": returned " + std::to_string(*result);
    if (answerAsked)
        line += answer == 0xAA ? ", visible not answered"
                               : std::string(", visible ") + (answer != 0 ? "true" : "false");
    ctx.Print(line);
    return true;
}

bool SendToAll(ActionContext& ctx, API_PaletteMessageID id) {
    const std::vector<Int32> refs = ctx.host.PaletteReferenceIDs();
    if (refs.empty())
        ctx.Print("palettes: no palette is registered");
    for (Int32 ref : refs) (void)ctx.host.SendPaletteMessage(ref, id, 0);
    return true;
}

void PrintPalette(ActionContext& ctx) {
    const auto found = dgsim::FindByResource(kPaletteResId);
    if (!found) {
        ctx.Print("palette: exists no");
        return;
    }
    const auto info = dgsim::Describe(*found);
    ctx.Print("palette: exists yes, object " + std::to_string(info->id) + ", visible " +
              (info->visible ? "yes" : "no") + ", docked " + (info->docked ? "yes" : "no") +
              (info->itemsDisabled ? ", items disabled by the host" : ""));
    for (const dgsim::ItemInfo& item : info->items) {
        std::vector<std::string> parts;
        if (item.kind == "PopUp") {
            std::string entry = "entry " + std::to_string(item.selected) + " of " +
                                std::to_string(item.entries.size());
            if (item.selected >= 1 && item.selected <= short(item.entries.size()))
                entry += " " + Quoted(item.entries[item.selected - 1]);
            parts.push_back(entry);
        } else if (item.kind == "IconItem" || item.kind == "IconButton") {
            parts.push_back(item.icon.IsValid()
                                ? "icon " + std::to_string(item.icon.GetResourceId())
                                : "no icon");
        } else if (item.kind != "UserItem") {
            parts.push_back(Quoted(item.text));
        }
        if (item.kind == "RealEdit")
            parts.push_back("value " + Fixed(item.value));
        if (item.kind == "CheckBox")
            parts.push_back(item.checked ? "checked" : "unchecked");
        parts.push_back(item.enabled ? "enabled" : "disabled");
        std::string line = "palette item " + std::to_string(item.id) + " " + item.kind + ":";
        for (std::size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? " " : ", ") + parts[i];
        ctx.Print(line);
    }
}

// ----------------------------------------------------------- the host's

const ActionRegistrar aMessage({
    .name = "palette message",
    .params = {Integer("N", -2147483647LL, 2147483647LL),
               Optional(Integer("PARAM", -2147483647LL, 2147483647LL))},
    .help = "Sends the host's palette message N (1 close, 2 hide begin, 3 hide end, 4 disable "
            "items, 5 enable items, 6 open, 7 is it visible?) to the add-on's palette and prints "
            "the result; for 7 also the answer. PARAM is the message's parameter; for 7 a "
            "non-zero PARAM (the default) passes a bool to fill, 0 passes none.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            return SendMessage(ctx, API_PaletteMessageID(a.Integer(0)),
                               a.Given(1) ? std::optional<long long>(a.Integer(1)) : std::nullopt);
        },
});

const ActionRegistrar aMisdirect({
    .name = "palette misdirect",
    .params = {Integer("N", -2147483647LL, 2147483647LL),
               Integer("REFID", -2147483647LL, 2147483647LL)},
    .help = "Sends palette message N to the add-on's palette callback as palette message does, "
            "but tells it the referenceID REFID instead of the one it registered (the callback "
            "of one palette can be told another's, as DG_Test's palettes check).",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            return SendMessage(ctx, API_PaletteMessageID(a.Integer(0)), std::nullopt,
                               Int32(a.Integer(1)));
        },
});

const ActionRegistrar aPalettes({
    .name = "palettes",
    .params = {OneOf({"hide", "show", "disable", "enable"})},
    .help = "The host hides all palettes (message 2) or shows them again (3), or disables (4) or "
            "enables (5) their items, as it does around its own modal work.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            static const API_PaletteMessageID kMessages[] = {
                APIPalMsg_HidePalette_Begin, APIPalMsg_HidePalette_End,
                APIPalMsg_DisableItems_Begin, APIPalMsg_DisableItems_End};
            return SendToAll(ctx, kMessages[a.Index(0)]);
        },
});

const ActionRegistrar aOpen({
    .name = "palette open",
    .help = "The host opens the add-on's palette (message 6).",
    .handler = [](ActionContext& ctx,
                  const Args&) { return SendMessage(ctx, APIPalMsg_OpenPalette, std::nullopt); },
});

const ActionRegistrar aFailCreate({
    .name = "fail palette-create",
    .params = {Optional(Keyword("item"), 1), Optional(Integer("N", 1, 32767), 1)},
    .help = "The next palette cannot be built: its window, or its item N, is not valid (the "
            "framework throws nothing).",
    .handler =
        [](ActionContext&, const Args& a) {
            dgsim::FailNextWindow(kPaletteResId, a.Given(1) ? short(a.Integer(1)) : short(0));
            return true;
        },
});

// ------------------------------------------------------------- the user's

const ActionRegistrar aType({
    .name = "palette type",
    .params = {Text("TEXT")},
    .help = "The user selects the palette's north field and types TEXT, one change per keystroke "
            "(decimal point or comma).",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            return OnPalette(ctx, "typing", [&](dgsim::WindowId id) {
                return dgsim::Type(id, item::kNorthEdit, a[0]);
            });
        },
});

const ActionRegistrar aCheck({
    .name = "palette check",
    .help = "The user clicks the palette's true-north check box.",
    .handler =
        [](ActionContext& ctx, const Args&) {
            return OnPalette(ctx, "the click", [&](dgsim::WindowId id) {
                return dgsim::ClickCheck(id, item::kTrueNorth);
            });
        },
});

const ActionRegistrar aMode({
    .name = "palette mode",
    .params = {Integer("N", 1, 32767)},
    .help = "The user chooses entry N of the view-mode pop-up: 1 keep the north, 2 cartographic "
            "north, 3 true north.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            return OnPalette(ctx, "the choice", [&](dgsim::WindowId id) {
                return dgsim::ChoosePopUp(id, item::kModePopUp, short(a.Integer(0)));
            });
        },
});

const ActionRegistrar aPress({
    .name = "palette press",
    .params = kPixel,
    .help = "The user presses the mouse button on the north arrow at pixel X Y of the arrow's "
            "item (origin at its top left, y downwards).",
    .handler = [](ActionContext& ctx,
                  const Args& a) { return ArrowInput(ctx, a, "the press", dgsim::MouseDown); },
});

const ActionRegistrar aMove({
    .name = "palette move",
    .params = kPixel,
    .help = "The mouse moves to pixel X Y of the arrow's item; a position outside the item leaves "
            "it.",
    .handler = [](ActionContext& ctx,
                  const Args& a) { return ArrowInput(ctx, a, "the move", dgsim::MouseMove); },
});

const ActionRegistrar aRelease({
    .name = "palette release",
    .params = kPixel,
    .help = "The user releases the mouse button at pixel X Y of the arrow's item.",
    .handler = [](ActionContext& ctx,
                  const Args& a) { return ArrowInput(ctx, a, "the release", dgsim::MouseUp); },
});

const ActionRegistrar aLeave({
    .name = "palette leave",
    .help = "The mouse leaves the north arrow's item.",
    .handler =
        [](ActionContext& ctx, const Args&) {
            return OnPalette(ctx, "leaving", [&](dgsim::WindowId id) {
                return dgsim::MouseLeave(id, item::kArrow);
            });
        },
});

const ActionRegistrar aHelp({
    .name = "palette help",
    .help = "The user clicks the palette's help button; the help alert is printed as 'dialog:' "
            "lines and closed with its button.",
    .handler =
        [](ActionContext& ctx, const Args&) {
            dgsim::WindowId id = 0;
            if (!ThePalette(ctx, &id))
                return true;
            Tell(ctx, "the click", dgsim::ClickButton(id, item::kHelp));
            return true;
        },
});

const ActionRegistrar aClose({
    .name = "palette close",
    .help = "The user clicks the palette's close box.",
    .handler =
        [](ActionContext& ctx, const Args&) {
            return OnPalette(ctx, "the close box",
                             [&](dgsim::WindowId id) { return dgsim::CloseBox(id); });
        },
});

const ActionRegistrar aDock({
    .name = "palette dock",
    .params = {OneOf({"on", "off"})},
    .help = "The user docks the palette into the host's palette area, or pulls it out to float "
            "again.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            return OnPalette(ctx, "docking",
                             [&](dgsim::WindowId id) { return dgsim::Dock(id, a.Index(0) == 0); });
        },
});

// ------------------------------------------------------- what it shows

const ActionRegistrar aPrint({
    .name = "print palette",
    .help = "Whether a palette object exists, its object number (new only when a new palette "
            "object is built), visibility and docking, then one line per item: its text, value, "
            "check state, pop-up selection and whether it takes input.",
    .handler =
        [](ActionContext& ctx, const Args&) {
            PrintPalette(ctx);
            return true;
        },
});

const ActionRegistrar aRender({
    .name = "render palette",
    .params = {Text("FILE.png"), Optional(Checked(Number("SCALE"),
                                                  [](double scale) {
                                                      return scale > 0 && scale <= 8
                                                                 ? ""
                                                                 : "is not above 0 and at most 8";
                                                  }))},
    .help = "Renders the palette as the user sees it into a PNG image, SCALE device pixels per "
            "pixel (default 1).",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            dgsim::WindowId id = 0;
            if (!ThePalette(ctx, &id))
                return true;
            std::string error;
            if (!dgsim::RenderPng(id, a[0], a.Given(1) ? a.Number(1) : 1.0, &error))
                return ctx.Fail("render palette: " + error);
            ctx.Print("palette: rendered to " + a[0]);
            return true;
        },
});

}  // namespace
}  // namespace runner
