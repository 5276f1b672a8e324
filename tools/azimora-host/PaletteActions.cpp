// The runner's actions for the north palette: the host's palette messages,
// the user's input on the palette, and what the palette shows. The palette is
// the newest window built from dialog resource 32600.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dgsim/Control.hpp"
#include "sim/Actions.hpp"

namespace {

constexpr short kPaletteResId = 32600;
constexpr short kNorthEditItem = 3;
constexpr short kTrueNorthItem = 5;
constexpr short kArrowItem = 6;
constexpr short kModeItem = 8;
constexpr short kHelpItem = 9;

bool ParseInt(const std::string& text, long min, long max, long* out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == nullptr || *end != '\0' || v < min || v > max)
        return false;
    *out = v;
    return true;
}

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

std::string Fixed(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10f", v);
    return buf;
}

// The open palette, or a line saying there is none.
bool ThePalette(sim::ActionContext& ctx, dgsim::WindowId* id) {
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
void Tell(sim::ActionContext& ctx, const std::string& what, const dgsim::Outcome& outcome) {
    if (!outcome.delivered)
        ctx.Print("palette: " + what + " does nothing: " + outcome.why);
}

// Gives the open palette one piece of user input; what the user meets
// instead (no palette, input that does not arrive) is printed, not failed.
template <class Input>
bool OnPalette(sim::ActionContext& ctx, const std::string& what, Input&& input) {
    dgsim::WindowId id = 0;
    if (ThePalette(ctx, &id))
        Tell(ctx, what, input(id));
    return true;
}

bool TwoCoordinates(sim::ActionContext& ctx, const std::vector<std::string>& args, short* x,
                    short* y) {
    long vx = 0, vy = 0;
    if (args.size() != 2 || !ParseInt(args[0], -32768, 32767, &vx) ||
        !ParseInt(args[1], -32768, 32767, &vy))
        return ctx.Fail("needs two whole pixel coordinates X Y");
    *x = short(vx);
    *y = short(vy);
    return true;
}

// A press, move or release at pixel X Y of the north arrow's item.
bool ArrowInput(sim::ActionContext& ctx, const std::vector<std::string>& args,
                const std::string& what,
                dgsim::Outcome (*input)(dgsim::WindowId, short, short, short)) {
    short x = 0, y = 0;
    if (!TwoCoordinates(ctx, args, &x, &y))
        return false;
    return OnPalette(ctx, what, [&](dgsim::WindowId id) { return input(id, kArrowItem, x, y); });
}

void PrintModalsSince(sim::ActionContext& ctx, std::size_t before) {
    const auto& modals = dgsim::Modals();
    for (std::size_t i = before; i < modals.size(); ++i) {
        const dgsim::ModalRecord& m = modals[i];
        if (!m.alert)
            continue;
        ctx.Print("dialog: " + m.title);
        std::size_t start = 0;
        while (start <= m.text.size()) {
            std::size_t end = m.text.find('\n', start);
            if (end == std::string::npos)
                end = m.text.size();
            ctx.Print("dialog: " + m.text.substr(start, end - start));
            start = end + 1;
        }
        std::string buttons;
        for (const std::string& b : m.buttons) buttons += "[" + b + "] ";
        ctx.Print("dialog: " + buttons + "-> " + std::to_string(m.result));
    }
}

bool SendMessage(sim::ActionContext& ctx, API_PaletteMessageID id, const std::string* paramText) {
    GS::IntPtr param = 0;
    // Message 7 answers through a bool; a byte that no bool holds tells
    // whether it was written at all.
    unsigned char answer = 0xAA;
    bool answerAsked = false;
    if (paramText != nullptr) {
        long v = 0;
        if (!ParseInt(*paramText, -2147483647L, 2147483647L, &v))
            return ctx.Fail(
                "PARAM must be a whole number (7 with a non-zero PARAM asks for the "
                "answer; 0 passes none)");
        answerAsked = id == APIPalMsg_IsPaletteVisible && v != 0;
        param = answerAsked ? reinterpret_cast<GS::IntPtr>(&answer) : GS::IntPtr(v);
    } else if (id == APIPalMsg_IsPaletteVisible) {
        answerAsked = true;
        param = reinterpret_cast<GS::IntPtr>(&answer);
    }
    const auto result = ctx.host.SendPaletteMessage(id, param);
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

bool SendToAll(sim::ActionContext& ctx, API_PaletteMessageID id) {
    const std::vector<Int32> refs = ctx.host.PaletteReferenceIDs();
    if (refs.empty())
        ctx.Print("palettes: no palette is registered");
    for (Int32 ref : refs) (void)ctx.host.SendPaletteMessage(ref, id, 0);
    return true;
}

void PrintPalette(sim::ActionContext& ctx) {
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

const sim::ActionRegistrar kMessage(
    "palette message", "palette message N [PARAM]",
    "Sends the host's palette message N (1 close, 2 hide begin, 3 hide end, 4 disable items, 5 "
    "enable items, 6 open, 7 is it visible?) to the add-on's palette and prints the result; for 7 "
    "also the answer. PARAM is the message's parameter; for 7 a non-zero PARAM (the default) "
    "passes a bool to fill, 0 passes none.",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        long n = 0;
        if (args.empty() || args.size() > 2 || !ParseInt(args[0], -2147483647L, 2147483647L, &n))
            return ctx.Fail("palette message needs N [PARAM]");
        return SendMessage(ctx, API_PaletteMessageID(n), args.size() == 2 ? &args[1] : nullptr);
    });

const sim::ActionRegistrar kPalettes(
    "palettes", "palettes hide|show|disable|enable",
    "The host hides all palettes (message 2) or shows them again (3), or disables (4) or "
    "enables (5) their items, as it does around its own modal work.",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        if (args.size() != 1)
            return ctx.Fail("palettes needs hide, show, disable or enable");
        if (args[0] == "hide")
            return SendToAll(ctx, APIPalMsg_HidePalette_Begin);
        if (args[0] == "show")
            return SendToAll(ctx, APIPalMsg_HidePalette_End);
        if (args[0] == "disable")
            return SendToAll(ctx, APIPalMsg_DisableItems_Begin);
        if (args[0] == "enable")
            return SendToAll(ctx, APIPalMsg_DisableItems_End);
        return ctx.Fail("palettes needs hide, show, disable or enable");
    });

const sim::ActionRegistrar kOpen("palette open", "palette open",
                                 "The host opens the add-on's palette (message 6).",
                                 [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
                                     if (!args.empty())
                                         return ctx.Fail("palette open takes nothing");
                                     return SendMessage(ctx, APIPalMsg_OpenPalette, nullptr);
                                 });

const sim::ActionRegistrar kFailCreate(
    "fail palette-create", "fail palette-create [item N]",
    "The next palette cannot be built: its window, or its item N, is not valid (the framework "
    "throws nothing).",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        long item = 0;
        if (args.size() == 2 && args[0] == "item" && ParseInt(args[1], 1, 32767, &item)) {
            dgsim::FailNextWindow(kPaletteResId, short(item));
            return true;
        }
        if (!args.empty())
            return ctx.Fail("fail palette-create takes nothing or item N");
        dgsim::FailNextWindow(kPaletteResId, 0);
        return true;
    });

