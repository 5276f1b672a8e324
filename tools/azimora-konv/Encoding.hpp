// The text encodings of the files Czech offices keep: UTF-8, with or without
// a BOM, and Windows-1250, which Czech Excel writes for "CSV (oddělený
// středníkem)". The tool passes a file's own bytes through and adds only
// ASCII, so its output is in the input's encoding without re-encoding; these
// turn the input's text into UTF-8 for the header's names and for messages,
// and messages into the terminal's encoding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexal::konv {

enum class Encoding { Utf8, Windows1250 };

// "utf-8", "utf8", "windows-1250", "cp1250", "1250" (any case), as --encoding takes them.
std::optional<Encoding> EncodingNamed(std::string_view name);

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsUtf8(std::string_view bytes);

// The encoding of text that is not all ASCII: UTF-8 if it is well-formed
// UTF-8, else Windows-1250, in which every byte is a character.
Encoding EncodingOf(std::string_view bytes);

// `bytes` in UTF-8: Windows-1250 decoded (its five unassigned bytes as U+FFFD),
// UTF-8 with every ill-formed byte as U+FFFD.
std::string ToUtf8(std::string_view bytes, Encoding from);

// The same UTF-8 text for the terminal: unchanged where the locale's codeset
// is UTF-8 or plain ASCII ("C", whose messages stay UTF-8 as the tool's own
// texts are), else converted to that codeset, with what it lacks
// transliterated. Call after setlocale.
std::string ForTerminal(const std::string& utf8);

}  // namespace vexal::konv
