// Where the host calls into the add-on (the entry functions, the menu
// handler, the project and view event handlers, the palette's control
// callback): nothing the add-on throws leaves it, since Archicad would not
// survive it, and what runs for a notification speaks in quiet lines.
#pragma once

#include <utility>

namespace azm::glue {

// Who the host is calling for: the user, who chose a command and waits for
// the answer, or a notification, which nobody asked for.
enum class Caller { User, Notification };

// True while the add-on answers a notification: every line is quiet then
// (Report.cpp), whatever the command would say to a user who asked.
bool AnsweringNotification();

// Tells the user that an exception stopped what the host had called for;
// never throws itself.
void TellUnexpected(Caller caller) noexcept;

namespace detail {
class Answering {
  public:
    explicit Answering(Caller caller);
    ~Answering();
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;

  private:
    bool notification;
};
}  // namespace detail

// Runs `body` for the host; an exception that leaves it is told, and the
// host is given `failed`.
template <class R, class F>
R Guarded(Caller caller, F&& body, R failed) noexcept {
    try {
        const detail::Answering answering(caller);
        return std::forward<F>(body)();
    } catch (...) {
        TellUnexpected(caller);
        return failed;
    }
}

}  // namespace azm::glue
