#include "tools/azimora-konv/Language.hpp"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace vexal::konv {
namespace {

constexpr const char* kDomain = "azimora-konv";
Language spoken = Language::Czech;

bool StartsWith(const char* value, const char* prefix) {
    return std::strncmp(value, prefix, std::strlen(prefix)) == 0;
}

// The folder of the running program, with its '/'; empty if unknown.
std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return {};
    }
    const std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

}  // namespace

Language LanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            return StartsWith(value, "cs")   ? Language::Czech
                   : StartsWith(value, "sk") ? Language::Slovak
                                             : Language::English;
        }
    }
    return Language::English;
}

std::optional<Language> LanguageNamed(std::string_view name) {
    std::string lower(name);
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    if (lower == "cs") {
        return Language::Czech;
    }
    if (lower == "sk") {
        return Language::Slovak;
    }
    if (lower == "en") {
        return Language::English;
    }
    return std::nullopt;
}

void Speak(Language language) {
    spoken = language;
    // gettext takes the catalog by LANGUAGE, which overrides the locale's
    // own choice, but ignores it under the "C" locale; C.UTF-8 is the same
    // locale with UTF-8, which gettext does not ignore.
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr || std::strcmp(messages, "C") == 0 ||
        std::strcmp(messages, "POSIX") == 0) {
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    }
    setenv("LANGUAGE",
           language == Language::Czech    ? "cs"
           : language == Language::Slovak ? "sk"
                                          : "en",
           1);
    bindtextdomain(kDomain, (ProgramFolder() + "locale").c_str());
    // The texts stay UTF-8 whatever the locale; messages are converted for
    // the terminal where they are written.
    bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* T(const char* czech) {
    return dgettext(kDomain, czech);
}

std::string Fill(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' &&
            text[i + 1] <= '9' && static_cast<std::size_t>(text[i + 1] - '1') < args.size()) {
            out += *(args.begin() + (text[i + 1] - '1'));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Decimal(std::string text) {
    if (spoken != Language::English) {
        for (char& ch : text) {
            if (ch == '.') {
                ch = ',';
            }
        }
    }
    return text;
}

}  // namespace vexal::konv
