// Texts in the system's own line-based files (the history, the undo store):
// a backslash, a tab, a line end or another control character in a field is
// written as an escape, so a field never breaks its line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bvl {

// "\\", "\t", "\n", "\r", and "\xNN" for the other control characters.
std::string escapeField(std::string_view text);
// The text back; nothing for a broken escape.
std::optional<std::string> unescapeField(std::string_view field);

// A text of the DOS files (CP437) in UTF-8, for what people read.
std::string dosTextUtf8(std::string_view cp437);

}  // namespace bvl
