// Feeds arbitrary text to both versions of the north record reader. Besides
// crashes it checks that a record that was read writes a text that reads back
// and writes the same text again, that a rejected text leaves the target
// alone, that the decisions on a state read from any record give a usable
// north, and that following a record and writing the next one keep it
// readable.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "north/NorthRecord.hpp"
#include "north/NorthState.hpp"

namespace {

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameState(const azm::State& a, const azm::State& b) {
    return a.trueNorthOn == b.trueNorthOn && SameBits(a.convergence, b.convergence) &&
           SameBits(a.cartoNorth, b.cartoNorth);
}

void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

void CheckStep(const azm::Step& step) {
    if (!step.ok) {
        Check(!(step.message.id == azm::TextId{}));
        return;
    }
    Check(std::isfinite(step.north) && step.north >= 0.0 && step.north < 360.0);
    Check(std::isfinite(step.state.convergence) && std::isfinite(step.state.cartoNorth));
}

// The second version: the same round trip, and what is built on a record.
void CheckRecord(const std::string& text) {
    const azm::Record sentinel{{{true, -123.5, 456.25}, 7.0}, {}};
    azm::Record rec = sentinel;
    if (!azm::DeserializeRecord(text, rec)) {
        Check(SameState(rec.last.state, sentinel.last.state) && rec.earlier.empty());
        return;
    }
    Check(rec.earlier.size() <= azm::kEarlierKept);
    const std::string first = azm::SerializeRecord(rec);
    azm::Record again;
    Check(azm::DeserializeRecord(first, again));
    Check(azm::SerializeRecord(again) == first);
    for (const double north : {rec.last.north, 90.0, std::nan("")}) {
        const azm::Followed f = azm::Follow(rec, north);
        Check(f.fit != azm::Fit::Unexplained || SameState(f.state, azm::State{}));
        CheckStep(azm::Toggle(f.state, north, 50.0875, 14.4214));
    }
    const azm::Record next = azm::Next(&rec, rec.last, {azm::State{}, 90.0});
    azm::Record read;
    Check(azm::DeserializeRecord(azm::SerializeRecord(next), read));
    Check(read.earlier.size() <= azm::kEarlierKept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckRecord(text);
    const azm::State sentinel{true, -123.5, 456.25};
    azm::State st = sentinel;
    if (!azm::Deserialize(text, st)) {
        Check(SameState(st, sentinel));
        return 0;
    }
    Check(std::isfinite(st.convergence) && std::isfinite(st.cartoNorth));

    // Any finite value, not only small ones: the writer does not cut.
    const std::string first = azm::Serialize(st);
    azm::State again = sentinel;
    Check(azm::Deserialize(first, again));
    Check(again.trueNorthOn == st.trueNorthOn);
    Check(azm::Serialize(again) == first);

    // A damaged record must not lead to a NaN north reported as a success.
    const double north = st.cartoNorth - st.convergence;
    CheckStep(azm::Toggle(st, north, 50.0875, 14.4214));
    CheckStep(azm::Toggle(st, st.convergence, NAN, NAN));
    CheckStep(azm::SetCarto(st, st.convergence, 49.0, 20.0));
    CheckStep(azm::SetCarto(st, st.cartoNorth, NAN, NAN));
    const double shown = azm::ShownCartoNorth(st, st.cartoNorth);
    Check(std::isfinite(shown) && shown >= 0.0 && shown < 360.0);
    return 0;
}
