// The loading cycle, through the runner and a small test module: what the
// module shows the host, the order of its entry functions, and the life of its
// static objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RunHost.hpp"

namespace {

std::size_t IndexOf(const Output& run, const std::string& line) {
    for (std::size_t i = 0; i < run.lines.size(); ++i)
        if (run.lines[i] == line)
            return i;
    return std::string::npos;
}

TEST(Loading, OnlyTheTwoTableFunctionsAreExported) {
    const Output nm = Capture(std::string(AZM_NM) + " -D --defined-only " + AZM_TEST_MODULE);
    ASSERT_EQ(nm.status, 0);
    std::vector<std::string> names;
    for (const std::string& l : nm.lines) {
        const auto space = l.rfind(' ');
        names.push_back(space == std::string::npos ? l : l.substr(space + 1));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GetExportedFuncAddrs", "SetImportedFuncAddrs"}));
}

TEST(Loading, EntriesRunInTheHostsOrderBetweenStaticLifetimes) {
    const Output run =
        RunHost(WriteScript("cycle.txt", "load\nmenu 32500\nunload\necho after unload\n"));
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> expected = {
        "module: static first built",
        "module: static second built",
        "load: " + std::string(AZM_TEST_MODULE),
        "module: CheckEnvironment",
        "entry CheckEnvironment: 2 \"Zkušební modul\" \"Prověřuje, jak hostitel modul načte a "
        "uvolní.\"",
        "module: RegisterInterface",
        "entry RegisterInterface: 0",
        "module: Initialize",
        "report: zkušební modul běží",
        "entry Initialize: 0",
        "module: menu 32500 item 1",
        "module: FreeData",
        "entry FreeData: 0",
        "module: static second destroyed",
        "module: static first destroyed",
        "unload: done",
        "after unload",
    };
    EXPECT_EQ(run.lines, expected);
}

TEST(Loading, ALoadAfterAnUnloadBuildsTheStaticsAfresh) {
    const Output run = RunHost(WriteScript("twice.txt", "load\nunload\nload\nunload\n"));
    EXPECT_EQ(run.status, 0);
    std::size_t built = 0, destroyed = 0;
    for (const std::string& l : run.lines) {
        built += l == "module: static first built";
        destroyed += l == "module: static first destroyed";
    }
    EXPECT_EQ(built, 2u);
    EXPECT_EQ(destroyed, 2u);
}

TEST(Loading, TheAddOnIsLoadedAtStartAndUnloadedAtTheEndUnlessTheScriptLoadsIt) {
    const Output run = RunHost(WriteScript("auto.txt", "echo running\n"));
    EXPECT_EQ(run.status, 0);
    const std::size_t init = IndexOf(run, "entry Initialize: 0");
    const std::size_t running = IndexOf(run, "running");
    const std::size_t freed = IndexOf(run, "entry FreeData: 0");
    ASSERT_NE(init, std::string::npos);
    ASSERT_NE(running, std::string::npos);
    ASSERT_NE(freed, std::string::npos);
    EXPECT_LT(init, running);
    EXPECT_LT(running, freed);
}

TEST(Loading, SwitchesSetBeforeLoadReachTheEntryFunctions) {
    const Output run = RunHost(WriteScript(
        "failreg.txt", "fail ACAPI_MenuItem_RegisterMenu APIERR_BADID once\nload\nprint menu\n"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(IndexOf(run, "entry RegisterInterface: -2130313115 (APIERR_BADID)"),
              std::string::npos);
    EXPECT_EQ(IndexOf(run, "module: Initialize"), std::string::npos);
    EXPECT_NE(IndexOf(run, "menu: none"), std::string::npos);
    // FreeData still runs when the add-on is unloaded.
    EXPECT_NE(IndexOf(run, "entry FreeData: 0"), std::string::npos);
}

TEST(Loading, PreferencesSetBeforeLoadBelongToTheAddOnLoadedNext) {
    const std::string prefs =
        testing::TempDir() + std::to_string(getpid()) + "-before-load-prefs.json";
    std::remove(prefs.c_str());
    const std::string script = WriteScript("prefs.txt", "prefs set 1 0.2 6\nload\nprint prefs\n");
    const Output first = RunHost(script, "", prefs);
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(IndexOf(first, "prefs: version 1 size 6 \"0.2\\0\\0\\0\""), std::string::npos);
    // A second run finds them in the file.
    const Output second = RunHost(WriteScript("prefs2.txt", "print prefs\n"), "", prefs);
    EXPECT_NE(IndexOf(second, "prefs: version 1 size 6 \"0.2\\0\\0\\0\""), std::string::npos);
}

TEST(Loading, BadLinesAreNamedAndTheScriptGoesOn) {
    const Output run =
        RunHost(WriteScript("bad.txt", "echo one\nfrobnicate\nnew 50 14\necho two\n"));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(IndexOf(run, "one"), std::string::npos);
    EXPECT_NE(IndexOf(run, "two"), std::string::npos);
    bool line2 = false, line3 = false;
    for (const std::string& l : run.lines) {
        line2 = line2 || l.rfind("error: line 2: ", 0) == 0;
        line3 = line3 || l.rfind("error: line 3: ", 0) == 0;
    }
    EXPECT_TRUE(line2);
    EXPECT_TRUE(line3);
}

TEST(Runner, RecordBytesGoInAndOutWithTheirEscapes) {
    const Output run = RunHost(WriteScript("records.txt",
                                           "new 50.0875 14.4214 90\n"
                                           "record put r 2 \"AZMV1\\nA\\t1\\\\\\0x\\xFF\\0\\0\" 7\n"
                                           "print record r\n"
                                           "print record r verbose\n"
                                           "record remove r\n"
                                           "print record r\n"),
                               "--no-load");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{
                  "record r: AZMV1\\nA\\t1\\\\\\0x\\xFF",
                  "record r: version 2 sign 0x0007 size 15 \"AZMV1\\nA\\t1\\\\\\0x\\xFF\\0\\0\"",
                  "record r: none",
              }));
}

// The runner's Edit menu, command scope and Teamwork receive, each script
// with what the host must print for it (docs/host.md).
TEST(Runner, UndoScopeAndTeamworkActionsReachTheHost) {
    struct Case {
        const char* name;
        const char* script;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"undo and redo of the user's north",
         "new 50 14 90\nnorth 45\nprint undo\nundo\nprint north\nprint undo\nredo\n"
         "print north\nundo\nundo\nredo\nredo\nredo\n",
         {"undo step: Umístění projektu", "undo: Umístění projektu", "north: 90.0000000000",
          "redo step: Umístění projektu", "redo: Umístění projektu", "north: 45.0000000000",
          "undo: Umístění projektu", "undo: nothing to undo", "redo: Umístění projektu",
          "redo: nothing to redo", "redo: nothing to redo"}},
        {"nothing to undo in a new project", "new 50 14 90\nprint undo\n", {"undo steps: none"}},
        {"a record arrives with the receive, not the reservation",
         "new 50 14 90\nteamwork holder nobody\nteamwork record \"AZM\\0\"\n"
         "teamwork north 80\nprint record vexal_Azimora_Sever\nteamwork receive\n"
         "print record vexal_Azimora_Sever verbose\nprint north\n",
         {"record vexal_Azimora_Sever: none",
          "record vexal_Azimora_Sever: version 1 sign 0x6D6D size 4 \"AZM\\0\"",
          "north: 80.0000000000"}},
        {"a deletion and a name of its own",
         "new 50 14 90\nteamwork holder nobody\nrecord put r 3 x\nteamwork record none r\n"
         "teamwork receive\nprint record r\n",
         {"record r: none"}},
        {"a solo project receives nothing",
         "new 50 14 90\nteamwork receive\n",
         {"error: line 2: teamwork receive: the project is not a shared one"}},
        {"the scope switch takes on and off", "command scope on\ncommand scope off\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Output run = RunHost(WriteScript("edit.txt", c.script), "--no-load");
        EXPECT_EQ(run.lines, c.lines);
    }
}

// The add-on's question to the user comes out where the user met it: right
// after the command that asked it and before the script's next line, not at a
// later print alerts.
TEST(Runner, AnAlertIsPrintedWhereItIsShown) {
    const std::string script = WriteScript("alert-order.azs",
                                           "new 50.0875 14.4214 90\n"
                                           "survey lock on\n"
                                           "alert answer 2\n"
                                           "echo before\n"
                                           "menu 32500\n"
                                           "echo after\n"
                                           "print alerts\n");
    const Output run = RunHost(script, "--addon " AZM_AZIMORA_MODULE);
    const auto at = [&](const std::string& line) {
        return std::find(run.lines.begin(), run.lines.end(), line) - run.lines.begin();
    };
    const long before = at("before"), after = at("after");
    ASSERT_LT(after + 1, long(run.lines.size()));
    ASSERT_LT(before + 1, after);
    EXPECT_EQ(run.lines[before + 1].rfind("dialog: ", 0), 0u) << run.lines[before + 1];
    long lastDialog = -1;
    for (long i = 0; i < long(run.lines.size()); ++i)
        if (run.lines[i].rfind("dialog: ", 0) == 0)
            lastDialog = i;
    EXPECT_LT(lastDialog, after);
    EXPECT_EQ(run.lines[lastDialog].substr(run.lines[lastDialog].size() - 4), "-> 2");
    EXPECT_EQ(run.lines[after + 1], "alerts: 1");
}

TEST(Loading, AMissingModuleIsSaidPlainly) {
    const Output run = Capture(std::string(AZM_HOST_RUNNER) +
                               " --addon /nonexistent/Azimora.so --script /dev/null 2>&1");
    EXPECT_NE(run.status, 0);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.lines[0].find("/nonexistent/Azimora.so does not exist"), std::string::npos);
}

}  // namespace