const sim::ActionRegistrar kType(
    "palette type", "palette type TEXT",
    "The user selects the palette's north field and types TEXT, one change per keystroke "
    "(decimal point or comma).",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        if (args.size() != 1)
            return ctx.Fail("palette type needs one TEXT (quote it if it has blanks)");
        return OnPalette(ctx, "typing", [&](dgsim::WindowId id) {
            return dgsim::Type(id, kNorthEditItem, args[0]);
        });
    });

const sim::ActionRegistrar kCheck("palette check", "palette check",
                                  "The user clicks the palette's true-north check box.",
                                  [](sim::ActionContext& ctx,
                                     const std::vector<std::string>& args) {
                                      if (!args.empty())
                                          return ctx.Fail("palette check takes nothing");
                                      return OnPalette(ctx, "the click", [&](dgsim::WindowId id) {
                                          return dgsim::ClickCheck(id, kTrueNorthItem);
                                      });
                                  });

const sim::ActionRegistrar kMode(
    "palette mode", "palette mode N",
    "The user chooses entry N of the view-mode pop-up: 1 keep the north, 2 cartographic north, "
    "3 true north.",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        long n = 0;
        if (args.size() != 1 || !ParseInt(args[0], 1, 32767, &n))
            return ctx.Fail("palette mode needs an entry number N");
        return OnPalette(ctx, "the choice", [&](dgsim::WindowId id) {
            return dgsim::ChoosePopUp(id, kModeItem, short(n));
        });
    });

