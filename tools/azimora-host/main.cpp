// azimora-host: Archicad's part, played by the simulated host. Loads an
// add-on module, opens a project if asked, and plays a script of actions, one
// per line, printing what the add-on writes and what the script asks to see.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Runner.hpp"

namespace {

const char* kUsage =
    "usage: azimora-host [options] [SCRIPT]\n"
    "\n"
    "Loads the add-on module into the simulated Archicad host and plays SCRIPT (or\n"
    "standard input): one action per line, '#' starts a comment, words in double\n"
    "quotes may hold blanks. Without a script and with a terminal on standard input\n"
    "it runs interactively; type 'help'.\n"
    "\n"
    "The add-on is loaded (and started) before the first action, unless --no-load is\n"
    "given or the script has a 'load' action of its own (so that switches can be set\n"
    "before it). Whatever is still loaded at the end is unloaded (FreeData).\n"
    "\n"
    "options:\n"
    "  --addon PATH    the add-on module (default: the Azimora module of this build,\n"
    "                  " AZM_DEFAULT_ADDON
    ")\n"
    "  --project FILE  open this project file before the script\n"
    "  --script FILE   the script (same as SCRIPT)\n"
    "  --prefs FILE    where the add-on's preferences are kept across runs (default:\n"
    "                  $AZIMORA_HOST_PREFS, else azimora-host/preferences.json in\n"
    "                  $XDG_CONFIG_HOME or ~/.config)\n"
    "  --language CODE the language of this Archicad, in which the add-on gets its\n"
    "                  resources: CZE (the default), SLO or INT\n"
    "  --no-load       do not load the add-on at start\n"
    "  --command-scope on|off\n"
    "                  whether database writes outside a command are refused\n"
    "                  (default off; the action 'command scope' switches it too)\n"
    "  --help          this text and every action\n"
    "\n"
    "Output lines: 'report: TEXT' and 'alert: TEXT' for the add-on's report-window\n"
    "lines (alert: written with the alert flag), 'host: TEXT' where the host talks to\n"
    "the user itself, 'error: line N: ...' for a bad line (the script goes on; the\n"
    "exit status is then 1). A run that cannot start (a bad option, a script,\n"
    "project or module that cannot be read) says why on standard error and ends\n"
    "with status 2. docs/host.md describes every action and output line.\n";

void PrintActions() {
    std::printf("\nactions:\n");
    for (const runner::Action* a : runner::AllActions()) {
        std::printf("  %s\n", a->Usage().c_str());
        std::printf("      %s\n", a->help.c_str());
    }
    std::printf("\nquirks (quirk NAME on|off):\n");
    for (sim::Quirk q : sim::Host::AllQuirks())
        std::printf("  %-26s %s\n", sim::Host::QuirkName(q).c_str(),
                    sim::Host::QuirkHelp(q).c_str());
    std::printf("\ncalls a switch can make fail (fail CALL ...):\n");
    for (const std::string& c : sim::Host::SwitchableCalls()) std::printf("  %s\n", c.c_str());
}

std::string DefaultPrefs() {
    if (const char* env = std::getenv("AZIMORA_HOST_PREFS"); env != nullptr && *env != 0)
        return env;
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != 0)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0)
        base = std::string(home) + "/.config";
    else
        return "";
    return base + "/azimora-host/preferences.json";
}

// The script's lines (standard input for no file); an editor's byte order
// mark before the first line is no part of it.
bool ReadScript(const std::string& file, std::vector<std::string>* lines, std::string* error) {
    const auto cannot = [&](int err) {
        *error = "cannot read the script " + file + ": " + std::strerror(err);
        return false;
    };
    std::ifstream opened;
    if (!file.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec))
            return cannot(EISDIR);
        errno = 0;
        opened.open(file, std::ios::binary);
        if (!opened)
            return cannot(errno != 0 ? errno : EIO);
    }
    std::istream& in = file.empty() ? std::cin : opened;
    for (std::string line; std::getline(in, line);) lines->push_back(line);
    if (in.bad())
        return cannot(errno != 0 ? errno : EIO);
    if (!lines->empty() && lines->front().rfind("\xEF\xBB\xBF", 0) == 0)
        lines->front().erase(0, 3);
    return true;
}

