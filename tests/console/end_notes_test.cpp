// The notes for the shell's screen at the end: kept in the environment across
// hand-overs, each once, the newest four, each on a line of its own.
#include "end_notes.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace bvl {
namespace {

std::string noted(const std::string& text) {
    return std::string(program_invocation_short_name) + ": " + text;
}

TEST(EndNotes, EachNoteOnceTheNewestFourOneLineEach) {
    ::unsetenv("BVL_END_NOTES");
    EXPECT_TRUE(takeEndNotes().empty());
    addEndNote("the history could not be written");
    addEndNote("the history could not be written");
    addEndNote("two\nlines");
    for (const char* text : {"c", "d", "e"}) addEndNote(text);
    EXPECT_EQ(takeEndNotes(),
              (std::vector<std::string>{noted("two lines"), noted("c"), noted("d"), noted("e")}));
    EXPECT_TRUE(takeEndNotes().empty());
}

TEST(EndNotes, EmptyLinesOfTheVariableAreNoNotes) {
    ::setenv("BVL_END_NOTES", "\n\nBVLQT: one\n\nBVLHOME: two", 1);
    EXPECT_EQ(takeEndNotes(), (std::vector<std::string>{"BVLQT: one", "BVLHOME: two"}));
    EXPECT_EQ(std::getenv("BVL_END_NOTES"), nullptr);
}

}  // namespace
}  // namespace bvl
