/*
 * Waits for a key among the given choices, answering the others with an optional beep, and returns
 * the choice after echoing it as the rules ask.
 */
#include "menu_choice.h"

#include "entry_field.h"

namespace bvl {

std::optional<char> menuChoice(Console& console, const MenuRules& rules) {
    for (;;) {
        Key key;
        while (key.empty()) key = console.waitKey();
        if (key == kEsc && rules.escLeaves) return std::nullopt;
        const char typed = rules.foldCase ? upperLetter(key[0]) : key[0];
        if (key.size() != 1 || typed == '\0' ||
            rules.choices.find(typed) == std::string_view::npos) {
            if (rules.beepOnRefusal) console.beep();
            continue;
        }
        // Shows the folded character: with foldCase a typed 'y' appears as 'Y'.
        if (rules.echo != ChoiceEcho::None) console.print(std::string_view(&typed, 1));
        if (rules.echo == ChoiceEcho::TypedAndLineEnd) console.printLine();
        return typed;
    }
}

}  // namespace bvl
