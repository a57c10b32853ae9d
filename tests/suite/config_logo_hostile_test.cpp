// Damaged and strange CONFIG.DAT files, read by every program that reads
// it, and LOGO.DAT files, read by the title.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bvlhome.h"
#include "bvlqt.h"
#include "bvltitle.h"
#include "bvlxfer.h"
#include "bvlxpt.h"
#include "hostile_support.h"

namespace bvl::hostile {
namespace {

using test::RunEnd;
using test::TestMachine;
using Paths = std::vector<std::string>;

const std::string kNoConfig = "CANNOT ACCESS CONFIGURATION FILE - RETURNING TO DOS";

struct Reader {
    const char* name;
    ProgramMain program;
    std::vector<Key> (*keys)();
    int row;  // of the configuration failure message
    int col;
};

std::vector<Key> menuKeys() {
    return {"9"};
}

// BVLXFER shows the message at row 10, column 12, and the others at the top left, so the place is
// part of the table.
const Reader kReaders[] = {
    {"BVLHOME", bvlHomeMain, menuKeys, 1, 1},
    {"BVLQT", bvlQtMain, updateKeys, 1, 1},
    {"BVLXPT", bvlXptMain, exportKeys, 1, 1},
    {"BVLXFER", bvlXferMain, copyKeys, 10, 12},
};

TEST(HostileConfig, AConfigDatThatCannotBeReadEndsEachProgramWithItsMessage) {
    const struct {
        const char* what;
        std::function<void(TestMachine&)> make;
    } damages[] = {
        {"an empty file", [](TestMachine& m) { m.write(m.driveC, "CONFIG.DAT", ""); }},
        {"less than one record",
         [](TestMachine& m) { m.write(m.driveC, "CONFIG.DAT", binary(100, 9)); }},
        {"a folder in its place", [](TestMachine& m) { folderInPlace(m.driveC / "CONFIG.DAT"); }},
        {"a file of 65 MiB", [](TestMachine& m) { sparseGiant(m.driveC / "CONFIG.DAT"); }},
    };
    for (const auto& reader : kReaders) {
        for (const auto& damage : damages) {
            const std::string at = std::string(reader.name) + ", " + damage.what;
            TestMachine m;
            standardMachine(m);
            damage.make(m);
            // Taken after the damage, so that what is compared is the program's doing alone.
            const Files before = everyFile(m);
            const auto run = m.run(reader.program, reader.keys());
            EXPECT_EQ(run.end, RunEnd::EndToDos) << at;
            EXPECT_EQ(run.last.text(reader.row, reader.col, static_cast<int>(kNoConfig.size())),
                      kNoConfig)
                << at << "\n"
                << lastScreen(run);
            EXPECT_EQ(changed(before, everyFile(m)), Paths{}) << at;
        }
    }
}

// Record 1 with these bytes at its start, the rest of the file as written.
void patchConfig(TestMachine& m, const std::string& bytes) {
    std::string config = m.read(m.driveC, "CONFIG.DAT");
    // Takes out as many bytes as it puts in, so the file keeps its length and the later fields
    // their offsets. This needs a CONFIG.DAT at least as long as `bytes`.
    config.replace(0, bytes.size(), bytes);
    m.write(m.driveC, "CONFIG.DAT", config);
}

std::string pathField(const std::string& path) {
    std::string field = path;
    // Pads to the 30 bytes of the record's path field; resize would cut a longer path without a
    // word.
    field.resize(30, ' ');
    return field;
}

TEST(HostileConfig, ADatabaseThatCannotBeAddressedIsADatabaseError) {
    const struct {
        const char* what;
        // 2 drive bytes, 7 for colours and printer and 30 of path make the 39. The cases give
        // std::string a length because the literals hold NULs, which would otherwise end them
        // early. In "\0001" an octal escape takes three digits at most, so it is a NUL followed by
        // the character 1.
        std::string record;  // bytes 0 to 38: drive, colours, printer, path
        // What BVLXPT and BVLXFER name in their message: the drive alone where the path is 0, else
        // drive and path with a backslash at the end.
        std::string shownDrive;
    } cases[] = {
        {"a drive of binary bytes", std::string("\xff\x01", 2) + binary(7, 2) + pathField("0"),
         std::string("\xff\x01", 2)},
        {"a drive that is not ready", std::string("Z:\7\0\17\0\1\0001", 9) + pathField("0"), "Z:"},
        {"a path with a slash", std::string("C:\7\0\17\0\1\0001", 9) + pathField("\\STOCKS/../.."),
         "C:\\STOCKS/../..\\"},
        {"a path that climbs above the drive",
         std::string("C:\7\0\17\0\1\0001", 9) + pathField("..\\..\\.."), "C:..\\..\\..\\"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        patchConfig(m, c.record);
        // A database just outside the drive's root, where ..\ would lead.
        std::filesystem::rename(m.driveC / "STOCK.DIR", m.root / "STOCK.DIR");
        // One snapshot serves the three runs, which share this machine; a file changed by one of
        // them shows in the check after the loop. The move of STOCK.DIR comes before it and is not
        // counted.
        const Files before = everyFile(m);
        const std::string drive = c.record.substr(0, 2);
        // With STOCK.DIR moved away, BVLQT fails even where the drive is C: and only the path is
        // bad, although it does not look at the path.
        const struct {
            ProgramMain program;
            std::vector<Key> keys;
            int row;
            std::string text;
        } runs[] = {
            // BVLQT addresses the drive alone: the path does not matter to it.
            {bvlQtMain, updateKeys(), 10, "DATABASE FILE ERROR ON DRIVE " + drive},
            {bvlXptMain, exportKeys(), 1, "CANNOT ACCESS DATABASE ON DRIVE " + c.shownDrive},
            {bvlXferMain, copyKeys(), 1, "CANNOT ACCESS DATABASE ON DRIVE " + c.shownDrive},
        };
        for (const auto& r : runs) {
            const auto run = m.run(r.program, r.keys);
            EXPECT_TRUE(shows(run, r.row, 1, r.text)) << c.what << "\n" << lastScreen(run);
            EXPECT_EQ(run.end, RunEnd::Handover) << c.what;
        }
        EXPECT_EQ(changed(before, everyFile(m)), Paths{}) << c.what;
    }
}

TEST(HostileConfig, ColoursOutsideTheTableAreShownAsNumbersAndKept) {
    TestMachine m;
    standardMachine(m);
    // Each colour is a signed 16-bit number, low byte first: ff 7f is 0x7FFF = 32767, 00 80 is
    // 0x8000 = -32768, fe ff is -2. The 8 bytes stop short of the printer byte, which stays as
    // written.
    patchConfig(m, std::string("C:\xff\x7f\x00\x80\xfe\xff", 8));  // 32767, -32768, -2
    const std::string config = m.read(m.driveC, "CONFIG.DAT");
    // 5 opens the editor, Esc leaves it and 9 ends the program. Passing through the editor must
    // not bring the odd colours into range in the file.
    const auto run = m.run(bvlHomeMain, {"5", kEsc, "9"});
    EXPECT_EQ(run.end, RunEnd::EndToDos);
    const Screen& editor = run.screenAt(1);
    EXPECT_EQ(editor.trimmedRow(9), "         TEXT FOREGROUND COLOR 1:      COLOR 32767");
    EXPECT_EQ(editor.trimmedRow(10), "         TEXT FOREGROUND COLOR 2:      COLOR -32768");
    EXPECT_EQ(editor.trimmedRow(11), "         TEXT BACKGROUND COLOR:        COLOR -2");
    EXPECT_EQ(m.read(m.driveC, "CONFIG.DAT"), config);
}

TEST(HostileLogo, ALogoThatCannotBeShownGivesTheTitleAtOnce) {
    const struct {
        const char* what;
        std::function<void(TestMachine&)> make;
    } damages[] = {
        {"an empty file", [](TestMachine& m) { m.write(m.driveC, "LOGO.DAT", ""); }},
        {"a header cut short",
         [](TestMachine& m) { m.write(m.driveC, "LOGO.DAT", std::string("\xfd\0\xb8\0", 4)); }},
        {"no marker", [](TestMachine& m) { m.write(m.driveC, "LOGO.DAT", "X" + binary(16390)); }},
        {"fewer image bytes than its length",
         [](TestMachine& m) {
             // The last two header bytes give the length, low byte first: 00 40 is 0x4000 = 16384,
             // of which only 100 bytes follow.
             m.write(m.driveC, "LOGO.DAT", std::string("\xfd\0\xb8\0\0\0\x40", 7) + binary(100));
         }},
        {"a folder in its place", [](TestMachine& m) { folderInPlace(m.driveC / "LOGO.DAT"); }},
        {"a file of 65 MiB", [](TestMachine& m) { sparseGiant(m.driveC / "LOGO.DAT"); }},
    };
    for (const auto& damage : damages) {
        TestMachine m;
        damage.make(m);
        const Files before = everyFile(m);
        const auto run = m.run(bvlTitleMain, {" "});
        EXPECT_TRUE(run.pictures.empty()) << damage.what;
        EXPECT_EQ(m.clock.sleeps, 0) << damage.what;
        ASSERT_EQ(run.frames.size(), 1u) << damage.what;
        EXPECT_EQ(run.frames[0].screen.trimmedRow(5), "                            Brandoval")
            << damage.what;
        EXPECT_EQ(run.startedProgram, "BVLHOME") << damage.what;
        EXPECT_EQ(changed(before, everyFile(m)), Paths{}) << damage.what;
    }
}

TEST(HostileLogo, ALogoOfNoImageBytesOrOfMoreThanTheDisplayHoldsIsShown) {
    for (const int length : {0, 0xFFFF}) {
        TestMachine m;
        std::string file("\xfd\0\xb8\0\0", 5);
        file += static_cast<char>(length & 0xff);
        file += static_cast<char>(length >> 8);
        file += std::string(static_cast<size_t>(length), '\xff');
        m.write(m.driveC, "LOGO.DAT", file);
        const auto run = m.run(bvlTitleMain, {" "});
        ASSERT_EQ(run.pictures.size(), 1u) << length;
        // Image bytes of ff set every bit, which makes a pixel 3; with no image bytes the pixels
        // stay 0. The opposite corners checked below show that the long image reaches the end of
        // the picture.
        const int expected = length == 0 ? 0 : 3;
        EXPECT_EQ(run.pictures[0].pixel(0, 0), expected) << length;
        EXPECT_EQ(run.pictures[0].pixel(319, 199), expected) << length;
        // The sleeps show that the logo is held before the title; a logo that cannot be shown
        // gives 0 in the test above.
        EXPECT_GE(m.clock.sleeps, 4) << length;
        EXPECT_EQ(run.startedProgram, "BVLHOME") << length;
    }
}

}  // namespace
}  // namespace bvl::hostile
