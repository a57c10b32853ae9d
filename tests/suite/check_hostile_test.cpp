// bvl check over damaged and strange STOCK.DIR and datablock files: a
// finding that names the file, status 1, no crash and no hang, and no file
// changed; with --repair, no file changed but STOCK.DIR.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "hostile_support.h"
#include "state_fixture.h"

namespace bvl::hostile {
namespace {

namespace fs = std::filesystem;
using test::TestMachine;

// Damages a standard database in one way at a time and runs bvl check on it, first plain, then
// with --repair. Each case pairs a function that spoils a fresh machine with the file that the
// finding must name. The snapshot is taken after the damage and serves both runs, so the plain
// check has to come first: it may change nothing, while the repair may change STOCK.DIR.
struct Damage {
    const char* what;
    std::function<void(TestMachine&)> make;
    // Not always the file that was damaged: a datablock with too few quotes is reported under
    // STOCK.DIR, whose entry counts more than the file holds.
    const char* file;  // the file a finding names
    // --repair mends it: the entry set from a datablock that reads whole.
    bool repaired = false;
};

std::vector<Damage> damages() {
    auto put = [](const char* name, std::string bytes) {
        // The bytes are captured by value because the function runs after damages() has returned.
        return [name, bytes](TestMachine& m) { m.write(m.driveC, name, bytes); };
    };
    const std::string daily = standardDaily();
    const size_t afterHeader = daily.find('\n') + 1;
    // The offset of the fourth quote's date, so the text before it is the header and three whole
    // quotes.
    const size_t fourthQuote = daily.find("870701");
    std::string withNul = daily;
    // Replaces one digit inside the date, so the file keeps its length and its line ends.
    withNul[fourthQuote + 2] = '\0';
    std::string seventySix = "HOSTILE, 76 \r\n";
    // As many lines as the heading counts, all the same entry, so no line is missing or cut off.
    for (int i = 0; i < 76; ++i) seventySix += "EXXON,XON,D, 10 ,870626,870709, 0 ,\r\n";
    return {
        {"an empty STOCK.DIR", put("STOCK.DIR", ""), "STOCK.DIR"},
        {"a STOCK.DIR of binary bytes", put("STOCK.DIR", binary(4096)), "STOCK.DIR"},
        {"a STOCK.DIR counting 99999", put("STOCK.DIR", "HOSTILE, 99999 \r\n"), "STOCK.DIR"},
        {"a STOCK.DIR of 76 entries", put("STOCK.DIR", seventySix), "STOCK.DIR"},
        {"a STOCK.DIR line cut off", put("STOCK.DIR", "HOSTILE, 1 \r\nEXXON,XON,D, 10 \r\n"),
         "STOCK.DIR"},
        {"a STOCK.DIR line of 3 MB", put("STOCK.DIR", "HOSTILE, 1 \r\n" + hugeLine(3 << 20)),
         "STOCK.DIR"},
        {"a STOCK.DIR that is a link",
         [](TestMachine& m) {
             // The good directory is moved out and linked back, so its contents still read well
             // and only the link is strange.
             fs::rename(m.driveC / "STOCK.DIR", m.root / "outside.dir");
             fs::create_symlink(m.root / "outside.dir", m.driveC / "STOCK.DIR");
         },
         "STOCK.DIR"},
        {"a folder for STOCK.DIR", [](TestMachine& m) { folderInPlace(m.driveC / "STOCK.DIR"); },
         "STOCK.DIR"},
        {"an empty datablock", put("IBMD.DAT", ""), "IBMD.DAT"},
        {"binary bytes", put("IBMD.DAT", binary(4096, 7)), "IBMD.DAT"},
        {"a header cut short", put("IBMD.DAT", " 265 , 20 , 0 \r\n"), "IBMD.DAT"},
        {"a header of 3 MB", put("IBMD.DAT", hugeLine(3 << 20, '7') + daily.substr(afterHeader)),
         "IBMD.DAT"},
        {"three quotes of the ten counted", put("IBMD.DAT", daily.substr(0, fourthQuote)),
         "STOCK.DIR", true},
        {"a NUL among the quotes", put("IBMD.DAT", withNul), "IBMD.DAT"},
        {"a quote line of 3 MB",
         put("IBMD.DAT", daily.substr(0, fourthQuote) + hugeLine(3 << 20, '9')), "IBMD.DAT"},
        {"a folder for a datablock", [](TestMachine& m) { folderInPlace(m.driveC / "IBMD.DAT"); },
         "IBMD.DAT"},
        {"a datablock of 65 MiB", [](TestMachine& m) { sparseGiant(m.driveC / "IBMD.DAT"); },
         "IBMD.DAT"},
        {"a datablock that is a FIFO",
         [](TestMachine& m) {
             fs::remove(m.driveC / "IBMD.DAT");
             // Opening a FIFO for reading normally blocks until a writer comes, and none does
             // here, so a careless open would hang the test. A failed ASSERT leaves only this
             // function, not the test that called it.
             ASSERT_EQ(mkfifo((m.driveC / "IBMD.DAT").c_str(), 0644), 0);
         },
         "IBMD.DAT"},
        {"a datablock that is a link",
         [](TestMachine& m) {
             fs::remove(m.driveC / "IBMD.DAT");
             std::ofstream(m.root / "outside.txt", std::ios::binary) << standardDaily();
             fs::create_symlink(m.root / "outside.txt", m.driveC / "IBMD.DAT");
         },
         "IBMD.DAT"},
    };
}

TEST(HostileCheck, EachDamagedFileIsNamedAndNothingChanges) {
    for (const auto& damage : damages()) {
        test::StateHome state;
        TestMachine m;
        standardMachine(m);
        damage.make(m);
        const Files before = everyFile(m);
        // The resolved path is both passed to the command and searched for in its output, so links
        // in the path to the test's directory cannot make the two differ.
        const std::string dir = fs::canonical(m.driveC).string();
        const auto got = test::bvlRun({"check", dir});
        EXPECT_EQ(got.status, 1) << damage.what << "\n" << got.out << got.err;
        EXPECT_NE(got.out.find(dir + "/" + damage.file), std::string::npos) << damage.what << "\n"
                                                                            << got.out << got.err;
        // Some inputs run to megabytes, so output that repeated a damaged line would exceed this
        // limit.
        EXPECT_LT(got.out.size(), 16000u) << damage.what;  // a few lines, not one per byte
        EXPECT_EQ(changed(before, everyFile(m)), std::vector<std::string>{}) << damage.what;

        // The repair touches no datablock: at most STOCK.DIR.
        const auto repaired = test::bvlRun({"check", "--repair", dir});
        // Status 0 is expected only for the datablock with three quotes; the other cases still end
        // with 1 after the repair.
        EXPECT_EQ(repaired.status, damage.repaired ? 0 : 1) << damage.what << "\n"
                                                            << repaired.out << repaired.err;
        // Measured against the same snapshot as the plain check. An empty list passes too, as when
        // the repair finds nothing it can mend.
        for (const auto& path : changed(before, everyFile(m)))
            EXPECT_EQ(path, "c/STOCK.DIR") << damage.what;
    }
}

}  // namespace
}  // namespace bvl::hostile
