// The floor that the benchmark of the menu's start measures the programs
// against: a bare C++ ncurses program, built the way such a program usually
// is (the shared C++ runtime, its texts in strings), that draws the main
// menu's texts in its colours on the alternate screen, puts the cursor after
// the prompt and waits for a key.
#include <curses.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

struct Text {
    int row;
    int col;
    std::string text;
};

const std::vector<Text> kMenu = {
    {4, 29, "Brandoval"},
    {5, 32, "SERIAL # " + std::string(6 - std::to_string(3600).size(), ' ') + std::to_string(3600)},
    {7, 35, "MAIN MENU"},
    {10, 20, "1...Data Base Manager"},
    {11, 20, "2...Automatic Database Update"},
    {12, 20, "3...Security Charting"},
    {13, 20, "4...Technical Indicators (Momentum Analysis)"},
    {14, 20, "5...Change BVL Defaults"},
    {15, 20, "6...DIF File Utility"},
    {16, 20, "7...Datablock Copy Utility"},
    {18, 20, "9...Return to DOS"},
    {22, 20, "TYPE NUMBER OF YOUR SELECTION =>"},
};

}  // namespace

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLUE);
    bkgd(COLOR_PAIR(1));
    erase();
    for (const Text& t : kMenu) mvaddstr(t.row - 1, t.col - 1, t.text.c_str());
    move(21, 51);
    refresh();
    getch();
    endwin();
    return 0;
}
