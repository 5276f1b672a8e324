// Texts across the host boundary: the add-on's texts are UTF-8, the host's
// strings GS::UniString.
#pragma once

#include <string>

#include "kit/Kit.hpp"

namespace vexal {

// A UTF-8 text as the host's string (character code 99).
inline GS::UniString U(const std::string& text) {
    return GS::UniString(text.c_str(), CC_UTF8);
}

// The host's string as UTF-8, the inverse of U.
inline std::string Utf8(const GS::UniString& text) {
    return text.ToCStr(0, MaxUSize, CC_UTF8).Get();
}

}  // namespace vexal
