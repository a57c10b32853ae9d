/*
 * Decides from the command line whether a program runs, prints a text or refuses, and builds those
 * texts. checkArguments only returns the decision; hostMain acts on it, printing the help, version
 * or usage text and choosing the exit status. Nothing here writes output or keeps state.
 */
#include "program_arguments.h"

#include <string_view>

#include "bvl_version.h"

namespace bvl {

namespace {

// Words joined into lines of at most `width` characters, each line ended.
std::string wrapped(std::string_view text, size_t width) {
    std::string out;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t blank = text.find(' ', at);
        const size_t end = blank == std::string_view::npos ? text.size() : blank;
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the joining blank: at width 79, a line of 74 takes a word of 4 (79) but not one
        // of 5 (80). A word longer than the width is not cut; it gets a line of its own.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        // Blanks in a row yield empty words, which are dropped, so the text's own spacing shrinks
        // to single blanks.
        if (!word.empty()) line += (line.empty() ? "" : " ") + std::string(word);
        at = end + 1;
    }
    if (!line.empty()) out += line + "\n";
    return out;
}

}  // namespace

ArgumentCheck checkArguments(int argc, const char* const* argv) {
    bool help = false;
    bool version = false;
    bool operandsOnly = false;
    // Help and version are only noted while the loop runs, so a bad argument after them still
    // wins: "--help x" is refused. The first argument that is not taken ends the check and is the
    // one reported.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (!operandsOnly && arg == "--") {
            // Only the first "--" has this meaning; a second one falls through to the last branch
            // and is refused as an operand.
            operandsOnly = true;
        } else if (!operandsOnly && (arg == "--help" || arg == "-h")) {
            help = true;
        } else if (!operandsOnly && arg == "--version") {
            // A lone "-" or an empty argument is too short for the option test that follows and is
            // refused as an operand.
            version = true;
        } else if (!operandsOnly && arg.size() > 1 && arg[0] == '-') {
            return {ArgumentAction::Refuse, std::string(arg),
                    "unrecognized option '" + std::string(arg) + "'"};
        } else {
            // The programs take no operands: they start each other by name alone.
            return {ArgumentAction::Refuse, std::string(arg),
                    "extra operand '" + std::string(arg) + "'"};
        }
    }
    // Help goes before version, whichever was given first.
    if (help) return {ArgumentAction::Help, {}, {}};
    if (version) return {ArgumentAction::Version, {}, {}};
    return {};
}

// The line has no newline of its own: helpText and the refusal in hostMain each add what they
// need.
std::string usageLine(const ProgramInfo& info) {
    return std::string("Usage: ") + info.name + " [-h | --help | --version]";
}

std::string helpText(const ProgramInfo& info, const std::string& manual) {
    const std::string name = info.name;
    std::string text = usageLine(info) + "\n\n";
    // The summary is wrapped because its length varies with the program, while the text below is
    // broken by hand. wrapped already ends its last line, so the extra newline makes the blank
    // line between them.
    text += wrapped(name + " is " + info.summary, 79) + "\n";
    text +=
        "It runs in the directory that holds CONFIG.DAT (drive C:'s current\n"
        "directory), on a terminal of at least 80 x 24 characters (80 x 25 shows the\n"
        "whole screen; 24 rows show the 24 that hold the cursor and the newest\n"
        "message). The suite begins with BVLTITLE; its programs start each other\n"
        "and take no operands ('--' ends the options).\n"
        "\n"
        "Options:\n"
        "  -h, --help     shows this help\n"
        "      --version  shows the suite's version\n"
        "\n"
        "Host settings (environment):\n"
        "  BVL_DRIVE_A ... BVL_DRIVE_Z\n"
        "      the host directory that is the root of that drive; unset, C: is the\n"
        "      working directory and every other drive is not ready\n"
        "  BVL_PRINTER\n"
        "      |command: the printer's lines are piped to it; any other text: a file\n"
        "      they are appended to; unset: |lp\n"
        "  BVL_KEEP_SCREEN=1\n"
        "      the end leaves the last screen painted, as DOS did; unset: the shell\n"
        "      gets its own screen back, with the last screen's messages\n"
        "  XDG_STATE_HOME\n"
        "      where the history of changes and the undo store are kept, in\n"
        "      brandoval/ (unset: ~/.local/state); see bvl(1)\n"
        "  NO_COLOR\n"
        "      set and not empty: no colours; values stand out in bold or reverse\n"
        "  TERM, ESCDELAY, LANG\n"
        "      as for any terminal program\n"
        "Today's date is the system clock's. To run on another day, move the clock\n"
        "of the whole run by one offset, so that it runs on across the hand-overs\n"
        "(as make run DAY=1987-07-10 does):\n"
        "  faketime -f \"-$(( $(date +%s) - $(date -d 1987-07-10T09:30 +%s) ))\" BVLTITLE\n"
        "\n"
        "Exit status: 0 the ordinary end, 1 an end by an error, 2 an argument that\n"
        "is not taken.\n";
    text += "Manual: man " + name;
    // hostMain passes an empty path when it finds no installed page; the man command is then named
    // alone.
    if (!manual.empty()) text += " (" + manual + ")";
    text += "\n";
    return text;
}

std::string versionText(const ProgramInfo& info) {
    return std::string(info.name) + " (Brandoval utilities) " + suiteVersion() + "\n";
}

const char* suiteVersion() {
    return BVL_VERSION;
}

}  // namespace bvl
