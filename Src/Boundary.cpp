// The add-on's side of each call the host makes into it.
#include "Src/Boundary.hpp"

#include "Src/Report.hpp"
#include "north/Said.hpp"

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
        Say(azm::Said("nastala neočekávaná chyba, akce se nedokončila; zkontrolujte sever "
                      "projektu, geodetický bod a georeferenci."),
            caller == Caller::User ? Voice::Alert : Voice::Quiet);
    } catch (...) {
        // The report window itself failed: there is nowhere left to say it.
    }
}

}  // namespace azm::glue
