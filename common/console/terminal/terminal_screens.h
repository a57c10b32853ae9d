// Which of the terminal's screens the suite draws on, and how each program
// takes it at its start, keeps it across a hand-over and gives it back at
// the end. Used by the terminal device while curses runs.
//
// The suite draws on the terminal's alternate screen, which the first
// program enters and every later one (started by exec in the same process)
// takes over without entering it again, so that neither the shell's screen
// nor a second entry (which would save the shell's cursor a second time)
// comes between two programs. The end to the shell leaves it. With
// BVL_KEEP_SCREEN=1, or on a terminal without an alternate screen, the suite
// draws on the main screen and leaves its last screen there, as on DOS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bvl {

class TerminalScreens {
  public:
    // Right after curses has started, before anything is drawn.
    void start();
    bool alternate() const { return alternate_; }

    // Ends curses for a hand-over: the alternate screen stays entered.
    void endForHandOver();
    // Takes the terminal again after a hand-over that failed.
    void resume();
    // Ends curses and gives the shell its screen back, then writes `messageLines`
    // there in the terminal's own colours.
    void endToShell(const std::vector<std::string>& messageLines);

  private:
    void stayOnMainScreen();

    bool alternate_ = false;
};

// Writes bytes to the terminal past curses (escape sequences of its own), as
// far as the terminal takes them.
void writeOut(std::string_view bytes);

// The environment's BVL_KEEP_SCREEN asks for the last screen to stay painted.
bool keepScreenRequested();

}  // namespace bvl
