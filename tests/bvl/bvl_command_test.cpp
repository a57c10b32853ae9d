// The bvl command's arguments, its default database, bvl log and bvl csv.
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "bvlqt.h"
#include "bvlxfer.h"
#include "database_csv.h"
#include "state_fixture.h"

namespace bvl {
namespace {

using test::bvlRun;
using test::StateHome;
using test::TestMachine;

// Each case is refused with status 2 and a message on standard error. The text in `says` is a
// fragment that must occur there, not the whole message, so a case can stop at "extra operand '"
// and leave out the path that follows.
TEST(BvlCommand, BadArgumentsGiveStatusTwoAndAClearLine) {
    TestMachine m;
    StateHome state;
    const std::string dir = m.driveC.string();
    // With a STOCK.DIR the directory passes as a database, so the cases that use it fail for the
    // reason under test. The directory `plain` exists but has none, which sets its message apart
    // from "no such directory".
    host::replaceFile(m.driveC / "STOCK.DIR", "ALTERNATE DATABASE, 0 \r\n");
    const std::string plain = (m.root / "plain").string();
    std::filesystem::create_directories(plain);
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "Usage: bvl log"},
        {{"frobnicate"}, "bvl: 'frobnicate' is not a bvl command"},
        {{"--frob"}, "bvl: unknown option '--frob'"},
        {{"--version", "extra"}, "bvl: --version takes nothing after it ('extra')"},
        {{"--help", "log"}, "bvl: --help takes nothing after it ('log')"},
        {{"log", "--frob"}, "bvl log: unknown option '--frob'\nUsage: bvl log [DATABASE-DIR]"},
        {{"log", dir, dir}, "bvl log: extra operand '"},
        {{"log", "--all", dir}, "bvl log: --all shows every database: give it no DATABASE-DIR"},
        {{"log", "/no/such/dir"}, "bvl log: /no/such/dir: no such directory (/no/such/dir)"},
        {{"log", plain}, "holds no STOCK.DIR"},
        {{"undo", "--all"}, "bvl undo: unknown option '--all'"},
        {{"undo", dir, dir}, "bvl undo: extra operand '"},
        {{"undo", "/no/such/dir"}, "bvl undo: /no/such/dir: no such directory"},
        {{"undo", plain}, "holds no STOCK.DIR"},
        {{"csv"},
         "bvl csv: no OUT-DIR given\nUsage: bvl csv [DATABASE-DIR] OUT-DIR\nTry 'bvl csv --help'."},
        {{"csv", dir, "out", "more"}, "bvl csv: extra operand 'more'"},
        {{"csv", "/no/such/dir", "out"}, "bvl csv: /no/such/dir: no such directory"},
        {{"csv", plain, "out"}, "holds no STOCK.DIR"},
        {{"csv", dir, dir}, "bvl csv: OUT-DIR is the database directory"},
        {{"csv", dir, "-"}, "bvl csv: OUT-DIR must be a directory, not '-'"},
        {{"csv", "-"}, "bvl csv: OUT-DIR must be a directory, not '-'"},
    };
    for (const auto& c : cases) {
        const auto got = bvlRun(c.args);
        EXPECT_EQ(got.status, 2) << c.says;
        EXPECT_NE(got.err.find(c.says), std::string::npos) << got.err;
        // Even the usage text for an empty command line belongs on standard error, so a script
        // that reads the output never takes it for data.
        EXPECT_EQ(got.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists("-")) << "bvl csv made a directory named -";
}

// Every option of bvl that takes a value takes it as --name=VALUE as well as
// --name VALUE (and -o as -o VALUE and -o=VALUE): the same run either way.
TEST(BvlCommand, EveryValuedOptionTakesItsValueAfterAnEqualsSignOrAsTheNextArgument) {
    StateHome state;
    const std::string csv = (test::sampleStocks().parent_path() / "csv" / "IBM.csv").string();
    const struct {
        const char* command;
        const char* option;
        std::string value;  // "@" stands for a file in the run's own directory
        std::vector<std::string> rest;
    } cases[] = {
        {"update", "--date", "870710", {}},
        {"update", "--file", "@QUOTES.PRN", {"--date", "870710"}},
        {"prn", "--date", "1987-07-10", {"-o", "@out.prn", csv}},
        {"prn", "--output", "@out.prn", {"--date", "870710", csv}},
        {"prn", "-o", "@out.prn", {"--date", "870710", csv}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.option);
        // Index 0 holds the run with the value as the next argument, index 1 the one joined by an
        // equals sign.
        std::vector<std::map<std::string, std::string>> databases;
        std::vector<test::Command> runs;
        for (const bool joined : {false, true}) {
            // Both forms start from a fresh machine and a fresh copy of the sample, so what the
            // first run changes cannot show up in the second.
            TestMachine m;
            test::putSample(m);
            const auto stocks = std::filesystem::canonical(m.driveC / "STOCKS");
            // A leading "@" becomes the run's own STOCKS directory: "@out.prn" turns into the path
            // of out.prn in it, while "870710" passes through as it is.
            auto inRun = [&](std::string text) {
                return text.rfind('@', 0) == 0 ? (stocks / text.substr(1)).string() : text;
            };
            std::vector<std::string> args{c.command};
            if (joined) {
                // One argument, such as "--date=870710"; the other branch passes "--date" and
                // "870710" as two.
                args.push_back(std::string(c.option) + "=" + inRun(c.value));
            } else {
                args.push_back(c.option);
                args.push_back(inRun(c.value));
            }
            for (const auto& arg : c.rest) args.push_back(inRun(arg));
            // The update cases take the database directory as their last operand. The prn cases
            // name their files through the output option and the CSV path, so they get none.
            if (std::string(c.command) == "update") args.push_back(stocks.string());
            // The run's own directory left out of what it says.
            auto run = bvlRun(args);
            // The two machines have different roots, so their messages could differ by path alone.
            // Every occurrence is replaced, and the loop ends because "@" does not contain the
            // path it stands for.
            for (std::string* text : {&run.out, &run.err})
                for (size_t at; (at = text->find(stocks.string())) != std::string::npos;)
                    text->replace(at, stocks.string().size(), "@");
            runs.push_back(run);
            databases.push_back(test::filesIn(stocks));
        }
        EXPECT_EQ(runs[0].status, 0) << runs[0].err;
        EXPECT_EQ(runs[1].status, runs[0].status) << runs[1].err;
        EXPECT_EQ(runs[1].out, runs[0].out);
        EXPECT_EQ(runs[1].err, runs[0].err);
        // An empty text from differing() means the two sets of files are the same. This comparison
        // takes in the file prn writes, since that lands in STOCKS too.
        EXPECT_EQ(test::differing(databases[1], databases[0]), "");
        // The run did its work: the update changed the database, prn wrote
        // its file.
        EXPECT_NE(test::differing(databases[0], test::filesIn(test::sampleStocks())), "");
    }
}

TEST(BvlCommand, HelpForTheCommandAndEachSubcommand) {
    // --help wins over everything else given with it.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--help"},
                                                                  {"log", "--help"},
                                                                  {"log", "--frob", "-h"},
                                                                  {"undo", "-h"},
                                                                  {"csv", "--help"},
                                                                  {"csv", "a", "b", "c", "-h"},
                                                                  {"prn", "--help"},
                                                                  {"update", "-h"}}) {
        // The cases include command lines that are errors without the help option: "log --frob"
        // alone gives status 2, and three operands are too many for csv.
        const auto got = bvlRun(args);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.err, "");
        // The command's own help is known by its "bvl log" usage line; a subcommand's help must
        // name that subcommand, so "csv a b c -h" has to give "Usage: bvl csv".
        const std::string usage = args[0] == "--help" ? "Usage: bvl log" : "Usage: bvl " + args[0];
        EXPECT_NE(got.out.find(usage), std::string::npos) << got.out;
    }
}

