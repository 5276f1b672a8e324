// The add-on's JSON resources (the platform's resource format), merged per
// type over the files of RFIX/ and RINT/.
#include "sim/Resources.hpp"

#include <tinyxml2.h>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace sim {
namespace {

struct ResourceSet {
    std::filesystem::path folder;
    std::map<std::string, std::map<int, nlohmann::json>> byType;  // type -> id -> resource
    std::map<std::string, std::filesystem::path> origin;          // "type id" -> defining file
};

std::map<GSResModule, ResourceSet>& Sets() {
    static std::map<GSResModule, ResourceSet> sets;
    return sets;
}

GSResModule gNextModule = 100;

const ResourceSet* Set(GSResModule module) {
    auto it = Sets().find(module);
    return it == Sets().end() ? nullptr : &it->second;
}

// The macros the platform's resource compiler defines on this host.
bool Defined(const std::string& name) {
    return name == "macintosh";
}

// "+A & (-B | +C)": '&' binds closer than '|', as in the #if the format's
// conditions become.
class Condition {
  public:
    explicit Condition(const std::string& text) : s(text) {}
    std::optional<bool> Evaluate() {
        const std::optional<bool> v = Or();
        Blanks();
        if (!v || at != s.size())
            return std::nullopt;
        return v;
    }

