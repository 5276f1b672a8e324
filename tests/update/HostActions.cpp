// Runner actions for the update notice: the simulated user's answer to the
// next notice, and what the last notice showed. Linked into azimora-host.
#include <string>
#include <vector>

#include "dgsim/Control.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "sim/Actions.hpp"

namespace {

using Args = std::vector<std::string>;

constexpr short kNoticeId = azm::res::notice::kDialogId;
using namespace azm::res::notice;

std::vector<dgsim::ModalRecord> Notices() {
    std::vector<dgsim::ModalRecord> out;
    for (const auto& m : dgsim::Modals())
        if (!m.alert && m.resId == kNoticeId)
            out.push_back(m);
    return out;
}

std::string TextOf(const dgsim::ModalRecord& m, short id) {
    for (const auto& item : m.items)
        if (item.id == id)
            return item.text;
    return "(missing)";
}

sim::ActionRegistrar aAnswer(
    "answer", "answer remember|dismiss|link [remember|dismiss]",
    "Says in advance what the simulated user does in the next modal dialog, which is the "
    "update notice: remember (the button that remembers the version), dismiss (the one that "
    "only closes it), or link (clicks the download link first; then the button named after "
    "it, or Escape, which remembers nothing). Answers queue up, one per dialog.",
    [](sim::ActionContext& ctx, const Args& a) {
        const auto button = [](const std::string& w) -> short {
            return w == "remember" ? kRemember : w == "dismiss" ? kDismiss : 0;
        };
        std::vector<short> clicks;
        if (a.size() == 1 && button(a[0]) != 0) {
            clicks = {button(a[0])};
        } else if (!a.empty() && a.size() <= 2 && a[0] == "link" &&
                   (a.size() == 1 || button(a[1]) != 0)) {
            clicks = {kLink};
            if (a.size() == 2)
                clicks.push_back(button(a[1]));
        } else {
            return ctx.Fail("answer needs remember, dismiss or link [remember|dismiss]");
        }
        dgsim::QueueModalAnswer(clicks);
        return true;
    });

sim::ActionRegistrar pNotice(
    "print notice", "print notice",
    "notice: none, or the last update notice: notice: shown N (notices so far), then its "
    "message, link, hint and button captions, and notice: closed accepted|cancelled",
    [](sim::ActionContext& ctx, const Args& a) {
        if (!a.empty())
            return ctx.Fail("print notice takes no arguments");
        const auto notices = Notices();
        if (notices.empty()) {
            ctx.Print("notice: none");
            return true;
        }
        const auto& n = notices.back();
        ctx.Print("notice: shown " + std::to_string(notices.size()));
        ctx.Print("notice: message: " + TextOf(n, kMessage));
        ctx.Print("notice: link: " + TextOf(n, kLink));
        ctx.Print("notice: hint: " + TextOf(n, kHint));
        ctx.Print("notice: buttons: " + TextOf(n, kDismiss) + " | " + TextOf(n, kRemember));
        ctx.Print(std::string("notice: closed ") + (n.result == 1 ? "accepted" : "cancelled"));
        return true;
    });

}  // namespace
