#include "update/Notice.hpp"

#include <cstdlib>
#include <utility>

#include "kit/AzimoraResIDs.hpp"
#include "kit/Text.hpp"
#include "update/Detail.hpp"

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
    messageText.SetText(U("Je k dispozici nová verze " + version + " doplňku " +
                          Text(config.displayName) + " (máte " + Text(config.currentVersion) +
                          "). Stáhněte si ji na stránce:"));
    linkText.SetText(U(Text(config.pageLabel)));
    linkText.SetFontStyle(kLinkStyle);
    linkText.SetTextColor(Gfx::Color(0, 90, 200, 255));
    hintText.SetText(
        U("Doplněk přeinstalujte (nahraďte jeho soubor novým) a restartujte Archicad."));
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

GSErrCode ShowNotice(GSHandle /*params*/, GSPtr /*resultData*/, bool /*silentMode*/) noexcept {
    State& s = S();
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
    // The URL goes to the shell unquoted: one the shell would interpret is
    // not opened at all.
    if (!detail::IsShellSafeUrl(url))
        return;
    try {
        const std::string command = Text(detail::TheSeams().opener) + url;
        (void)std::system(command.c_str());
    } catch (...) {
    }
}

}  // namespace vexal::update
