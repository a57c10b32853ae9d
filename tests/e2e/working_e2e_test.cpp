// What the installed programs show while they work: the file layer is held
// at its slow moments (an fsync, the open of a chosen file) by a preloaded
// gate, as a slow disk would hold it, and the terminal must already show
// what the program wrote before that work. And how few bytes a typed key
// costs on the terminal.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e_more.h"

namespace bvl::e2e {
namespace {

#ifndef BVL_FILE_GATE
#define BVL_FILE_GATE ""
#endif

// The test's side of the gate (file_gate.cpp): the program stops at each
// gated file operation and reports it; release() lets it go on.
class FileGate {
  public:
    FileGate() {
        int fds[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) ADD_FAILURE() << "socketpair";
        ours_ = fds[0];
        theirs_ = fds[1];
        ::fcntl(ours_, F_SETFD, FD_CLOEXEC);  // the program inherits only its own end
    }
    ~FileGate() {
        if (ours_ >= 0) ::close(ours_);
        if (theirs_ >= 0) ::close(theirs_);
    }
    FileGate(const FileGate&) = delete;
    FileGate& operator=(const FileGate&) = delete;

    // The settings that preload the gate (after what `env` preloads already)
    // and hold the program before every fsync and at each open of `openName`.
    void addTo(std::vector<std::string>& env, const std::string& openName) const {
        std::string preload = BVL_FILE_GATE;
        for (auto& item : env)
            if (item.rfind("LD_PRELOAD=", 0) == 0) {
                preload = item.substr(11) + " " + preload;
                item.clear();
            }
        env.push_back("LD_PRELOAD=" + preload);
        env.push_back("BVL_GATE_FD=" + std::to_string(theirs_));
        env.push_back("BVL_GATE_FSYNC=1");
        if (!openName.empty()) env.push_back("BVL_GATE_OPEN=" + openName);
    }
    // Once the program runs: its end is its own.
    void started() {
        ::close(theirs_);
        theirs_ = -1;
    }

    // The next operation the program is held at ("fsync NAME", "open NAME"),
    // reading its output meanwhile; nothing when `done` holds first or the
    // wait times out.
    std::optional<std::string> next(PtySession& s, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{ours_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                std::string line;
                char ch = 0;
                while (::read(ours_, &ch, 1) == 1 && ch != '\n') line += ch;
                return line;
            }
            s.waitUntil([] { return true; }, 0ms);  // reads what the program wrote
            if (done()) return std::nullopt;
        }
        ADD_FAILURE() << "the program was not held, nor done\n" << s.dump();
        return std::nullopt;
    }
    void release() {
        const char go = 1;
        if (::write(ours_, &go, 1) != 1) ADD_FAILURE() << "the gate is gone";
    }
    // Lets the program go on at every hold until `done`.
    void releaseUntil(PtySession& s, const std::function<bool()>& done) {
        while (next(s, done)) release();
    }

