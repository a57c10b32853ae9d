/*
 * Plays scripted keys through bvlXptMain on a simulated machine and checks the prompts, the bytes
 * of QUOTES.DIF and how the run ends. The fixture installs two stocks, and its run() types the
 * keys that lead to the drive prompt, so a test supplies just the keys from there on. The recorded
 * frames are then searched for a known text, and later screens are reached by counting keys from
 * that frame. Successful writes are compared with one expected text, failed ones with a shared
 * check of the error screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dif_fixture.h"

namespace bvl::test {
namespace {

namespace fs = std::filesystem;

class DifWriterStage : public ::testing::Test {
  protected:
    void SetUp() override {
        DifDatabase()
            .add("ABC", "D", makeQuotes(5, 45))
            .add("DEF", "D", makeQuotes(5, 7))
            .install(m);
    }
    // Count mode 2, all daily datablocks, then these keys.
    RunResult run(const std::vector<Key>& keys) {
        return m.run(bvlXptMain, countMode(2) + std::vector<Key>{"1"} + keys);
    }
    // The ASSERT inside leaves this helper alone, so a calling test goes on with its own checks
    // after a failure here. The destination is the text the message ends with, such as F: or
    // B:\NOWHERE\.
    static void expectDiskError(const RunResult& run, const std::string& destination) {
        const int error = frameWith(run, 1, 1, "DISK ACCESS ERROR");
        ASSERT_GE(error, 0) << run.last.dump();
        const Screen& s = run.frames[error].screen;
        EXPECT_EQ(s.trimmedRow(1),
                  "DISK ACCESS ERROR - CANNOT CREATE DIF FILE ON DRIVE " + destination);
        EXPECT_EQ(s.trimmedRow(2), "");
        // Read by width, 26 columns, so that the blank after CONTINUE is checked too.
        EXPECT_EQ(s.text(3, 1, 26), "PRESS ANY KEY TO CONTINUE ");
        EXPECT_EQ(run.end, RunEnd::Handover);
        EXPECT_EQ(run.last.text(12, 29, 22), "RETURNING TO MAIN MENU");
        EXPECT_EQ(frameWith(run, 5, 17, "DIF FILE CREATED"), -1);
        // A key acknowledged the message: nothing is held.
        for (const auto& frame : run.shown) EXPECT_FALSE(frame.held);
    }
    // Names of the files in a host directory.
    static std::vector<std::string> filesIn(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        // A directory iterator gives names in no set order; sorting lets two listings be compared
        // with ==.
        std::sort(names.begin(), names.end());
        return names;
    }
    TestMachine m;
};

// Three vectors are the label and two dates; three tuples are the row of dates and one row for
// each of two stocks. Prices are right-aligned in nine places after "0,", so 45.750 gets three
// blanks and 7.750 four.
const char* const kExpected =
    "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0,3\r\n\"\"\r\nTUPLES\r\n0,3\r\n\"\"\r\n"
    "DATA\r\n0,0\r\n\"\"\r\n"
    "-1,0\r\nBOT\r\n1,0\r\n\"\"\r\n1,0\r\n\"870104\"\r\n1,0\r\n\"870105\"\r\n"
    "-1,0\r\nBOT\r\n1,0\r\n\"ABC\"\r\n0,   45.750\r\nV\r\n0,   46.000\r\nV\r\n"
    "-1,0\r\nBOT\r\n1,0\r\n\"DEF\"\r\n0,    7.750\r\nV\r\n0,    8.000\r\nV\r\n"
    "-1,0\r\nEOD\r\n";

TEST_F(DifWriterStage, PromptsWritesTheFileAndTellsWhatItHolds) {
    const auto r = run(typed("c0\r ") + std::vector<Key>{});
    const int drive =
        frameWith(r, 10, 10, "TYPE LETTER OF DRIVE ON WHICH DIF FILE IS TO BE CREATED (A-F) ");
    ASSERT_GE(drive, 0) << r.last.dump();
    // The prompt starts in column 10 and is 62 characters long with its closing blank: 10 + 62 =
    // 72.
    EXPECT_EQ(r.frames[drive].screen.cursorCol, 72);
    EXPECT_TRUE(r.frames[drive].screen.cursorVisible);
    const Screen& folder = r.frames[drive + 1].screen;
    EXPECT_EQ(folder.trimmedRow(10), "ENTER PATH NAME OF FOLDER FOR DIF FILE (0 IF NONE)");
    EXPECT_EQ(folder.cursorCol, 52);
    // One frame follows each key: c brings the folder prompt, 0 is typed into it, and Enter brings
    // this screen, the third after the drive prompt. The last key, a blank, acknowledges it.
    const Screen& done = r.frames[drive + 3].screen;
    EXPECT_EQ(done.trimmedRow(5),
              std::string(16, ' ') + "DIF FILE CREATED - PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(done.cursorCol, 62);
    EXPECT_EQ(r.last.trimmedRow(1), "DIF FILE CONTAINS  2  STOCKS AND  2  DATES PER STOCK");
    EXPECT_EQ(r.last.text(12, 29, 22), "RETURNING TO MAIN MENU");
    // The counts come without a key wait: held for reading before the hand-over.
    ASSERT_FALSE(r.shown.empty());
    EXPECT_TRUE(r.shown.back().held);
    EXPECT_EQ(r.shown.back().screen, r.last);
    EXPECT_EQ(r.end, RunEnd::Handover);
    EXPECT_EQ(r.startedProgram, "BVLHOME");
    EXPECT_EQ(m.read(m.driveC, "QUOTES.DIF"), kExpected);
}

TEST_F(DifWriterStage, FoldersAreTakenAsTypedBelowTheDrive) {
    fs::create_directories(m.driveB / "DATA");
    for (const char* folder : {"\\DATA", "\\DATA\\", "DATA", "data"}) {
        // Without this, a file left by the previous spelling could make the next one pass.
        fs::remove(m.driveB / "DATA" / "QUOTES.DIF");
        const auto r = run(toDestination("b", folder));
        EXPECT_EQ(m.read(m.driveB, "DATA/QUOTES.DIF"), kExpected) << folder;
        EXPECT_EQ(r.last.trimmedRow(1), "DIF FILE CONTAINS  2  STOCKS AND  2  DATES PER STOCK");
    }
}

TEST_F(DifWriterStage, AFolderThatDoesNotExistGivesTheDiskErrorAndNoFile) {
    const auto r = run(toDestination("B", "\\NOWHERE"));
    expectDiskError(r, "B:\\NOWHERE\\");
    EXPECT_TRUE(filesIn(m.driveB).empty());
}

TEST_F(DifWriterStage, ADriveThatIsNotReadyGivesTheDiskError) {
    expectDiskError(run(toDestination("f", "0")), "F:");
}

TEST_F(DifWriterStage, DriveLettersOutsideAToFBeepAndEscReturnsToTheMenu) {
    const auto r = run(std::vector<Key>{"G", "1", "g", extendedKey(kScanRight), kEsc});
    const int drive = frameWith(r, 10, 10, "TYPE LETTER OF DRIVE");
    ASSERT_GE(drive, 0);
    // Frame drive + i is the one after the i-th key, so the four refused keys are checked one by
    // one and Esc, the fifth, is left out.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(r.frames[drive + i].beeps, 1) << i;
    EXPECT_EQ(r.end, RunEnd::Handover);
    EXPECT_EQ(r.last.text(10, 10, 62),
              "TYPE LETTER OF DRIVE ON WHICH DIF FILE IS TO BE CREATED (A-F) ");
    EXPECT_EQ(r.last.text(12, 29, 22), "RETURNING TO MAIN MENU");
    EXPECT_EQ(r.last.trimmedRow(1), "");  // no NO DIF FILE CREATED
    EXPECT_FALSE(m.exists(m.driveC, "QUOTES.DIF"));
}

// Esc here leaves NO DIF FILE CREATED on row 1, whereas Esc at the drive prompt leaves that row
// blank.
TEST_F(DifWriterStage, FolderPromptRefusesEnterAloneAndEscMakesNoFile) {
    const auto r = run(std::vector<Key>{"C", kEnter, kEsc});
    const int folder = frameWith(r, 10, 1, "ENTER PATH NAME OF FOLDER");
    ASSERT_GE(folder, 0);
    EXPECT_EQ(r.frames[folder + 1].beeps, 1);
    EXPECT_EQ(r.last.trimmedRow(1), "NO DIF FILE CREATED");
    EXPECT_EQ(r.end, RunEnd::Handover);
    EXPECT_FALSE(m.exists(m.driveC, "QUOTES.DIF"));
}

TEST_F(DifWriterStage, AnExistingFileIsOverwrittenWithoutAQuestion) {
    // Far longer than the new text, so any old tail left behind would show in the comparison.
    m.write(m.driveC, "QUOTES.DIF", std::string(50000, 'x'));
    run(toDestination());
    EXPECT_EQ(m.read(m.driveC, "QUOTES.DIF"), kExpected);
}

TEST_F(DifWriterStage, AFailedWriteLeavesTheOldFileWholeAndNothingElse) {
    const std::string old = "OLD QUOTES.DIF\r\n";
    m.write(m.driveC, "QUOTES.DIF", old);
    // Taken while the old file is there, so a leftover temporary file would show as an extra name.
    const auto before = filesIn(m.driveC);
    // A run that succeeds counts the file operations; the file is written
    // by the last five (open, write, flush, close, rename).
    m.files.failOperation(0);
    run(toDestination());
    const int total = m.files.operationCount();
    // Keeps k at 2 or more; 0 would mean that no operation fails. With a total of 12, k runs from
    // 8 to 12.
    ASSERT_GT(total, 5);
    for (int k = total - 4; k <= total; ++k) {
        // The counting run has replaced the old text, so it is put back before each failure.
        m.write(m.driveC, "QUOTES.DIF", old);
        m.files.failOperation(k);
        const auto r = run(toDestination());
        expectDiskError(r, "C:");
        EXPECT_EQ(m.read(m.driveC, "QUOTES.DIF"), old) << "failing operation " << k;
        EXPECT_EQ(filesIn(m.driveC), before) << "failing operation " << k;
    }
    m.files.failOperation(0);
}

TEST_F(DifWriterStage, WithoutTheMenuProgramTheRunEndsToDos) {
    // Removed before the run; the file is still expected whole, as only the hand-over needs the
    // menu program.
    m.programs.installed.erase("BVLHOME");
    const auto r = run(toDestination());
    EXPECT_EQ(r.end, RunEnd::EndToDos);
    EXPECT_EQ(r.last.trimmedRow(1), "CANNOT RUN BVL MENU PROGRAM - EXITING TO DOS");
    EXPECT_EQ(r.last.cursorRow, 4);
    EXPECT_EQ(m.read(m.driveC, "QUOTES.DIF"), kExpected);
}

}  // namespace
}  // namespace bvl::test
