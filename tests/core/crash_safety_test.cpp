#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "database_fixture.h"
#include "sync_probe.h"

namespace bvl {
namespace {

using test::datablockBytes;
using test::entryOf;
using test::fileNames;
using test::headerOf;
using test::quotesOf;
using test::TestMachine;

// One write operation of the database on a fresh machine: how the files look
// before, the operation, and how its file must look after it succeeded.
struct Operation {
    const char* what;
    std::function<void(TestMachine&)> prepare;
    std::function<bool(TestMachine&, StockDirectory&)> run;
    const char* file;  // host path under C:
    std::string after;
};

const StockDirectory kOldDirectory{"L", {entryOf("IBM CORP", "IBM", "D", 0, 55)}};

void prepareDatabase(TestMachine& m, int held) {
    m.write(m.driveC, "DB/STOCK.DIR", directoryText(kOldDirectory));
    m.write(m.driveC, "DB/IBMD.DAT", datablockBytes(headerOf(60, 10), quotesOf(0, held)));
}

std::vector<Operation> operations() {
    StockDirectory newDirectory = kOldDirectory;
    newDirectory.entries.push_back(entryOf("XEROX", "XRX", "W", 0, 3));
    const Datablock newBlock{headerOf(265, 20), quotesOf(100, 30)};
    return {
        {"saveDirectory over an old file", [](TestMachine& m) { prepareDatabase(m, 55); },
         [newDirectory](TestMachine& m, StockDirectory&) {
             return saveDirectory(m.files, "C:\\DB\\", newDirectory).ok();
         },
         "DB/STOCK.DIR", directoryText(newDirectory)},
        {"saveDirectory of a new file",
         [](TestMachine& m) { std::filesystem::create_directories(m.driveC / "DB"); },
         [newDirectory](TestMachine& m, StockDirectory&) {
             return saveDirectory(m.files, "C:\\DB\\", newDirectory).ok();
         },
         "DB/STOCK.DIR", directoryText(newDirectory)},
        {"writeDatablock over an old file", [](TestMachine& m) { prepareDatabase(m, 55); },
         [newBlock](TestMachine& m, StockDirectory&) {
             return writeDatablock(m.files, "C:\\DB\\", "IBM", "D", newBlock).ok();
         },
         "DB/IBMD.DAT", datablockBytes(newBlock.header, newBlock.quotes)},
        {"appendQuotes, append path", [](TestMachine& m) { prepareDatabase(m, 52); },
         [](TestMachine& m, StockDirectory& d) {
             d.entries[0].quoteCount = 52;
             return appendQuotes(m.files, "C:\\DB\\", d, 0, quotesOf(52, 8)).ok();
         },
         "DB/IBMD.DAT", datablockBytes(headerOf(60, 10), quotesOf(0, 60))},
        {"appendQuotes, rewrite path", [](TestMachine& m) { prepareDatabase(m, 55); },
         [](TestMachine& m, StockDirectory& d) {
             return appendQuotes(m.files, "C:\\DB\\", d, 0, quotesOf(55, 8)).ok();
         },
         "DB/IBMD.DAT", datablockBytes(headerOf(60, 10), quotesOf(13, 50))},
    };
}

TEST(CrashSafety, AFailureAtAnyFileOperationLeavesTheOldFileWholeAndIsReported) {
    for (const auto& op : operations()) {
        for (const FileFault fault : {FileFault::DiskFull, FileFault::IoError}) {
            bool completed = false;
            for (int k = 1; !completed && k < 100; ++k) {
                TestMachine m;
                op.prepare(m);
                const std::string old = m.read(m.driveC, op.file);
                const bool existed = m.exists(m.driveC, op.file);
                const auto namesBefore = fileNames(m.driveC / "DB");
                StockDirectory directory = kOldDirectory;
                m.files.failOperation(k, fault);
                const bool ok = op.run(m, directory);
                completed = m.files.operationCount() < k;  // no failure was reached
                const std::string where = std::string(op.what) + ", operation " + std::to_string(k);
                if (completed) {
                    EXPECT_TRUE(ok) << where;
                    EXPECT_TRUE(m.read(m.driveC, op.file) == op.after) << where;
                } else {
                    EXPECT_FALSE(ok) << where;
                    EXPECT_EQ(m.exists(m.driveC, op.file), existed) << where;
                    // Compared whole, shown short: the old bytes, none of the new.
                    const std::string now = m.read(m.driveC, op.file);
                    EXPECT_TRUE(now == old)
                        << where << ": " << now.size() << " bytes, not " << old.size();
                    // The caller's directory is as it was.
                    StockDirectory expected = kOldDirectory;
                    if (std::string(op.what) == "appendQuotes, append path")
                        expected.entries[0].quoteCount = 52;
                    EXPECT_EQ(directory, expected) << where;
                }
                // No temporary file is left behind.
                auto names = namesBefore;
                if (completed && !existed) {
                    names.push_back(std::filesystem::path(op.file).filename().string());
                    std::sort(names.begin(), names.end());
                }
                EXPECT_EQ(fileNames(m.driveC / "DB"), names) << where;
            }
            EXPECT_TRUE(completed) << op.what;
        }
    }
}

std::string octal(mode_t bits) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(bits & 07777));
    return text;
}

