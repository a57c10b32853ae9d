// bvl check: the sample is clean; small damaged databases, one finding each,
// give the finding's file, line and words and status 1; --repair sets an
// entry's count and dates, and bvl undo puts the damage back byte for byte;
// without --repair nothing is written (bytes, times, names).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "journal.h"
#include "state_fixture.h"
#include "stock_database.h"

namespace bvl {
namespace {

using test::bvlRun;
using test::StateHome;
using test::TestMachine;

// Ten daily quotes of AA, 870601 (a Monday) to 870612, and the two weekly
// quotes made from them.
std::vector<QuoteRecord> dailyQuotes() {
    const char* dates[] = {"870601", "870602", "870603", "870604", "870605",
                           "870608", "870609", "870610", "870611", "870612"};
    std::vector<QuoteRecord> quotes;
    // The items are date, volume, high, low and close, each rising by 1 a day. The tests find
    // quotes by these values: 870603 is k = 2 and reads 22, 12, 17.
    for (int k = 0; k < 10; ++k)
        quotes.push_back({dates[k], 100.0f + k, 20.0f + k, 10.0f + k, 15.0f + k});
    return quotes;
}

std::string datablockBytes(const std::vector<QuoteRecord>& quotes) {
    std::string bytes = headerLine(DatablockHeader{});
    for (const auto& q : quotes) bytes += quoteLine(q);
    return bytes;
}

// Each weekly quote has the sum of the volumes, the highest high, the lowest low and the last
// close, under the date of the week's last quote. The first week gives 100 + 101 + 102 + 103 + 104
// = 510, high 24, low 10 and close 19. A change to dailyQuotes() has to be carried over here.
const std::vector<QuoteRecord> kWeekly = {{"870605", 510, 24, 10, 19}, {"870612", 535, 29, 15, 24}};

// Count and dates agree with dailyQuotes(); tests change one field of a copy to make a damaged
// entry.
DirectoryEntry daily() {
    return {"ALUMINUM", "AA", "D", 10, "870601", "870612", 0, "0"};
}
DirectoryEntry weekly() {
    return {"ALUMINUM", "AA", "W", 2, "870605", "870612", 0, "0"};
}

std::string directoryBytes(const std::vector<DirectoryEntry>& entries, std::string unread = {}) {
    return directoryText(StockDirectory("CHECK TEST", entries, std::move(unread)));
}

// The small database in `dir`: AA's daily and weekly datablocks, whole.
void smallDatabase(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    host::replaceFile(dir / "STOCK.DIR", directoryBytes({daily(), weekly()}));
    host::replaceFile(dir / "AAD.DAT", datablockBytes(dailyQuotes()));
    host::replaceFile(dir / "AAW.DAT", datablockBytes(kWeekly));
}

// A line of the file with one item replaced ("870605" by "870606").
void replaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::string bytes = host::readFile(file).value();
    // Only the first match is replaced. Callers put spaces around a number, as in " 535 ", so that
    // it cannot match inside a longer one.
    const size_t at = bytes.find(from);
    // Without this a mistyped pattern would leave the database whole, and the failure would seem
    // to come from the check. ASSERT_NE leaves this function only; the calling test goes on.
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    host::replaceFile(file, bytes);
}

// The process id of a process that is gone.
pid_t gonePid() {
    const pid_t child = ::fork();
    // _exit ends the child at once, without running the exit handlers it shares with the test
    // program. The wait that follows matters too: until it is collected, a finished child still
    // holds its process id.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string findingLines(const std::string& out) {
    // Every line but the summary.
    const size_t last = out.rfind('\n', out.size() - 2);
    // The search starts before the final newline and so finds the one that ends the last finding:
    // "a\nb\n" gives "a\n". With a summary alone there is no such newline, and the result is
    // empty.
    return last == std::string::npos ? "" : out.substr(0, last + 1);
}

TEST(BvlCheck, TheSampleIsClean) {
    StateHome state;
    TestMachine m;
    test::putSample(m);
    // The findings begin with the directory's name, so the test passes the canonical path and can
    // compare the output word for word.
    const std::string dir = host::canonicalDirectory(m.driveC / "STOCKS")->string();
    const auto got = bvlRun({"check", dir});
    EXPECT_EQ(got.status, 0) << got.out << got.err;
    EXPECT_EQ(got.out, dir + ": 51 entries, 0 findings\n");
    EXPECT_EQ(got.err, "");
}

TEST(BvlCheck, EachDamageGivesItsFindingWithFileAndLine) {
    const struct {
        const char* what;
        // Each damage has to upset one rule and no other, because the test allows a single
        // finding. The high of 11 below the low of 12, for example, leaves the week's highest high
        // at 24 and its lowest low at 10, so the weekly quote still agrees.
        std::function<void(const std::filesystem::path&)> damage;
        std::string says;  // the finding's line, after the directory and "/"
    } cases[] = {
        {"a count off",
         [](const auto& dir) {
             auto d = daily();
             d.quoteCount = 9;
             host::replaceFile(dir / "STOCK.DIR", directoryBytes({d, weekly()}));
         },
         "STOCK.DIR:2: the entry AA,D counts 9 quotes, AAD.DAT holds 10: the programs read the "
         "first 9, and the next update cuts the others off; --repair sets the entry from "
         "AAD.DAT"},
        {"a date out of order",
         [](const auto& dir) {
             auto quotes = dailyQuotes();
             std::swap(quotes[4], quotes[5]);
             host::replaceFile(dir / "AAD.DAT", datablockBytes(quotes));
         },
         "AAD.DAT:7: the date 870605 does not come after 870608 of line 6 (dates not strictly "
         "rising)"},
        {"a weekend quote", [](const auto& dir) { replaceIn(dir / "AAD.DAT", "870605", "870606"); },
         "AAD.DAT:6: a daily quote on a Saturday (870606)"},
        {"a high below the low",
         [](const auto& dir) { replaceIn(dir / "AAD.DAT", " 22 , 12 , 17 ", " 11 , 12 , 11.5 "); },
         "AAD.DAT:4: the high 11 is below the low 12"},
        {"a number that does not read",
         [](const auto& dir) { replaceIn(dir / "AAW.DAT", " 535 ", " 5x5 "); },
         "AAW.DAT:3: the volume '5x5' is not a number"},
        {"a missing file", [](const auto& dir) { std::filesystem::remove(dir / "AAW.DAT"); },
         "STOCK.DIR:3: FILE FOR STOCK DATABLOCK AA,W IS NOT ON DRIVE: no AAW.DAT in the database "
         "directory; put the file back from a copy of the database"},
        {"a file that no entry names",
         [](const auto& dir) { host::replaceFile(dir / "BBD.DAT", datablockBytes(dailyQuotes())); },
         "BBD.DAT: a datablock file that no line of STOCK.DIR names: no program reads it; give "
         "it an entry in STOCK.DIR, or move it out of the database directory"},
        {"an uncounted line",
         [](const auto& dir) {
             host::replaceFile(
                 dir / "STOCK.DIR",
                 directoryBytes({daily(), weekly()}, "BETA,BB,D, 0 ,111111,111111, 0 ,0\r\n"));
         },
         "STOCK.DIR:4: a line behind the count of 2 on line 1 (BB,D): no program reads it; raise "
         "the count if it is an entry, or remove the line"},
        {"two entries of one ticker and period",
         [](const auto& dir) {
             host::replaceFile(dir / "STOCK.DIR", directoryBytes({daily(), weekly(), weekly()}));
         },
         "STOCK.DIR:4: a second entry of AA,W (the first is on line 3): the programs read only "
         "the first; remove one of them"},
        {"a journal left",
         [](const auto& dir) {
             // The journal holds the bytes that AAD.DAT has already, so the datablock itself is in
             // order and the journal is the one thing to report.
             const std::string before = host::readFile(dir / "AAD.DAT").value();
             host::replaceFile(dir / "STOCK.JNL", std::string(kJournalHeading) +
                                                      journalRecordBytes({JournalRecord::Bytes,
                                                                          "AAD.DAT", 0, before}));
         },
         "STOCK.JNL: a change was cut short (AAD.DAT); the next program that opens the database "
         "rolls it back"},
        {"a temporary file left",
         [](const auto& dir) {
             std::ofstream(dir / (".AAD.DAT.bvl-tmp-" + std::to_string(gonePid()) + "-Ab12Cd"))
                 << "cut short";
         },
         ".AAD.DAT.bvl-tmp-"},  // its process id, then the words
        {"a weekly quote that disagrees",
         [](const auto& dir) { replaceIn(dir / "AAW.DAT", " 535 ", " 999 "); },
         "AAW.DAT:3: warning: the weekly quote of 870612 disagrees with the daily quotes of its "
         "week in AAD.DAT: volume 999 (the daily quotes: 535) (it may have been entered by hand)"},
    };
    for (const auto& c : cases) {
        StateHome state;
        TestMachine m;
        const auto dir = m.root / "db";
        // A new database for each case keeps one damage from adding findings to the next.
        smallDatabase(dir);
        c.damage(dir);
        const std::string name = host::canonicalDirectory(dir)->string();
        const auto got = bvlRun({"check", name});
        EXPECT_EQ(got.status, 1) << c.what << "\n" << got.out << got.err;
        const std::string findings = findingLines(got.out);
        // rfind from position 0 succeeds only at the very start, so this asks whether the output
        // begins with the expected words. The rest is left open, as the temporary file's process
        // id is not known beforehand.
        EXPECT_EQ(findings.rfind(name + "/" + c.says, 0), 0u) << c.what << "\n" << got.out;
        // One newline means one finding: a second one, set off by the same damage, fails the case.
        EXPECT_EQ(std::count(findings.begin(), findings.end(), '\n'), 1) << c.what << "\n"
                                                                         << got.out;
        EXPECT_NE(got.out.find(" entries, 1 finding\n"), std::string::npos) << c.what << "\n"
                                                                            << got.out;
        EXPECT_EQ(got.err, "") << c.what;
    }
}

// A long ticker's file stored under its eight-character DOS name, and names
// in small letters, are found as the programs find them.
TEST(BvlCheck, DosNamesAreFoundAsTheProgramsFindThem) {
    StateHome state;
    TestMachine m;
    const auto dir = m.root / "db";
    smallDatabase(dir);
    // On a file system that tells capitals from small letters this name no longer equals AAW.DAT,
    // so the search has to disregard case.
    std::filesystem::rename(dir / "AAW.DAT", dir / "aaw.dat");
    DirectoryEntry longOne{"LONG NAME", "ABCDEFGH", "D", 10, "870601", "870612", 0, "0"};
    // The ticker fills all eight characters of a DOS name, which leaves no room for the period's
    // letter before ".dat".
    host::replaceFile(dir / "abcdefgh.dat", datablockBytes(dailyQuotes()));
    host::replaceFile(dir / "STOCK.DIR", directoryBytes({daily(), weekly(), longOne}));
    const std::string name = host::canonicalDirectory(dir)->string();
    const auto clean = bvlRun({"check", name});
    EXPECT_EQ(clean.out, name + ": 3 entries, 0 findings\n");

    // The wrong count brings up a finding about this entry, which shows that the message gives the
    // file's name as it is stored, in small letters.
    longOne.quoteCount = 9;
    host::replaceFile(dir / "STOCK.DIR", directoryBytes({daily(), weekly(), longOne}));
    // The file keeps its contents but no entry leads to its new name, so it must be reported as
    // one that nothing names.
    std::filesystem::rename(dir / "AAD.DAT", dir / "AAXXXXXD.DAT");
    const auto found = bvlRun({"check", name});
    EXPECT_EQ(found.status, 1);
    EXPECT_NE(found.out.find(name + "/STOCK.DIR:4: the entry ABCDEFGH,D counts 9 quotes, "
                                    "abcdefgh.dat holds 10"),
              std::string::npos)
        << found.out;
    EXPECT_NE(found.out.find(name + "/AAXXXXXD.DAT: a datablock file that no line of STOCK.DIR "
                                    "names"),
              std::string::npos)
        << found.out;
}

TEST(BvlCheck, WritesNothingWithoutRepair) {
    StateHome state;
    TestMachine m;
    const auto dir = m.root / "db";
    smallDatabase(dir);
    // Findings of every kind that --repair would mend, and a journal.
    auto d = daily();
    // With a last date of 870610 the entry is consistent in itself, as that is the eighth quote,
    // but the datablock holds ten. Count and last date are two findings; the uncounted line, the
    // journal and the temporary file bring the total to 5.
    d.quoteCount = 8;
    d.lastDate = "870610";
    host::replaceFile(dir / "STOCK.DIR",
                      directoryBytes({d, weekly()}, "BETA,BB,D, 0 ,1,1, 0 ,\r\n"));
    host::replaceFile(dir / "STOCK.JNL",
                      std::string(kJournalHeading) +
                          journalRecordBytes({JournalRecord::Absent, "AAM.DAT", 0, ""}));
    // Last: a replace in the directory removes the temporary files left there.
    std::ofstream(dir / (".STOCK.DIR.bvl-tmp-" + std::to_string(gonePid()) + "-Ab12Cd")) << "x";
    // Times that a write would change, from long ago.
    struct Stamp {
        std::string bytes;
        struct timespec modified;
    };
    auto look = [&] {
        std::map<std::string, Stamp> seen;
        for (const auto& item : std::filesystem::directory_iterator(dir)) {
            // lstat describes the item itself and does not follow a symbolic link.
            struct stat st {};
            ::lstat(item.path().c_str(), &st);
            seen[item.path().filename().string()] = {host::readFile(item.path()).value_or(""),
                                                     st.st_mtim};
        }
        struct stat st {};
        ::stat(dir.c_str(), &st);
        // The directory's own time changes when a name in it is added, removed or renamed, so even
        // a file that was created and deleted again would show.
        seen["."] = {"", st.st_mtim};
        return seen;
    };
    // This is a time in 1973, far from the present, so rewriting a file with the same bytes shows
    // as well. It is set after all the files are in place, since creating one would renew the
    // directory's time.
    const struct timespec old[2] = {{100000000, 0}, {100000000, 0}};
    for (const auto& item : std::filesystem::directory_iterator(dir))
        ::utimensat(AT_FDCWD, item.path().c_str(), old, 0);
    ::utimensat(AT_FDCWD, dir.c_str(), old, 0);
    const auto before = look();
    const auto got = bvlRun({"check", dir.string()});
    EXPECT_EQ(got.status, 1);
    EXPECT_NE(got.out.find("5 findings"), std::string::npos) << got.out;
    const auto after = look();
    // Equal sizes, together with each earlier name being found again, mean that the set of names
    // is the same. The assertion in the loop also keeps at() from throwing on a missing name.
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, stamp] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(after.at(name).bytes, stamp.bytes) << name;
        EXPECT_EQ(after.at(name).modified.tv_sec, stamp.modified.tv_sec) << name;
        EXPECT_EQ(after.at(name).modified.tv_nsec, stamp.modified.tv_nsec) << name;
    }
    // Nothing kept of a change either.
    EXPECT_TRUE(state.history().empty());
}

