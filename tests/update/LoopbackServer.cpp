#include "LoopbackServer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace azmtest {

namespace {

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

void SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;  // the client went away (curl stops reading at its limit)
        sent += std::size_t(n);
    }
}

}  // namespace

LoopbackServer::LoopbackServer() {
    listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd, 16) != 0 ||
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("bind/listen on 127.0.0.1");
    port = ntohs(addr.sin_port);
    if (pipe2(wakePipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    thread = std::thread([this] { Run(); });
}

LoopbackServer::~LoopbackServer() {
    const char stop = 'x';
    (void)!write(wakePipe[1], &stop, 1);
    thread.join();
    for (int fd : held) close(fd);
    close(listenFd);
    close(wakePipe[0]);
    close(wakePipe[1]);
}

void LoopbackServer::Set(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(mutex);
    answers[path] = std::move(answer);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

int LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex);
    return int(paths.size());
}

std::vector<std::string> LoopbackServer::Paths() const {
    std::lock_guard<std::mutex> lock(mutex);
    return paths;
}

bool LoopbackServer::WaitForRequests(int n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex);
    return arrived.wait_for(lock, timeout, [&] { return int(paths.size()) >= n; });
}

void LoopbackServer::Run() {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents & POLLIN) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                Handle(fd);
        }
    }
}

void LoopbackServer::Handle(int fd) {
    // The request line and headers; a client that sends nothing within two
    // seconds is dropped.
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0)
            break;
        char buf[1024];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        request.append(buf, std::size_t(n));
    }
    std::string path;
    const std::size_t sp1 = request.find(' ');
    const std::size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    if (sp2 != std::string::npos)
        path = request.substr(sp1 + 1, sp2 - sp1 - 1);

    Answer answer{404, "not found\n", false, ""};
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = answers.find(path);
        if (it != answers.end())
            answer = it->second;
        paths.push_back(path);
        if (answer.silent)
            held.push_back(fd);
    }
    arrived.notify_all();
    if (answer.silent)
        return;
    SendAll(fd, "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                    "\r\nContent-Type: application/json\r\nContent-Length: " +
                    std::to_string(answer.body.size()) +
                    (answer.location.empty() ? "" : "\r\nLocation: " + answer.location) +
                    "\r\nConnection: close\r\n\r\n" + answer.body);
    shutdown(fd, SHUT_WR);
    close(fd);
}

void ClearProxyEnvironment() {
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
}

}  // namespace azmtest
