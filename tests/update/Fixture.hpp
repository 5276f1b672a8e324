// Shared ground of the notifier's tests: a configuration aimed at a loopback
// server, a recorder in place of the post to the event loop, and a rewind of
// the notifier's one state between cases, as if the add-on were loaded anew.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServer.hpp"
#include "update/Detail.hpp"
#include "update/Update.hpp"

namespace azmtest {

using namespace std::chrono_literals;

struct Post {
    API_ModulID moduleId;
    GSType commandCode;
    std::string pendingThen;  // what the worker had left pending when it posted
};

// The posts the worker made, in place of the host's event loop.
class PostRecorder {
  public:
    static PostRecorder& Instance();
    void Clear();
    std::vector<Post> Posts() const;
    static GSErrCode Record(const API_ModulID& moduleId, GSType commandCode);

  private:
    mutable std::mutex mutex;
    std::vector<Post> posts;
};

// The acknowledged version that the test configuration's loadAnnounced gives.
void SetAnnounced(const std::string& version);
std::string TestLoadAnnounced();

constexpr API_ModulID kTestModule = {0x56584C21u, 0x415A4D31u};

class NotifierTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A configuration like the shipped one, its manifest at `path` on the
    // loopback server.
    vexal::update::Config ConfigFor(const std::string& path, const char* currentVersion);
    // Keeps a text alive for the configuration that points at it.
    const char* Keep(std::string text);
    // Start as the entry does, then waits for the worker's natural end.
    void RunWorkerToEnd();
    std::string Pending();

    LoopbackServer server;

  private:
    std::deque<std::string> kept;
};

// A fresh folder under the system's temporary folder (TMPDIR), or empty.
inline std::string MakeTempDir(const std::string& prefix) {
    std::string path = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return mkdtemp(path.data()) != nullptr ? path : std::string();
}

}  // namespace azmtest
