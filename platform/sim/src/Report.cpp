// The report window and the host's own messages to the user.
#include "HostImpl.hpp"

namespace sim {

// ---- report window

const std::vector<ReportLine>& Host::Reports() const {
    return impl->reports;
}
void Host::ClearReports() {
    impl->reports.clear();
}
void Host::OnReport(std::function<void(const ReportLine&)> sink) {
    impl->reportSink = std::move(sink);
}
void Host::OnHostMessage(std::function<void(const std::string&)> sink) {
    impl->hostSink = std::move(sink);
}
const std::vector<std::string>& Host::HostMessages() const {
    return impl->hostMessages;
}

void Host::Impl::AddOnThrew(const char* what) {
    // In Archicad an exception that leaves an add-on's function ends the run;
    // the host goes on, so that a test can see where it came from.
    HostSays(std::string("an exception left the add-on's ") + what +
             " (Archicad would not survive it)");
}

void Host::Impl::HostSays(const std::string& text) {
    hostMessages.push_back(text);
    if (hostSink)
        hostSink(text);
}

}  // namespace sim
