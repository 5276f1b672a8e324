#include "update/Notice.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "kit/AzimoraResIDs.hpp"
#include "kit/Text.hpp"
#include "kit/Texts.hpp"
#include "update/Detail.hpp"

// The page opens the platform's way, through no shell: ShellExecuteW on
// Windows, Launch Services on macOS; the stand-in runs its opener program
// with the URL as its one argument.
#if defined(WINDOWS)
#include <shellapi.h>
#elif defined(macintosh)
#include <ApplicationServices/ApplicationServices.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace vexal::update {

namespace {

using namespace azm::res::notice;

// A link looks like one: underlined (a style value, not a bit to combine) in
// the link colour.
constexpr DG::Font::Style kLinkStyle = DG::Font::Underline;

std::string Text(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

Dialog::Dialog(const std::string& version)
    : DG::ModalDialog(ACAPI_GetOwnResModule(), S().config.dialogId, ACAPI_GetOwnResModule()),
      acknowledged(false),
      dismissButton(GetReference(), kDismiss),
      linkText(GetReference(), kLink),
      rememberButton(GetReference(), kRemember),
      messageText(GetReference(), kMessage),
      hintText(GetReference(), kHint) {
    if (!IsComplete())
        return;
    const Config& config = S().config;
    messageText.SetText(
        azm::UText(azm::res::noticeText::kMessage,
                   {version, Text(config.displayName), Text(config.currentVersion)}));
    linkText.SetText(U(Text(config.pageLabel)));
    linkText.SetFontStyle(kLinkStyle);
    linkText.SetTextColor(Gfx::Color(0, 90, 200, 255));
    hintText.SetText(azm::UText(azm::res::noticeText::kHint));
    dismissButton.Attach(*this);
    rememberButton.Attach(*this);
    linkText.Attach(*this);
}

bool Dialog::IsComplete() const {
    return IsValid() && dismissButton.IsValid() && linkText.IsValid() && rememberButton.IsValid() &&
           messageText.IsValid() && hintText.IsValid();
}

Dialog::~Dialog() {
    linkText.Detach(*this);
    rememberButton.Detach(*this);
    dismissButton.Detach(*this);
}

void Dialog::ButtonClicked(const DG::ButtonClickEvent& ev) {
    acknowledged = ev.GetSource() == &rememberButton;
    PostCloseRequest(DG::ModalDialog::Accept);
}

void Dialog::StaticTextClicked(const DG::StaticTextClickEvent& ev) {
    if (ev.GetSource() == &linkText)
        OpenInBrowser(S().config.pageUrl);
}

GSErrCode ShowNotice(GSHandle /*params*/, GSPtr /*resultData*/, bool silentMode) noexcept {
    State& s = S();
    // A silent command may show no dialog (ACAPinc.h); the version waits for
    // a command that may.
    if (silentMode)
        return NoError;
    std::string version;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        std::swap(version, s.pending);
    }
    if (version.empty())
        return NoError;
    try {
        Dialog dialog(version);
        // A notice that cannot be built shows nothing.
        if (!dialog.IsComplete())
            return NoError;
        dialog.Invoke();
        if (dialog.acknowledged && s.config.saveAnnounced != nullptr)
            s.config.saveAnnounced(version);
    } catch (...) {
        // Out of memory for a text: no notice; the host never sees it.
    }
    return NoError;
}

void OpenInBrowser(const char* url) {
    if (!detail::IsPlainUrl(url))
        return;
#if defined(WINDOWS)
    // A plain URL is ASCII (IsPlainUrl): each byte is its own UTF-16 unit.
    wchar_t wide[2048];
    const std::size_t n = std::strlen(url);
    if (n >= sizeof wide / sizeof wide[0])
        return;
    for (std::size_t i = 0; i <= n; ++i) wide[i] = wchar_t(static_cast<unsigned char>(url[i]));
    (void)ShellExecuteW(nullptr, L"open", wide, nullptr, nullptr, SW_SHOWNORMAL);
#elif defined(macintosh)
    const CFURLRef page =
        CFURLCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(url),
                             CFIndex(std::strlen(url)), kCFStringEncodingUTF8, nullptr);
    if (page == nullptr)
        return;
    (void)LSOpenCFURLRef(page, nullptr);
    CFRelease(page);
#else
    const char* opener = detail::TheSeams().opener;
    if (opener == nullptr || *opener == 0)
        return;
    char* const argv[] = {const_cast<char*>(opener), const_cast<char*>(url), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, opener, nullptr, nullptr, argv, environ) != 0)
        return;
    // The opener hands the URL on and ends at once, as the system's do.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
#endif
}

}  // namespace vexal::update
