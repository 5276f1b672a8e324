#include <cstring>
#include <type_traits>

#include "update/Detail.hpp"
#include "update/Settings.hpp"

namespace vexal::update {

namespace {

constexpr std::size_t kReadLimit = 2048;
constexpr std::size_t kReadChunk = 256;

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

// Ends the check; the caller holds the state's mutex. The kit's client waits
// in its own calls, so the request in flight is aborted from outside it.
void CancelLocked(State& s) noexcept {
    s.cancelled = true;
    if (s.inFlight == nullptr)
        return;
    try {
        s.inFlight->Abort();
    } catch (...) {
        // An abort that fails leaves the request to the client's own timeout.
    }
}

// The connection, while its request runs, where CancelLocked finds it; none
// is registered once the check is cancelled.
class InFlight {
  public:
    explicit InFlight(HTTP::Client::ClientConnection& connection) : s(S()) {
        std::lock_guard<std::mutex> lock(s.mutex);
        registered = !s.cancelled;
        if (registered)
            s.inFlight = &connection;
    }
    ~InFlight() {
        if (!registered)
            return;
        std::lock_guard<std::mutex> lock(s.mutex);
        s.inFlight = nullptr;
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

    explicit operator bool() const { return registered; }

  private:
    State& s;
    bool registered = false;
};

// The download on a thread of its own, so that this one can end it when the
// check runs out of time or the add-on stops: the result, or false.
bool CheckWithinLimit(State& s, const detail::Seams& seams, std::string& manifest) {
    struct Result {
        bool done = false;
        bool fetched = false;
        std::string text;
    } result;
    const auto deadline = std::chrono::steady_clock::now() + seams.limit;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.stopping)
            return false;
        s.cancelled = false;
    }
    const char* url = s.config.manifestUrl;
    // Nothing may leave a thread's function: it would end the process.
    std::thread download([&s, &result, &seams, url]() noexcept {
        try {
            std::string text;
            const bool fetched = seams.download(url, text);
            std::lock_guard<std::mutex> lock(s.mutex);
            result.fetched = fetched;
            result.text.swap(text);
        } catch (...) {
        }
        try {
            std::lock_guard<std::mutex> lock(s.mutex);
            result.done = true;
        } catch (...) {
        }
        s.wake.notify_all();
    });
    // Joined on every way out: a joinable thread destroyed ends the process.
    struct Joined {
        std::thread& thread;
        ~Joined() {
            if (thread.joinable())
                thread.join();
        }
    } joined{download};
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.wake.wait_until(lock, deadline, [&] { return result.done || s.stopping; });
        if (!result.done)
            CancelLocked(s);
    }
    download.join();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.cancelled || !result.fetched)
        return false;
    manifest.swap(result.text);
    return true;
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
        if (!CheckWithinLimit(s, seams, manifest))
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
    // Only a plain address is asked for (see IsPlainUrl).
    if (!detail::IsPlainUrl(url))
        return false;
    try {
        const IO::URI::URI uri(url);
        // Behind a proxy, as Archicad's own requests go.
        HTTP::Client::ClientConnection connection(uri, true);
        const InFlight registration(connection);
        if (!registration)
            return false;
        connection.SetTimeout(ULong(detail::TheSeams().serverWait.count()));
        connection.SetFollowRedirect(true);
        connection.Connect();
        HTTP::Client::Request request(HTTP::MessageHeader::Method::Get, uri);
        connection.Send(request);
        HTTP::Client::Response response;
        HTTP::Encoding::BodyIBinaryChannel& body = connection.BeginReceive(response);
        const int status = response.GetStatusCode();
        bool fetched = status >= 200 && status < 300;
        char chunk[kReadChunk];
        while (fetched && out.size() < kReadLimit) {
            const USize n = body.Read(chunk, USize(sizeof chunk));
            if (n == 0)
                break;
            out.append(chunk, n);
        }
        // Not FinishReceive, which would read the rest of a longer document:
        // the socket is closed with what is left unread.
        connection.Close(true);
        return fetched;
    } catch (...) {
        // The client's exceptions (no connection, a timeout, the abort), or
        // out of memory.
        return false;
    }
}

namespace detail {

bool IsPlainUrl(const char* url) {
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
    // Not silent: the notice is a dialog, and a command posted in silent
    // mode may show none (ACAPinc.h, silentMode).
    return ACAPI_AddOnAddOnCommunication_CallFromEventLoop(&moduleId, commandCode, kCommandVersion,
                                                           nullptr, false, nullptr);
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
    s.cancelled = false;
    s.pending.clear();
}

}  // namespace detail

}  // namespace vexal::update
