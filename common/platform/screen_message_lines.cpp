/*
 * Turns a screen of CP437 codes into lines of text, top to bottom: trailing blanks are cut,
 * leading ones kept, and each other code becomes UTF-8 or a plain ASCII character.
 */
#include "platform/screen_message_lines.h"

#include "platform/cp437.h"

namespace bvl {

namespace {

// Codes that the screen shows as nothing: NUL, the blank, and 255 (a blank
// that is not one for the PC's text editors).
bool blankCode(std::uint8_t code) {
    return code == 0 || code == ' ' || code == 255;
}

// Three bytes are the longest form written, so `ch` must be below 0x10000; U+2580 gives E2 96 80.
void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

}  // namespace

std::vector<std::string> screenMessageLines(const Screen& screen, bool unicode) {
    std::vector<std::string> lines;
    for (int row = 1; row <= kRows; ++row) {
        int last = kCols;
        while (last >= 1 && blankCode(screen.at(row, last).ch)) --last;
        // A row of blanks only is left out, so the result can have fewer than kRows lines, and
        // none for an empty screen.
        if (last == 0) continue;
        std::string line;
        for (int col = 1; col <= last; ++col) {
            const std::uint8_t code = screen.at(row, col).ch;
            if (blankCode(code))
                line += ' ';
            else if (unicode)
                appendUtf8(line, cp437ToUnicode(code));
            else
                line += cp437ToAscii(code).plain;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace bvl
