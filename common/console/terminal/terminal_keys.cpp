/*
 * Turns what a terminal sends into the two-part extended keys and single-character keys of a PC
 * keyboard. Codes that curses has already recognised go through decodeCursesKey, while raw
 * characters go through decodeInput, which looks at the second character to choose between an
 * escape sequence, an Alt combination and a plain character. Both paths meet in the same scan code
 * tables, so a key gives the same result however the terminal reported it. An empty result means
 * that there is no key to deliver, while kForeignKey stands for a key that the PC does not have.
 * No state is kept between calls: the caller drops the `used` characters and calls again with the
 * rest.
 */
#include "terminal_keys.h"

#include <curses.h>

#include <array>
#include <vector>

#include "cp437.h"

namespace bvl {

namespace {

// The keys that have PC scan codes of their own, and those codes plain, with
// Shift, with Ctrl and with Alt.
enum class Named { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 };
// The values are column numbers in ScanRow and in the arrays of functionKey, so the order here and
// there must change together.
enum Modifier { kPlain = 0, kShift = 1, kCtrl = 2, kAlt = 3 };

using ScanRow = std::array<unsigned char, 4>;

// namedKey indexes the rows by enumerator, so they must stay in the order of Named. The Shift
// column repeats the plain one, which makes Shift+Left the same key as Left.
constexpr ScanRow kCursorScans[] = {
    {72, 72, 141, 152},  // Up
    {80, 80, 145, 160},  // Down
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
    {71, 71, 119, 151},  // Home
    {79, 79, 117, 159},  // End
    {73, 73, 132, 153},  // PgUp
    {81, 81, 118, 161},  // PgDn
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
};

// F1-F10 run from 59, 84, 94 and 104; F11 and F12 have codes of their own.
Key functionKey(int n, Modifier mod) {
    if (n >= 1 && n <= 10) {
        // Each group is ten consecutive codes: Ctrl+F3 is 94 + 3 - 1 = 96.
        constexpr unsigned char base[] = {59, 84, 94, 104};
        return extendedKey(static_cast<unsigned char>(base[mod] + n - 1));
    }
    // Any n that gets here other than 12 counts as F11, so callers must pass 1 to 12. Shift+F12 is
    // 135 + 1 = 136.
    constexpr unsigned char f11[] = {133, 135, 137, 139};
    return extendedKey(static_cast<unsigned char>(f11[mod] + (n == 12 ? 1 : 0)));
}

Key namedKey(Named key, Modifier mod = kPlain) {
    return extendedKey(kCursorScans[static_cast<int>(key)][mod]);
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl). Ctrl wins, then Alt.
Modifier modifierOf(int param) {
    // A parameter of 5 leaves bits 4, Ctrl; 6 leaves 5, Ctrl with Shift, which is reported as Ctrl
    // alone because the PC codes have no column for combinations.
    const int bits = param - 1;
    if (bits <= 0) return kPlain;
    if (bits & 4) return kCtrl;
    if (bits & 2) return kAlt;
    return kShift;
}

std::optional<Named> namedByLetter(char32_t last) {
    switch (last) {
        case 'A':
            return Named::Up;
        case 'B':
            return Named::Down;
        case 'C':
            return Named::Right;
        case 'D':
            return Named::Left;
        case 'H':
            return Named::Home;
        case 'F':
            return Named::End;
        default:
            return std::nullopt;
    }
}

// The key of "ESC [ n ~" (n as the VT220 and xterm number them).
std::optional<Key> tildeKey(int n, Modifier mod) {
    switch (n) {
        case 1:
        case 7:
            return namedKey(Named::Home, mod);
        case 2:
            return namedKey(Named::Ins, mod);
        case 3:
            return namedKey(Named::Del, mod);
        case 4:
        case 8:
            return namedKey(Named::End, mod);
        case 5:
            return namedKey(Named::PgUp, mod);
        case 6:
            return namedKey(Named::PgDn, mod);
        // The numbering skips 16 and 22, so the amount subtracted grows by one after each gap: 15
        // is F5, 17 is F6, 21 is F10 and 23 is F11.
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return functionKey(n - 10, mod);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return functionKey(n - 11, mod);
        case 23:
        case 24:
            return functionKey(n - 12, mod);
        default:
            return std::nullopt;
    }
}

// Splits at semicolons, with 1 for an empty field, so ";5" gives {1, 5}. The result has at least
// one element even for empty text, which lets callers read element 0 without a check.
std::vector<int> parameters(std::u32string_view text) {
    std::vector<int> out;
    int value = 0;
    bool any = false;
    for (char32_t ch : text) {
        if (ch >= '0' && ch <= '9') {
            value = value * 10 + static_cast<int>(ch - '0');
            // Clamping after each digit keeps the next multiplication far from overflow, however
            // long the run of digits is.
            if (value > 9999) value = 9999;
            any = true;
        } else if (ch == ';') {
            out.push_back(any ? value : 1);
            value = 0;
            any = false;
        }
    }
    out.push_back(any ? value : 1);
    return out;
}

// After "ESC [": parameters, then one final character.
DecodedKey decodeCsi(std::u32string_view input) {
    // The Linux console's F1-F5: ESC [ [ A to E.
    if (input.size() >= 4 && input[2] == '[') {
        const char32_t f = input[3];
        if (f >= 'A' && f <= 'E') return {functionKey(static_cast<int>(f - 'A') + 1, kPlain), 4};
        return {std::nullopt, 4};
    }
    // Starts after Esc and "[", then skips the parameter characters to find the one that ends the
    // sequence.
    std::size_t end = 2;
    while (end < input.size() && input[end] >= 0x20 && input[end] <= 0x3f) ++end;
    // A character that cannot end a sequence is not counted in `used`, so it stays in the input
    // and is decoded next as a key of its own.
    if (end >= input.size() || input[end] < 0x40 || input[end] > 0x7e) {
        // Esc and "[" alone are Alt+[; a sequence cut short is one key the PC lacks.
        if (end == 2) return {altKey(U'['), 2};
        return {kForeignKey, end};
    }
    const std::size_t used = end + 1;
    const auto params = parameters(input.substr(2, end - 2));
    // The modifier is the second parameter: "1;5C" gives {1, 5}, so Ctrl with Right, scan code
    // 116.
    const Modifier mod = params.size() >= 2 ? modifierOf(params[1]) : kPlain;
    const char32_t last = input[end];
    if (last == '~') {
        if (auto key = tildeKey(params[0], mod)) return {key, used};
        // An unknown but complete sequence is still consumed whole; otherwise its tail would show
        // up as typed characters.
        return {std::nullopt, used};
    }
    if (auto named = namedByLetter(last)) return {namedKey(*named, mod), used};
    if (last >= 'P' && last <= 'S')
        return {functionKey(static_cast<int>(last - 'P') + 1, mod), used};
    if (last == 'Z') return {extendedKey(15), used};  // Shift+Tab
    return {std::nullopt, used};
}

// After "ESC O": the application-mode cursor keys, F1-F4 and the keypad.
DecodedKey decodeSs3(std::u32string_view input) {
    std::size_t end = 2;
    while (end < input.size() && input[end] >= '0' && input[end] <= '9') ++end;
    // With nothing after the "O" this was Alt+O; with digits but no final character it is a
    // sequence cut short.
    if (end >= input.size()) return {end == 2 ? altKey(U'O') : kForeignKey, end};
    const std::size_t used = end + 1;
    // Here the modifier stands alone before the final character, as in "O5C" for Ctrl+Right, so it
    // is element 0 and not element 1 as in decodeCsi.
    const Modifier mod = end > 2 ? modifierOf(parameters(input.substr(2, end - 2))[0]) : kPlain;
    const char32_t last = input[end];
    if (auto named = namedByLetter(last)) return {namedKey(*named, mod), used};
    if (last >= 'P' && last <= 'S')
        return {functionKey(static_cast<int>(last - 'P') + 1, mod), used};
    if (last == 'M') return {kEnter, used};
    // The keypad digits run from 'p' for 0 to 'y' for 9 and become ordinary digit characters.
    if (last >= 'p' && last <= 'y') return {Key(1, static_cast<char>('0' + (last - 'p'))), used};
    switch (last) {
        case 'j':
            return {Key("*"), used};
        case 'k':
            return {Key("+"), used};
        case 'm':
            return {Key("-"), used};
        case 'n':
            return {Key("."), used};
        case 'o':
            return {Key("/"), used};
        default:
            return {std::nullopt, used};
    }
}

// Curses' names of modified cursor keys: "kLFT5", "kHOM3", ... (digit: xterm's modifier).
std::optional<Key> decodeKeyName(std::string_view name) {
    struct Base {
        std::string_view prefix;
        Named key;
    };
    constexpr Base bases[] = {
        {"kUP", Named::Up},    {"kDN", Named::Down}, {"kLFT", Named::Left}, {"kRIT", Named::Right},
        {"kHOM", Named::Home}, {"kEND", Named::End}, {"kPRV", Named::PgUp}, {"kNXT", Named::PgDn},
        {"kIC", Named::Ins},   {"kDC", Named::Del},
    };
    for (const auto& base : bases) {
        // The name must be the prefix plus exactly one character, so a bare "kUP" matches nothing.
        if (name.size() != base.prefix.size() + 1 ||
            name.substr(0, base.prefix.size()) != base.prefix)
            continue;
        const char digit = name.back();
        // 2 to 8 are the combinations of Shift, Alt and Ctrl. "kLFT5" becomes Ctrl+Left, scan code
        // 115.
        if (digit < '2' || digit > '8') return std::nullopt;
        return namedKey(base.key, modifierOf(digit - '0'));
    }
    return std::nullopt;
}

// The PC's scan codes of the main keys, by their unshifted characters on
// the US layout.
std::optional<unsigned char> scanOf(char32_t ch) {
    constexpr std::string_view rows[] = {"qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./"};
    // Scan codes run on along each keyboard row, so the code is the row's start plus the position:
    // 'x' is 44 + 1 = 45.
    constexpr unsigned char starts[] = {16, 30, 44};
    // The cast keeps only the low byte, so without the test for ch < 128 a character such as
    // U+0171 would pass for 'q'.
    for (int r = 0; r < 3; ++r)
        if (const auto at = rows[r].find(static_cast<char>(ch));
            ch < 128 && at != std::string_view::npos)
            return static_cast<unsigned char>(starts[r] + at);
    if (ch == '\\') return 43;
    return std::nullopt;
}

// The unshifted character of a shifted one on the US layout.
char32_t unshifted(char32_t ch) {
    if (ch >= 'A' && ch <= 'Z') return ch + 32;
    // The two strings pair up by position and must stay equally long.
    constexpr std::string_view shifted = "!@#$%^&*()_+{}:\"~|<>?";
    constexpr std::string_view plain = "1234567890-=[];'`\\,./";
    if (const auto at = shifted.find(static_cast<char>(ch));
        ch < 128 && at != std::string_view::npos)
        return static_cast<char32_t>(plain[at]);
    return ch;
}

}  // namespace

Key altKey(char32_t ch) {
    switch (ch) {
        case 8:
        case 127:
            return extendedKey(14);  // Alt+Backspace
        case 9:
            return extendedKey(165);  // Alt+Tab
        case 10:
        case 13:
            return extendedKey(28);  // Alt+Enter
        case ' ':
            return Key(" ");  // the PC gives a plain blank
        default:
            break;
    }
    // Undoing Shift first makes Alt+X and Alt+x one key, and Alt+! the same as Alt+1.
    const char32_t plain = unshifted(ch);
    // Alt with the digits, minus and equals: 120 to 131.
    if (plain >= '1' && plain <= '9')
        return extendedKey(static_cast<unsigned char>(120 + plain - '1'));
    // 0 comes after 9 on the keyboard row, so it follows Alt+9, which is 128.
    if (plain == '0') return extendedKey(129);
    if (plain == '-') return extendedKey(130);
    if (plain == '=') return extendedKey(131);
    if (const auto scan = scanOf(plain)) return extendedKey(*scan);
    return kForeignKey;
}

Key altKey(const Key& key) {
    if (key == kBackspace) return altKey(U'\b');
    if (key == kEnter) return altKey(U'\r');
    // Going through unsigned char keeps a CP437 byte above 127 from turning into a huge value
    // where char is signed.
    if (key.size() == 1) return altKey(static_cast<char32_t>(static_cast<unsigned char>(key[0])));
    if (!isExtended(key)) return kForeignKey;
    const auto scan = static_cast<unsigned char>(key[1]);
    // Only plain codes are looked up: Left, 75, becomes 155, but Ctrl+Left, 115, matches nothing
    // here and ends as kForeignKey.
    for (const auto& row : kCursorScans)
        if (row[kPlain] == scan) return extendedKey(row[kAlt]);
    // F1 to F10 move from 59-68 to 104-113; below, F11 and F12 move from 133 and 134 to 139 and
    // 140.
    if (scan >= 59 && scan <= 68) return extendedKey(static_cast<unsigned char>(104 + scan - 59));
    if (scan == 133 || scan == 134) return extendedKey(static_cast<unsigned char>(scan + 6));
    return kForeignKey;
}

int escDelayMs(const char* setting) {
    constexpr int kDefault = 25;
    if (setting == nullptr || *setting == '\0') return kDefault;
    long value = 0;
    for (const char* p = setting; *p != '\0'; ++p) {
        // One character that is not a digit, a sign or blank included, rejects the whole setting.
        if (*p < '0' || *p > '9') return kDefault;
        value = value * 10 + (*p - '0');
        // Tested inside the loop so that a long number is refused before it can overflow. 60000
        // itself is accepted, and so is 0.
        if (value > 60000) return kDefault;
    }
    return static_cast<int>(value);
}

std::optional<Key> decodeCursesKey(int code, std::string_view name) {
    switch (code) {
        case KEY_UP:
        // The shifted variants share a case with the plain keys because their scan codes are
        // equal. Curses reports Shift+Up and Shift+Down as its scroll keys on many terminals.
        case KEY_SR:
            return namedKey(Named::Up);
        case KEY_DOWN:
        case KEY_SF:
            return namedKey(Named::Down);
        case KEY_LEFT:
        case KEY_SLEFT:
            return namedKey(Named::Left);
        case KEY_RIGHT:
        case KEY_SRIGHT:
            return namedKey(Named::Right);
        case KEY_HOME:
        case KEY_SHOME:
        case KEY_A1:
            return namedKey(Named::Home);
        case KEY_END:
        case KEY_SEND:
        case KEY_C1:
            return namedKey(Named::End);
        case KEY_PPAGE:
        case KEY_SPREVIOUS:
        case KEY_A3:
            return namedKey(Named::PgUp);
        case KEY_NPAGE:
        case KEY_SNEXT:
        case KEY_C3:
            return namedKey(Named::PgDn);
        case KEY_IC:
        case KEY_SIC:
            return namedKey(Named::Ins);
        case KEY_DC:
        case KEY_SDC:
            return namedKey(Named::Del);
        case KEY_BACKSPACE:
            return kBackspace;
        case KEY_ENTER:
            return kEnter;
        case KEY_BTAB:
            return extendedKey(15);
        default:
            break;
    }
    if (code >= KEY_F(1) && code <= KEY_F(60)) {
        // xterm numbers F1-F12 1-12, with Shift 13-24, Ctrl 25-36, Ctrl+Shift 37-48, Alt 49-60.
        const int n = code - KEY_F(0) - 1;
        constexpr Modifier groups[] = {kPlain, kShift, kCtrl, kCtrl, kAlt};
        // For KEY_F(29), n is 28: 28 % 12 + 1 is F5 and 28 / 12 picks group 2, so Ctrl+F5. The
        // limit of 60 above keeps the group index within the five entries.
        return functionKey(n % 12 + 1, groups[n / 12]);
    }
    if (!name.empty()) return decodeKeyName(name);
    return std::nullopt;
}

std::optional<Key> decodeCharacter(char32_t ch) {
    switch (ch) {
        case 0:
            return std::nullopt;
        case 8:
        case 127:
            return kBackspace;
        case 10:
        case 13:
            return kEnter;
        case 27:
            return kEsc;
        default:
            break;
    }
    // Control codes not handled above keep their own value, so Tab stays 9 and Ctrl+A is 1.
    if (ch < 32) return Key(1, static_cast<char>(ch));
    if (auto code = unicodeToCp437(ch)) return Key(1, static_cast<char>(*code));
    return kForeignKey;
}

DecodedKey decodeInput(std::u32string_view input) {
    // The only case where `used` is 0; a loop over the input must stop on empty input by itself.
    if (input.empty()) return {};
    if (input[0] != 27 || input.size() == 1) return {decodeCharacter(input[0]), 1};
    if (input[1] == '[') return decodeCsi(input);
    if (input[1] == 'O') return decodeSs3(input);
    // Two Escs pressed quickly stay two keys.
    if (input[1] == 27) return {kEsc, 1};
    return {altKey(input[1]), 2};
}

}  // namespace bvl