// Without a directory, the database is the one CONFIG.DAT in the working
// directory names, its drive found through BVL_DRIVE_C as the programs find it.
TEST(BvlCommand, TheDefaultDatabaseIsTheOneConfigDatNames) {
    TestMachine m;
    test::putSample(m);
    StateHome state;
    // The update has to run with change records, or there would be no history for bvl log to show
    // and nothing for bvl undo to take back.
    m.changes = changeRecords();
    m.run(bvlQtMain, {"1", " "});
    // The current directory and the environment belong to the whole process, so both are put back
    // before the checks and later tests do not inherit them.
    const auto cwd = std::filesystem::current_path();
    ::setenv("BVL_DRIVE_C", m.driveC.c_str(), 1);
    std::filesystem::current_path(m.driveC / "STOCKS");
    const auto log = bvlRun({"log"});
    // The drive's root holds no CONFIG.DAT, so this undo must be refused. It runs between the
    // update and the real undo, which still has to find the update in place.
    const auto noConfig = [&] {
        std::filesystem::current_path(m.driveC);
        return bvlRun({"undo"});
    }();
    std::filesystem::current_path(m.driveC / "STOCKS");
    const auto undone = bvlRun({"undo"});
    std::filesystem::current_path(cwd);
    ::unsetenv("BVL_DRIVE_C");

    EXPECT_EQ(log.status, 0) << log.err;
    // The history names a database by its canonical path, so the expected heading is built from
    // that and not from the path the test used.
    const std::string dir = host::canonicalDirectory(m.driveC / "STOCKS")->string();
    EXPECT_NE(log.out.find("  BVLQT  " + dir + "\n    update with quotes date 870710"),
              std::string::npos)
        << log.out;
    EXPECT_EQ(noConfig.status, 2);
    EXPECT_NE(noConfig.err.find("bvl undo: CONFIG.DAT not found in " +
                                host::canonicalDirectory(m.driveC)->string() +
                                " (the current directory, BVL_DRIVE_C="),
              std::string::npos)
        << noConfig.err;
    EXPECT_EQ(undone.status, 0) << undone.err;
    // The undo has to bring the whole directory back to the sample, not just the files whose names
    // the test knows.
    EXPECT_EQ(
        test::differing(test::filesIn(m.driveC / "STOCKS"), test::filesIn(test::sampleStocks())),
        "");
}

