// Writes the sample through the suite's own file services and writers.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "sample_build.h"

namespace bvl::sample {

// CONFIG.DAT in C:'s current directory; STOCK.DIR and the datablock files
// at the configured database prefix; QUOTES.PRN where the conversion looks
// for it, in the current directory of the configured drive. False, with the
// reason in `error`, on a file error.
bool writeSample(Files& files, const Sample& sample, std::string& error);

// The CSV files of quotes into `dir`, in two layouts of today's tools: a file
// per security (TICKER.csv: Date,Open,High,Low,Close,Adj Close,Volume, ISO
// dates) for the first half of the securities, and one long file for the
// others (more_quotes.csv: Symbol,Date,Open,High,Low,Close,Volume, dates as
// YYYYMMDD). False, with the reason in `error`, on a file error.
bool writeCsvQuotes(const std::filesystem::path& dir, const Sample& sample, std::string& error);

}  // namespace bvl::sample
