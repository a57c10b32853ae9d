// The sample database in memory: configuration, directory, datablocks and
// the Market Link file of the next day.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config.h"
#include "stock_database.h"

namespace bvl::sample {

struct SampleDatablock {
    std::string ticker;
    std::string period;
    Datablock datablock;
};

// One record of QUOTES.PRN. Items 2 and 3 are not used by the conversion;
// Market Link's place for them holds the open and the previous close here.
struct TransferLine {
    std::string ticker;  // as written
    float open = 0;
    float previousClose = 0;
    float high = 0;
    float low = 0;
    float close = 0;
    float volume = 0;
};

// The quotes of one security after the database's last day, as CSV files
// of today's tools hold them.
struct CsvSecurity {
    std::string ticker;
    std::vector<TransferLine> days;  // oldest first; the ticker field holds the date
};

struct Sample {
    ConfigRecord config;
    StockDirectory directory;
    std::vector<SampleDatablock> datablocks;  // one for each entry
    std::vector<TransferLine> transfer;
    // Every security whose daily datablock holds quotes, by ticker.
    std::vector<CsvSecurity> csv;
};

// Nothing, with the reason in `error`, when the plans ask for more quotes
// than the history gives or the directory cannot take an entry.
std::optional<Sample> buildSample(std::string& error);

}  // namespace bvl::sample
