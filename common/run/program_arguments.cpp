/*
 * Sorts the command line into a normal run, a request for help or the version, or a refusal, and
 * builds the texts that answer it. Nothing here prints or exits: the caller gets an ArgumentCheck
 * or a string to act on. The help text starts with the usage line, so the list of options is
 * worded in one place.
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
        // Two blanks in a row give an empty word, which the append below drops, so runs of blanks
        // shrink to one.
        const size_t blank = text.find(' ', at);
        const size_t end = blank == std::string_view::npos ? text.size() : blank;
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the blank before the word: at width 79 a line of 70 characters takes a word of
        // 8 (79 in all) but not one of 9 (80). A word longer than the width is not split and gets
        // a line to itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        if (!word.empty()) line += (line.empty() ? "" : " ") + std::string(word);
        // After the last word this is text.size() + 1, which ends the loop.
        at = end + 1;
    }
    if (!line.empty()) out += line + "\n";
    return out;
}

}  // namespace

ArgumentCheck checkArguments(int argc, const char* const* argv) {
    if (argc <= 1) return {};
    const std::string_view first = argv[1] != nullptr ? argv[1] : "";
    if (argc == 2 && first == "--help") return {ArgumentAction::Help, {}};
    if (argc == 2 && first == "--version") return {ArgumentAction::Version, {}};
    // The first argument that is not taken: a second one after --help or
    // --version, or the first of all.
    const bool known = first == "--help" || first == "--version";
    // A lone --help or --version has returned above, so a known first argument has another behind
    // it: "--help x" reports x, and "x --help" reports x as well.
    return {ArgumentAction::Refuse, std::string(known && argc > 2 ? argv[2] : argv[1])};
}

std::string usageLine(const ProgramInfo& info) {
    return std::string("Usage: ") + info.name + " [--help | --version]";
}

std::string helpText(const ProgramInfo& info, const std::string& manual) {
    const std::string name = info.name;
    std::string text = usageLine(info) + "\n\n";
    // The wrapped summary already ends its last line, so this newline makes an empty line.
    text += wrapped(name + " is " + info.summary, 79) + "\n";
    text +=
        "It runs in the directory that holds CONFIG.DAT (drive C:'s current\n"
        "directory), on a terminal of at least 80 x 25 characters. The suite begins\n"
        "with BVLTITLE; its programs start each other and take no other arguments.\n"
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
        "  TERM, ESCDELAY, LANG\n"
        "      as for any terminal program\n"
        "Today's date is the system clock's; to run on another day:\n"
        "  faketime -f '@1987-07-10 09:30:00' BVLTITLE\n"
        "\n"
        "Exit status: 0 the ordinary end, 1 an end by an error, 2 an argument that\n"
        "is not taken.\n";
    text += "Manual: man " + name;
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
