#include "Fixture.hpp"

#include "kit/AzimoraResIDs.hpp"

namespace azmtest {

namespace {
std::mutex gAnnouncedMutex;
std::string gAnnounced;
}  // namespace

PostRecorder& PostRecorder::Instance() {
    static PostRecorder recorder;
    return recorder;
}

void PostRecorder::Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    posts.clear();
}

std::vector<Post> PostRecorder::Posts() const {
    std::lock_guard<std::mutex> lock(mutex);
    return posts;
}

GSErrCode PostRecorder::Record(const API_ModulID& moduleId, GSType commandCode) {
    std::string pending;
    {
        auto& s = vexal::update::S();
        std::lock_guard<std::mutex> lock(s.mutex);
        pending = s.pending;
    }
    auto& self = Instance();
    std::lock_guard<std::mutex> lock(self.mutex);
    self.posts.push_back({moduleId, commandCode, pending});
    return NoError;
}

void SetAnnounced(const std::string& version) {
    std::lock_guard<std::mutex> lock(gAnnouncedMutex);
    gAnnounced = version;
}

std::string TestLoadAnnounced() {
    std::lock_guard<std::mutex> lock(gAnnouncedMutex);
    return gAnnounced;
}

vexal::update::Config NotifierTest::ConfigFor(const std::string& path, const char* currentVersion) {
    vexal::update::Config config{};
    config.manifestUrl = Keep(server.Url(path));
    config.pageUrl = "https://azimora.example.invalid/stazeni";
    config.pageLabel = "azimora.example.invalid/stazeni";
    config.displayName = "vexal. Azimora";
    config.currentVersion = currentVersion;
    config.moduleId = kTestModule;
    config.commandCode = vexal::update::FourCharCode("AZUP");
    config.dialogId = azm::res::notice::kDialogId;
    config.loadAnnounced = TestLoadAnnounced;
    config.saveAnnounced = nullptr;
    return config;
}

void NotifierTest::SetUp() {
    ClearProxyEnvironment();
    vexal::update::detail::Rewind();
    auto& seams = vexal::update::detail::TheSeams();
    seams = vexal::update::detail::Seams{};
    seams.wait = 0s;
    seams.post = PostRecorder::Record;
    PostRecorder::Instance().Clear();
    SetAnnounced("");
}

void NotifierTest::TearDown() {
    vexal::update::detail::Rewind();
    vexal::update::detail::TheSeams() = vexal::update::detail::Seams{};
}

const char* NotifierTest::Keep(std::string text) {
    kept.push_back(std::move(text));
    return kept.back().c_str();
}

void NotifierTest::RunWorkerToEnd() {
    vexal::update::Start();
    auto& worker = vexal::update::S().worker;
    ASSERT_TRUE(worker.joinable());
    worker.join();
}

std::string NotifierTest::Pending() {
    auto& s = vexal::update::S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.pending;
}

}  // namespace azmtest
