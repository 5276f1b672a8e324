// docs/host.md promises every action of the runner: each action that
// `azimora-host --help` lists, wherever in the tree it is registered, must be
// in it, written as the user types it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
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

TEST(RunnerDocs, EveryActionOfTheRunnerIsInTheHostPage) {
    const Output help = Capture(std::string(AZM_HOST_RUNNER) + " --help");
    ASSERT_EQ(help.status, 0);
    std::vector<std::string> names;
    bool inActions = false;
    for (const std::string& line : help.lines) {
        if (line == "actions:") {
            inActions = true;
            continue;
        }
        if (inActions && line.empty())
            break;
        if (inActions && line.rfind("  ", 0) == 0 && line.rfind("   ", 0) != 0)
            names.push_back(NameOf(line.substr(2)));
    }
    ASSERT_GT(names.size(), 40u) << "the --help output no longer lists the actions";

    std::ifstream in(std::string(AZM_SOURCE_DIR) + "/docs/host.md");
    const std::string page{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(page.empty());
    std::vector<std::string> missing;
    for (const std::string& name : names)
        if (page.find("`" + name + " ") == std::string::npos &&
            page.find("`" + name + "`") == std::string::npos)
            missing.push_back(name);
    EXPECT_EQ(missing, std::vector<std::string>{}) << "actions that docs/host.md does not show";
}

}  // namespace
