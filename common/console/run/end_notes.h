// Notes for the shell's screen: what a program looked for and where, when it
// could not find it, so that the user learns what to set. A program's
// screens keep their DOS messages; the notes come after them, on standard
// error, when the suite ends to the shell. They pass on across hand-overs
// (in the environment), so that a note of a program that returned to the
// main menu is still told at the end.
#pragma once

#include <string>
#include <vector>

namespace bvl {

// Adds a note, prefixed with the program's name ("BVLXPT: ..."); the same
// note is kept once, and only the last few are kept.
void addEndNote(const std::string& text);

// The notes so far, oldest first; they are gone afterwards.
std::vector<std::string> takeEndNotes();

}  // namespace bvl
