// The texts the north model names in its decisions. The pure model may not
// include the kit's layer, so these ids live here; kit/AzimoraResIDs.hpp
// includes them with the rest of their lists.
#pragma once

#include "north/Wording.hpp"

namespace azm::res {
namespace line {
constexpr TextId kNorthUnreadable{32100, 5};
}  // namespace line
namespace northLine {
constexpr TextId kInvalidAngle{32101, 20};
constexpr TextId kOutsideArea{32101, 21};
}  // namespace northLine
}  // namespace azm::res
