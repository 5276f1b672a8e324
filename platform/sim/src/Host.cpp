// The simulated host as one object: its making and its reset, the GUIDs it
// hands out and the memory handles it keeps count of.
#include <cstdint>
#include <cstring>

#include "HostImpl.hpp"

namespace sim {

// ===================================================================== Host

Host::Host() : impl(new Impl) {}

Host& Host::Instance() {
    static Host host;
    return host;
}

void Host::Reset(bool keepPreferences) {
    if (impl->attached)
        (void)Stop();
    const std::string prefsFile = impl->prefsFile;
    auto prefs = impl->prefs;
    const auto mainThread = impl->mainThread;
    auto reportSink = impl->reportSink;
    auto hostSink = impl->hostSink;
    const std::string language = impl->language;
    Impl* fresh = new Impl;
    {
        std::lock_guard<std::mutex> lock(impl->handleMutex);
        fresh->liveHandles = impl->liveHandles;  // handles the add-on still holds stay valid
    }
    delete impl;
    impl = fresh;
    impl->mainThread = mainThread;
    impl->reportSink = reportSink;
    impl->hostSink = hostSink;
    impl->language = language;
    if (keepPreferences) {
        impl->prefsFile = prefsFile;
        impl->prefs = prefs;
    }
}

API_Guid Host::Impl::NewGuid() {
    // splitmix64: the same script gives the same GUIDs on every run.
    auto next = [this] {
        std::uint64_t z = (guidState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    GS::Guid g;
    const std::uint64_t a = next(), b = next();
    std::memcpy(g.bytes, &a, 8);
    std::memcpy(g.bytes + 8, &b, 8);
    g.bytes[7] = UInt8((g.bytes[7] & 0x0F) | 0x40);  // version 4 in time_hi_and_version
    g.bytes[8] = UInt8((g.bytes[8] & 0x3F) | 0x80);
    return GSGuid2APIGuid(g);
}

GSHandle Host::Impl::NewHandle(const std::string& bytes) {
    auto* block = new HandleBlock{new char[bytes.size() + 1](), GSSize(bytes.size())};
    std::memcpy(block->data, bytes.data(), bytes.size());
    GSHandle h = &block->data;
    std::lock_guard<std::mutex> lock(handleMutex);
    liveHandles.insert(h);
    return h;
}

std::size_t Host::LiveHandles() const {
    std::lock_guard<std::mutex> lock(impl->handleMutex);
    return impl->liveHandles.size();
}

}  // namespace sim