// Each run under a heading of its own, newest last; only the database asked
// for, unless --all.
TEST(BvlCommand, LogShowsEachRunUnderItsHeading) {
    StateHome state;
    TestMachine m;
    std::map<std::string, std::string> db;
    for (const char* name : {"one", "two", "none"}) {
        std::filesystem::create_directories(m.root / name);
        // bvl log refuses a directory without a STOCK.DIR, so even the database that gets no
        // history needs one.
        host::replaceFile(m.root / name / "STOCK.DIR", "ALTERNATE DATABASE, 0 \r\n");
        db[name] = host::canonicalDirectory(m.root / name)->string();
    }
    auto log = std::make_shared<HistoryFile>(state.dir());
    {
        // Both lines are added to the same run and so share a heading. The block ends that run
        // before the next one begins.
        HistoryRun one(log, "BVLQT", db["one"]);
        one.add("first\tline");
        one.add("second line");
    }
    // Each of these temporaries is a run of its own that ends with its statement. The run for
    // "two" lies between the two for "one", so leaving it out of the log of "one" is a real
    // selection.
    HistoryRun(log, "BVLXFER", db["two"]).add("elsewhere");
    HistoryRun(log, "BVLXFER", db["one"]).add("third line");
    // A line that a crash cut short at the end of the file is not shown.
    const auto bytes = host::readFile(state.dir() / kHistoryFile).value();
    // The added text stops in the middle of a record and has no line end, as an interrupted write
    // would leave it.
    host::replaceFile(state.dir() / kHistoryFile, bytes + "2024-01-01T00:00:00+00:00\tBVLQT\t1");

    const auto one = bvlRun({"log", db["one"]});
    EXPECT_EQ(one.status, 0) << one.err;
    // The history holds one record per added line, counted across databases: 0 and 1 are the first
    // run, 2 is the one for "two", and 3 is "third line". Records 0 and 3 therefore carry the
    // times of the two headings expected.
    const std::string time = state.history()[0].time;
    const std::string later = state.history()[3].time;
    // The tab inside the first text comes out as %09, so it cannot be mistaken for a separator. An
    // empty line stands between runs, and none follows the last.
    EXPECT_EQ(one.out, time + "  BVLQT  " + db["one"] + "\n    first%09line\n    second line\n\n" +
                           later + "  BVLXFER  " + db["one"] + "\n    third line\n");
    const auto all = bvlRun({"log", "--all"});
    EXPECT_NE(all.out.find("  BVLXFER  " + db["two"] + "\n    elsewhere\n"), std::string::npos)
        << all.out;
    const auto none = bvlRun({"log", db["none"]});
    EXPECT_EQ(none.status, 0);
    // A database with no history is not an error: the status is 0 and nothing is printed.
    EXPECT_EQ(none.out, "");
}

