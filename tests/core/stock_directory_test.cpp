/*
 * Checks the stock directory from its file form to its prefixes. The load and save tests run on a
 * TestMachine: they write or read STOCK.DIR as raw bytes in a drive's folder, while the code under
 * test reaches the same file through m.files and a prefix such as "C:". The find and insert tests
 * work on directories in memory, where the position of an entry is the main result.
 */
#include <gtest/gtest.h>

#include "database_fixture.h"

namespace bvl {
namespace {

using test::entryOf;
using test::TestMachine;

TEST(LoadDirectory, CountZeroIsAnEmptyDirectoryAndAnEmptyDirectorySavesLineOneOnly) {
    TestMachine m;
    m.write(m.driveC, "STOCK.DIR", "MY LABEL, 0 \r\n");
    const auto loaded = loadDirectory(m.files, "C:");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->label, "MY LABEL");
    EXPECT_TRUE(loaded->entries.empty());
    ASSERT_TRUE(saveDirectory(m.files, "B:\\", StockDirectory{"EMPTY", {}}));
    // The first line holds the label and the number of entries, and it is written even when there
    // are none.
    EXPECT_EQ(m.read(m.driveB, "STOCK.DIR"), "EMPTY, 0 \r\n");
}

TEST(SaveDirectory, NumbersHaveASignPositionAndATrailingBlankTextsNeither) {
    TestMachine m;
    StockDirectory directory{"LABEL", {}};
    DirectoryEntry up = entryOf("IBM CORP", "IBM", "D", 0, 12);
    up.auxNumber = 1.5f;
    DirectoryEntry down = entryOf("IBM CORP", "IBM", "W", 0, 0);
    down.auxNumber = -0.25f;
    down.auxText = "";
    // The order of this vector is the order of the lines in the file; saving does not sort.
    directory.entries = {up, down};
    ASSERT_TRUE(saveDirectory(m.files, "C:", directory));
    // Compared byte for byte: 12 is written as " 12 " and -0.25 as "-0.25 ", the minus taking the
    // sign position. The empty auxText leaves nothing between the last comma and the line end.
    EXPECT_EQ(m.read(m.driveC, "STOCK.DIR"),
              "LABEL, 2 \r\n"
              "IBM CORP,IBM,D, 12 ,860101,860112, 1.5 ,AUX IBM\r\n"
              "IBM CORP,IBM,W, 0 ,000000,111111,-0.25 ,\r\n");
}

TEST(LoadDirectory, BlanksAroundNumbersAndBeforeTextsAreSkipped) {
    TestMachine m;
    m.write(m.driveC, "STOCK.DIR",
            "   THE LABEL ,   2   \r\n"
            "  Apple Inc ,  AAPL,  D,  3  ,  870101, 870105,  -7.5  ,  note \r\n"
            "Zenith,ZE,M,0,000000,111111,0,\r\n");
    const auto loaded = loadDirectory(m.files, "C:");
    ASSERT_TRUE(loaded);
    // Only the blanks before a text are skipped; the one between the label and the comma belongs
    // to the label.
    EXPECT_EQ(loaded->label, "THE LABEL ");
    ASSERT_EQ(loaded->entries.size(), 2u);
    const DirectoryEntry& a = loaded->entries[0];
    EXPECT_EQ(a.name, "Apple Inc ");  // blanks at the end of a text stay
    EXPECT_EQ(a.ticker, "AAPL");
    EXPECT_EQ(a.period, "D");
    EXPECT_EQ(a.quoteCount, 3);
    EXPECT_EQ(a.firstDate, "870101");
    EXPECT_EQ(a.lastDate, "870105");
    EXPECT_EQ(a.auxNumber, -7.5f);
    EXPECT_EQ(a.auxText, "note ");
    EXPECT_EQ(loaded->entries[1].auxText, "");
    EXPECT_EQ(loaded->entries[1].lastDate, "111111");
}

// Tickers and periods must match exactly, in case and in length, so "ibm" and "IB" find nothing.
// Entries 0 and 3 are both IBM with period D, and the lower position wins.
TEST(FindEntry, FirstEntryWithTheSameTickerAndPeriodAsTexts) {
    StockDirectory d{"L",
                     {entryOf("A", "IBM", "D", 0, 1), entryOf("A", "IBM", "W", 0, 1),
                      entryOf("B", "XON", "D", 0, 1), entryOf("C", "IBM", "D", 0, 1)}};
    EXPECT_EQ(findEntry(d, "IBM", "D"), 0u);
    EXPECT_EQ(findEntry(d, "IBM", "W"), 1u);
    EXPECT_EQ(findEntry(d, "XON", "D"), 2u);
    EXPECT_FALSE(findEntry(d, "ibm", "D"));
    EXPECT_FALSE(findEntry(d, "IBM", "d"));
    EXPECT_FALSE(findEntry(d, "IBM", "M"));
    EXPECT_FALSE(findEntry(d, "IB", "D"));
    EXPECT_FALSE(findEntry(StockDirectory{}, "IBM", "D"));
}

// Names of a directory, one entry each, with tickers T0, T1, ...
StockDirectory named(const std::vector<std::string>& names) {
    StockDirectory d{"L", {}};
    // Each entry gets its own ticker, so inserting one with the ticker NEW finds nothing to
    // replace and has to be placed by name.
    for (size_t i = 0; i < names.size(); ++i)
        d.entries.push_back(entryOf(names[i], "T" + std::to_string(i), "D", 0, 1));
    return d;
}

std::vector<std::string> namesOf(const StockDirectory& d) {
    std::vector<std::string> names;
    for (const auto& e : d.entries) names.push_back(e.name);
    return names;
}

// A new entry goes before the first one whose name is greater or empty, and at the end if there is
// none. Names that differ only in length count as equal as far as the shorter one reaches: BET
// equals BETA and lands after it at 2, and an empty new name passes all three names to land at 3.
TEST(InsertEntry, PlacesNewNamesCaseBlindAfterEqualOnesAndStopsAtAnEmptyName) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::string newName;
        size_t position;
    };
    const std::vector<std::string> abc = {"ALPHA", "BETA", "GAMMA"};
    // The positions are chosen so that a wrong comparison gives another number. If '{' (123) were
    // folded like a letter it would become '[' (91), below the backslash (92), and land at 0
    // instead of 1. If 0x81 were compared as a signed char it would be -127 instead of 129, and
    // ZULU would land at 2 instead of 1. The literal "\x81" is kept apart from "BER" because B and
    // E are hex digits and would be read into the escape.
    const Case cases[] = {
        {"first", abc, "AARDVARK", 0},
        {"middle", abc, "BAKER", 1},
        {"last", abc, "ZULU", 3},
        {"equal names go after", abc, "BETA", 2},
        {"case is not looked at", abc, "beta", 2},
        {"small letters sort as capitals", abc, "alpine", 1},
        {"the beginning of a name goes after it", abc, "BET", 2},
        {"a name that begins with another goes after it", abc, "BETAMAX", 2},
        {"an empty new name goes to the end", abc, "", 3},
        {"an empty name stops the scan", {"ALPHA", "", "BETA"}, "ZULU", 1},
        {"an empty name stops the scan at once", {"", "ALPHA"}, "ZULU", 0},
        {"empty directory", {}, "ALPHA", 0},
        // '_' (95) lies above 'B' (66) but below 'b' (98): only case folding
        // puts "A_" after "Ab".
        {"other characters by their code", {"Ab", "AZ"}, "A_", 2},
        {"other characters below letters", {"Ab", "AZ"}, "A1", 0},
        // The ends of the alphabet, beside the characters next to them:
        // '`' (96) before 'a', '[' (91) after 'Z', '{' (123) after 'z'.
        {"a counts as A, below '`'", {"`"}, "a", 0},
        {"z counts as Z, below '['", {"["}, "z", 0},
        {"an existing z counts as Z", {"z"}, "[", 1},
        {"an existing a counts as A", {"a"}, "@", 0},
        {"'`' is no letter", {"A"}, "`", 1},
        {"'{' is no letter", {"\\"}, "{", 1},
        {"zz and ZZ are equal: after", {"ALPHA", "zz", "[A"}, "ZZ", 2},
        // CP437 letters above 127 count by their code, above every ASCII one.
        {"codes above 127",
         {"ALPHA",
          "\x81"
          "BER"},
         "ZULU",
         1},
        {"codes above 127, new",
         {"ALPHA", "ZULU"},
         "\x8e"
         "RGER",
         2},
    };
    for (const auto& c : cases) {
        StockDirectory d = named(c.names);
        DirectoryEntry e = entryOf(c.newName, "NEW", "D", 0, 1);
        const auto position = insertEntry(d, e);
        ASSERT_TRUE(position) << c.what;
        EXPECT_EQ(*position, c.position) << c.what;
        ASSERT_EQ(d.entries.size(), c.names.size() + 1) << c.what;
        EXPECT_EQ(d.entries[*position], e) << c.what;
        // The others keep their order around it.
        std::vector<std::string> others = namesOf(d);
        // With the new entry taken out, the names must be exactly those the case began with.
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(*position));
        EXPECT_EQ(others, c.names) << c.what;
    }
}

