// Links, FIFOs, read-only files and names that would reach another file:
// each through the program that meets it, with the bytes of both drives and
// of a file outside them compared before and after.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "bvlqt.h"
#include "bvlxfer.h"
#include "hostile_support.h"

namespace bvl::hostile {
namespace {

namespace fs = std::filesystem;
using test::RunEnd;
using test::TestMachine;
using test::operator+;
using Paths = std::vector<std::string>;

struct Special {
    const char* what;
    std::function<void(TestMachine&)> make;
    int row;  // where the update's message for IBM stands
    const char* message;
    Paths changed;  // what the update may change (a write refused stops it: nothing)
};

TEST(SpecialFiles, AnUpdateNeverWritesThroughALinkNorIntoAFifoOrARead_onlyFile) {
    const Paths dailyAndDirectory = {"c/STOCK.DIR", "c/XOND.DAT"};
    const Special cases[] = {
        // Refused before the first UPDATING line.
        {"a datablock that is a link to a file outside the drive",
         [](TestMachine& m) {
             fs::remove(m.driveC / "IBMD.DAT");
             std::ofstream(m.root / "outside.txt", std::ios::binary) << standardDaily();
             fs::create_symlink(m.root / "outside.txt", m.driveC / "IBMD.DAT");
         },
         10,
         "DATABASE FILE ERROR ON DRIVE C:",
         {}},
        {"a datablock that is a FIFO",
         [](TestMachine& m) {
             fs::remove(m.driveC / "IBMD.DAT");
             ASSERT_EQ(mkfifo((m.driveC / "IBMD.DAT").c_str(), 0644), 0);
         },
         4, "IBM, D FILE ACCESS ERROR - CANNOT UPDATE", dailyAndDirectory},
        {"a read-only datablock",
         [](TestMachine& m) { fs::permissions(m.driveC / "IBMD.DAT", fs::perms(0444)); },
         6,
         "ERROR IN ACCESSING IBM, D",
         {}},
        // The save at the end fails: the whole run is put back.
        {"a read-only STOCK.DIR",
         [](TestMachine& m) { fs::permissions(m.driveC / "STOCK.DIR", fs::perms(0444)); },
         10,
         "DATABASE FILE ERROR ON DRIVE C:",
         {}},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        c.make(m);
        const auto before = everyFile(m);
        const auto run = m.run(bvlQtMain, updateKeys());
        EXPECT_EQ(run.end, RunEnd::Handover) << c.what << "\n" << lastScreen(run);
        bool shown = false;
        for (size_t i = 0; i <= run.frames.size(); ++i)
            shown = shown || run.screenAt(i).trimmedRow(c.row) == c.message;
        EXPECT_TRUE(shown) << c.what << "\n" << lastScreen(run);
        EXPECT_EQ(changed(before, everyFile(m)), c.changed) << c.what;
        EXPECT_FALSE(m.exists(m.driveC, "STOCK.JNL")) << c.what;
        if (fs::exists(m.root / "outside.txt")) {
            std::ifstream in(m.root / "outside.txt", std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            EXPECT_EQ(bytes, standardDaily()) << c.what;
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m.driveC / "IBMD.DAT"))) << c.what;
        }
    }
}

// Entries of an alternate database whose file would be another kind of file
// or another entry's: refused with the copy's not-on-drive message, or the
// name's own, and nothing written.
TEST(SpecialFiles, ACopyNeverWritesAnotherEntrysFileOrAFileOfTheSuite) {
    struct Case {
        const char* what;
        DirectoryEntry entry;
        std::string keys;
        std::string message;
    };
    const Case cases[] = {
        {"a period in small letters",
         {"INTL BUSINESS MACHINES", "IBM", "d", 2, "", "", 0, ""},
         "IBM\rd",
         "FILE FOR STOCK DATABLOCK IBM,d IS NOT ON DRIVE B:\\STOCKS\\"},
        {"the name of the configuration file",
         {"CONFIGURATION", "CONFIG", "", 2, "", "", 0, ""},
         "CONFIG\r",
         "FILE FOR STOCK DATABLOCK CONFIG, IS NOT ON DRIVE B:\\STOCKS\\"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        standardMachine(m);
        StockDirectory alternate{"OTHER", {c.entry}};
        m.write(m.driveB, "STOCKS/STOCK.DIR", directoryText(alternate));
        const auto file = datablockFileName("", c.entry.ticker, "D").value();
        m.write(m.driveB, "STOCKS/" + c.entry.ticker + c.entry.period + ".DAT", standardDaily());
        m.write(m.driveB, "STOCKS/" + file, standardDaily());
        const auto before = everyFile(m);
        const auto run =
            m.run(bvlXferMain, typed("2BSTOCKS\r" + c.keys) + std::vector<Key>{kEsc, kEsc, kEsc});
        bool shown = false;
        for (size_t i = 0; i <= run.frames.size(); ++i)
            for (int r = 1; r <= 25; ++r)
                shown = shown || run.screenAt(i).trimmedRow(r).find(c.message) != std::string::npos;
        EXPECT_TRUE(shown) << c.what << "\n" << lastScreen(run);
        EXPECT_EQ(changed(before, everyFile(m)), Paths{}) << c.what;
    }
}

}  // namespace
}  // namespace bvl::hostile