// bvl csv writes what reads; a datablock that does not is named, the rest
// still written, and the status is 1.
TEST(BvlCommand, CsvOfADamagedDatabaseWritesTheRestAndFails) {
    TestMachine m;
    test::putSample(m);
    StateHome state;
    const auto stocks = m.driveC / "STOCKS";
    // IBM's daily datablock cut short.
    const std::string ibm = *host::readFile(stocks / "IBMD.DAT");
    // Half the file is gone while STOCK.DIR still lists the datablock, so the damage comes to
    // light when the datablock itself is read.
    host::replaceFile(stocks / "IBMD.DAT", ibm.substr(0, ibm.size() / 2));
    const auto out = m.root / "csv";
    const auto got = bvlRun({"csv", stocks.string(), out.string()});
    EXPECT_EQ(got.status, 1);
    EXPECT_NE(got.err.find("bvl csv: IBM, D: the datablock does not hold the "), std::string::npos)
        << got.err;
    // The daily file must not exist even in part, while the weekly one of the same ticker is
    // written as usual.
    EXPECT_FALSE(std::filesystem::exists(out / "IBM_D.csv"));
    EXPECT_TRUE(std::filesystem::exists(out / "IBM_W.csv"));
    EXPECT_TRUE(std::filesystem::exists(out / "directory.csv"));
    const StockDirectory dir = loadDirectory(m.files, "C:").value();
    // directory.csv still covers every entry of STOCK.DIR, the unreadable datablock included; the
    // damage costs only that datablock's own file.
    EXPECT_EQ(*host::readFile(out / "directory.csv"), directoryCsv(dir));
    // Exactly one datablock is missing from the count: with 10 entries the line would say "9 of 10
    // datablocks".
    EXPECT_NE(got.out.find(std::to_string(dir.entries.size() - 1) + " of " +
                           std::to_string(dir.entries.size()) + " datablocks"),
              std::string::npos)
        << got.out;
}

