// Internals of the update notifier that its tests reach: the guard on URLs,
// and the seams (the wait, the time limit, the download, the post to the
// event loop, the opener), whose defaults are the shipped behaviour.
#pragma once

#include <chrono>
#include <string>

#include "update/Update.hpp"

namespace vexal::update::detail {

// True when the URL begins with a letter (a scheme) and every byte of it is a
// letter, a digit or one of - . _ ~ : / % + , = @: a plain address, which
// neither the HTTP client nor the system's opener can read as anything else
// (no query, no fragment, no blank, nothing a shell or a launcher interprets).
bool IsPlainUrl(const char* url);

// Where the stand-in's opener is (AZM_UPDATE_OPENER); Archicad's platforms
// open a page with the system's own call and need none.
const char* DefaultOpener();

// Posts the module command to the add-on itself through the host's event loop.
GSErrCode PostToEventLoop(const API_ModulID& moduleId, GSType commandCode);

struct Seams {
    std::chrono::steady_clock::duration wait = std::chrono::seconds(15);
    // The whole check, from the request to the last byte read: past it the
    // request is aborted.
    std::chrono::steady_clock::duration limit = std::chrono::seconds(5);
    // Each wait for the server within it (the HTTP client's timeout).
    std::chrono::milliseconds serverWait = std::chrono::seconds(5);
    bool (*download)(const char* url, std::string& out) = &DownloadText;
    GSErrCode (*post)(const API_ModulID& moduleId, GSType commandCode) = &PostToEventLoop;
    const char* opener = DefaultOpener();
};

// Written by tests before Start, read by the worker and the notice.
Seams& TheSeams();

// Tests only: joins a worker, then forgets the stop request and what was
// pending, so that one process can play several loads of the add-on.
void Rewind();

}  // namespace vexal::update::detail