  private:
    int ours_ = -1;
    int theirs_ = -1;
};

#define BVL_REQUIRE_GATE()                                                    \
    do {                                                                      \
        if (!std::filesystem::exists(BVL_FILE_GATE))                          \
            GTEST_SKIP() << "the file gate is not built (" BVL_FILE_GATE ")"; \
    } while (0)

// The datablock of a file the program flushes ("AAD.DAT", or the temporary
// ".AAD.DAT.x1Y2z3" of a replace): ticker and period, nothing for other files.
std::optional<std::pair<std::string, std::string>> datablockOf(std::string name) {
    if (!name.empty() && name[0] == '.') {
        name = name.substr(1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot >= 4) name = name.substr(0, dot);
    }
    if (name.size() < 6 || name.substr(name.size() - 4) != ".DAT") return std::nullopt;
    const std::string stem = name.substr(0, name.size() - 4);
    return std::pair{stem.substr(0, stem.size() - 1), stem.substr(stem.size() - 1)};
}

// The lowest row of the update's messages that holds text.
std::string lastMessage(const PtySession& s) {
    for (int row = 24; row >= 3; --row)
        if (!s.row(row).empty()) return s.row(row);
    return {};
}

TEST(WorkingE2e, AnUpdateShowsProcessingAndEachMessageWhileItsDatablockIsWritten) {
    BVL_REQUIRE_INSTALLED("BVLQT");
    BVL_REQUIRE_SAMPLE();
    BVL_REQUIRE_FAKE_CLOCK();
    BVL_REQUIRE_GATE();
    SampleCopy sample;
    FileGate gate;
    SessionOptions options = sample.session("BVLQT");
    for (const auto& item : sampleFriday()) options.env.push_back(item);
    gate.addTo(options.env, "QUOTES.PRN");
    PtySession s(options);
    gate.started();
    ASSERT_TRUE(s.waitForText(19, 10, "Type Number of Your Selection"));
    s.send("1");

    const auto reading = gate.next(s, [] { return false; });
    ASSERT_EQ(reading, "open QUOTES.PRN");
    EXPECT_TRUE(s.waitForText(10, 27, "PROCESSING MARKET LINK FILE"));
    EXPECT_TRUE(s.waitUntil([&] { return s.row(12).empty() && !s.cursorVisible(); })) << s.dump();
    gate.release();

    auto completed = [&] { return s.text(24, 1, 16) == "UPDATE COMPLETED"; };
    int held = 0;
    size_t before = s.output().size();
    std::set<std::string> shown;  // the datablocks' lines met at their work
    while (const auto stop = gate.next(s, completed)) {
        const std::string name = stop->substr(stop->find(' ') + 1);
        const auto block = datablockOf(name);
        const bool ahead = stop->starts_with("write ") && name.starts_with(".");
        if (block && !ahead) {
            const std::string message = "UPDATING " + block->first + ", " + block->second;
            if (stop->starts_with("fsync ") && !name.starts_with(".")) {
                // An append, flushed with the others after the last record:
                // its line was shown while it was written.
                EXPECT_EQ(shown.count(message), 1u) << *stop;
            } else {
                // An append written, or a rewrite's file flushed and put in
                // place (its bytes were written ahead, with the journal).
                ASSERT_TRUE(s.waitUntil([&] { return lastMessage(s) == message; })) << *stop << "\n"
                                                                                    << s.dump();
                // The new lines only, the rows above moved up by the terminal.
                EXPECT_LT(s.output().size() - before, 300u) << *stop;
                before = s.output().size();
                shown.insert(message);
                ++held;
            }
        }
        gate.release();
    }
    EXPECT_GE(held, 30);
    s.send(" ");
    gate.releaseUntil(s, [&] { return mainMenuShown(s); });
    EXPECT_TRUE(waitForMainMenu(s));
}

// BVLXFER's choice 1 typed through: the ticker's daily datablock to drive
// B:, with no path; the copy then begins.
::testing::AssertionResult copyDailyToB(PtySession& s, const std::string& ticker) {
    auto step = [&](const std::string& keys, int row, int col, std::string_view prompt) {
        s.send(keys);
        return s.waitForText(row, col, prompt);
    };
    if (auto shown = step("1", 10, 15, "ENTER TICKER SYMBOL OF STOCK TO BE COPIED"); !shown)
        return shown;
    if (auto shown = step(ticker + "\r", 11, 15, "TYPE SAMPLING PERIOD"); !shown) return shown;
    if (auto shown = step("D", 10, 1, "TYPE LETTER OF ALTERNATE DATABASE DRIVE"); !shown)
        return shown;
    if (auto shown = step("B", 10, 1, "ENTER PATH NAME FOR ALTERNATE DATABASE"); !shown)
        return shown;
    s.send("0\r");
    return ::testing::AssertionSuccess();
}

TEST(WorkingE2e, ACopyShowsCopyingDatablockWhileTheDatablockIsWritten) {
    BVL_REQUIRE_INSTALLED("BVLXFER");
    BVL_REQUIRE_SAMPLE();
    BVL_REQUIRE_GATE();
    SampleCopy sample;
    sample.dir().write("b/STOCK.DIR", "ALTERNATE DISK, 0 \r\n");
    FileGate gate;
    SessionOptions options = sample.session("BVLXFER");
    options.env.push_back("BVL_DRIVE_B=" + (sample.root() / "b").string());
    gate.addTo(options.env, "");
    PtySession s(options);
    gate.started();
    ASSERT_TRUE(s.waitForText(22, 10, "TYPE NUMBER OF SELECTION"));
    ASSERT_TRUE(copyDailyToB(s, "GM"));

    // The target's journal (and its folder) are flushed first, then the
    // datablock's temporary file: "COPYING DATABLOCK" stands through them all.
    auto writing = gate.next(s, [] { return false; });
    ASSERT_TRUE(writing);
    while (writing && writing->rfind("fsync .GMD.DAT.", 0) != 0) {
        EXPECT_TRUE(s.waitForText(12, 31, "COPYING DATABLOCK"));
        gate.release();
        writing = gate.next(s, [] { return false; });
    }
    ASSERT_TRUE(writing);
    EXPECT_EQ(writing->rfind("fsync .GMD.DAT.", 0), 0u) << *writing;
    EXPECT_TRUE(s.waitForText(12, 31, "COPYING DATABLOCK"));
    EXPECT_EQ(s.row(10), "");
    gate.release();
    gate.releaseUntil(s, [&] { return s.text(1, 32, 16) == "BVL COPY UTILITY"; });
    EXPECT_TRUE(s.waitForText(1, 32, "BVL COPY UTILITY"));
    EXPECT_TRUE(std::filesystem::exists(sample.root() / "b" / "GMD.DAT"));
}

// A copy's history line is written with the copy, and flushed once, when
// the program hands over: not at every copy.
TEST(WorkingE2e, ACopysHistoryLineIsFlushedWhenTheProgramHandsOver) {
    BVL_REQUIRE_INSTALLED("BVLXFER");
    BVL_REQUIRE_INSTALLED("BVLHOME");
    BVL_REQUIRE_SAMPLE();
    BVL_REQUIRE_GATE();
    SampleCopy sample;
    sample.dir().write("b/STOCK.DIR", "ALTERNATE DISK, 0 \r\n");
    const auto history = sample.root() / "state" / "brandoval" / "history.log";
    FileGate gate;
    SessionOptions options = sample.session("BVLXFER");
    options.env.push_back("BVL_DRIVE_B=" + (sample.root() / "b").string());
    options.env.push_back("XDG_STATE_HOME=" + (sample.root() / "state").string());
    gate.addTo(options.env, "");
    PtySession s(options);
    gate.started();
    ASSERT_TRUE(s.waitForText(22, 10, "TYPE NUMBER OF SELECTION"));
    std::vector<std::string> held;
    auto releaseAll = [&](const std::function<bool()>& done) {
        while (const auto stop = gate.next(s, done)) {
            held.push_back(*stop);
            gate.release();
        }
    };
    for (const char* ticker : {"GM", "IBM"}) {
        ASSERT_TRUE(copyDailyToB(s, ticker));
        releaseAll([&] {
            return s.text(1, 32, 16) == "BVL COPY UTILITY" &&
                   s.text(22, 10, 24) == "TYPE NUMBER OF SELECTION";
        });
    }
    // Both lines are in the file, on their way to the disk, neither flushed.
    const std::string lines = readBytes(history);
    EXPECT_NE(lines.find("copy of GM, D"), std::string::npos) << lines;
    EXPECT_NE(lines.find("copy of IBM, D"), std::string::npos) << lines;
    EXPECT_EQ(std::count(held.begin(), held.end(), "write history.log"), 2) << s.dump();
    EXPECT_EQ(std::count(held.begin(), held.end(), "fsync history.log"), 0);
    // Leaving for the main menu flushes them, once.
    held.clear();
    s.send("9");
    releaseAll([&] { return mainMenuShown(s); });
    EXPECT_TRUE(waitForMainMenu(s));
    EXPECT_EQ(std::count(held.begin(), held.end(), "fsync history.log"), 1);
}

TEST(WorkingE2e, AnExportShowsCollectingAndCreatingWhileItReadsAndWrites) {
    BVL_REQUIRE_INSTALLED("BVLXPT");
    BVL_REQUIRE_SAMPLE();
    BVL_REQUIRE_GATE();
    SampleCopy sample;
    std::filesystem::create_directories(sample.root() / "b");
    FileGate gate;
    SessionOptions options = sample.session("BVLXPT");
    options.env.push_back("BVL_DRIVE_B=" + (sample.root() / "b").string());
    gate.addTo(options.env, "GMD.DAT");
    PtySession s(options);
    gate.started();
    ASSERT_TRUE(s.waitForText(10, 23, "TYPE NUMBER OF YOUR SELECTION: "));
    s.send("2");
    ASSERT_TRUE(s.waitForText(22, 10, "ENTER NUMBER OF QUOTES THROUGH LAST UPDATE"));
    s.send("5\r");
    ASSERT_TRUE(s.waitForText(5, 19, "TYPE SAMPLING PERIOD FOR DIF DATA"));
    s.send("D");
    ASSERT_TRUE(s.waitForText(18, 18, "TYPE NUMBER OF YOUR SELECTION "));
    s.send("1");

    const auto reading = gate.next(s, [] { return false; });
    ASSERT_EQ(reading, "open GMD.DAT");
    EXPECT_TRUE(s.waitForText(25, 19, "COLLECTING DATA FOR DIF FILE - PLEASE WAIT"));
    gate.release();
    gate.releaseUntil(s, [&] { return s.text(10, 10, 20) == "TYPE LETTER OF DRIVE"; });
    ASSERT_TRUE(s.waitForText(10, 10, "TYPE LETTER OF DRIVE ON WHICH DIF FILE IS TO BE CREATED"));
    s.send("B");
    ASSERT_TRUE(s.waitForText(10, 1, "ENTER PATH NAME"));
    s.send("0\r");

    const auto writing = gate.next(s, [] { return false; });
    ASSERT_TRUE(writing);
    // Its temporary file written, on its way to the disk.
    EXPECT_EQ(writing->rfind("write .QUOTES.DIF.", 0), 0u) << *writing;
    EXPECT_TRUE(s.waitForText(10, 15, "CREATING FILE QUOTES.DIF ON DRIVE B: - PLEASE WAIT"));
    EXPECT_EQ(s.row(10).size(), 14u + 50u);
    gate.release();
    gate.releaseUntil(s, [&] { return s.text(5, 17, 16) == "DIF FILE CREATED"; });
    EXPECT_TRUE(s.waitForText(5, 17, "DIF FILE CREATED - PRESS ANY KEY TO CONTINUE"));
}

// A digit typed into the quotes-date field, and Backspace, each cost a few
// bytes: the terminal keeps its colours between updates. The beep of a
// refused key marks the end of what the echo sent.
TEST(WorkingE2e, ATypedDigitIsEchoedInAFewBytes) {
    BVL_REQUIRE_INSTALLED("BVLQT");
    BVL_REQUIRE_SAMPLE();
    SampleCopy sample;
    PtySession s(sample.session("BVLQT"));
    ASSERT_TRUE(s.waitForText(19, 10, "Type Number of Your Selection"));
    s.send("2");
    ASSERT_TRUE(s.waitForText(10, 10, "ENTER DATE IN YYMMDD FORMAT"));
    ASSERT_TRUE(s.waitUntil([&] { return s.cursorRow() == 10 && s.cursorCol() == 38; }));
    for (const char* key : {"8", "\x7f"}) {
        SCOPED_TRACE(key);
        const size_t before = s.output().size();
        const int bells = s.bells();
        s.send(key);
        s.send("x");  // refused: a beep
        ASSERT_TRUE(s.waitUntil([&] { return s.bells() > bells; })) << s.dump();
        EXPECT_LE(s.output().size() - before - 1, 16u);
    }
    EXPECT_EQ(s.text(10, 38, 1), " ");
}

}  // namespace
}  // namespace bvl::e2e
