/*
 * Checks how the settings in CONFIG.DAT are loaded into a ConfigRecord and saved from one, byte by
 * byte. Each case writes a file on drive C of a fresh TestMachine, calls loadConfig or saveConfig
 * through its files, and compares the fields or the raw bytes. The file is made of 128-byte
 * records: the settings fill the first 39 bytes of record 1, and the serial number stands at the
 * start of record 5. A save needs a file that is already there and touches only those 39 bytes.
 */
#include "config.h"

#include <gtest/gtest.h>

#include "mbf.h"
#include "test_machine.h"

namespace bvl {
namespace {

using test::TestMachine;

// Five records of bytes that differ from record to record and byte to byte.
std::string fiveRecords() {
    std::string bytes(5 * 128, '\0');
    // Since 37 and 251 share no factor, the pattern repeats only after 251 bytes: byte 0 is 11,
    // byte 1 is 48. The same place in the next record differs too, so a record written to the
    // wrong place shows.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 37 + 11) % 251);
    // Record 5 starts at 4 * 128 = 512. Its first eight bytes must be a real number in MBF form
    // for the serial number to load as 27448.
    const MbfBytes serial = doubleToMbf(27448);
    for (size_t i = 0; i < 8; ++i) bytes[512 + i] = static_cast<char>(serial[i]);
    return bytes;
}

// The path starts at byte 9, after the two-byte drive, three two-byte colors and the one-byte
// printer type. The field must be exactly 30 characters, or every later byte would shift.
std::string withPathField(std::string bytes, const std::string& field30) {
    bytes.replace(9, 30, field30);
    return bytes;
}

// Only a field of "0" and blanks counts as no path: "00" and "0 X" are kept as paths. Leading and
// inner blanks stay, and a field filled to its 30th character loses nothing.
TEST(LoadConfig, PathFieldLosesOnlyTrailingBlanksAndALoneZeroMeansNone) {
    struct Case {
        std::string field;
        std::string path;
    };
    const Case cases[] = {
        {"0" + std::string(29, ' '), ""},
        {std::string(30, ' '), ""},
        {"00" + std::string(28, ' '), "00"},
        {"\\MY  STOCKS" + std::string(19, ' '), "\\MY  STOCKS"},
        {" \\LEAD" + std::string(24, ' '), " \\LEAD"},
        {"0 X" + std::string(27, ' '), "0 X"},
        {"\\ABCDEFGHIJKLMNOPQRSTUVWXYZ012", "\\ABCDEFGHIJKLMNOPQRSTUVWXYZ012"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.field.size(), 30u);
        TestMachine m;
        m.write(m.driveC, "CONFIG.DAT", withPathField(fiveRecords(), c.field));
        ConfigRecord config;
        ASSERT_TRUE(loadConfig(m.files, config)) << c.field;
        EXPECT_EQ(config.pathName, c.path) << c.field;
    }
}

TEST(LoadConfig, FieldsOfRecordOneAndTheSerialNumberOfRecordFive) {
    TestMachine m;
    m.writeConfig("B:", "\\STOCKS", 14, 11, 4, '2', 3600);
    ConfigRecord config;
    ASSERT_TRUE(loadConfig(m.files, config, true));
    EXPECT_EQ(config.databaseDrive, "B:");
    EXPECT_EQ(config.textColor1, 14);
    EXPECT_EQ(config.textColor2, 11);
    EXPECT_EQ(config.backgroundColor, 4);
    EXPECT_EQ(config.printerType, "2");
    EXPECT_EQ(config.pathName, "\\STOCKS");
    EXPECT_EQ(config.serialNumber, 3600);
    // Without record 5 the serial number is 0; record 1 still loads.
    TestMachine shortFile;
    shortFile.writeConfig("C:", "0", 7, 15, 1, '1', 3600, false);
    ConfigRecord other;
    // Set beforehand to show that the load itself puts 0 here rather than leaving the old value.
    other.serialNumber = 99;
    ASSERT_TRUE(loadConfig(shortFile.files, other, true));
    EXPECT_EQ(other.serialNumber, 0);
    EXPECT_EQ(other.pathName, "");
}

TEST(LoadConfig, MissingOrShortFileFails) {
    TestMachine m;
    ConfigRecord config;
    // A failed load must leave the caller's record untouched, which this value proves.
    config.pathName = "\\KEEP";
    EXPECT_FALSE(loadConfig(m.files, config));
    EXPECT_EQ(config.pathName, "\\KEEP");
    // One byte short of a whole record 1: neither loading nor saving accepts it, and the save
    // leaves the bytes alone.
    m.write(m.driveC, "CONFIG.DAT", std::string(127, 'x'));
    EXPECT_FALSE(loadConfig(m.files, config));
    EXPECT_FALSE(saveConfig(m.files, config));
    EXPECT_EQ(m.read(m.driveC, "CONFIG.DAT"), std::string(127, 'x'));
}

TEST(SaveConfig, AMissingFileIsNeverCreated) {
    TestMachine m;
    EXPECT_FALSE(saveConfig(m.files, ConfigRecord{}));
    EXPECT_FALSE(m.exists(m.driveC, "CONFIG.DAT"));
    // The host may tell upper from lower case, so both spellings are looked for.
    EXPECT_FALSE(m.exists(m.driveC, "config.dat"));
}

TEST(SaveConfig, WritesRecordOneAndKeepsEveryOtherByte) {
    struct Case {
        std::string path;
        std::string field;
    };
    const Case cases[] = {
        {"", "0" + std::string(29, ' ')},
        {"\\STOCKS", "\\STOCKS" + std::string(23, ' ')},
        // "\" put in front of 30 typed characters: cut to the first 30.
        {"\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "\\ABCDEFGHIJKLMNOPQRSTUVWXYZ012"},
    };
    for (const auto& c : cases) {
        TestMachine m;
        const std::string old = fiveRecords();
        m.write(m.driveC, "CONFIG.DAT", old);
        ConfigRecord config;
        config.databaseDrive = "D:";
        config.textColor1 = 14;
        config.textColor2 = -2;
        config.backgroundColor = 258;
        config.printerType = "2";
        config.pathName = c.path;
        ASSERT_TRUE(saveConfig(m.files, config)) << c.path;
        const std::string saved = m.read(m.driveC, "CONFIG.DAT");
        ASSERT_EQ(saved.size(), old.size());
        // The colors are 16-bit with the low byte first: 14 is 0E 00, -2 is FE FF, 258 is 02 01.
        // The length 9 is given because the text holds a zero byte, and the literal is split so
        // that the "2" is not read as part of the hex escape.
        EXPECT_EQ(saved.substr(0, 9), std::string("D:\x0e\x00\xfe\xff\x02\x01"
                                                  "2",
                                                  9));
        EXPECT_EQ(saved.substr(9, 30), c.field) << c.path;
        // Everything from byte 39 on, the rest of record 1 and records 2 to 5, must be unchanged.
        EXPECT_EQ(saved.substr(39), old.substr(39)) << c.path;
        ConfigRecord loaded;
        ASSERT_TRUE(loadConfig(m.files, loaded, true));
        EXPECT_EQ(loaded.pathName, c.path.substr(0, 30)) << c.path;
        EXPECT_EQ(loaded.textColor2, -2);
        EXPECT_EQ(loaded.serialNumber, 27448);
    }
}

TEST(SaveConfig, AFailureAtAnyFileOperationLeavesTheFileAsItWas) {
    bool completed = false;
    // Fails the first operation, then the second, and so on, each on a fresh machine. The loop
    // ends when the save needs fewer than k operations, so the fault never struck: a save of n
    // operations completes at k = n + 1. The bound of 50 stops a save that never completes, which
    // the last check then reports.
    for (int k = 1; !completed && k < 50; ++k) {
        TestMachine m;
        const std::string old = fiveRecords();
        m.write(m.driveC, "CONFIG.DAT", old);
        ConfigRecord config;
        config.pathName = "\\NEW PATH";
        m.files.failOperation(k, FileFault::DiskFull);
        const bool ok = saveConfig(m.files, config);
        completed = m.files.operationCount() < k;
        if (completed) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(m.read(m.driveC, "CONFIG.DAT").substr(9, 30),
                      "\\NEW PATH" + std::string(21, ' '));
        } else {
            EXPECT_FALSE(ok) << k;
            EXPECT_TRUE(m.read(m.driveC, "CONFIG.DAT") == old) << "operation " << k;
        }
    }
    EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace bvl
