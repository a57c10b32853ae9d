#include "console.h"

#include <algorithm>

#include "numbers.h"
#include "picture.h"

namespace bvl {

Console::Console(Device& device) : device_(device) {
    for (auto& cell : screen_.cells) cell = blankCell();
}

Cell Console::blankCell() const {
    Cell cell;
    cell.ch = ' ';
    cell.fg = static_cast<std::uint8_t>(fg_ & 15);
    cell.blink = fg_ >= 16;
    cell.bg = static_cast<std::uint8_t>(bg_);
    return cell;
}

void Console::clear() {
    const Cell blank = blankCell();
    for (auto& cell : screen_.cells) cell = blank;
    screen_.cursorRow = 1;
    screen_.cursorCol = 1;
    pendingWrap_ = false;
}

void Console::locate(std::optional<int> row, std::optional<int> col, std::optional<bool> visible) {
    if (row) screen_.cursorRow = std::clamp(*row, 1, kRows);
    if (col) screen_.cursorCol = std::clamp(*col, 1, kCols);
    if (visible) screen_.cursorVisible = *visible;
    if (row || col) pendingWrap_ = false;
}

void Console::color(std::optional<int> fg, std::optional<int> bg, std::optional<int> border) {
    if (fg) fg_ = ((*fg % 32) + 32) % 32;
    if (bg) bg_ = ((*bg % 16) + 16) % 16;
    if (border) screen_.border = static_cast<std::uint8_t>(((*border % 16) + 16) % 16);
}

void Console::scrollUp() {
    // Rows 1-24 move up by one; row 25 stays, as on the PC text screen.
    // The rows lie one after the other: one move of rows 2-24 onto 1-23.
    std::copy(&screen_.at(2, 1), &screen_.at(kRows - 1, 1) + kCols, &screen_.at(1, 1));
    const Cell blank = blankCell();
    for (int c = 1; c <= kCols; ++c) screen_.at(kRows - 1, c) = blank;
}

void Console::newLine() {
    pendingWrap_ = false;
    screen_.cursorCol = 1;
    if (screen_.cursorRow == kRows - 1) {
        scrollUp();
    } else if (screen_.cursorRow < kRows - 1) {
        ++screen_.cursorRow;
    }
    // Row 25 is reached only by positioning; a line end there stays on it.
}

void Console::put(unsigned char ch) {
    if (pendingWrap_) newLine();
    Cell& cell = screen_.at(screen_.cursorRow, screen_.cursorCol);
    cell = blankCell();
    cell.ch = ch;
    if (screen_.cursorCol == kCols) {
        // The 80th column was written: the next character (or line end) goes
        // to the next line, so a full row followed by a line end leaves no gap.
        pendingWrap_ = true;
    } else {
        ++screen_.cursorCol;
    }
}

void Console::print(std::string_view text) {
    for (char ch : text) put(static_cast<unsigned char>(ch));
}

void Console::printLine(std::string_view text) {
    print(text);
    newLine();
}

void Console::printNumber(double value) {
    print(numberText(value));
    print(" ");
}

void Console::tab(int col) {
    col = std::clamp(col, 1, kCols);
    if (pendingWrap_ || screen_.cursorCol > col) newLine();
    while (screen_.cursorCol < col) put(' ');
}

void Console::writeAt(int row, int col, std::string_view text) {
    locate(row, col);
    print(text);
}

void Console::blankAt(int row, int col, int count) {
    writeAt(row, col, std::string(static_cast<size_t>(std::max(0, count)), ' '));
}

void Console::beep() {
    device_.beep();
}

void Console::eraseBack() {
    if (pendingWrap_) {
        pendingWrap_ = false;  // the character stands under the cursor, in column 80
    } else if (screen_.cursorCol > 1) {
        --screen_.cursorCol;
    } else if (screen_.cursorRow > 1) {
        --screen_.cursorRow;
        screen_.cursorCol = kCols;
    } else {
        return;
    }
    screen_.at(screen_.cursorRow, screen_.cursorCol) = blankCell();
}

Key Console::waitKey() {
    return device_.waitKey(screen_);
}

void Console::showPicture(const Picture& picture) {
    device_.showPicture(picture);
}

void Console::holdForReading() {
    device_.showResult(screen_, kReadingTime);
}

void Console::present() {
    device_.present(screen_);
}

}  // namespace bvl
