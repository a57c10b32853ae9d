// SHA-256 of a file's bytes: how the undo store knows a file is still exactly
// as a change left it without keeping a second copy of it.
#pragma once

#include <string>
#include <string_view>

namespace bvl {

// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace bvl
