// Add-on communication and the event loop: module commands from other add-ons,
// calls queued from any thread, idle events.
#include <chrono>
#include <thread>

#include "HostImpl.hpp"
#include "sim/Silent.hpp"

namespace sim {

// ---- add-on communication and the event loop

GSErrCode Host::PostModuleCommand(GSType cmdID, Int32 version) {
    if (!impl->attached)
        return APIERR_MODULNOTINSTALLED;
    if (impl->services.count({cmdID, version}) == 0)
        return APIERR_MODULCMDNOTSUPPORTED;
    auto it = impl->commandHandlers.find({cmdID, version});
    if (it == impl->commandHandlers.end() || it->second == nullptr)
        return APIERR_MODULCMDNOTSUPPORTED;
    const SilentCommand mode(true);
    APIModulCommandProc* handler = it->second;
    return impl->CallAddOn(
        "module command handler", [&] { return handler(nullptr, nullptr, true); },
        GSErrCode(APIERR_GENERAL));
}

void Host::Idle(double seconds) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    for (;;) {
        impl->DeliverQueued();
        const auto hooks = impl->idleHooks;  // a hook may add another
        for (const auto& hook : hooks)
            (void)impl->CallAddOn(
                "idle event handler",
                [&] {
                    hook();
                    return true;
                },
                false);
        if (std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Host::OnIdle(std::function<void()> idleHook) {
    impl->idleHooks.push_back(std::move(idleHook));
}

bool Host::ServiceSupported(GSType cmdID, Int32 version) const {
    return impl->services.count({cmdID, version}) != 0;
}

std::size_t Host::QueuedCalls() const {
    std::lock_guard<std::mutex> lock(impl->queueMutex);
    return impl->queue.size();
}

void Host::Impl::DeliverQueued() {
    std::deque<QueuedCall> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        batch.swap(queue);
    }
    for (const QueuedCall& call : batch) {
        GSErrCode result = NoError;
        char id[5] = {char(call.cmdID >> 24), char(call.cmdID >> 16), char(call.cmdID >> 8),
                      char(call.cmdID), 0};
        if (!attached || call.target.developerID != moduleId.developerID ||
            call.target.localID != moduleId.localID) {
            HostSays("module command '" + std::string(id) + "' for add-on " +
                     std::to_string(call.target.developerID) + "/" +
                     std::to_string(call.target.localID) +
                     " not delivered: no such add-on is loaded");
            result = APIERR_MODULNOTINSTALLED;
        } else if (services.count({call.cmdID, call.version}) == 0) {
            HostSays("module command '" + std::string(id) + "' version " +
                     std::to_string(call.version) +
                     " not delivered: the add-on did not register it as a supported service");
            result = APIERR_MODULCMDNOTSUPPORTED;
        } else {
            auto it = commandHandlers.find({call.cmdID, call.version});
            if (it == commandHandlers.end() || it->second == nullptr) {
                HostSays("module command '" + std::string(id) +
                         "' not delivered: no handler is installed for it");
                result = APIERR_MODULCMDNOTSUPPORTED;
            } else {
                const SilentCommand mode(call.silent);
                APIModulCommandProc* handler = it->second;
                result = CallAddOn(
                    "module command handler",
                    [&] { return handler(call.params, nullptr, call.silent); },
                    GSErrCode(APIERR_GENERAL));
            }
        }
        if (call.callBack != nullptr) {
            GSHandle params = call.params;
            (void)CallAddOn(
                "command callback",
                [&] {
                    call.callBack(&params, nullptr, result);
                    return true;
                },
                false);
        }
    }
}

}  // namespace sim
