// Decoding what the terminal sends into the keys of keys.h. Pure functions:
// the terminal device feeds them what curses reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace bvl {

// A key code of curses' own (KEY_UP, KEY_F(1), ...). `name` is curses' name
// of the code (keyname()), which tells the codes that curses numbers at run
// time for modified keys ("kLFT5" is Ctrl+Left). Nothing for keys that have
// no PC code.
std::optional<Key> decodeCursesKey(int code, std::string_view name = {});

// One typed character: Backspace (8, 127), Enter (13, 10), Esc, control
// codes, and printable characters that CP437 has.
std::optional<Key> decodeCharacter(char32_t ch);

struct DecodedKey {
    std::optional<Key> key;  // nothing: the characters are no key
    std::size_t used = 0;    // characters taken from the input
};

// Decodes the first key of characters that arrived together: an escape
// sequence that curses did not know (a cursor or function key in the
// notation of the VT100, xterm or the Linux console) or one character.
// Esc followed by anything that is no such sequence is Esc alone.
DecodedKey decodeInput(std::u32string_view input);

}  // namespace bvl
