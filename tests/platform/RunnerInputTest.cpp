// What the runner says about input it cannot use: each bad script line,
// option or project file is named with what is wrong in the first line of its
// error, and nothing of it reaches the host.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunHost.hpp"

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
    return text;
}

struct BadInput {
    const char* name;
    const char* script;   // the script's text, at {script}
    const char* project;  // a project (or preferences) file's text at {project}, or null
    const char* options;  // the runner's arguments after --no-load --prefs ...
    const char* error;    // the first line of the error ({script}, {project}, {dir} replaced)
    int status;           // the exit status
    const char* after;    // a line the rest of the run still prints, or null
};

// Where a run shows what it refused, the place stays as `new` made it.
constexpr const char* kPlace = "place: 50.0000000000 14.0000000000 north 90.0000000000";

const BadInput kBadInputs[] = {
    // Script lines: the action, the word at fault, what it should be.
    {"too many words", "menu 32500 junk extra\n", nullptr, "{script}",
     "error: line 1: menu: unexpected \"extra\" (usage: menu RESID [ITEM])", 1, nullptr},
    {"a word too many", "new 50 14 90\nlocation 50 14 15\nprint place\n", nullptr, "{script}",
     "error: line 2: location: unexpected \"15\" (usage: location LAT LON)", 1, kPlace},
    {"a word missing", "new 50 14 90\nlocation 50\n", nullptr, "{script}",
     "error: line 2: location: LON is missing (usage: location LAT LON)", 1, nullptr},
    {"not a whole number", "menu 32500 junk\n", nullptr, "{script}",
     "error: line 1: menu: ITEM \"junk\" is not a whole number (usage: menu RESID [ITEM])", 1,
     nullptr},
    {"a latitude beyond 90", "new 50 14 90\nlocation 95 14\nprint place\n", nullptr, "{script}",
     "error: line 2: location: LAT 95 is not a latitude (-90 to 90 degrees) (usage: location "
     "LAT LON)",
     1, kPlace},
    {"a longitude beyond 180", "new 50 14 90\nlocation 50 -181\nprint place\n", nullptr, "{script}",
     "error: line 2: location: LON -181 is not a longitude (-180 to 180 degrees) (usage: "
     "location LAT LON)",
     1, kPlace},
    {"a NaN place", "new 50 14 90\nlocation nan nan\nprint place\n", nullptr, "{script}",
     "error: line 2: location: LAT \"nan\" is not a finite number (usage: location LAT LON)", 1,
     kPlace},
    {"an infinite north", "new 50 14 90\nnorth inf\nprint place\n", nullptr, "{script}",
     "error: line 2: north: DEG \"inf\" is not a number (or nan) (usage: north DEG|nan)", 1,
     kPlace},
    {"a new project off the globe", "new 91 14 90\nprint north\n", nullptr, "{script}",
     "error: line 1: new: LAT 91 is not a latitude (-90 to 90 degrees) (usage: new LAT LON "
     "NORTH_DEG)",
     1, "error: line 2: no project is open"},
    {"a NaN survey point", "new 50 14 90\nsurvey 1 nan 0\n", nullptr, "{script}",
     "error: line 2: survey: Y \"nan\" is not a finite number (usage: survey X Y Z)", 1, nullptr},
    {"an unknown sun mode", "new 50 14 90\nsun mode 7\nprint sun\n", nullptr, "{script}",
     "error: line 2: sun mode: M 7 is not a sun position mode (0 given by its angles, 1 by date "
     "and place) (usage: sun mode 0|1)",
     1, "sun: mode 1 "},
    {"a date field beyond its record", "new 50 14 90\nsun date 2024 6 21 12 0 70000 on\n", nullptr,
     "{script}",
     "error: line 2: sun date: s 70000 is not within 0 to 65535 (usage: sun date Y M D h m s "
     "dst)",
     1, nullptr},
    {"a date field below its record", "new 50 14 90\nsun date 2024 6 -1 12 0 0 on\n", nullptr,
     "{script}",
     "error: line 2: sun date: D -1 is not within 0 to 65535 (usage: sun date Y M D h m s dst)", 1,
     nullptr},
    {"neither on nor off", "new 50 14 90\nreserve maybe\n", nullptr, "{script}",
     "error: line 2: reserve: the word \"maybe\" is neither on nor off (usage: reserve on|off)", 1,
     nullptr},
    {"an unknown project event", "event project Opened\n", nullptr, "{script}",
     "error: line 1: event project: ID \"Opened\" is neither a number nor one of New, "
     "NewAndReset, Open, Close, ReceiveChanges, ChangeWindow (usage: event project ID)",
     1, nullptr},
    {"a switch of no call", "heal ACAPI_Nothing\n", nullptr, "{script}",
     "error: line 1: heal: no switchable call \"ACAPI_Nothing\" (see --help) (usage: heal "
     "CALL|all)",
     1, nullptr},
    {"nth without N", "fail ACAPI_WriteReport nth\n", nullptr, "{script}",
     "error: line 1: fail: N is missing after nth (usage: fail CALL [CODE|throw] [once|nth N])", 1,
     nullptr},
    // Words given together, a keyword, a choice of words: as the action declares them.
    {"a word where only a keyword may follow", "new 50 14 90\nview add a junk\n", nullptr,
     "{script}",
     "error: line 2: view add: unexpected \"junk\" after NAME (only same-db-as OTHER may "
     "follow) (usage: view add NAME [same-db-as OTHER])",
     1, nullptr},
    {"half of the words that come together", "new 50 14 90\nview add a same-db-as\n", nullptr,
     "{script}",
     "error: line 2: view add: OTHER is missing after same-db-as (usage: view add NAME "
     "[same-db-as OTHER])",
     1, nullptr},
    {"a keyword first", "fail palette-create junk\n", nullptr, "{script}",
     "error: line 1: fail palette-create: unexpected \"junk\" (only item N may follow) (usage: "
     "fail palette-create [item N])",
     1, nullptr},
    {"none of the words", "palettes frob\n", nullptr, "{script}",
     "error: line 1: palettes: the word \"frob\" is none of hide, show, disable or enable "
     "(usage: palettes hide|show|disable|enable)",
     1, nullptr},
    {"neither of two words", "palette dock yes\n", nullptr, "{script}",
     "error: line 1: palette dock: the word \"yes\" is neither on nor off (usage: palette dock "
     "on|off)",
     1, nullptr},
    {"a choice missing", "palettes\n", nullptr, "{script}",
     "error: line 1: palettes: hide|show|disable|enable is missing (usage: palettes "
     "hide|show|disable|enable)",
     1, nullptr},
    {"a number that fails its condition", "idle -1\n", nullptr, "{script}",
     "error: line 1: idle: SECONDS -1 is below 0 (usage: idle [SECONDS])", 1, nullptr},
    {"a print of nothing", "print nothing\n", nullptr, "{script}",
     "error: line 1: unknown action \"print nothing\" (after print comes addon, alerts, calls, "
     "georef, menu, north, ",
     1, nullptr},
    {"a palette action that is none", "palette foo\n", nullptr, "{script}",
     "error: line 1: unknown action \"palette foo\" (after palette comes check, close, ", 1,
     nullptr},
    {"an unknown action", "frobnicate\n", nullptr, "{script}",
     "error: line 1: unknown action \"frobnicate\" (see --help)", 1, nullptr},
    {"a print that takes nothing", "new 50 14 90\nprint place now\n", nullptr, "{script}",
     "error: line 2: print place: unexpected \"now\" (usage: print place)", 1, nullptr},
    {"help for no action", "help frobnicate\n", nullptr, "{script}",
     "error: line 1: help: no action \"frobnicate\" (help alone lists them all)", 1, nullptr},
    {"nothing open", "print north\n", nullptr, "{script}", "error: line 1: no project is open", 1,
     nullptr},
    // A save that fails says why, keeps the old file, and the script goes on.
    {"a view name that is not UTF-8",
     "new 50 14 90\nview add \"ab\xFF\"\nsave {project}\necho after\n", "{\"azimoraProject\": 1}",
     "{script}",
     "error: line 3: cannot save {project}: the view name \"ab\\xFF\" is not valid UTF-8", 1,
     "after"},
    {"a save into no folder", "new 50 14 90\nsave {dir}/none/p.json\n", nullptr, "{script}",
     "error: line 2: cannot write {dir}/none/p.json: No such file or directory", 1, nullptr},
    // Project files: the file, the member and what it must be.
    {"a misspelt member", "open {project}\n",
     "{\"azimoraProject\": 1, \"locaton\": {\"latitude\": 50}}", "{script}",
     "error: line 1: {project}: unknown member \"locaton\" (did you mean \"location\"?)", 1,
     nullptr},
    {"a member of the wrong type", "open {project}\n",
     "{\"azimoraProject\": 1, \"location\": {\"latitude\": \"50\"}}", "{script}",
     "error: line 1: {project}: \"location.latitude\" must be a number, not a string", 1, nullptr},
    {"a format this host does not read", "open {project}\n", "{\"azimoraProject\": 2}", "{script}",
     "error: line 1: {project}: \"azimoraProject\" is 2, a format this host does not read (it "
     "reads 1)",
     1, nullptr},
    {"a latitude in the file beyond 90", "",
     "{\"azimoraProject\": 1, \"location\": {\"latitude\": 95}}", "--project {project} {script}",
     "azimora-host: {project}: \"location.latitude\" is 95, not a latitude (-90 to 90 degrees)", 2,
     nullptr},
    {"an unknown sun mode in the file", "", "{\"azimoraProject\": 1, \"sun3D\": {\"mode\": 7}}",
     "--project {project} {script}",
     "azimora-host: {project}: \"sun3D.mode\" is 7, not a sun position mode (0 given by its "
     "angles, 1 by date and place)",
     2, nullptr},
    {"a project file that is a folder", "", nullptr, "--project {dir} {script}",
     "azimora-host: cannot read {dir}: Is a directory", 2, nullptr},
    {"receiving with no project open", "receive {dir}/none.json\n", nullptr, "{script}",
     "error: line 1: no project is open", 1, nullptr},
    {"a received file that is not there", "new 50 14 90\nreceive {dir}/none.json\n", nullptr,
     "{script}", "error: line 2: cannot read {dir}/none.json: No such file or directory", 1,
     nullptr},
    // The preferences file: the host says what is wrong and starts without it.
    {"a preferences file that is a folder", "print prefs\n", nullptr, "--prefs {dir} {script}",
     "host: the preferences file {dir} is unreadable (Is a directory); starting without "
     "preferences",
     0, "prefs: none"},
    {"a preferences record without its bytes", "print prefs\n", "{\"k\": {\"version\": 1}}",
     "--prefs {project} {script}",
     "host: the preferences file {project} is unreadable (\"k.hex\" is missing); starting "
     "without preferences",
     0, "prefs: none"},
    // The command line.
    {"a second script", "echo one\n", nullptr, "{script} {script}.other",
     "azimora-host: a second script {script}.other (the script is {script}; one per run)", 2,
     nullptr},
    {"a folder as the script", "", nullptr, "{dir}",
     "azimora-host: cannot read the script {dir}: Is a directory", 2, nullptr},
    {"a script that is not there", "", nullptr, "{dir}/none.azs",
     "azimora-host: cannot read the script {dir}/none.azs: No such file or directory", 2, nullptr},
};

