// What the programs and bvl say when a database is not as a change needs
// it: a permission refused names the permission, the host path and the
// user; an empty journal is said to be empty and goes; a symbolic link where
// STOCK.DIR or a datablock stands is refused before the first UPDATING line;
// lines after the counted quotes that an update cuts off are said on its
// screen and written to the history.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bvlqt.h"
#include "child_run.h"
#include "database.h"
#include "state_fixture.h"

namespace bvl {
namespace {

namespace fs = std::filesystem;
using test::bvlRun;
using test::differing;
using test::filesIn;
using test::operator+;

constexpr uid_t kNobody = 65534;

bool showsAnywhere(const test::RunResult& run, const std::string& text) {
    std::vector<Screen> screens;
    for (const auto& frame : run.shown) screens.push_back(frame.screen);
    screens.push_back(run.last);
    for (const auto& screen : screens)
        for (int row = 1; row <= 25; ++row)
            if (screen.text(row, 1, 80).find(text) != std::string::npos) return true;
    return false;
}

class Messages : public ::testing::Test {
  protected:
    void SetUp() override {
        test::putSample(m);
        stocks = fs::canonical(m.driveC / "STOCKS");
    }
    // A change of AA's and AXP's daily datablocks cut short by the end of its
    // process: its journal is left.
    void leaveAJournal() {
        test::leaveAnUpdateCutShort(m.files);
        ASSERT_TRUE(fs::exists(stocks / kJournalFile));
    }
    static std::vector<Key> updateKeys() {
        return std::vector<Key>{"1"} + std::vector<Key>(12, " ");
    }

    test::TestMachine m;
    test::StateHome state;
    fs::path stocks;
};

// Runs bvl with `args` in a child process as nobody; its standard error.
std::optional<std::string> bvlAsNobody(const std::vector<std::string>& args,
                                       const fs::path& stateHome) {
    int pipe[2];
    if (::pipe(pipe) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            _exit(99);
        ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
        const auto done = bvlRun(args);
        [[maybe_unused]] const ssize_t n = ::write(pipe[1], done.err.data(), done.err.size());
        _exit(done.status);
    }
    ::close(pipe[1]);
    std::string err;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, static_cast<size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 99)
        return std::nullopt;
    return err;
}

// A database of root's with a journal left in it, met by nobody: each
// command says permission, the host file and the user, never a DOS name nor
// a fault it did not meet; nothing changes and the journal stays.
TEST_F(Messages, APermissionRefusedIsSaidWithTheHostPathAndTheUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the database must belong to a user other than the one the "
                        "commands run as";
    leaveAJournal();
    const auto left = filesIn(stocks);
    // nobody may reach the database and read it, and keep its own state.
    for (fs::path dir = stocks; dir != dir.root_path(); dir = dir.parent_path())
        ::chmod(dir.c_str(), 0755);
    const fs::path nobodyState = state.root / "nobody";
    const fs::path out = state.root / "csv";
    for (const auto& dir : {nobodyState, out}) {
        fs::create_directories(dir);
        ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
    }
    ::chmod(state.root.c_str(), 0755);
    const passwd* nobody = ::getpwuid(kNobody);
    const std::string user = nobody != nullptr ? nobody->pw_name : "uid 65534";
    const std::vector<std::vector<std::string>> commands = {
        {"update", "--date", "870710", stocks.string()},
        {"csv", stocks.string(), out.string()},
        {"journal", "--roll-back", stocks.string()},
        {"undo", stocks.string()},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        const auto err = bvlAsNobody(args, nobodyState);
        if (!err) GTEST_SKIP() << "cannot run as an unprivileged user";
        EXPECT_NE(err->find(stocks.string() + "/"), std::string::npos) << *err;
        EXPECT_NE(err->find(": permission denied to user " + user), std::string::npos) << *err;
        for (const char* wrong : {"C:\\", "STOCK.DIR cannot be read", "disk error"})
            EXPECT_EQ(err->find(wrong), std::string::npos) << *err;
        EXPECT_EQ(differing(filesIn(stocks), left), "");
    }
}

// nobody's own database with a datablock of root's in it: the update's
// write of it fails, and the stop names the file, the permission and the
// user.
TEST_F(Messages, AnUpdateStoppedByAPermissionRefusedNamesIt) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the datablock must belong to a user other than the one the "
                        "update runs as";
    for (fs::path dir = stocks.parent_path(); dir != dir.root_path(); dir = dir.parent_path())
        ::chmod(dir.c_str(), 0755);
    for (const auto& entry : fs::recursive_directory_iterator(stocks))
        ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(stocks.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((stocks / "IBMD.DAT").c_str(), 0, 0), 0);
    const fs::path nobodyState = state.root / "nobody";
    fs::create_directories(nobodyState);
    ASSERT_EQ(::chown(nobodyState.c_str(), kNobody, kNobody), 0);
    ::chmod(state.root.c_str(), 0755);
    const auto before = filesIn(stocks);
    const auto err = bvlAsNobody({"update", "--date", "870710", stocks.string()}, nobodyState);
    if (!err) GTEST_SKIP() << "cannot run as an unprivileged user";
    const passwd* nobody = ::getpwuid(kNobody);
    const std::string user = nobody != nullptr ? nobody->pw_name : "uid 65534";
    EXPECT_EQ(err->rfind("bvl update: a write failed (" + (stocks / "IBMD.DAT").string() + ": ", 0),
              0u)
        << *err;
    EXPECT_NE(err->find(" permission"), std::string::npos) << *err;
    EXPECT_NE(err->find(" user " + user + "); DATABASE UNCHANGED"), std::string::npos) << *err;
    EXPECT_EQ(differing(filesIn(stocks), before), "");
}