// The ticker and period are looked up before the name is considered. The replaced entry keeps
// position 0 although its new name sorts last, so names in a directory are not always in order.
TEST(InsertEntry, SameTickerAndPeriodIsReplacedWhereItStandsWhateverTheName) {
    StockDirectory d = named({"ALPHA", "BETA", "GAMMA"});
    DirectoryEntry e = entryOf("ZZZ LAST BY NAME", "T0", "D", 5, 9);
    const auto position = insertEntry(d, e);
    ASSERT_TRUE(position);
    EXPECT_EQ(*position, 0u);
    EXPECT_EQ(d.entries.size(), 3u);
    EXPECT_EQ(d.entries[0], e);
    // Another period of the same ticker is another entry, placed by its name.
    StockDirectory other = named({"ALPHA", "BETA", "GAMMA"});
    // T0 exists only with period D, so this is a new entry; its name equals ALPHA at 0 and it goes
    // after it, to 1.
    EXPECT_EQ(insertEntry(other, entryOf("ALPHA", "T0", "W", 0, 1)), 1u);
    EXPECT_EQ(other.entries.size(), 4u);
}

TEST(InsertEntry, TheSeventySixthEntryIsRefusedAndTheDirectoryStaysAsItWas) {
    std::vector<std::string> names;
    // Counting from 100 keeps the numbers three digits wide, so the names sort in the order they
    // are made.
    for (int i = 0; i < kMaxEntries; ++i) names.push_back("NAME " + std::to_string(100 + i));
    StockDirectory d = named(names);
    const StockDirectory before = d;
    // The name AAA would go first, so the refusal comes from the number of entries and not from
    // the place.
    EXPECT_FALSE(insertEntry(d, entryOf("AAA", "NEW", "D", 0, 1)));
    EXPECT_EQ(d, before);
    // Replacing an entry of a full directory still works.
    DirectoryEntry again = entryOf("AAA", "T7", "D", 0, 3);
    EXPECT_EQ(insertEntry(d, again), 7u);
    EXPECT_EQ(d.entries.size(), static_cast<size_t>(kMaxEntries));
    // A full directory saves and loads whole.
    TestMachine m;
    ASSERT_TRUE(saveDirectory(m.files, "C:", d));
    EXPECT_EQ(loadDirectory(m.files, "C:"), d);
    // Added straight to the vector, past insertEntry's limit, to reach the check that
    // saveDirectory makes itself.
    d.entries.push_back(entryOf("ZZZ", "NEW", "D", 0, 1));
    EXPECT_FALSE(saveDirectory(m.files, "C:", d));
}

