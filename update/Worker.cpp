#include <cstdio>
#include <cstring>
#include <type_traits>

#include "update/Detail.hpp"
#include "update/Settings.hpp"

namespace vexal::update {

namespace {

// curl reads no configuration file (-q, which must come first: a user's
// ~/.curlrc could add retries past the time limit, or send the document to
// a file), fails on an HTTP error status, prints no progress, follows
// redirects and gives up after 5 s for the whole transfer. Windows 10 and
// later ship their own curl.exe in System32; cmd.exe, which runs the pipe's
// command there, fills in the system folder.
#if defined(WINDOWS)
constexpr const char* kCurl = "%SystemRoot%\\System32\\curl.exe -q -fsSL --max-time 5 ";
constexpr const char* kNoErrorOutput = " 2>NUL";
#else
constexpr const char* kCurl = "/usr/bin/curl -q -fsSL --max-time 5 ";
constexpr const char* kNoErrorOutput = " 2>/dev/null";
#endif
constexpr std::size_t kReadLimit = 2048;
constexpr std::size_t kReadChunk = 256;

// The command's output as a pipe: the C library's popen, which Windows'
// calls _popen (binary, so that the text arrives as curl wrote it).
FILE* OpenPipe(const char* command) {
#if defined(WINDOWS)
    return _popen(command, "rb");
#else
    return popen(command, "r");
#endif
}

int ClosePipe(FILE* pipe) {
#if defined(WINDOWS)
    return _pclose(pipe);
#else
    return pclose(pipe);
#endif
}

void StopAndJoin(State& s) noexcept {
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
    }
    s.wake.notify_all();
    if (s.worker.joinable()) {
        try {
            s.worker.join();
        } catch (...) {
            // Only a join from the worker itself fails; it never calls Stop.
        }
    }
}

}  // namespace

State::~State() {
    StopAndJoin(*this);
}

State& S() {
    static State state;
    return state;
}

GSErrCode Register(GSType commandCode) {
    return ACAPI_AddOnAddOnCommunication_RegisterSupportedService(commandCode, kCommandVersion);
}

GSErrCode Install(const Config& config) {
    S().config = config;
    return ACAPI_AddOnIntegration_InstallModulCommandHandler(config.commandCode, kCommandVersion,
                                                             ShowNotice);
}

void Start() noexcept {
    try {
        State& s = S();
        // Move-assigning over a joinable thread would end the process.
        if (s.worker.joinable())
            return;
        std::string announced = s.config.loadAnnounced ? s.config.loadAnnounced() : std::string();
        s.worker = std::thread(Worker, std::move(announced));
    } catch (...) {
        // No thread (or no acknowledged version to hand it): the notifier
        // stays idle, as it fails silently.
    }
}

void Stop() noexcept {
    StopAndJoin(S());
}

void Worker(std::string announced) noexcept {
    try {
        State& s = S();
        const detail::Seams& seams = detail::TheSeams();
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.wake.wait_for(lock, seams.wait, [&s] { return s.stopping; });
            if (s.stopping)
                return;
        }
        std::string manifest;
        if (!seams.download(s.config.manifestUrl, manifest))
            return;
        const std::string v = VersionFromManifest(manifest);
        const char* current = s.config.currentVersion ? s.config.currentVersion : "";
        if (!IsNewer(v, current) || v == announced)
            return;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.stopping)
                return;
            s.pending = v;
        }
        (void)seams.post(s.config.moduleId, s.config.commandCode);
    } catch (...) {
        // Out of memory somewhere on the way: no notice this time.
    }
}

bool DownloadText(const char* url, std::string& out) {
    // The URL goes to the shell unquoted: one that the shell would read as
    // more than a word is not run at all.
    if (!detail::IsShellSafeUrl(url))
        return false;
    std::string command;
    try {
        command = std::string(kCurl) + url + kNoErrorOutput;
    } catch (...) {
        return false;
    }
    FILE* pipe = OpenPipe(command.c_str());
    if (pipe == nullptr)
        return false;
    bool appended = true;
    try {
        char chunk[kReadChunk];
        while (out.size() < kReadLimit) {
            const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe);
            if (n == 0)
                break;
            out.append(chunk, n);
        }
    } catch (...) {
        appended = false;
    }
    // Closing also reaps curl, whatever was read.
    const int status = ClosePipe(pipe);
    return appended && status == 0;
}

namespace detail {

bool IsShellSafeUrl(const char* url) {
    if (url == nullptr)
        return false;
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isLetter(url[0]))
        return false;
    for (const char* p = url; *p != 0; ++p) {
        const char c = *p;
        if (isLetter(c) || (c >= '0' && c <= '9'))
            continue;
        if (std::strchr("-._~:/%+,=@", c) == nullptr)
            return false;
    }
    return true;
}

const char* DefaultOpener() {
    return settings::kOpener;
}

GSErrCode PostToEventLoop(const API_ModulID& moduleId, GSType commandCode) {
    return ACAPI_AddOnAddOnCommunication_CallFromEventLoop(&moduleId, commandCode, kCommandVersion,
                                                           nullptr, true, nullptr);
}

// The worker may still read the seams while the state's destructor joins it
// at exit, after a later-built static would be gone: nothing in them needs
// destroying.
static_assert(std::is_trivially_destructible_v<Seams>, "the seams outlive every reader");

Seams& TheSeams() {
    static Seams seams;
    return seams;
}

void Rewind() {
    State& s = S();
    StopAndJoin(s);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stopping = false;
    s.pending.clear();
}

}  // namespace detail

}  // namespace vexal::update
