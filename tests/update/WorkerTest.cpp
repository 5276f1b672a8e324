// The update worker against the stand-in's HTTP client (libcurl) and a
// loopback server: what it fetches, when it posts, and how it stops.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <vector>

#include "Fixture.hpp"

namespace azmtest {
namespace {

namespace upd = vexal::update;

std::string Manifest(const std::string& version) {
    return "{\n  \"nazev\": \"vexal. Azimora\",\n  \"verze\": \"" + version + "\"\n}\n";
}

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class Download : public NotifierTest {};

TEST_F(Download, ReadsTheWholeSmallDocumentAndAppends) {
    server.Set("/verze.json", {200, Manifest("0.2")});
    std::string text = "before:";
    EXPECT_TRUE(upd::DownloadText(server.Url("/verze.json").c_str(), text));
    EXPECT_EQ(text, "before:" + Manifest("0.2"));
}

TEST_F(Download, FailsOnAnHttpErrorStatus) {
    server.Set("/verze.json", {404, Manifest("0.2")});
    std::string text;
    EXPECT_FALSE(upd::DownloadText(server.Url("/verze.json").c_str(), text));
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(upd::VersionFromManifest(text), "");
}

TEST_F(Download, StopsReadingAtTheLimitInWholeChunks) {
    std::string big(10000, ' ');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    server.Set("/velky.json", {200, big});
    std::string text;
    upd::DownloadText(server.Url("/velky.json").c_str(), text);  // curl's status decides
    EXPECT_GE(text.size(), 2048u);
    EXPECT_LE(text.size(), 2048u + 255u);
    EXPECT_EQ(text, big.substr(0, text.size()));
}

// The user's curl configuration cannot change the request: a ~/.curlrc that
// sends the document to a file is not read (no curl program is run).
TEST_F(Download, ReadsNoCurlConfigurationOfTheUser) {
    server.Set("/verze.json", {200, Manifest("0.2")});
    const std::string home = MakeTempDir("azm-home");
    ASSERT_FALSE(home.empty());
    const std::string elsewhere = home + "/elsewhere.json";
    std::ofstream(home + "/.curlrc") << "output = \"" << elsewhere << "\"\n";
    const char* const names[] = {"HOME", "CURL_HOME", "XDG_CONFIG_HOME"};
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        setenv(name, home.c_str(), 1);
    }
    std::string text;
    const bool fetched = upd::DownloadText(server.Url("/verze.json").c_str(), text);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
        else
            unsetenv(names[i]);
    }
    EXPECT_TRUE(fetched);
    EXPECT_EQ(text, Manifest("0.2"));
    EXPECT_FALSE(FileExists(elsewhere));
}

// Anything but a plain address keeps the request from being made at all: no
// request reaches the server and nothing that would pass for a command or an
// option leaves a trace.
TEST_F(Download, RequestsNoUrlThatIsNotAPlainAddress) {
    const std::string dir = MakeTempDir("azm-update");
    ASSERT_FALSE(dir.empty());
    const std::string mark = dir + "/mark";
    const std::string url = server.Url("/verze.json");
    server.Set("/verze.json", {200, Manifest("0.2")});
    const std::string attacks[] = {
        url + ";touch " + mark,
        url + "$(touch " + mark + ")",
        url + "`touch " + mark + "`",
        url + "|touch " + mark,
        url + "&&touch " + mark,
        url + "&touch " + mark,
        url + "\ntouch " + mark,
        url + " -o " + mark,
        url + ">" + mark,
        url + "'" + ";touch " + mark + "'",
        url + "\";touch " + mark + "\"",
        url + "?x=1",
        url + "*",
        url + "[ab]",
        url + "{a,b}",
        url + "#frag",
        url + "\\",
        url + "!",
        url + "\t",
        "-o" + mark + " " + url,
        "",
    };
    for (const auto& attack : attacks) {
        std::string text;
        EXPECT_FALSE(upd::DownloadText(attack.c_str(), text)) << attack;
        EXPECT_TRUE(text.empty()) << attack;
        EXPECT_FALSE(FileExists(mark)) << attack;
        std::remove(mark.c_str());
    }
    std::string text;
    EXPECT_FALSE(upd::DownloadText(nullptr, text));
    EXPECT_EQ(server.Requests(), 0);

    // What may stand in a URL goes to the server verbatim.
    const std::string allowed = "/a-b._~:%41+,=@z";
    server.Set(allowed, {200, Manifest("0.3")});
    EXPECT_TRUE(upd::DownloadText(server.Url(allowed).c_str(), text));
    EXPECT_EQ(server.Paths(), std::vector<std::string>{allowed});
    rmdir(dir.c_str());
}

