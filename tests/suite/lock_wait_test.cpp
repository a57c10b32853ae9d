// The wait for another program's lock on a database: a holder that lets go
// within the wait, and the change or reading goes ahead after it; one that
// holds on longer, and each program shows its in-use screen and writes
// nothing.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "bvlqt.h"
#include "bvlxfer.h"
#include "bvlxpt.h"
#include "copy_fixture.h"
#include "dif_fixture.h"
#include "state_fixture.h"

namespace bvl {
namespace {

using namespace std::chrono_literals;
using test::filesIn;
using test::operator+;

// Another process that holds the database directory's exclusive lock, for
// `hold` or (with none) until it is let go of.
class LockHolder {
  public:
    LockHolder(const std::filesystem::path& dir, std::optional<std::chrono::milliseconds> hold) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
            (void)!::write(ready[1], "x", 1);
            if (hold)
                ::usleep(static_cast<useconds_t>(hold->count() * 1000));
            else
                ::pause();
            _exit(0);
        }
        ::close(ready[1]);
        char got = 0;
        held_ = ::read(ready[0], &got, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool held() const { return held_; }

  private:
    pid_t pid_ = -1;
    bool held_ = false;
};

bool shows(const test::RunResult& run, const std::string& text) {
    for (size_t i = 0; i <= run.frames.size(); ++i)
        for (int row = 1; row <= 25; ++row)
            if (run.screenAt(i).text(row, 1, 80).find(text) != std::string::npos) return true;
    return false;
}

TEST(LockWait, AShortHolderIsWaitedForALongOneIsReportedAndNothingIsWritten) {
    const auto copyOut = test::copyKeys("1", "IBM\rD", "B", "0") + std::vector<Key>{" "};
    const auto copyIn = test::copyKeys("2", "XRX\r", "B", "0") + std::vector<Key>{" "};
    const auto exportKeys = test::countMode(10, "D") + std::vector<Key>{"1"} +
                            test::toDestination("C", "0") + std::vector<Key>{" "};
    const struct {
        const char* what;
        ProgramMain program;
        std::vector<Key> keys;
        const char* locked;   // "C" (the current database) or "B" (the alternate one)
        const char* written;  // the file of the database that the work writes
        const char* inUse;    // the program's in-use screen
        const char* done;     // what it shows when it went ahead
    } cases[] = {
        {"BVLQT's update",
         bvlQtMain,
         {"1", " ", " "},
         "C",
         "STOCK.DIR",
         "DATABASE IN USE BY ANOTHER PROGRAM - PRESS ANY KEY TO CONTINUE",
         "UPDATE COMPLETED"},
        {"BVLXFER writing a copy", bvlXferMain, copyOut, "B", "STOCK.DIR",
         "DATABASE IN USE BY ANOTHER PROGRAM - CANNOT COPY DATABLOCK", "SELECTION"},
        {"BVLXFER reading a copy", bvlXferMain, copyIn, "B", nullptr,
         "DATABASE IN USE BY ANOTHER PROGRAM - CANNOT COPY DATABLOCK", "SELECTION"},
        {"BVLXPT's export", bvlXptMain, exportKeys, "C", "QUOTES.DIF",
         "DATABASE IN USE BY ANOTHER PROGRAM", "DIF FILE CREATED"},
    };
    for (const auto& c : cases) {
        for (const bool longer : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (longer ? ", held longer" : ", held shorter"));
            test::TestMachine m;
            test::StateHome state;
            test::putSample(m);
            test::putDatabase(m, "B:\\", test::alternateDirectory(), 50);
            m.files.setLockWait(1500ms);
            const auto stocks = m.driveC / "STOCKS";
            const auto dir = std::string(c.locked) == "C" ? stocks : m.driveB;
            const auto before = filesIn(stocks);
            const auto beforeB = filesIn(m.driveB);
            LockHolder holder(
                dir, longer ? std::nullopt : std::optional<std::chrono::milliseconds>(300ms));
            ASSERT_TRUE(holder.held());
            const auto run = m.run(c.program, c.keys);
            if (longer) {
                if (c.inUse) {
                    EXPECT_TRUE(shows(run, c.inUse));
                }
                EXPECT_EQ(test::differing(filesIn(stocks), before), "");
                EXPECT_EQ(test::differing(filesIn(m.driveB), beforeB), "");
            } else {
                EXPECT_FALSE(shows(run, "IN USE"));
                EXPECT_TRUE(shows(run, c.done));
                if (c.written) {
                    const auto& now = filesIn(dir);
                    const auto& was = dir == stocks ? before : beforeB;
                    EXPECT_TRUE(!was.count(c.written) || now.at(c.written) != was.at(c.written));
                } else {
                    EXPECT_NE(test::differing(filesIn(stocks), before), "");
                }
            }
        }
    }
}

}  // namespace
}  // namespace bvl