// A file bvl csv replaces keeps its mode; a new one gets 0666 less the
// umask, as a shell redirection gives it.
TEST(BvlCommand, CsvFilesKeepTheirModeAndNewOnesTakeTheUmasks) {
    TestMachine m;
    test::putSample(m);
    StateHome state;
    const auto stocks = m.driveC / "STOCKS";
    // The second number is 0666 without the bits of the mask: 022 leaves 0644 and 077 leaves 0600.
    for (const auto& [mask, mode] : {std::pair{022, 0644}, std::pair{077, 0600}}) {
        // The mask is written in decimal here, so the directories are csv18 and csv63; they need
        // only be different, to keep the second round from finding the first one's files.
        const auto out = m.root / ("csv" + std::to_string(mask));
        std::filesystem::create_directories(out);
        // The old file gets mode 0604, which neither mask would give a new file, so finding it
        // afterwards shows that the mode was kept and not made afresh.
        host::replaceFile(out / "IBM_D.csv", "old\n");
        ::chmod((out / "IBM_D.csv").c_str(), 0604);
        // The umask is process-wide, so it is changed for this one run and put back before
        // anything is checked.
        const mode_t was = ::umask(mask);
        const auto got = bvlRun({"csv", stocks.string(), out.string()});
        ::umask(was);
        EXPECT_EQ(got.status, 0) << got.err;
        auto modeOf = [](const std::filesystem::path& file) {
            struct stat st {};
            ::stat(file.c_str(), &st);
            // The mask drops the file type bits that st_mode also carries, leaving the permission
            // bits to compare with the octal modes.
            return static_cast<int>(st.st_mode & 07777);
        };
        EXPECT_EQ(modeOf(out / "IBM_D.csv"), 0604) << mask;
        // Without this check, a run that left the old file untouched would pass the mode test as
        // well.
        EXPECT_NE(*host::readFile(out / "IBM_D.csv"), "old\n");
        EXPECT_EQ(modeOf(out / "AA_D.csv"), mode) << mask;
        EXPECT_EQ(modeOf(out / "directory.csv"), mode) << mask;
    }
}

// A database whose host path holds blanks and letters beyond ASCII, and an
// alternate one typed with a blank: the update, the copy, and bvl log, undo
// and csv over them.
TEST(BvlCommand, DatabasePathsWithBlanksAndNonAsciiLetters) {
    TestMachine m;
    const auto drive = m.root / "Mes données" / "bourse 87";
    std::filesystem::create_directories(drive);
    std::filesystem::copy(test::sampleStocks(), drive / "STOCKS",
                          std::filesystem::copy_options::recursive);
    const auto alternate = m.driveB / "MY DATA";
    std::filesystem::create_directories(alternate);
    host::replaceFile(alternate / "STOCK.DIR", "ALTERNATE, 0 \r\n");
    // Drive C now stands for the path with blanks and an accent, and its current directory is
    // STOCKS, so the programs work on the database there.
    m.files = Files({{'C', drive}, {'B', m.driveB}});
    m.files.setCurrentDirectoryOfC({"STOCKS"});
    StateHome state;
    m.changes = changeRecords();
    const auto stocks = drive / "STOCKS";
    // Taken before the update, as the state that the undo has to restore.
    const auto before = test::filesIn(stocks);
    m.run(bvlQtMain, {"1", " "});
    m.run(bvlXferMain, typed("1IBM\rDBMY DATA\r"));
    EXPECT_TRUE(std::filesystem::exists(alternate / "IBMD.DAT"));

    const auto log = bvlRun({"log", stocks.string()});
    EXPECT_EQ(log.status, 0) << log.err;
    EXPECT_NE(log.out.find("  BVLQT  " + stocks.string() + "\n"), std::string::npos) << log.out;
    // The copy is recorded under the database it was written to, so it is the alternate
    // directory's log that shows it.
    const auto copied = bvlRun({"log", alternate.string()});
    EXPECT_NE(copied.out.find("copy of IBM, D"), std::string::npos) << copied.out;
    // This directory does not exist yet; bvl csv has to create it, under a name with a blank and
    // an accent of its own.
    const auto out = m.root / "sortie é";
    const auto csv = bvlRun({"csv", stocks.string(), out.string()});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_TRUE(std::filesystem::exists(out / "IBM_D.csv"));
    const auto undone = bvlRun({"undo", stocks.string()});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(test::differing(test::filesIn(stocks), before), "");
    // Undo works on one database at a time. The first undo took back the update in STOCKS; the
    // copied datablock needs this second one, after which its file is gone.
    EXPECT_EQ(bvlRun({"undo", alternate.string()}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(alternate / "IBMD.DAT"));
}

}  // namespace
}  // namespace bvl
