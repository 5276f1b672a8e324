// Runs azimora-konv as its users do: a program with arguments, standard
// input, output and error, an exit status and an environment.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace konvtest {

struct KonvRun {
    int status = -1;  // exit status, or -1 if it did not exit normally
    std::string out, err;
};

struct KonvIo {
    std::string input = {};    // standard input, unless stdinPath names a file
    std::string locale = "C";  // LC_ALL; empty: not set
    // --lang before the arguments: the Czech these tests were written in,
    // whatever the locale; empty: the language the locale gives.
    std::string lang = "cs";
    std::string stdinPath = {};         // e.g. a folder, which cannot be read
    std::string stdoutPath = {};        // e.g. /dev/full, which cannot be written
    std::vector<std::string> env = {};  // more NAME=value
    unsigned cores = 0;                 // the program runs on the first this many; 0: all
};

// The first `count` of the cores the calling thread may use, for the
// programs it starts until the guard goes, as taskset gives them.
class CoresForChildren {
  public:
    explicit CoresForChildren(unsigned count) {
        if (count == 0 || sched_getaffinity(0, sizeof saved_, &saved_) != 0) {
            return;
        }
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < static_cast<int>(count); ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        }
        set_ = sched_setaffinity(0, sizeof some, &some) == 0;
        EXPECT_TRUE(set_) << "cannot keep the program to " << count << " cores";
    }
    ~CoresForChildren() {
        if (set_) {
            sched_setaffinity(0, sizeof saved_, &saved_);
        }
    }
    CoresForChildren(const CoresForChildren&) = delete;
    CoresForChildren& operator=(const CoresForChildren&) = delete;

  private:
    cpu_set_t saved_;
    bool set_ = false;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline KonvRun RunKonv(const std::vector<std::string>& args, const KonvIo& io) {
    const std::string base = testing::TempDir() + "konv_" + std::to_string(getpid()) + "_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string inPath = io.stdinPath.empty() ? base + ".in" : io.stdinPath;
    const std::string outPath = io.stdoutPath.empty() ? base + ".out" : io.stdoutPath;
    const std::string errPath = base + ".err";
    if (io.stdinPath.empty()) {
        std::ofstream(inPath, std::ios::binary) << io.input;
    }

    std::vector<std::string> argStore = {AZM_KONV_PATH};
    if (!io.lang.empty()) {
        argStore.insert(argStore.end(), {"--lang", io.lang});
    }
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0) {
            envStore.emplace_back(*e);
        }
    }
    if (!io.locale.empty()) {
        envStore.push_back("LC_ALL=" + io.locale);
    }
    envStore.insert(envStore.end(), io.env.begin(), io.env.end());
    std::vector<char*> envp;
    for (auto& e : envStore) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    KonvRun run;
    pid_t pid = 0;
    const CoresForChildren cores(io.cores);
    const int rc = posix_spawn(&pid, AZM_KONV_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << AZM_KONV_PATH << ": " << std::strerror(rc);
        return run;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    if (io.stdoutPath.empty()) {
        run.out = ReadFile(outPath);
        std::remove(outPath.c_str());
    }
    run.err = ReadFile(errPath);
    if (io.stdinPath.empty()) {
        std::remove(inPath.c_str());
    }
    std::remove(errPath.c_str());
    return run;
}

inline KonvRun RunKonv(const std::vector<std::string>& args, const std::string& input = "",
                       const std::string& locale = "C") {
    KonvIo io;
    io.input = input;
    io.locale = locale;
    return RunKonv(args, io);
}

// The filter: --csv followed by a case's own options.
inline KonvRun RunCsv(const std::vector<std::string>& options, const std::string& input) {
    std::vector<std::string> args = {"--csv"};
    args.insert(args.end(), options.begin(), options.end());
    return RunKonv(args, input);
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) {
        parts.push_back(part);
    }
    return parts;
}

}  // namespace konvtest