// A file that a write operation replaces keeps the permissions it had (a new
// one gets those of the umask), and its new bytes are on the disk before they
// take its name: the file it is renamed from was flushed after its last
// write, and the folder after the rename. What is written to it in place is
// flushed too. (Other files, such as a lock, are not looked at.)
TEST(CrashSafety, AWrittenFileKeepsItsPermissionsAndIsFlushedBeforeItTakesTheName) {
    {
        // The probe sees a file renamed before it was flushed.
        TestMachine m;
        const auto dir = std::filesystem::canonical(m.driveC);
        test::SyncProbe probe;
        const int fd = ::open((dir / "NEW").c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
        ASSERT_EQ(std::rename((dir / "NEW").c_str(), (dir / "OLD").c_str()), 0);
        const auto renames = probe.renames();
        ASSERT_EQ(renames.size(), 1u);
        EXPECT_EQ(renames[0].to, dir / "OLD");
        EXPECT_FALSE(renames[0].fromFlushed);
        EXPECT_EQ(probe.unflushed(), std::vector<std::filesystem::path>{dir / "OLD"});
    }
    const mode_t umask = ::umask(0);
    ::umask(umask);
    for (const auto& op : operations()) {
        for (const mode_t mode : {0644, 0640}) {
            TestMachine m;
            op.prepare(m);
            const std::filesystem::path file = std::filesystem::canonical(m.driveC) / op.file;
            const bool existed = std::filesystem::exists(file);
            if (existed) {
                ASSERT_EQ(::chmod(file.c_str(), mode), 0);
            }
            const std::string where = std::string(op.what) + ", mode " + octal(mode);
            StockDirectory directory = kOldDirectory;
            test::SyncProbe probe;
            ASSERT_TRUE(op.run(m, directory)) << where;
            struct stat st {};
            ASSERT_EQ(::stat(file.c_str(), &st), 0) << where;
            EXPECT_EQ(octal(st.st_mode), octal(existed ? mode : (0666 & ~umask))) << where;
            for (const auto& r : probe.renames()) {
                if (r.to != file) continue;
                EXPECT_TRUE(r.fromFlushed) << where << ": " << r.from << " not flushed";
                EXPECT_TRUE(r.folderFlushed) << where << ": folder not flushed after the rename";
            }
            for (const auto& path : probe.unflushed())
                EXPECT_NE(path, file) << where << ": written and not flushed";
        }
    }
}

// A directory flush that fails is a write that failed: the replace is told
// and the old file stands (a new one is not left). A file system that cannot
// flush directories at all (fsync gives EINVAL) is no failure.
TEST(CrashSafety, AFailedDirectoryFlushIsAFailedWriteExceptWhereDirectoriesCannotBeFlushed) {
    for (const auto& op : operations()) {
        // An append in place makes no name: it flushes no directory.
        if (std::string(op.what) == "appendQuotes, append path") continue;
        for (const int error : {EIO, ENOSPC, EINVAL}) {
            TestMachine m;
            op.prepare(m);
            const std::string old = m.read(m.driveC, op.file);
            const bool existed = m.exists(m.driveC, op.file);
            const auto names = fileNames(m.driveC / "DB");
            StockDirectory directory = kOldDirectory;
            const std::string where = std::string(op.what) + ", " + std::strerror(error);
            bool ok = false;
            {
                test::SyncProbe probe;
                probe.failDirectoryFlushes(error);
                ok = op.run(m, directory);
            }
            if (error == EINVAL) {
                EXPECT_TRUE(ok) << where;
                EXPECT_TRUE(m.read(m.driveC, op.file) == op.after) << where;
                continue;
            }
            EXPECT_FALSE(ok) << where;
            EXPECT_EQ(m.exists(m.driveC, op.file), existed) << where;
            EXPECT_TRUE(m.read(m.driveC, op.file) == old) << where;
            EXPECT_EQ(fileNames(m.driveC / "DB"), names) << where;
        }
    }
}

TEST(CrashSafety, AnAppendThatFailedPartWayIsMadeGoodByTheNextOne) {
    // The append path writes at the end of the old file; a failure there may
    // leave nothing of the new lines, and the next append gives exactly the
    // counted quotes and the new ones.
    for (int k = 1; k <= 6; ++k) {
        TestMachine m;
        prepareDatabase(m, 40);
        StockDirectory d = kOldDirectory;
        d.entries[0].quoteCount = 40;
        m.files.failOperation(k);
        if (appendQuotes(m.files, "C:\\DB\\", d, 0, quotesOf(40, 5))) continue;
        m.files.failOperation(0);
        ASSERT_TRUE(appendQuotes(m.files, "C:\\DB\\", d, 0, quotesOf(40, 5))) << k;
        EXPECT_EQ(d.entries[0].quoteCount, 45) << k;
        EXPECT_EQ(m.read(m.driveC, "DB/IBMD.DAT"),
                  datablockBytes(headerOf(60, 10), quotesOf(0, 45)))
            << k;
    }
}

}  // namespace
}  // namespace bvl
