// QUOTES.DIF: the quote table in the Data Interchange Format, one tuple (row)
// per stock and one vector (column) per date, tickers down the first column
// and dates across the first row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files.h"
#include "result.h"
#include "xpt_state.h"

namespace bvl {

// The destination of the file: the drive letter, ":", the folder and a
// closing "\" when there is a folder that lacks one. No "\" is put in front,
// so "DATA" is a folder below the drive's current directory.
std::string difDestination(char driveLetter, std::string_view folder);
std::string difFileName(std::string_view destination);

// The whole file: the header, the heading tuple with the dates, one tuple
// per stock, and the end; lines end in CR LF.
std::string difFileBytes(const QuoteTable& table);

// Writes the file in place of any earlier one. The old file is replaced only
// once the new one is complete, so a failure leaves it whole and no part of
// the new one behind. Gives the error that stopped the write when it fails.
Result<Done, FileError> writeDifFile(Files& files, const QuoteTable& table,
                                     const std::string& fileName);

}  // namespace bvl
