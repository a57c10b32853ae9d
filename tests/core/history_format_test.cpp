// The history's lines and files: escapes, lines cut short by a crash, the
// state directory and the one warning, and a history that is never written
// inside a database directory.
#include <unistd.h>

#include "escaped_text.h"
#include "history.h"
#include "state_files.h"
#include "state_fixture.h"
#include "state_home.h"

namespace bvl {
namespace {

using test::StateHome;

TEST(HistoryFormat, FieldsWithTabsLineEndsAndPercentsReadBack) {
    // The fields are time, program, run, directory and text. The text mixes bytes that need
    // escaping (percent, tab, CR, LF, two control codes) with backslashes and spaces that must
    // stay as they are.
    const HistoryLine line{"2024-05-01T09:30:05+02:00", "BVLQT", "12.3.1", "/a dir/with\ttab",
                           "C:\\STOCKS\\ 100% \t, \r\n and \x01 \x7f"};
    const std::string text = historyLineText(line);
    // The percent sign is itself written as %25; otherwise a text that already held something like
    // %09 would read back as a tab.
    EXPECT_EQ(text,
              "2024-05-01T09:30:05+02:00\tBVLQT\t12.3.1\t/a dir/with%09tab\tC:\\STOCKS\\ 100%25 "
              "%09, %0D%0A and %01 %7F\n");
    // The parser takes a line without its line end, so the final byte is cut off first.
    EXPECT_EQ(parseHistoryLine(text.substr(0, text.size() - 1)), line);
    // Escapes are written with upper-case hex digits, but lower-case ones are read too.
    EXPECT_EQ(parseHistoryLine("t\tp\tr\td\tlower %7f case"),
              (HistoryLine{"t", "p", "r", "d", "lower \x7f case"}));
    // Refused in turn: an empty line, four fields, six fields, a digit that is not hex, an escape
    // cut after its percent sign or after one digit, and an empty first field.
    for (const char* broken : {"", "a\tb\tc\td", "a\tb\tc\td\te\tf", "t\tp\tr\td\tbad %G1 escape",
                               "t\tp\tr\td\tcut %", "t\tp\tr\td\tcut %4", "\tp\tr\td\ttext"})
        EXPECT_FALSE(parseHistoryLine(broken).has_value()) << broken;
}

TEST(HistoryFormat, TheUtf8OfDosTexts) {
    EXPECT_EQ(dosTextUtf8("NESTL\x90"), "NESTL\u00c9");
    // Bytes above 0x7F are taken as code page 437, so 0xCD and 0xDC become box-drawing and block
    // characters.
    EXPECT_EQ(dosTextUtf8("\xcd\xdc"), "\u2550\u2584");
    EXPECT_EQ(dosTextUtf8("IBM"), "IBM");
}

TEST(HistoryFormat, IsoDatesAreCalendarDatesOfThe1900s) {
    // The two year digits always mean 19xx: 000229 is refused because 1900 was no leap year,
    // though 2000 was. 87O710 holds the letter O, not a zero.
    const struct {
        const char* text;
        const char* iso;  // nullptr: none
    } cases[] = {
        {"870710", "1987-07-10"}, {"880229", "1988-02-29"}, {"870229", nullptr},
        {"000229", nullptr},      {"991231", "1999-12-31"}, {"870732", nullptr},
        {"871301", nullptr},      {"870700", nullptr},      {"8707", nullptr},
        {"87O710", nullptr},      {"1987-07-10", nullptr},  {"111111", "1911-11-11"},
    };
    for (const auto& c : cases) {
        const auto got = isoDate(c.text);
        if (c.iso)
            EXPECT_EQ(got, std::optional<std::string>(c.iso)) << c.text;
        else
            EXPECT_FALSE(got.has_value()) << c.text;
    }
}

// A crash part-way through an append leaves a last line without its line
// end: the reader does not take it, and the next append cuts it off.
TEST(HistoryFile, ALineCutShortIsNeverTakenAndIsCutOffByTheNextAppend) {
    StateHome state;
    const auto file = state.root / "history.log";
    host::appendLines(file, "one\n");
    host::replaceFile(file, *host::readFile(file) + "two cut sho");
    // The second line has all five fields, so only its missing line end shows that it was cut
    // short.
    EXPECT_EQ(parseHistory("a\tb\tc\td\te\na\tb\tc\td\tcut sho").size(), 1u);
    host::appendLines(file, "three\nfour\n");
    EXPECT_EQ(*host::readFile(file), "one\nthree\nfour\n");
    // With no line end anywhere there is no whole line to keep, so the append drops the entire old
    // content.
    host::replaceFile(file, "no line end at all");
    host::appendLines(file, "five\n");
    EXPECT_EQ(*host::readFile(file), "five\n");
}

TEST(HistoryFile, StateDirectoryFromTheEnvironment) {
    StateHome state;
    const char* home = std::getenv("HOME");
    // Copied into a string because the pointer from getenv may not outlive the setenv calls below.
    const std::optional<std::string> savedHome =
        home ? std::optional<std::string>(home) : std::nullopt;
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_STATE_HOME", "/var/state", 1);
    EXPECT_EQ(stateDirectory(), std::filesystem::path("/var/state/brandoval"));
    ::setenv("XDG_STATE_HOME", "relative/state", 1);  // not taken
    EXPECT_EQ(stateDirectory(), std::filesystem::path("/home/someone/.local/state/brandoval"));
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(stateDirectory(), std::filesystem::path("/home/someone/.local/state/brandoval"));
    ::unsetenv("HOME");
    EXPECT_FALSE(stateDirectory().has_value());
    // If HOME was unset at the start, the unsetenv above already leaves it that way.
    if (savedHome) ::setenv("HOME", savedHome->c_str(), 1);
}

// The first problem is the one told, once; it goes over a hand-over to the
// next program, before that program's own.
TEST(HistoryFile, AProblemIsToldOnce) {
    StateHome state;
    StateNote before;
    before.note("first");
    before.note("second");
    handOverStateNote(before);
    StateNote next;
    takeHandedOverNote(next);
    // The note handed over already fills the place, so this one is dropped.
    next.note("third");
    EXPECT_EQ(next.take(), std::optional<std::string>("first"));
    EXPECT_FALSE(next.take().has_value());
    StateNote after;
    takeHandedOverNote(after);  // handed over once
    EXPECT_FALSE(after.take().has_value());
}

TEST(HistoryFile, NeverWrittenInsideADatabaseDirectory) {
    StateHome state;
    const auto database = state.root / "STOCKS";
    std::filesystem::create_directories(database);
    HistoryFile file(database / "state");
    // The directory field of the line is what names STOCKS as a database here; the directory
    // itself is empty.
    file.append({{"t", "BVLQT", "1", database.string(), "text"}});
    EXPECT_FALSE(std::filesystem::exists(database / "state"));
    // The refusal comes back as a note, not as a failure of the append.
    const auto problem = file.note()->take();
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("lies inside the database directory"), std::string::npos) << *problem;
    EXPECT_TRUE(pathWithin(database / "state", database));
    // A directory counts as within itself, however it is spelled.
    EXPECT_TRUE(pathWithin(database, database / "."));
    // Whole path components are compared: STOCKSX merely starts with the same letters.
    EXPECT_FALSE(pathWithin(state.root / "STOCKSX", database));
    EXPECT_FALSE(pathWithin(database, "C:"));
    // A relative database directory is taken from the working directory.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(state.root);
    EXPECT_TRUE(pathWithin(database / "state", "STOCKS"));
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(cwd);
}

TEST(HistoryFile, ARunsLinesAreWrittenTogether) {
    StateHome state;
    const auto log = std::make_shared<HistoryFile>(state.dir());
    {
        // The order of declaration matters: b is destroyed before a, so b2 is written ahead of a1
        // and a2.
        HistoryRun a(log, "BVLQT", "/db");
        HistoryRun b(log, "BVLXFER", "/db");
        a.add("a1");
        b.add("b1");
        a.add("a2");
        // Writes b1 at once; b2, added later, waits for the end of the run.
        b.write();
        b.add("b2");
    }
    const auto lines = state.history();
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.program + " " + line.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"BVLXFER b1", "BVLXFER b2", "BVLQT a1", "BVLQT a2"}));
    // Entries 0 and 2 are b1 and a1, which come from different runs.
    EXPECT_NE(lines[0].run, lines[2].run);
}

}  // namespace
}  // namespace bvl
