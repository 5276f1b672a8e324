// The add-on's resources in its three languages, read as the platform
// maker's tools read them: every text of RINT/ with a dictId, every dictId
// translated in every language's XLIFF (the default language's own among
// them), each translation with the placeholders and menu codes of its source,
// and the stand-in's host loading each language without a problem.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "kit/AzimoraResIDs.hpp"
#include "north/Wording.hpp"
#include "sim/Resources.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = AZM_SOURCE_DIR;

struct Language {
    std::string code;
    fs::path xliff;
};

const std::vector<Language> kLanguages = {
    {"INT", kRoot / "RINT" / "Azimora.xlf"},
    {"CZE", kRoot / "ResourceLibrary" / "CZE" / "XLF" / "Azimora.xlf"},
    {"SLO", kRoot / "ResourceLibrary" / "SLO" / "XLF" / "Azimora.xlf"},
};

// dictId -> source text, over RINT/*.json; a text field without a dictId is
// listed under "" with where it stands.
void Collect(const nlohmann::json& data, const std::string& where,
             std::map<std::string, std::string>* texts, std::vector<std::string>* bare) {
    if (data.is_object()) {
        if (data.contains("dictId")) {
            (*texts)[data.at("dictId").get<std::string>()] = data.at("str").get<std::string>();
            return;
        }
        for (const auto& [key, value] : data.items()) {
            // The fields of the format that the user reads (a string list's
            // name is the resource's own, never shown).
            const bool shown =
                key == "text" || key == "str" || (key == "name" && !data.contains("items"));
            if (shown && value.is_string() && !value.get<std::string>().empty())
                bare->push_back(where + " " + key + ": " + value.get<std::string>());
            else
                Collect(value, where, texts, bare);
        }
    } else if (data.is_array()) {
        for (const auto& member : data) Collect(member, where, texts, bare);
    }
}

struct Unit {
    std::string source, target, state;
};

std::map<std::string, Unit> ReadXliff(const fs::path& file) {
    std::map<std::string, Unit> units;
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.LoadFile(file.string().c_str()), tinyxml2::XML_SUCCESS) << file;
    const tinyxml2::XMLElement* body =
        doc.RootElement() ? doc.RootElement()->FirstChildElement("file") : nullptr;
    body = body ? body->FirstChildElement("body") : nullptr;
    for (const auto* u = body ? body->FirstChildElement("trans-unit") : nullptr; u != nullptr;
         u = u->NextSiblingElement("trans-unit")) {
        const auto* s = u->FirstChildElement("source");
        const auto* t = u->FirstChildElement("target");
        Unit unit{s && s->GetText() ? s->GetText() : "", t && t->GetText() ? t->GetText() : "",
                  t && t->Attribute("state") ? t->Attribute("state") : ""};
        EXPECT_TRUE(units.emplace(u->Attribute("id"), unit).second)
            << file << ": " << u->Attribute("id") << " twice";
    }
    return units;
}

// The texts of RINT/ by dictId; the source of an XLIFF writes a new line as \n.
std::map<std::string, std::string> Sources() {
    std::map<std::string, std::string> texts;
    std::vector<std::string> bare;
    for (const auto& entry : fs::directory_iterator(kRoot / "RINT"))
        if (entry.path().extension() == ".json") {
            std::ifstream in(entry.path());
            Collect(nlohmann::json::parse(in), entry.path().filename().string(), &texts, &bare);
        }
    for (const std::string& b : bare) ADD_FAILURE() << "a text without a dictId: " << b;
    for (auto& [id, text] : texts) text = std::regex_replace(text, std::regex("\n"), "\\n");
    return texts;
}

// The codes of a menu item after its text (^ES^EE…), which no translation
// may change.
std::string MenuCodes(const std::string& text) {
    const std::size_t at = text.find('^');
    return at == std::string::npos ? std::string() : text.substr(at);
}

TEST(Languages, EveryTextHasADictIdAndEveryLanguageTranslatesEachOne) {
    const std::map<std::string, std::string> sources = Sources();
    ASSERT_FALSE(sources.empty());
    for (const Language& language : kLanguages) {
        const std::map<std::string, Unit> units = ReadXliff(language.xliff);
        for (const auto& [id, source] : sources) {
            const auto it = units.find(id);
            if (it == units.end()) {
                ADD_FAILURE() << language.code << " lacks " << id;
                continue;
            }
            const Unit& u = it->second;
            EXPECT_EQ(u.source, source) << language.code << " " << id << ": an old source";
            EXPECT_EQ(u.state, "final") << language.code << " " << id;
            EXPECT_FALSE(u.target.empty()) << language.code << " " << id;
            EXPECT_EQ(azm::Placeholders(u.target), azm::Placeholders(source))
                << language.code << " " << id << ": " << u.target;
            EXPECT_EQ(MenuCodes(u.target), MenuCodes(source)) << language.code << " " << id;
            if (language.code == "INT") {
                EXPECT_EQ(u.target, source) << id << ": the default language is the source";
            }
        }
        for (const auto& [id, unit] : units)
            EXPECT_EQ(sources.count(id), 1u)
                << language.code << ": " << id << " is no text of RINT/";
    }
}

TEST(Languages, TheHostLoadsEachLanguageWithoutAProblem) {
    for (const Language& language : kLanguages) {
        std::vector<std::string> problems;
        const GSResModule module = sim::LoadResources(kRoot, language.code, &problems);
        for (const std::string& p : problems) ADD_FAILURE() << language.code << ": " << p;
        sim::UnloadResources(module);
    }
}

// Czech and Slovak write "−1,25" (the minus sign U+2212), English "-1.25".
TEST(Languages, EachLanguageBringsItsWayOfWritingNumbers) {
    struct Case {
        std::string code, decimal, minus;
    };
    const std::vector<Case> cases = {
        {"CZE", ",", "\u2212"}, {"SLO", ",", "\u2212"}, {"INT", ".", "-"}};
    namespace t = azm::res::text;
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const GSResModule module = sim::LoadResources(kRoot, c.code, &problems);
        EXPECT_EQ(sim::ResourceString(module, t::kDecimalSeparator.list, t::kDecimalSeparator.item),
                  c.decimal)
            << c.code;
        EXPECT_EQ(sim::ResourceString(module, t::kMinusSign.list, t::kMinusSign.item), c.minus)
            << c.code;
        sim::UnloadResources(module);
    }
}

}  // namespace