// Blanks at the end are dropped, and an empty text or a single "0" means no folder, while "00" is
// a folder name. A missing closing backslash is added. The two functions differ at the front:
// databasePrefix leaves the drive bare, as in "C:" and "D:00\", while alternatePrefix starts at
// the root, as in "B:\" and "B:\STOCKS\".
TEST(DatabasePrefix, CurrentAndAlternateDatabases) {
    EXPECT_EQ(databasePrefix("C:", ""), "C:");
    EXPECT_EQ(databasePrefix("C:", "0"), "C:");
    EXPECT_EQ(databasePrefix("C:", "0    "), "C:");
    EXPECT_EQ(databasePrefix("C:", "     "), "C:");
    EXPECT_EQ(databasePrefix("C:", "\\STOCKS"), "C:\\STOCKS\\");
    EXPECT_EQ(databasePrefix("C:", "\\STOCKS\\   "), "C:\\STOCKS\\");
    EXPECT_EQ(databasePrefix("D:", "00"), "D:00\\");
    EXPECT_EQ(alternatePrefix('B', "0"), "B:\\");
    EXPECT_EQ(alternatePrefix('B', ""), "B:\\");
    EXPECT_EQ(alternatePrefix('B', "STOCKS"), "B:\\STOCKS\\");
    EXPECT_EQ(alternatePrefix('B', "\\STOCKS\\"), "B:\\STOCKS\\");
}

}  // namespace
}  // namespace bvl
