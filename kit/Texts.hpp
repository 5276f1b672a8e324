// The add-on's texts at run time: read from its 'STR#' resources in the
// language of the Archicad it is loaded into, as the kit's examples read
// theirs (RSGetIndString), their placeholders {1}, {2}, … filled with values
// and numbers written as that language writes them. The numbers' style is a
// text of the resources too, so that each language's translation brings it.
#pragma once

#include <string>
#include <vector>

#include "kit/AzimoraResIDs.hpp"
#include "kit/Kit.hpp"
#include "kit/Text.hpp"
#include "north/Wording.hpp"

namespace azm {

// The raw text `id`: a missing one is an error of the add-on, shown as its
// numbers rather than as nothing.
inline std::string RawText(TextId id) {
    GS::UniString text;
    // A read that fails once is tried again: a line that says nothing is
    // worse than a second call. The base library may throw instead of
    // failing; a text is never the reason a command stops half-way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (RSGetIndString(&text, id.list, id.item, ACAPI_GetOwnResModule()))
                return vexal::Utf8(text);
        } catch (...) {
        }
    }
    return "[" + std::to_string(id.list) + "/" + std::to_string(id.item) + "]";
}

// The language's way of writing numbers, from the resources.
inline NumberStyle LanguageNumberStyle() {
    return {RawText(res::text::kDecimalSeparator), RawText(res::text::kMinusSign)};
}

// Text `id` with its placeholders filled by `args`, as UTF-8.
inline std::string Text(TextId id, const std::vector<Arg>& args = {}) {
    const std::string pattern = RawText(id);
    return args.empty() ? pattern : Fill(pattern, args, LanguageNumberStyle());
}

inline std::string Text(const Wording& wording) {
    return Text(wording.id, wording.args);
}

// The same, as the host's string (for dialog items and alerts).
inline GS::UniString UText(TextId id, const std::vector<Arg>& args = {}) {
    return vexal::U(Text(id, args));
}

inline GS::UniString UText(const Wording& wording) {
    return vexal::U(Text(wording));
}

}  // namespace azm
