/*
 * Drives BVLHOME's defaults editor with scripted keys on a test machine and checks three things:
 * the screen at each key wait, the bytes of CONFIG.DAT and the file's modification time. The
 * fixture writes a configuration with recognisable filler before each test, and edit() goes
 * through the main menu into the editor. Choices change a copy in memory. "7" writes that copy
 * once something was chosen, while Esc throws it away and reads the file again. Tests about
 * failures first count the file operations of a plain start, then make the next one fail.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "bvlhome.h"
#include "test_machine.h"

namespace bvl {
namespace {

namespace fs = std::filesystem;
using test::RunEnd;
using test::RunResult;
using test::TestMachine;
using test::operator+;

// Stamped on CONFIG.DAT before a run. A save gives the file another time, so an unchanged stamp
// proves that nothing was written, even where a save would have produced the same bytes.
const fs::file_time_type kOldTime = fs::file_time_type() + std::chrono::hours(24 * 365 * 30);

// BVLHOME on a CONFIG.DAT whose bytes outside record 1's fields are a
// pattern, with a sixth record, so that a save that touches them shows.
class DefaultsEditor : public ::testing::Test {
  protected:
    // The machine lasts for the whole test, so a second edit() meets the file that the first one
    // left, unless useConfig() is called in between.
    TestMachine m;
    // The bytes of CONFIG.DAT as useConfig() last wrote them; expected files are built from these.
    std::string original;

    // Foreground 7, highlight 15 and background 1 are all different, so a value drawn in the wrong
    // colour is noticed.
    void SetUp() override { useConfig(7, 15, 1); }

    // Replaces the file and its time stamp, so a test may call it again to start afresh. The path
    // "0" stands for no path.
    void useConfig(int fg, int highlight, int bg, const std::string& path = "\\STOCKS",
                   char printer = '1') {
        m.writeConfig("C:", path, fg, highlight, bg, printer, 3600);
        std::string bytes = m.read(m.driveC, "CONFIG.DAT");
        // Record 1's fields end at byte 38: the path takes 30 bytes from byte 9. Records are 128
        // bytes, so record 5 starts at 512, and its first 8 bytes, which hold the serial number,
        // are left alone. Byte 39, for example, becomes (39 * 37 + 11) & 0xff = 174. The loop
        // needs a file of at least 640 bytes.
        for (size_t i = 39; i < 640; ++i)
            if (i < 512 || i >= 520) bytes[i] = static_cast<char>((i * 37 + 11) & 0xff);
        bytes += std::string(128, 'Z');
        m.write(m.driveC, "CONFIG.DAT", bytes);
        // This must follow the write, which would set the time to the present again.
        fs::last_write_time(m.driveC / "CONFIG.DAT", kOldTime);
        original = bytes;
    }

    // Runs BVLHOME with "5" and these keys. The frame after the editor's key
    // i is screenAt(i + 2).
    RunResult edit(const std::vector<Key>& keys) {
        // The leading "5" is the main menu's choice for the editor. Screen 0 is therefore the main
        // menu and screen 1 the editor before any of `keys`.
        return m.run(bvlHomeMain, std::vector<Key>{"5"} + keys);
    }

    std::string config() const { return m.read(m.driveC, "CONFIG.DAT"); }
    fs::file_time_type modified() const { return fs::last_write_time(m.driveC / "CONFIG.DAT"); }

    // The original file with bytes from `at` replaced.
    std::string originalWith(size_t at, const std::string& bytes) const {
        // Overwrites without changing the length as long as the new bytes end within the file, so
        // a comparison with config() also catches a save that shortens or extends it.
        std::string out = original;
        out.replace(at, bytes.size(), bytes);
        return out;
    }

    // The file operations of a run that shows the main menu and nothing else.
    int startOperations() {
        // With 0 no operation is made to fail. A test passes the returned count plus 1 to
        // failOperation(), which hits the first operation made after the main menu is up.
        m.files.failOperation(0);
        m.run(bvlHomeMain, {});
        return m.files.operationCount();
    }
};

// A path as the file holds it: 30 bytes, filled with blanks on the right. A longer path would be
// cut to its first 30 characters.
std::string pathField(const std::string& path) {
    std::string field = path;
    field.resize(30, ' ');
    return field;
}

// The values stand at column 40 in the highlight colour 15, and all other text is in colour 7. The
// prompt starts at column 18 and is 30 characters long, so the cursor waits at column 48.
TEST_F(DefaultsEditor, ShowsTheDefaultsWithValuesInTheHighlightColour) {
    const auto run = edit({});
    const Screen& s = run.screenAt(1);
    struct Row {
        int row;
        int col;
        std::string text;
    };
    const Row rows[] = {
        {3, 30, "CURRENT BVL DEFAULTS"},
        {6, 10, "BVL DATABASE DRIVE:"},
        {6, 40, "C:"},
        {7, 10, "PATH NAME:"},
        {7, 40, "\\STOCKS"},
        {8, 10, "PRINTER TYPE:"},
        {8, 40, "IBM GRAPHICS COMPATIBLE"},
        {9, 10, "TEXT FOREGROUND COLOR 1:"},
        {9, 40, "WHITE"},
        {10, 10, "TEXT FOREGROUND COLOR 2:"},
        {10, 40, "HIGH INTENSITY WHITE"},
        {11, 10, "TEXT BACKGROUND COLOR:"},
        {11, 40, "BLUE"},
        {12, 1, std::string(80, '\xDC')},
        {14, 28, "BVL DEFAULT CHANGE MENU"},
        {16, 15, "1...CHANGE DATABASE DRIVE"},
        {17, 15, "2...CHANGE PATH NAME"},
        {18, 15, "3...CHANGE PRINTER TYPE"},
        {19, 15, "4...CHANGE TEXT FOREGROUND COLOR 1"},
        {20, 15, "5...CHANGE TEXT FOREGROUND COLOR 2"},
        {21, 15, "6...CHANGE TEXT BACKGROUND COLOR"},
        {22, 15, "7...RETURN TO BVL MAIN MENU"},
        {24, 18, "TYPE NUMBER OF YOUR SELECTION "},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(s.text(r.row, r.col, static_cast<int>(r.text.size())), r.text) << r.row;
        EXPECT_EQ(s.at(r.row, r.col).fg, r.col == 40 ? 15 : 7) << r.row << "," << r.col;
        EXPECT_EQ(s.at(r.row, r.col).bg, 1) << r.row;
    }
    EXPECT_EQ(s.cursorRow, 24);
    EXPECT_EQ(s.cursorCol, 48);
    EXPECT_TRUE(s.cursorVisible);
}

// The trailing blanks in the expected texts make sure that nothing follows the shorter names. A
// colour of 99 has no name but must still be displayed, not rejected or read past the table.
TEST_F(DefaultsEditor, NamesAColourNumberOutsideTheTableByItsNumber) {
    useConfig(7, 99, 1, "0", '2');
    const auto run = edit({});
    const Screen& s = run.screenAt(1);
    EXPECT_EQ(s.text(7, 40, 7), "(NONE) ");
    EXPECT_EQ(s.text(8, 40, 28), "NON IBM GRAPHICS COMPATIBLE ");
    EXPECT_EQ(s.text(10, 40, 9), "COLOR 99 ");
}

// Frames 0 and 1 are the main menu and the fresh editor, so the refused keys begin at frame 2.
// Beeps are counted per frame, hence 1 in each and not a growing total.
TEST_F(DefaultsEditor, KeysThatAreNotChoicesBeepAndChangeNothing) {
    const std::vector<Key> keys = {"0", "8", "a", kEnter, kBackspace, extendedKey(kScanF1)};
    const auto run = edit(keys);
    ASSERT_EQ(run.frames.size(), keys.size() + 2);
    for (size_t i = 2; i < run.frames.size(); ++i) {
        EXPECT_EQ(run.frames[i].beeps, 1) << i;
        EXPECT_EQ(run.frames[i].screen, run.frames[1].screen) << i;
    }
}

// Each case ends with "7", so what was shown and what was saved are both checked. An emptied path
// is shown as (NONE) and stored as "0", and a path typed without a leading backslash is given one.
TEST_F(DefaultsEditor, DriveAndPathChangesAreShownAndSaved) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        int row;
        std::string shown;
        // A '?' marks a byte that must keep its original value. Nine of them skip the drive, the
        // colours and the printer type, which come before the path.
        std::string saved;  // the file afterwards: record 1 from byte 0
    };
    // The longest path that is typed here. With the added backslash it has 31 characters, all of
    // which are shown, but the field holds 30, so the file gets the backslash and the first 29.
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    const Case cases[] = {
        {"drive", {"1", "d"}, 6, "D:", "D:"},
        {"drive cancelled", {"1", kEsc}, 6, "C:", "C:"},
        {"path emptied", {"2", kEnter}, 7, "(NONE)", std::string(9, '?') + pathField("0")},
        {"path with backslash", std::vector<Key>{"2"} + typed("\\DATA\r"), 7, "\\DATA",
         std::string(9, '?') + pathField("\\DATA")},
        {"path without backslash", std::vector<Key>{"2"} + typed("DATA\r"), 7, "\\DATA",
         std::string(9, '?') + pathField("\\DATA")},
        {"30 characters", std::vector<Key>{"2"} + typed(thirty + "\r"), 7, "\\" + thirty,
         std::string(9, '?') + "\\" + thirty.substr(0, 29)},
        {"path cancelled", std::vector<Key>{"2"} + typed("XY") + std::vector<Key>{kEsc}, 7,
         "\\STOCKS", std::string(9, '?') + pathField("\\STOCKS")},
    };
    for (const auto& c : cases) {
        useConfig(7, 15, 1);
        const auto run = edit(c.keys + std::vector<Key>{"7"});
        // The screen after the case's last key, before "7" is pressed; the one after it is the
        // main menu again.
        const Screen& shown = run.screenAt(c.keys.size() + 1);
        EXPECT_EQ(shown.text(7, 10, 10), "PATH NAME:") << c.what;
        EXPECT_EQ(shown.trimmedRow(c.row).substr(39), c.shown) << c.what;
        EXPECT_EQ(run.screenAt(c.keys.size() + 2).text(7, 35, 9), "MAIN MENU") << c.what;
        // `original` is already the file of this case, because useConfig() ran at the top of the
        // loop.
        std::string expected = original;
        for (size_t i = 0; i < c.saved.size(); ++i)
            if (c.saved[i] != '?') expected[i] = c.saved[i];
        EXPECT_EQ(config(), expected) << c.what;
        // Holds for the cancelled cases too, whose bytes do not differ from the original.
        EXPECT_NE(modified(), kOldTime) << c.what;
    }
}

// Three presses take the type from 1 to 2, back to 1 and to 2 again, which is what byte 8 holds
// after the save. The 5 blanks after the 23-character name show that the tail of the 27-character
// one was wiped.
TEST_F(DefaultsEditor, PrinterTypeSwitchesBackAndForth) {
    const auto run = edit({"3", "3", "3", "7"});
    EXPECT_EQ(run.screenAt(2).text(8, 40, 27), "NON IBM GRAPHICS COMPATIBLE");
    EXPECT_EQ(run.screenAt(3).text(8, 40, 28), "IBM GRAPHICS COMPATIBLE     ");
    EXPECT_EQ(config(), originalWith(8, "2"));
}

// Esc at the drive prompt leaves the drive as it was, yet "7" still writes the file. The bytes
// come out the same, so only the time stamp reveals the save.
TEST_F(DefaultsEditor, ACancelledChoiceCountsAsAChangeForTheSave) {
    edit({"1", kEsc, "7"});
    EXPECT_EQ(config(), original);
    EXPECT_NE(modified(), kOldTime);
}

// Without a choice both keys go straight back to the main menu. The equal operation count is the
// stricter check, since it also rules out an access that fails without a message.
TEST_F(DefaultsEditor, LeavingWithoutAChoiceNeitherSavesNorReads) {
    // Every file operation after the start fails, so any read or write
    // shows a failure screen.
    const int start = startOperations();
    for (const Key& leave : {Key("7"), kEsc}) {
        m.files.failOperation(start + 1);
        const auto run = edit({leave});
        EXPECT_EQ(run.end, RunEnd::ScriptRanDry);
        EXPECT_EQ(run.screenAt(2).text(7, 35, 9), "MAIN MENU");
        EXPECT_EQ(run.totalBeeps(), 0);
        EXPECT_EQ(m.files.operationCount(), start);
        EXPECT_EQ(config(), original);
        EXPECT_EQ(modified(), kOldTime);
    }
}

// The second run saves once and then visits the editor twice more without a choice, leaving by "7"
// and by Esc. Its count must equal that of a single save; a flag left set would add a second save
// or a reload.
TEST_F(DefaultsEditor, EachVisitStartsWithTheChangedFlagCleared) {
    const int start = startOperations();
    m.files.failOperation(0);
    edit({"3", "7"});
    const int oneSave = m.files.operationCount();
    // Without this the equality below could hold merely because a save was never counted.
    EXPECT_GT(oneSave, start);
    useConfig(7, 15, 1);
    m.files.failOperation(0);
    edit({"3", "7", "5", "7", "5", kEsc});
    EXPECT_EQ(m.files.operationCount(), oneSave);
    EXPECT_EQ(config(), originalWith(8, "2"));
}

// The key that dismisses the failure screen also decides what becomes of the change: a space keeps
// it in memory for the next visit, Esc drops it. Neither touches the file, so the second case can
// start without another useConfig().
TEST_F(DefaultsEditor, AFailedSaveShowsItsScreenAndItsKeyDecides) {
    const int start = startOperations();
    struct Case {
        Key dismiss;
        const char* printerAfter;  // on the next visit
    };
    const Case cases[] = {{" ", "NON IBM GRAPHICS COMPATIBLE"},
                          {kEsc, "IBM GRAPHICS COMPATIBLE    "}};
    for (const auto& c : cases) {
        m.files.failOperation(start + 1);
        const auto run = edit({"3", "7", c.dismiss, "5"});
        // Screen 2 follows "3", screen 3 is the failure after "7", screen 4 the main menu after
        // the dismissing key, and screen 5 the next visit.
        const Screen& failure = run.screenAt(3);
        EXPECT_EQ(failure.trimmedRow(10), "         CANNOT ACCESS FILE CONFIG.DAT");
        EXPECT_EQ(failure.trimmedRow(20), "         PRESS ANY KEY TO RETURN TO MAIN MENU");
        // The editor's drive line stood in row 6, so an empty row means that the screen was
        // cleared before the message was drawn.
        EXPECT_EQ(failure.trimmedRow(6), "");
        EXPECT_EQ(run.frames[3].beeps, 1);
        EXPECT_EQ(run.screenAt(4).text(7, 35, 9), "MAIN MENU");
        EXPECT_EQ(run.screenAt(5).text(8, 40, 27), c.printerAfter);
        EXPECT_EQ(config(), original);
        EXPECT_EQ(modified(), kOldTime);
    }
}

// A save needs an existing file: it must report the failure and not make a new CONFIG.DAT.
TEST_F(DefaultsEditor, ASaveWhenTheFileHasGoneFailsAndCreatesNothing) {
    // The editor on its own, its configuration loaded earlier; the file is gone.
    fs::remove(m.driveC / "CONFIG.DAT");
    // Going through the main menu is impossible here, because BVLHOME ends to DOS when it cannot
    // read its configuration. Calling the editor directly also means that there is no "5", so
    // screen 0 is the editor.
    const std::function<void(Services&)> editorAlone = [](Services& services) {
        HomeState state;
        fillColourNames(state);
        defaultsEditor(services, state);
    };
    const auto run = m.run(editorAlone, {"3", "7", " "});
    EXPECT_EQ(run.screenAt(2).trimmedRow(10), "         CANNOT ACCESS FILE CONFIG.DAT");
    EXPECT_EQ(run.end, RunEnd::ScriptRanDry);
    // Three keys and only three key waits: the editor returned after the space and did not wait
    // again.
    EXPECT_EQ(run.frames.size(), 3u);
    EXPECT_FALSE(m.exists(m.driveC, "CONFIG.DAT"));
}

// The drive shows D: after the change and C: on the next visit, so Esc took the values from the
// file again. If that reading fails there is no configuration to go on with, and the program ends
// instead of returning to the menu.
TEST_F(DefaultsEditor, EscAfterAChangeReloadsAndAFailedReloadEndsToDos) {
    const int start = startOperations();
    m.files.failOperation(0);
    const auto reloaded = edit({"1", "d", kEsc, "5"});
    EXPECT_EQ(reloaded.screenAt(3).text(6, 40, 2), "D:");
    EXPECT_EQ(reloaded.screenAt(4).text(7, 35, 9), "MAIN MENU");
    EXPECT_EQ(reloaded.screenAt(5).text(6, 40, 2), "C:");
    EXPECT_EQ(config(), original);

    // The first operation after the start is the reload itself, since changing the drive touches
    // no file.
    m.files.failOperation(start + 1);
    const auto failed = edit({"1", "d", kEsc});
    EXPECT_EQ(failed.end, RunEnd::EndToDos);
    EXPECT_EQ(failed.last.trimmedRow(1), "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS");
}

// Colours 0 to 7 stand at column 15 and 8 to 15 at column 45, both from row 8 down; 13, for
// example, is in row 8 + 5 = 13. The prompt starts at column 20 and has 46 characters, which puts
// the entry at column 66.
TEST_F(DefaultsEditor, ColourMenuListsTheColoursAndTakesTheEntryAtColumn66) {
    const auto run = edit({"4"});
    const Screen& s = run.screenAt(2);
    EXPECT_EQ(s.text(5, 27, 25), "TEXT COLOR SELECTION MENU");
    EXPECT_EQ(s.text(8, 15, 30), " 0 ...BLACK" + std::string(19, ' '));
    EXPECT_EQ(s.text(8, 45, 10), " 8 ...GRAY");
    EXPECT_EQ(s.text(9, 45, 16), " 9 ...LIGHT BLUE");
    EXPECT_EQ(s.text(15, 15, 11), " 7 ...WHITE");
    EXPECT_EQ(s.text(13, 45, 20), " 13 ...LIGHT MAGENTA");
    EXPECT_EQ(s.text(14, 45, 13), " 14 ...YELLOW");
    EXPECT_EQ(s.text(15, 45, 27), " 15 ...HIGH INTENSITY WHITE");
    EXPECT_EQ(s.text(18, 20, 46), "TYPE NUMBER OF YOUR SELECTION AND PRESS ENTER ");
    EXPECT_EQ(s.cursorRow, 18);
    EXPECT_EQ(s.cursorCol, 66);
    EXPECT_TRUE(s.cursorVisible);
}

// A refused key beeps and leaves the entry as it is. Screen 4 holds "12", screens 5 and 6 are the
// refused keys, screen 8 is empty after two Backspaces, and screen 11 shows that a leading zero is
// kept.
TEST_F(DefaultsEditor, ColourEntryHoldsTwoDigitsAndRefusesOtherKeys) {
    const auto run = edit({"5", "1", "2", "3", "x", kBackspace, kBackspace, kBackspace, "0", "7"});
    EXPECT_EQ(run.screenAt(4).text(18, 66, 2), "12");
    EXPECT_EQ(run.frames[5].beeps, 1);  // a third digit
    EXPECT_EQ(run.frames[6].beeps, 1);  // x
    EXPECT_EQ(run.screenAt(6).text(18, 66, 2), "12");
    EXPECT_EQ(run.screenAt(8).text(18, 65, 3), "   ");
    EXPECT_EQ(run.screenAt(8).cursorCol, 66);
    EXPECT_EQ(run.frames[9].beeps, 1);  // Backspace on an empty entry
    EXPECT_EQ(run.screenAt(11).text(18, 66, 2), "07");
}

// The background is set to 0 so that an empty entry, which counts as 0, clashes with it. After
// each refusal the menu stays and the entry is emptied, so the next number is typed from the
// start.
TEST_F(DefaultsEditor, RefusedColoursShowTheirMessagesAndAnAcceptedOneTakesEffect) {
    useConfig(7, 15, 0);
    const auto run = edit({"4", kEnter, "1", "6", kEnter, "1", "4", kEnter});
    const Screen& zero = run.screenAt(3);  // Enter alone is 0, the background
    EXPECT_EQ(zero.trimmedRow(25), "         SAME FOREGROUND AND BACKGROUND COLORS");
    EXPECT_EQ(run.frames[3].beeps, 1);
    EXPECT_EQ(zero.cursorCol, 66);

    const Screen& sixteen = run.screenAt(6);
    // The 10 blanks after this 30-character message cover the end of the 37-character one that
    // stood there before.
    EXPECT_EQ(sixteen.text(25, 10, 40), "COLOR MUST BE BETWEEN 0 AND 15          ");
    EXPECT_EQ(sixteen.trimmedRow(25), "         COLOR MUST BE BETWEEN 0 AND 15");
    EXPECT_EQ(sixteen.text(18, 65, 3), "   ");
    EXPECT_EQ(sixteen.cursorCol, 66);
    EXPECT_EQ(run.frames[6].beeps, 1);

    const Screen& accepted = run.screenAt(9);
    EXPECT_EQ(accepted.text(9, 40, 6), "YELLOW");
    EXPECT_EQ(accepted.at(3, 30).fg, 14);
    // Values keep foreground 2, while titles and prompts take the new foreground 1.
    EXPECT_EQ(accepted.at(9, 40).fg, 15);
    EXPECT_EQ(accepted.at(24, 18).fg, 14);
    EXPECT_EQ(run.frames[9].beeps, 0);
    EXPECT_EQ(config(), original);  // an accepted colour is not saved by itself
}

// 15 clashes with foreground 2 and 7 with foreground 1, so both are refused before 4 is taken. The
// accepted colour is applied at once to the screen and the border.
TEST_F(DefaultsEditor, BackgroundMustDifferFromBothForegrounds) {
    const auto run = edit({"6", "1", "5", kEnter, "7", kEnter, "4", kEnter, "7"});
    EXPECT_EQ(run.screenAt(5).trimmedRow(25), "         SAME FOREGROUND AND BACKGROUND COLORS");
    EXPECT_EQ(run.frames[5].beeps, 1);
    EXPECT_EQ(run.frames[7].beeps, 1);
    const Screen& accepted = run.screenAt(9);
    EXPECT_EQ(accepted.text(11, 40, 3), "RED");
    EXPECT_EQ(accepted.at(1, 1).bg, 4);
    // Colours are stored as two bytes, low byte first, the background at byte 6. The length 2 is
    // given because a string built from the literal alone would stop at the zero byte.
    EXPECT_EQ(accepted.border, 4);
    // Saved, and the main menu is drawn in the new colours.
    EXPECT_EQ(config(), originalWith(6, std::string("\x04\x00", 2)));
    EXPECT_EQ(run.screenAt(10).text(7, 35, 9), "MAIN MENU");
    EXPECT_EQ(run.screenAt(10).at(7, 35).bg, 4);
}

// Foreground 2 becomes 7, the same as foreground 1. Had it been refused, the last "7" would have
// gone into the colour entry and no save would have followed.
TEST_F(DefaultsEditor, ForegroundsMayBeEqual) {
    edit({"5", "7", kEnter, "7"});
    EXPECT_EQ(config(), originalWith(4, std::string("\x07\x00", 2)));
}

// After Esc the main menu still has background 4, although the reloaded value is 1. The next visit
// names BLUE, so what is on screen and what is in memory differ here.
TEST_F(DefaultsEditor, EscOnTheChangeMenuReloadsButKeepsTheColoursOnScreen) {
    const auto run = edit({"6", "4", kEnter, kEsc, "5"});
    const Screen& menu = run.screenAt(5);
    EXPECT_EQ(menu.text(7, 35, 9), "MAIN MENU");
    EXPECT_EQ(menu.at(7, 35).bg, 4);
    EXPECT_EQ(run.screenAt(6).text(11, 40, 5), "BLUE ");
    EXPECT_EQ(config(), original);
}

// Unlike Esc on the change menu, this returns to the editor and does apply the reloaded colours.
// It also undoes earlier unsaved changes: the drive goes from D: back to C: although only a colour
// was being chosen.
TEST_F(DefaultsEditor, EscInTheColourMenuReloadsAndSetsTheReloadedColours) {
    const auto run = edit({"6", "4", kEnter, "1", "d", "4", kEsc});
    EXPECT_EQ(run.screenAt(6).text(6, 40, 2), "D:");
    const Screen& s = run.screenAt(8);
    EXPECT_EQ(s.text(3, 30, 20), "CURRENT BVL DEFAULTS");
    EXPECT_EQ(s.text(6, 40, 2), "C:");
    EXPECT_EQ(s.text(11, 40, 5), "BLUE ");
    EXPECT_EQ(s.at(3, 30).bg, 1);
    EXPECT_EQ(s.border, 1);
    EXPECT_EQ(config(), original);
}

}  // namespace
}  // namespace bvl