// What the client cannot reach, or what is no HTTP address, fetches nothing.
TEST_F(Download, FailsWithoutAServerOrAnHttpAddress) {
    const std::string closedPort = [] {
        LoopbackServer gone;
        return gone.Url("/verze.json");
    }();  // the server is gone, its port closed
    for (const std::string& url :
         {closedPort, std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/x")}) {
        std::string text;
        EXPECT_FALSE(upd::DownloadText(url.c_str(), text)) << url;
        EXPECT_TRUE(text.empty()) << url;
    }
}

struct WorkerCase {
    const char* what;
    const char* current;
    std::string announced;
    LoopbackServer::Answer answer;
    std::string posted;  // the version left pending and posted; empty: nothing
};

// ctest shows the parameter; its name says enough.
void PrintTo(const WorkerCase& c, std::ostream* os) {
    *os << c.what;
}

class WorkerRun : public NotifierTest, public ::testing::WithParamInterface<WorkerCase> {};

TEST_P(WorkerRun, FetchesOnceAndPostsOnlyANewUnacknowledgedVersion) {
    const WorkerCase& c = GetParam();
    server.Set("/verze.json", c.answer);
    (void)upd::Install(ConfigFor("/verze.json", c.current));
    SetAnnounced(c.announced);
    RunWorkerToEnd();

    EXPECT_EQ(server.Paths(), std::vector<std::string>{"/verze.json"});
    EXPECT_EQ(Pending(), c.posted);
    const auto posts = PostRecorder::Instance().Posts();
    if (c.posted.empty()) {
        EXPECT_TRUE(posts.empty());
        return;
    }
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].moduleId.developerID, kTestModule.developerID);
    EXPECT_EQ(posts[0].moduleId.localID, kTestModule.localID);
    EXPECT_EQ(posts[0].commandCode, 0x415A5550u);  // 'A' 'Z' 'U' 'P', first in the top byte
    EXPECT_EQ(posts[0].pendingThen, c.posted);     // pending is set before the post
}

std::string Padded(std::size_t before, const std::string& version) {
    return "{\"vypln\": \"" + std::string(before, 'x') + "\", \"verze\": \"" + version + "\"}";
}

const WorkerCase kWorkerCases[] = {
    {"newer_nothing_acknowledged", "0.1", "", {200, Manifest("0.2")}, "0.2"},
    {"acknowledged_same_text", "0.1", "0.2", {200, Manifest("0.2")}, ""},
    {"acknowledged_equal_but_other_text", "0.1", "0.2", {200, Manifest("0.2.0")}, "0.2.0"},
    {"equal_to_current_by_value", "0.2", "", {200, Manifest("0.2.0")}, ""},
    {"older_than_current", "0.3", "", {200, Manifest("0.2")}, ""},
    {"ten_after_nine", "0.9", "", {200, Manifest("0.10")}, "0.10"},
    {"acknowledged_later_version", "0.1", "0.3", {200, Manifest("0.2")}, "0.2"},
    {"http_404", "0.1", "", {404, Manifest("0.2")}, ""},
    {"http_500", "0.1", "", {500, Manifest("0.2")}, ""},
    {"http_204_no_content", "0.1", "", {204, ""}, ""},
    {"not_json", "0.1", "", {200, "verze: \"0.2\"\n"}, ""},
    {"json_array", "0.1", "", {200, "[" + Manifest("0.2") + "]"}, ""},
    {"suffix", "0.1", "", {200, Manifest("0.2-beta")}, ""},
    {"too_many_digits", "0.1", "", {200, Manifest("0.99999999999")}, ""},
    {"no_key", "0.1", "", {200, "{\"version\": \"0.2\"}"}, ""},
    // The key past what is read: 2303 bytes at most are looked at.
    {"key_beyond_read_limit", "0.1", "", {200, Padded(2400, "0.2")}, ""},
};

