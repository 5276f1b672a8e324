// What a person gives the tool's human form: a number as it is typed, or
// as the tool itself prints it, pasted back. A decimal point or comma;
// degrees alone or with minutes and seconds (50°05′15,0000″ s. š., or with
// the keyboard's ' and "); metres with or without " m"; a minus as a hyphen
// or as U+2212.
#pragma once

#include <optional>
#include <string_view>

namespace vexal::konv {

// Which way an angle counts: its hemisphere letters differ.
enum class Axis { Latitude, Longitude };

// Degrees from "50.0875", "50,0875°", "-14,4214", "50°05′15,0000″ s. š.",
// "50°05'15\" N", "14°25′17″ z. d." (west: negative). Minutes and seconds
// below 60, each part but the last whole; a hemisphere (Czech and Slovak
// "s. š.", "j. š.", "v. d.", "z. d."; N, S, E, W) only of `axis` and not
// beside a sign. Nullopt for anything else; a non-finite value is returned
// for the caller to refuse.
std::optional<double> ParseDegrees(std::string_view text, Axis axis);

// Metres from "742798.75", "742798,750 m", "-742798,75", "−742798.75".
std::optional<double> ParseMetres(std::string_view text);

}  // namespace vexal::konv
