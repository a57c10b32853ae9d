/*
 * Checks how terminal input turns into the PC's key strings: single characters, curses key codes,
 * raw escape sequences and keys held with Alt, and last the setting for the Esc delay. Most tests
 * walk a table of inputs and compare the keys through show(), so that a mismatch prints as byte
 * values. Two outcomes are kept apart throughout: an empty optional is input that yields no key,
 * while kForeignKey is a key of its own.
 */
#include "terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace bvl {
namespace {

// Bytes are written as decimal numbers because many keys are not printable. The loop variable is
// unsigned so that "\x82" gives "130 " and not a negative number where char is signed.
std::string show(const std::optional<Key>& key) {
    if (!key) return "(none)";
    std::string out;
    for (unsigned char ch : *key) out += std::to_string(ch) + " ";
    return out;
}

// Characters beyond ASCII become their code page 437 byte, as U+00E9 becomes 0x82. A 0 must give
// no key at all, not a key made of one NUL byte.
TEST(TerminalKeys, TypedCharacters) {
    const struct {
        char32_t ch;
        std::optional<Key> key;
    } cases[] = {
        {8, kBackspace},
        {127, kBackspace},
        {13, kEnter},
        {10, kEnter},
        {27, kEsc},
        {'a', Key("a")},
        {'9', Key("9")},
        {' ', Key(" ")},
        {9, Key("\t")},
        {1, Key("\x01")},
        {U'\u00E9', Key("\x82")},
        {U'\u2550', Key("\xcd")},
        {U'\u00A3', Key("\x9c")},
        {0, std::nullopt},
        // Characters that code page 437 lacks: a key that prompts refuse.
        {U'\u4E00', kForeignKey},
        {U'\u20AC', kForeignKey},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(decodeCharacter(c.ch)), show(c.key)) << static_cast<unsigned>(c.ch);
}

// Function keys come in blocks of twelve, one block to a modifier: KEY_F(13) opens the second
// block, and KEY_F(58) is 48 + 10, the tenth key of the fifth.
TEST(TerminalKeys, CursesKeyCodes) {
    const struct {
        int code;
        // Empty for the codes that curses.h fixes. In the other names a final digit is the
        // modifier (2 Shift, 3 Alt, 5 Ctrl): kLFT5 is Ctrl+Left, kDN2 counts as plain Down, and
        // kLFT without a digit yields no key.
        const char* name;
        std::optional<Key> key;
    } cases[] = {
        {KEY_BACKSPACE, "", kBackspace},
        {KEY_ENTER, "", kEnter},
        {KEY_LEFT, "", extendedKey(kScanLeft)},
        {KEY_RIGHT, "", extendedKey(kScanRight)},
        {KEY_UP, "", extendedKey(kScanUp)},
        {KEY_DOWN, "", extendedKey(kScanDown)},
        {KEY_HOME, "", extendedKey(kScanHome)},
        {KEY_END, "", extendedKey(kScanEnd)},
        {KEY_PPAGE, "", extendedKey(kScanPgUp)},
        {KEY_NPAGE, "", extendedKey(kScanPgDn)},
        {KEY_IC, "", extendedKey(kScanIns)},
        {KEY_DC, "", extendedKey(kScanDel)},
        {KEY_SLEFT, "", extendedKey(kScanLeft)},
        {KEY_A1, "", extendedKey(kScanHome)},
        {KEY_C3, "", extendedKey(kScanPgDn)},
        {KEY_F(1), "", extendedKey(kScanF1)},
        {KEY_F(10), "", extendedKey(68)},
        {KEY_F(11), "", extendedKey(133)},
        {KEY_F(12), "", extendedKey(134)},
        {KEY_F(13), "", extendedKey(84)},   // Shift+F1
        {KEY_F(25), "", extendedKey(94)},   // Ctrl+F1
        {KEY_F(58), "", extendedKey(113)},  // Alt+F10
        {KEY_BTAB, "", extendedKey(15)},
        {KEY_RESIZE, "", std::nullopt},
        {KEY_B2, "", std::nullopt},
        // Codes that curses numbers at run time, told apart by their names.
        {KEY_MAX + 10, "kLFT5", extendedKey(115)},
        {KEY_MAX + 11, "kRIT5", extendedKey(116)},
        {KEY_MAX + 12, "kHOM5", extendedKey(119)},
        {KEY_MAX + 13, "kNXT5", extendedKey(118)},
        {KEY_MAX + 14, "kUP3", extendedKey(152)},
        {KEY_MAX + 15, "kDN2", extendedKey(kScanDown)},
        {KEY_MAX + 16, "kxIN", std::nullopt},
        {KEY_MAX + 17, "kLFT", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(decodeCursesKey(c.code, c.name)), show(c.key)) << c.code << " " << c.name;
}

TEST(TerminalKeys, EscapeSequencesThatCursesDidNotKnow) {
    const struct {
        std::u32string input;
        std::optional<Key> key;
        // How many characters the decoder must take from the front. A sequence that yields no key
        // still has to be taken whole, or its tail would be read as typed keys: "\x1b[200~x" uses
        // 6 and leaves the x for the next call.
        size_t used;
    } cases[] = {
        {U"\x1b", kEsc, 1},
        {U"\x1b[D", extendedKey(kScanLeft), 3},
        {U"\x1bOC", extendedKey(kScanRight), 3},
        {U"\x1b[A", extendedKey(kScanUp), 3},
        {U"\x1b[H", extendedKey(kScanHome), 3},
        {U"\x1bOF", extendedKey(kScanEnd), 3},
        {U"\x1b[1~", extendedKey(kScanHome), 4},
        {U"\x1b[2~", extendedKey(kScanIns), 4},
        {U"\x1b[3~", extendedKey(kScanDel), 4},
        {U"\x1b[4~", extendedKey(kScanEnd), 4},
        {U"\x1b[5~", extendedKey(kScanPgUp), 4},
        {U"\x1b[6~", extendedKey(kScanPgDn), 4},
        {U"\x1bOP", extendedKey(kScanF1), 3},
        {U"\x1b[11~", extendedKey(kScanF1), 5},
        {U"\x1b[15~", extendedKey(63), 5},
        {U"\x1b[21~", extendedKey(68), 5},
        {U"\x1b[24~", extendedKey(134), 5},
        {U"\x1b[[A", extendedKey(kScanF1), 4},  // the Linux console's F1
        {U"\x1b[[E", extendedKey(63), 4},
        {U"\x1b[1;5D", extendedKey(115), 6},  // Ctrl+Left
        {U"\x1b[3;5~", extendedKey(147), 6},  // Ctrl+Del
        {U"\x1b[1;2P", extendedKey(84), 6},   // Shift+F1
        {U"\x1b[Z", extendedKey(15), 3},
        {U"\x1bOM", kEnter, 3},
        {U"\x1bOq", Key("1"), 3},
        {U"\x1b[99~", std::nullopt, 5},  // a whole sequence, but no key
        {U"\x1b[200~x", std::nullopt, 6},
        {U"\x1bx", extendedKey(45), 2},  // arrived together: Alt+X
        {U"\x1b\x1b", kEsc, 1},          // two Escs stay two
        {U"\x1b[", extendedKey(26), 2},  // Alt+[
        {U"\x1bO", extendedKey(24), 2},  // Alt+Shift+O
        {U"\x1b[12", kForeignKey, 4},    // cut short: one key, refused
        {U"\x1bO1", kForeignKey, 3},
        {U"a\x1b", Key("a"), 1},
        {U"\x7f", kBackspace, 1},
    };
    for (const auto& c : cases) {
        const DecodedKey d = decodeInput(c.input);
        // The message shows the second character, which tells most sequences apart; the remainder
        // turns the index into 0 when the input has one character, as 1 % 1 is 0.
        EXPECT_EQ(show(d.key), show(c.key)) << c.input.size() << " chars from "
                                            << static_cast<unsigned>(c.input[1 % c.input.size()]);
        EXPECT_EQ(d.used, c.used) << show(c.key);
    }
}

TEST(TerminalKeys, KeysTypedTogetherDecodeOneAfterAnother) {
    // Eleven characters that hold five keys, of 3, 2, 4, 1 and 1 characters. The last Esc has
    // nothing after it, so it must come out as Esc itself and not as the start of an Alt key.
    std::u32string input = U"\x1b[D\x1bx\x1b[6~\r\x1b";
    std::vector<std::string> keys;
    while (!input.empty()) {
        const DecodedKey d = decodeInput(input);
        // Must stop the test here: with nothing used, the erase below would remove nothing and the
        // loop would never end.
        ASSERT_GT(d.used, 0u);
        keys.push_back(show(d.key));
        input.erase(0, d.used);
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{show(extendedKey(kScanLeft)), show(extendedKey(45)),
                                        show(extendedKey(kScanPgDn)), show(kEnter), show(kEsc)}));
}

// Alt with a key, as the PC codes it: letters by their scan codes, digits
// from 120, Shift not mattering; what the PC lacks is kForeignKey.
TEST(TerminalKeys, AltKeysHaveThePcsCodes) {
    const struct {
        char32_t ch;
        Key key;
    } characters[] = {
        {'q', extendedKey(16)},  {'p', extendedKey(25)},   {'a', extendedKey(30)},
        {'l', extendedKey(38)},  {'z', extendedKey(44)},   {'m', extendedKey(50)},
        {'X', extendedKey(45)},  {'1', extendedKey(120)},  {'0', extendedKey(129)},
        {'!', extendedKey(120)}, {'=', extendedKey(131)},  {';', extendedKey(39)},
        {'/', extendedKey(53)},  {'\\', extendedKey(43)},  {'\r', extendedKey(28)},
        {127, extendedKey(14)},  {U'\u00E9', kForeignKey}, {2, kForeignKey},
    };
    // This overload takes a character. Shifted and plain forms share a code because they share a
    // key: '!' gives 120 as '1' does, and 'X' gives the code of the X key.
    for (const auto& c : characters)
        EXPECT_EQ(show(altKey(c.ch)), show(c.key)) << static_cast<unsigned>(c.ch);
    // The other overload takes a key that is already decoded and swaps its code for the Alt one,
    // so F1 becomes 104. Enter gives 28 by either overload, and Shift+Tab (15) has no Alt form.
    const struct {
        Key key;
        Key withAlt;
    } keys[] = {
        {extendedKey(kScanLeft), extendedKey(155)},
        {extendedKey(kScanDel), extendedKey(163)},
        {extendedKey(kScanF1), extendedKey(104)},
        {extendedKey(134), extendedKey(140)},
        {kEnter, extendedKey(28)},
        {extendedKey(15), kForeignKey},
    };
    for (const auto& c : keys) EXPECT_EQ(show(altKey(c.key)), show(c.withAlt)) << show(c.key);
}

// A setting counts only if all of it is a number that fits: "10ms", "-5" and "99999999999" fall
// back to 25 just as an unset or empty one does. "0" is a valid setting and must not be taken for
// a missing one.
TEST(TerminalKeys, TheEscDelayIsTheSettingWhenItIsANumber) {
    const struct {
        const char* setting;
        int ms;
    } cases[] = {{nullptr, 25}, {"", 25},   {"1000", 1000},     {"0", 0},
                 {"10ms", 25},  {"-5", 25}, {"99999999999", 25}};
    for (const auto& c : cases)
        EXPECT_EQ(escDelayMs(c.setting), c.ms) << (c.setting ? c.setting : "unset");
}

}  // namespace
}  // namespace bvl
