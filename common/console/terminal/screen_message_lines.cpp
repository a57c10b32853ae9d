#include "screen_message_lines.h"

#include "cp437.h"

namespace bvl {

namespace {

// Codes that the screen shows as nothing: NUL, the blank, and 255 (a blank
// that is not one for the PC's text editors).
bool blankCode(std::uint8_t code) {
    return code == 0 || code == ' ' || code == 255;
}

}  // namespace

std::vector<std::string> screenMessageLines(const Screen& screen, bool unicode) {
    std::vector<std::string> lines;
    for (int row = 1; row <= kRows; ++row) {
        int last = kCols;
        while (last >= 1 && blankCode(screen.at(row, last).ch)) --last;
        if (last == 0) continue;
        std::string line;
        for (int col = 1; col <= last; ++col) {
            const std::uint8_t code = screen.at(row, col).ch;
            if (blankCode(code))
                line += ' ';
            else if (unicode)
                line += utf8Of(cp437ToUnicode(code));
            else
                line += cp437ToAscii(code).plain;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace bvl
