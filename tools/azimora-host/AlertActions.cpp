// The runner's part in the add-on's alerts: which button the simulated user
// clicks in the next one (an alert without an answer closes with its first
// button, as the dialog framework's stand-in has it), and what they showed.
#include <string>

#include "Alerts.hpp"
#include "Runner.hpp"
#include "dgsim/Control.hpp"

namespace runner {

void PrintAlertsSince(ActionContext& ctx, std::size_t before) {
    const auto& modals = dgsim::Modals();
    for (std::size_t i = before; i < modals.size(); ++i) {
        const dgsim::ModalRecord& m = modals[i];
        if (!m.alert)
            continue;
        ctx.Print("dialog: " + m.title);
        std::size_t start = 0;
        while (start <= m.text.size()) {
            std::size_t end = m.text.find('\n', start);
            if (end == std::string::npos)
                end = m.text.size();
            ctx.Print("dialog: " + m.text.substr(start, end - start));
            start = end + 1;
        }
        std::string buttons;
        for (const std::string& b : m.buttons) buttons += "[" + b + "] ";
        ctx.Print("dialog: " + buttons + "-> " + std::to_string(m.result));
    }
}

namespace {

// How many modals the last `print alerts` had seen.
std::size_t gAlertsPrinted = 0;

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
    .help = "dialog: lines for every alert shown since the last print alerts (the palette's help "
            "prints its own): its heading, its text line by line, then its buttons and the one "
            "clicked (dialog: [A] [B] -> 2)",
    .handler =
        [](ActionContext& ctx, const Args&) {
            // A framework reset forgets the modals shown before it.
            if (gAlertsPrinted > dgsim::Modals().size())
                gAlertsPrinted = 0;
            PrintAlertsSince(ctx, gAlertsPrinted);
            gAlertsPrinted = dgsim::Modals().size();
            return true;
        },
});

}  // namespace
}  // namespace runner
