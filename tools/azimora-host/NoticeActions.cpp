// The runner's actions for the update notice: the simulated user's answer to
// the next notice, and what the last notice showed.
#include <string>
#include <vector>

#include "Runner.hpp"
#include "dgsim/Control.hpp"
#include "kit/AzimoraResIDs.hpp"

namespace runner {
namespace {

using namespace azm::res::notice;

std::vector<dgsim::ModalRecord> Notices() {
    std::vector<dgsim::ModalRecord> out;
    for (const auto& m : dgsim::Modals())
        if (!m.alert && m.resId == kDialogId)
            out.push_back(m);
    return out;
}

std::string TextOf(const dgsim::ModalRecord& m, short id) {
    for (const auto& item : m.items)
        if (item.id == id)
            return item.text;
    return "(missing)";
}

const ActionRegistrar aAnswer({
    .name = "answer",
    .params = {OneOf({"remember", "dismiss", "link"}), Optional(OneOf({"remember", "dismiss"}))},
    .help = "Says in advance what the simulated user does in the next modal dialog, which is the "
            "update notice: remember (the button that remembers the version), dismiss (the one "
            "that only closes it), or link (clicks the download link first; then the button "
            "named after it, or Escape, which remembers nothing). Answers queue up, one per "
            "dialog.",
    .handler =
        [](ActionContext& ctx, const Args& a) {
            static const short kButtons[] = {kRemember, kDismiss, kLink};
            if (a.Given(1) && a[0] != "link")
                return ctx.Fail("answer: a second button follows only link");
            std::vector<short> clicks = {kButtons[a.Index(0)]};
            if (a.Given(1))
                clicks.push_back(kButtons[a.Index(1)]);
            dgsim::QueueModalAnswer(clicks);
            return true;
        },
});

const ActionRegistrar pNotice({
    .name = "print notice",
    .help = "notice: none, or the last update notice: notice: shown N (notices so far), then its "
            "message, link, hint and button captions, and notice: closed accepted|cancelled",
    .handler =
        [](ActionContext& ctx, const Args&) {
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
        },
});

}  // namespace
}  // namespace runner