const sim::ActionRegistrar kPress(
    "palette press", "palette press X Y",
    "The user presses the mouse button on the north arrow at pixel X Y of the arrow's item "
    "(origin at its top left, y downwards).",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        return ArrowInput(ctx, args, "the press", dgsim::MouseDown);
    });

const sim::ActionRegistrar kMove(
    "palette move", "palette move X Y",
    "The mouse moves to pixel X Y of the arrow's item; a position outside the item leaves it.",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        return ArrowInput(ctx, args, "the move", dgsim::MouseMove);
    });

const sim::ActionRegistrar kRelease(
    "palette release", "palette release X Y",
    "The user releases the mouse button at pixel X Y of the arrow's item.",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        return ArrowInput(ctx, args, "the release", dgsim::MouseUp);
    });

const sim::ActionRegistrar kLeave("palette leave", "palette leave",
                                  "The mouse leaves the north arrow's item.",
                                  [](sim::ActionContext& ctx,
                                     const std::vector<std::string>& args) {
                                      if (!args.empty())
                                          return ctx.Fail("palette leave takes nothing");
                                      return OnPalette(ctx, "leaving", [&](dgsim::WindowId id) {
                                          return dgsim::MouseLeave(id, kArrowItem);
                                      });
                                  });

const sim::ActionRegistrar kHelp(
    "palette help", "palette help",
    "The user clicks the palette's help button; the help alert is printed as 'dialog:' lines and "
    "closed with its button.",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        if (!args.empty())
            return ctx.Fail("palette help takes nothing");
        dgsim::WindowId id = 0;
        if (!ThePalette(ctx, &id))
            return true;
        const std::size_t before = dgsim::Modals().size();
        Tell(ctx, "the click", dgsim::ClickButton(id, kHelpItem));
        PrintModalsSince(ctx, before);
        return true;
    });

const sim::ActionRegistrar kClose(
    "palette close", "palette close", "The user clicks the palette's close box.",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        if (!args.empty())
            return ctx.Fail("palette close takes nothing");
        return OnPalette(ctx, "the close box",
                         [&](dgsim::WindowId id) { return dgsim::CloseBox(id); });
    });

const sim::ActionRegistrar kDock("palette dock", "palette dock on|off",
                                 "The user docks the palette into the host's palette area, or "
                                 "pulls it out to float again.",
                                 [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
                                     if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
                                         return ctx.Fail("palette dock needs on or off");
                                     return OnPalette(ctx, "docking", [&](dgsim::WindowId id) {
                                         return dgsim::Dock(id, args[0] == "on");
                                     });
                                 });

const sim::ActionRegistrar kPrint(
    "print palette", "print palette",
    "Whether a palette object exists, its object number (new only when a new palette object is "
    "built), visibility and docking, then one line per item: its text, value, check state, "
    "pop-up selection and whether it takes input.",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        if (!args.empty())
            return ctx.Fail("print palette takes nothing");
        PrintPalette(ctx);
        return true;
    });

const sim::ActionRegistrar kRender(
    "render palette", "render palette FILE.png [SCALE]",
    "Renders the palette as the user sees it into a PNG image, SCALE device pixels per pixel "
    "(default 1).",
    [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
        if (args.empty() || args.size() > 2)
            return ctx.Fail("render palette needs FILE.png [SCALE]");
        double scale = 1.0;
        if (args.size() == 2) {
            char* end = nullptr;
            scale = std::strtod(args[1].c_str(), &end);
            if (end == nullptr || *end != '\0' || !(scale > 0 && scale <= 8))
                return ctx.Fail("SCALE must be a number above 0, at most 8");
        }
        dgsim::WindowId id = 0;
        if (!ThePalette(ctx, &id))
            return true;
        std::string error;
        if (!dgsim::RenderPng(id, args[0], scale, &error))
            return ctx.Fail("render palette: " + error);
        ctx.Print("palette: rendered to " + args[0]);
        return true;
    });

}  // namespace
