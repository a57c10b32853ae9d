#include "state_home.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace bvl {

namespace {

// The environment carries the note over the exec of a hand-over.
constexpr const char* kProblemVariable = "BVL_STATE_PROBLEM";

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

void noteStateProblem(const std::string& why) {
    const char* noted = std::getenv(kProblemVariable);
    if (noted != nullptr && *noted) return;
    ::setenv(kProblemVariable, why.empty() ? "unknown error" : why.c_str(), 1);
}

std::optional<std::string> takeStateProblem() {
    const char* noted = std::getenv(kProblemVariable);
    if (noted == nullptr || !*noted) return std::nullopt;
    std::string why = noted;
    ::unsetenv(kProblemVariable);
    return why;
}

void reportStateProblem() {
    if (const auto why = takeStateProblem())
        std::fprintf(stderr, "%s: the history of changes could not be kept: %s\n",
                     program_invocation_short_name, why->c_str());
}

}  // namespace bvl
