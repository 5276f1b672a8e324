// docs/host.md promises every action and every quirk of the runner: each
// action that `azimora-host --help` lists, wherever in the tree it is
// registered, must be in it, written as the user types it; each quirk with the
// host's own description of it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "RunHost.hpp"

namespace {

// The name of an action from its usage: its first one or two words, up to
// the first placeholder ("sun mode 0|1" is "sun mode", "menu RESID" "menu").
std::string NameOf(const std::string& usage) {
    std::string name;
    std::size_t words = 0, at = 0;
    while (at < usage.size() && words < 2) {
        const std::size_t end = std::min(usage.find(' ', at), usage.size());
        const std::string word = usage.substr(at, end - at);
        bool placeholder = false;
        for (char c : word)
            placeholder = placeholder || std::isupper(static_cast<unsigned char>(c)) ||
                          std::isdigit(static_cast<unsigned char>(c)) ||
                          std::string("[|.").find(c) != std::string::npos;
        if (placeholder)
            break;
        name += (name.empty() ? "" : " ") + word;
        ++words;
        at = end + 1;
    }
    return name;
}

std::string HostPage() {
    std::ifstream in(std::string(AZM_SOURCE_DIR) + "/docs/host.md");
    return {std::istreambuf_iterator<char>(in), {}};
}

// The lines of one section of the --help output, after its heading line.
std::vector<std::string> HelpSection(const Output& help, const std::string& heading) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : help.lines) {
        if (line == heading) {
            in = true;
            continue;
        }
        if (in && line.empty())
            break;
        if (in)
            out.push_back(line);
    }
    return out;
}

TEST(RunnerDocs, EveryActionOfTheRunnerIsInTheHostPage) {
    const Output help = Capture(std::string(AZM_HOST_RUNNER) + " --help");
    ASSERT_EQ(help.status, 0);
    std::vector<std::string> names;
    for (const std::string& line : HelpSection(help, "actions:"))
        if (line.rfind("  ", 0) == 0 && line.rfind("   ", 0) != 0)
            names.push_back(NameOf(line.substr(2)));
    ASSERT_GT(names.size(), 40u) << "the --help output no longer lists the actions";

    const std::string page = HostPage();
    ASSERT_FALSE(page.empty());
    std::vector<std::string> missing;
    for (const std::string& name : names)
        if (page.find("`" + name + " ") == std::string::npos &&
            page.find("`" + name + "`") == std::string::npos)
            missing.push_back(name);
    EXPECT_EQ(missing, std::vector<std::string>{}) << "actions that docs/host.md does not show";
}

// The quirks table of the page holds one row per quirk, "| `NAME` | TEXT |",
// TEXT being what --help says of it (both come from the host's one list).
TEST(RunnerDocs, EveryQuirkIsInTheHostPageAsTheHostDescribesIt) {
    const Output help = Capture(std::string(AZM_HOST_RUNNER) + " --help");
    ASSERT_EQ(help.status, 0);
    std::map<std::string, std::string> told;
    const std::regex helpLine("  (\\w+) +(.+)");
    for (const std::string& line : HelpSection(help, "quirks (quirk NAME on|off):")) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, helpLine)) << line;
        told[m[1]] = m[2];
    }
    ASSERT_GT(told.size(), 10u) << "the --help output no longer lists the quirks";

    const std::string page = HostPage();
    const std::size_t start = page.find("### Quirks");
    ASSERT_NE(start, std::string::npos) << "docs/host.md has no Quirks section";
    const std::string section = page.substr(start, page.find("\n### ", start + 1) - start);
    std::map<std::string, std::string> written;
    const std::regex row("\\| `(\\w+)` \\| (.+) \\|");
    for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it)
        written[(*it)[1]] = (*it)[2];
    EXPECT_EQ(written, told);
}

}  // namespace
