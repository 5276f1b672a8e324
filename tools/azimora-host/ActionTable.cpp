// The runner's action table, and the usage line and the reading of a line's
// words made from an action's declaration.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "Action.hpp"
#include "Runner.hpp"

namespace runner {
namespace {

std::map<std::string, std::unique_ptr<Action>>& Table() {
    static std::map<std::string, std::unique_ptr<Action>> table;
    return table;
}

std::vector<std::string>& Duplicates() {
    static std::vector<std::string> names;
    return names;
}

Param Make(Param::Kind kind, std::string usage, std::string name) {
    Param p;
    p.kind = kind;
    p.name = name.empty() ? usage : std::move(name);
    p.usage = std::move(usage);
    return p;
}

std::string Quote(const std::string& word) {
    return "\"" + Escape(word) + "\"";
}

std::string Listed(const std::vector<std::string>& names, const char* last = " and ") {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
    return out;
}

// How a missing word is named: a choice of words by its usage ("on|off"),
// any other by its name.
std::string MissingName(const Param& p) {
    return p.kind == Param::Kind::OnOff || p.kind == Param::Kind::OneOf ? p.usage : p.name;
}

// The usage of the optional words of `group` from `from` on ("same-db-as OTHER").
std::string GroupUsage(const std::vector<Param>& params, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < params.size() && params[i].group == params[from].group; ++i)
        out += (out.empty() ? "" : " ") + params[i].usage;
    return out;
}

// Reads one word by its parameter; false with ctx's error set.
bool ReadWord(ActionContext& ctx, const Action& action, std::size_t i, const std::string& word,
              Args* args) {
    const Param& p = action.params[i];
    const std::string at = action.name + ": " + p.name + " ";
    double number = 0;
    long long integer = 0;
    switch (p.kind) {
        case Param::Kind::Text:
        case Param::Kind::Rest:
            break;
        case Param::Kind::Number:
        case Param::Kind::NumberOrNan: {
            const bool nanToo = p.kind == Param::Kind::NumberOrNan;
            const auto v = ParseNumber(word);
            if (!v || (std::isnan(*v) && !nanToo))
                return ctx.Fail(at + Quote(word) + " is not a" +
                                (nanToo ? " number (or nan)" : " finite number"));
            number = *v;
            break;
        }
        case Param::Kind::Integer: {
            const auto v = ParseInteger(word);
            if (!v)
                return ctx.Fail(at + Quote(word) + " is not a whole number");
            if (*v < p.min || *v > p.max)
                return ctx.Fail(at + word + " is not within " + std::to_string(p.min) + " to " +
                                std::to_string(p.max));
            integer = *v;
            number = double(*v);
            break;
        }
        case Param::Kind::OnOff: {
            const auto v = ParseOnOff(word);
            if (!v)
                return ctx.Fail(at + Quote(word) + " is neither on nor off");
            integer = *v ? 1 : 0;
            break;
        }
        case Param::Kind::OneOf: {
            const auto it = std::find(p.words.begin(), p.words.end(), word);
            if (it == p.words.end())
                return ctx.Fail(at + Quote(word) +
                                (p.words.size() == 2
                                     ? " is neither " + p.words[0] + " nor " + p.words[1]
                                     : " is none of " + Listed(p.words, " or ")));
            integer = it - p.words.begin();
            break;
        }
        case Param::Kind::Keyword:
            if (word != p.usage)
                return ctx.Fail(action.name + ": unexpected " + Quote(word) +
                                (i > 0 ? " after " + action.params[i - 1].usage : "") + " (only " +
                                GroupUsage(action.params, i) + " may follow)");
            break;
    }
    if (p.check) {
        const std::string why = p.check(number);
        if (!why.empty())
            return ctx.Fail(at + word + " " + why);
    }
    args->numbers.push_back(number);
    args->integers.push_back(integer);
    return true;
}

}  // namespace

Param Text(std::string usage, std::string name) {
    return Make(Param::Kind::Text, std::move(usage), std::move(name));
}
Param Number(std::string usage, std::string name) {
    return Make(Param::Kind::Number, std::move(usage), std::move(name));
}
Param NumberOrNan(std::string usage, std::string name) {
    return Make(Param::Kind::NumberOrNan, std::move(usage), std::move(name));
}
Param Integer(std::string usage, long long min, long long max, std::string name) {
    Param p = Make(Param::Kind::Integer, std::move(usage), std::move(name));
    p.min = min;
    p.max = max;
    return p;
}
Param OnOff(std::string usage, std::string name) {
    return Make(Param::Kind::OnOff, std::move(usage), std::move(name));
}
Param OneOf(std::initializer_list<const char*> words, std::string name) {
    Param p;
    p.kind = Param::Kind::OneOf;
    for (const char* w : words) {
        p.usage += (p.usage.empty() ? "" : "|") + std::string(w);
        p.words.emplace_back(w);
    }
    p.name = std::move(name);
    return p;
}
Param Keyword(std::string word) {
    return Make(Param::Kind::Keyword, std::move(word), "");
}
Param Rest(std::string usage) {
    Param p = Make(Param::Kind::Rest, std::move(usage), "");
    p.optional = true;
    return p;
}
Param Checked(Param param, std::function<std::string(double)> check) {
    param.check = std::move(check);
    return param;
}
Param Latitude() {
    return Checked(Number("LAT"), [](double v) {
        return v >= -90 && v <= 90 ? "" : "is not a latitude (-90 to 90 degrees)";
    });
}
Param Longitude() {
    return Checked(Number("LON"), [](double v) {
        return v >= -180 && v <= 180 ? "" : "is not a longitude (-180 to 180 degrees)";
    });
}
Param Optional(Param param, int group) {
    param.optional = true;
    param.group = group;
    return param;
}

std::string Args::Joined(std::size_t i) const {
    std::string out;
    for (; i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
    return out;
}

std::string Action::Usage() const {
    std::string out = name;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Param& p = params[i];
        if (p.kind == Param::Kind::Rest || !p.optional) {
            out += " " + p.usage;
        } else if (p.group == 0) {
            out += " [" + p.usage + "]";
        } else if (i == 0 || params[i - 1].group != p.group) {
            out += " [" + GroupUsage(params, i) + "]";
        }
    }
    return out;
}

bool Read(ActionContext& ctx, const Action& action, const std::vector<std::string>& words,
          Args* args) {
    const std::vector<Param>& params = action.params;
    const bool rest = !params.empty() && params.back().kind == Param::Kind::Rest;
    const std::size_t fixed = params.size() - (rest ? 1 : 0);
    std::size_t required = 0;
    while (required < fixed && !params[required].optional) ++required;
    if (words.size() < required) {
        std::vector<std::string> missing;
        for (std::size_t i = words.size(); i < required; ++i)
            missing.push_back(MissingName(params[i]));
        return ctx.Fail(action.name + ": " + Listed(missing) +
                        (missing.size() == 1 ? " is" : " are") + " missing");
    }
    if (!rest && words.size() > fixed)
        return ctx.Fail(action.name + ": unexpected " + Quote(words[fixed]));
    *args = Args();
    args->words = words;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!ReadWord(ctx, action, std::min(i, params.size() - 1), words[i], args))
            return false;
    // Words given together: the group the last word is in must be whole.
    const std::size_t n = words.size();
    if (n > 0 && n < fixed && params[n - 1].group != 0 && params[n].group == params[n - 1].group)
        return ctx.Fail(action.name + ": " + MissingName(params[n]) + " is missing after " +
                        params[n - 1].usage);
    return true;
}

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

}  // namespace runner
