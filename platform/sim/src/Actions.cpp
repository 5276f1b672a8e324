// The runner's action table.
#include "sim/Actions.hpp"

#include <algorithm>
#include <map>
#include <memory>

namespace sim {
namespace {

std::map<std::string, std::unique_ptr<Action>>& Table() {
    static std::map<std::string, std::unique_ptr<Action>> table;
    return table;
}

std::vector<std::string>& Duplicates() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

bool RegisterAction(Action action) {
    auto& table = Table();
    if (table.count(action.name) != 0) {
        Duplicates().push_back(action.name);
        return false;
    }
    const std::string name = action.name;
    table[name] = std::make_unique<Action>(std::move(action));
    return true;
}

const Action* FindAction(const std::vector<std::string>& words, std::size_t* consumed) {
    auto& table = Table();
    if (words.size() >= 2) {
        auto it = table.find(words[0] + " " + words[1]);
        if (it != table.end()) {
            *consumed = 2;
            return it->second.get();
        }
    }
    if (!words.empty()) {
        auto it = table.find(words[0]);
        if (it != table.end()) {
            *consumed = 1;
            return it->second.get();
        }
    }
    return nullptr;
}

std::vector<std::string> SecondWords(const std::string& first) {
    std::vector<std::string> out;
    const std::string prefix = first + " ";
    for (const auto& [name, action] : Table())
        if (name.rfind(prefix, 0) == 0)
            out.push_back(name.substr(prefix.size()));
    return out;
}

std::vector<const Action*> AllActions() {
    std::vector<const Action*> all;
    for (const auto& [name, action] : Table()) all.push_back(action.get());
    return all;
}

const std::vector<std::string>& DuplicateActions() {
    return Duplicates();
}

bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
    words->clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n'))
            ++i;
        if (i >= n || line[i] == '#')
            break;
        std::string word;
        bool any = false;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n') {
            if (line[i] == '"') {
                any = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (line[i] == '\\' && i + 1 < n && line[i + 1] == '"') {
                        word += '"';
                        i += 2;
                    } else if (line[i] == '\\' && i + 1 < n) {
                        word += line.substr(i, 2);  // kept for the action (e.g. record put)
                        i += 2;
                    } else if (line[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        word += line[i++];
                    }
                }
                if (!closed) {
                    *error = "a quote is not closed";
                    return false;
                }
            } else {
                word += line[i++];
                any = true;
            }
        }
        if (any)
            words->push_back(word);
    }
    return true;
}

}  // namespace sim
