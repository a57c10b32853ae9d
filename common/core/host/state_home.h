// Where the system keeps its own state (the history of changes and the undo
// store), and the one warning a program gives when it could not keep it.
//
// The state lives in $XDG_STATE_HOME/brandoval/, by default
// ~/.local/state/brandoval/; never on a DOS drive. Keeping it never stops a
// program: a failure is noted, and the program says so once on standard
// error after its end, when the terminal is the shell's again. The note
// goes over a hand-over to the next program of the suite (in the
// environment), so the program that ends last tells it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bvl {

// $XDG_STATE_HOME/brandoval when XDG_STATE_HOME is an absolute path, else
// $HOME/.local/state/brandoval; nothing without either.
std::optional<std::filesystem::path> stateDirectory();

// Notes that the state could not be kept and why; only the first note is kept.
void noteStateProblem(const std::string& why);

// The note of this program or of one before it in the hand-overs, taken
// away: the next call gives nothing.
std::optional<std::string> takeStateProblem();

// Writes the note, when there is one, as one line on standard error, named
// by the program that ends.
void reportStateProblem();

}  // namespace bvl
