// The language azimora-konv speaks: Czech, Slovak or English, by the
// user's locale as POSIX orders its variables (LC_ALL, then LC_MESSAGES,
// then LANG; "cs…" Czech, "sk…" Slovak, anything else English) or by
// --lang. Its texts are written in Czech in the sources and looked up, as
// GNU gettext does, in the Slovak and English catalogs (po/, compiled at
// build). Numbers for a person take the language's decimal mark; the CSV's
// numbers and column names never change.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vexal::konv {

enum class Language { Czech, Slovak, English };

// The language of the first of the three variables that is set and not empty.
Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

// "cs", "sk" or "en" (any case), as --lang takes them.
std::optional<Language> LanguageNamed(std::string_view name);

// Speaks `language` from now on: its catalog beside the program (its
// folder's locale/), found from /proc/self/exe. Call once, after setlocale
// and before any text is looked up.
void Speak(Language language);

// The text in the language spoken (the Czech itself where no catalog has it).
const char* T(const char* czech);
// Marks a text that is looked up later, where it is used, for the catalogs.
constexpr const char* N_(const char* czech) {
    return czech;
}

// `text` with {1}, {2} … replaced by the arguments.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> args);

// A number's text (with a decimal point) as the language writes it for a
// person: a decimal comma in Czech and Slovak.
std::string Decimal(std::string text);

}  // namespace vexal::konv