TEST(RunnerInput, EveryBadInputIsNamedInTheFirstLineOfItsError) {
    const std::string dir = testing::TempDir() + "runner-input-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int n = 0;
    for (const BadInput& c : kBadInputs) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(n++);
        const std::string script = dir + "/script" + tag + ".azs";
        const std::string project = dir + "/project" + tag + ".json";
        auto fill = [&](const std::string& text) {
            return Replace(Replace(Replace(text, "{script}", script), "{project}", project),
                           "{dir}", dir);
        };
        std::ofstream(script, std::ios::binary) << fill(c.script);
        std::string projectBefore;
        if (c.project != nullptr) {
            projectBefore = c.project;
            std::ofstream(project, std::ios::binary) << projectBefore;
        }
        const Output run = Capture(std::string(AZM_HOST_RUNNER) + " --no-load --prefs " + dir +
                                   "/prefs.json " + fill(c.options) + " 2>&1");
        ASSERT_TRUE(WIFEXITED(run.status)) << "the runner did not end by itself";
        EXPECT_EQ(WEXITSTATUS(run.status), c.status);
        std::string first;
        for (const std::string& l : run.lines)
            if (l.rfind("error: ", 0) == 0 || l.rfind("azimora-host: ", 0) == 0 ||
                l.rfind("host: ", 0) == 0) {
                first = l;
                break;
            }
        const std::string expected = fill(c.error);
        // A list that other parts of the tree extend is compared up to its start.
        if (expected.back() == ' ')
            EXPECT_EQ(first.substr(0, expected.size()), expected);
        else
            EXPECT_EQ(first, expected);
        if (c.after != nullptr) {
            bool seen = false;
            for (const std::string& l : run.lines) seen = seen || l.rfind(c.after, 0) == 0;
            EXPECT_TRUE(seen) << "no line starting \"" << c.after << "\"";
        }
        if (c.project != nullptr) {
            std::ifstream in(project, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), projectBefore)
                << "the project file changed";
        }
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".tmp") != std::string::npos)
            left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << "a failed save left a file behind";
}

TEST(RunnerInput, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
    // A folder of this run's own: with a fixed name in the shared temporary
    // folder, runs on one machine wrote one another's preferences.
    std::string dir = testing::TempDir() + "runner-bom-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr) << dir;
    struct Removed {
        std::string dir;
        ~Removed() { std::filesystem::remove_all(dir); }
    } const removed{dir};
    const std::string script = dir + "/bom.azs";
    std::ofstream(script, std::ios::binary) << "\xEF\xBB\xBF"
                                               "echo first\necho second\n";
    const Output run = Capture(std::string(AZM_HOST_RUNNER) + " --no-load --prefs " + dir +
                               "/prefs.json " + script + " 2>&1");
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.lines, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