TEST(BvlCheck, RepairSetsCountAndDatesAndUndoPutsTheDamageBack) {
    StateHome state;
    TestMachine m;
    const auto dir = m.root / "db";
    smallDatabase(dir);
    auto d = daily();
    // Count and first date are both wrong in one entry, and each is reported and repaired as a
    // finding of its own.
    d.quoteCount = 8;
    d.firstDate = "870602";
    auto w = weekly();
    w.lastDate = "870605";
    // A line behind the count is kept as it stands.
    const std::string damaged = directoryBytes({d, w}, "BETA,BB,D, 0 ,111111,111111, 0 ,0\r\n");
    host::replaceFile(dir / "STOCK.DIR", damaged);
    const std::string name = host::canonicalDirectory(dir)->string();

    const auto repaired = bvlRun({"check", "--repair", name});
    EXPECT_EQ(repaired.status, 1) << repaired.out << repaired.err;  // the line behind stays
    // The finding that stays comes first although its line number is the highest; the repaired
    // ones follow in the order of the entries. The summary counts all four and says that three
    // were mended.
    EXPECT_EQ(repaired.out,
              name +
                  "/STOCK.DIR:4: a line behind the count of 2 on line 1 (BB,D): no program "
                  "reads it; raise the count if it is an entry, or remove the line\n" +
                  name +
                  "/STOCK.DIR:2: the entry AA,D counts 8 quotes, AAD.DAT holds 10: the "
                  "programs read the first 8, and the next update cuts the others off "
                  "(repaired)\n" +
                  name +
                  "/STOCK.DIR:2: the entry AA,D gives the first date 870602, the first "
                  "quote of AAD.DAT is 870601 (repaired)\n" +
                  name +
                  "/STOCK.DIR:3: the entry AA,W gives the last date 870605, the last "
                  "quote of AAW.DAT is 870612 (repaired)\n" +
                  name + ": 2 entries, 4 findings, 3 repaired\n");
    EXPECT_EQ(host::readFile(dir / "STOCK.DIR").value(),
              directoryBytes({daily(), weekly()}, "BETA,BB,D, 0 ,111111,111111, 0 ,0\r\n"));
    EXPECT_FALSE(std::filesystem::exists(dir / "STOCK.JNL"));
    // A second check finds just the line that needs a decision, so the three repairs have reached
    // the disk.
    const auto again = bvlRun({"check", name});
    EXPECT_NE(findingLines(again.out).find("(BB,D)"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find(name + ": 2 entries, 1 finding\n"), std::string::npos) << again.out;

    const auto history = state.history();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().program, "bvl check");
    // The history gives each entry's old count and dates and then the new ones, in one record for
    // both entries. The count of AA,W was right and appears as 2 on both sides.
    EXPECT_EQ(history.back().text,
              "repair: entries set from their datablocks: AA,D 8 quotes 870602-870612 to 10 "
              "870601-870612; AA,W 2 quotes 870605-870605 to 2 870605-870612");

    const auto undone = bvlRun({"undo", name});
    EXPECT_EQ(undone.status, 0) << undone.err;
    // Undo must bring back the damaged bytes, not a tidied form of them, and the line behind the
    // count is part of that.
    EXPECT_EQ(host::readFile(dir / "STOCK.DIR").value(), damaged);
}

