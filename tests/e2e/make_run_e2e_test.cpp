// The README's road from `make run DAY=1987-07-10` to the printer file: the
// suite started by tools/run-sample.sh on a fresh copy of the sample with
// faketime, the title, the Friday update, the export of all daily
// datablocks, a copy to the empty database of drive B:, the directory
// listing on the printer, the end, and the line that says where it all is.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_more.h"
#include "history.h"
#include "stock_database.h"
#include "update_screen_texts.h"

namespace bvl::e2e {
namespace {

std::filesystem::path sourceDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// What libfaketime keeps in /dev/shm for a process: faketime_shm_PID and
// sem.faketime_sem_PID, named by the first process of a run that preloads it.
std::vector<std::string> fakeTimeShmOf(long pid) {
    std::vector<std::string> left;
    for (const std::string name : {"faketime_shm_", "sem.faketime_sem_"}) {
        const auto path = std::filesystem::path("/dev/shm") / (name + std::to_string(pid));
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) left.push_back(path.string());
    }
    return left;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(MakeRunE2e, TheReadmesRoadFromTheUpdateToThePrinterFile) {
    for (const char* program : {"BVLTITLE", "BVLHOME", "BVLQT", "BVLXPT", "BVLXFER"})
        BVL_REQUIRE_INSTALLED(program);
    BVL_REQUIRE_SAMPLE();
    BVL_REQUIRE_FAKE_CLOCK();
    TempDir dir;
    const auto work = dir.path() / "run";
    SessionOptions options;
    // `make run DAY=1987-07-10`: the script sets the clock itself.
    options.program = sourceDir() / "tools/run-sample.sh";
    options.args = {"--day", "1987-07-10", installDir().parent_path().string(), work.string()};
    options.workDir = dir.path();
    // As from a shell that has no XDG_STATE_HOME: the script gives the run
    // its own, and nothing goes into the home directory's state.
    const auto home = dir.path() / "home";
    std::filesystem::create_directories(home);
    options.env = {"XDG_STATE_HOME", "HOME=" + home.string()};
    PtySession s(options);

    // The title after the logo's five seconds, then the main menu.
    ASSERT_TRUE(s.waitForText(24, 27, "PRESS ANY KEY TO CONTINUE", std::chrono::seconds(30)));
    s.send("x");
    ASSERT_TRUE(waitForMainMenu(s));

    // The Friday update: no warning, every daily datablock with quotes.
    s.send("2");
    ASSERT_TRUE(s.waitForText(10, 16, "2...Convert MARKET LINK Transfer File"));
    s.send("2");
    ASSERT_TRUE(s.waitForText(4, 1, "MARKET LINK QUOTES DATE: 870710"));
    s.send("1");
    ASSERT_TRUE(s.waitForTextAnywhere(test::kUpdateCompleted));
    EXPECT_EQ(count(s.output(), "WARNING"), 0u);
    EXPECT_EQ(count(s.output(), "ERROR"), 0u);
    s.send("x");
    ASSERT_TRUE(waitForMainMenu(s));

    // The export of all daily datablocks: 6, 2, 10, D, 1, drive C, no folder.
    s.send("6");
    ASSERT_TRUE(s.waitForText(10, 23, "TYPE NUMBER OF YOUR SELECTION: "));
    s.send("2");
    ASSERT_TRUE(s.waitForText(22, 10, "ENTER NUMBER OF QUOTES THROUGH LAST UPDATE "));
    s.send("10");
    ASSERT_TRUE(s.waitForText(22, 53, "10"));
    s.send("\r");
    ASSERT_TRUE(s.waitForText(5, 19, "TYPE SAMPLING PERIOD FOR DIF DATA (D,W,M) "));
    s.send("D");
    ASSERT_TRUE(s.waitForText(18, 18, "TYPE NUMBER OF YOUR SELECTION "));
    s.send("1");
    ASSERT_TRUE(s.waitForTextAnywhere("TYPE LETTER OF DRIVE ON WHICH DIF FILE IS TO BE CREATED"));
    s.send("C");
    ASSERT_TRUE(s.waitForText(10, 1, "ENTER PATH NAME OF FOLDER FOR DIF FILE (0 IF NONE) "));
    s.send("0\r");
    ASSERT_TRUE(s.waitForText(5, 17, "DIF FILE CREATED - PRESS ANY KEY TO CONTINUE "));
    s.send("x");
    ASSERT_TRUE(waitForMainMenu(s));

    // The copy of IBM's daily datablock to drive B:'s empty database.
    s.send("7");
    ASSERT_TRUE(s.waitForText(1, 32, "BVL COPY UTILITY"));
    ASSERT_TRUE(s.waitForText(22, 10, "TYPE NUMBER OF SELECTION "));
    s.send("1");
    ASSERT_TRUE(s.waitForText(10, 15, "ENTER TICKER SYMBOL OF STOCK TO BE COPIED "));
    s.send("IBM\r");
    ASSERT_TRUE(s.waitForText(11, 15, "TYPE SAMPLING PERIOD (D,W,M) "));
    s.send("D");
    ASSERT_TRUE(s.waitForText(10, 1, "TYPE LETTER OF ALTERNATE DATABASE DRIVE (A-F) "));
    s.send("B");
    ASSERT_TRUE(s.waitForText(10, 1, "ENTER PATH NAME FOR ALTERNATE DATABASE (0 IF NONE) "));
    s.send("0\r");
    ASSERT_TRUE(s.waitUntil([&] {
        return s.text(1, 32, 16) == "BVL COPY UTILITY" && s.cursorRow() == 22 &&
               s.cursorCol() == 35;
    })) << s.dump();
    EXPECT_EQ(s.row(25), "") << s.dump();  // no message: the copy went through

    // The listing on the printer, then back and the end.
    s.send("3");
    ASSERT_TRUE(s.waitForText(12, 25, "TYPE NUMBER OF YOUR SELECTION "));
    s.send("2");
    ASSERT_TRUE(s.waitForTextAnywhere("PREPARE PRINTER - PRESS ENTER WHEN READY"));
    s.send("\r");
    ASSERT_TRUE(s.waitForText(5, 30, "SELECT LIST OPTION"));
    s.send("3");
    ASSERT_TRUE(s.waitForText(22, 10, "TYPE NUMBER OF SELECTION "));
    s.send("9");
    ASSERT_TRUE(waitForMainMenu(s));
    s.send("9");
    const auto status = s.waitForExit();
    ASSERT_TRUE(status.has_value()) << s.dump();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

    // The shell's screen: the message, and where everything is.
    EXPECT_FALSE(s.altScreen());
    EXPECT_EQ(s.row(1), "BVL TERMINATED") << s.dump();
    // The paths from the directory the run was started in: lines within 80 columns.
    const std::string said =
        "The suite ran in C:\\STOCKS (run/c/STOCKS).\r\n"
        "Drive C: run/c   drive B: run/b\r\n"
        "Printer: run/printer.txt\r\n"
        "History and undo store: run/state/brandoval\r\n"
        "For bvl: XDG_STATE_HOME=\"$PWD/run/state\" bvl log\r\n";
    const std::string& output = s.output();
    EXPECT_EQ(output.substr(output.size() - std::min(output.size(), said.size())), said);

    // The files: the database updated through Friday, QUOTES.DIF with 20
    // stocks and 10 dates, IBM's datablock on B:, the listing of the
    // directory in the printer file.
    std::map<char, std::filesystem::path> drives{{'C', work / "c"}, {'B', work / "b"}};
    Files files(drives);
    files.setCurrentDirectoryOfC({"STOCKS"});
    const auto current = loadDirectory(files, "C:\\STOCKS\\");
    ASSERT_TRUE(current.has_value());
    int daily = 0;
    for (const auto& entry : current->entries) {
        if (entry.period != "D" || entry.quoteCount == 0) continue;
        ++daily;
        EXPECT_EQ(entry.lastDate, "870710") << entry.ticker;
    }
    EXPECT_EQ(daily, 20);
    const std::string dif = readBytes(work / "c/STOCKS/QUOTES.DIF");
    EXPECT_NE(dif.find("TUPLES\r\n0,21\r\n"), std::string::npos) << dif.substr(0, 200);
    EXPECT_NE(dif.find("VECTORS\r\n0,11\r\n"), std::string::npos);
    EXPECT_NE(dif.find("\"870626\""), std::string::npos);
    EXPECT_NE(dif.find("\"870710\"\r\n-1,0\r\nBOT"), std::string::npos);

    const auto onB = loadDirectory(files, "B:\\");
    ASSERT_TRUE(onB.has_value());
    ASSERT_EQ(onB->entries.size(), 1u);
    EXPECT_EQ(onB->entries[0], current->entries[findEntry(*current, "IBM", "D").value()]);
    EXPECT_EQ(readBytes(work / "b/IBMD.DAT"), readBytes(work / "c/STOCKS/IBMD.DAT"));

    const std::string printed = readBytes(work / "printer.txt");
    EXPECT_EQ(count(printed, "\r\n"), 3 + current->entries.size()) << printed;
    EXPECT_NE(
        printed.find("INTL BUSINESS MACHINES         IBM        D         245     870710\r\n"),
        std::string::npos)
        << printed;

    // The run's own history, in the run's state directory, its times on the
    // day and never going back from one program to the next; nothing of
    // libfaketime's left in /dev/shm by this run. Its files are named by the
    // suite's process (the script starts it with the library preloaded, and
    // every hand-over keeps its process id), which the script writes down:
    // other runs at the same time (other tests, with process ids close to
    // this one's) keep theirs while they last, and are not this run's.
    const std::string history = readBytes(work / "state/brandoval" / kHistoryFile);
    std::string previous;
    int lines = 0;
    for (size_t at = 0, end; (end = history.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string time = history.substr(at, history.find('\t', at) - at);
        EXPECT_EQ(time.rfind("1987-07-10T09:", 0), 0u) << time;
        EXPECT_GE(time, previous);
        previous = time;
        ++lines;
    }
    EXPECT_GT(lines, 3) << history;
    EXPECT_FALSE(std::filesystem::exists(home / ".local")) << "state kept in the home directory";
    const long suite = std::atol(readBytes(work / "suite.pid").c_str());
    ASSERT_GT(suite, 0) << readBytes(work / "suite.pid");
    EXPECT_EQ(fakeTimeShmOf(suite), std::vector<std::string>{});
}

// `make run` starts the script on build/install and build/run (where the
// test above finds the history, under state/): the commands make would run,
// printed and not run.
TEST(MakeRunE2e, MakeRunStartsTheScriptOnTheBuildsRunDirectory) {
    const std::string source = sourceDir().string();
    FILE* pipe = ::popen(("make -n -s -C '" + source + "' run 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string printed;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed.append(buffer, n);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) GTEST_SKIP() << "make is not installed";
    const std::string script =
        "tools/run-sample.sh  " + source + "/build/install " + source + "/build/run\n";
    EXPECT_NE(printed.find(script), std::string::npos) << printed;
}

}  // namespace
}  // namespace bvl::e2e