  private:
    void Blanks() {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
    }
    bool Take(char c) {
        Blanks();
        if (at < s.size() && s[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    std::optional<bool> Or() {
        std::optional<bool> v = And();
        while (v && Take('|')) {
            const std::optional<bool> w = And();
            v = w ? std::optional<bool>(*v || *w) : std::nullopt;
        }
        return v;
    }
    std::optional<bool> And() {
        std::optional<bool> v = Term();
        while (v && Take('&')) {
            const std::optional<bool> w = Term();
            v = w ? std::optional<bool>(*v && *w) : std::nullopt;
        }
        return v;
    }
    std::optional<bool> Term() {
        if (Take('(')) {
            const std::optional<bool> v = Or();
            return v && Take(')') ? v : std::nullopt;
        }
        bool wanted = true;
        if (Take('-'))
            wanted = false;
        else if (!Take('+'))
            return std::nullopt;
        const std::size_t start = at;
        while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '_'))
            ++at;
        if (at == start)
            return std::nullopt;
        return Defined(s.substr(start, at - start)) == wanted;
    }

    const std::string& s;
    std::size_t at = 0;
};

std::optional<bool> EvaluateCondition(const nlohmann::json& element) {
    if (!element.is_object() || !element.contains("#condition"))
        return true;
    const nlohmann::json& c = element.at("#condition");
    if (!c.is_string())
        return std::nullopt;
    const std::string text = c.get<std::string>();
    return Condition(text).Evaluate();
}

std::optional<int> Number(const nlohmann::json& id) {
    if (id.is_number_integer())
        return id.get<int>();
    if (!id.is_string())
        return std::nullopt;
    const std::string s = id.get<std::string>();
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    return std::stoi(s);
}

// Drops the members of `list` whose condition does not hold and checks that
// each one's "#id" (inside `inner` when it holds one member, as a dialog
// control {"LeftText": {…}} does) is its place, from 1.
void KeepPlaced(nlohmann::json& list, bool inner, const std::string& where,
                std::vector<std::string>* problems) {
    nlohmann::json kept = nlohmann::json::array();
    for (nlohmann::json& member : list) {
        nlohmann::json* props = &member;
        if (inner && member.is_object() && member.size() == 1)
            props = &member.begin().value();
        const std::optional<bool> holds = EvaluateCondition(*props);
        if (!holds) {
            problems->push_back(where + ": an unreadable #condition");
            continue;
        }
        if (!*holds)
            continue;
        const std::optional<int> id =
            props->is_object() && props->contains("#id") ? Number(props->at("#id")) : std::nullopt;
        const int place = int(kept.size()) + 1;
        if (id != place)
            problems->push_back(
                where + ": the member at place " + std::to_string(place) + " has #id " +
                (props->contains("#id") ? props->at("#id").dump() : std::string("none")) +
                "; the compiled resource numbers them by place");
        kept.push_back(std::move(member));
    }
    list = std::move(kept);
}

// The translations of one XLIFF file, as the platform maker's resource tools
// read them (JsonTranslator.py): a trans-unit's target when it has text and
// a usable state, its source otherwise.
bool ReadXliff(const std::filesystem::path& file, std::map<std::string, std::string>* into,
               std::vector<std::string>* problems) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(file.string().c_str()) != tinyxml2::XML_SUCCESS) {
        problems->push_back(file.string() + ": " + doc.ErrorStr());
        return false;
    }
    static const std::set<std::string> kUsable = {"final", "translated", "signed-off",
                                                  "x-machine-translated"};
    std::vector<const tinyxml2::XMLElement*> pending = {doc.RootElement()};
    while (!pending.empty()) {
        const tinyxml2::XMLElement* e = pending.back();
        pending.pop_back();
        if (e == nullptr)
            continue;
        for (const auto* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
            pending.push_back(c);
        if (std::string(e->Name()) != "trans-unit")
            continue;
        const char* id = e->Attribute("id");
        const tinyxml2::XMLElement* source = e->FirstChildElement("source");
        if (id == nullptr || source == nullptr) {
            problems->push_back(file.string() + ": a trans-unit without an id or a source");
            continue;
        }
        const tinyxml2::XMLElement* target = e->FirstChildElement("target");
        const char* state = target != nullptr ? target->Attribute("state") : nullptr;
        const char* text = target != nullptr && target->GetText() != nullptr && state != nullptr &&
                                   kUsable.count(state) != 0
                               ? target->GetText()
                               : source->GetText();
        (*into)[id] = text != nullptr ? text : "";
    }
    return true;
}

// Where the tools look for a language's XLIFF: the default language's beside
// its JSON (R<default>/<name>.xlf), every other one's in
// ResourceLibrary/<language>/XLF/<name>.xlf, after its _parent.txt's
// language's, which it overrides.
bool Translations(const std::filesystem::path& folder, const std::string& language,
                  std::map<std::string, std::string>* into, std::vector<std::string>* problems,
                  int depth = 0) {
    std::error_code ec;
    std::filesystem::path xlf;
    const auto own = folder / ("R" + language);
    const auto library = folder / "ResourceLibrary" / language / "XLF";
    for (const auto& dir : {own, library})
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (xlf.empty() && entry.path().extension() == ".xlf")
                xlf = entry.path();
    if (xlf.empty()) {
        problems->push_back("no translation of the resources into " + language + " (no " +
                            own.filename().string() + "/*.xlf nor ResourceLibrary/" + language +
                            "/XLF/*.xlf)");
        return false;
    }
    std::ifstream parent(library / "_parent.txt");
    std::string parentLanguage;
    if (parent >> parentLanguage && depth < 4)
        (void)Translations(folder, parentLanguage, into, problems, depth + 1);
    std::map<std::string, std::string> mine;
    if (!ReadXliff(xlf, &mine, problems))
        return false;
    for (auto& [id, text] : mine) (*into)[id] = std::move(text);
    return true;
}

// Every {"str": …, "dictId": …} of a resource file in the language, as the
// tools translate it: the translation, "\\n" read as a new line, between the
// source text's own leading and trailing blanks. A dictId the translations
// lack stops the tools' build; here it is a problem and the source text stays.
void Translate(nlohmann::json& data, const std::map<std::string, std::string>& translations,
               const std::string& where, std::vector<std::string>* problems) {
    if (data.is_object() && data.contains("dictId") && data.contains("str") &&
        data.at("dictId").is_string() && data.at("str").is_string()) {
        const std::string id = data.at("dictId").get<std::string>();
        const auto it = translations.find(id);
        if (it == translations.end()) {
            problems->push_back(where + ": dictId " + id + " is not translated");
        } else {
            const std::string source = data.at("str").get<std::string>();
            const std::size_t first = source.find_first_not_of(" \t\n\r");
            const std::string leading =
                first == std::string::npos ? source : source.substr(0, first);
            const std::size_t last = source.find_last_not_of(" \t\n\r");
            const std::string trailing = first == std::string::npos || last == std::string::npos
                                             ? std::string()
                                             : source.substr(last + 1);
            std::string text = it->second;
            for (std::size_t at = 0; (at = text.find("\\n", at)) != std::string::npos;)
                text.replace(at, 2, "\n");
            data["str"] = leading + text + trailing;
        }
    }
    if (data.is_structured())
        for (auto& member : data) Translate(member, translations, where, problems);
}

bool HasDictId(const nlohmann::json& data) {
    if (data.is_object() && data.contains("dictId"))
        return true;
    if (data.is_structured())
        for (const auto& member : data)
            if (HasDictId(member))
                return true;
    return false;
}

void ReadFile(const std::filesystem::path& file, ResourceSet& set,
              const std::map<std::string, std::string>* translations,
              std::vector<std::string>* problems) {
    nlohmann::json doc;
    try {
        std::ifstream in(file);
        doc = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        problems->push_back(file.string() + ": " + e.what());
        return;
    }
    if (!doc.is_object()) {
        problems->push_back(file.string() + ": not a JSON object");
        return;
    }
    if (translations != nullptr)
        Translate(doc, *translations, file.string(), problems);
    for (auto& [type, resources] : doc.items()) {
        if (!resources.is_array()) {
            problems->push_back(file.string() + ": " + type + " is not a list of resources");
            continue;
        }
        for (nlohmann::json& res : resources) {
            const std::optional<int> id =
                res.is_object() && res.contains("#id") ? Number(res.at("#id")) : std::nullopt;
            if (!id) {
                problems->push_back(file.string() + ": a " + type + " resource without a number");
                continue;
            }
            const std::string where = type + " " + std::to_string(*id);
            const std::optional<bool> holds = EvaluateCondition(res);
            if (!holds) {
                problems->push_back(file.string() + ": " + where + ": an unreadable #condition");
                continue;
            }
            if (!*holds)
                continue;
            if (set.byType[type].count(*id) != 0) {
                problems->push_back(file.string() + ": " + where + " is defined again (first in " +
                                    set.origin[where].string() + ")");
                continue;
            }
            if (type == "STRS" && res.contains("items") && res["items"].is_array())
                KeepPlaced(res["items"], false, file.string() + ": " + where, problems);
            if (type == "GDLG" && res.contains("controls") && res["controls"].is_array())
                KeepPlaced(res["controls"], true, file.string() + ": " + where, problems);
            set.byType[type][*id] = std::move(res);
            set.origin[where] = file;
        }
    }
}

}  // namespace

