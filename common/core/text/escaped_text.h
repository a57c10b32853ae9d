// Texts in the system's own line-based files (the history, the undo store):
// a tab, a line end or another control character in a field is written as
// "%" and two hexadecimal digits (a "%" itself as %25), so a field never
// breaks its line. DOS paths keep their backslashes as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bvl {

// %09 for a tab, %0A for a line end, %25 for "%", and so on.
std::string escapeField(std::string_view text);
// The text back; nothing for a broken escape.
std::optional<std::string> unescapeField(std::string_view field);

// A text of the DOS files (CP437) in UTF-8, for what people read.
std::string dosTextUtf8(std::string_view cp437);

}  // namespace bvl
