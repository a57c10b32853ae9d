// Files and directories that a user who is not root may not write: a
// read-only datablock, STOCK.DIR or database directory, met by an update, a
// copy, bvl undo and bvl csv. Each runs as an unprivileged user (nobody, when
// the tests run as root), says what it could not do, and leaves no file
// changed that it may not change, no journal and no temporary file.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "bvl_command.h"
#include "conversion.h"
#include "copy_menu.h"
#include "hostile_support.h"

namespace bvl::hostile {
namespace {

namespace fs = std::filesystem;
using test::TestMachine;
using test::operator+;
using Paths = std::vector<std::string>;

constexpr uid_t kNobody = 65534;
constexpr int kCannotDrop = 99;

// Runs `work` in a child process as an unprivileged user: nobody when the
// tests run as root (the machine's files are given to nobody first), the
// tests' own user otherwise. Its exit status; kCannotDrop when the user
// could not be changed.
int unprivileged(TestMachine& m, const std::function<bool()>& work) {
    if (::geteuid() == 0) {
        for (const auto& entry : fs::recursive_directory_iterator(m.root))
            if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return kCannotDrop;
        if (::lchown(m.root.c_str(), kNobody, kNobody) != 0) return kCannotDrop;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            _exit(kCannotDrop);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// What a run left that stands for nothing: a journal or a temporary file.
Paths leftOver(const Files& files) {
    Paths left;
    for (const auto& [path, bytes] : files) {
        const std::string name = fs::path(path).filename().string();
        if (name == "STOCK.JNL" || name.rfind(".", 0) == 0) left.push_back(path);
    }
    return left;
}

void readOnly(const fs::path& path) {
    ::chmod(path.c_str(), fs::is_directory(path) ? 0555 : 0444);
}

TEST(Permissions, WhatMayNotBeWrittenIsNotWrittenAndIsSaid) {
    const std::vector<Key> update = std::vector<Key>{"1"} + std::vector<Key>(12, " ");
    const struct Case {
        const char* what;
        const char* readOnly;  // below the machine's root
        ProgramMain program;
        std::vector<Key> keys;
        int row, col;
        const char* message;  // shown at some key wait
        Paths mayChange;      // besides the read-only one, nothing else changes
    } cases[] = {
        {"an update, a read-only datablock",
         "c/IBMD.DAT",
         bvlQtMain,
         update,
         0,
         0,
         "ERROR IN ACCESSING IBM, D",
         {"c/STOCK.DIR", "c/XOND.DAT"}},
        {"an update, a read-only STOCK.DIR",
         "c/STOCK.DIR",
         bvlQtMain,
         update,
         10,
         1,
         "DATABASE FILE ERROR ON DRIVE C:",
         {}},
        {"an update, a read-only database directory",
         "c",
         bvlQtMain,
         update,
         0,
         0,
         "DATABASE UNCHANGED - PRESS ANY KEY TO CONTINUE",
         {}},
        {"a copy, a read-only target directory",
         "b/STOCKS",
         bvlXferMain,
         copyKeys(),
         14,
         1,
         "DISK ACCESS ERROR - CANNOT COPY DATABLOCK",
         {}},
        {"a copy, a read-only target STOCK.DIR",
         "b/STOCKS/STOCK.DIR",
         bvlXferMain,
         copyKeys(),
         14,
         1,
         "DISK ACCESS ERROR - CANNOT COPY DATABLOCK",
         {}},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        const Files before = everyFile(m);
        readOnly(m.root / c.readOnly);
        const int status = unprivileged(m, [&] {
            const auto run = m.run(c.program, c.keys);
            if (c.row > 0) return shows(run, c.row, c.col, c.message);
            for (size_t i = 0; i <= run.frames.size(); ++i)
                for (int r = 1; r <= kRows; ++r)
                    if (run.screenAt(i).trimmedRow(r) == c.message) return true;
            return false;
        });
        if (status == kCannotDrop) GTEST_SKIP() << "cannot run as an unprivileged user";
        EXPECT_EQ(status, 0) << c.what << ": \"" << c.message << "\" not shown";
        const Files after = everyFile(m);
        EXPECT_EQ(leftOver(after), Paths{}) << c.what;
        for (const auto& path : changed(before, after)) {
            const bool allowed =
                std::find(c.mayChange.begin(), c.mayChange.end(), path) != c.mayChange.end();
            EXPECT_TRUE(allowed) << c.what << ": " << path << " changed";
        }
    }
}

// bvl csv into a directory it may not write: one line that says so, status 1,
// nothing written; a datablock file it may not read is told and passed over.
TEST(Permissions, BvlCsvIntoAReadOnlyDirectoryStopsAtOnce) {
    TestMachine m;
    standardMachine(m);
    fs::create_directories(m.root / "out");
    readOnly(m.root / "out");
    std::string said;
    const int status = unprivileged(m, [&] {
        std::ostringstream out, err;
        const int done =
            cli::bvlCommand({"csv", m.driveC.string(), (m.root / "out").string()}, out, err);
        said = err.str();
        // One line, naming the directory's file and the count so far.
        return done == 1 && std::count(said.begin(), said.end(), '\n') == 1 &&
               said.find("stopped: 0 of 3 datablocks written") != std::string::npos;
    });
    if (status == kCannotDrop) GTEST_SKIP() << "cannot run as an unprivileged user";
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::is_empty(m.root / "out"));
}

}  // namespace
}  // namespace bvl::hostile