INSTANTIATE_TEST_SUITE_P(Manifests, WorkerRun, ::testing::ValuesIn(kWorkerCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A moved manifest is fetched where it went, as curl -L did.
TEST_F(Download, FollowsARedirect) {
    server.Set("/stara.json", {301, "", false, server.Url("/verze.json")});
    server.Set("/verze.json", {200, Manifest("0.2")});
    std::string text;
    EXPECT_TRUE(upd::DownloadText(server.Url("/stara.json").c_str(), text));
    EXPECT_EQ(text, Manifest("0.2"));
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/stara.json", "/verze.json"}));
}

class Lifecycle : public NotifierTest {};

// Unloading during the 15-second wait: the worker wakes at once and no curl
// is run. The time Stop takes is printed (a measurement, not a check).
TEST_F(Lifecycle, StopDuringTheWaitRunsNoDownload) {
    vexal::update::detail::TheSeams().wait = std::chrono::seconds(15);
    server.Set("/verze.json", {200, Manifest("0.2")});
    (void)upd::Install(ConfigFor("/verze.json", "0.1"));
    upd::Start();
    std::this_thread::sleep_for(300ms);
    const auto t0 = std::chrono::steady_clock::now();
    upd::Stop();
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_FALSE(upd::S().worker.joinable());
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(Pending(), "");
    EXPECT_TRUE(PostRecorder::Instance().Posts().empty());
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    RecordProperty("stop_during_wait_ms", std::to_string(ms));
    std::printf("[ timing ] Stop during the wait took %.3f ms\n", ms);
}

// A server that takes the request and never answers, with no time limit and
// no client timeout to end the wait: only Stop's abort of the request in
// flight lets Stop return (without it the case hangs until ctest's timeout).
// The time Stop takes is printed.
TEST_F(Lifecycle, StopAbortsASilentDownload) {
    auto& seams = vexal::update::detail::TheSeams();
    seams.limit = std::chrono::hours(1);
    seams.serverWait = std::chrono::hours(1);
    server.Set("/verze.json", {200, "", true});
    (void)upd::Install(ConfigFor("/verze.json", "0.1"));
    upd::Start();
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    const auto t0 = std::chrono::steady_clock::now();
    upd::Stop();
    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_FALSE(upd::S().worker.joinable());
    EXPECT_EQ(Pending(), "");
    EXPECT_TRUE(PostRecorder::Instance().Posts().empty());
    const double stopMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    RecordProperty("stop_during_download_ms", std::to_string(stopMs));
    std::printf("[ timing ] Stop during a silent download took %.1f ms\n", stopMs);
}

// The same silent server without a Stop: the check's own time limit aborts
// the request and the worker ends by itself, with nothing posted.
TEST_F(Lifecycle, TheTimeLimitEndsASilentCheck) {
    auto& seams = vexal::update::detail::TheSeams();
    seams.limit = 200ms;
    seams.serverWait = std::chrono::hours(1);
    server.Set("/verze.json", {200, "", true});
    (void)upd::Install(ConfigFor("/verze.json", "0.1"));
    RunWorkerToEnd();
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(Pending(), "");
    EXPECT_TRUE(PostRecorder::Instance().Posts().empty());
}

// And the client's own timeout, with no time limit: a server silent for
// longer than it fails the download.
TEST_F(Download, TheClientTimeoutEndsASilentDownload) {
    vexal::update::detail::TheSeams().serverWait = 200ms;
    server.Set("/verze.json", {200, "", true});
    std::string text;
    EXPECT_FALSE(upd::DownloadText(server.Url("/verze.json").c_str(), text));
    EXPECT_TRUE(text.empty());
}

TEST_F(Lifecycle, StartWhileAWorkerRunsDoesNothing) {
    vexal::update::detail::TheSeams().wait = std::chrono::seconds(15);
    server.Set("/verze.json", {200, Manifest("0.2")});
    (void)upd::Install(ConfigFor("/verze.json", "0.1"));
    upd::Start();
    const std::thread::id first = upd::S().worker.get_id();
    upd::Start();  // would terminate the process by assigning over a joinable thread
    EXPECT_EQ(upd::S().worker.get_id(), first);
    upd::Stop();
    EXPECT_EQ(server.Requests(), 0);
}

TEST_F(Lifecycle, StartAfterStopEndsAtOnceWithoutDownloading) {
    server.Set("/verze.json", {200, Manifest("0.2")});
    (void)upd::Install(ConfigFor("/verze.json", "0.1"));
    upd::Stop();
    RunWorkerToEnd();
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(Pending(), "");
    EXPECT_TRUE(PostRecorder::Instance().Posts().empty());
}

// A stop that comes after the download but before the version is left
// pending: nothing is left and nothing posted.
TEST_F(Lifecycle, StopAfterTheDownloadLeavesNothingPending) {
    server.Set("/verze.json", {200, Manifest("0.2")});
    (void)upd::Install(ConfigFor("/verze.json", "0.1"));
    vexal::update::detail::TheSeams().download = [](const char* url, std::string& out) {
        const bool ok = upd::DownloadText(url, out);
        // Stop's first half, as the main thread would do it now.
        auto& s = upd::S();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
        return ok;
    };
    RunWorkerToEnd();
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(Pending(), "");
    EXPECT_TRUE(PostRecorder::Instance().Posts().empty());
}

// A download that throws (out of memory, the client's own exceptions past
// its catch) ends the check: nothing escapes the thread, nothing is posted.
TEST_F(Lifecycle, ADownloadThatThrowsEndsTheCheckQuietly) {
    server.Set("/verze.json", {200, Manifest("0.2")});
    (void)upd::Install(ConfigFor("/verze.json", "0.1"));
    vexal::update::detail::TheSeams().download = [](const char*, std::string&) -> bool {
        throw std::bad_alloc();
    };
    RunWorkerToEnd();
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(Pending(), "");
    EXPECT_TRUE(PostRecorder::Instance().Posts().empty());
}

// The module goes (or the process ends) without FreeData while the worker
// waits: destroying the state stops and joins it, instead of ending the
// process on a joinable thread.
TEST(StateDestruction, StopsAndJoinsARunningWorker) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vexal::update::detail::TheSeams().post = PostRecorder::Record;
            upd::Start();
            if (!upd::S().worker.joinable())
                std::_Exit(3);
            std::exit(0);  // runs the static destructors, the state's among them
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace azmtest
