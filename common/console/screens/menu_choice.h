// One routine for every menu that waits for a key among its choices: the
// choices and how the menu answers a refused key are data, the wait is
// written once here; the caller dispatches on the choice it gives.
#pragma once

#include <optional>
#include <string_view>

#include "console.h"

namespace bvl {

// What the menu shows of the choice when it is taken: nothing, the typed
// character, or the typed character and a line end.
enum class ChoiceEcho { None, Typed, TypedAndLineEnd };

struct MenuRules {
    std::string_view choices;  // the characters that are choices
    bool foldCase = false;     // a letter is taken in either case and given in capitals
    bool escLeaves = true;     // Esc gives nothing; otherwise it is a refused key
    bool beepOnRefusal = true;
    ChoiceEcho echo = ChoiceEcho::Typed;
};

// Waits until a choice (or Esc) is typed: the choice, or nothing on Esc.
std::optional<char> menuChoice(Console& console, const MenuRules& rules);

}  // namespace bvl
