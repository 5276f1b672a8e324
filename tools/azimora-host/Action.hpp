// The runner's actions, each declared once: its name, the words it takes, its
// help and its handler. The usage line ("menu RESID [ITEM]") and the checks of
// a line's words are made from the declaration; the handler gets the words
// already read (numbers as numbers) and does only the action's own work.
//
//   const runner::ActionRegistrar aMenu({
//       .name = "menu",
//       .params = {Integer("RESID", kShortMin, kShortMax),
//                  Optional(Integer("ITEM", kShortMin, kShortMax))},
//       .help = "The user chooses a menu command ...",
//       .handler = [](runner::ActionContext& ctx, const runner::Args& a) { ...; return true; },
//   });
//
// Every action source of the runner is in this folder and linked into it
// (CMakeLists.txt).
//
// An action name is one or two words ("idle", "print north"); the longer name
// wins when both match.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "sim/Host.hpp"

namespace runner {

// What a handler works with: the host, where to print, and how to say that
// the line is bad.
struct ActionContext {
    explicit ActionContext(sim::Host& h) : host(h) {}
    sim::Host& host;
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

// One word (or, for Rest, the remaining words) of an action's line.
struct Param {
    enum class Kind {
        Text,         // any word
        Number,       // a finite number
        NumberOrNan,  // a finite number or nan
        Integer,      // a whole number within [min, max]
        OnOff,        // on/off, 1/0, true/false, yes/no
        OneOf,        // one of `words`
        Keyword,      // exactly `usage` (an optional group's first word)
        Rest,         // every word left, for the handler to read (`usage` as it is shown)
    };
    Kind kind = Kind::Text;
    std::string usage;  // as the usage line shows it: "LAT", "on|off", "TEXT..."
    std::string name;   // as an error names it: "LAT", "the word" (default: usage)
    long long min = 0, max = 0;
    std::vector<std::string> words;
    // A further condition on a number: empty when it holds, else why not,
    // after the word ("is not a latitude (-90 to 90 degrees)").
    std::function<std::string(double)> check;
    bool optional = false;
    int group = 0;  // optional words that come together share a group number
};

Param Text(std::string usage, std::string name = "");
Param Number(std::string usage, std::string name = "");
Param NumberOrNan(std::string usage, std::string name = "");
Param Integer(std::string usage, long long min, long long max, std::string name = "");
Param OnOff(std::string usage = "on|off", std::string name = "the word");
Param OneOf(std::initializer_list<const char*> words, std::string name = "the word");
Param Keyword(std::string word);
Param Rest(std::string usage);
// The number must also pass `check` (see Param::check).
Param Checked(Param param, std::function<std::string(double)> check);
Param Latitude();   // LAT, -90 to 90 degrees
Param Longitude();  // LON, -180 to 180 degrees
// May be left out (only at the end, after the words that must be there).
// Optional words of the same non-zero `group` are given all together or not
// at all ("[same-db-as OTHER]").
Param Optional(Param param, int group = 0);

// What an action's handler gets: the words after its name, each read as its
// declaration says.
struct Args {
    std::size_t size() const { return words.size(); }
    bool empty() const { return words.empty(); }
    bool Given(std::size_t i) const { return i < words.size(); }
    const std::string& operator[](std::size_t i) const { return words[i]; }
    double Number(std::size_t i) const { return numbers[i]; }
    long long Integer(std::size_t i) const { return integers[i]; }
    bool On(std::size_t i) const { return integers[i] != 0; }
    long long Index(std::size_t i) const { return integers[i]; }
    // The words from i on, joined by blanks (a Rest parameter's words).
    std::string Joined(std::size_t i = 0) const;

    std::vector<std::string> words;
    std::vector<double> numbers;      // a Number's or NumberOrNan's value
    std::vector<long long> integers;  // an Integer's value, 1/0 for OnOff, a OneOf's index
};

using ActionHandler = std::function<bool(ActionContext& ctx, const Args& args)>;

struct Action {
    std::string name;  // "print north"
    std::vector<Param> params = {};
    std::string help;  // one or more sentences
    // Refused with "no project is open" (after the words are read) when none is.
    bool needsProject = false;
    // Returns false for a bad line (with ctx.error set).
    ActionHandler handler;

    std::string Usage() const;  // "menu RESID [ITEM]", made from name and params
};

// Reads a line's words after the action's name by the declaration; false
// with ctx's error set ("location: LON is missing") when they do not fit.
bool Read(ActionContext& ctx, const Action& action, const std::vector<std::string>& words,
          Args* args);

// Adds an action; a second action of the same name replaces nothing and
// returns false (the runner names it at start).
bool RegisterAction(Action action);

struct ActionRegistrar {
    explicit ActionRegistrar(Action action) { RegisterAction(std::move(action)); }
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

}  // namespace runner
