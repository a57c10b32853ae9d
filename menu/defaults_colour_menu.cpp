// The colour menu of the defaults editor: the sixteen colours by number and
// name, a number of at most two digits ended by Enter, and the refusals of a
// number above 15 and of a foreground equal to the background.
#include <cstdint>
#include <optional>
#include <string>

#include "common_screens.h"
#include "defaults_editor.h"
#include "entry_field.h"

namespace bvl {

namespace {

constexpr int kPromptRow = 18;
constexpr int kPromptCol = 20;
constexpr int kDigitsCol = 65;  // the prompt's last blank and the two digits
constexpr int kMessageRow = 25;
constexpr int kMessageCol = 10;
constexpr const char* kPrompt = "TYPE NUMBER OF YOUR SELECTION AND PRESS ENTER ";
// The ten blanks cover the longer refusal when it stands there.
constexpr const char* kOutOfRange = "COLOR MUST BE BETWEEN 0 AND 15          ";
constexpr const char* kSameColours = "SAME FOREGROUND AND BACKGROUND COLORS";

void drawColourMenu(Console& console, const HomeState& state) {
    console.clear();
    console.writeAt(5, 27, "TEXT COLOR SELECTION MENU");
    for (int k = 1; k <= 8; ++k) {
        console.locate(k + 7, 15);
        console.printNumber(k - 1);
        console.print("..." + colourName(state, k - 1));
        console.locate(k + 7, 45);
        console.printNumber(k + 7);
        console.print("..." + colourName(state, k + 7));
    }
}

// Reads the colour entry up to Enter (an empty one is colour 0); gives
// nothing on Esc. `lastKey` is the key that ended it.
std::optional<int> readColourNumber(Console& console, Key& lastKey) {
    constexpr EntryRules kColourField = {.lowest = '0', .highest = '9', .maxLength = 2};
    console.promptAt(kPromptRow, kPromptCol, kPrompt);
    const auto entry = enterField(console, kColourField);
    lastKey = entry ? kEnter : kEsc;
    if (!entry) return std::nullopt;
    return entry->empty() ? 0 : std::stoi(*entry);
}

bool acceptable(const ConfigRecord& c, ColourField field, int colour) {
    if (field == ColourField::Background) return colour != c.textColor1 && colour != c.textColor2;
    return colour != c.backgroundColor;
}

void store(ConfigRecord& c, ColourField field, int colour) {
    const auto value = static_cast<std::int16_t>(colour);
    switch (field) {
        case ColourField::TextColor1:
            c.textColor1 = value;
            break;
        case ColourField::TextColor2:
            c.textColor2 = value;
            break;
        case ColourField::Background:
            c.backgroundColor = value;
            break;
    }
}

}  // namespace

Key colourMenu(Services& services, HomeState& state, ColourField field) {
    Console& console = services.console;
    drawColourMenu(console, state);
    Key lastKey;
    for (;;) {
        const std::optional<int> colour = readColourNumber(console, lastKey);
        if (!colour) break;
        if (*colour > 15) {
            console.beep();
            console.writeAt(kMessageRow, kMessageCol, kOutOfRange);
        } else if (!acceptable(state.config, field, *colour)) {
            console.writeAt(kMessageRow, kMessageCol, kSameColours);
            console.beep();
        } else {
            store(state.config, field, *colour);
            break;
        }
        console.blankAt(kPromptRow, kDigitsCol, 3);
    }
    return leaveSteps(services, state, lastKey);
}

}  // namespace bvl
