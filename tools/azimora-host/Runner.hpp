// The runner's own state and helpers, shared by its built-in actions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Action.hpp"

namespace runner {

struct State {
    std::string addonPath;  // what `load` without a path loads
};
State& Runner();

// Writes one line to standard output at once.
void Out(const std::string& line);

// Loads and starts the add-on, printing the entry results; false with ctx's
// error set when the module cannot be loaded.
bool LoadAddOn(ActionContext& ctx, const std::string& path);
void UnloadAddOn();

// Parsing of action arguments; each gives nullopt for a malformed word.
std::optional<double> ParseNumber(const std::string& word);
std::optional<long long> ParseInteger(const std::string& word);
std::optional<bool> ParseOnOff(const std::string& word);

constexpr long long kShortMin = -32768, kShortMax = 32767;
constexpr long long kInt32Min = INT32_MIN, kInt32Max = INT32_MAX;

// Text forms used in the output lines.
std::string Fixed(double v);  // %.10f, "nan" for a NaN
// Bytes with \0, \n, \t, \r, \\ and \xNN escapes (well-formed UTF-8 left as it is).
std::string Escape(const std::string& bytes);
std::string FourChars(GSType code);
// The reverse of Escape; nullopt for a broken escape.
std::optional<std::string> Unescape(const std::string& text);

}  // namespace runner
