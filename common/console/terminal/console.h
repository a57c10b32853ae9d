// The console: the text screen's state with teletype writing, colours, the
// keyboard and the beep, shown by a Device.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "device.h"
#include "screen.h"

namespace bvl {

class Console {
  public:
    explicit Console(Device& device);

    // Screen
    void clear();  // fills with blanks in the current colours, cursor to row 1, column 1
    void locate(std::optional<int> row, std::optional<int> col = {},
                std::optional<bool> visible = {});
    // A prompt: the text at (row, col), the cursor shown behind it.
    void promptAt(int row, int col, std::string_view text) {
        locate(row, col, true);
        print(text);
    }
    void showCursor() { locate(std::nullopt, std::nullopt, true); }
    void hideCursor() { locate(std::nullopt, std::nullopt, false); }
    // Foreground 0-15, plus 16 blinks; background 0-15; border 0-15.
    // Values outside those ranges are taken modulo 32 (foreground) or 16.
    void color(std::optional<int> fg, std::optional<int> bg = {}, std::optional<int> border = {});
    void print(std::string_view text);           // cursor stays behind the text
    void printLine(std::string_view text = {});  // then ends the line
    void printNumber(double value);              // a blank or minus, the digits, a blank
    void tab(int col);  // moves to column col; to the next line when already past it
    void writeAt(int row, int col, std::string_view text);  // locate, then print
    void blankAt(int row, int col, int count);              // count blanks from (row, col)
    void beep();
    // Backspace in an entry field: the character before the cursor becomes a
    // blank and the cursor stands on it (also when the character is in column
    // 80, or at the end of the row above).
    void eraseBack();

    int row() const { return screen_.cursorRow; }
    int column() const { return screen_.cursorCol; }
    int foreground() const { return fg_; }
    int background() const { return bg_; }
    const Screen& screen() const { return screen_; }

    // Keyboard: blocks until a key arrives (no busy waiting).
    Key waitKey();

    // Graphics mode with a picture, until the next key wait or present().
    void showPicture(const Picture& picture);
    void present();
    // The screen holds a result and a hand-over follows without a key wait:
    // it stays readable for kReadingTime, or until a key.
    void holdForReading();
    static constexpr std::chrono::milliseconds kReadingTime{1500};

    Device& device() { return device_; }

  private:
    void put(unsigned char ch);
    void newLine();
    void scrollUp();
    Cell blankCell() const;

    Device& device_;
    Screen screen_;
    int fg_ = 7;  // 0-31; 16 and above blink
    int bg_ = 0;
    bool pendingWrap_ = false;  // the 80th column was just written
};

}  // namespace bvl
