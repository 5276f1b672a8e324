// A small HTTP server on 127.0.0.1 for the update notifier's tests: it serves
// fixed answers by path, counts the requests it gets, and can take a
// connection and never answer it. It runs on a thread of its own from
// construction to destruction, on a free port.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace azmtest {

class LoopbackServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        bool silent = false;     // take the request, never answer, hold the connection
        std::string location{};  // sent as the Location header when not empty
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Paths not set answer 404.
    void Set(const std::string& path, Answer answer);
    std::string Url(const std::string& path) const;

    int Requests() const;
    std::vector<std::string> Paths() const;
    // True once at least n requests came in, false when `timeout` passed first.
    bool WaitForRequests(int n, std::chrono::milliseconds timeout) const;

  private:
    void Run();
    void Handle(int fd);

    int listenFd = -1;
    int wakePipe[2] = {-1, -1};
    int port = 0;
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::map<std::string, Answer> answers;
    std::vector<std::string> paths;
    std::vector<int> held;  // connections of silent answers, closed at the end
    std::thread thread;
};

// curl must reach the loopback server directly, whatever proxy the
// environment names.
void ClearProxyEnvironment();

}  // namespace azmtest
