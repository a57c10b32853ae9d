// Decoding what the terminal sends into the keys of keys.h. Pure functions:
// the terminal device feeds them what curses reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "keys.h"

namespace bvl {

// A key code of curses' own (KEY_UP, KEY_F(1), ...). `name` is curses' name
// of the code (keyname()), which tells the codes that curses numbers at run
// time for modified keys ("kLFT5" is Ctrl+Left). Nothing for keys that have
// no PC code.
std::optional<Key> decodeCursesKey(int code, std::string_view name = {});

// One typed character: Backspace (8, 127), Enter (13, 10), Esc, control
// codes, and printable characters that CP437 has; any other character is
// kForeignKey.
std::optional<Key> decodeCharacter(char32_t ch);

// The key pressed together with Alt: the PC's extended key for it (Alt+X is
// 0 and 45), kForeignKey when the PC has none.
Key altKey(char32_t ch);
Key altKey(const Key& key);

// The Esc delay in milliseconds: the ESCDELAY setting when it is a number,
// else 25.
int escDelayMs(const char* setting);

struct DecodedKey {
    std::optional<Key> key;  // nothing: the characters are no key
    std::size_t used = 0;    // characters taken from the input
};

// Decodes the first key of characters that arrived together: an escape
// sequence that curses did not know (a cursor or function key in the
// notation of the VT100, xterm or the Linux console), Esc and a character
// (the character with Alt), or one character. A sequence that arrived whole
// is one key; Esc alone, or followed by another Esc, is Esc.
DecodedKey decodeInput(std::u32string_view input);

}  // namespace bvl