TEST_F(Messages, AnEmptyJournalIsSaidToBeEmptyAndRemoved) {
    const auto before = filesIn(stocks);
    m.write(stocks, kJournalFile, "");
    const auto done = bvlRun({"journal", stocks.string()});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, "bvl journal: " + stocks.string() +
                            ": STOCK.JNL is empty: it holds no change to roll back (a change "
                            "whose journal could not be removed, or one cut short before its "
                            "first record); removed\n");
    EXPECT_EQ(differing(filesIn(stocks), before), "");
}

// A symbolic link where the update would write, to a file outside the
// database: refused before the first UPDATING line, nothing written.
TEST_F(Messages, ASymbolicLinkIsRefusedBeforeTheFirstUpdatingLine) {
    for (const char* name : {"STOCK.DIR", "IBMD.DAT"}) {
        SCOPED_TRACE(name);
        test::TestMachine machine;
        test::putSample(machine);
        const fs::path dir = fs::canonical(machine.driveC / "STOCKS");
        fs::rename(dir / name, machine.root / name);
        fs::create_symlink(machine.root / name, dir / name);
        const auto before = filesIn(dir);
        const auto target = host::readFile(machine.root / name);

        const auto done = bvlRun({"update", "--date", "870710", dir.string()});
        EXPECT_EQ(done.status, 1);
        EXPECT_EQ(done.out.find("UPDATING"), std::string::npos) << done.out;
        EXPECT_EQ(done.err, "bvl update: " + (dir / name).string() +
                                ": a symbolic link, which no change writes through; nothing "
                                "written\n");
        const auto lines = state.history();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().text, std::string("C:\\") + name +
                                         " is a symbolic link, which no change writes through: "
                                         "nothing written");

        const auto run = machine.run(bvlQtMain, updateKeys());
        EXPECT_FALSE(showsAnywhere(run, "UPDATING"));
        EXPECT_TRUE(showsAnywhere(run, "DATABASE FILE ERROR"));
        EXPECT_EQ(differing(filesIn(dir), before), "");
        EXPECT_EQ(host::readFile(machine.root / name), target);
        EXPECT_TRUE(fs::is_symlink(dir / name));
    }
}

// A datablock left longer than STOCK.DIR counts (a change rolled back with
// `bvl journal --roll-back` while the datablock had changed since): the
// update's append cuts the uncounted lines off, and says so.
TEST_F(Messages, LinesBeyondTheCountCutOffByAnUpdateAreSaidAndKept) {
    const std::string aa = host::readFile(stocks / "AAD.DAT").value();
    const std::string last = aa.substr(aa.rfind("\r\n", aa.size() - 3) + 2);
    m.write(stocks, "AAD.DAT", aa + last + last);
    const auto counted = parseDirectory(*host::readFile(stocks / "STOCK.DIR")).value();
    const int held = counted.entries[*findEntry(counted, "AA", "D")].quoteCount;

    const auto done = bvlRun({"update", "--date", "870710", stocks.string()});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.out.find("UPDATING AA, D\nAA, D: 2 QUOTES BEYOND STOCK.DIR COUNT REMOVED\n"),
              std::string::npos)
        << done.out;
    EXPECT_EQ(done.out.find("QUOTES BEYOND", done.out.find("REMOVED")), std::string::npos)
        << done.out;  // said of AA's daily datablock only
    bool written = false;
    for (const auto& line : state.history())
        written =
            written || line.text == "AA, D: 2 lines after the quotes that STOCK.DIR counts cut off";
    EXPECT_TRUE(written);
    // The file holds the counted quotes and the new one, nothing after them.
    const auto now = parseDirectory(*host::readFile(stocks / "STOCK.DIR")).value();
    const auto& entry = now.entries[*findEntry(now, "AA", "D")];
    EXPECT_EQ(entry.quoteCount, held + 1);
    const std::string updated = host::readFile(stocks / "AAD.DAT").value();
    EXPECT_EQ(updated.rfind(aa, 0), 0u);
    EXPECT_EQ(std::count(updated.begin() + aa.size(), updated.end(), '\n'), 1);

    // BVLQT says the same on its screen, in its own words.
    test::TestMachine again;
    test::putSample(again);
    again.write(again.driveC / "STOCKS", "AAD.DAT", aa + last + last);
    const auto run = again.run(bvlQtMain, updateKeys());
    EXPECT_TRUE(showsAnywhere(run, "AA, D: 2 QUOTES BEYOND STOCK.DIR COUNT REMOVED"));
    EXPECT_TRUE(showsAnywhere(run, "UPDATE COMPLETED"));
}

}  // namespace
}  // namespace bvl
