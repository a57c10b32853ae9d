// The last screen's text as the shell is given it after the end.
#include "screen_message_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bvl {
namespace {

void put(Screen& screen, int row, int col, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        screen.at(row, col + static_cast<int>(i)).ch = static_cast<std::uint8_t>(text[i]);
}

TEST(ScreenMessageLines, NonBlankRowsInTheirColumnsWithoutTrailingBlanks) {
    Screen screen;  // every cell a blank
    EXPECT_TRUE(screenMessageLines(screen, true).empty());

    put(screen, 10, 12, "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS");
    put(screen, 1, 1, "BVL TERMINATED");
    screen.at(5, 80).ch = 0;    // NUL shows as a blank
    screen.at(6, 40).ch = 255;  // so does 255
    put(screen, 25, 70, "X");
    EXPECT_EQ(screenMessageLines(screen, true),
              (std::vector<std::string>{
                  "BVL TERMINATED",
                  std::string(11, ' ') + "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS",
                  std::string(69, ' ') + "X"}));
}

TEST(ScreenMessageLines, Cp437InUtf8OrInAsciiLookAlikes) {
    Screen screen;
    put(screen, 3, 1, "A\xcd\xdc\x01");  // double line, lower half block, smiley
    EXPECT_EQ(screenMessageLines(screen, true), (std::vector<std::string>{"A\u2550\u2584\u263a"}));
    const auto ascii = screenMessageLines(screen, false);
    ASSERT_EQ(ascii.size(), 1u);
    ASSERT_EQ(ascii[0].size(), 4u);
    for (char ch : ascii[0]) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << static_cast<int>(ch);
}

}  // namespace
}  // namespace bvl
