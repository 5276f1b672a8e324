// CallFromEventLoop from other threads: queued, then delivered on the main
// thread by the host's event loop, to the add-on the module id names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "sim/Host.hpp"

namespace {

constexpr GSType kCode = 0x415A5550;  // 'AZUP'
const API_ModulID kSelf = {1449551969u, 1098014049u};

std::thread::id gMain;
std::atomic<int> gCalls{0};
std::atomic<bool> gOnMain{true};
std::vector<GSErrCode> gCallbackResults;

GSErrCode Handler(GSHandle, GSPtr, bool) {
    ++gCalls;
    if (std::this_thread::get_id() != gMain)
        gOnMain = false;
    return 42;
}

void Done(GSHandle*, GSPtr, GSErrCode result) {
    gCallbackResults.push_back(result);
}

class EventLoop : public testing::Test {
  protected:
    void SetUp() override {
        gMain = std::this_thread::get_id();
        gCalls = 0;
        gOnMain = true;
        gCallbackResults.clear();
        host.Reset(false);
        // An add-on that knows itself by kSelf, attached without a module.
        // ctest runs tests side by side: each process has a folder of its own.
        const auto dir = std::filesystem::path(testing::TempDir()) /
                         ("eventloop-addon-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "RFIX");
        std::ofstream(dir / "RFIX" / "Id.json")
            << R"({"MDID": [{"#id": "32500", "name": "Id", "value1": "1449551969",)"
               R"( "value2": "1098014049"}]})";
        host.AttachInProcess(sim::Entries{}, dir.string());
        ASSERT_EQ(ACAPI_AddOnAddOnCommunication_RegisterSupportedService(kCode, 1), NoError);
        ASSERT_EQ(ACAPI_AddOnIntegration_InstallModulCommandHandler(kCode, 1, Handler), NoError);
    }
    sim::Host& host = sim::Host::Instance();
};

TEST_F(EventLoop, ACallFromAnotherThreadIsDeliveredOnTheMainThreadByIdle) {
    GSErrCode posted = -1;
    std::thread worker([&] {
        posted =
            ACAPI_AddOnAddOnCommunication_CallFromEventLoop(&kSelf, kCode, 1, nullptr, true, Done);
    });
    worker.join();
    EXPECT_EQ(posted, NoError);
    EXPECT_EQ(gCalls, 0);  // nothing happens before the loop runs
    EXPECT_EQ(host.QueuedCalls(), 1u);
    host.Idle();
    EXPECT_EQ(gCalls, 1);
    EXPECT_TRUE(gOnMain);
    EXPECT_EQ(gCallbackResults, std::vector<GSErrCode>{42});
    host.Idle();
    EXPECT_EQ(gCalls, 1);  // delivered once
}

TEST_F(EventLoop, CallsFromManyThreadsAtOnceAllArrive) {
    constexpr int kThreads = 8, kEach = 200;
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i)
                (void)ACAPI_AddOnAddOnCommunication_CallFromEventLoop(&kSelf, kCode, 1, nullptr,
                                                                      true, nullptr);
        });
    go = true;
    // The loop may run while the threads still post.
    while (gCalls < kThreads * kEach / 2) host.Idle();
    for (std::thread& t : threads) t.join();
    host.Idle();
    EXPECT_EQ(gCalls, kThreads * kEach);
    EXPECT_TRUE(gOnMain);
    EXPECT_EQ(host.TakeCalls()["ACAPI_AddOnAddOnCommunication_CallFromEventLoop"],
              kThreads * kEach);
}

TEST_F(EventLoop, ACommandForAnUnknownAddOnOrServiceIsNotDelivered) {
    const API_ModulID other = {kSelf.developerID, kSelf.localID + 1};
    ASSERT_EQ(
        ACAPI_AddOnAddOnCommunication_CallFromEventLoop(&other, kCode, 1, nullptr, true, Done),
        NoError);
    ASSERT_EQ(
        ACAPI_AddOnAddOnCommunication_CallFromEventLoop(&kSelf, kCode, 2, nullptr, true, Done),
        NoError);
    host.Idle();
    EXPECT_EQ(gCalls, 0);
    EXPECT_EQ(gCallbackResults,
              (std::vector<GSErrCode>{APIERR_MODULNOTINSTALLED, APIERR_MODULCMDNOTSUPPORTED}));
    ASSERT_EQ(host.HostMessages().size(), 2u);
    EXPECT_NE(host.HostMessages()[0].find("1449551969/1098014050"), std::string::npos);
    EXPECT_EQ(
        ACAPI_AddOnAddOnCommunication_CallFromEventLoop(nullptr, kCode, 1, nullptr, true, nullptr),
        APIERR_BADPARS);
}

TEST_F(EventLoop, AnUnloadDropsWhatIsStillQueued) {
    ASSERT_EQ(
        ACAPI_AddOnAddOnCommunication_CallFromEventLoop(&kSelf, kCode, 1, nullptr, true, nullptr),
        NoError);
    host.Stop();
    host.Idle();
    EXPECT_EQ(gCalls, 0);
    EXPECT_EQ(host.QueuedCalls(), 0u);
}

TEST_F(EventLoop, IdleRunsTheIdleHooksAfterTheQueue) {
    std::vector<std::string> order;
    host.OnIdle([&] { order.push_back(gCalls > 0 ? "idle after call" : "idle before call"); });
    ASSERT_EQ(
        ACAPI_AddOnAddOnCommunication_CallFromEventLoop(&kSelf, kCode, 1, nullptr, true, nullptr),
        NoError);
    host.Idle();
    EXPECT_EQ(order, std::vector<std::string>{"idle after call"});
}

TEST_F(EventLoop, AnotherAddOnsCallReachesTheHandlerAtOnce) {
    EXPECT_EQ(host.PostModuleCommand(kCode, 1), 42);
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(host.PostModuleCommand(kCode, 3), APIERR_MODULCMDNOTSUPPORTED);
    EXPECT_EQ(host.PostModuleCommand(0x58585858, 1), APIERR_MODULCMDNOTSUPPORTED);
}

}  // namespace
