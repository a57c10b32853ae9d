// What the terminal sends as any bytes (read as UTF-8, a byte that is no
// part of a character standing for itself): the key decoding takes at least
// one character and never more than it was given, so that it always comes to
// the end; every key it gives is one character other than NUL, 0 and a scan
// code, or the key of a character that code page 437 lacks. The first two
// bytes are also taken as a curses key code, and the next ones as its name.
#include <string>

#include "fuzz_check.h"
#include "terminal_keys.h"

using bvl::fuzz::check;

namespace {

std::u32string charactersOf(const std::uint8_t* data, std::size_t size) {
    std::u32string out;
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t lead = data[i];
        const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t ch = more == 0 ? lead : lead & (0x3F >> more);
        bool whole = i + more < size;
        for (int k = 1; whole && k <= more; ++k) {
            const std::uint8_t next = data[i + k];
            whole = (next & 0xC0) == 0x80;
            ch = (ch << 6) | (next & 0x3F);
        }
        if (more > 0 && whole) {
            out += ch;
            i += static_cast<std::size_t>(more) + 1;
        } else {
            out += static_cast<char32_t>(lead);
            ++i;
        }
    }
    return out;
}

void checkKey(const std::optional<bvl::Key>& key) {
    if (!key) return;
    const bool plain = key->size() == 1 && (*key)[0] != '\0';
    const bool extended = bvl::isExtended(*key) && (*key)[1] != '\0';
    // A character that code page 437 lacks, or a sequence cut short.
    const bool foreign = *key == bvl::kForeignKey;
    check(plain || extended || foreign, "one character, 0 and a scan code, or the foreign key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u32string input = charactersOf(data, size);
    check(!bvl::decodeInput({}).key && bvl::decodeInput({}).used == 0, "nothing from nothing");
    std::u32string_view rest = input;
    while (!rest.empty()) {
        const bvl::DecodedKey decoded = bvl::decodeInput(rest);
        check(decoded.used >= 1 && decoded.used <= rest.size(), "takes what it was given");
        checkKey(decoded.key);
        rest.remove_prefix(decoded.used);
    }
    for (const char32_t ch : input) {
        const auto key = bvl::decodeCharacter(ch);
        checkKey(key);
        const bvl::DecodedKey alone = bvl::decodeInput(std::u32string_view(&ch, 1));
        check(alone.used == 1 && alone.key == key, "a character alone is its own key");
    }
    if (size >= 2) {
        const int code = data[0] | data[1] << 8;
        const std::string name(reinterpret_cast<const char*>(data) + 2, size < 8 ? size - 2 : 6);
        checkKey(bvl::decodeCursesKey(code, name));
        checkKey(bvl::decodeCursesKey(code));
    }
    return 0;
}
