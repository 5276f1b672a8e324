// Start when no thread can be made, or when reading the acknowledged version
// throws: the notifier stays idle and nothing escapes into the host.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

#include "Fixture.hpp"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define AZM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define AZM_SANITIZED 1
#endif
#endif

namespace {
std::atomic<bool> gRefuseThreads{false};
}  // namespace

#if !defined(AZM_SANITIZED)
// Takes the place of the C library's pthread_create for the whole process
// (the sanitizers bring their own, so these cases are skipped under them).
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                              void* arg) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (gRefuseThreads.load())
        return EAGAIN;
    return real(thread, attr, start, arg);
}
#endif

namespace azmtest {
namespace {

namespace upd = vexal::update;

class StartFailure : public NotifierTest {};

TEST_F(StartFailure, NoThreadLeavesTheNotifierIdle) {
#if defined(AZM_SANITIZED)
    GTEST_SKIP() << "the sanitizer owns pthread_create";
#else
    server.Set("/verze.json", {200, "{\"verze\": \"0.2\"}"});
    (void)upd::Install(ConfigFor("/verze.json", "0.1"));
    gRefuseThreads = true;
    upd::Start();  // a std::system_error escaping here would end the process
    gRefuseThreads = false;
    EXPECT_FALSE(upd::S().worker.joinable());
    upd::Stop();
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(Pending(), "");

    // The next load of the add-on starts a worker as usual.
    upd::detail::Rewind();
    RunWorkerToEnd();
    EXPECT_EQ(Pending(), "0.2");
#endif
}

TEST_F(StartFailure, ThrowingLoadAnnouncedStartsNoWorker) {
    server.Set("/verze.json", {200, "{\"verze\": \"0.2\"}"});
    auto config = ConfigFor("/verze.json", "0.1");
    config.loadAnnounced = []() -> std::string { throw std::runtime_error("preferences"); };
    (void)upd::Install(config);
    upd::Start();
    EXPECT_FALSE(upd::S().worker.joinable());
    EXPECT_EQ(server.Requests(), 0);
}

}  // namespace
}  // namespace azmtest