// Runs one line; false if it was bad.
bool RunLine(runner::ActionContext& ctx, const std::string& text) {
    std::vector<std::string> words;
    std::string error;
    auto bad = [&](const std::string& why) {
        if (ctx.line > 0)
            runner::Out("error: line " + std::to_string(ctx.line) + ": " + why);
        else
            runner::Out("error: " + why);
        return false;
    };
    if (!runner::SplitWords(text, &words, &error))
        return bad(error);
    if (words.empty())
        return true;
    std::size_t used = 0;
    const runner::Action* action = runner::FindAction(words, &used);
    if (action == nullptr) {
        const std::vector<std::string> seconds = runner::SecondWords(words[0]);
        if (seconds.empty())
            return bad("unknown action \"" + words[0] + "\" (see --help)");
        std::string list;
        for (const std::string& w : seconds) list += (list.empty() ? "" : ", ") + w;
        const std::string named = words.size() < 2 ? words[0] : words[0] + " " + words[1];
        return bad("unknown action \"" + named + "\" (after " + words[0] + " comes " + list + ")");
    }
    ctx.error.clear();
    ctx.wrongWords = true;
    const std::vector<std::string> rest(words.begin() + long(used), words.end());
    runner::Args args;
    const bool done =
        runner::Read(ctx, *action, rest, &args) &&
        (!action->needsProject || ctx.host.ProjectOpen() || ctx.Refuse("no project is open")) &&
        action->handler(ctx, args);
    if (!done) {
        if (ctx.error.empty())
            return bad("usage: " + action->Usage());
        return bad(ctx.wrongWords ? ctx.error + " (usage: " + action->Usage() + ")" : ctx.error);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string addon = AZM_DEFAULT_ADDON, project, script, prefs = DefaultPrefs(),
                language = "CZE";
    bool noLoad = false;
    bool commandScope = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "azimora-host: %s needs %s\n", a.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            PrintActions();
            return 0;
        } else if (a == "--addon") {
            addon = value("a module path");
        } else if (a == "--project") {
            project = value("a project file");
        } else if (a == "--script") {
            if (!script.empty()) {
                std::fprintf(stderr,
                             "azimora-host: a second script %s (the script is %s; one per run)\n",
                             argv[i + 1 < argc ? i + 1 : i], script.c_str());
                return 2;
            }
            script = value("a script file");
        } else if (a == "--prefs") {
            prefs = value("a file");
        } else if (a == "--language") {
            language = value("a language code (CZE, SLO or INT)");
            if (language != "CZE" && language != "SLO" && language != "INT") {
                std::fprintf(stderr, "azimora-host: the add-on comes in CZE, SLO and INT, not %s\n",
                             language.c_str());
                return 2;
            }
        } else if (a == "--no-load") {
            noLoad = true;
        } else if (a == "--command-scope") {
            const auto on = runner::ParseOnOff(value("on or off"));
            if (!on) {
                std::fprintf(stderr, "azimora-host: --command-scope takes on or off\n");
                return 2;
            }
            commandScope = *on;
        } else if (!a.empty() && a[0] != '-' && script.empty()) {
            script = a;
        } else if (!a.empty() && a[0] != '-') {
            std::fprintf(stderr,
                         "azimora-host: a second script %s (the script is %s; one per run)\n",
                         a.c_str(), script.c_str());
            return 2;
        } else {
            std::fprintf(stderr, "azimora-host: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    for (const std::string& name : runner::DuplicateActions())
        std::fprintf(stderr, "azimora-host: the action \"%s\" is registered twice\n", name.c_str());

    sim::Host& host = sim::Host::Instance();
    host.OnReport([](const sim::ReportLine& line) {
        runner::Out((line.alert ? "alert: " : "report: ") + line.text);
    });
    host.OnHostMessage([](const std::string& text) { runner::Out("host: " + text); });
    host.SetPreferencesFile(prefs);
    host.RequireCommandScope(commandScope);
    host.SetLanguage(language);
    runner::Runner().addonPath = addon;

    const bool interactive = script.empty() && isatty(0);
    std::vector<std::string> lines;
    if (!interactive) {
        std::string error;
        if (!ReadScript(script, &lines, &error)) {
            std::fprintf(stderr, "azimora-host: %s\n", error.c_str());
            return 2;
        }
    }
    bool scriptLoads = false;
    for (const std::string& line : lines) {
        std::vector<std::string> words;
        std::string error;
        if (runner::SplitWords(line, &words, &error) && !words.empty() && words[0] == "load")
            scriptLoads = true;
    }

    runner::ActionContext ctx(host);
    ctx.print = runner::Out;
    bool anyBad = false;
    if (!noLoad && !scriptLoads) {
        if (!runner::LoadAddOn(ctx, addon)) {
            std::fprintf(stderr, "azimora-host: %s\n", ctx.error.c_str());
            return 2;
        }
    }
    if (!project.empty()) {
        std::string error;
        if (!host.OpenProject(project, &error)) {
            std::fprintf(stderr, "azimora-host: %s\n", error.c_str());
            runner::UnloadAddOn();
            return 2;
        }
    }

    if (interactive) {
        std::printf("azimora-host: type 'help' for the actions, 'quit' to end.\n");
        for (;;) {
            std::printf("azimora> ");
            std::fflush(stdout);
            std::string line;
            if (!std::getline(std::cin, line))
                break;
            ctx.line = 0;
            (void)RunLine(ctx, line);
            if (ctx.quit)
                break;
        }
    } else {
        for (std::size_t i = 0; i < lines.size() && !ctx.quit; ++i) {
            ctx.line = int(i + 1);
            if (!RunLine(ctx, lines[i]))
                anyBad = true;
        }
    }
    runner::UnloadAddOn();
    return anyBad ? 1 : 0;
}
