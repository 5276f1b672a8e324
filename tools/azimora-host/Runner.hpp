// The runner's own state and helpers, shared by its built-in actions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/Actions.hpp"

namespace runner {

struct State {
    std::string addonPath;  // what `load` without a path loads
};
State& Runner();

// Writes one line to standard output at once.
void Out(const std::string& line);

// Loads and starts the add-on, printing the entry results; false with ctx's
// error set when the module cannot be loaded.
bool LoadAddOn(sim::ActionContext& ctx, const std::string& path);
void UnloadAddOn();

// Parsing of action arguments; each gives nullopt for a malformed word.
std::optional<double> Number(const std::string& word);
std::optional<long long> Integer(const std::string& word);
std::optional<bool> OnOff(const std::string& word);

// Checks of an action's words. Each failure names the action and the word at
// fault in ctx's error and returns false, for `if (!...) return false;`.
// The words after the action's name: `names` in order, the first `required`
// of them needed ("location: LON is missing", "menu: unexpected \"junk\"").
bool Words(sim::ActionContext& ctx, const std::vector<std::string>& args, const std::string& action,
           const std::vector<std::string>& names, std::size_t required);
// A number; `nanToo` lets the word nan through as NaN. Infinities are refused.
bool NumberArg(sim::ActionContext& ctx, const std::string& action, const std::string& name,
               const std::string& word, double* out, bool nanToo = false);
bool IntegerArg(sim::ActionContext& ctx, const std::string& action, const std::string& name,
                const std::string& word, long long min, long long max, long long* out);
bool OnOffArg(sim::ActionContext& ctx, const std::string& action, const std::string& name,
              const std::string& word, bool* out);
// A latitude within ±90 and a longitude within ±180 degrees.
bool PlaceArgs(sim::ActionContext& ctx, const std::string& action, const std::string& latWord,
               const std::string& lonWord, double* latitude, double* longitude);

// Text forms used in the output lines.
std::string Fixed(double v);  // %.10f, "nan" for a NaN
// Bytes with \0, \n, \t, \r, \\ and \xNN escapes (well-formed UTF-8 left as it is).
std::string Escape(const std::string& bytes);
std::string FourChars(GSType code);
// The reverse of Escape; nullopt for a broken escape.
std::optional<std::string> Unescape(const std::string& text);

}  // namespace runner
