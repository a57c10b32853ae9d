#include <gtest/gtest.h>

#include "bvlqt.h"
#include "qt_database.h"
#include "update_screen_texts.h"

namespace bvl {
namespace {

using qt_test::QtDatabase;
using qt_test::quotes;
using qt_test::rows;
using qt_test::transferLine;
using test::kUpdateCompleted;
using test::kUpdateHeading;
using test::RunEnd;
using test::TestMachine;
using test::operator+;
using Rows = std::vector<std::string>;

std::string record(const std::string& ticker) {
    return transferLine(ticker, 12, 10, 11, 500);
}

TEST(QtRunFiles, TransferFileThatCannotBeReadEndsTheRunWithNothingWritten) {
    const char* cases[] = {
        nullptr,                                              // missing
        "IBM,0,0,12,10,11,500\r\nXON,0,0,12,10,11\r\n",       // last record broken off
        "IBM,0,0,12,10,11,500\r\nXON,0,0,12,ten,11,500\r\n",  // a number that is not one
    };
    for (const char* bytes : cases) {
        TestMachine m;
        m.clock.dateText = "07-06-1987";
        m.writeConfig();
        QtDatabase(m)
            .add("IBM", "D", quotes({"870703"}))
            .add("XON", "D", quotes({"870703"}))
            .save();
        if (bytes) m.write(m.driveC, "QUOTES.PRN", bytes);
        const auto before = qt_test::snapshot(m.driveC);
        const auto run = m.run(bvlQtMain, {"1", " "});
        ASSERT_EQ(run.frames.size(), 2u);
        const Screen& s = run.frames[1].screen;
        Rows expected(25);
        expected[9] = "           MARKET LINK FILE ACCESS ERROR - PRESS ANY KEY TO CONTINUE";
        EXPECT_EQ(rows(s, 1, 25), expected) << (bytes ? bytes : "missing");
        EXPECT_TRUE(s.cursorVisible);
        EXPECT_EQ(s.cursorCol, 70);
        EXPECT_EQ(run.end, RunEnd::Handover);
        EXPECT_EQ(qt_test::snapshot(m.driveC), before);
    }
}

TEST(QtRunFiles, EmptyTransferFileOnAWeekdayWritesTheDirectoryBackUnchanged) {
    TestMachine m;
    m.clock.dateText = "07-06-1987";
    m.writeConfig();
    // LF line ends, as another program may leave them: what is written back
    // shows that STOCK.DIR was saved, with the same contents.
    QtDatabase database(m);
    database.add("IBM", "D", quotes({"870703"}));
    std::string lf = directoryText(database.directory);
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    m.write(m.driveC, "STOCK.DIR", lf);
    m.write(m.driveC, "QUOTES.PRN", "\r\n");
    const std::string datablock = m.read(m.driveC, "IBMD.DAT");
    const auto run = m.run(bvlQtMain, {"1", " "});
    ASSERT_EQ(run.frames.size(), 2u);
    EXPECT_EQ(rows(run.frames[1].screen, 1, 2),
              (Rows{"NO QUOTES IN MARKET LINK FILE - PRESS ANY KEY TO CONTINUE", ""}));
    EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"), directoryText(database.directory));
    EXPECT_EQ(m.read(m.driveC, "IBMD.DAT"), datablock);
}

TEST(QtRunFiles, WeekendDateIsAskedAgainAndEscLeavesEveryFileAsItWas) {
    for (const char* transfer : {"", "IBM,0,0,12,10,11,500\r\n"}) {
        TestMachine m;
        m.clock.dateText = "07-04-1987";  // Saturday
        m.writeConfig();
        QtDatabase(m).add("IBM", "D", quotes({"870703"})).save();
        m.write(m.driveC, "QUOTES.PRN", transfer);
        const auto before = qt_test::snapshot(m.driveC);
        const auto run = m.run(bvlQtMain, {"1", "8", kEsc});
        ASSERT_EQ(run.frames.size(), 3u);
        const Screen& prompt = run.frames[1].screen;
        EXPECT_EQ(prompt.trimmedRow(1), "DATE FOR MARKET LINK QUOTES CANNOT BE SATURDAY OR SUNDAY");
        EXPECT_EQ(prompt.trimmedRow(10), "         ENTER CORRECT DATE IN YYMMDD FORMAT");
        EXPECT_EQ(prompt.cursorCol, 46);
        EXPECT_TRUE(prompt.cursorVisible);
        EXPECT_EQ(run.frames[2].screen.trimmedRow(10),
                  "         ENTER CORRECT DATE IN YYMMDD FORMAT 8");
        EXPECT_EQ(run.end, RunEnd::Handover);
        EXPECT_EQ(qt_test::snapshot(m.driveC), before);
    }
}

TEST(QtRunFiles, DateTypedAtTheWeekendPromptIsTheDateOfTheRun) {
    TestMachine m;
    m.clock.dateText = "07-04-1987";  // Saturday
    m.writeConfig();
    QtDatabase(m).add("IBM", "D", quotes({"870703"})).save();
    m.write(m.driveC, "QUOTES.PRN", record("IBM"));
    // A refused date, then the plain prompt; a Sunday, then the weekend
    // prompt again; then Monday 870706, three days after the Friday.
    const auto keys = std::vector<Key>{"1"} + typed("87\r ") + typed("870705\r") +
                      typed("870706\r") + std::vector<Key>{" "};
    const auto run = m.run(bvlQtMain, keys);
    EXPECT_EQ(run.frames.at(4).screen.trimmedRow(20),
              "         DATE INCORRECT - PLEASE ENTER AGAIN");
    const Screen& plain = run.frames.at(5).screen;
    EXPECT_EQ(plain.trimmedRow(1), "");
    EXPECT_EQ(plain.trimmedRow(10), "         ENTER DATE IN YYMMDD FORMAT");
    EXPECT_EQ(run.frames.at(12).screen.trimmedRow(1),
              "DATE FOR MARKET LINK QUOTES CANNOT BE SATURDAY OR SUNDAY");
    const Screen& done = run.frames.back().screen;
    EXPECT_EQ(rows(done, 1, 7),
              (Rows{kUpdateHeading, "", "", "UPDATING IBM, D", "", "", kUpdateCompleted}));
    EXPECT_EQ(qt_test::entryOf(qt_test::directoryOn(m), "IBM", "D").lastDate, "870706");
}

TEST(QtRunFiles, DatablockAtCapacityKeepsItsNewestQuotesLessTheHeadroom) {
    TestMachine m;
    m.clock.dateText = "07-03-1987";  // Friday
    m.writeConfig();
    const auto history = qt_test::weekdaysEndingOn("870702", 60);
    QtDatabase(m).add("IBM", "D", history, 60, 10).add("XON", "D", quotes({"870702"})).save();
    m.write(m.driveC, "QUOTES.PRN", record("IBM") + record("XON"));
    const auto run = m.run(bvlQtMain, {"1", " "});
    EXPECT_EQ(run.end, RunEnd::Handover);
    std::vector<QuoteRecord> expected(history.begin() + 11, history.end());
    expected.push_back({"870703", 500, 12, 10, 11});
    EXPECT_EQ(qt_test::quotesOf(m, "IBM", "D"), expected);
    const auto directory = qt_test::directoryOn(m);
    const auto& entry = qt_test::entryOf(directory, "IBM", "D");
    EXPECT_EQ(entry.quoteCount, 50);
    EXPECT_EQ(entry.firstDate, history[11].date);
    EXPECT_EQ(entry.lastDate, "870703");
    EXPECT_EQ(m.read(m.driveC, "IBMD.DAT").substr(0, 10), " 60 , 10 ,");
    EXPECT_EQ(qt_test::entryOf(directory, "XON", "D").quoteCount, 2);
}

// Three datablocks one day behind on 850108; BBB holds `count` quotes.
void prepareThree(TestMachine& m, int count, int capacity) {
    m.clock.dateText = "01-08-1985";
    m.writeConfig();
    QtDatabase(m)
        .add("AAA", "D", quotes({"850107"}))
        .add("BBB", "D", qt_test::weekdaysEndingOn("850107", count), capacity, 10)
        .add("CCC", "D", quotes({"850107"}))
        .save();
    m.write(m.driveC, "QUOTES.PRN", record("AAA") + record("BBB") + record("CCC"));
}

TEST(QtFileError, AWriteThatFailsStopsTheRunAndPutsEveryFileBack) {
    // BBB's file work fails at its write (an append), its flush or its
    // rename (a rewrite at capacity), found among the operations of a clean
    // run; or its file may not be written. AAA's quote, added before, goes
    // back too, and CCC is not reached; the appends are flushed together
    // after the last record, so a flush that fails shows once CCC's append
    // is written, and CCC goes back as well.
    struct Case {
        const char* what;
        int capacity;
        FileOp op;  // the operation that fails; Open with read-only for none
        FileFault fault;
        bool cccReached;
    };
    const Case cases[] = {
        {"appending, the disk full at the write", 100, FileOp::Write, FileFault::DiskFull, false},
        {"appending, an I/O error at the flush", 100, FileOp::Flush, FileFault::IoError, true},
        {"rewriting at capacity, at the rename", 50, FileOp::Rename, FileFault::IoError, false},
        {"a read-only datablock", 100, FileOp::Open, FileFault::ReadOnly, false},
    };
    for (const auto& c : cases) {
        TestMachine counted;
        prepareThree(counted, 50, c.capacity);
        counted.files.failOperation(0);
        counted.run(bvlQtMain, {"1", " "});
        const auto clean = qt_test::snapshot(counted.driveC);
        TestMachine m;
        prepareThree(m, 50, c.capacity);
        const auto before = qt_test::snapshot(m.driveC);
        if (c.fault == FileFault::ReadOnly)
            std::filesystem::permissions(m.driveC / "BBBD.DAT", std::filesystem::perms(0444));
        else
            m.files.failOperation(test::operationNumber(counted.files, c.op, "C:BBBD.DAT"),
                                  c.fault);
        const auto run = m.run(bvlQtMain, {"1", " "});
        ASSERT_EQ(run.frames.size(), 2u) << c.what;
        Rows shown{kUpdateHeading, "", "", "UPDATING AAA, D", "", "UPDATING BBB, D", ""};
        if (c.cccReached) shown.insert(shown.end(), {"UPDATING CCC, D", ""});
        shown.insert(shown.end(), {"ERROR IN ACCESSING BBB, D", "", "",
                                   "DATABASE UNCHANGED - PRESS ANY KEY TO CONTINUE", ""});
        EXPECT_EQ(rows(run.frames[1].screen, 1, static_cast<int>(shown.size())), shown) << c.what;
        EXPECT_EQ(run.end, RunEnd::Handover) << c.what;
        std::filesystem::permissions(m.driveC / "BBBD.DAT", std::filesystem::perms(0644));
        EXPECT_EQ(qt_test::snapshot(m.driveC), before) << c.what;
        // With the disk mended, a rerun gives the database of one clean run.
        m.files.failOperation(0);
        m.run(bvlQtMain, {"1", " "});
        EXPECT_EQ(qt_test::snapshot(m.driveC), clean) << c.what;
    }
}

// The appends of a run are written one by one as the screen says, and reach
// the disk together: each is flushed before the STOCK.DIR that counts its
// quote is renamed into place, and the journal goes only after that.
TEST(QtRunFiles, EveryAppendIsOnTheDiskBeforeTheDirectoryThatCountsIt) {
    TestMachine m;
    prepareThree(m, 50, 100);
    m.run(bvlQtMain, {"1", " "});
    // Each of these happens once in the run: its number (0 for none).
    auto at = [&](FileOp op, const std::string& name) {
        return test::operationNumber(m.files, op, name);
    };
    const int directorySaved = at(FileOp::Rename, "C:STOCK.DIR");
    const int journalGone = at(FileOp::Remove, "C:STOCK.JNL");
    ASSERT_GT(directorySaved, 0);
    ASSERT_GT(journalGone, directorySaved);
    int lastWrite = 0, firstFlush = m.files.operationCount() + 1;
    for (const char* file : {"C:AAAD.DAT", "C:BBBD.DAT", "C:CCCD.DAT"}) {
        const int written = at(FileOp::Write, file), flushed = at(FileOp::Flush, file);
        ASSERT_GT(written, 0) << file;
        EXPECT_GT(flushed, written) << file;
        EXPECT_LT(flushed, directorySaved) << file;
        lastWrite = std::max(lastWrite, written);
        firstFlush = std::min(firstFlush, flushed);
    }
    EXPECT_LT(lastWrite, firstFlush) << "the appends are flushed together";
}

TEST(QtFileError, AFinalSaveThatFailsPutsTheWholeRunBack) {
    // BBB's directory entry counts more quotes than its file holds, so its
    // quote cannot be added and the directory is saved at once; then the
    // final save fails. The run is then undone: no datablock is left ahead
    // of a STOCK.DIR that does not count its quotes, and no completion is
    // shown.
    auto prepare = [](TestMachine& machine) {
        prepareThree(machine, 60, 100);
        std::string dir = machine.read(machine.driveC, "STOCK.DIR");
        dir.replace(dir.find("BBB,D, 60 "), 10, "BBB,D, 61 ");
        machine.write(machine.driveC, "STOCK.DIR", dir);
    };
    TestMachine counted;  // the same run, counting its file operations
    prepare(counted);
    counted.files.failOperation(0);
    counted.run(bvlQtMain, {"1", " "});
    TestMachine m;
    prepare(m);
    const char* files[] = {"STOCK.DIR", "AAAD.DAT", "BBBD.DAT", "CCCD.DAT"};
    std::vector<std::string> before;
    for (const char* f : files) before.push_back(m.read(m.driveC, f));
    m.files.failOperation(test::operationNumber(counted.files, FileOp::Rename, "C:STOCK.DIR"));
    const auto run = m.run(bvlQtMain, {"1", " ", " "});
    ASSERT_EQ(run.frames.size(), 2u);
    EXPECT_EQ(rows(run.frames[1].screen, 10, 12),
              (Rows{"DATABASE FILE ERROR ON DRIVE C:", "", "PRESS ANY KEY TO CONTINUE"}));
    EXPECT_EQ(run.end, RunEnd::Handover);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(m.read(m.driveC, files[i]), before[i]) << files[i];
    EXPECT_FALSE(m.exists(m.driveC, "STOCK.JNL"));
}

TEST(QtFileError, ASaveAfterADamagedDatablockThatFailsStopsTheRunToo) {
    // BBB's entry counts more quotes than its file holds: its quote cannot be
    // added, a read failure of its own, and the directory is saved at once.
    // That save fails: its own screen, then the run stops with
    // every file put back, and CCC is not reached.
    auto prepare = [](TestMachine& machine) {
        prepareThree(machine, 60, 100);
        std::string dir = machine.read(machine.driveC, "STOCK.DIR");
        dir.replace(dir.find("BBB,D, 60 "), 10, "BBB,D, 61 ");
        machine.write(machine.driveC, "STOCK.DIR", dir);
    };
    TestMachine counted;
    prepare(counted);
    counted.files.failOperation(0);
    counted.run(bvlQtMain, {"1", " "});
    TestMachine m;
    prepare(m);
    const auto before = qt_test::snapshot(m.driveC);
    // The first rename of STOCK.DIR is the save at once.
    int firstSave = 0;
    for (size_t i = 0; i < counted.files.operations().size() && firstSave == 0; ++i) {
        const auto& op = counted.files.operations()[i];
        if (op.op == FileOp::Rename && op.name == "C:STOCK.DIR")
            firstSave = static_cast<int>(i) + 1;
    }
    ASSERT_GT(firstSave, 0);
    m.files.failOperation(firstSave);
    const auto run = m.run(bvlQtMain, {"1", " ", " "});
    ASSERT_EQ(run.frames.size(), 3u);
    EXPECT_EQ(rows(run.frames[1].screen, 10, 12),
              (Rows{"DATABASE FILE ERROR ON DRIVE C:", "", "PRESS ANY KEY TO CONTINUE"}));
    EXPECT_EQ(
        rows(run.frames[2].screen, 12, 14),
        (Rows{"PRESS ANY KEY TO CONTINUE", "", "DATABASE UNCHANGED - PRESS ANY KEY TO CONTINUE"}));
    EXPECT_EQ(run.end, RunEnd::Handover);
    EXPECT_EQ(qt_test::snapshot(m.driveC), before);
}

TEST(QtRunFiles, EveryRecordIsLookedAtBeyondAHundredAndTwentyWithAHeadingFirst) {
    TestMachine m;
    m.clock.dateText = "01-08-1985";
    m.writeConfig();
    QtDatabase(m).add("IBM", "D", quotes({"850107"})).save();
    std::string bytes = "\"Symbol\",\"Open\",\"Prev\",\"High\",\"Low\",\"Close\",\"Volume\"\r\n";
    for (int i = 0; i < 130; ++i) bytes += record("\"X" + std::to_string(i) + "\"");
    bytes += record("\"IBM\"");
    m.write(m.driveC, "QUOTES.PRN", bytes);
    const auto run = m.run(bvlQtMain, {"1", " "});
    EXPECT_EQ(rows(run.frames.at(1).screen, 3, 4), (Rows{"", "UPDATING IBM, D"}));
    EXPECT_EQ(qt_test::entryOf(qt_test::directoryOn(m), "IBM", "D").lastDate, "850108");
}

TEST(QtRunFiles, TheDrivesCurrentDirectoryIsTheDatabaseWhateverThePath) {
    TestMachine m;
    m.clock.dateText = "01-08-1985";
    m.writeConfig("B:", "\\STOCKS");
    QtDatabase(m, m.driveB).add("IBM", "D", quotes({"850107"})).save();
    m.write(m.driveB, "QUOTES.PRN", record("IBM"));
    const auto run = m.run(bvlQtMain, {"1", " "});
    EXPECT_EQ(run.frames.at(0).screen.trimmedRow(2),
              "DATABASE DRIVE:  B:                    PATH NAME: \\STOCKS");
    EXPECT_EQ(qt_test::entryOf(qt_test::directoryOn(m, "B:"), "IBM", "D").lastDate, "850108");
    EXPECT_FALSE(m.exists(m.driveB, "STOCKS"));
}

TEST(QtRunFiles, TickerWithPathPartsNeverNamesAFile) {
    TestMachine m;
    m.clock.dateText = "01-08-1985";
    m.writeConfig();
    // A damaged STOCK.DIR whose tickers hold path parts; files that they
    // would address exist and must stay as they are.
    QtDatabase database(m);
    database.add("IBM", "D", quotes({"850107"}));
    database.directory.entries.push_back(
        {"SUB INC", "SUB\\IBM", "D", 1, "850107", "850107", 0, ""});
    database.directory.entries.push_back({"UP INC", "..\\UP", "D", 1, "850107", "850107", 0, ""});
    database.save();
    m.write(m.driveC, "SUB/IBMD.DAT", m.read(m.driveC, "IBMD.DAT"));
    m.write(m.root, "UPD.DAT", m.read(m.driveC, "IBMD.DAT"));
    m.write(m.driveC, "QUOTES.PRN", record("SUB\\IBM") + record("..\\UP") + record("IBM"));
    const auto before = qt_test::snapshot(m.driveC);
    const std::string up = m.read(m.root, "UPD.DAT");
    const auto run = m.run(bvlQtMain, {"1", " "});
    EXPECT_EQ(rows(run.frames.at(1).screen, 3, 8),
              (Rows{"", "SUB\\IBM, D FILE ACCESS ERROR - CANNOT UPDATE", "",
                    "..\\UP, D FILE ACCESS ERROR - CANNOT UPDATE", "", "UPDATING IBM, D"}));
    const auto after = qt_test::snapshot(m.driveC);
    EXPECT_EQ(after.at("SUB/IBMD.DAT"), before.at("SUB/IBMD.DAT"));
    EXPECT_EQ(m.read(m.root, "UPD.DAT"), up);
    EXPECT_NE(after.at("IBMD.DAT"), before.at("IBMD.DAT"));
}

}  // namespace
}  // namespace bvl
