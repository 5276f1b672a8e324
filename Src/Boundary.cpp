// The add-on's side of each call the host makes into it.
#include "Src/Boundary.hpp"

#include "Src/Report.hpp"
#include "kit/Texts.hpp"

namespace azm::glue {
namespace {

// Notifications can nest (a view opened sends the window change inside it).
int gNotifications = 0;

}  // namespace

bool AnsweringNotification() {
    return gNotifications > 0;
}

namespace detail {

Answering::Answering(Caller caller) : notification(caller == Caller::Notification) {
    if (notification)
        ++gNotifications;
}

Answering::~Answering() {
    if (notification)
        --gNotifications;
}

}  // namespace detail

void TellUnexpected(Caller caller) noexcept {
    try {
        Say(res::line::kUnexpected, caller == Caller::User ? Voice::Alert : Voice::Quiet);
    } catch (...) {
        // The report window itself failed: there is nowhere left to say it.
    }
}

}  // namespace azm::glue
