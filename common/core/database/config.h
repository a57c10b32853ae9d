// CONFIG.DAT, the defaults that the whole suite shares.
//
// A file of 128-byte records. Record 1: bytes 0-1 the database drive ("C:"),
// 2-3, 4-5 and 6-7 the colours textColor1, textColor2 and backgroundColor as
// 16-bit little-endian integers, 8 the printer type, 9-38 the path, blank
// padded ("0" for none); bytes 39-127 belong to other programs. Record 5,
// bytes 0-7: the serial number as an MBF double.
#pragma once

#include <cstdint>
#include <string>

#include "files.h"

namespace bvl {

inline constexpr const char* kConfigFile = "CONFIG.DAT";

struct ConfigRecord {
    std::string databaseDrive = "C:";  // the two stored characters
    std::int16_t textColor1 = 7;
    std::int16_t textColor2 = 15;
    std::int16_t backgroundColor = 1;
    std::string printerType = "1";  // one character
    std::string pathName;           // 0-30 characters; empty means none
    double serialNumber = 0;        // read only when asked for
};

// Reads record 1, and record 5's serial number when `withSerialNumber`. A
// file too short to hold record 5 gives the serial number 0, as reading a
// record past the end of a DOS record file gives zero bytes. Gives false when
// the file is missing, shorter than one record, or cannot be read.
bool loadConfig(Files& files, ConfigRecord& config, bool withSerialNumber = false);

// Rewrites record 1 in place, keeping its bytes 39-127 and every other record
// as they were. Never creates the file: gives false when it is missing or
// cannot be read or written.
bool saveConfig(Files& files, const ConfigRecord& config);

// Puts the configuration into bytes 0-38 of record 1, keeping the rest.
void putRecordOne(std::string& record, const ConfigRecord& config);

// A new CONFIG.DAT of five records: record 1 from the configuration, record 5
// with its serial number, every other byte 0.
std::string newConfigFile(const ConfigRecord& config);

// The path of a stored 30-character field: trailing blanks dropped; empty when
// nothing or exactly "0" is left.
std::string pathFromField(std::string_view field30);

}  // namespace bvl
