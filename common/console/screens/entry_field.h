// One entry field for every prompt that reads typed characters up to Enter:
// the rules of a field (which characters it takes, how many, what ends it,
// what Esc and an empty Enter do, where it echoes) are data, the keystroke
// loop is written once here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console.h"
#include "text.h"

namespace bvl {

// What Enter on an empty entry does.
enum class EmptyEnter {
    Accept,  // gives the empty entry
    Refuse,  // a refused key: the field goes on
    Cancel,  // ends the field as Esc does
};

struct EntryRules {
    // Single characters from `lowest` to `highest` are taken; every other key
    // (extended keys included) is refused.
    unsigned char lowest = 32;
    unsigned char highest = 255;
    std::size_t maxLength = 0;  // 0: no limit
    bool endsWhenFull = false;  // the last character ends the entry at once
    bool escCancels = true;     // otherwise Esc is a refused key
    EmptyEnter emptyEnter = EmptyEnter::Accept;
    bool beepOnRefusal = true;  // a refused key, or Backspace on an empty entry
    bool lineEnd = false;       // the line ends behind the entry, on Esc too
    std::optional<int> echoColumn =
        std::nullopt;  // the entry starts in this column of the cursor's row
    // What the entry keeps for a typed character; the screen shows it as typed.
    char (*keep)(char) = nullptr;
};

// Reads one entry by the rules: the typed text, or nothing when it is cancelled.
std::optional<std::string> enterField(Console& console, const EntryRules& rules);

// A line of any characters up to Enter, Backspace editing, other keys ignored
// without a beep; the line ends behind it.
std::string lineInput(Console& console);

}  // namespace bvl