// What opening the database settles for every program is settled by the
// repair's change too: a change cut short rolled back, temporary files gone.
TEST(BvlCheck, RepairSettlesWhatAChangeCutShortLeft) {
    StateHome state;
    TestMachine m;
    const auto dir = m.root / "db";
    smallDatabase(dir);
    const std::string before = host::readFile(dir / "AAD.DAT").value();
    // The record holds the present bytes of AAD.DAT, so rolling back leaves the file as it is and
    // the check has nothing further to report about it.
    host::replaceFile(dir / "STOCK.JNL",
                      std::string(kJournalHeading) +
                          journalRecordBytes({JournalRecord::Bytes, "AAD.DAT", 0, before}));
    const std::string temporary = ".AAD.DAT.bvl-tmp-" + std::to_string(gonePid()) + "-Ab12Cd";
    std::ofstream(dir / temporary) << "cut short";
    const std::string name = host::canonicalDirectory(dir)->string();
    const auto got = bvlRun({"check", "--repair", name});
    // Both findings were settled, so the status is 0; a finding that stays would make it 1, as in
    // the test before.
    EXPECT_EQ(got.status, 0) << got.out << got.err;
    EXPECT_EQ(got.out, name + "/STOCK.JNL: a change was cut short (AAD.DAT) (rolled back)\n" +
                           name + "/" + temporary +
                           ": a temporary file that a write cut short left (removed)\n" + name +
                           ": 2 entries, 2 findings, 2 repaired\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "STOCK.JNL"));
    EXPECT_FALSE(std::filesystem::exists(dir / temporary));
    EXPECT_EQ(host::readFile(dir / "AAD.DAT").value(), before);
}

TEST(BvlCheck, RepairLeavesWhatNeedsAChoice) {
    StateHome state;
    TestMachine m;
    const auto dir = m.root / "db";
    smallDatabase(dir);
    // A count off in a datablock whose dates are out of order: which count
    // is right is the user's to say.
    auto quotes = dailyQuotes();
    // 870603 now stands before 870602. This is the first finding and the wrong count the second,
    // and neither is repaired.
    std::swap(quotes[1], quotes[2]);
    host::replaceFile(dir / "AAD.DAT", datablockBytes(quotes));
    auto d = daily();
    d.quoteCount = 9;
    const std::string bytes = directoryBytes({d, weekly()});
    host::replaceFile(dir / "STOCK.DIR", bytes);
    const auto got = bvlRun({"check", "--repair", dir.string()});
    EXPECT_EQ(got.status, 1);
    // The advice differs from the usual one: in place of offering --repair, it sends the user to
    // the datablock's lines first.
    EXPECT_NE(got.out.find("holds 10: the programs read the first 9, and the next update cuts "
                           "the others off; mend the lines of AAD.DAT first\n"),
              std::string::npos)
        << got.out;
    EXPECT_NE(got.out.find(", 2 findings, 0 repaired\n"), std::string::npos) << got.out;
    // With nothing repaired there must be no write at all, and so no entry in the history for undo
    // to take back.
    EXPECT_EQ(host::readFile(dir / "STOCK.DIR").value(), bytes);
    EXPECT_TRUE(state.history().empty());
}

TEST(BvlCheck, ADatabaseInUseIsSaidSoAndNothingChecked) {
    StateHome state;
    TestMachine m;
    const auto dir = m.root / "db";
    smallDatabase(dir);
    Files files({{'C', dir}});
    // The lock is asked for without waiting and lasts until the end of the test, so both runs
    // below meet it.
    const DirectoryLock held =
        files.lock("C:\\", LockKind::Exclusive, std::chrono::milliseconds(0));
    // "--" ends the options and changes nothing else, so it stands for a plain check and lets both
    // runs share one argument list.
    for (const char* option : {"--", "--repair"}) {
        const auto got = bvlRun({"check", option, dir.string()});
        EXPECT_EQ(got.status, 1) << option;
        // An empty output matters here: a summary with 0 findings would pass for a clean database.
        EXPECT_EQ(got.out, "") << option;
        EXPECT_NE(got.err.find(": in use by another program; nothing checked\n"), std::string::npos)
            << got.err;
    }
}

TEST(BvlCheck, ArgumentsAndHelpAsTheOtherCommands) {
    TestMachine m;
    const std::string plain = (m.root / "plain").string();
    // The directory exists but has no STOCK.DIR, which sets its message apart from the one for a
    // directory that does not exist.
    std::filesystem::create_directories(plain);
    const struct {
        std::vector<std::string> args;
        // Wrong use gives 2, so that scripts can tell it from 1, which stands for findings or a
        // database in use.
        int status;
        const char* says;
    } cases[] = {
        {{"check", "--frob"},
         2,
         "bvl check: unknown option '--frob'\nUsage: bvl check [--repair] [DATABASE-DIR]\nTry "
         "'bvl check --help'.\n"},
        {{"check", plain, plain}, 2, "bvl check: extra operand '"},
        {{"check", plain}, 2, " holds no STOCK.DIR: name the directory of a stock database\n"},
        {{"check", "/no/such/dir"}, 2, "bvl check: /no/such/dir: no such directory"},
    };
    for (const auto& c : cases) {
        const auto got = bvlRun(c.args);
        EXPECT_EQ(got.status, c.status) << c.says;
        // The words are looked for anywhere in the message, because some messages contain the test
        // machine's own path.
        EXPECT_NE(got.err.find(c.says), std::string::npos) << got.err;
        EXPECT_EQ(got.out, "");
    }
    const auto help = bvlRun({"check", "--help"});
    EXPECT_EQ(help.status, 0);
    // Help that was asked for goes to standard output with status 0, whereas the usage shown after
    // a wrong option goes to standard error.
    EXPECT_EQ(help.out.rfind("Usage: bvl check [--repair] [DATABASE-DIR]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--repair"), std::string::npos);
    EXPECT_NE(bvlRun({"--help"}).out.find("bvl check [--repair] [DATABASE-DIR]"),
              std::string::npos);
}

}  // namespace
}  // namespace bvl
