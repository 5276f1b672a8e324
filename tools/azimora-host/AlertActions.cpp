// The runner's part in the add-on's alerts: which button the simulated user
// clicks in the next one (an alert without an answer closes with its first
// button, as the dialog framework's stand-in has it), and what they showed.
#include <string>

#include "Runner.hpp"
#include "dgsim/Control.hpp"

namespace runner {

namespace {

void PrintAlert(const dgsim::ModalRecord& m) {
    Out("dialog: " + m.title);
    std::size_t start = 0;
    while (start <= m.text.size()) {
        std::size_t end = m.text.find('\n', start);
        if (end == std::string::npos)
            end = m.text.size();
        Out("dialog: " + m.text.substr(start, end - start));
        start = end + 1;
    }
    std::string buttons;
    for (const std::string& b : m.buttons) buttons += "[" + b + "] ";
    Out("dialog: " + buttons + "-> " + std::to_string(m.result));
}

}  // namespace

namespace {

// Every alert is printed as it closes, before whatever the add-on says after it.
const bool gAlertsPrintedAsShown = [] {
    dgsim::OnModalClosed([](const dgsim::ModalRecord& m) {
        if (m.alert)
            PrintAlert(m);
    });
    return true;
}();

const ActionRegistrar aAlertAnswer({
    .name = "alert answer",
    .params = {Integer("BUTTON", 1, 3)},
    .help = "The simulated user clicks button BUTTON (1 the first, as the dialog: line lists "
            "them) in the next alert or dialog the add-on shows; answers queue up with the "
            "other modal answers, one per alert.",
    .handler =
        [](ActionContext&, const Args& a) {
            dgsim::QueueModalAnswer({static_cast<short>(a.Integer(0))});
            return true;
        },
});

const ActionRegistrar pAlerts({
    .name = "print alerts",
    .help = "alerts: N, the alerts shown since the last print alerts (each was printed as "
            "dialog: lines where it came up)",
    .handler =
        [](ActionContext& ctx, const Args&) {
            // A framework reset forgets the modals shown before it.
            static std::size_t counted = 0;
            const auto& modals = dgsim::Modals();
            if (counted > modals.size())
                counted = 0;
            int shown = 0;
            for (std::size_t i = counted; i < modals.size(); ++i) shown += modals[i].alert ? 1 : 0;
            counted = modals.size();
            ctx.Print("alerts: " + std::to_string(shown));
            return true;
        },
});

}  // namespace
}  // namespace runner
