#include "SaidTexts.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace saidtexts {
namespace {

// A C++ string literal's contents with its escapes resolved, as UTF-8.
std::string Unescape(const std::string& body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const char c = body[++i];
        if (c == 'n') {
            out += '\n';
        } else if (c == 'u' && i + 4 < body.size()) {
            const unsigned long cp = std::stoul(body.substr(i + 1, 4), nullptr, 16);
            i += 4;
            if (cp < 0x80) {
                out += static_cast<char>(cp);
            } else if (cp < 0x800) {
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            }
        } else {
            out += c;  // \" \\ and the like
        }
    }
    return out;
}

bool StartsWith(const std::string& s, std::size_t at, const std::string& prefix) {
    return s.compare(at, prefix.size(), prefix) == 0;
}

// The length of a number at `at` ("-12", "−12", "82,17", "50.0875"); 0 when
// there is none.
std::size_t NumberAt(const std::string& s, std::size_t at) {
    std::size_t i = at;
    if (i < s.size() && s[i] == '-')
        ++i;
    else if (StartsWith(s, i, "\u2212"))  // the minus sign of a Czech number
        i += 3;
    const std::size_t digits = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == digits)
        return 0;
    if (i + 1 < s.size() && (s[i] == ',' || s[i] == '.') &&
        std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    }
    return i - at;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string XmlText(std::string text) {
    for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += c.size())
            text.replace(at, entity.size(), c);
    return text;
}

}  // namespace

std::vector<Text> FromResources(const std::string& sourceDir, const std::string& language) {
    namespace fs = std::filesystem;
    const fs::path xliff = language == "INT" ? fs::path(sourceDir) / "RINT" / "Azimora.xlf"
                                             : fs::path(sourceDir) / "ResourceLibrary" / language /
                                                   "XLF" / "Azimora.xlf";
    static const std::regex kUnit(
        R"re(<trans-unit id="([^"]+)">\s*<source>[^<]*</source>\s*<target[^>]*>([^<]*)</target>)re");
    std::map<std::string, std::string> targets;
    const std::string units = ReadAll(xliff);
    for (auto m = std::sregex_iterator(units.begin(), units.end(), kUnit);
         m != std::sregex_iterator(); ++m)
        targets[(*m)[1]] = XmlText((*m)[2]);
    static const std::regex kDictId(R"re("dictId": "([^"]+)")re");
    static const std::regex kPlaceholder(R"re(\{[0-9]+\})re");
    const std::string lines = ReadAll(fs::path(sourceDir) / "RINT" / "Lines.json");
    std::vector<Text> out;
    for (auto m = std::sregex_iterator(lines.begin(), lines.end(), kDictId);
         m != std::sregex_iterator(); ++m) {
        const std::string id = (*m)[1];
        const std::string text = targets.count(id) ? targets[id] : std::string();
        // The parts between the placeholders, which values fill.
        for (auto part = std::sregex_token_iterator(text.begin(), text.end(), kPlaceholder, -1);
             part != std::sregex_token_iterator(); ++part)
            if (part->length() > 0)
                out.push_back({"RINT/Lines.json " + id, *part});
    }
    return out;
}

std::vector<Text> FromSources(const std::string& sourceDir) {
    static const std::regex kSaid(R"re((?:azm::)?Said\(\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\))re");
    static const std::regex kLiteral(R"re("((?:[^"\\\n]|\\.)*)")re");
    std::vector<Text> out;
    namespace fs = std::filesystem;
    for (const char* dir : {"Src", "north", "palette"}) {
        std::error_code ec;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(fs::path(sourceDir) / dir, ec))
            if (entry.path().extension() == ".cpp" || entry.path().extension() == ".hpp")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            std::stringstream buffer;
            buffer << in.rdbuf();
            const std::string source = buffer.str();
            for (auto m = std::sregex_iterator(source.begin(), source.end(), kSaid);
                 m != std::sregex_iterator(); ++m) {
                const std::string literals = (*m)[1];
                std::string text;
                for (auto l = std::sregex_iterator(literals.begin(), literals.end(), kLiteral);
                     l != std::sregex_iterator(); ++l)
                    text += Unescape((*l)[1]);
                out.push_back({std::string(dir) + "/" + file.filename().string(), text});
            }
        }
    }
    // The lines the sources read from the resources, in Czech.
    for (Text& t : FromResources(sourceDir, "CZE")) out.push_back(std::move(t));
    return out;
}

bool MadeOf(const std::string& line, const std::vector<Text>& texts,
            const std::vector<std::string>& values) {
    // reach[i]: the first i bytes are made of texts, values and separators.
    std::vector<bool> reach(line.size() + 1, false);
    reach[0] = true;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!reach[i])
            continue;
        if (std::string(" .,;:()").find(line[i]) != std::string::npos)
            reach[i + 1] = true;
        // A number, or an angle: the degree sign may also begin a text.
        if (const std::size_t n = NumberAt(line, i)) {
            reach[i + n] = true;
            if (StartsWith(line, i + n, "\xC2\xB0"))
                reach[i + n + 2] = true;
        }
        for (const Text& t : texts)
            if (!t.text.empty() && StartsWith(line, i, t.text))
                reach[i + t.text.size()] = true;
        for (const std::string& v : values)
            if (StartsWith(line, i, v))
                reach[i + v.size()] = true;
    }
    return reach[line.size()];
}

const std::vector<std::string>& ExampleValues() {
    // Names the project holds: a member's, a grid's (written or stored).
    static const std::vector<std::string> kValues = {
        "Jana Dvořáková",        "EPSG:5514", "EPSG:8353",           "EPSG:5513",
        "ETRS89 / UTM zone 32N", "Bpv",       "S-JTSK to WGS 84 (5)"};
    return kValues;
}

}  // namespace saidtexts
