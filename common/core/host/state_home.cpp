#include "state_home.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace bvl {

namespace {

// Carries the note over the exec of a hand-over, and only there.
constexpr const char* kHandOverVariable = "BVL_STATE_PROBLEM";

}  // namespace

std::optional<std::filesystem::path> stateDirectory() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    // XDG_STATE_HOME counts only as an absolute path; a relative one is
    // ignored, as desktop tools do.
    if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / "brandoval";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/')
        return std::filesystem::path(home) / ".local" / "state" / "brandoval";
    return std::nullopt;
}

void StateNote::note(const std::string& why) {
    if (why_) return;
    why_ = why.empty() ? "unknown error" : why;
}

std::optional<std::string> StateNote::take() {
    auto why = std::move(why_);
    why_.reset();
    return why;
}

void reportStateProblem(StateNote& note) {
    if (const auto why = note.take())
        std::fprintf(stderr, "%s: the history of changes could not be kept: %s\n",
                     program_invocation_short_name, why->c_str());
}

void handOverStateNote(const StateNote& note) {
    StateNote copy = note;
    if (const auto why = copy.take()) ::setenv(kHandOverVariable, why->c_str(), 1);
}

void withdrawHandedOverNote() {
    ::unsetenv(kHandOverVariable);
}

void takeHandedOverNote(StateNote& note) {
    const char* handed = std::getenv(kHandOverVariable);
    if (handed != nullptr && *handed) note.note(handed);
    ::unsetenv(kHandOverVariable);
}

}  // namespace bvl
