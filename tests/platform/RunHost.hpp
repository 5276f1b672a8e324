// Runs the runner as a user would, from a shell, and takes its output lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

struct Output {
    std::vector<std::string> lines;
    int status = -1;
};

inline Output Capture(const std::string& command) {
    Output run;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return run;
    std::array<char, 4096> buf;
    std::string pending;
    while (fgets(buf.data(), int(buf.size()), p) != nullptr) {
        pending += buf.data();
        if (!pending.empty() && pending.back() == '\n') {
            pending.pop_back();
            run.lines.push_back(pending);
            pending.clear();
        }
    }
    if (!pending.empty())
        run.lines.push_back(pending);
    run.status = pclose(p);
    return run;
}

inline std::string WriteScript(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "-" + name;
    std::ofstream(path) << text;
    return path;
}

inline Output RunHost(const std::string& script, const std::string& options = "",
                      const std::string& prefs = testing::TempDir() + std::to_string(getpid()) +
                                                 "-loading-prefs.json") {
    return Capture(std::string(AZM_HOST_RUNNER) + " --addon " + AZM_TEST_MODULE + " --prefs " +
                   prefs + " " + options + " --script " + script + " 2>&1");
}
