// The runner's answer to the add-on's alerts: which button the simulated
// user clicks in the next one (an alert without an answer closes with its
// first button, as the dialog framework's stand-in has it).
#include "Runner.hpp"
#include "dgsim/Control.hpp"

namespace runner {
namespace {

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

}  // namespace
}  // namespace runner
