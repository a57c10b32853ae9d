// Where the system keeps its own state (the history of changes and the undo
// store), and the one warning a program gives when it could not keep it.
//
// The state lives in $XDG_STATE_HOME/brandoval/, by default
// ~/.local/state/brandoval/; never on a DOS drive. Keeping it never stops a
// program: a failure is noted in the StateNote its main hands down with the
// history (ChangeContext::note), and the program says so once on standard
// error after its end, when the terminal is the shell's again. The note goes
// over a hand-over to the next program of the suite, so the program that
// ends last tells it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bvl {

// $XDG_STATE_HOME/brandoval when XDG_STATE_HOME is an absolute path, else
// $HOME/.local/state/brandoval; nothing without either.
std::optional<std::filesystem::path> stateDirectory();

// Why the state could not be kept: only the first note is kept.
class StateNote {
  public:
    void note(const std::string& why);
    // The note, taken away: the next call gives nothing.
    std::optional<std::string> take();

  private:
    std::optional<std::string> why_;
};

// Writes the note, when there is one, as one line on standard error, named
// by the program that ends, and takes it away.
void reportStateProblem(StateNote& note);

// The hand-over to the next program replaces the process, and the programs
// take no operands: the note crosses the exec in the environment variable
// BVL_STATE_PROBLEM, set just before it (handOverStateNote, undone by
// withdrawHandedOverNote when the exec fails) and taken back into the next
// program's note as it starts (takeHandedOverNote). The variable is used for
// nothing else.
void handOverStateNote(const StateNote& note);
void withdrawHandedOverNote();
void takeHandedOverNote(StateNote& note);

}  // namespace bvl
