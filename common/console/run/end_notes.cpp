/*
 * Keeps a short list of notes in one environment variable, a line for each, so that programs
 * started later inherit it. Both public functions read the list through notesNow; adding writes it
 * back whole, taking removes it.
 */
#include "end_notes.h"

#include <errno.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace bvl {

namespace {

constexpr const char* kNotesVariable = "BVL_END_NOTES";
constexpr size_t kKeptNotes = 4;

std::vector<std::string> notesNow() {
    std::vector<std::string> notes;
    const char* value = std::getenv(kNotesVariable);
    if (value == nullptr) return notes;
    for (std::string_view rest = value; !rest.empty();) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (!line.empty()) notes.emplace_back(line);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return notes;
}

}  // namespace

void addEndNote(const std::string& text) {
    std::string note = std::string(program_invocation_short_name) + ": " + text;
    // A newline separates notes, so one inside the text would split it in two.
    std::replace(note.begin(), note.end(), '\n', ' ');
    auto notes = notesNow();
    // A repeated note keeps its old place in the order.
    if (std::find(notes.begin(), notes.end(), note) != notes.end()) return;
    notes.push_back(note);
    // The oldest go first: a fifth note pushes out the first.
    if (notes.size() > kKeptNotes) notes.erase(notes.begin(), notes.end() - kKeptNotes);
    std::string joined;
    for (const auto& line : notes) joined += line + "\n";
    ::setenv(kNotesVariable, joined.c_str(), 1);
}

std::vector<std::string> takeEndNotes() {
    auto notes = notesNow();
    ::unsetenv(kNotesVariable);
    return notes;
}

}  // namespace bvl
