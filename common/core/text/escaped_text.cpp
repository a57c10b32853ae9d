/*
 * Makes a text fit on one line of a file and gives it back, working byte by byte. unescapeField
 * restores exactly what escapeField wrote, and bytes from 0x80 up pass through both unchanged, so
 * UTF-8 stays whole. dosTextUtf8 stands apart from the pair and escapes nothing.
 */
#include "escaped_text.h"

#include "cp437.h"

namespace bvl {

std::string escapeField(std::string_view text) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, because a byte from 0x80 up may be negative as a char and would then count as
        // a control code.
        const auto code = static_cast<unsigned char>(ch);
        if (code < 0x20 || code == 0x7f || ch == '%') {
            out += '%';
            out += digits[code >> 4];
            out += digits[code & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

std::optional<std::string> unescapeField(std::string_view field) {
    auto hex = [](char ch) -> int {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        if (i + 2 >= field.size()) return std::nullopt;
        const int high = hex(field[i + 1]), low = hex(field[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Steps past both digits, so a decoded "%" is not read again: "%2541" gives "%41", not
        // "A".
        i += 2;
    }
    return out;
}

std::string dosTextUtf8(std::string_view cp437) {
    std::string out;
    for (char byte : cp437) {
        const auto code = static_cast<unsigned char>(byte);
        // Plain ASCII stays as it is (control codes too: the escapes of the
        // files that hold the text take care of them).
        out += utf8Of(code < 0x80 ? code : cp437ToUnicode(code));
    }
    return out;
}

}  // namespace bvl