std::string ResourceText(const nlohmann::json& text) {
    if (text.is_string())
        return text.get<std::string>();
    if (text.is_object() && text.contains("str") && text.at("str").is_string())
        return text.at("str").get<std::string>();
    return std::string();
}

bool ConditionHolds(const nlohmann::json& element) {
    return EvaluateCondition(element).value_or(false);
}

const nlohmann::json* FindResource(GSResModule module, const std::string& type, int id) {
    const ResourceSet* set = Set(module);
    if (set == nullptr)
        return nullptr;
    auto t = set->byType.find(type);
    if (t == set->byType.end())
        return nullptr;
    auto it = t->second.find(id);
    return it == t->second.end() ? nullptr : &it->second;
}

std::optional<std::string> ResourceString(GSResModule module, int id, int index) {
    const nlohmann::json* list = FindResource(module, "STRS", id);
    if (list == nullptr || !list->contains("items"))
        return std::nullopt;
    const nlohmann::json& items = list->at("items");
    if (!items.is_array() || index < 1 || std::size_t(index) > items.size() ||
        !items[index - 1].is_object() || !items[index - 1].contains("text"))
        return std::nullopt;
    return ResourceText(items[index - 1].at("text"));
}

std::filesystem::path IconImage(GSResModule module, int id) {
    const ResourceSet* set = Set(module);
    const nlohmann::json* icon = FindResource(module, "GICN", id);
    if (set == nullptr || icon == nullptr)
        return {};
    // Without a file name the compiler looks the image up by the icon's number.
    const std::string name =
        icon->contains("fileName") ? ResourceText(icon->at("fileName")) : std::to_string(id);
    const std::regex sized("_([0-9]+)x([0-9]+)\\.svg");
    std::filesystem::path best;
    long bestArea = -1;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(set->folder / "RFIX" / "Images", ec)) {
        const std::string file = entry.path().filename().string();
        std::smatch m;
        if (file.compare(0, name.size(), name) != 0)
            continue;
        const std::string rest = file.substr(name.size());
        if (!std::regex_match(rest, m, sized))
            continue;
        const long area = std::stol(m[1]) * std::stol(m[2]);
        if (area > bestArea) {
            bestArea = area;
            best = entry.path();
        }
    }
    return best;
}

std::filesystem::path ResourceFolder(GSResModule module) {
    const ResourceSet* set = Set(module);
    return set == nullptr ? std::filesystem::path() : set->folder;
}

GSResModule LoadResources(const std::filesystem::path& folder, std::vector<std::string>* problems) {
    return LoadResources(folder, "CZE", problems);
}

GSResModule LoadResources(const std::filesystem::path& folder, const std::string& language,
                          std::vector<std::string>* problems) {
    ResourceSet set;
    set.folder = folder;
    std::map<std::string, std::string> translations;
    bool translationsRead = false, translated = false;
    for (const char* sub : {"RFIX", "RINT"}) {
        std::error_code ec;
        const auto dir = folder / sub;
        if (!std::filesystem::is_directory(dir, ec))
            continue;
        std::vector<std::filesystem::path> files;
        // As the platform's resource compiler does: the files of the folder
        // itself, not of folders inside it.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            // The RINT resources are the default language's, compiled for
            // every language through its translations; RFIX holds none.
            const std::map<std::string, std::string>* use = nullptr;
            if (std::string(sub) == "RINT") {
                std::ifstream in(file);
                const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
                if (HasDictId(doc)) {
                    if (!translationsRead)
                        translated = Translations(folder, language, &translations, problems);
                    translationsRead = true;
                    // Without the language's XLIFF that one problem is enough.
                    use = translated ? &translations : nullptr;
                }
            }
            ReadFile(file, set, use, problems);
        }
    }
    const GSResModule id = gNextModule++;
    Sets()[id] = std::move(set);
    return id;
}

void UnloadResources(GSResModule module) {
    Sets().erase(module);
}

}  // namespace sim
