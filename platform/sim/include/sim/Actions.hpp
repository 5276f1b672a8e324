// The action table of the runner (azimora-host), open to every part of the
// tree: a source file anywhere may add actions with a static registrar,
//
//   static sim::ActionRegistrar reg("palette click", "palette click ITEM",
//       "clicks item ITEM of the open palette",
//       [](sim::ActionContext& ctx, const std::vector<std::string>& args) {
//           if (args.size() != 1) return ctx.Fail("palette click needs ITEM");
//           ...; ctx.Print("palette: clicked");
//           return true;
//       });
//
// and reaches the runner by being linked into it: append the source files to
// the global CMake property AZM_HOST_ACTION_SOURCES, or OBJECT libraries to
// AZM_HOST_ACTION_LIBRARIES, before tools/ is configured (palette/, update/
// and Src/ are), e.g.
//   set_property(GLOBAL APPEND PROPERTY AZM_HOST_ACTION_SOURCES
//                ${CMAKE_CURRENT_SOURCE_DIR}/HostActions.cpp)
//
// An action name is one or two words ("idle", "print north"); the longer name
// wins when both match. The handler gets the words after the name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/Host.hpp"

namespace sim {

struct ActionContext {
    explicit ActionContext(Host& h) : host(h) {}
    Host& host;
    int line = 0;  // script line, 0 when interactive
    std::function<void(const std::string&)> print;
    std::string error;        // why the line is bad
    bool wrongWords = false;  // the words are wrong (the runner then shows the usage)
    bool quit = false;        // set by an action that ends the script

    void Print(const std::string& text) const { print(text); }
    // Marks the line bad for its words ("menu: ITEM \"x\" is not a whole
    // number"); returns false for `return ctx.Fail(...)`.
    bool Fail(const std::string& why) {
        error = why;
        wrongWords = true;
        return false;
    }
    // Marks a well-formed line bad because it cannot be done now (no project
    // is open, a file cannot be read); the usage would not help.
    bool Refuse(const std::string& why) {
        error = why;
        wrongWords = false;
        return false;
    }
};

// Returns false for a bad line (with ctx.error set).
using ActionHandler = std::function<bool(ActionContext& ctx, const std::vector<std::string>& args)>;

struct Action {
    std::string name;   // "print north"
    std::string usage;  // "print north"
    std::string help;   // one or more sentences
    ActionHandler handler;
};

// Adds an action; a second action of the same name replaces nothing and
// returns false (the runner's --help lists both problems at start).
bool RegisterAction(Action action);

struct ActionRegistrar {
    ActionRegistrar(std::string name, std::string usage, std::string help, ActionHandler handler) {
        RegisterAction({std::move(name), std::move(usage), std::move(help), std::move(handler)});
    }
};

// The action that the words of a line start with; `consumed` is the number
// of words its name takes. Null when there is none.
const Action* FindAction(const std::vector<std::string>& words, std::size_t* consumed);
// The second words of the two-word actions that start with `first`
// ("print" gives "addon", "calls", ...), in order; for a line that names none.
std::vector<std::string> SecondWords(const std::string& first);
// All actions, ordered by name.
std::vector<const Action*> AllActions();
// Names registered twice (reported by the runner).
const std::vector<std::string>& DuplicateActions();

// Splits a script line into words: blanks separate, double quotes group
// (\" inside is a quote; any other backslash stays, with the character after
// it, for the action to read), an unquoted # starts a comment. False with a
// message on an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* error);

}  // namespace sim
