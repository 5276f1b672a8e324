// Internals of the update notifier that its tests reach: the guard on URLs
// that go to the shell, and the seams (the wait, the download, the post to
// the event loop, the opener), whose defaults are the shipped behaviour.
#pragma once

#include <chrono>
#include <string>

#include "update/Update.hpp"

namespace vexal::update::detail {

// True when every byte of the URL is one that no shell gives a meaning to
// inside a word (letters, digits and - . _ ~ : / % + , = @), and it begins
// with a letter (a scheme), so curl cannot take it for an option either.
bool IsShellSafeUrl(const char* url);

// The command that opens a URL in the browser: this prefix, then the URL.
const char* DefaultOpener();

// Posts the module command to the add-on itself through the host's event loop.
GSErrCode PostToEventLoop(const API_ModulID& moduleId, GSType commandCode);

struct Seams {
    std::chrono::steady_clock::duration wait = std::chrono::seconds(15);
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
