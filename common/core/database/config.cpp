/*
 * Converts between ConfigRecord and the fixed 128-byte records of CONFIG.DAT. Saving overlays the
 * configuration's fields on the record 1 just read from disk, so the bytes of other programs pass
 * through unchanged. A new file is only built in memory, with the same field writer, and returned
 * to the caller.
 */
#include "config.h"

#include "mbf.h"
#include "text.h"

namespace bvl {

namespace {

// Each byte goes through uint8_t first, or a low byte of 0x80 and above could sign-extend over the
// high one. FF FF gives 65535, then -1. The caller ensures that at + 1 is inside the record.
std::int16_t int16At(const std::string& record, size_t at) {
    const auto lo = static_cast<std::uint8_t>(record[at]);
    const auto hi = static_cast<std::uint8_t>(record[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

void putInt16(std::string& record, size_t at, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    record[at] = static_cast<char>(bits & 0xff);
    record[at + 1] = static_cast<char>(bits >> 8);
}

}  // namespace

std::string pathFromField(std::string_view field30) {
    std::string path = withoutTrailingBlanks(field30);
    if (path == "0") path.clear();
    return path;
}

bool loadConfig(Files& files, ConfigRecord& config, bool withSerialNumber) {
    std::string bytes;
    try {
        bytes = files.readAll(kConfigFile);
    } catch (const FileError&) {
        return false;
    }
    if (bytes.size() < 128) return false;
    const std::string record = bytes.substr(0, 128);
    // Starting from the caller's values keeps its serialNumber when none is asked for; config is
    // assigned only at the end, so a failed load leaves it unchanged.
    ConfigRecord loaded = config;
    loaded.databaseDrive = record.substr(0, 2);
    loaded.textColor1 = int16At(record, 2);
    loaded.textColor2 = int16At(record, 4);
    loaded.backgroundColor = int16At(record, 6);
    loaded.printerType = record.substr(8, 1);
    loaded.pathName = pathFromField(std::string_view(record).substr(9, 30));
    if (withSerialNumber) {
        // Record 5 starts at byte 512; bytes past the end of the file read as 0.
        std::string serial(8, '\0');
        for (size_t i = 0; i < 8 && 512 + i < bytes.size(); ++i) serial[i] = bytes[512 + i];
        loaded.serialNumber = mbfToDouble(serial);
    }
    config = loaded;
    return true;
}

void putRecordOne(std::string& record, const ConfigRecord& config) {
    if (record.size() < 128) record.resize(128, '\0');
    std::string drive = config.databaseDrive;
    // Exactly two characters, so that replace keeps the record's length and no later field shifts:
    // "C" becomes "C ".
    drive.resize(2, ' ');
    record.replace(0, 2, drive);
    putInt16(record, 2, config.textColor1);
    putInt16(record, 4, config.textColor2);
    putInt16(record, 6, config.backgroundColor);
    record[8] = config.printerType.empty() ? ' ' : config.printerType[0];
    std::string path = config.pathName.empty() ? "0" : config.pathName;
    path.resize(30, ' ');  // pads, or cuts a longer path to its first 30
    record.replace(9, 30, path);
}

std::string newConfigFile(const ConfigRecord& config) {
    std::string bytes(5 * 128, '\0');
    std::string record = bytes.substr(0, 128);
    putRecordOne(record, config);
    bytes.replace(0, 128, record);
    // Record 5 starts at 4 * 128 = 512, where loadConfig looks for the serial number.
    const MbfBytes mbf = doubleToMbf(config.serialNumber);
    for (size_t i = 0; i < 8; ++i) bytes[512 + i] = static_cast<char>(mbf[i]);
    return bytes;
}

// A changed serialNumber is not saved here, since only record 1 is written.
bool saveConfig(Files& files, const ConfigRecord& config) {
    try {
        std::string record = files.readRecord(kConfigFile, 1);
        putRecordOne(record, config);
        files.writeRecord(kConfigFile, 1, record);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace bvl
