// The update notifier: once per load a background thread looks whether a
// newer version of the add-on is published, and the main thread announces it
// in a notice. Internal to the add-on module.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/Kit.hpp"
// The kit's HTTP client, after the kit's environment (Kit.hpp).
#include "HTTP/Client/ClientConnection.hpp"

namespace vexal::update {

// A four-character code as the host reads it: the first character in the most
// significant byte.
constexpr GSType FourCharCode(const char (&code)[5]) {
    return (GSType(static_cast<unsigned char>(code[0])) << 24) |
           (GSType(static_cast<unsigned char>(code[1])) << 16) |
           (GSType(static_cast<unsigned char>(code[2])) << 8) |
           GSType(static_cast<unsigned char>(code[3]));
}

constexpr Int32 kCommandVersion = 1;

struct Config {
    const char* manifestUrl;     // HTTPS URL of the version manifest
    const char* pageUrl;         // the download page, opened by the notice's link
    const char* pageLabel;       // the link's text: the page's address without its scheme
    const char* displayName;     // UTF-8
    const char* currentVersion;  // the add-on's own version
    API_ModulID moduleId;        // the add-on's own module, to which the command is posted
    GSType commandCode;
    short dialogId;  // the notice's dialog resource
    std::string (*loadAnnounced)();
    void (*saveAnnounced)(const std::string&);
};

// The one process-wide state. Destroying it (the module goes, or the process
// ends) stops and joins a worker still running, so a thread never outlives
// the code it runs.
struct State {
    Config config{};
    std::thread worker;
    std::mutex mutex;  // guards everything below
    std::condition_variable wake;
    bool stopping = false;
    std::string pending;  // the version waiting to be announced; empty: none
    // The check is over (stopped, or out of time): no request may start, and
    // the one in flight, if any, is aborted.
    bool cancelled = false;
    HTTP::Client::ClientConnection* inFlight = nullptr;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State();
};

State& S();

GSErrCode Register(GSType commandCode);
GSErrCode Install(const Config& config);
// Starts the worker; does nothing while a worker is still joinable, and
// leaves the notifier idle when no thread can be made. Never throws.
void Start() noexcept;
void Stop() noexcept;
void Worker(std::string announced) noexcept;

// GETs the document at an http(s) URL through the kit's HTTP client and
// appends its first bytes (the read limit, in whole chunks) to `out`. False
// on any failure, an HTTP status other than 2xx, or a cancelled check.
bool DownloadText(const char* url, std::string& out);
// The manifest's top-level member "verze", read with the kit's JSON reader,
// when it is a version text of at most 23 bytes; otherwise empty.
std::string VersionFromManifest(const std::string& manifest);
// Components of more than nine digits would not fit a 32-bit component: such
// a text is no version.
std::vector<int> ParseVersion(const std::string& text);
bool IsNewer(const std::string& a, const std::string& b);

// The module command handler: shows the notice for a pending version.
GSErrCode ShowNotice(GSHandle params, GSPtr resultData, bool silentMode) noexcept;
void OpenInBrowser(const char* url);

// The host preferences record of the add-on: the acknowledged version as a
// zero-terminated text.
struct Prefs {
    char text[24];
    Prefs() : text{} {}
};
static_assert(sizeof(Prefs) == 24, "the preferences record is 24 bytes");

constexpr Int32 kPrefsVersion = 1;

std::string LoadAnnounced();
void SaveAnnounced(const std::string& version);

}  // namespace vexal::update
